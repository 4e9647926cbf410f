// Placeholder bodies; replaced by the real implementation.
#include "input/Prompts.h"

void InputLine(std::string&, const std::string&, int, bool, bool) {}
void InputFileName(std::string&, const std::string&) {}
void InputNumber(uint16_t&, const std::string&, uint16_t, uint16_t) {}
void PickYesNo(bool&, const std::string&) {}
bool AskYesNo(const std::string&) { return false; }
char AskLetter(const std::string&) { return 0; }

// Placeholder bodies; replaced by the real implementation.
#include "screen/Messages.h"

void WriteMessageLine(const std::string&) {}
void ShowMessage(const std::string&) {}
void ShowError(uint8_t) {}
std::string ErrorText(uint8_t, int) { return {}; }
void SetIOResult(int) {}
void CheckIO() {}
void PressAnyKey() {}
std::string NumberToText(uint16_t, int) { return {}; }
void ShowChildError(int) {}

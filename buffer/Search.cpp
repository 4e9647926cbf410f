// Placeholder bodies; replaced by the real implementation.
#include "buffer/Search.h"

std::string UpperCaseString(const std::string& s) { return s; }
void FindNext(const std::string&, TextPos&) {}
void SearchForward(const std::string&, TextPos&, uint16_t) {}
void SearchBackward(const std::string&, TextPos&, uint16_t) {}
void MatchForward(uint8_t, uint8_t, TextPos&) {}
void MatchBackward(uint8_t, uint8_t, TextPos&) {}

// String search and bracket scans over the current window's text.
#pragma once

#include <cstdint>
#include <string>

#include "shell/State.h"

std::string UpperCaseString(const std::string& s);
void FindNext(const std::string& s, TextPos& pos);
void SearchForward(const std::string& s, TextPos& pos, uint16_t limit);
void SearchBackward(const std::string& s, TextPos& pos, uint16_t limit);
void MatchForward(uint8_t open, uint8_t close, TextPos& pos);
void MatchBackward(uint8_t open, uint8_t close, TextPos& pos);

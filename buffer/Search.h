// String search and bracket scans over the current window's text.
#pragma once

#include <cstdint>
#include <string>
#include "buffer/Window.h"

struct SearchState {
    std::string FindString;       // text to find, 0..255 bytes
    std::string ReplaceString;    // replacement, 0..255 bytes
    std::string SearchOptions;    // option letters as entered, 0..4
    uint8_t LastSearchMode = 1;   // 1 find, 2 replace
    bool FoundFlag = false;       // result of the last scan
    bool IgnoreCaseFlag = false;  // option I
    bool ReverseFlag = false;     // option R
    bool NoQueryFlag = false;     // option N
};

extern SearchState Search;

std::string UpperCaseString(const std::string& s);
void FindNext(const std::string& s, TextPos& pos);
void SearchForward(const std::string& s, TextPos& pos, uint16_t limit);
void SearchBackward(const std::string& s, TextPos& pos, uint16_t limit);
void MatchForward(uint8_t open, uint8_t close, TextPos& pos);
void MatchBackward(uint8_t open, uint8_t close, TextPos& pos);

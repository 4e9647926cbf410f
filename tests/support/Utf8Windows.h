// What the random-key tests of UTF-8 windows share: a text of many scripts,
// typed characters within and beyond the code page, and the check that a
// UTF-8 window's text is valid UTF-8 with every position on a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "buffer/Window.h"
#include "platform/KeyCodes.h"

// tests/fixtures/multilingual.txt as a UTF-8 window holds it (CR LF line
// ends), repeated until it has at least minBytes.
std::string MultilingualText(size_t minBytes = 0);
// A multilingual paste, as the platform hands one over (UTF-8, CR LF).
extern const char* const MultilingualPaste;
// A typed character chosen by r: ASCII, a character of the code page's upper
// half, or one beyond (CJK, emoji, a flag's half, a combining mark, a joiner).
KeyCode RandomCharacterKey(uint32_t r);
// Empty when w's text is valid UTF-8 and its cursor, mark, saved positions
// and top of the screen stand on character boundaries; else the first fault.
std::string Utf8WindowFault(const VaviWindow& w);

// The display refresh: text rows 1-24 and the status line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Cell.h"

void RefreshDisplay();
// The 80 characters of the status line for the current window.
std::string BuildStatusLine();
// The cell of one character of UTF-8 text (p[0..n), a whole grapheme
// cluster) that is not a plain byte: a code page glyph where the character is
// exactly one, else its UTF-8 in the cell (the code points that fit), on a
// dotted circle when it shows nothing alone (a mark with nothing before it);
// a dotted circle alone for a C1 control or a format character (a zero-width
// space, a direction override), which no terminal is sent. The caller marks a
// wide one's two cells.
Cell CharacterCell(const uint8_t* p, size_t n, uint8_t attr);

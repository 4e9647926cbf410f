// Characters and screen columns of a window's text. In a byte window a
// character is one byte and takes one cell, so every routine here is the byte
// rule at no cost; in a UTF-8 window a character is a grapheme cluster of the
// text's UTF-8 and takes the cells the terminal gives it (2 for a wide one).
// In either kind of window of a Linux file a tab takes the cells up to the
// next multiple of the window's tab width: the one width that depends on the
// column it starts in (the editor's own files show it as one glyph cell).
//
// TextPos.column stays the byte column everywhere; the screen column (what
// the user sees, the status line's C) is derived from it here.
#pragma once

#include <cstdint>

#include "buffer/Window.h"

// The text of w is UTF-8 (the file's own), not code page bytes.
inline bool IsUtf8Window(const VaviWindow& w) { return w.format.utf8; }

// A window of a Linux file (format letter L, U or 8), not of the editor's own.
inline bool IsLinuxWindow(const VaviWindow& w) { return w.format.linuxLines || w.format.utf8; }

// The cells a tab takes in w when it starts in screen column `column`: to the
// next multiple of the tab width; one where w shows tabs as a glyph.
inline uint32_t TabCells(const VaviWindow& w, uint32_t column) {
    if (w.tabWidth == 0 || column == 0) return 1;
    return static_cast<uint32_t>(w.tabWidth - (column - 1) % w.tabWidth);
}

// Sets w's tabs from its format and the window table's tab options: only a
// window of a Linux file shows tab stops, and it types tabs as the rule says
// (`tabsAsRead`: its name or its text as read asked for them).
void SetTabRule(VaviWindow& w, bool tabsAsRead);

// The offset just after the character that starts at `at` (1 <= at < w.length);
// `cells` (when not null) receives the cells it takes starting in screen column
// `column`.
uint32_t CharEnd(const VaviWindow& w, uint32_t at, uint32_t column = 1, uint32_t* cells = nullptr);
// The offset of the character that ends just before `at` (1 < at <= w.length).
uint32_t CharStart(const VaviWindow& w, uint32_t at);
// True when a character starts at `at` (1 <= at <= w.length).
bool IsCharStart(const VaviWindow& w, uint32_t at);

// The 1-based screen column of pos (0 on the LF of a CR LF, as its byte column).
uint32_t CellColumn(const VaviWindow& w, const TextPos& pos);
// Moves pos right along its line until it stands in screen column `column`,
// at the line's end, or before the character that would take it past that
// column: it never stops inside a character. In a byte window this is the
// byte walk of WalkToColumn.
void WalkToCellColumn(const VaviWindow& w, TextPos& pos, uint32_t column);

// In a UTF-8 window, moves every position of w that an edit left inside a
// character (the cursor, the mark, the saved positions, the top of the screen)
// to that character's end. Typing a combining mark after a letter, for one,
// makes the two one character.
void KeepOnCharBoundaries(VaviWindow& w);

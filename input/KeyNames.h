// The key notation of the tests: a readable name for every key code and the
// codes back from a string of them, as in "ab<Enter><S-F4><M-r>". Unit tests
// press keys and name the key a failure came after in it, and the end-to-end
// harness reads the same names, so a case reads the same in both.
//
// A printable character stands for itself ('<' is written <lt>): a UTF-8
// character of the notation is the key typing it gives (é is 82h, the code
// page's; ☺ is KeyUnicode + U+263A), and a byte 80h-FFh that starts no UTF-8
// character is that code. Codes 80h-FFh are named by their glyph's UTF-8 (82h
// is "é"), a KeyUnicode key by its character or, for a character that shows
// nothing alone (a combining mark), <U+0301>. Keys without a character are named in angle
// brackets: <Enter>, <Esc>, <BS>, <Tab>, <Up>, <PgDn>, <Ins>, <Del>, <F1>..<F10>,
// with the prefixes S- (Shift), C- (Ctrl) and M- (Alt): <S-F4>, <C-Left>,
// <M-r>, <M-1>. Control characters are <C-a>..<C-z>, <C-@>, <C-[>, <C-\>,
// <C-]>, <C-^>, <C-_>; 127 (Ctrl+Backspace) is <C-BS>; the paste pseudo key is
// <Paste>. The selecting Shift keys are <S-Left>, <S-PgDn>, <S-C-Right>,
// <S-C-Home> and so on, the whole text selected <SelectAll>. A mouse key is
// its event with the column and the row of its cell: <Press-3-5> (column 3,
// row 5), <Drag-10-5>, <Release-10-5>, <WheelUp-1-1>, <WheelDown-1-1>. A code
// without a name is written <#N> with N in decimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyCodes.h"

// The name of one key code; ParseKeys(KeyName(k)) gives {k} for every code.
std::string KeyName(KeyCode code);
// The names of a row of key codes, one after the other.
std::string KeyNames(const std::vector<KeyCode>& codes);
// The key codes a notation names; nothing when a '<' starts no known name.
std::optional<std::vector<KeyCode>> ParseKeys(std::string_view notation);

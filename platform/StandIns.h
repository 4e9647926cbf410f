// ASCII stand-ins for a terminal that does not show UTF-8 (an xterm started
// with LANG=C, a console in an 8-bit code page): there every byte of a UTF-8
// character would be drawn as a character of its own and shift the row. Each
// character beyond ASCII is drawn instead as one ASCII character that looks
// like it or names it: frames with + - |, shades and blocks with #, a letter
// with a mark as the letter, arrows and triangles as < > ^ v, and ? for the
// rest. Pure: nothing here knows the editor or the machine.
#pragma once

#include <cstddef>
#include <cstdint>

// The stand-in of a code point: ASCII 20h-7Eh is itself, a control code or
// an invalid byte is "?".
char AsciiStandIn(uint32_t codePoint);
// The stand-in of a code page byte's glyph (a blank for 00h and FFh).
char GlyphStandIn(uint8_t cp437);
// The stand-in of the character text[0..n) (a code point and its marks): the
// stand-in of its first code point.
char CharacterStandIn(const uint8_t* text, size_t n);

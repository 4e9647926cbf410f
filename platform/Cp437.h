// Code page 437 to Unicode and back, and UTF-8 in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The glyph shown for a screen byte: 0x00 is a blank, 0x01-0x1F and 0x7F are
// the PC's display glyphs for the control bytes, 0x80-0xFF the code page.
extern const uint16_t Cp437ToUnicode[256];

// The UTF-8 bytes of one screen byte's glyph; returns their count (1..3).
int GlyphUtf8(uint8_t cp437, char out[4]);

// The code page byte showing code point cp, or -1 when the code page has none.
// Ordinary spaces and ASCII map to themselves, never to the control glyphs.
int UnicodeToCp437(uint32_t codePoint);

enum class Utf8Status { Complete, Incomplete, Invalid };

// Decodes one UTF-8 character at the start of bytes[0..length). On Complete,
// codePoint and used are set; on Invalid, used is the count of bytes to skip.
Utf8Status DecodeUtf8(const uint8_t* bytes, size_t length, uint32_t& codePoint, size_t& used);

// Pasted text as UTF-8 with every line end (LF, CR LF or a lone CR) made CR
// LF; a byte that starts no valid UTF-8 character becomes "?". Output stops
// growing past maxBytes (such a paste cannot fit a text anyway). A non-null
// `replaced` is set when some byte became "?".
std::string PasteText(const uint8_t* bytes, size_t length, size_t maxBytes,
                      bool* replaced = nullptr);
// The terminal's pasted bytes appended to `out` as the text of a window, in
// one pass: line ends as PasteText makes them, and each character as UTF-8
// (`codePage` false, PasteText's result) or as its code page byte, a
// character without one "?" (what Utf8ToCp437 makes of PasteText's result).
// Output stops growing past maxBytes more. True when some character became "?".
bool PasteToText(const uint8_t* bytes, size_t length, size_t maxBytes, bool codePage,
                 std::string& out);

// Appends UTF-8 text as code page bytes, in one pass: each character becomes
// its code page byte (ASCII and the control bytes themselves, a character of
// the upper half or of a control byte's glyph its byte) or "?". True when
// some character became "?".
bool Utf8ToCp437(const uint8_t* text, size_t length, std::string& out);
// Appends code page bytes as UTF-8: bytes 80h-FFh become the characters their
// glyphs show, bytes 00h-7Fh stay themselves.
void Cp437ToUtf8(const uint8_t* text, size_t length, std::string& out);

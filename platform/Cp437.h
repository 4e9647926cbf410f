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

// Pasted text in code page 437: UTF-8 characters become their code page byte
// or "?", and every line end (LF, CR LF or a lone CR) becomes CR LF. Output
// stops growing past maxBytes (such a paste cannot fit a text anyway). A
// non-null `replaced` is set when some character became "?".
std::string PasteToCp437(const uint8_t* bytes, size_t length, size_t maxBytes,
                         bool* replaced = nullptr);

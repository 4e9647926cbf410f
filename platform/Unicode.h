// Characters of UTF-8 text, as the Unicode library tells them: where a
// character the user sees as one (a grapheme cluster: a code point and the
// marks joined to it) starts and ends, how many screen cells it takes, and its
// case. Pure: bytes in, offsets and numbers out; nothing here knows the editor.
//
// A control byte (00h-1Fh, 7Fh) and a byte that starts no valid UTF-8
// sequence are each a character of their own, one byte long, whatever stands
// around them: a text that is not valid UTF-8 still steps, and a line end
// never joins the character before or after it.
#pragma once

#include <cstddef>
#include <cstdint>

// True for the bytes that are a character of their own and show as a glyph.
inline bool IsControlByte(uint8_t b) { return b < 0x20 || b == 0x7F; }

// The offset just after the character that starts at text[at] (at < n). When
// `width` is not null it receives the character's screen cells: 2 for a wide
// character (CJK, most emoji, a flag), 1 for every other, also for a control
// byte, an invalid byte and a character that would take none (a combining mark
// with nothing before it, a zero-width space), which are shown in a cell.
size_t NextCharBoundary(const uint8_t* text, size_t n, size_t at, int* width = nullptr);
// The offset where the character that ends at text[at] starts (0 < at <= n,
// at a boundary).
size_t PrevCharBoundary(const uint8_t* text, size_t n, size_t at);
// True when a character starts (or the text ends) at text[at] (at <= n).
bool IsCharBoundary(const uint8_t* text, size_t n, size_t at);

// The screen cells of the one character text[0..n).
int CharWidth(const uint8_t* ch, size_t n);
// True when the character's first code point shows nothing of its own in a
// cell (a combining mark, a format character such as a direction override, a
// C1 control, a line separator): it is shown on a dotted circle.
bool ShowsOnPlaceholder(uint32_t codePoint);
// True for a combining mark (categories Mn, Mc, Me): drawn on the dotted
// circle as itself. Any other character that shows nothing alone is never
// sent to a terminal (a C1 control or a direction override would act there).
bool IsMarkCodePoint(uint32_t codePoint);

// Case of one code point. FoldCodePoint is Unicode's simple case folding (one
// code point to one: "É" and "é" fold alike, and so do "ẞ" and "ß", but "ß" is
// not "ss"); UpperCodePoint and LowerCodePoint are the simple mappings.
uint32_t FoldCodePoint(uint32_t codePoint);
uint32_t UpperCodePoint(uint32_t codePoint);
uint32_t LowerCodePoint(uint32_t codePoint);
bool IsUpperCodePoint(uint32_t codePoint);
bool IsLowerCodePoint(uint32_t codePoint);
bool IsLetterCodePoint(uint32_t codePoint);
// The first code point of the character's compatibility decomposition: "e"
// for "é", "A" for a full-width "Ａ", "f" for the ligature "ﬁ"; the code point
// itself when it has none.
uint32_t CompatibilityBase(uint32_t codePoint);

// The code point of the UTF-8 character at text[at] (at < n), with its length
// in `used`; an invalid or cut-off byte gives InvalidByteBase + the byte,
// with `used` 1.
constexpr uint32_t InvalidByteBase = 0x110000;
uint32_t CodePointAt(const uint8_t* text, size_t n, size_t at, size_t& used);
// Writes the UTF-8 of codePoint (at most U+10FFFF, no surrogate) to out;
// returns its length, 1..4.
int EncodeUtf8(uint32_t codePoint, uint8_t out[4]);
// True when text[0..n) is valid UTF-8 throughout.
bool IsValidUtf8(const uint8_t* text, size_t n);

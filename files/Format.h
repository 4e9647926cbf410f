// A file's format on disk and the conversions between it and the text in a
// window. The text is always code page bytes with CR LF line ends and a final
// 26; a Linux file (LF line ends, UTF-8 characters) is converted on its way in
// and back on its way out, so that it is written as it was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "buffer/Window.h"

// The format of a file whose first n bytes are `bytes`; `whole` is false when
// they are only the file's start (a character cut off at their end is then no fault).
// Linux lines: at least one LF, no CR and no byte 26. UTF-8: valid, at least
// one multi-byte character or a byte-order mark, and every character above
// U+007F one of the code page's upper half.
FileFormat DetectFormat(const uint8_t* bytes, size_t n, bool whole);

struct DecodeResult {
    size_t written = 0;    // text bytes put out
    size_t consumed = 0;   // file bytes used up (the byte-order mark included)
    bool endByte = false;  // stopped at a byte 26, which is bytes[consumed]
};

// The text held by the file bytes[0..n) in format f, into out[0..max): it
// stops at the first byte 26, at the end of the bytes, or before the first
// character that would not fit (a CR LF made of one LF is never split). In
// the editor's own format out may be bytes itself.
DecodeResult DecodeFile(const uint8_t* bytes, size_t n, const FileFormat& f, uint8_t* out,
                        size_t max);

// Appends the file bytes of the text text[0..n) in format f to out: each CR LF
// (and each CR alone) becomes LF for Linux lines, each byte 80h-FFh its UTF-8
// character for UTF-8.
// Neither the byte-order mark nor a final 26 is added here.
void EncodeText(const uint8_t* text, size_t n, const FileFormat& f, std::string& out);

// The bytes that make window w's file, final 26 and byte-order mark as the
// format wants them: the text itself in the editor's own format (no copy is
// made), else its conversion, built in `converted`. len receives the count.
// The final 26 is left out where eof-byte = as-read and the file as read had
// none; a line end is added where final-newline = keep and the Linux file as
// read ended with one that the text no longer has (AddsFinalLineEnd).
const uint8_t* WindowFileBytes(const VaviWindow& w, std::string& converted, size_t& len);

// Whether WindowFileBytes adds a line end after window w's text.
bool AddsFinalLineEnd(const VaviWindow& w);

// The format of new files for a setting of WYN_NEWFILE (or new-files):
// "linux" gives Linux lines with UTF-8 characters, anything else the
// editor's own format. Either counts as ending as its kind of file ends.
FileFormat NewFileFormat(const std::string& setting);

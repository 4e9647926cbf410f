// A file's format on disk and the conversions between it and the text in a
// window. The text always has CR LF line ends and a final 26; a Linux file
// (LF line ends) is converted on its way in and back on its way out, so that
// it is written as it was read. A UTF-8 file is read into a UTF-8 window as its
// own bytes; every other file into a byte window as code page bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "buffer/Window.h"
#include "files/JournalCodec.h"
#include "platform/Platform.h"

// The format of a file whose first n bytes are `bytes`; `whole` is false when
// they are only the file's start (a character cut off at their end is then no
// fault). Linux lines: at least one LF, no CR and no byte 26. UTF-8 (a UTF-8
// window): valid UTF-8 with Linux lines, at least one multi-byte character or
// a byte-order mark. hadEofByte and endedWithLineEnd are left to the reading.
// One pass tells it all; lineFeeds, when given, receives the LFs among the
// bytes when they have Linux lines (what their conversion to CR LF adds).
FileFormat DetectFormat(const uint8_t* bytes, size_t n, bool whole, size_t* lineFeeds = nullptr);

struct DecodeResult {
    size_t written = 0;     // text bytes put out
    size_t consumed = 0;    // file bytes used up (the byte-order mark included)
    bool endByte = false;   // stopped at a byte 26, which is bytes[consumed]
    bool replaced = false;  // a UTF-8 character without a code page byte became "?"
};

// The text held by the file bytes[0..n) in format f, into out[0..max), as the
// text of a UTF-8 window when textUtf8, else of a byte window (a file of the
// other kind is converted: code page bytes to their UTF-8 characters, UTF-8 to
// code page bytes or "?"). It stops at the first byte 26, at the end of the
// bytes, or before the first character that would not fit or is cut off by
// the end of the bytes (a CR LF made of one LF is never split). When no
// conversion and no Linux lines are asked for, out may be bytes itself.
DecodeResult DecodeFile(const uint8_t* bytes, size_t n, const FileFormat& f, bool textUtf8,
                        uint8_t* out, size_t max);

// Appends the file bytes of the text text[0..n) in format f to out: each CR LF
// (and each CR alone) becomes LF for Linux lines; every other byte stays.
// Neither the byte-order mark nor a final 26 is added here.
void EncodeText(const uint8_t* text, size_t n, const FileFormat& f, std::string& out);

// The bytes that make window w's file, final 26 and byte-order mark as the
// format wants them: the text itself where the file holds it as it stands (no
// copy is made), else its conversion, built in `converted`. len receives the
// count. The final 26 is left out of a UTF-8 window's file, and with
// eof-byte = as-read of every window's, where the file as read had none; a
// line end is added where final-newline = keep and the Linux file as read
// ended with one that the text no longer has (AddsFinalLineEnd).
const uint8_t* WindowFileBytes(const VaviWindow& w, std::string& converted, size_t& len);

// The bytes WindowFileBytes gives for window w, made piece by piece as a
// save writes them: a large text is never copied whole. The window must not
// change while the source is in use.
class WindowFileSource final : public SaveSource {
public:
    explicit WindowFileSource(const VaviWindow& w);
    size_t Length() const override { return length_; }
    size_t Fill(uint8_t* buf, size_t max) override;
    void Restart() override;
    // When the text was given whole since the last Restart, its
    // TextBytesChecksum, summed as it was given (while it was in the cache).
    [[nodiscard]] bool TextChecksumGiven(uint32_t& sum) const;

private:
    const VaviWindow& w_;
    std::string head_;   // the byte-order mark
    std::string tail_;   // the final line end and the final 26, as the format wants them
    size_t length_ = 0;  // bytes in all
    size_t given_ = 0;   // bytes given so far
    size_t textAt_ = 0;  // text bytes used so far, 0-based from text[1]
    TextSum sum_;        // of the text given so far
};

// Whether WindowFileBytes adds a line end after window w's text.
bool AddsFinalLineEnd(const VaviWindow& w);

// The format of new files for a setting of WYN_NEWFILE (or new-files):
// "linux" gives Linux lines in a UTF-8 window, anything else the editor's own
// format. Either counts as ending as its kind of file ends.
FileFormat NewFileFormat(const std::string& setting);

// The rule of tabs = auto for a window of a Linux file: it types tabs when its
// file is a makefile by name (Makefile, GNUmakefile, makefile, NAME.mk), or
// when a line of its text as read (text[1..length), CR LF line ends) starts
// with a tab byte. `name` may be a full path.
bool TabsAsRead(const std::string& name, const uint8_t* text, uint32_t length);

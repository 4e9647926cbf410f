// The text windows: each window's record and the table of all three.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

constexpr uint32_t SmallTextLength =
    65534;  // bytes per window with large-files = off, final 26 included
constexpr uint32_t LargeTextLength = 0xFFFFFFFE;  // with large-files = on: 4 GiB - 2
constexpr uint8_t EndOfTextByte = 26;             // Ctrl+Z ends every text
constexpr int MaxSavedPositions = 10;             // depth of a window's position stack
constexpr int MaxWindows = 3;
constexpr int TextBufferBytes = 65536;     // index 0 unused, 1..65534 text, 65535 a readable spare
constexpr int MaxNameLength = 255;         // longest file name (a string's limit)
constexpr int MaxPathLength = 4095;        // longest full path Linux takes, in bytes
constexpr uint32_t FlatText = 0xFFFFFFFF;  // VaviWindow::freeAt of a flat text

struct TextPos {
    uint32_t offset = 1;  // 1-based byte offset, 1..length
    uint32_t line = 1;    // 1-based line: 1 + CRs before offset
    uint32_t column = 1;  // 1-based column; 0 only on the LF of a CR LF pair
};

inline bool operator==(const TextPos& a, const TextPos& b) {
    return a.offset == b.offset && a.line == b.line && a.column == b.column;
}

// One change of a text: at `offset` the bytes `removed` gave way to `inserted`.
// Applied in order, a window's edits turn the text it had into the text it has.
struct Edit {
    uint32_t offset = 1;   // 1-based offset of the first byte changed
    std::string removed;   // bytes that stood there before
    std::string inserted;  // bytes that stand there after
};

// How a window's file stands on disk, where it differs from the text in the
// window (CR LF line ends, a final 26), and what kind of text the window
// holds. All false is the editor's own format, in which the file holds the
// text's bytes as they are. With utf8 the window is a UTF-8 window: its text
// is the file's UTF-8 (a character is a grapheme cluster of it); without, a
// byte window of code page bytes, one byte one character.
struct FileFormat {
    bool linuxLines = false;     // LF alone ends a line on disk, and no final 26 is written
    bool utf8 = false;           // the text is UTF-8, as on disk (else code page bytes)
    bool byteOrderMark = false;  // the file starts with EF BB BF (only with utf8)
    // The file as read ended with a byte 26 (the text's own final 26 stood on
    // disk); a new file of the editor's own format counts as one. A UTF-8
    // window with the editor's line ends writes its 26 only then, and so does
    // every window with eof-byte = as-read.
    bool hadEofByte = false;
    // The file as read ended with a line end (a new Linux file too), for
    // final-newline = keep.
    bool endedWithLineEnd = false;
};

struct VaviWindow {
    std::string fileName;         // full path, empty when unnamed
    bool modified = false;        // changed since cleared, loaded or saved
    uint16_t saveHour = 0;        // clock time of the last clear, load or save: hour 0..23
    uint16_t saveMinute = 0;      // minute 0..59
    uint16_t saveSecond = 0;      // second 0..59
    uint16_t saveHundredths = 0;  // hundredths 0..99
    TextPos cursor;               // where every command acts
    uint32_t mark = 0;            // block mark offset, 0 = no block
    TextPos screenTop;            // first line shown on row 1
    uint32_t firstColumn = 1;     // text column in screen column 1, >= 1
    uint32_t wantedColumn = 1;    // column vertical motion tries to reach
    // The text store: text[1..length] when the text is flat (freeAt is
    // FlatText), text[length] is always 26 and text[length + 1] a readable 0.
    // Else the store's free bytes (its gap) stand at the place of the last
    // edit: offsets before freeAt at text[offset], those from freeAt on at
    // text[offset + freeBytes]. Read it through TextSpan, TextByte or Flat
    // (buffer/Buffer.h); only while the text is flat does text[offset] hold
    // every byte.
    uint8_t* text = nullptr;
    uint32_t length = 1;  // bytes in use including the final 26, 1..MaxTextLength()
    // Where the store's gap stands and its size, bytes. They change when a
    // reader asks for a span across the gap, which leaves the text as it
    // was: so they may change through a const window.
    mutable uint32_t freeAt = FlatText;  // text offset the gap stands before, 1..length + 1
    mutable uint32_t freeBytes = 0;      // bytes of the gap (0 while the text is flat)
    uint32_t savedPositions[MaxSavedPositions + 1] = {};  // [1..savedCount], top = savedCount
    uint8_t savedCount = 0;                               // 0..10
    bool partiallyRead = false;  // only part of the file is here: saves must not shorten it
    FileFormat format;           // the file's format, kept for writing the text back
    // Tabs, in a window of a Linux file only (the editor's own files keep a
    // tab one glyph and the Tab key's spaces): SetTabRule sets them.
    uint8_t tabWidth = 0;       // cells from one tab stop to the next, 1..16; 0 = a tab is one cell
    bool typesTabs = false;     // the Tab key types a tab byte; auto-indent copies tabs
    bool tabsAsRead = false;    // the file's name or its text as read is indented with tabs
    uint32_t readChecksum = 0;  // checksum of the text as last read, saved or cleared
    uint32_t readLength = 0;    // bytes of that text, the final 26 not counted
    std::vector<Edit> edits;    // changes not yet taken by TakeEdits, oldest first
    uint32_t gapAt = 0;         // offset of the last gap opened, its bytes not yet recorded
    uint32_t gapLength = 0;     // bytes of that gap, 0 = none pending

    // The window's file as another program could have changed it:
    FileStamp diskStamp;           // the file as it stood when last read or written
    std::string stampName;         // the name diskStamp was taken of; any other name has none
    bool diskChangeShown = false;  // the timed save has said that the file changed on disk
};

// Which windows of Linux files type a tab byte for the Tab key.
enum class TabTyping : uint8_t {
    Auto,    // those whose file's name or text as read asks for tabs
    Spaces,  // none
    Tab,     // all
};

// clang-tidy 14 reads the loop index of the implicit copy of `windows` (a
// compiler-made __i0) as a reserved name declared here.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct WindowTable {
    VaviWindow windows[MaxWindows + 1];     // windows[1..3]; [0] unused
    uint8_t windowCount = 1;                // buffers allocated at start-up, 1..3
    uint8_t currentWindow = 1;              // 1..windowCount
    FileFormat newFileFormat;               // format of a cleared window: a file not yet on disk
    TabTyping tabTyping = TabTyping::Auto;  // which windows of Linux files type tabs
    uint8_t tabWidth = 8;  // cells to a tab stop in windows of Linux files, 0 = one glyph cell
    uint32_t textLimit = SmallTextLength;  // bytes a window's text may reach, final 26 included
    // Bytes one window's text store may take: what the address space allows,
    // lowered where a test plays a machine with little memory.
    size_t storeLimit = SIZE_MAX;
    // The edits leave the store's gap where they happen (typing then moves
    // only the bytes between one key's place and the next); else every edit
    // leaves the text flat, so that a routine may index `text` anywhere. The
    // dispatcher sets it for the commands whose reads all go through the
    // accessors and flattens the texts before any other.
    bool keepGap = false;
};

// Bytes of the text with a meaning of their own.
constexpr uint8_t Cr = 13;        // ends a line
constexpr uint8_t Lf = 10;        // second byte of a CR LF line end
constexpr uint8_t FormFeed = 12;  // page break when printed
constexpr uint8_t TabByte = 9;    // a tab stop in a window of a Linux file
constexpr uint8_t Space = ' ';

extern WindowTable Windows;

// The current window.
inline VaviWindow& Cur() { return Windows.windows[Windows.currentWindow]; }

// The most bytes a window's text may hold, its final 26 included: 65,534, or
// 4 GiB - 2 with large-files = on.
inline uint32_t MaxTextLength() { return Windows.textLimit; }
// Byte `at` (0..length + 1) of window w's text, wherever the store's gap stands.
inline uint8_t TextByte(const VaviWindow& w, uint32_t at) {
    return w.text[at < w.freeAt ? at : static_cast<size_t>(at) + w.freeBytes];
}

// Bytes window w may still grow by (none when a text read with large-files
// = on stays larger than the limit after it was turned off).
inline uint32_t TextRoom(const VaviWindow& w) {
    return w.length < MaxTextLength() ? MaxTextLength() - w.length : 0;
}

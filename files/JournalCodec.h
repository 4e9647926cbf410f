// The journal's bytes and names, pure: no platform, no window state.
//
// A journal is the magic "WYNJ", a version byte, then records. Each record is
// its payload's length (4 bytes), the checksum of the payload (4 bytes) and the
// payload, whose first byte says what it is: the header, one command's edits,
// or a snapshot of the whole text. Numbers are little-endian. A record that
// is cut short or fails its checksum ends the journal: what follows is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "buffer/Window.h"
#include "platform/Platform.h"

// Version 3: offsets and lengths of 32 bits, the text's checksum TextBytesChecksum.
// Version 2 had the same records with the header's checksum by Checksum, and
// version 1 16-bit offsets and lengths as well; both are still read.
constexpr uint8_t JournalVersion = 3;
// The end of every journal's name.
constexpr const char* JournalSuffix = ".wj";

enum JournalRecordKind : uint8_t {
    RecordHeader = 1,    // the file and the process the journal belongs to
    RecordEdits = 2,     // one command's edits: {offset, removed, inserted} ...
    RecordSnapshot = 3,  // the whole text, which replaces the text before it
};

struct JournalHeader {
    std::string fileName;       // full name; empty for an unnamed window
    FileStamp file;             // the file when its text was read or last saved
    uint32_t textChecksum = 0;  // TextBytesChecksum of that text (Checksum before version 3)
    uint32_t textLength = 0;    // its bytes, the final 26 not counted
    uint8_t format = 0;         // the window's file format as JournalFormatBits gives it
    uint8_t window = 1;         // window number 1..3
    uint32_t pid = 0;           // the process that wrote the journal
    int64_t started = 0;        // when it was started, seconds since the epoch
};

struct JournalRecord {
    bool snapshot = false;
    std::string text;         // a snapshot's text, without the final 26
    std::vector<Edit> edits;  // otherwise one command's edits, oldest first
};

struct DecodedJournal {
    bool valid = false;   // magic, version and header were read
    uint8_t version = 0;  // the version byte it was written with
    JournalHeader header;
    std::vector<JournalRecord> records;  // the whole records after the header
    size_t goodBytes = 0;                // bytes up to the end of the last whole record
};

// ---- encoding
// The checksum of records and texts: 32 bits, eight bytes a step.
uint32_t Checksum(const uint8_t* data, size_t n);
// The checksum of a whole text: the same steps as Checksum's in four lanes
// of eight bytes each, which the processor runs side by side (Checksum's steps
// wait on each other, and a 100 MB text took it tens of milliseconds).
uint32_t TextBytesChecksum(const uint8_t* data, size_t n);
// TextBytesChecksum taken in parts, in order (a save sums the text as it
// writes it): StartTextSum with the text and its whole length, AddToTextSum as
// far as the text has been seen (whole steps of 32 bytes are taken, the rest
// waits for the next part), FinishTextSum for the sum.
struct TextSum {
    const uint8_t* data = nullptr;  // the text summed
    size_t length = 0;              // its bytes in all
    size_t done = 0;                // bytes taken so far, whole steps of 32
    uint64_t lanes[4] = {};         // the lanes' states
};
TextSum StartTextSum(const uint8_t* data, size_t n);
void AddToTextSum(TextSum& s, size_t upTo);
uint32_t FinishTextSum(const TextSum& s);
// TextBytesChecksum of the window's text without its final 26.
uint32_t TextChecksum(const VaviWindow& w);
// The header's format byte: bit 0 Linux line ends, bit 1 a UTF-8 window,
// bit 2 a byte-order mark, bit 3 a final 26 read from the file, bit 4 a final
// line end read from it (final-newline = keep); 0 is the editor's own format. JournalFileFormat reads it back (bits it does not
// know are ignored).
uint8_t JournalFormatBits(const FileFormat& f);
FileFormat JournalFileFormat(uint8_t bits);
// Magic, version and the header record.
std::string EncodeJournalStart(const JournalHeader& h);
void AppendEditsRecord(std::string& out, const std::vector<Edit>& edits);
void AppendSnapshotRecord(std::string& out, const uint8_t* text, size_t n);
DecodedJournal DecodeJournal(const std::string& bytes);

// ---- names
// A named window's journal: a hash of the full name and a readable tail of it.
std::string JournalNameFor(const std::string& fileName);
// Every journal of fileName starts with this.
std::string JournalPrefixFor(const std::string& fileName);
// The name for when the first is taken: the process id and the window letter added.
std::string JournalOtherNameFor(const std::string& fileName, int window, int pid);
std::string UnnamedJournalName(int window, int pid);
// name with ".n" before its suffix: the n-th try when the names above are taken.
std::string NumberedJournalName(const std::string& name, int n);
// True for a name ending as a journal's does.
bool IsJournalName(const std::string& name);

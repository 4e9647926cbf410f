// The journal's bytes and names: the records' encoding and decoding, the
// checksum, and the names a journal takes in the state directory.
#include "files/JournalCodec.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char Magic[4] = {'W', 'Y', 'N', 'J'};
constexpr size_t StartBytes = sizeof Magic + 1;  // magic and version
constexpr size_t FrameBytes = 8;                 // length and checksum of a record
// A record of version 1 longer than this cannot come from a window of 64 KB:
// the length is damaged. Version 2's records are as long as a text may be.
constexpr uint32_t LongestRecord = 4u << 20;
// Offsets and lengths in a record: 16 bits in version 1, 32 in version 2.
size_t NumberBytes(uint8_t version) { return version == 1 ? 2 : 4; }
constexpr size_t TailLength = 40;  // readable characters of the file name in a journal's name

void Put8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
void Put16(std::string& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.append(b, 2);
}
void Put32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.append(b, 4);
}
void Put64(std::string& out, uint64_t v) {
    Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(v >> 32));
}
void Set32(std::string& out, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<char>(v >> (8 * k));
}

// Reads little-endian numbers from a payload; `ok` turns false past its end.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool ok = true;
    bool Take(size_t n) {
        if (!ok || left < n) return ok = false;
        return true;
    }
    uint64_t Get(size_t n) {
        if (!Take(n)) return 0;
        uint64_t v = 0;
        for (size_t k = 0; k < n; ++k) v |= static_cast<uint64_t>(p[k]) << (8 * k);
        p += n;
        left -= n;
        return v;
    }
    std::string Bytes(size_t n) {
        if (!Take(n)) return {};
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return s;
    }
};

// Starts a record in out; FinishRecord fills in its length and checksum.
size_t BeginRecord(std::string& out, JournalRecordKind kind) {
    const size_t at = out.size();
    out.append(FrameBytes, '\0');
    Put8(out, kind);
    return at;
}
void FinishRecord(std::string& out, size_t at) {
    const size_t len = out.size() - at - FrameBytes;
    Set32(out, at, static_cast<uint32_t>(len));
    Set32(out, at + 4,
          Checksum(reinterpret_cast<const uint8_t*>(out.data()) + at + FrameBytes, len));
}

void Store32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

bool DecodeHeader(Reader r, JournalHeader& h, size_t width) {
    h.format = static_cast<uint8_t>(r.Get(1));
    h.window = static_cast<uint8_t>(r.Get(1));
    h.pid = static_cast<uint32_t>(r.Get(4));
    h.started = static_cast<int64_t>(r.Get(8));
    h.file.exists = r.Get(1) != 0;
    h.file.device = r.Get(8);
    h.file.inode = r.Get(8);
    h.file.size = r.Get(8);
    h.file.mtimeNs = static_cast<int64_t>(r.Get(8));
    h.textChecksum = static_cast<uint32_t>(r.Get(4));
    h.textLength = static_cast<uint32_t>(r.Get(width));
    const size_t nameLength = r.Get(2);
    h.fileName = r.Bytes(nameLength);
    return r.ok && r.left == 0;
}

bool DecodeBody(Reader r, uint8_t kind, JournalRecord& rec, size_t width) {
    if (kind == RecordSnapshot) {
        rec.snapshot = true;
        const size_t n = r.Get(width);
        rec.text = r.Bytes(n);
        return r.ok && r.left == 0;
    }
    if (kind != RecordEdits) return false;
    while (r.ok && r.left > 0) {
        Edit e;
        e.offset = static_cast<uint32_t>(r.Get(width));
        const size_t removed = r.Get(width);
        const size_t inserted = r.Get(width);
        e.removed = r.Bytes(removed);
        e.inserted = r.Bytes(inserted);
        rec.edits.push_back(std::move(e));
    }
    return r.ok;
}

uint32_t NameHash(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

std::string Hex8(uint32_t v) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string s(8, '0');
    for (int k = 7; k >= 0; --k, v >>= 4) s[static_cast<size_t>(k)] = Digits[v & 15];
    return s;
}

// The last component of the name in characters that are safe in any file name.
std::string ReadableTail(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    std::string tail = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    for (char& c : tail) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain) c = '_';
    }
    if (tail.size() > TailLength) tail.resize(TailLength);
    return tail;
}

}  // namespace

uint32_t Checksum(const uint8_t* data, size_t n) {
    // Each step is a bijection of the state for a given word (xor, a multiply
    // by an odd constant, an xor-shift), so two inputs that differ in one word
    // never meet again before the final fold to 32 bits.
    constexpr uint64_t Mix = 0xFF51AFD7ED558CCDull;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    uint64_t word = 0;
    for (; n >= 8; data += 8, n -= 8) {
        std::memcpy(&word, data, 8);
        h = (h ^ word) * Mix;
        h ^= h >> 29;
    }
    if (n != 0) {
        word = 0;
        std::memcpy(&word, data, n);
        h = (h ^ word) * Mix;
        h ^= h >> 29;
    }
    h *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
}

namespace {

constexpr uint64_t SumMix = 0xFF51AFD7ED558CCDull;

uint64_t SumStep(uint64_t h, const uint8_t* at) {
    uint64_t word = 0;
    std::memcpy(&word, at, 8);
    h = (h ^ word) * SumMix;
    return h ^ (h >> 29);
}

}  // namespace

TextSum StartTextSum(const uint8_t* data, size_t n) {
    // Each lane starts from its own value and the length, and takes every
    // fourth word; at the end the lanes go into the first one by the same
    // step, so a change of one word still changes the sum before the fold.
    constexpr uint64_t Start = 0x9E3779B97F4A7C15ull;
    TextSum s;
    s.data = data;
    s.length = n;
    for (uint64_t k = 0; k < 4; ++k) s.lanes[k] = ((k + 1) * Start) ^ n;
    return s;
}

void AddToTextSum(TextSum& s, size_t upTo) {
    // Four variables, not the array: the lanes stay in registers.
    uint64_t a = s.lanes[0], b = s.lanes[1], c = s.lanes[2], d = s.lanes[3];
    const size_t end = std::min(upTo, s.length);
    size_t at = s.done;
    for (; at < end && end - at >= 32; at += 32) {
        a = SumStep(a, s.data + at);
        b = SumStep(b, s.data + at + 8);
        c = SumStep(c, s.data + at + 16);
        d = SumStep(d, s.data + at + 24);
    }
    s.done = at;
    s.lanes[0] = a, s.lanes[1] = b, s.lanes[2] = c, s.lanes[3] = d;
}

uint32_t FinishTextSum(const TextSum& whole) {
    TextSum s = whole;
    AddToTextSum(s, s.length);
    uint64_t h = s.lanes[0];
    for (size_t k = 1; k < 4; ++k) {
        h = (h ^ s.lanes[k]) * SumMix;
        h ^= h >> 29;
    }
    size_t at = s.done;
    for (; s.length - at >= 8; at += 8) h = SumStep(h, s.data + at);
    if (at < s.length) {
        uint8_t last[8] = {};
        std::memcpy(last, s.data + at, s.length - at);
        h = SumStep(h, last);
    }
    h *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
}

uint32_t TextBytesChecksum(const uint8_t* data, size_t n) {
    TextSum s = StartTextSum(data, n);
    AddToTextSum(s, n);
    return FinishTextSum(s);
}

uint32_t TextChecksum(const VaviWindow& w) { return TextBytesChecksum(w.text + 1, w.length - 1u); }

std::string EncodeJournalStart(const JournalHeader& h) {
    std::string out(Magic, sizeof Magic);
    Put8(out, JournalVersion);
    const size_t at = BeginRecord(out, RecordHeader);
    Put8(out, h.format);
    Put8(out, h.window);
    Put32(out, h.pid);
    Put64(out, static_cast<uint64_t>(h.started));
    Put8(out, h.file.exists ? 1 : 0);
    Put64(out, h.file.device);
    Put64(out, h.file.inode);
    Put64(out, h.file.size);
    Put64(out, static_cast<uint64_t>(h.file.mtimeNs));
    Put32(out, h.textChecksum);
    Put32(out, h.textLength);
    Put16(out, static_cast<uint16_t>(h.fileName.size()));
    out += h.fileName;
    FinishRecord(out, at);
    return out;
}

void AppendEditsRecord(std::string& out, const std::vector<Edit>& edits) {
    // Written after every command, so it is sized once and filled in place.
    size_t len = 1;
    for (const Edit& e : edits) len += 12 + e.removed.size() + e.inserted.size();
    const size_t at = out.size();
    out.resize(at + FrameBytes + len);
    auto* frame = reinterpret_cast<uint8_t*>(out.data()) + at;
    uint8_t* p = frame + FrameBytes;
    *p++ = RecordEdits;
    for (const Edit& e : edits) {
        Store32(p, e.offset);
        Store32(p + 4, static_cast<uint32_t>(e.removed.size()));
        Store32(p + 8, static_cast<uint32_t>(e.inserted.size()));
        p += 12;
        // Bytes to bytes: the copy is one memmove.
        p = std::copy_n(reinterpret_cast<const uint8_t*>(e.removed.data()), e.removed.size(), p);
        p = std::copy_n(reinterpret_cast<const uint8_t*>(e.inserted.data()), e.inserted.size(), p);
    }
    Store32(frame, static_cast<uint32_t>(len));
    Store32(frame + 4, Checksum(frame + FrameBytes, len));
}

void AppendSnapshotRecord(std::string& out, const uint8_t* text, size_t n) {
    const size_t at = BeginRecord(out, RecordSnapshot);
    Put32(out, static_cast<uint32_t>(n));
    out.append(reinterpret_cast<const char*>(text), n);
    FinishRecord(out, at);
}

DecodedJournal DecodeJournal(const std::string& bytes) {
    DecodedJournal j;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    // Version 1 (16-bit offsets, from the editor of 64 KB windows) and
    // version 2 (the header's checksum by Checksum) are still read.
    if (bytes.size() < StartBytes || std::memcmp(p, Magic, sizeof Magic) != 0 ||
        p[sizeof Magic] < 1 || p[sizeof Magic] > JournalVersion)
        return j;
    const uint8_t version = p[sizeof Magic];
    j.version = version;
    const size_t width = NumberBytes(version);
    size_t at = StartBytes;
    bool first = true;
    while (bytes.size() - at >= FrameBytes + 1) {
        Reader frame{p + at, FrameBytes};
        const auto len = static_cast<uint32_t>(frame.Get(4));
        const auto crc = static_cast<uint32_t>(frame.Get(4));
        if (len == 0 || (version == 1 && len > LongestRecord) ||
            len > bytes.size() - at - FrameBytes)
            break;
        const uint8_t* payload = p + at + FrameBytes;
        if (Checksum(payload, len) != crc) break;
        Reader body{payload + 1, len - 1u};
        if (first) {
            if (payload[0] != RecordHeader || !DecodeHeader(body, j.header, width)) break;
            j.valid = true;
            first = false;
        } else {
            JournalRecord rec;
            if (!DecodeBody(body, payload[0], rec, width)) break;
            j.records.push_back(std::move(rec));
        }
        at += FrameBytes + len;
        j.goodBytes = at;
    }
    return j;
}

uint8_t JournalFormatBits(const FileFormat& f) {
    return static_cast<uint8_t>((f.linuxLines ? 1 : 0) | (f.utf8 ? 2 : 0) |
                                (f.byteOrderMark ? 4 : 0) | (f.hadEofByte ? 8 : 0) |
                                (f.endedWithLineEnd ? 16 : 0));
}

FileFormat JournalFileFormat(uint8_t bits) {
    FileFormat f;
    f.linuxLines = (bits & 1) != 0;
    f.utf8 = (bits & 2) != 0;
    f.byteOrderMark = f.utf8 && (bits & 4) != 0;
    f.hadEofByte = (bits & 8) != 0;
    f.endedWithLineEnd = (bits & 16) != 0;
    return f;
}

std::string JournalPrefixFor(const std::string& fileName) { return Hex8(NameHash(fileName)) + "-"; }

std::string JournalNameFor(const std::string& fileName) {
    return JournalPrefixFor(fileName) + ReadableTail(fileName) + JournalSuffix;
}

std::string JournalOtherNameFor(const std::string& fileName, int window, int pid) {
    return JournalPrefixFor(fileName) + ReadableTail(fileName) + "~" + std::to_string(pid) +
           static_cast<char>('A' + window - 1) + JournalSuffix;
}

std::string UnnamedJournalName(int window, int pid) {
    return std::string("unnamed-") + static_cast<char>('A' + window - 1) + "~" +
           std::to_string(pid) + JournalSuffix;
}

std::string NumberedJournalName(const std::string& name, int n) {
    std::string numbered = name;
    numbered.insert(name.size() - std::strlen(JournalSuffix), "." + std::to_string(n));
    return numbered;
}

bool IsJournalName(const std::string& name) {
    const size_t n = std::strlen(JournalSuffix);
    return name.size() >= n && name.compare(name.size() - n, n, JournalSuffix) == 0;
}

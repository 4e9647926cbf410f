// The journal of unsaved changes: encoding, names, writing after each
// command, syncing when the keyboard rests, and recovery when a file is read.
#include "files/Journal.h"

#include <algorithm>
#include <cstring>

#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "input/Prompts.h"
#include "platform/Platform.h"
#include "screen/Messages.h"
#include "shell/State.h"

namespace {

// The name `name` in the directory `dir`.
std::string InDir(const std::string& dir, const std::string& name) {
    std::string path = dir;
    path += '/';
    path += name;
    return path;
}

constexpr char Magic[4] = {'W', 'Y', 'N', 'J'};
constexpr size_t StartBytes = sizeof Magic + 1;  // magic and version
constexpr size_t FrameBytes = 8;                 // length and checksum of a record
// A record longer than this cannot come from a window of 64 KB: the length is damaged.
constexpr uint32_t LongestRecord = 4u << 20;
constexpr const char* Suffix = ".wj";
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

void Store16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Store32(uint8_t* p, uint32_t v) {
    Store16(p, static_cast<uint16_t>(v));
    Store16(p + 2, static_cast<uint16_t>(v >> 16));
}

bool DecodeHeader(Reader r, JournalHeader& h) {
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
    h.textLength = static_cast<uint16_t>(r.Get(2));
    const size_t nameLength = r.Get(2);
    h.fileName = r.Bytes(nameLength);
    return r.ok && r.left == 0;
}

bool DecodeBody(Reader r, uint8_t kind, JournalRecord& rec) {
    if (kind == RecordSnapshot) {
        rec.snapshot = true;
        const size_t n = r.Get(2);
        rec.text = r.Bytes(n);
        return r.ok && r.left == 0;
    }
    if (kind != RecordEdits) return false;
    while (r.ok && r.left > 0) {
        Edit e;
        e.offset = static_cast<uint16_t>(r.Get(2));
        const size_t removed = r.Get(2);
        const size_t inserted = r.Get(2);
        e.removed = r.Bytes(removed);
        e.inserted = r.Bytes(inserted);
        rec.edits.push_back(std::move(e));
    }
    return r.ok;
}

// One edit applied to a text without its final 26; false when it does not fit it.
bool ApplyEdit(std::string& text, const Edit& e) {
    if (e.offset < 1 || e.offset - 1u > text.size()) return false;
    const size_t at = e.offset - 1u;
    if (e.removed.size() > text.size() - at) return false;
    if (text.compare(at, e.removed.size(), e.removed) != 0) return false;
    if (text.size() - e.removed.size() + e.inserted.size() > MaxTextLength - 1u) return false;
    text.replace(at, e.removed.size(), e.inserted);
    return true;
}

Edit Inverse(const Edit& e) {
    Edit back;
    back.offset = e.offset;
    back.removed = e.inserted;
    back.inserted = e.removed;
    return back;
}

// A record's edits applied to text, all or none.
bool ApplyRecord(std::string& text, const JournalRecord& rec) {
    if (rec.snapshot) {
        if (rec.text.size() > MaxTextLength - 1u) return false;
        text = rec.text;
        return true;
    }
    for (size_t k = 0; k < rec.edits.size(); ++k) {
        if (!ApplyEdit(text, rec.edits[k])) {
            while (k > 0) (void)ApplyEdit(text, Inverse(rec.edits[--k]));
            return false;
        }
    }
    return true;
}

std::string CurrentText(const VaviWindow& w) {
    return std::string(reinterpret_cast<const char*>(w.text + 1), w.length - 1u);
}

// One edit through the primitives, on the current window; the caller has
// checked that it fits.
void ApplyEditToWindow(const Edit& e) {
    const auto removed = static_cast<uint16_t>(e.removed.size());
    const auto inserted = static_cast<uint16_t>(e.inserted.size());
    if (removed == inserted) {
        if (inserted != 0)
            ReplaceBytes(e.offset, reinterpret_cast<const uint8_t*>(e.inserted.data()), inserted);
        return;
    }
    if (removed != 0) DeleteBytes(e.offset, removed);
    if (inserted != 0 && OpenGap(e.offset, inserted))
        std::memcpy(Cur().text + e.offset, e.inserted.data(), inserted);
}

// Whether e fits the current window's text as it stands.
bool FitsWindow(const Edit& e) {
    const VaviWindow& w = Cur();
    const size_t textBytes = w.length - 1u;
    if (e.offset < 1 || e.offset - 1u > textBytes) return false;
    if (e.removed.size() > textBytes - (e.offset - 1u)) return false;
    if (std::memcmp(w.text + e.offset, e.removed.data(), e.removed.size()) != 0) return false;
    return textBytes - e.removed.size() + e.inserted.size() <= MaxTextLength - 1u;
}

// A record applied to the current window through the primitives, all or none.
bool ApplyRecordToWindow(const JournalRecord& rec) {
    if (rec.snapshot) {
        if (rec.text.size() > MaxTextLength - 1u) return false;
        Edit whole;
        whole.offset = 1;
        whole.removed = CurrentText(Cur());
        whole.inserted = rec.text;
        ApplyEditToWindow(whole);
        return true;
    }
    for (size_t k = 0; k < rec.edits.size(); ++k) {
        if (!FitsWindow(rec.edits[k])) {
            while (k > 0) ApplyEditToWindow(Inverse(rec.edits[--k]));
            return false;
        }
        ApplyEditToWindow(rec.edits[k]);
    }
    return true;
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

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string ReasonText(int result) {
    if (result == 2 || result == 3) return "Path not found";
    if (result == 5) return "Access denied";
    return ErrorText(ErrIO, result);
}

void RemoveJournal(JournalWindow& jw) {
    if (jw.fd >= 0) {
        // Removed while still locked, so no other editor can take it for abandoned.
        (void)Plat().RemoveFile(jw.path);
        Plat().CloseFile(jw.fd);
    }
    jw.fd = -1;
    jw.path.clear();
    jw.bytes = 0;
    jw.unsynced = false;
}

// The journal is off for the rest of the run; the one message says why.
void Disable(const std::string& reason) {
    if (Journal.disabled) return;
    Journal.disabled = true;
    Journal.due = false;
    for (int i = 1; i <= MaxWindows; ++i) {
        JournalWindow& jw = Journal.windows[i];
        jw.pending.clear();
        jw.snapshotDue = false;
        RemoveJournal(jw);
    }
    ShowMessage("Unsaved changes cannot be journaled: " + reason);
}

bool EnsureDirectory() {
    if (Journal.dirReady) return true;
    const std::string dir = JournalDirectory();
    if (dir.empty()) {
        Disable("no home directory");
        return false;
    }
    if (int r = Plat().MakePrivateDir(dir); r != 0) {
        Disable(ReasonText(r));
        return false;
    }
    Journal.dirReady = true;
    return true;
}

void DropPredecessor(JournalWindow& jw, bool remove) {
    if (jw.predecessorFd < 0) return;
    if (remove) (void)Plat().RemoveFile(jw.predecessor);
    Plat().CloseFile(jw.predecessorFd);
    jw.predecessorFd = -1;
    jw.predecessor.clear();
}

JournalHeader HeaderFor(int i) {
    const VaviWindow& w = Windows.windows[i];
    const JournalWindow& jw = Journal.windows[i];
    JournalHeader h;
    h.fileName = w.fileName;
    h.file = jw.base;
    h.textChecksum = w.readChecksum;
    h.textLength = w.readLength;
    // Bit 0 Linux line ends, bit 1 a UTF-8 window, bit 2 a byte-order mark,
    // bit 3 a final 26 read from the file.
    h.format =
        static_cast<uint8_t>((w.format.linuxLines ? 1 : 0) | (w.format.utf8 ? 2 : 0) |
                             (w.format.byteOrderMark ? 4 : 0) | (w.format.hadEofByte ? 8 : 0));
    h.window = static_cast<uint8_t>(i);
    h.pid = static_cast<uint32_t>(Plat().ProcessId());
    h.started = Plat().EpochSeconds();
    return h;
}

// A new journal for window i holding the header and `records`, under the
// first free name for its file.
bool StartJournal(int i, const std::string& records) {
    if (!EnsureDirectory()) return false;
    const VaviWindow& w = Windows.windows[i];
    JournalWindow& jw = Journal.windows[i];
    const std::string dir = JournalDirectory() + "/";
    std::string data = EncodeJournalStart(HeaderFor(i));
    const size_t headerBytes = data.size();
    data += records;
    const int pid = Plat().ProcessId();
    for (int n = 0; n < 100; ++n) {
        std::string name;
        if (w.fileName.empty()) name = UnnamedJournalName(i, pid);
        else if (n == 0) name = JournalNameFor(w.fileName);
        else name = JournalOtherNameFor(w.fileName, i, pid);
        if (n > 1) name.insert(name.size() - std::strlen(Suffix), "." + std::to_string(n));
        int fd = -1;
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        const int r = Plat().CreateLockedFile(dir + name, bytes, data.size(), false, fd);
        if (r == 17) continue;  // taken: another editor's, or one left for the user
        if (r != 0) {
            Disable(ReasonText(r));
            return false;
        }
        jw.fd = fd;
        jw.path = dir + name;
        jw.bytes = data.size();
        jw.headerBytes = headerBytes;
        jw.unsynced = true;
        DropPredecessor(jw, true);
        return true;
    }
    Disable("no free journal name");
    return false;
}

// The journal rewritten as the header and one snapshot of the current text.
bool RewriteAsSnapshot(int i) {
    const VaviWindow& w = Windows.windows[i];
    JournalWindow& jw = Journal.windows[i];
    std::string data = EncodeJournalStart(HeaderFor(i));
    jw.headerBytes = data.size();
    AppendSnapshotRecord(data, w.text + 1, w.length - 1u);
    int fd = -1;
    const int r = Plat().CreateLockedFile(jw.path, reinterpret_cast<const uint8_t*>(data.data()),
                                          data.size(), true, fd);
    if (r != 0) {
        Disable(ReasonText(r));
        return false;
    }
    Plat().CloseFile(jw.fd);
    jw.fd = fd;
    jw.bytes = data.size();
    jw.unsynced = false;  // the rewrite was synced before it took the name
    return true;
}

void Append(int i, const std::string& record) {
    JournalWindow& jw = Journal.windows[i];
    const VaviWindow& w = Windows.windows[i];
    if (jw.bytes + record.size() > jw.headerBytes + JournalRecordLimit + (w.length - 1u)) {
        (void)RewriteAsSnapshot(i);
        return;
    }
    const int r =
        Plat().AppendToFile(jw.fd, reinterpret_cast<const uint8_t*>(record.data()), record.size());
    if (r != 0) {
        Disable(ReasonText(r));
        return;
    }
    jw.bytes += record.size();
    jw.unsynced = true;
}

// A journal found for the file just read into window i: what the user
// decides about it. Returns true when it was dealt with (asked about).
bool OfferJournal(int i, const std::string& path, int fd) {
    VaviWindow& w = Windows.windows[i];
    JournalWindow& jw = Journal.windows[i];
    std::string bytes;
    if (Plat().ReadOpenFile(fd, bytes) != 0) return false;
    DecodedJournal j = DecodeJournal(bytes);
    if (!j.valid || j.header.fileName != w.fileName) return false;
    const bool sameText =
        j.header.textChecksum == w.readChecksum && j.header.textLength == w.readLength;
    if (!sameText) {
        ShowMessage("File changed since: unsaved changes kept in " + BaseName(path));
        return true;
    }
    if (!Journal.recoverWithoutAsking) {
        FileStamp stamp;
        (void)Plat().StatFile(path, stamp);
        const std::string when = Plat().LocalDateTime(stamp.mtimeNs / 1000000000);
        const bool yes =
            AskYesNo("Unsaved changes of this file were found (" + when + "). Recover them?");
        if (Prog.CancelFlag) {
            Prog.CancelFlag = false;
            return true;  // Esc decides nothing: the journal stays for the next time
        }
        if (!yes) {
            (void)Plat().RemoveFile(path);
            return true;
        }
    }
    // Records that do not fit (they cannot, with the checksums right) are left out.
    (void)ApplyJournalRecords(j.records);
    if (!w.modified) {
        (void)Plat().RemoveFile(path);  // nothing in it but its header
        return true;
    }
    // The recovered journal stays, locked, until the window's own journal holds its changes.
    jw.predecessorFd = fd;
    jw.predecessor = path;
    return true;
}

// The cursor after the last change the first `count` records made.
void PlaceCursorAtLastChange(const std::vector<JournalRecord>& records, size_t count) {
    VaviWindow& w = Cur();
    uint16_t offset = 1;
    for (auto r = records.rend() - static_cast<std::ptrdiff_t>(count); r != records.rend(); ++r) {
        if (r->snapshot) {
            offset = static_cast<uint16_t>(r->text.size() + 1);
            break;
        }
        if (!r->edits.empty()) {
            const Edit& e = r->edits.back();
            offset = static_cast<uint16_t>(e.offset + e.inserted.size());
            break;
        }
    }
    if (offset > w.length) offset = w.length;
    TextPos p{offset, 1, 1};
    for (uint16_t k = 1; k < offset; ++k)
        if (w.text[k] == Cr) ++p.line;
    ComputeColumn(p);
    w.cursor = p;
    w.wantedColumn = p.column;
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

uint32_t TextChecksum(const VaviWindow& w) { return Checksum(w.text + 1, w.length - 1u); }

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
    Put16(out, h.textLength);
    Put16(out, static_cast<uint16_t>(h.fileName.size()));
    out += h.fileName;
    FinishRecord(out, at);
    return out;
}

void AppendEditsRecord(std::string& out, const std::vector<Edit>& edits) {
    // Written after every command, so it is sized once and filled in place.
    size_t len = 1;
    for (const Edit& e : edits) len += 6 + e.removed.size() + e.inserted.size();
    const size_t at = out.size();
    out.resize(at + FrameBytes + len);
    auto* frame = reinterpret_cast<uint8_t*>(out.data()) + at;
    uint8_t* p = frame + FrameBytes;
    *p++ = RecordEdits;
    for (const Edit& e : edits) {
        Store16(p, e.offset);
        Store16(p + 2, static_cast<uint16_t>(e.removed.size()));
        Store16(p + 4, static_cast<uint16_t>(e.inserted.size()));
        p += 6;
        // Bytes to bytes: the copy is one memmove.
        p = std::copy_n(reinterpret_cast<const uint8_t*>(e.removed.data()), e.removed.size(), p);
        p = std::copy_n(reinterpret_cast<const uint8_t*>(e.inserted.data()), e.inserted.size(), p);
    }
    Store32(frame, static_cast<uint32_t>(len));
    Store32(frame + 4, Checksum(frame + FrameBytes, len));
}

void AppendSnapshotRecord(std::string& out, const uint8_t* text, size_t n) {
    const size_t at = BeginRecord(out, RecordSnapshot);
    Put16(out, static_cast<uint16_t>(n));
    out.append(reinterpret_cast<const char*>(text), n);
    FinishRecord(out, at);
}

DecodedJournal DecodeJournal(const std::string& bytes) {
    DecodedJournal j;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < StartBytes || std::memcmp(p, Magic, sizeof Magic) != 0 ||
        p[sizeof Magic] != JournalVersion)
        return j;
    size_t at = StartBytes;
    bool first = true;
    while (bytes.size() - at >= FrameBytes + 1) {
        Reader frame{p + at, FrameBytes};
        const auto len = static_cast<uint32_t>(frame.Get(4));
        const auto crc = static_cast<uint32_t>(frame.Get(4));
        if (len == 0 || len > LongestRecord || len > bytes.size() - at - FrameBytes) break;
        const uint8_t* payload = p + at + FrameBytes;
        if (Checksum(payload, len) != crc) break;
        Reader body{payload + 1, len - 1u};
        if (first) {
            if (payload[0] != RecordHeader || !DecodeHeader(body, j.header)) break;
            j.valid = true;
            first = false;
        } else {
            JournalRecord rec;
            if (!DecodeBody(body, payload[0], rec)) break;
            j.records.push_back(std::move(rec));
        }
        at += FrameBytes + len;
        j.goodBytes = at;
    }
    return j;
}

bool ApplyJournalRecordsTo(std::string& text, const std::vector<JournalRecord>& records) {
    for (const JournalRecord& rec : records)
        if (!ApplyRecord(text, rec)) return false;
    return true;
}

bool ApplyJournalRecords(const std::vector<JournalRecord>& records) {
    // The recovered changes are one undo step from the text just read, and
    // go to the window's own journal at once, as a command's edits do.
    NoteCommandStart();
    size_t applied = 0;
    while (applied < records.size() && ApplyRecordToWindow(records[applied])) ++applied;
    if (applied > 0) PlaceCursorAtLastChange(records, applied);
    VaviWindow& w = Cur();
    std::vector<Edit> edits = TakeEdits(w);
    if (!edits.empty()) {
        AddToHistory(Windows.currentWindow, edits, CommandFacts{});
        KeepCommandEdits(Windows.currentWindow, edits);
    }
    ReturnEdits(w, std::move(edits));
    return applied == records.size();
}

std::string JournalDirectory() {
    const std::string state = Plat().GetEnv("XDG_STATE_HOME");
    // A relative XDG directory is to be ignored.
    if (!state.empty() && state[0] == '/') return state + "/wyn";
    const std::string home = Plat().GetEnv("HOME");
    if (home.empty()) return {};
    return home + "/.local/state/wyn";
}

std::string JournalPrefixFor(const std::string& fileName) { return Hex8(NameHash(fileName)) + "-"; }

std::string JournalNameFor(const std::string& fileName) {
    return JournalPrefixFor(fileName) + ReadableTail(fileName) + Suffix;
}

std::string JournalOtherNameFor(const std::string& fileName, int window, int pid) {
    return JournalPrefixFor(fileName) + ReadableTail(fileName) + "~" + std::to_string(pid) +
           static_cast<char>('A' + window - 1) + Suffix;
}

std::string UnnamedJournalName(int window, int pid) {
    return std::string("unnamed-") + static_cast<char>('A' + window - 1) + "~" +
           std::to_string(pid) + Suffix;
}

void KeepCommandEdits(int i, std::vector<Edit>& edits) {
    JournalWindow& jw = Journal.windows[i];
    if (Journal.disabled) return;
    const VaviWindow& w = Windows.windows[i];
    if (!w.modified) {
        // Saved, or back at the saved text (an undo): no journal is needed.
        jw.snapshotDue = false;
        jw.pending.clear();
        RemoveJournal(jw);
        return;
    }
    Journal.due = true;
    // Saved during the command: a snapshot of the text will say it all.
    if (jw.snapshotDue) return;
    for (Edit& e : edits) {
        if (!jw.pending.empty()) {
            // Typing on: one edit, as the text primitives join it.
            Edit& last = jw.pending.back();
            if (e.removed.empty() && last.removed.empty() &&
                e.offset == last.offset + last.inserted.size()) {
                if (e.inserted.size() == 1) last.inserted.push_back(e.inserted[0]);
                else last.inserted += e.inserted;
                continue;
            }
        }
        jw.pending.push_back(std::move(e));
    }
}

void JournalWrite() {
    if (!Journal.due) return;
    Journal.due = false;
    for (int i = 1; i <= MaxWindows && !Journal.disabled; ++i) {
        JournalWindow& jw = Journal.windows[i];
        const VaviWindow& w = Windows.windows[i];
        std::string& record = Journal.record;
        record.clear();
        if (jw.snapshotDue) {
            jw.snapshotDue = false;
            jw.pending.clear();
            if (!w.modified) continue;
            RemoveJournal(jw);
            AppendSnapshotRecord(record, w.text + 1, w.length - 1u);
            (void)StartJournal(i, record);
            continue;
        }
        if (jw.pending.empty()) continue;
        AppendEditsRecord(record, jw.pending);
        jw.pending.clear();
        if (jw.fd < 0) (void)StartJournal(i, record);
        else Append(i, record);
    }
}

void JournalFileRead(int i) {
    VaviWindow& w = Windows.windows[i];
    JournalWindow& jw = Journal.windows[i];
    w.readChecksum = TextChecksum(w);
    w.readLength = static_cast<uint16_t>(w.length - 1);
    jw.base = FileStamp{};
    if (!w.fileName.empty()) (void)Plat().StatFile(w.fileName, jw.base);
    // The text was read afresh (its edits dropped): what follows is relative to it.
    jw.snapshotDue = false;
    jw.pending.clear();
    if (w.fileName.empty()) return;
    const std::string dir = JournalDirectory();
    if (dir.empty()) return;
    std::vector<std::string> names;
    if (Plat().ListNames(dir, names) != 0) return;
    const std::string prefix = JournalPrefixFor(w.fileName);
    std::sort(names.begin(), names.end());
    bool heldShown = false;
    bool offered = false;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) != 0 || !EndsWith(name, Suffix)) continue;
        const std::string path = InDir(dir, name);
        bool ours = false;
        for (int k = 1; k <= MaxWindows; ++k)
            ours =
                ours || Journal.windows[k].path == path || Journal.windows[k].predecessor == path;
        if (ours) continue;
        int fd = -1;
        bool locked = false;
        if (Plat().OpenLockedFile(path, fd, locked) != 0) continue;
        if (!locked) {
            std::string bytes;
            if (!heldShown && Plat().ReadOpenFile(fd, bytes) == 0) {
                const DecodedJournal j = DecodeJournal(bytes);
                if (j.valid && j.header.fileName == w.fileName) {
                    ShowMessage("File is being edited by another wyn (process " +
                                std::to_string(j.header.pid) + ")");
                    heldShown = true;
                }
            }
            Plat().CloseFile(fd);
            continue;
        }
        if (offered) {
            Plat().CloseFile(fd);
            continue;
        }
        offered = OfferJournal(i, path, fd);
        if (jw.predecessorFd != fd) Plat().CloseFile(fd);
    }
}

void JournalSaved(int i) {
    JournalWindow& jw = Journal.windows[i];
    VaviWindow& w = Windows.windows[i];
    RemoveJournal(jw);
    DropPredecessor(jw, true);
    w.readChecksum = TextChecksum(w);
    w.readLength = static_cast<uint16_t>(w.length - 1);
    (void)Plat().StatFile(w.fileName, jw.base);
    // Edits not yet taken are in the saved text: the command's record must not repeat them.
    jw.snapshotDue = !w.edits.empty() || w.gapLength != 0;
    jw.pending.clear();
}

void JournalCleared(int i) {
    JournalWindow& jw = Journal.windows[i];
    RemoveJournal(jw);
    DropPredecessor(jw, true);
    jw.base = FileStamp{};
    VaviWindow& w = Windows.windows[i];
    w.readChecksum = TextChecksum(w);
    w.readLength = static_cast<uint16_t>(w.length - 1);
    jw.snapshotDue = false;
    jw.pending.clear();
}

void JournalSync() {
    JournalWrite();
    for (int i = 1; i <= MaxWindows; ++i) {
        JournalWindow& jw = Journal.windows[i];
        if (jw.fd < 0 || !jw.unsynced) continue;
        jw.unsynced = false;
        (void)Plat().SyncFileData(jw.fd);
    }
}

int JournalWaitMs() {
    if (Journal.due) return JournalIdleSyncMs;
    for (int i = 1; i <= MaxWindows; ++i)
        if (Journal.windows[i].unsynced) return JournalIdleSyncMs;
    return -1;
}

void JournalIdle() { JournalSync(); }

void EndJournals() {
    Journal.due = false;
    for (int i = 1; i <= MaxWindows; ++i) {
        Journal.windows[i].pending.clear();
        RemoveJournal(Journal.windows[i]);
        DropPredecessor(Journal.windows[i], true);
    }
}

void ReleaseJournals() {
    JournalSync();
    for (int i = 1; i <= MaxWindows; ++i) {
        JournalWindow& jw = Journal.windows[i];
        if (jw.fd >= 0) Plat().CloseFile(jw.fd);
        jw.fd = -1;
        DropPredecessor(jw, false);
    }
}

bool RecoverUnnamedJournal(const std::string& name) {
    const std::string dir = JournalDirectory();
    if (dir.empty() || name.find('/') != std::string::npos || !EndsWith(name, Suffix)) return false;
    const std::string path = InDir(dir, name);
    int fd = -1;
    bool locked = false;
    if (Plat().OpenLockedFile(path, fd, locked) != 0) return false;
    std::string bytes;
    DecodedJournal j;
    if (locked && Plat().ReadOpenFile(fd, bytes) == 0) j = DecodeJournal(bytes);
    VaviWindow& w = Cur();
    if (!j.valid || !j.header.fileName.empty() || w.length != 1 || !w.fileName.empty()) {
        Plat().CloseFile(fd);
        return false;
    }
    (void)ApplyJournalRecords(j.records);
    JournalWindow& jw = Journal.windows[Windows.currentWindow];
    // Kept, locked, until the window's own journal holds the changes.
    jw.predecessorFd = fd;
    jw.predecessor = path;
    return true;
}

std::vector<std::string> ListJournals() {
    std::vector<std::string> lines;
    const std::string dir = JournalDirectory();
    if (dir.empty()) return lines;
    std::vector<std::string> names;
    if (Plat().ListNames(dir, names) != 0) return lines;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!EndsWith(name, Suffix) || name[0] == '.') continue;
        const std::string path = InDir(dir, name);
        int fd = -1;
        bool locked = false;
        if (Plat().OpenLockedFile(path, fd, locked) != 0) continue;
        std::string bytes;
        const int r = Plat().ReadOpenFile(fd, bytes);
        Plat().CloseFile(fd);
        if (r != 0) continue;
        const DecodedJournal j = DecodeJournal(bytes);
        if (!j.valid) continue;
        FileStamp stamp;
        (void)Plat().StatFile(path, stamp);
        std::string what = j.header.fileName.empty()
                               ? std::string("(unnamed window ") +
                                     static_cast<char>('A' + j.header.window - 1) + ")"
                               : j.header.fileName;
        std::string line = what;
        line += "  " + Plat().LocalDateTime(stamp.mtimeNs / 1000000000);
        line += "  " + std::to_string(bytes.size());
        line += " bytes  " + path;
        if (!locked) line += "  (in use by process " + std::to_string(j.header.pid) + ")";
        lines.push_back(line);
    }
    return lines;
}

// Telling a file's format from its bytes, and converting between the file's
// bytes and the window's text: line ends, the byte-order mark, and the
// characters of a file inserted into a window of the other kind.
#include "files/Format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/Cp437.h"
#include "setup/Options.h"

namespace {

constexpr uint8_t ByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
constexpr uint64_t AsciiMask = 0x8080808080808080;  // the top bit of each of eight bytes

bool StartsWithByteOrderMark(const uint8_t* bytes, size_t n) {
    return n >= 3 && std::memcmp(bytes, ByteOrderMark, 3) == 0;
}

// The length of bytes[0..k) without a UTF-8 character cut off at its end.
size_t WholeCharacters(const uint8_t* bytes, size_t k) {
    for (size_t back = 1; back <= 4 && back <= k; ++back) {
        const uint8_t b = bytes[k - back];
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
        const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return need > back ? k - back : k;
    }
    return k;
}

// Checks the UTF-8 characters that start in bytes[i..stop), the last of which
// may reach past stop (bytes[0..n) is all there is; when not `whole`, a
// character cut off at n is no fault); multiByte tells of a character of more
// than one byte. False at the first fault; i ends where the next character
// starts.
bool ValidUtf8From(const uint8_t* bytes, size_t n, size_t stop, bool whole, bool& multiByte,
                   size_t& i) {
    while (i < stop) {
        if (bytes[i] < 0x80) {
            // Runs of ASCII go sixteen bytes at a time, then eight, to the
            // first byte above 7Fh.
            uint64_t eight = 0, next = 0;
            while (i + 16 <= stop &&
                   (std::memcpy(&eight, bytes + i, 8), std::memcpy(&next, bytes + i + 8, 8),
                    (eight | next) & AsciiMask) == 0)
                i += 16;
            while (i + 8 <= stop && (std::memcpy(&eight, bytes + i, 8), eight & AsciiMask) == 0)
                i += 8;
            if (i + 8 <= stop) i += static_cast<size_t>(__builtin_ctzll(eight & AsciiMask) / 8);
            else
                while (i < stop && bytes[i] < 0x80) ++i;
            if (i >= stop) return true;
        }
        // Two- and three-byte characters, most of them, are checked here; the
        // rest (and every fault) by the decoder.
        const uint8_t b = bytes[i];
        if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (bytes[i + 1] & 0xC0) == 0x80) {
            multiByte = true;
            i += 2;
            continue;
        }
        if (b >= 0xE1 && b <= 0xEC && i + 2 < n && (bytes[i + 1] & 0xC0) == 0x80 &&
            (bytes[i + 2] & 0xC0) == 0x80) {
            multiByte = true;
            i += 3;
            continue;
        }
        uint32_t cp = 0;
        size_t used = 1;
        switch (DecodeUtf8(bytes + i, n - i, cp, used)) {
            case Utf8Status::Complete:
                multiByte = true;
                i += used;
                break;
            // The bytes end inside a character: the rest is in the part not read.
            case Utf8Status::Incomplete: i = n; return !whole;
            case Utf8Status::Invalid: return false;
        }
    }
    return true;
}

// Sixteen bytes side by side (the compiler's vector type: SSE2 on x86-64,
// NEON on ARM); a comparison gives -1 in each lane where it holds.
using Lanes = int8_t __attribute__((vector_size(16)));
using Words = uint64_t __attribute__((vector_size(16)));  // the same sixteen bytes as two words
using Counts = uint8_t __attribute__((vector_size(16)));  // counts per lane, which wrap as unsigned
constexpr size_t LaneBytes = sizeof(Lanes);

// What a pass over bytes tells of their format.
struct ByteCounts {
    size_t lineFeeds = 0;  // the LFs
    bool crOr26 = false;   // a CR or a byte 26 stands among them
};

// Counts bytes[0..n) into c; true when one of them is above 7Fh. Two
// vectors of sixteen at a time, the LFs summed per lane (at most 127 steps,
// two each, before the lanes are added up, so that no lane overflows).
bool CountBytes(const uint8_t* bytes, size_t n, ByteCounts& c) {
    constexpr size_t Step = 2 * LaneBytes;
    const Lanes lf = Lanes{} + static_cast<int8_t>(Lf);
    const Lanes cr = Lanes{} + static_cast<int8_t>(Cr);
    const Lanes end = Lanes{} + static_cast<int8_t>(EndOfTextByte);
    Lanes seen{}, all{};
    size_t i = 0;
    while (i + Step <= n) {
        Counts count{};
        const size_t stop = std::min(n - n % Step, i + 127 * Step);
        for (; i < stop; i += Step) {
            Lanes v, w;
            std::memcpy(&v, bytes + i, LaneBytes);
            std::memcpy(&w, bytes + i + LaneBytes, LaneBytes);
            count -= std::bit_cast<Counts>((v == lf) + (w == lf));
            seen |= (v == cr) | (v == end) | (w == cr) | (w == end);
            all |= v | w;
        }
        uint8_t lanes[LaneBytes];
        std::memcpy(lanes, &count, LaneBytes);
        for (const uint8_t k : lanes) c.lineFeeds += k;
    }
    uint8_t seenLanes[LaneBytes], allLanes[LaneBytes];
    std::memcpy(seenLanes, &seen, LaneBytes);
    std::memcpy(allLanes, &all, LaneBytes);
    bool high = false;
    for (size_t k = 0; k < LaneBytes; ++k) {
        c.crOr26 |= seenLanes[k] != 0;
        high |= allLanes[k] >= 0x80;
    }
    for (; i < n; ++i) {
        c.lineFeeds += bytes[i] == Lf;
        c.crOr26 |= bytes[i] == Cr || bytes[i] == EndOfTextByte;
        high |= bytes[i] >= 0x80;
    }
    return high;
}

// The CR LF pairs in t[0..n), sixteen places a step (each lane summed at
// most 255 times before the lanes are added up).
size_t CrLfPairs(const uint8_t* t, size_t n) {
    const Lanes cr = Lanes{} + static_cast<int8_t>(Cr);
    const Lanes lf = Lanes{} + static_cast<int8_t>(Lf);
    size_t pairs = 0, i = 0;
    // A step looks at t[i..i+16] (the byte after its last for an LF).
    while (i + LaneBytes < n) {
        Counts count{};
        for (size_t steps = 0; steps < 255 && i + LaneBytes < n; ++steps, i += LaneBytes) {
            Lanes v, next;
            std::memcpy(&v, t + i, LaneBytes);
            std::memcpy(&next, t + i + 1, LaneBytes);
            count -= std::bit_cast<Counts>((v == cr) & (next == lf));
        }
        uint8_t lanes[LaneBytes];
        std::memcpy(lanes, &count, LaneBytes);
        for (const uint8_t k : lanes) pairs += k;
    }
    for (; i + 1 < n; ++i) pairs += t[i] == Cr && t[i + 1] == Lf;
    return pairs;
}

// As EncodeText, from t[used..n) into out[0..room): every CR, with the LF
// after it, is an LF. Returns the bytes put out; used moves past the text taken.
// Sixteen bytes a step are stored whole before their CR is looked for, so a
// step without one (most of them) is a load, a compare and a store.
size_t CopyAsLinuxLines(const uint8_t* t, size_t n, size_t& used, uint8_t* out, size_t room) {
    const Lanes cr = Lanes{} + static_cast<int8_t>(Cr);
    size_t o = 0, at = used;  // locals: the stores to out cannot touch them
    while (o + LaneBytes <= room && at + LaneBytes <= n) {
        Lanes v;
        std::memcpy(&v, t + at, LaneBytes);
        std::memcpy(out + o, &v, LaneBytes);
        const auto hits = std::bit_cast<Words>(v == cr);
        if ((hits[0] | hits[1]) == 0) {
            o += LaneBytes;
            at += LaneBytes;
            continue;
        }
        const auto k = static_cast<size_t>(hits[0] != 0 ? std::countr_zero(hits[0]) / 8
                                                        : 8 + std::countr_zero(hits[1]) / 8);
        o += k;
        at += k + 1;
        out[o++] = Lf;
        if (at < n && t[at] == Lf) ++at;
    }
    // The last bytes of the room or of the text, one at a time.
    while (o < room && at < n) {
        const uint8_t b = t[at++];
        if (b != Cr) {
            out[o++] = b;
            continue;
        }
        out[o++] = Lf;
        if (at < n && t[at] == Lf) ++at;
    }
    used = at;
    return o;
}

}  // namespace

FileFormat DetectFormat(const uint8_t* bytes, size_t n, bool whole, size_t* lineFeeds) {
    FileFormat f;
    const bool mark = StartsWithByteOrderMark(bytes, n);
    // One pass in pieces the first-level cache holds: each piece's bytes are
    // counted, and checked as UTF-8 again only when one of them is above 7Fh
    // (a character may reach into the next piece: `checked` says where the
    // next one starts). It ends early when neither Linux lines nor UTF-8 can
    // come of the rest.
    constexpr size_t Piece = 16384;
    ByteCounts counts;
    bool valid = true, multiByte = false;
    size_t checked = mark ? 3 : 0;
    for (size_t at = 0; at < n; at += Piece) {
        const size_t len = std::min(Piece, n - at);
        const bool high = CountBytes(bytes + at, len, counts);
        if (valid && high) valid = ValidUtf8From(bytes, n, at + len, whole, multiByte, checked);
        else if (!high) checked = std::max(checked, at + len);  // every byte its own character
        if (!valid && counts.crOr26) break;
    }
    f.linuxLines = n > 0 && !counts.crOr26 && counts.lineFeeds > 0;
    if (lineFeeds != nullptr) *lineFeeds = f.linuxLines ? counts.lineFeeds : 0;
    f.utf8 = valid && (f.linuxLines || multiByte || mark);
    f.byteOrderMark = f.utf8 && mark;
    return f;
}

DecodeResult DecodeFile(const uint8_t* bytes, size_t n, const FileFormat& f, bool textUtf8,
                        uint8_t* out, size_t max) {
    DecodeResult r;
    size_t i = f.byteOrderMark && StartsWithByteOrderMark(bytes, n) ? 3 : 0;
    size_t o = 0;
    if (!f.linuxLines && f.utf8 == textUtf8) {
        // The text is the file's bytes up to the first 26, as they are.
        const size_t take = n - i < max ? n - i : max;
        const void* end = std::memchr(bytes + i, EndOfTextByte, take);
        size_t k = end != nullptr
                       ? static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes + i))
                       : take;
        // A character cut off by the room or by the end of the bytes read is left out.
        if (f.utf8 && end == nullptr) k = WholeCharacters(bytes + i, k);
        if (out != bytes + i) std::memmove(out, bytes + i, k);
        r.written = k;
        r.consumed = i + k;
        r.endByte = end != nullptr;
        return r;
    }
    if (f.linuxLines && f.utf8 == textUtf8) {
        // Whole lines in one copy each, the LF made CR LF: a file with Linux
        // lines holds no CR and no 26, and one of the window's kind of text
        // is the text's own bytes. The last bytes of the file (where a
        // character may be cut off), and a line the room does not take
        // whole, go by the byte rule below. Written in place, the text never
        // overtakes the bytes still to be read (see ConvertIntoGap).
        constexpr size_t Tail = 4;  // bytes a UTF-8 character takes at most
        while (n - i > Tail) {
            const void* lf = std::memchr(bytes + i, Lf, n - i - Tail);
            if (lf == nullptr) break;
            const auto k = static_cast<size_t>(static_cast<const uint8_t*>(lf) - (bytes + i));
            if (max - o < k + 2) break;
            std::memmove(out + o, bytes + i, k);
            o += k;
            out[o++] = Cr;
            out[o++] = Lf;
            i += k + 1;
        }
    }
    while (i < n) {
        const uint8_t b = bytes[i];
        if (b == EndOfTextByte) {
            r.endByte = true;
            break;
        }
        if (b == Lf && f.linuxLines) {
            if (max - o < 2) break;
            out[o++] = Cr;
            out[o++] = Lf;
            ++i;
            continue;
        }
        if (b < 0x80 || (!f.utf8 && !textUtf8)) {
            if (o == max) break;
            out[o++] = b;
            ++i;
            continue;
        }
        if (!f.utf8) {
            // A code page byte into UTF-8 text: the character its glyph shows.
            char glyph[4];
            const auto k = static_cast<size_t>(GlyphUtf8(b, glyph));
            if (max - o < k) break;
            std::memcpy(out + o, glyph, k);
            o += k;
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t used = 1;
        const Utf8Status s = DecodeUtf8(bytes + i, n - i, cp, used);
        // A character cut off by the end of the bytes read belongs to the part not read.
        if (s == Utf8Status::Incomplete) break;
        if (textUtf8) {
            if (max - o < used) break;
            std::memcpy(out + o, bytes + i, used);
            o += used;
        } else {
            if (o == max) break;
            const int mapped = s == Utf8Status::Complete ? UnicodeToCp437(cp) : -1;
            r.replaced |= mapped < 0;
            out[o++] = mapped < 0 ? '?' : static_cast<uint8_t>(mapped);
        }
        i += used;
    }
    r.written = o;
    r.consumed = i;
    return r;
}

void EncodeText(const uint8_t* text, size_t n, const FileFormat& f, std::string& out) {
    out.reserve(out.size() + n);
    if (!f.linuxLines) {
        out.append(reinterpret_cast<const char*>(text), n);
        return;
    }
    // Line by line: each line's bytes in one append.
    for (size_t i = 0; i < n;) {
        const void* cr = std::memchr(text + i, Cr, n - i);
        const size_t end =
            cr != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(cr) - text) : n;
        out.append(reinterpret_cast<const char*>(text + i), end - i);
        if (end == n) break;
        // Every line end the window shows is an LF on disk. A CR alone is
        // one too: commands leave it behind where they act on the LF of a
        // pair (the cursor at column 0), and a CR in the file would break
        // it for every Linux program that reads it.
        out += static_cast<char>(Lf);
        i = end + 1;
        if (i < n && text[i] == Lf) ++i;
    }
}

bool AddsFinalLineEnd(const VaviWindow& w) {
    // An empty text stays an empty file.
    if (!w.format.linuxLines || !w.format.endedWithLineEnd || w.length < 2) return false;
    const uint8_t last = w.text[w.length - 1];
    return last != Cr && last != Lf && OptionIs(Opt("final-newline", "keep"));
}

const uint8_t* WindowFileBytes(const VaviWindow& w, std::string& converted, size_t& len) {
    const FileFormat& f = w.format;
    // Linux lines end where the last line ends. The editor's own line ends
    // keep their 26, except in a UTF-8 file that had none, and with
    // eof-byte = as-read in any file that had none.
    const bool endByte =
        !f.linuxLines && (f.hadEofByte || (!f.utf8 && OptionIs(Opt("eof-byte", "always"))));
    if (!f.linuxLines && !f.byteOrderMark) {
        len = endByte ? w.length : w.length - 1u;
        return w.text + 1;
    }
    converted.clear();
    if (f.byteOrderMark) converted.append(reinterpret_cast<const char*>(ByteOrderMark), 3);
    EncodeText(w.text + 1, static_cast<size_t>(w.length - 1), f, converted);
    if (AddsFinalLineEnd(w)) converted += static_cast<char>(Lf);
    if (endByte) converted += static_cast<char>(EndOfTextByte);
    len = converted.size();
    return reinterpret_cast<const uint8_t*>(converted.data());
}

WindowFileSource::WindowFileSource(const VaviWindow& w) : w_(w) {
    const FileFormat& f = w.format;
    const bool endByte =
        !f.linuxLines && (f.hadEofByte || (!f.utf8 && OptionIs(Opt("eof-byte", "always"))));
    if (f.byteOrderMark) head_.assign(reinterpret_cast<const char*>(ByteOrderMark), 3);
    if (AddsFinalLineEnd(w)) tail_ += static_cast<char>(Lf);
    if (endByte) tail_ += static_cast<char>(EndOfTextByte);
    size_t text = w.length - 1u;
    if (f.linuxLines) text -= CrLfPairs(w.text + 1, text);  // each CR LF is one LF on disk
    length_ = head_.size() + text + tail_.size();
    Restart();
}

void WindowFileSource::Restart() {
    given_ = 0;
    textAt_ = 0;
    sum_ = StartTextSum(w_.text + 1, w_.length - 1u);
}

bool WindowFileSource::TextChecksumGiven(uint32_t& sum) const {
    if (textAt_ != w_.length - 1u) return false;
    sum = FinishTextSum(sum_);
    return true;
}

size_t WindowFileSource::Fill(uint8_t* buf, size_t max) {
    size_t out = 0;
    while (out < max && given_ + out < head_.size()) {
        buf[out] = static_cast<uint8_t>(head_[given_ + out]);
        ++out;
    }
    const uint8_t* t = w_.text + 1;
    const size_t n = w_.length - 1u;
    if (!w_.format.linuxLines) {
        const size_t k = std::min(max - out, n - textAt_);
        std::memcpy(buf + out, t + textAt_, k);
        out += k;
        textAt_ += k;
    } else {
        out += CopyAsLinuxLines(t, n, textAt_, buf + out, max - out);
    }
    given_ += out;
    AddToTextSum(sum_, textAt_);
    // The tail once the text is all given.
    const size_t tailStart = length_ - tail_.size();
    while (out < max && textAt_ == n && given_ >= tailStart && given_ < length_) {
        buf[out++] = static_cast<uint8_t>(tail_[given_ - tailStart]);
        ++given_;
    }
    return out;
}

FileFormat NewFileFormat(const std::string& setting) {
    FileFormat f;
    if (setting == "linux") {
        f.linuxLines = true;
        f.utf8 = true;
        f.endedWithLineEnd = true;
    } else {
        f.hadEofByte = true;
    }
    return f;
}

bool TabsAsRead(const std::string& name, const uint8_t* text, uint32_t length) {
    const size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base == "Makefile" || base == "GNUmakefile" || base == "makefile") return true;
    if (base.size() >= 3 && base.compare(base.size() - 3, 3, ".mk") == 0) return true;
    // Every tab of the text in turn: one at the text's start or after a line end.
    for (uint32_t at = 1; at < length;) {
        const void* tab = std::memchr(text + at, TabByte, length - at);
        if (tab == nullptr) return false;
        at = static_cast<uint32_t>(static_cast<const uint8_t*>(tab) - text);
        if (at == 1 || text[at - 1] == Lf || text[at - 1] == Cr) return true;
        ++at;
    }
    return false;
}

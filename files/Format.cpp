// Telling a file's format from its bytes, and converting between the file's
// bytes and the window's text.
#include "files/Format.h"

#include <cstring>

#include "platform/Cp437.h"
#include "setup/Options.h"

namespace {

constexpr uint8_t ByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
constexpr uint64_t AsciiMask = 0x8080808080808080;  // the top bit of each of eight bytes

bool StartsWithByteOrderMark(const uint8_t* bytes, size_t n) {
    return n >= 3 && std::memcmp(bytes, ByteOrderMark, 3) == 0;
}

// The code page byte 80h-FFh whose glyph is code point cp, or -1. Only the
// upper half counts, and only its own table: a character that merely looks
// like a glyph of a control byte (a heart, a note) has no byte here, so
// nothing converted in comes back out as something else.
int UpperHalfByte(uint32_t cp) {
    if (cp < 0x80) return -1;
    for (int b = 0x80; b < 0x100; ++b)
        if (Cp437ToUnicode[b] == cp) return b;
    return -1;
}

}  // namespace

FileFormat DetectFormat(const uint8_t* bytes, size_t n, bool whole) {
    FileFormat f;
    // Every file is looked at on reading, most of them the editor's own
    // with a CR in the first line: the scans stop as soon as they can.
    f.linuxLines = n > 0 && std::memchr(bytes, Cr, n) == nullptr &&
                   std::memchr(bytes, EndOfTextByte, n) == nullptr &&
                   std::memchr(bytes, Lf, n) != nullptr;

    const bool mark = StartsWithByteOrderMark(bytes, n);
    bool valid = true, multiByte = false;
    for (size_t i = mark ? 3 : 0; i < n && valid;) {
        if (bytes[i] < 0x80) {
            // Runs of ASCII go eight bytes at a time.
            uint64_t eight = 0;
            while (i + 8 <= n && (std::memcpy(&eight, bytes + i, 8), eight & AsciiMask) == 0)
                i += 8;
            if (i < n && bytes[i] < 0x80) ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t used = 1;
        switch (DecodeUtf8(bytes + i, n - i, cp, used)) {
            case Utf8Status::Complete:
                multiByte = true;
                valid = UpperHalfByte(cp) >= 0;
                i += used;
                break;
            case Utf8Status::Incomplete:
                // The bytes end inside a character: the rest is in the part not read.
                valid = !whole;
                i = n;
                break;
            case Utf8Status::Invalid: valid = false; break;
        }
    }
    f.utf8 = valid && (multiByte || mark);
    f.byteOrderMark = f.utf8 && mark;
    return f;
}

DecodeResult DecodeFile(const uint8_t* bytes, size_t n, const FileFormat& f, uint8_t* out,
                        size_t max) {
    DecodeResult r;
    size_t i = f.byteOrderMark && StartsWithByteOrderMark(bytes, n) ? 3 : 0;
    size_t o = 0;
    if (!f.linuxLines && !f.utf8) {
        // The editor's own format: the bytes up to the first 26, as they are.
        const size_t take = n - i < max ? n - i : max;
        const void* end = std::memchr(bytes + i, EndOfTextByte, take);
        const size_t k = end != nullptr
                             ? static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes + i))
                             : take;
        if (out != bytes + i) std::memmove(out, bytes + i, k);
        r.written = k;
        r.consumed = i + k;
        r.endByte = end != nullptr;
        return r;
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
        if (o == max) break;
        if (b >= 0x80 && f.utf8) {
            uint32_t cp = 0;
            size_t used = 1;
            const Utf8Status s = DecodeUtf8(bytes + i, n - i, cp, used);
            // A character cut off by the end of the bytes read belongs to the part not read.
            if (s == Utf8Status::Incomplete) break;
            const int mapped = s == Utf8Status::Complete ? UpperHalfByte(cp) : -1;
            if (mapped >= 0) {
                out[o++] = static_cast<uint8_t>(mapped);
                i += used;
                continue;
            }
        }
        out[o++] = b;
        ++i;
    }
    r.written = o;
    r.consumed = i;
    return r;
}

void EncodeText(const uint8_t* text, size_t n, const FileFormat& f, std::string& out) {
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = text[i];
        if (f.linuxLines && b == Cr) {
            // Every line end the window shows is an LF on disk. A CR alone is
            // one too: commands leave it behind where they act on the LF of a
            // pair (the cursor at column 0), and a CR in the file would break
            // it for every Linux program that reads it.
            out += static_cast<char>(Lf);
            if (i + 1 < n && text[i + 1] == Lf) ++i;
        } else if (f.utf8 && b >= 0x80) {
            char glyph[4];
            out.append(glyph, static_cast<size_t>(GlyphUtf8(b, glyph)));
        } else {
            out += static_cast<char>(b);
        }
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
    // Linux lines end where the last line ends; the editor's own line ends keep their 26.
    const bool endByte =
        !f.linuxLines && (f.endedWithEndByte || OptionIs(Opt("eof-byte", "always")));
    if (!f.linuxLines && !f.utf8) {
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

FileFormat NewFileFormat(const std::string& setting) {
    FileFormat f;
    if (setting == "linux") {
        f.linuxLines = true;
        f.utf8 = true;
        f.endedWithLineEnd = true;
    } else {
        f.endedWithEndByte = true;
    }
    return f;
}

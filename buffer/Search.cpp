// String search and bracket scans over the current window's text. Plain
// linear scans: find the first byte (forward with memchr), then compare the
// rest in place. The result is reported in Search.FoundFlag; positions keep
// line and column exact.
#include "buffer/Search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "buffer/Buffer.h"
#include "buffer/ByteCount.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Regex.h"
#include "buffer/Window.h"
#include "platform/Unicode.h"

namespace {

// The text byte as the search compares it: folded under option I.
uint8_t TextByte(const uint8_t* text, uint32_t offset) {
    return Search.IgnoreCaseFlag ? FoldCase(text[offset]) : text[offset];
}

// The folded code point of the character byte at text[at] in bytes[0..n), with its length.
uint32_t FoldedAt(const uint8_t* bytes, size_t n, size_t at, size_t& used) {
    return FoldCodePoint(CodePointAt(bytes, n, at, used));
}

// MatchesAt in a UTF-8 window: the length of the occurrence of s at offset, 0 for none.
uint32_t Utf8MatchLength(const VaviWindow& w, const std::string& s, uint32_t offset,
                         uint32_t last) {
    if (!IsCharStart(w, static_cast<uint32_t>(offset))) return 0;
    uint32_t end = 0;
    if (!Search.IgnoreCaseFlag) {
        if (offset + s.size() - 1 > last ||
            std::memcmp(TextSpan(w, offset, w.length + 1) + offset, s.data(), s.size()) != 0)
            return 0;
        end = static_cast<uint32_t>(offset + s.size());
    } else {
        // Code point by code point, both folded; neither side is read past its end.
        const auto* pattern = reinterpret_cast<const uint8_t*>(s.data());
        const uint8_t* text = TextSpan(w, offset, w.length + 1) + offset;
        const size_t room = last + 1 - offset;
        size_t t = 0;
        for (size_t k = 0; k < s.size();) {
            if (t >= room) return 0;
            size_t usedText = 1, usedPattern = 1;
            if (FoldedAt(text, room, t, usedText) != FoldedAt(pattern, s.size(), k, usedPattern))
                return 0;
            t += usedText;
            k += usedPattern;
        }
        end = static_cast<uint32_t>(offset + t);
    }
    return end <= w.length && IsCharStart(w, static_cast<uint32_t>(end)) ? end - offset : 0;
}

// In a UTF-8 window under option I, whether the character at offset can
// start an occurrence of a pattern whose first folded code point is `first`.
bool Utf8Candidate(const VaviWindow& w, uint32_t offset, uint32_t first) {
    size_t used = 1;
    const uint8_t* text = TextSpan(w, offset, w.length + 1);
    const uint8_t b = text[offset];
    if (b < 0x80) return FoldCodePoint(b) == first;
    if ((b & 0xC0) == 0x80) return false;  // inside a character
    return FoldedAt(text + offset, size_t{w.length} + 1 - offset, 0, used) == first;
}

// What the scans compare: the pattern as the first candidate test needs it.
struct Pattern {
    std::string bytes;             // the pattern, upper-cased under option I in a byte window
    uint8_t firstByte = 0;         // its first byte
    uint8_t otherByte = 0;         // the other case of firstByte under option I, else firstByte
    uint32_t firstFolded = 0;      // its first code point folded (UTF-8 window, option I)
    bool unicodeFold = false;      // candidates are tested by folded code point
    int asciiFirst[2] = {-1, -1};  // the ASCII bytes whose fold is firstFolded; -1 = none
};

bool IsAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

// Whether an occurrence of s ignoring case in a UTF-8 window can only be
// ASCII bytes: s is ASCII without a k or an s, since of the characters above
// 7Fh only the Kelvin sign and the long s fold into ASCII (to k and s).
bool FoldsOnlyFromAscii(const std::string& s) {
    return IsAscii(s) && std::none_of(s.begin(), s.end(), [](char c) {
               const uint8_t b = FoldCase(static_cast<uint8_t>(c));
               return b == 'K' || b == 'S';
           });
}

// Whether a Kelvin sign or a long s starts in text[from, to) (of a text whose
// bytes end at text[end]).
bool HasCharacterFoldingIntoAscii(const uint8_t* text, uint32_t from, uint32_t to, uint32_t end) {
    for (const auto& [lead, rest] : {std::pair<uint8_t, const char*>{0xE2, "\x84\xAA"},
                                     std::pair<uint8_t, const char*>{0xC5, "\xBF"}}) {
        const size_t more = std::strlen(rest);
        for (const uint8_t* p = text + from; p < text + to; ++p) {
            p = static_cast<const uint8_t*>(
                std::memchr(p, lead, static_cast<size_t>(text + to - p)));
            if (p == nullptr) break;
            if (p + more <= text + end && std::memcmp(p + 1, rest, more) == 0) return true;
        }
    }
    return false;
}

// The pattern of s; asBytes takes an ASCII pattern in a UTF-8 window under
// option I as bytes, as if the Kelvin sign and the long s were not there.
Pattern MakePattern(const VaviWindow& w, const std::string& s, bool asBytes = false) {
    Pattern p;
    // A pattern that can only match ASCII is looked for as in a byte window
    // (its bytes upper-cased, whole by Horspool's skips), not character by
    // folded character: every candidate is still one the match rule takes.
    p.unicodeFold =
        IsUtf8Window(w) && Search.IgnoreCaseFlag && !(asBytes ? IsAscii(s) : FoldsOnlyFromAscii(s));
    p.bytes = Search.IgnoreCaseFlag && !p.unicodeFold ? UpperCaseString(s) : s;
    p.firstByte = static_cast<uint8_t>(p.bytes[0]);
    p.otherByte = p.firstByte;
    if (Search.IgnoreCaseFlag && p.firstByte >= 'A' && p.firstByte <= 'Z')
        p.otherByte = static_cast<uint8_t>(p.firstByte + 32);
    if (p.unicodeFold) {
        size_t used = 1;
        p.firstFolded = FoldedAt(reinterpret_cast<const uint8_t*>(s.data()), s.size(), 0, used);
        // ASCII folds within ASCII, a letter to its small form.
        int n = 0;
        for (const uint32_t b : {p.firstFolded, p.firstFolded - 32u})
            if (b < 0x80 && FoldCodePoint(b) == p.firstFolded)
                p.asciiFirst[n++] = static_cast<int>(b);
    }
    return p;
}

bool IsCandidate(const VaviWindow& w, const Pattern& p, uint32_t offset) {
    if (p.unicodeFold) return Utf8Candidate(w, offset, p.firstFolded);
    return TextByte(w.text, offset) == p.firstByte;
}

// The candidates of a forward scan, in turn. A string of two bytes or more
// (compared byte by byte, folded under option I in a byte window) is looked
// for whole, by the last byte under the window over the text and a skip as
// far as that byte allows (Horspool); a single byte with memchr (found once
// and kept until the scan passes it) or, a letter under option I, in either
// case eight bytes at a time; in a UTF-8 window under option I every ASCII
// byte and the first byte of every other character is looked at.
struct Candidates {
    const VaviWindow& w;
    const Pattern& p;
    uint32_t limit;          // no candidate beyond this offset
    const uint8_t* text;     // text[offset] for every offset from the scan's start on
    uint32_t nextFirst = 0;  // the next firstByte at or after the scan, limit + 1 = none
    bool skipsReady = false;
    uint8_t skips[256] = {};  // how far the window may move for the byte under its end
    uint32_t lastSkip = 0;    // how far for the string's last byte, after a candidate
};

uint8_t Folded(uint8_t b) {
    return Search.IgnoreCaseFlag && static_cast<unsigned>(b - 'a') < 26u
               ? static_cast<uint8_t>(b - 32)
               : b;
}

// The first offset in [start, limit] where the pattern's bytes stand whole
// within the limit, else limit + 1.
uint32_t NextOccurrence(Candidates& c, uint32_t start) {
    const auto* pattern = reinterpret_cast<const uint8_t*>(c.p.bytes.data());
    const auto m = static_cast<uint32_t>(c.p.bytes.size());
    if (start + m - 1 > c.limit) return c.limit + 1;
    if (!Search.IgnoreCaseFlag) {
        // Exact bytes: memchr for the first, a look at the second, then the rest.
        const uint8_t* text = c.text;
        for (uint32_t at = start; at + m - 1 <= c.limit; ++at) {
            const void* found = std::memchr(text + at, pattern[0], c.limit - (m - 1) + 1 - at);
            if (found == nullptr) break;
            at = static_cast<uint32_t>(static_cast<const uint8_t*>(found) - text);
            if (text[at + 1] == pattern[1] && std::memcmp(text + at + 2, pattern + 2, m - 2) == 0)
                return at;
        }
        return c.limit + 1;
    }
    // The skips by the text byte as it stands (a letter's two cases alike),
    // 0 for the string's last byte, whose own skip is lastSkip: the inner
    // loop moves the window on until its last byte may match.
    if (!c.skipsReady) {
        std::memset(c.skips, static_cast<int>(m), sizeof c.skips);
        auto set = [&c](uint8_t b, uint32_t skip) {
            c.skips[b] = static_cast<uint8_t>(skip);
            if (b >= 'A' && b <= 'Z') c.skips[b + 32] = static_cast<uint8_t>(skip);
        };
        for (uint32_t i = 0; i + 1 < m; ++i) set(pattern[i], m - 1 - i);
        c.lastSkip = c.skips[pattern[m - 1]];
        set(pattern[m - 1], 0);
        c.skipsReady = true;
    }
    const uint8_t* text = c.text + m - 1;    // text[at]: the byte under the window's end
    const uint32_t end = c.limit - (m - 1);  // the last offset a window may start at
    for (uint32_t at = start; at <= end;) {
        for (uint8_t skip = c.skips[text[at]]; skip != 0; skip = c.skips[text[at]]) {
            at += skip;
            if (at > end) return c.limit + 1;
        }
        uint32_t i = 0;
        while (i + 1 < m && Folded(c.text[at + i]) == pattern[i]) ++i;
        if (i + 1 == m) return at;
        at += c.lastSkip;
    }
    return c.limit + 1;
}

uint32_t Find(const Candidates& c, uint8_t b, uint32_t start) {
    if (start > c.limit) return c.limit + 1;
    const void* found = std::memchr(c.text + start, b, c.limit + 1 - start);
    return found != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(found) - c.text)
                            : c.limit + 1;
}

// The first offset in (from, limit] where IsCandidate holds, else limit + 1.
uint32_t NextCandidate(Candidates& c, uint32_t from) {
    const uint32_t start = from + 1;
    if (start > c.limit) return c.limit + 1;
    if (c.p.unicodeFold) {
        const uint8_t* text = c.text;
        for (uint32_t at = start; at <= c.limit; ++at) {
            const uint8_t b = text[at];
            if (b < 0x80) {
                if (b == c.p.asciiFirst[0] || b == c.p.asciiFirst[1]) return at;
            } else if ((b & 0xC0) != 0x80 && Utf8Candidate(c.w, at, c.p.firstFolded)) {
                return at;
            }
        }
        return c.limit + 1;
    }
    if (c.p.bytes.size() > 1) return NextOccurrence(c, start);
    if (c.p.otherByte == c.p.firstByte) {
        if (c.nextFirst < start) c.nextFirst = Find(c, c.p.firstByte, start);
        return c.nextFirst;
    }
    // A letter in either case: a byte with the small letter's bit set is the
    // small letter, looked for eight bytes at a time (the zero test is exact
    // for every byte).
    const uint8_t* text = c.text;
    constexpr uint64_t Ones = 0x0101010101010101ull, Lows = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t first = c.p.otherByte * Ones;
    uint32_t at = start;
    for (; at + 8 <= c.limit + 1; at += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, text + at, 8);
        const uint64_t x = (eight | 0x2020202020202020ull) ^ first;
        if (const uint64_t hit = ~(((x & Lows) + Lows) | x | Lows); hit != 0)
            return at + static_cast<uint32_t>(std::countr_zero(hit) >> 3);
    }
    for (; at <= c.limit; ++at)
        if ((text[at] | 0x20) == c.p.otherByte) return at;
    return c.limit + 1;
}

// The CRs in text[from, to): the lines a scan from `from` to `to` passes.
uint32_t CrsBetween(const uint8_t* text, uint32_t from, uint32_t to) {
    return to > from ? static_cast<uint32_t>(CountByte(text + from, to - from, Cr)) : 0;
}

// FindNext with regex = on: forward from the character after pos (a match
// at pos itself is found only with atPos), backward from the one before it
// (a match may reach over pos); never over the final 26.
void RegexFindNext(const std::string& s, TextPos& pos, bool atPos) {
    const VaviWindow& w = Cur();
    RegexState& r = Search.regex;
    if (!PrepareRegex(r, s, IsUtf8Window(w), Search.IgnoreCaseFlag)) return;
    const RegexOutcome o =
        Search.ReverseFlag
            ? RegexBackward(r, w.text, w.length, pos.offset, 1)
            : RegexForward(r, w.text, w.length,
                           atPos ? pos.offset : RegexNextStart(r, w.text, w.length, pos.offset),
                           w.length);
    if (o != RegexOutcome::Found) return;
    const RegexSpan m = r.groups[0];
    MoveToOffset(pos, m.start);
    Search.FoundFlag = true;
    Search.FoundLength = static_cast<uint32_t>(m.end - m.start);
}

}  // namespace

uint8_t FoldCase(uint8_t b) { return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b; }

bool MatchesAt(const VaviWindow& w, const std::string& s, uint32_t offset, uint32_t last,
               uint32_t* length) {
    if (s.empty() || offset < 1 || offset > last) return false;
    if (IsUtf8Window(w)) {
        const uint32_t n = Utf8MatchLength(w, s, offset, last);
        if (length != nullptr) *length = n;
        return n != 0;
    }
    if (length != nullptr) *length = static_cast<uint32_t>(s.size());
    if (offset + s.size() - 1 > last) return false;
    const uint8_t* text = TextSpan(w, offset, w.length + 1);
    if (!Search.IgnoreCaseFlag)  // exact bytes: one block compare in place
        return std::memcmp(text + offset, s.data(), s.size()) == 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (FoldCase(text[offset + i]) != FoldCase(static_cast<uint8_t>(s[i]))) return false;
    return true;
}

std::string UpperCaseString(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = static_cast<char>(FoldCase(static_cast<uint8_t>(c)));
    return r;
}

void FindNext(const std::string& s, TextPos& pos, bool atPos) {
    Search.regex.failure = RegexFailure::None;
    if (s.empty()) {
        Search.FoundFlag = false;
        return;
    }
    if (RegexSearch()) {
        Search.FoundFlag = false;
        RegexFindNext(s, pos, atPos);
        return;
    }
    if (Search.ReverseFlag) SearchBackward(s, pos, 1);
    else SearchForward(s, pos, static_cast<uint32_t>(Cur().length - 1));
}

void MatchesBetween(const VaviWindow& w, uint32_t from, uint32_t to, std::vector<RegexSpan>& out) {
    const std::string& s = Search.FindString;
    if (s.empty()) return;
    if (RegexSearch()) {
        RegexState& r = Search.regex;
        if (PrepareRegex(r, s, IsUtf8Window(w), Search.IgnoreCaseFlag))
            (void)RegexMatchesIn(r, Flat(w), w.length, from, to, out);
        r.failure = RegexFailure::None;  // the screen says nothing of it: the next find will
        return;
    }
    if (to > w.length) to = w.length;
    const uint8_t* text = TextSpan(w, from, w.length + 2);
    for (uint32_t at = from; at < to;) {
        if (!Search.IgnoreCaseFlag) {
            // With exact case only a byte equal to the first can start one.
            const void* next = std::memchr(text + at, static_cast<uint8_t>(s[0]), to - at);
            if (next == nullptr) break;
            at = static_cast<uint32_t>(static_cast<const uint8_t*>(next) - text);
        }
        uint32_t length = 0;
        if (MatchesAt(w, s, at, w.length - 1u, &length) && length > 0) {
            out.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(at + length), true});
            at += length;
        } else {
            ++at;
        }
    }
}

namespace {

// The first match after `from` that ends at or before limit: its offset, with
// Search.FoundFlag and FoundLength; else limit + 1. text[offset] is the
// text's byte for every offset from `from` on.
uint32_t ScanForward(const Pattern& pattern, const uint8_t* text, uint32_t from, uint32_t limit) {
    const VaviWindow& w = Cur();
    Search.FoundFlag = false;
    Candidates candidates{w, pattern, limit, text};
    uint32_t at = from;
    while (!Search.FoundFlag && at <= limit) {
        at = NextCandidate(candidates, at);
        if (at > limit) break;
        uint32_t length = 0;
        Search.FoundFlag =
            MatchesAt(w, pattern.bytes, at, w.length, &length) && at + length - 1 <= limit;
        Search.FoundLength = static_cast<uint32_t>(length);
    }
    return at;
}

}  // namespace

void SearchForward(const std::string& s, TextPos& pos, uint32_t limit) {
    const VaviWindow& w = Cur();
    Search.FoundFlag = false;
    if (s.empty()) return;
    const Pattern pattern = MakePattern(w, s);
    // No candidate may start beyond the end of the text.
    if (limit > w.length) limit = w.length;
    // The candidate after the current offset: a match at the starting
    // position itself is never found. The lines passed are counted once, at
    // the end.
    // The text from the cursor on, read where it stands (behind the gap).
    const uint8_t* text = TextSpan(w, pos.offset, w.length + 2);
    uint32_t at = 0;
    if (pattern.unicodeFold && IsAscii(s)) {
        // An ASCII pattern with k or s: looked for as bytes first. Only a
        // Kelvin sign or a long s before the end of that match (three bytes
        // of text at most for each of the pattern's) can start an earlier
        // one, and only then is the text gone through by character.
        at = ScanForward(MakePattern(w, s, true), text, pos.offset, limit);
        const uint64_t reach = Search.FoundFlag ? at + 3 * uint64_t{s.size()} : limit + 1u;
        const auto to = static_cast<uint32_t>(std::min<uint64_t>(reach, limit + 1u));
        if (HasCharacterFoldingIntoAscii(text, pos.offset + 1, to, w.length))
            at = ScanForward(pattern, text, pos.offset, limit);
    } else {
        at = ScanForward(pattern, text, pos.offset, limit);
    }
    pos.line += CrsBetween(text, pos.offset, at);
    pos.offset = at;
    ComputeColumn(pos);
}

void SearchBackward(const std::string& s, TextPos& pos, uint32_t limit) {
    const VaviWindow& w = Cur();
    Search.FoundFlag = false;
    if (s.empty()) return;
    const Pattern pattern = MakePattern(w, s);
    // Offset 0 is the only "below the text" value an unsigned offset can take.
    if (limit < 1) limit = 1;
    while (!Search.FoundFlag && pos.offset >= limit) {
        do {
            --pos.offset;
            if (pos.offset >= 1 && w.text[pos.offset] == Cr) --pos.line;
        } while (pos.offset >= limit && !IsCandidate(w, pattern, pos.offset));
        if (pos.offset < limit) break;
        // The final 26 is never part of a match: replacing such a match
        // would overwrite the end of the text.
        uint32_t length = 0;
        Search.FoundFlag = MatchesAt(w, pattern.bytes, pos.offset, w.length - 1u, &length);
        Search.FoundLength = static_cast<uint32_t>(length);
    }
    ComputeColumn(pos);
}

void MatchForward(uint8_t open, uint8_t close, TextPos& pos) {
    const VaviWindow& w = Cur();
    // Nesting depth; it cannot exceed the text length, so an int never wraps.
    int depth = 1;
    while (depth > 0 && pos.offset < w.length) {
        if (w.text[pos.offset] == Cr) ++pos.line;
        ++pos.offset;
        uint8_t b = w.text[pos.offset];
        if (b == open) ++depth;
        if (b == close) --depth;
    }
    ComputeColumn(pos);
    Search.FoundFlag = depth == 0;
}

void MatchBackward(uint8_t open, uint8_t close, TextPos& pos) {
    const VaviWindow& w = Cur();
    int depth = -1;
    while (depth < 0 && pos.offset > 1) {
        --pos.offset;
        uint8_t b = w.text[pos.offset];
        if (b == Cr) --pos.line;
        if (b == open) ++depth;
        if (b == close) --depth;
    }
    ComputeColumn(pos);
    Search.FoundFlag = depth == 0;
}

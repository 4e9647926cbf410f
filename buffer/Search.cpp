// String search and bracket scans over the current window's text. Plain
// linear scans: find the first byte, then compare the rest in place. The
// result is reported in Search.FoundFlag; positions keep line and column exact.
#include "buffer/Search.h"

#include <cstring>

#include "buffer/Motion.h"
#include "buffer/Window.h"

namespace {

// The text byte as the search compares it: folded under option I.
uint8_t TextByte(const uint8_t* text, uint32_t offset) {
    return Search.IgnoreCaseFlag ? FoldCase(text[offset]) : text[offset];
}

}  // namespace

uint8_t FoldCase(uint8_t b) { return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b; }

bool MatchesAt(const VaviWindow& w, const std::string& s, uint32_t offset, uint32_t last) {
    if (s.empty() || offset < 1 || offset + s.size() - 1 > last) return false;
    if (!Search.IgnoreCaseFlag)  // exact bytes: one block compare in place
        return std::memcmp(w.text + offset, s.data(), s.size()) == 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (FoldCase(w.text[offset + i]) != FoldCase(static_cast<uint8_t>(s[i]))) return false;
    return true;
}

std::string UpperCaseString(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = static_cast<char>(FoldCase(static_cast<uint8_t>(c)));
    return r;
}

void FindNext(const std::string& s, TextPos& pos) {
    if (s.empty()) {
        Search.FoundFlag = false;
        return;
    }
    if (Search.ReverseFlag) SearchBackward(s, pos, 1);
    else SearchForward(s, pos, static_cast<uint16_t>(Cur().length - 1));
}

void SearchForward(const std::string& s, TextPos& pos, uint16_t limit) {
    const VaviWindow& w = Cur();
    Search.FoundFlag = false;
    if (s.empty()) return;
    const std::string pattern = Search.IgnoreCaseFlag ? UpperCaseString(s) : s;
    const uint8_t first = static_cast<uint8_t>(pattern[0]);
    // No candidate may start beyond the end of the text.
    if (limit > w.length) limit = w.length;
    while (!Search.FoundFlag && pos.offset <= limit) {
        // The candidate after the current offset: a match at the starting
        // position itself is never found.
        do {
            if (w.text[pos.offset] == Cr) ++pos.line;
            ++pos.offset;
        } while (pos.offset <= limit && TextByte(w.text, pos.offset) != first);
        if (pos.offset > limit) break;
        Search.FoundFlag =
            MatchesAt(w, pattern, pos.offset, w.length) && pos.offset + pattern.size() - 1 <= limit;
    }
    ComputeColumn(pos);
}

void SearchBackward(const std::string& s, TextPos& pos, uint16_t limit) {
    const VaviWindow& w = Cur();
    Search.FoundFlag = false;
    if (s.empty()) return;
    const std::string pattern = Search.IgnoreCaseFlag ? UpperCaseString(s) : s;
    const uint8_t first = static_cast<uint8_t>(pattern[0]);
    // Offset 0 is the only "below the text" value an unsigned offset can take.
    if (limit < 1) limit = 1;
    while (!Search.FoundFlag && pos.offset >= limit) {
        do {
            --pos.offset;
            if (pos.offset >= 1 && w.text[pos.offset] == Cr) --pos.line;
        } while (pos.offset >= limit && TextByte(w.text, pos.offset) != first);
        if (pos.offset < limit) break;
        // The final 26 is never part of a match: replacing such a match
        // would overwrite the end of the text.
        Search.FoundFlag = MatchesAt(w, pattern, pos.offset, w.length - 1u);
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

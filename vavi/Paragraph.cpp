// Alt+F in one pass. The editor's formatting walks the paragraph word by
// word and joins, trims and breaks its lines with the text primitives, each
// of which moves the whole text behind it, so a paragraph cost its length
// times its lines. Here the same walk runs on a draft: a copy of the text
// from the first word on, with a gap at the place being worked on, so that a
// join, a trim or a break moves only the bytes of the word or two beside it.
// The draft keeps what the primitives would have done to the block mark, the
// saved positions and the changed mark; at the end the bytes that came out
// different replace the old ones in one change.
#include "vavi/Paragraph.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "setup/Settings.h"

namespace {

// The most of a text the draft copies; beyond it the walk runs on the window.
constexpr uint32_t MaxDraftBytes = 16u << 20;

struct Draft {
    const VaviWindow* window = nullptr;
    uint32_t from = 1;           // first offset the draft holds; the window's own bytes before it
    std::vector<uint8_t> bytes;  // [0, gapStart) and [gapEnd, size): the text from `from` on
    uint32_t gapStart = 0;       // index in bytes
    uint32_t gapEnd = 0;         // index in bytes
    uint32_t length = 0;  // the text's length as the window would hold it (final 26 included)
    uint32_t mark = 0;    // the block mark as the primitives would move it
    uint32_t saved[MaxSavedPositions + 1] = {};  // the saved positions likewise
    bool modified = false;                       // the window's changed mark after the walk
    bool utf8 = false;                           // a UTF-8 window: only ASCII may be walked here
    bool failed = false;                         // the walk must run on the window instead
};

uint8_t At(Draft& d, uint32_t offset) {
    uint8_t b = 0;
    if (offset < d.from) {
        b = d.window->text[offset];
    } else {
        const uint32_t i = offset - d.from;
        b = d.bytes[i < d.gapStart ? i : i + (d.gapEnd - d.gapStart)];
    }
    // Beyond ASCII a character's cells and boundaries are the library's.
    if (d.utf8 && b >= 0x80) d.failed = true;
    return b;
}

void MoveGap(Draft& d, uint32_t i) {
    uint8_t* p = d.bytes.data();
    if (i < d.gapStart) {
        const uint32_t n = d.gapStart - i;
        std::memmove(p + d.gapEnd - n, p + i, n);
        d.gapStart -= n;
        d.gapEnd -= n;
    } else if (i > d.gapStart) {
        const uint32_t n = i - d.gapStart;
        std::memmove(p + d.gapStart, p + d.gapEnd, n);
        d.gapStart += n;
        d.gapEnd += n;
    }
}

// OpenGap and the bytes put into it.
bool Insert(Draft& d, uint32_t at, uint8_t fill, uint32_t n) {
    if (at < d.from || at > d.length || MaxTextLength() - d.length < n) {
        d.failed = true;  // error 1 on the way: the window's own walk shows it
        return false;
    }
    if (d.gapEnd - d.gapStart < n) {
        // More room: the bytes after the gap move to the end of a larger draft.
        const size_t after = d.bytes.size() - d.gapEnd;
        const size_t size = d.bytes.size() + n + d.bytes.size() / 2;
        d.bytes.resize(size);
        std::memmove(d.bytes.data() + size - after, d.bytes.data() + d.gapEnd, after);
        d.gapEnd = static_cast<uint32_t>(size - after);
    }
    MoveGap(d, at - d.from);
    std::memset(d.bytes.data() + d.gapStart, fill, n);
    d.gapStart += n;
    d.length += n;
    if (d.mark >= at && d.mark != 0) d.mark = static_cast<uint32_t>(d.mark + n);
    for (int i = 1; i <= d.window->savedCount; ++i)
        if (d.saved[i] >= at) d.saved[i] = static_cast<uint32_t>(d.saved[i] + n);
    d.modified = true;
    return true;
}

void Delete(Draft& d, uint32_t at, uint32_t n) {
    if (at < d.from || at > d.length) {
        d.failed = at < d.from;
        return;
    }
    if (at + n > d.length) n = d.length - at;
    MoveGap(d, at - d.from);
    d.gapEnd += n;
    d.length -= n;
    if (d.mark >= at && d.mark != 0) {
        if (d.mark < at + n) d.mark = 0;
        else d.mark = static_cast<uint32_t>(d.mark - n);
    }
    for (int i = 1; i <= d.window->savedCount; ++i) {
        uint32_t& p = d.saved[i];
        if (p >= at) p = p < at + n ? static_cast<uint32_t>(at) : static_cast<uint32_t>(p - n);
    }
    d.modified = true;
}

// ReplaceByte.
void Put(Draft& d, uint32_t at, uint8_t b) {
    if (at < d.from || at >= d.length) {
        d.failed = at < d.from;
        return;
    }
    const uint32_t i = at - d.from;
    d.bytes[i < d.gapStart ? i : i + (d.gapEnd - d.gapStart)] = b;
    d.modified = true;
}

// The motions of buffer/Motion.cpp on the draft, byte by byte as in a byte
// window (a UTF-8 window comes here only while its bytes are ASCII).
void StepRight(Draft& d, TextPos& pos) {
    if (At(d, pos.offset) == Cr) {
        ++pos.line;
        pos.column = At(d, pos.offset + 1u) == Lf ? 0 : 1;
    } else {
        ++pos.column;
    }
    ++pos.offset;
}

void WordRight(Draft& d, TextPos& pos) {
    while (!IsWordSeparator(At(d, pos.offset)) && pos.offset != d.length && !d.failed) {
        ++pos.column;
        ++pos.offset;
    }
    while (IsWordSeparator(At(d, pos.offset)) && pos.offset < d.length) StepRight(d, pos);
}

void LineEnd(Draft& d, TextPos& pos) {
    while (At(d, pos.offset) != Cr && pos.offset < d.length && !d.failed) {
        ++pos.offset;
        ++pos.column;
    }
}

bool StartsItsLine(Draft& d, const TextPos& pos) {
    if (pos.column == 0) return true;
    for (uint32_t i = pos.offset - pos.column + 1u; i < pos.offset; ++i)
        if (At(d, i) != Space) return false;
    return true;
}

uint32_t DeleteSpacesBefore(Draft& d, uint32_t end, uint32_t floor) {
    uint32_t k = 0;
    while (end - k - 1 > floor && At(d, end - k - 1u) == Space) ++k;
    Delete(d, static_cast<uint32_t>(end - k), k);
    return k;
}

// NewLine of vavi/Typing.cpp, with its auto-indent.
void NewLine(Draft& d, TextPos& pos) {
    uint32_t i = 1;
    if (pos.column > 0) {
        const auto lineStart = static_cast<uint32_t>(pos.offset - pos.column + 1);
        while (i <= pos.column && At(d, lineStart + i - 1u) == Space) ++i;
    }
    if (i > pos.column) i = 1;
    if (!Insert(d, pos.offset, Cr, 2)) return;
    Put(d, pos.offset + 1u, Lf);
    pos.offset = static_cast<uint32_t>(pos.offset + 2);
    ++pos.line;
    pos.column = 1;
    if (Settings.autoIndent && i > 1) {
        const auto n = static_cast<uint32_t>(i - 1);
        if (!Insert(d, pos.offset, Space, n)) return;
        pos.offset = static_cast<uint32_t>(pos.offset + n);
        pos.column = static_cast<uint32_t>(pos.column + n);
    }
}

// The walk of FormatParagraphByEdits, step for step.
void Walk(Draft& d, TextPos& c, uint32_t width) {
    TextPos t = c;  // the start of the word after it
    WordRight(d, t);
    for (;;) {
        if (d.failed) return;
        if (t.line >= c.line + 2 || c.offset >= d.length) break;
        if (t.line == c.line + 1) {
            if (t.offset >= d.length) break;
            const auto before = static_cast<uint32_t>(t.offset - t.column);
            Put(d, before, Space);
            if (before > 1 && At(d, before - 1u) == Cr) Put(d, before - 1u, Space);
            t.line = c.line;
            t.column = static_cast<uint32_t>(t.offset - c.offset + c.column);
        }
        const uint32_t gone = DeleteSpacesBefore(d, static_cast<uint32_t>(t.offset - 1), c.offset);
        t.offset = static_cast<uint32_t>(t.offset - gone);
        t.column = static_cast<uint32_t>(t.column - gone);
        if (t.column > width && !StartsItsLine(d, c)) {
            NewLine(d, c);
            WordRight(d, c);
            t = c;
        } else {
            c = t;
        }
        WordRight(d, t);
    }
    if (c.offset < d.length) {
        t = c;
        LineEnd(d, t);
        const uint32_t gone = DeleteSpacesBefore(d, t.offset, c.offset);
        t.offset = static_cast<uint32_t>(t.offset - gone);
        t.column = static_cast<uint32_t>(t.column - gone);
        if (t.column > width && !StartsItsLine(d, c)) NewLine(d, c);
    }
    WordRight(d, c);
}

}  // namespace

bool FormatParagraphInOnePass() {
    VaviWindow& w = Cur();
    // Tabs take cells by their stops and may be a line's indentation: the
    // walk on the window knows them.
    if (w.typesTabs || w.tabWidth != 0) return false;
    TextPos c = w.cursor;  // the word being placed
    if (IsWordSeparator(w.text[c.offset])) WordRight(c);
    Draft d;
    d.window = &w;
    d.from = c.offset;
    d.length = w.length;
    d.mark = w.mark;
    std::memcpy(d.saved, w.savedPositions, sizeof d.saved);
    d.modified = w.modified;
    d.utf8 = IsUtf8Window(w);
    // The draft: a gap first, then the bytes from the first word to the final
    // 26 and the byte after it. A large text's tail is not copied for this.
    const uint32_t tail = w.length - d.from + 2u;
    if (tail > MaxDraftBytes) return false;
    d.bytes.resize(tail + tail / 8 + 256u);
    d.gapEnd = static_cast<uint32_t>(d.bytes.size()) - tail;
    std::memcpy(d.bytes.data() + d.gapEnd, w.text + d.from, tail);
    // The line the first word stands on is read from its start.
    if (d.utf8 && c.column > 0)
        for (uint32_t i = c.offset - c.column + 1u; i < c.offset; ++i) (void)At(d, i);
    Walk(d, c, Settings.wrapLength);
    if (d.failed) return false;

    // The bytes that differ, between what both texts begin and end with.
    MoveGap(d, d.length - d.from + 1u);
    const uint8_t* now = d.bytes.data();
    const uint8_t* old = w.text + d.from;
    const uint32_t nowLength = d.length - d.from, oldLength = w.length - d.from;
    uint32_t head = 0;
    while (head < nowLength && head < oldLength && now[head] == old[head]) ++head;
    uint32_t foot = 0;
    while (foot < nowLength - head && foot < oldLength - head &&
           now[nowLength - 1 - foot] == old[oldLength - 1 - foot])
        ++foot;
    const auto at = static_cast<uint32_t>(d.from + head);
    const uint32_t oldBytes = oldLength - head - foot, nowBytes = nowLength - head - foot;
    const uint32_t common = oldBytes < nowBytes ? oldBytes : nowBytes;
    if (common > 0) ReplaceBytes(at, now + head, static_cast<uint32_t>(common));
    if (nowBytes > oldBytes) {
        const auto extra = static_cast<uint32_t>(nowBytes - oldBytes);
        if (!OpenGap(static_cast<uint32_t>(at + common), extra))
            return true;  // cannot happen: it fit
        std::memcpy(w.text + at + common, now + head + common, extra);
    } else if (oldBytes > nowBytes) {
        DeleteBytes(static_cast<uint32_t>(at + common), static_cast<uint32_t>(oldBytes - nowBytes));
    }
    // No bytes differ only where the walk changed none: a line it joins is
    // never broken again where it was joined, and spaces it trims never come
    // back, so the walk's edits (at most trims of nothing) leave no step.
    w.cursor = c;
    w.mark = d.mark;
    std::memcpy(w.savedPositions, d.saved, sizeof d.saved);
    w.modified = d.modified;
    return true;
}

// The per-window stack of saved positions, the bracket command and going to a line.
#include "vavi/Positions.h"

#include <cstring>

#include "buffer/ByteCount.h"
#include "buffer/Motion.h"
#include "buffer/ProgramState.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "input/Prompts.h"
#include "screen/Messages.h"

void CmdSavePosition() {
    VaviWindow& w = Cur();
    if (w.savedCount >= MaxSavedPositions) {
        ShowError(ErrStackFull);
        return;
    }
    // The count goes up before the store, so entries sit at 1 to savedCount and slot 0 stays
    // unused. Only the offset is kept; CmdGetPosition works out line and column again.
    ++w.savedCount;
    w.savedPositions[w.savedCount] = w.cursor.offset;
}

void CmdGetPosition() {
    VaviWindow& w = Cur();
    if (w.savedCount == 0) {
        ShowError(ErrStackEmpty);
        return;
    }
    uint32_t target = w.savedPositions[w.savedCount];
    // Walking there keeps line and column exact without a recount from the top.
    if (target > w.cursor.offset)
        CharsRight(w.cursor, static_cast<uint32_t>(target - w.cursor.offset));
    else CharsLeft(w.cursor, static_cast<uint32_t>(w.cursor.offset - target));
    --w.savedCount;
}

void CmdMatchBracket() {
    VaviWindow& w = Cur();
    const TextPos saved = w.cursor;
    // Set beforehand because the default case runs no scan; a flag left false by an earlier search
    // would add the "not found" message to its own.
    Search.FoundFlag = true;
    switch (w.text[w.cursor.offset]) {
        case '{': MatchForward('{', '}', w.cursor); break;
        case '}': MatchBackward('{', '}', w.cursor); break;
        case '(': MatchForward('(', ')', w.cursor); break;
        case ')': MatchBackward('(', ')', w.cursor); break;
        case '[': MatchForward('[', ']', w.cursor); break;
        case ']': MatchBackward('[', ']', w.cursor); break;
        case '<': MatchForward('<', '>', w.cursor); break;
        case '>': MatchBackward('<', '>', w.cursor); break;
        default: ShowMessage("Cursor must be on bracket ({[<>]})"); break;
    }
    if (!Search.FoundFlag) {
        ShowMessage("No matching bracket found");
        w.cursor = saved;
    }
}

void CmdGoToLine() {
    VaviWindow& w = Cur();
    uint32_t line = w.cursor.line;
    // Lines are counted in 16 bits in a window of 65,534 bytes, in 32 in a large one.
    InputNumber(line, "Go to line: ", 1, MaxTextLength() > SmallTextLength ? UINT32_MAX : 65535);
    if (Prog.CancelFlag) return;
    // Each line starts after a CR (and the LF of a CR LF): the line asked for
    // after its line - 1st CR, counted sixty-four bytes a step, or the start of
    // the last line when the text has fewer.
    TextPos pos{1, 1, 1};
    const uint8_t* start = w.text + 1;
    const uint8_t* end = w.text + w.length;
    const auto n = static_cast<size_t>(end - start);
    if (line > 1) {
        size_t before = 0;  // the CRs before the one found
        size_t at = FindNthByte(start, n, Cr, line - 1u, before);
        if (at == n && before > 0) {
            at = static_cast<size_t>(static_cast<const uint8_t*>(memrchr(start, Cr, n)) - start);
            --before;
        }
        if (at < n) {
            const uint8_t* p = start + at + 1;
            if (p < end && *p == Lf) ++p;
            pos.line = static_cast<uint32_t>(before + 2);
            pos.offset = static_cast<uint32_t>(p - w.text);
        }
    }
    w.cursor = pos;
}

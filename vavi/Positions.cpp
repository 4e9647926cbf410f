// The per-window stack of saved positions and the bracket command.
#include "vavi/Positions.h"

#include "buffer/Motion.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "screen/Messages.h"

void CmdSavePosition() {
    VaviWindow& w = Cur();
    if (w.savedCount >= MaxSavedPositions) {
        ShowError(ErrStackFull);
        return;
    }
    ++w.savedCount;
    w.savedPositions[w.savedCount] = w.cursor.offset;
}

void CmdGetPosition() {
    VaviWindow& w = Cur();
    if (w.savedCount == 0) {
        ShowError(ErrStackEmpty);
        return;
    }
    uint16_t target = w.savedPositions[w.savedCount];
    // Walking there keeps line and column exact without a recount from the top.
    if (target > w.cursor.offset)
        CharsRight(w.cursor, static_cast<uint16_t>(target - w.cursor.offset));
    else CharsLeft(w.cursor, static_cast<uint16_t>(w.cursor.offset - target));
    --w.savedCount;
}

void CmdMatchBracket() {
    VaviWindow& w = Cur();
    const TextPos saved = w.cursor;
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

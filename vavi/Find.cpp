// Find (F4), find and replace (Shift+F4) and repeat (Alt+R): the prompts, the
// options, the direction menu and the replace loop with its query. The scans
// themselves are FindNext's.
#include "vavi/Find.h"

#include <cstring>
#include <string>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/ProgramState.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "input/Prompts.h"
#include "platform/Cp437.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Messages.h"

namespace {

constexpr int MaxSearchText = 255;  // bytes of a search or replacement text
constexpr int MaxOptions = 4;       // letters of the options answer

// Step 1 of F4 and Shift+F4: a marked block of up to 255 bytes becomes the
// text to find; a longer block or none leaves the last one.
void TakeBlockAsFindString() {
    const VaviWindow& w = Cur();
    if (w.mark == 0) return;
    const uint32_t start = w.mark < w.cursor.offset ? w.mark : w.cursor.offset;
    const uint32_t end = w.mark < w.cursor.offset ? w.cursor.offset : w.mark;
    const uint32_t n = static_cast<uint32_t>(end - start);
    if (n > MaxSearchText) return;
    Search.FindString.assign(reinterpret_cast<const char*>(w.text + start), n);
}

void DeriveFlags() {
    auto has = [](char upper) {
        const std::string& o = Search.SearchOptions;
        return o.find(upper) != std::string::npos ||
               o.find(static_cast<char>(upper + 32)) != std::string::npos;
    };
    Search.IgnoreCaseFlag = has('I');
    Search.NoQueryFlag = has('N');
    Search.ReverseFlag = has('R');
}

// Whether FindString occurs starting exactly at `offset`, under the same rule
// as the forward scan (case folding, never over the final 26).
bool OccursAt(uint32_t offset) {
    const VaviWindow& w = Cur();
    uint32_t length = 0;
    const bool found = MatchesAt(w, Search.FindString, offset, w.length - 1u, &length);
    if (found) Search.FoundLength = static_cast<uint32_t>(length);
    return found;
}

// The find and replace texts in the current window's kind of text: typed in a
// window of the other kind, they are converted (a character without a code
// page byte becomes "?").
void StringsForCurrentWindow() {
    const bool utf8 = IsUtf8Window(Cur());
    if (Search.stringsUtf8 == utf8) return;
    for (std::string* text : {&Search.FindString, &Search.ReplaceString}) {
        std::string converted;
        const auto* bytes = reinterpret_cast<const uint8_t*>(text->data());
        if (utf8) Cp437ToUtf8(bytes, text->size(), converted);
        else (void)Utf8ToCp437(bytes, text->size(), converted);
        text->swap(converted);
    }
    Search.stringsUtf8 = utf8;
}

// The next forward occurrence that begins at `from` or later. FindNext never
// matches at its own starting byte, so the starting byte is tried first.
void FindFrom(TextPos& from) {
    if (OccursAt(from.offset)) {
        Search.FoundFlag = true;
        return;
    }
    FindNext(Search.FindString, from);
}

// Replaces the occurrence at the cursor. False when the text had no room
// (the error has been shown and CancelFlag is set).
bool ReplaceAtCursor() {
    VaviWindow& w = Cur();
    const uint32_t at = w.cursor.offset;
    // The occurrence's own bytes: folded alike, they may be more or fewer than the text found's.
    const uint32_t f = Search.FoundLength;
    const uint32_t r = static_cast<uint32_t>(Search.ReplaceString.size());
    if (f >= r) {
        // Also when nothing is deleted: the copy below changes the text, and
        // the deletion is what marks the window modified.
        DeleteBytes(at, static_cast<uint32_t>(f - r));
    } else if (!OpenGap(at, static_cast<uint32_t>(r - f))) {
        Prog.CancelFlag = true;
        return false;
    }
    if (r > 0) ReplaceBytes(at, reinterpret_cast<const uint8_t*>(Search.ReplaceString.data()), r);
    // The byte under the cursor may have become, or stopped being, the LF of
    // a CR LF pair, which decides its column.
    ComputeColumn(Cur().cursor);
    return true;
}

// The loop over the occurrences; the cursor is on the first one. The cursor
// ends on the last replacement made, or at `before` when there was none.
void ReplaceLoop(const TextPos& before) {
    VaviWindow& w = Cur();
    TextPos saved = before;
    unsigned count = 0;
    const uint32_t r = static_cast<uint32_t>(Search.ReplaceString.size());
    do {
        w.mark = static_cast<uint32_t>(w.cursor.offset + Search.FoundLength);
        bool replaceIt = true;
        if (!Search.NoQueryFlag) {
            RefreshDisplay();
            replaceIt = AskLetter("Y = replace   N = do not replace") == 'Y';
        } else if (Prog.Hangup) {
            // Without a query nothing else would notice the terminal has gone.
            Prog.CancelFlag = true;
            replaceIt = false;
        }
        if (replaceIt) {
            saved = w.cursor;
            if (ReplaceAtCursor()) {
                saved = w.cursor;  // its column may have changed with the bytes
                ++count;
                if (!Search.ReverseFlag) CharsRight(w.cursor, r);
            }
            ShowMessage(std::to_string(count) + " replacement(s) made");
        }
        if (Prog.CancelFlag) break;
        if (replaceIt && !Search.ReverseFlag) {
            // The cursor is on the first byte after the inserted text, which
            // may itself begin the next occurrence.
            FindFrom(w.cursor);
        } else {
            FindNext(Search.FindString, w.cursor);
        }
    } while (Search.FoundFlag && !Prog.CancelFlag);
    w.cursor = saved;
}

// The search run shared by all three commands.
void RunSearch() {
    VaviWindow& w = Cur();
    const TextPos saved = w.cursor;
    FindNext(Search.FindString, w.cursor);
    if (!Search.FoundFlag) {
        w.cursor = saved;
        ShowError(ErrNotFound);
    } else if (Search.LastSearchMode == 2) {
        ReplaceLoop(saved);
    }
    Cur().mark = 0;
}

}  // namespace

void CmdFind() {
    StringsForCurrentWindow();
    TakeBlockAsFindString();
    InputLine(Search.FindString, "Find: ", MaxSearchText, false, false);
    if (Prog.CancelFlag) return;
    PopupMenu& menu = Menus.SearchDirectionMenu;
    if (menu.itemCount == 0) FillPopupMenu(menu, "Search", {"Foward", "Backwards"}, 4);
    uint8_t pick = 1, result = 1;
    ShowPopupMenu(menu, false, pick, result);
    if (result == 0) {
        Prog.CancelFlag = false;
        Search.SearchOptions = pick == 2 ? "R" : "I";
    } else {
        Prog.CancelFlag = true;
    }
    Search.LastSearchMode = 1;
    DeriveFlags();
    if (Prog.CancelFlag) return;
    RunSearch();
}

void CmdReplace() {
    StringsForCurrentWindow();
    TakeBlockAsFindString();
    InputLine(Search.FindString, "Find: ", MaxSearchText, false, false);
    if (!Prog.CancelFlag)
        InputLine(Search.ReplaceString, "Replace with: ", MaxSearchText, false, false);
    if (Prog.CancelFlag) return;
    InputLine(Search.SearchOptions, "Options (I,N,R): ", MaxOptions, true, true);
    Search.LastSearchMode = 2;
    DeriveFlags();
    if (Prog.CancelFlag) return;
    RunSearch();
}

void CmdRepeatFind() {
    StringsForCurrentWindow();
    Prog.CancelFlag = false;
    RunSearch();
}

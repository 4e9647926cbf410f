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
#include "buffer/Regex.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "input/Prompts.h"
#include "platform/Cell.h"
#include "platform/Cp437.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "screen/Video.h"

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

// Replaces the f bytes at `at` with `with`. False when the text had no
// room (the error has been shown and CancelFlag is set).
bool ReplaceOccurrence(uint32_t at, uint32_t f, const std::string& with) {
    const size_t r = with.size();
    if (f >= r) {
        // Also when nothing is deleted: the copy below changes the text, and
        // the deletion is what marks the window modified.
        DeleteBytes(at, static_cast<uint32_t>(f - r));
    } else if (!OpenGap(at,
                        static_cast<uint32_t>(r - f > MaxTextLength() ? MaxTextLength() : r - f))) {
        Prog.CancelFlag = true;
        return false;
    }
    if (r > 0)
        ReplaceBytes(at, reinterpret_cast<const uint8_t*>(with.data()), static_cast<uint32_t>(r));
    // The byte under the cursor may have become, or stopped being, the LF of
    // a CR LF pair, which decides its column.
    ComputeColumn(Cur().cursor);
    return true;
}

// What replaces the occurrence found last in the current text: the
// replacement as typed, or with regex = on with its groups filled in.
std::string ReplacementFor(const uint8_t* text) {
    return RegexSearch() ? ExpandReplacement(Search.regex, text, Search.ReplaceString)
                         : Search.ReplaceString;
}

std::string CountMessage(unsigned count) { return std::to_string(count) + " replacement(s) made"; }

// Why a regular-expression search stopped, in the error display: the
// pattern's fault in PCRE2's words and where, cut with "~" to leave the
// column and the display's own words on the row.
void ShowRegexFailure() {
    const RegexState& r = Search.regex;
    if (r.failure == RegexFailure::TooCostly) {
        (void)ShowErrorText("Search stopped: the pattern is too costly");
        return;
    }
    const std::string head = "Bad regular expression: ";
    const std::string tail = " at column " + std::to_string(r.problemColumn);
    constexpr size_t PressAnyKeyLength = 16;  // " (Press any key)"
    const size_t used = PressAnyKeyLength + head.size() + tail.size();
    // At least a few of the words on a narrow row; the row itself cuts the rest.
    const auto width = static_cast<size_t>(ScreenWidth());
    const size_t room = width > used + 8 ? width - used : 8;
    std::string words = r.problem;
    if (words.size() > room) words = words.substr(0, room - 1) + "~";
    (void)ShowErrorText(head + words + tail);
}

// Shift+F4 forward with regex = on, with query. The matches are those of
// the text as it stood when the loop began, one after another (the next
// from the end of the last, after an empty match or one answered N from one
// character on), so that a replacement never makes or unmakes the next
// match: `^a` by nothing takes the first a of each line, not every a. Each
// is replaced where it stands in the text now, moved by what the
// replacements before it added or removed.
void RegexReplaceAsking(const TextPos& before) {
    VaviWindow& w = Cur();
    RegexState& r = Search.regex;
    const std::string taken(reinterpret_cast<const char*>(w.text), w.length + 1u);
    const auto* text = reinterpret_cast<const uint8_t*>(taken.data());
    const uint32_t length = w.length;
    RegexSpan m = r.groups[0];  // the first match: the cursor is on it
    TextPos saved = before;
    unsigned count = 0;
    bool counted = false;  // a replacement was made or tried: the count is shown
    long shift = 0;        // bytes the replacements added so far, less those they removed
    for (;;) {
        const uint32_t f = static_cast<uint32_t>(m.end - m.start);
        MoveToOffset(w.cursor, static_cast<uint32_t>(m.start + shift));
        w.mark = static_cast<uint32_t>(w.cursor.offset + f);
        Search.matchesShown = true;
        RefreshDisplay();
        const bool replaceIt = AskLetter("Y = replace   N = do not replace") == 'Y';
        if (replaceIt) {
            const std::string with = ExpandReplacement(r, text, Search.ReplaceString);
            saved = w.cursor;
            counted = true;
            if (ReplaceOccurrence(w.cursor.offset, f, with)) {
                saved = w.cursor;
                ++count;
                shift += static_cast<long>(with.size()) - f;
            }
            ShowMessage(CountMessage(count));
        }
        if (Prog.CancelFlag) break;
        const uint32_t from =
            replaceIt && m.end > m.start ? m.end : RegexNextStart(r, text, length, m.start);
        if (RegexForward(r, text, length, from, length) != RegexOutcome::Found) break;
        m = r.groups[0];
    }
    if (r.failure != RegexFailure::None) {
        ShowRegexFailure();
        if (counted) ShowMessage(CountMessage(count));
    }
    w.cursor = saved;
}

// Shift+F4 forward with regex = on and option N: the matches as
// RegexReplaceAsking takes them, every one replaced, put together in one
// pass over the text and put into it as one edit. A replacement that would
// overfill the text stops the run there, as it stops the query loop.
void RegexReplaceAll(const TextPos& before) {
    VaviWindow& w = Cur();
    RegexState& r = Search.regex;
    if (Prog.Hangup) {
        // Without a query nothing else would notice the terminal has gone.
        Prog.CancelFlag = true;
        w.cursor = before;
        return;
    }
    const uint8_t* text = w.text;  // read only until the one edit at the end
    const uint32_t length = w.length;
    RegexSpan m = r.groups[0];
    const uint32_t first = m.start;
    std::string joined;       // the text from the first match on, replaced
    uint32_t copied = first;  // the text is in `joined` up to here
    uint32_t last = first;    // where the last replacement begins in `joined`'s text
    long room =
        static_cast<long>(MaxTextLength()) - length;  // bytes the replacements may still add
    unsigned count = 0;
    bool full = false;
    for (;;) {
        const uint32_t f = static_cast<uint32_t>(m.end - m.start);
        const std::string with = ExpandReplacement(r, text, Search.ReplaceString);
        if (static_cast<long>(with.size()) - f > room) {
            full = true;
            break;
        }
        room -= static_cast<long>(with.size()) - f;
        joined.append(reinterpret_cast<const char*>(text + copied), m.start - copied);
        last = static_cast<uint32_t>(first + joined.size());
        joined += with;
        copied = m.end;
        ++count;
        const uint32_t from = m.end > m.start ? m.end : RegexNextStart(r, text, length, m.start);
        if (RegexForward(r, text, length, from, length) != RegexOutcome::Found) break;
        m = r.groups[0];
    }
    const long shift = static_cast<long>(joined.size()) - (copied - first);
    if (count > 0) {
        (void)ReplaceOccurrence(first, static_cast<uint32_t>(copied - first), joined);
        MoveToOffset(w.cursor, last);
    }
    if (full) {
        // That match stays unreplaced, the cursor on it.
        MoveToOffset(w.cursor, static_cast<uint32_t>(m.start + shift));
        (void)ShowError(ErrNotEnoughMemory);
        Prog.CancelFlag = true;
    }
    if (r.failure != RegexFailure::None) ShowRegexFailure();
    ShowMessage(CountMessage(count));
}

// The loop over the occurrences; the cursor is on the first one. The cursor
// ends on the last replacement made, or at `before` when there was none.
void ReplaceLoop(const TextPos& before) {
    if (RegexSearch() && !Search.ReverseFlag) {
        if (Search.NoQueryFlag) RegexReplaceAll(before);
        else RegexReplaceAsking(before);
        return;
    }
    VaviWindow& w = Cur();
    TextPos saved = before;
    unsigned count = 0;
    bool counted = false;
    // A forward replace-all leaves the store's gap after each replacement,
    // where the search for the next occurrence starts: only the bytes between
    // two occurrences move, never the whole text after one.
    const bool keptGap = Windows.keepGap;
    if (Search.NoQueryFlag && !Search.ReverseFlag) Windows.keepGap = true;
    do {
        w.mark = static_cast<uint32_t>(w.cursor.offset + Search.FoundLength);
        bool replaceIt = true;
        if (!Search.NoQueryFlag) {
            Search.matchesShown = true;
            RefreshDisplay();
            replaceIt = AskLetter("Y = replace   N = do not replace") == 'Y';
        } else if (Prog.Hangup) {
            // Without a query nothing else would notice the terminal has gone.
            Prog.CancelFlag = true;
            replaceIt = false;
        }
        if (replaceIt) {
            saved = w.cursor;
            counted = true;
            // The occurrence's own bytes: folded alike, they may be more or
            // fewer than the text found's.
            const std::string with = ReplacementFor(w.text);
            if (ReplaceOccurrence(w.cursor.offset, Search.FoundLength, with)) {
                saved = w.cursor;  // its column may have changed with the bytes
                ++count;
                if (!Search.ReverseFlag) CharsRight(w.cursor, static_cast<uint32_t>(with.size()));
            }
            ShowMessage(CountMessage(count));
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
    Windows.keepGap = keptGap;
    if (Search.regex.failure != RegexFailure::None) {
        ShowRegexFailure();
        if (counted) ShowMessage(CountMessage(count));
    }
    w.cursor = saved;
}

// The search run shared by all three commands. With atCursor (a Shift+F4
// forward with regex = on) the first match may begin at the cursor itself,
// so that a replace from the top of the text takes in all of it; F4 and
// Alt+R step on from the match they stand on, as they do for plain strings.
void RunSearch(bool atCursor = false) {
    VaviWindow& w = Cur();
    const TextPos saved = w.cursor;
    FindNext(Search.FindString, w.cursor, atCursor && RegexSearch() && !Search.ReverseFlag);
    if (!Search.FoundFlag) {
        w.cursor = saved;
        if (Search.regex.failure != RegexFailure::None) ShowRegexFailure();
        else ShowError(ErrNotFound);
    } else if (Search.LastSearchMode == 2) {
        ReplaceLoop(saved);
    }
    // A match found by F4 or Alt+R is shown with the others on the screen
    // (highlight-matches); after a replace loop there is none to show.
    Search.matchesShown = Search.FoundFlag && Search.LastSearchMode == 1;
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
    RunSearch(true);
}

void CmdRepeatFind() {
    StringsForCurrentWindow();
    Prog.CancelFlag = false;
    RunSearch();
}

// Random key codes from the command table driven through the key reader and
// the dispatcher on a real text, with the text's invariants checked after
// every command, and each command's changes read back from the window's undo
// history and replayed onto the text before the key; the same on UTF-8
// windows of multilingual text, whose text must stay valid UTF-8 with every
// position on a character; and on a tab-indented text read as Linux files of
// each kind (L, U, 8) with tabs = auto, where after every key the cursor's
// screen column, the status line's C and the cells of the text rows must be
// where a model of tab stops puts them. Each runs once with the editor's own keys and once
// with keys = common (the common keys and the selecting Shift keys drawn as
// well). Prompts, menus and errors read their answers from the same random
// stream. WYN_PROPERTY_KEYS changes the number of keys (default 200,000, and
// a fifth of it in UTF-8 windows) per keymap.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CommandKeys.h"
#include "Fixture.h"
#include "FixtureTexts.h"
#include "TextRecount.h"
#include "Utf8Windows.h"
#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "input/KeyNames.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Unicode.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/Keymap.h"
#include "shell/OptionsMenu.h"
#include "shell/State.h"

namespace {

constexpr long DefaultKeyCount = 200000;
constexpr uint32_t Seeds[] = {1, 29, 4711, 90125};
constexpr int BatchKeys = 400;  // keys queued at once, so that prompts find their answers
// History bytes below the bound at which the test starts a history afresh:
// more than any one key here adds.
constexpr uint32_t HistoryMargin = 256u << 10;

long KeyCount() { return PropertyKeyCount(DefaultKeyCount); }

// DOSMES.ASM up to its end-of-file byte (or the stand-in text without the shared fixtures).
std::string FixtureText() {
    std::string t = ReadFixture("DOSMES.ASM");
    t.resize(std::min(t.find('\x1A'), t.size()));
    return t.substr(0, 30000);
}

// Where a window's undo history stood before a key: enough to tell what the
// key did to it. The log is read as buffer/Undo.h lays it out: per edit the
// offset, the bytes removed and the bytes inserted as three 16-bit numbers,
// then the removed bytes, then the inserted ones.
struct HistoryPlace {
    size_t steps = 0;                // steps kept
    int32_t done = 0;                // steps applied
    uint32_t used = 0;               // log bytes in use
    uint32_t logHead = 0;            // log bytes of dropped steps
    uint32_t stepHead = 0;           // dropped steps not yet given back
    uint32_t capacity = 0;           // log bytes allocated (0 once it starts afresh)
    uint32_t lastRecord = NoRecord;  // the record typing on would lengthen
    uint32_t lastInserted = 0;       // bytes that record inserted
    uint32_t redoStart = 0;          // where the first step that could be redone starts
};

uint32_t Get32(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

size_t StepCount(const UndoHistory& h) { return h.steps.size() - h.stepHead; }
uint32_t StepStart(const UndoHistory& h, size_t k) { return h.steps[h.stepHead + k].start; }
uint32_t StepEnd(const UndoHistory& h, size_t k) {
    return k + 1 < StepCount(h) ? StepStart(h, k + 1) : h.log.used;
}

HistoryPlace PlaceOf(const UndoHistory& h) {
    HistoryPlace p;
    p.steps = StepCount(h);
    p.done = h.done;
    p.used = h.log.used;
    p.logHead = h.logHead;
    p.stepHead = h.stepHead;
    p.capacity = h.log.capacity;
    p.lastRecord = h.lastRecord;
    if (h.lastRecord != NoRecord) p.lastInserted = Get32(h.log.data() + h.lastRecord + 8);
    if (static_cast<size_t>(h.done) < p.steps)
        p.redoStart = StepStart(h, static_cast<size_t>(h.done));
    return p;
}

// Replaces `removed` at the 1-based offset of t with `inserted`; false when t
// does not hold those bytes there.
bool Replace(std::string& t, uint32_t offset, const uint8_t* removed, size_t nRemoved,
             const uint8_t* inserted, size_t nInserted) {
    if (offset < 1 || offset - 1u + nRemoved > t.size() ||
        t.compare(offset - 1u, nRemoved, reinterpret_cast<const char*>(removed), nRemoved) != 0)
        return false;
    t.replace(offset - 1u, nRemoved, reinterpret_cast<const char*>(inserted), nInserted);
    return true;
}

// The records of h's log in [from, to) applied to t, or taken back newest
// first; false at the first that does not fit.
bool ApplyLog(const UndoHistory& h, uint32_t from, uint32_t to, bool back, std::string& t) {
    std::vector<uint32_t> at;
    for (uint32_t i = from; i < to;) {
        at.push_back(i);
        const uint8_t* r = h.log.data() + i;
        i += 12u + Get32(r + 4) + Get32(r + 8);
    }
    if (back) std::reverse(at.begin(), at.end());
    for (uint32_t i : at) {
        const uint8_t* r = h.log.data() + i;
        const uint32_t removed = Get32(r + 4), inserted = Get32(r + 8);
        const uint8_t* removedBytes = r + 12;
        const uint8_t* insertedBytes = removedBytes + removed;
        const bool fits =
            back ? Replace(t, Get32(r), insertedBytes, inserted, removedBytes, removed)
                 : Replace(t, Get32(r), removedBytes, removed, insertedBytes, inserted);
        if (!fits) return false;
    }
    return true;
}

enum class Told {
    Replayed,  // t is now what the history says the key made of it
    Afresh,    // steps were dropped at the bound or the history started anew: it cannot tell
    Misfit,    // a record does not fit the text it was made on
};

// What the key did to a window, read from its history h (`b` before the
// key) and applied to t, the text before the key.
Told ReplayKey(const UndoHistory& h, const HistoryPlace& b, std::string& t) {
    const size_t steps = StepCount(h);
    if (h.lost || h.stepHead != b.stepHead || h.logHead != b.logHead || h.log.capacity < b.capacity)
        return Told::Afresh;
    if (steps == b.steps && h.log.used == b.used) {
        // Nothing recorded: an undo takes back the step before the position,
        // a redo applies the one after it.
        bool fits = true;
        if (h.done == b.done - 1) {
            const auto k = static_cast<size_t>(h.done);
            fits = ApplyLog(h, StepStart(h, k), StepEnd(h, k), true, t);
        } else if (h.done == b.done + 1) {
            const auto k = static_cast<size_t>(b.done);
            fits = ApplyLog(h, StepStart(h, k), StepEnd(h, k), false, t);
        } else if (h.done != b.done) {
            return Told::Afresh;
        }
        return fits ? Told::Replayed : Told::Misfit;
    }
    uint32_t from = b.used;
    if (static_cast<size_t>(b.done) < b.steps) {
        // A new step took the place of the steps that could have been redone.
        from = b.redoStart;
        if (steps < static_cast<size_t>(b.done)) return Told::Afresh;
    } else {
        if (steps < b.steps) return Told::Afresh;
        if (b.lastRecord != NoRecord && b.lastRecord < h.log.used) {
            // Typing on lengthens the last record: its new bytes come first.
            const uint8_t* last = h.log.data() + b.lastRecord;
            const uint32_t grown = Get32(last + 8);
            if (grown > b.lastInserted) {
                const auto n = static_cast<uint32_t>(grown - b.lastInserted);
                const auto at = static_cast<uint32_t>(Get32(last) + b.lastInserted);
                const uint8_t* added = h.log.data() + b.used;
                if (!Replace(t, at, added, 0, added, n)) return Told::Misfit;
                from = b.used + n;
            }
        }
    }
    if (h.log.used < from) return Told::Afresh;
    return ApplyLog(h, from, h.log.used, false, t) ? Told::Replayed : Told::Misfit;
}

// The texts a run edits.
enum class Texts {
    Bytes,        // the DOS fixture in byte windows of the editor's own format
    Utf8,         // multilingual text in UTF-8 windows
    TabIndented,  // a tab-indented makefile and C source read as an L, a U and an 8 window
};

// The model of a line's screen columns: a tab runs to the next multiple of
// the width (one cell at width 0), a character of a UTF-8 window takes its
// cluster's cells, every other byte one. The cells of the character at `at`
// starting in `column`; `next` receives the offset after it.
// `text` is the window's text as one piece (TextCopy from offset 0 on).
int ModelCells(const VaviWindow& w, const uint8_t* text, uint32_t at, int column, uint32_t& next) {
    if (text[at] == '\t') {
        next = static_cast<uint32_t>(at + 1);
        return w.tabWidth == 0 ? 1 : w.tabWidth - (column - 1) % w.tabWidth;
    }
    if (!w.format.utf8) {
        next = static_cast<uint32_t>(at + 1);
        return 1;
    }
    int width = 1;
    next = static_cast<uint32_t>(NextCharBoundary(text + 1, w.length, at - 1u, &width) + 1);
    return width;
}

// The keymap a run uses: true for keys = common.
class DispatchPropertyTest : public EditorTest, public ::testing::WithParamInterface<bool> {
protected:
    std::string failure;                       // the first broken invariant, empty while all hold
    long dispatched = 0;                       // keys dispatched over all runs
    int cols = ScreenCols, rows = ScreenRows;  // the terminal's size for the runs

    void Check(int windowIndex, long step, KeyCode key) {
        const VaviWindow& w = Windows.windows[windowIndex];
        std::ostringstream where;
        where << "window " << windowIndex << " after key " << key << " (step " << step << "): ";
        if (w.length < 1 || w.length > MaxTextLength()) {
            failure = where.str() + "length " + std::to_string(w.length);
            return;
        }
        if (TextByte(w, w.length) != EndOfTextByte) {
            failure = where.str() + "last byte " + std::to_string(TextByte(w, w.length));
            return;
        }
        if (w.cursor.offset < 1 || w.cursor.offset > w.length) {
            failure = where.str() + "cursor offset " + std::to_string(w.cursor.offset);
            return;
        }
        const TextPos want = RecountPosition(w, w.cursor.offset);
        if (!(want == w.cursor)) {
            failure = where.str() + "cursor line/column " + std::to_string(w.cursor.line) + "/" +
                      std::to_string(w.cursor.column) + ", recount " + std::to_string(want.line) +
                      "/" + std::to_string(want.column);
            return;
        }
        if (w.mark != 0 && w.mark > w.length) {
            failure = where.str() + "mark " + std::to_string(w.mark);
            return;
        }
        if (w.format.utf8) {
            const std::string fault = Utf8WindowFault(w);
            if (!fault.empty()) {
                failure = where.str() + fault;
                return;
            }
        }
        if (w.savedCount > MaxSavedPositions) {
            failure = where.str() + "saved count " + std::to_string(w.savedCount);
            return;
        }
        for (int i = 1; i <= w.savedCount; ++i)
            if (w.savedPositions[i] < 1 || w.savedPositions[i] > w.length) {
                failure = where.str() + "saved position " + std::to_string(w.savedPositions[i]);
                return;
            }
    }

    // Each window's text as its undo history says it is: what every key
    // added to the history (or undid and redid there), applied to the text
    // before the key, must give the text after it.
    std::string replayed[MaxWindows + 1];
    HistoryPlace before[MaxWindows + 1];
    long changesReplayed = 0;  // keys whose change to a text the history accounted for
    long changesUntold = 0;    // keys after which the history could not tell (dropped, afresh)

    // Before each key. Steps dropped at the bound shift the log, after which
    // what a key added can no longer be told from it: a history near its
    // bound starts afresh here (the bound itself is the undo tests' concern).
    void NoteHistories() {
        for (int i = 1; i <= Windows.windowCount; ++i) {
            if (HistoryBytes(i) > MaxHistoryBytes - HistoryMargin) ResetHistory(i);
            before[i] = PlaceOf(Histories.windows[i]);
        }
    }

    void CheckHistory(int windowIndex, long step, KeyCode key) {
        const VaviWindow& w = Windows.windows[windowIndex];
        std::string& t = replayed[windowIndex];
        const std::string text = TextCopy(w, 1, w.length + 1);
        const UndoHistory& h = Histories.windows[windowIndex];
        const Told told = ReplayKey(h, before[windowIndex], t);
        const std::string where = "window " + std::to_string(windowIndex) + " after key " +
                                  KeyName(key) + " (step " + std::to_string(step) + "): ";
        const bool changed = t != text;
        // A clear or a load starts the history afresh at the text it leaves.
        const bool startedAfresh = StepCount(h) == 0 && h.log.used == 0 && !w.modified;
        if (told == Told::Afresh || (changed && startedAfresh)) {
            ++changesUntold;
        } else if (told == Told::Misfit) {
            failure = where + "a record of the undo history does not fit the text before the key";
        } else if (changed) {
            failure = where + "the undo history replayed differs from the text";
        } else if (before[windowIndex].used != h.log.used || before[windowIndex].done != h.done) {
            ++changesReplayed;
        }
        t = text;
    }

    // The tab-indented fixture, as long as a window holds well, read from
    // three files so that tabs = auto and the window-kind rule decide. Each
    // run has files of its own: an earlier run's journals would ask to recover.
    void ReadTabIndentedFiles(uint32_t seed) {
        const std::string piece = ReadRepositoryFixture("tab-indented.txt");
        std::string text;
        while (text.size() < 20000) text += piece;
        std::string crlf;
        for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const std::string files[] = {
            text,                                  // ASCII with LF: U
            text + "/* \xE9t\xE9 */\n",            // a Latin-1 byte: L
            "/* \xC3\xA9t\xC3\xA9 */\r\n" + crlf,  // UTF-8 with CR LF: 8
        };
        for (int i = 1; i <= Windows.windowCount; ++i) {
            Windows.currentWindow = static_cast<uint8_t>(i);
            const std::string name =
                "tabbed-" + std::to_string(seed) + "-" + std::to_string(i) + ".c";
            WriteFile(name, files[i - 1]);
            LoadFileIntoWindow(name);
            VaviWindow& w = Windows.windows[i];
            if (!w.typesTabs || w.tabWidth != Windows.tabWidth || !IsLinuxWindow(w) || Prog.Hangup)
                failure = "window " + std::to_string(i) + " of the tab-indented text types no tabs";
            replayed[i].assign(reinterpret_cast<const char*>(w.text + 1), w.length);
        }
        Windows.currentWindow = 1;
    }

    long columnsChecked = 0;  // keys after which the display was checked against the model

    // The current window's display against the model, after a refresh.
    void CheckColumns(long step, KeyCode key) {
        RefreshDisplay();
        const VaviWindow& w = Cur();
        const std::string where = "window " + std::to_string(Windows.currentWindow) +
                                  " after key " + KeyName(key) + " (step " + std::to_string(step) +
                                  "): ";
        // The text copied out, so that the check leaves the store's gap where it is.
        const std::string copy = TextCopy(w, 0, w.length + 2);
        const auto* text = reinterpret_cast<const uint8_t*>(copy.data());
        // The cursor's screen column, walked from its line's start.
        int column = 1;
        const auto lineStart = static_cast<uint32_t>(w.cursor.offset - w.cursor.column + 1);
        for (uint32_t at = lineStart; at < w.cursor.offset && w.cursor.column > 0;) {
            uint32_t next = at;
            const int cells = ModelCells(w, text, at, column, next);
            if (next > w.cursor.offset) break;
            column += cells;
            at = next;
        }
        if (w.cursor.column == 0) column = 0;
        const std::string status = BuildStatusLine();
        if (CellColumn(w, w.cursor) != static_cast<uint32_t>(column) ||
            std::stoi(status.substr(13, 6)) != column) {
            failure = where + "cursor in column " + std::to_string(CellColumn(w, w.cursor)) +
                      " (status line " + status.substr(13, 6) + "), the model says " +
                      std::to_string(column);
            return;
        }
        const int shown = std::max(1, column - static_cast<int>(w.firstColumn) + 1);
        if (Screen.cursorCol != shown) {
            failure = where + "cursor shown in screen column " + std::to_string(Screen.cursorCol) +
                      ", the model says " + std::to_string(shown);
            return;
        }
        // Every row: a tab's cells blank (its glyph at width 0), and every
        // ASCII character of its own where its column puts it.
        const int first = w.firstColumn;
        uint32_t at = static_cast<uint32_t>(w.screenTop.offset - w.screenTop.column + 1);
        for (int row = 1; row <= TextRowCount() && at < w.length; ++row) {
            const Cell* cells = &Screen.cells[static_cast<size_t>(row - 1) * ScreenCols];
            column = 1;
            while (at < w.length && text[at] != Cr && column < first + ScreenCols) {
                uint32_t next = at;
                const int n = ModelCells(w, text, at, column, next);
                const uint8_t b = text[at];
                for (int k = 0; k < n; ++k) {
                    const int col = column + k - first;  // 0-based cell of the row
                    if (col < 0 || col >= ScreenCols) continue;
                    int want = -1;
                    if (b == '\t') want = w.tabWidth == 0 ? '\t' : ' ';
                    else if (b > ' ' && b < 0x7F && next == at + 1) want = b;
                    if (want >= 0 && cells[col].ch != want) {
                        failure = where + "row " + std::to_string(row) + " cell " +
                                  std::to_string(col + 1) + " shows " +
                                  std::to_string(cells[col].ch) + " for byte " + std::to_string(b) +
                                  " in column " + std::to_string(column);
                        return;
                    }
                }
                column += n;
                at = next;
            }
            while (at < w.length && text[at] != Cr) ++at;
            if (at < w.length) ++at;
            if (at < w.length && text[at] == Lf) ++at;
        }
        ++columnsChecked;
    }

    void LoadTexts(const std::string& text, bool utf8) {
        for (int i = 1; i <= Windows.windowCount; ++i) {
            Windows.currentWindow = static_cast<uint8_t>(i);
            // Each window a different slice, so that windows differ (a UTF-8
            // window's at a line start).
            const size_t from =
                utf8 ? text.find('\n', static_cast<size_t>(i - 1) * 997) + 1 : (i - 1) * 997u;
            SetText(text.substr(i == 1 ? 0 : from));
            VaviWindow& w = Windows.windows[i];
            w.format.utf8 = utf8;
            DropEdits(w);
            replayed[i].assign(reinterpret_cast<const char*>(w.text + 1), w.length);
        }
        Windows.currentWindow = 1;
    }

    // One run of `keys` random codes under settings chosen by the seed, in
    // UTF-8 windows when utf8; with large, large-files = on and texts of 300 KB.
    void Run(uint32_t seed, long keys, bool commonKeys, Texts texts = Texts::Bytes,
             bool large = false) {
        const bool utf8 = texts == Texts::Utf8;
        ResetState();
        if (commonKeys) SetOption(Opt("keys", "common"));
        if (cols != ScreenCols || rows != ScreenRows) SetTerminalSize(cols, rows);
        if (large) SetOption(Opt("large-files", "on"));
        if (texts == Texts::TabIndented) {
            // tabs = auto, and a tab width of the seed's.
            constexpr uint8_t Widths[] = {8, 4, 3, 0, 16};
            Options.value[OptNumber("tab-width")] = Widths[seed % std::size(Widths)];
            ApplyOptions();
        }
        platform.input.clear();
        Windows.windowCount = 3;
        PrepareMenus();
        std::mt19937 rng(seed);
        Settings.wrapLength = static_cast<uint16_t>(seed % 3 == 0 ? 0 : 20 + rng() % 60);
        Settings.tabSpacing = static_cast<uint16_t>(rng() % 3 == 0 ? 0 : 1 + rng() % 8);
        Settings.autoIndent = (rng() & 1) != 0;
        Settings.insertMode = (rng() & 3) != 0;
        Settings.dotsForSpaces = (rng() & 1) != 0;
        if (texts == Texts::TabIndented) {
            ReadTabIndentedFiles(seed);
        } else {
            std::string text = utf8 ? MultilingualText(30000) : FixtureText();
            if (large) {
                const std::string piece = text;
                while (text.size() < 300000) text += piece;
            }
            LoadTexts(text, utf8);
        }
        const std::vector<KeyCode>& table = commonKeys ? CommonCommandKeys() : EditorCommandKeys();

        // An error display discards the keys typed ahead, so the count is of
        // keys dispatched, not of keys queued.
        long step = 0;
        while (step < keys && failure.empty()) {
            for (int i = 0; i < BatchKeys; ++i) {
                // About a third typed characters, the rest commands.
                const uint32_t r = rng();
                if (r % 3 == 0) {
                    // A byte that keys = common reads as a command is one
                    // of the commands drawn, or typed as 'x'.
                    const KeyCode typed = texts != Texts::Bytes
                                              ? RandomCharacterKey(r >> 8)
                                              : static_cast<KeyCode>((r >> 8) % 256);
                    platform.PushKey(
                        typed <= 0xFF ? TypedKey(static_cast<uint8_t>(typed), commonKeys) : typed);
                } else {
                    const KeyCode code = table[(r >> 8) % table.size()];
                    if (code == KeyPaste)
                        platform.PushPaste(utf8 ? MultilingualPaste
                                                : "pasted\t(text)\r\n\t{more}\r\n");
                    else platform.PushKey(code);
                }
            }
            // A chain of macros can call itself for ever; the turns of one batch are bounded.
            long turns = 0;
            while ((platform.KeyWaiting() || Macros.PlayDepth > 0) && failure.empty()) {
                if (++turns > 50L * BatchKeys) Macros.PlayDepth = 0;
                // Only the current window's text changes; a command may switch
                // windows, so the window before and the one after are checked.
                const int current = Windows.currentWindow;
                // Reading a key changes no history: the places noted before
                // it are those the key's command starts from.
                NoteHistories();
                const KeyCode key = RunNextKey(false);
                ++step;
                Check(current, step, key);
                if (Windows.currentWindow != current && failure.empty())
                    Check(Windows.currentWindow, step, key);
                for (int i = 1; i <= Windows.windowCount && failure.empty(); ++i)
                    CheckHistory(i, step, key);
                if (texts == Texts::TabIndented && failure.empty() && Macros.PlayDepth == 0)
                    CheckColumns(step, key);
            }
            // A prompt that ran out of keys saw the terminal go; the next batch
            // starts with a keyboard again.
            Prog.Hangup = false;
            Macros.pendingInput.clear();
        }
        dispatched += step;
    }
};

TEST_P(DispatchPropertyTest, InvariantsHoldAfterEveryKey) {
    const long total = KeyCount();
    const long perSeed = total / static_cast<long>(std::size(Seeds));
    for (uint32_t seed : Seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Run(seed, perSeed, GetParam());
        ASSERT_TRUE(failure.empty()) << failure;
    }
    EXPECT_GE(dispatched, perSeed * static_cast<long>(std::size(Seeds)));
    // Most changes must have been checked against the history, not passed over.
    EXPECT_GT(changesReplayed, dispatched / 4);
    EXPECT_LT(changesUntold, changesReplayed / 10);
}

TEST_P(DispatchPropertyTest, InvariantsHoldAfterEveryKeyInUtf8Windows) {
    const long perSeed = KeyCount() / 5 / static_cast<long>(std::size(Seeds));
    for (uint32_t seed : Seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Run(seed, perSeed, GetParam(), Texts::Utf8);
        ASSERT_TRUE(failure.empty()) << failure;
    }
    EXPECT_GE(dispatched, perSeed * static_cast<long>(std::size(Seeds)));
    EXPECT_GT(changesReplayed, dispatched / 4);
    EXPECT_LT(changesUntold, changesReplayed / 10);
}

TEST_P(DispatchPropertyTest, TabStopsShowWhereTheModelPutsThemInTabIndentedLinuxFiles) {
    const long perSeed = KeyCount() / 5 / static_cast<long>(std::size(Seeds));
    for (uint32_t seed : Seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Run(seed, perSeed, GetParam(), Texts::TabIndented);
        ASSERT_TRUE(failure.empty()) << failure;
    }
    EXPECT_GE(dispatched, perSeed * static_cast<long>(std::size(Seeds)));
    EXPECT_GT(columnsChecked, dispatched / 2);
    EXPECT_GT(changesReplayed, dispatched / 4);
    EXPECT_LT(changesUntold, changesReplayed / 10);
}

// The same once with large-files = on over texts of 300 KB (offsets past
// 65,535, the 16,384-byte paste buffer no limit).
TEST_P(DispatchPropertyTest, InvariantsHoldAfterEveryKeyOver300KBWithLargeFiles) {
    const long perSeed = KeyCount() / 10 / static_cast<long>(std::size(Seeds));
    for (uint32_t seed : Seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Run(seed, perSeed, GetParam(), Texts::Bytes, true);
        ASSERT_TRUE(failure.empty()) << failure;
    }
    EXPECT_GE(dispatched, perSeed * static_cast<long>(std::size(Seeds)));
    EXPECT_GT(changesReplayed, dispatched / 4);
    EXPECT_LT(changesUntold, changesReplayed / 10);
}

// The same keys on a screen of another size: pages, the bottom row and the
// horizontal scroll of 132 x 50.
TEST_P(DispatchPropertyTest, InvariantsHoldAfterEveryKeyAt132x50) {
    cols = 132;
    rows = 50;
    const long perSeed = KeyCount() / 5 / static_cast<long>(std::size(Seeds));
    for (uint32_t seed : Seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Run(seed, perSeed, GetParam());
        ASSERT_TRUE(failure.empty()) << failure;
        EXPECT_EQ(ScreenWidth(), 132);
        EXPECT_EQ(StatusRow(), 50);
    }
    EXPECT_GE(dispatched, perSeed * static_cast<long>(std::size(Seeds)));
    EXPECT_GT(changesReplayed, dispatched / 4);
}

INSTANTIATE_TEST_SUITE_P(Keymaps, DispatchPropertyTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "common" : "dos";
                         });

TEST_F(DispatchPropertyTest, FixtureOrFallbackTextIsSubstantial) {
    // The run above is only worth its time on a text with many lines.
    const std::string t = FixtureText();
    size_t crs = 0;
    for (char c : t) crs += c == '\r';
    EXPECT_GT(crs, 100u);
    EXPECT_LT(t.size(), static_cast<size_t>(MaxTextLength()));
}

}  // namespace

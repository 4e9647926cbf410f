// Random keys from the whole command table on the DOS texts of the shared
// fixtures, in rounds: after each round every window is undone to the start of
// the round, which must give back its text byte for byte (and the cursor where
// it stood before the round's first change), and redone to the end, which must
// give the round's final text again. A second run mixes undo and redo keys into
// the random stream, macros included. Both again on UTF-8 windows of
// multilingual text, whose text must stay valid UTF-8 with every position on a
// character after every key; and on windows of Linux files (an L, a U and an
// 8 window) of a tab-indented text with tabs = auto, where Tab types a tab.
// Each runs with the editor's own keys and with
// keys = common (the common keys and the selecting Shift keys drawn as well).
// WYN_PROPERTY_KEYS sets the number of keys per run (default 60,000, and a
// fifth of it in UTF-8 windows).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "CommandKeys.h"
#include "Fixture.h"
#include "FixtureTexts.h"
#include "Utf8Windows.h"
#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Menu.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/Keymap.h"
#include "shell/State.h"

namespace {

constexpr long DefaultKeyCount = 60000;
constexpr uint32_t Seeds[] = {3, 77, 2026};
constexpr int RoundKeys = 300;  // keys dispatched between two checks
constexpr int BatchKeys = 100;  // keys queued at once, so that prompts find their answers
// A round whose history came this close to the bound may have dropped its
// oldest steps; its undo cannot reach the round's start.
constexpr uint32_t BoundMargin = 70000;

long KeyCount() { return PropertyKeyCount(DefaultKeyCount); }

// The fixture texts up to their end-of-file byte, at most 40,000 bytes each;
// without the shared fixtures, the stand-in text once.
std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const char* name : {"DOSMES.ASM", "FASTOPEN.TXT", "MSDATA.ASM", "README.DOC"}) {
        std::string t = ReadFixture(name);
        EXPECT_FALSE(t.empty()) << "no text for " << name;
        t.resize(std::min(t.find('\x1A'), t.size()));
        texts.push_back(t.substr(0, 40000));
        if (!SharedFixturesFound()) break;  // the stand-in is the same for every name
    }
    return texts;
}

// The keymap a run uses: true for keys = common.
class UndoPropertyTest : public EditorTest, public ::testing::WithParamInterface<bool> {
protected:
    std::string failure;  // the first broken property, empty while all hold
    long dispatched = 0;
    long checked = 0;  // windows undone and redone at the end of a round
    long skipped = 0;  // rounds of a window left out: its history neared the bound

    static std::string TextOf(int i) {
        const VaviWindow& w = Windows.windows[i];
        return TextCopy(w, 1, w.length);
    }

    void Press1(KeyCode key) {
        Dispatch(key);
        ++dispatched;
    }

    // Undoes window i to the round's start and redoes it to the end.
    void CheckWindow(int i, const std::string& where, const std::string& original,
                     uint32_t cursorBefore, bool modifiedBefore, bool checkCursor) {
        Windows.currentWindow = static_cast<uint8_t>(i);
        UndoHistory& h = Histories.windows[i];
        // Redo first: with undo keys in the stream the round may end undone.
        while (static_cast<size_t>(h.done) < h.steps.size() - h.stepHead) Press1(KeyAltO);
        const std::string final = TextOf(i);
        const int32_t steps = h.done;
        for (int32_t n = 0; n < steps; ++n) Press1(KeyAltU);
        const VaviWindow& w = Windows.windows[i];
        if (TextOf(i) != original) {
            failure = where + ": undoing " + std::to_string(steps) + " steps differs from the text";
            return;
        }
        if (w.modified != modifiedBefore) {
            failure = where + ": modified after undoing all";
            return;
        }
        if (checkCursor && !(w.cursor == PosAt(cursorBefore))) {
            failure = where + ": cursor " + std::to_string(w.cursor.offset) +
                      " after undoing all, " + std::to_string(cursorBefore) +
                      " before the first change";
            return;
        }
        if (!(w.cursor == PosAt(w.cursor.offset))) {
            failure = where + ": cursor line or column miscounted after undoing all";
            return;
        }
        Press1(KeyAltU);
        if (TextOf(i) != original || ScreenRow(25).rfind("Nothing to undo", 0) != 0) {
            failure = where + ": an undo beyond the first step";
            return;
        }
        for (int32_t n = 0; n < steps; ++n) Press1(KeyAltO);
        if (TextOf(i) != final) {
            failure = where + ": redoing " + std::to_string(steps) + " steps differs from the text";
            return;
        }
        if (!(w.cursor == PosAt(w.cursor.offset)))
            failure = where + ": cursor line or column miscounted after redoing all";
        ++checked;
    }

    // tabs: the windows are an L, a U and an 8 window of a Linux file whose
    // Tab key types tabs by the rule of tabs = auto.
    void Run(const std::string& text, uint32_t seed, long keys, bool withUndo, bool utf8,
             bool tabs = false, bool large = false) {
        ResetState();
        const bool commonKeys = GetParam();
        if (commonKeys) SetOption(Opt("keys", "common"));
        if (large) SetOption(Opt("large-files", "on"));
        platform.input.clear();
        PrepareMenus();
        std::mt19937 rng(seed);
        Settings.wrapLength = static_cast<uint16_t>(seed % 3 == 0 ? 0 : 20 + rng() % 60);
        Settings.tabSpacing = static_cast<uint16_t>(rng() % 3 == 0 ? 0 : 1 + rng() % 8);
        Settings.autoIndent = (rng() & 1) != 0;
        Settings.insertMode = (rng() & 3) != 0;
        for (int i = 1; i <= Windows.windowCount; ++i) {
            Windows.currentWindow = static_cast<uint8_t>(i);
            // A UTF-8 window's slice starts at a line.
            const size_t from = static_cast<size_t>(i - 1) * 1231;
            SetText(text.substr((utf8 || tabs) && i > 1 ? text.find('\n', from) + 1 : from));
            VaviWindow& w = Windows.windows[i];
            w.format.utf8 = utf8;
            if (tabs) {
                w.format.linuxLines = i != 3;
                w.format.utf8 = i != 1;
                SetTabRule(w, TabsAsRead("", w.text, w.length));
                if (!w.typesTabs) failure = "the tab-indented text types no tabs";
            }
        }
        Windows.currentWindow = 1;
        const std::vector<KeyCode> table =
            commonKeys ? CommonCommandKeys(withUndo) : EditorCommandKeys(withUndo);

        long done = 0;
        int round = 0;
        while (done < keys && failure.empty()) {
            ++round;
            std::string original[MaxWindows + 1];
            uint32_t cursorBefore[MaxWindows + 1] = {};
            bool modifiedBefore[MaxWindows + 1] = {};
            uint32_t mostBytes[MaxWindows + 1] = {};
            for (int i = 1; i <= Windows.windowCount; ++i) {
                ResetHistory(i);
                original[i] = TextOf(i);
                cursorBefore[i] = Windows.windows[i].cursor.offset;
                modifiedBefore[i] = Windows.windows[i].modified;
            }
            int inRound = 0;
            while (inRound < RoundKeys && failure.empty()) {
                for (int k = 0; k < BatchKeys; ++k) {
                    const uint32_t r = rng();
                    if (r % 3 == 0) {
                        // A byte that keys = common reads as a command is
                        // one of the commands drawn, or typed as 'x'.
                        const KeyCode typed = utf8 || tabs ? RandomCharacterKey(r >> 8)
                                                           : static_cast<KeyCode>((r >> 8) % 256);
                        platform.PushKey(typed <= 0xFF ? TypedKey(static_cast<uint8_t>(typed),
                                                                  commonKeys, withUndo)
                                                       : typed);
                    } else {
                        const KeyCode code = table[(r >> 8) % table.size()];
                        if (code == KeyPaste)
                            platform.PushPaste(utf8 ? MultilingualPaste
                                                    : "pasted (text)\r\n\t{more}\r\n");
                        else platform.PushKey(code);
                    }
                }
                long turns = 0;
                while ((platform.KeyWaiting() || Macros.PlayDepth > 0) && inRound < RoundKeys) {
                    if (++turns > 20L * BatchKeys) Macros.PlayDepth = 0;
                    // Before the first change of a window its cursor may still
                    // move; a macro's keys belong to the playback that began
                    // with a key from the keyboard (the next key is one when
                    // no macro plays).
                    if (Macros.PlayDepth == 0)
                        for (int i = 1; i <= Windows.windowCount; ++i)
                            if (Histories.windows[i].done == 0)
                                cursorBefore[i] = Windows.windows[i].cursor.offset;
                    (void)RunNextKey(false);
                    ++dispatched;
                    ++inRound;
                    for (int i = 1; i <= Windows.windowCount; ++i) {
                        const uint32_t bytes = HistoryBytes(i);
                        if (bytes > MaxHistoryBytes) failure = "history past its bound";
                        if (bytes > mostBytes[i]) mostBytes[i] = bytes;
                        if (Windows.windows[i].format.utf8 && failure.empty()) {
                            const std::string fault = Utf8WindowFault(Windows.windows[i]);
                            if (!fault.empty())
                                failure = "seed " + std::to_string(seed) + " window " +
                                          std::to_string(i) + ": " + fault;
                        }
                    }
                }
                Prog.Hangup = false;
                Macros.pendingInput.clear();
            }
            done += inRound;
            // A window still without a change may have moved by the round's
            // last key too.
            for (int i = 1; i <= Windows.windowCount; ++i)
                if (Histories.windows[i].done == 0)
                    cursorBefore[i] = Windows.windows[i].cursor.offset;
            // The round ends: nothing plays, nothing records, nothing is typed ahead.
            platform.input.clear();
            Macros.PlayDepth = 0;
            Macros.RecordingMacro = 0;
            Macros.playedKeys = 0;
            Prog.CancelFlag = false;
            const int current = Windows.currentWindow;
            for (int i = 1; i <= Windows.windowCount && failure.empty(); ++i) {
                if (mostBytes[i] > MaxHistoryBytes - BoundMargin) {
                    ++skipped;
                    continue;
                }
                CheckWindow(i,
                            "seed " + std::to_string(seed) + " round " + std::to_string(round) +
                                " window " + std::to_string(i),
                            original[i], cursorBefore[i], modifiedBefore[i], !withUndo);
            }
            Windows.currentWindow = static_cast<uint8_t>(current);
        }
    }

    void RunAll(bool withUndo, bool utf8 = false, bool tabs = false) {
        std::vector<std::string> texts =
            utf8 ? std::vector<std::string>{MultilingualText(40000)} : Texts();
        if (tabs) {
            std::string text;
            const std::string piece = ReadRepositoryFixture("tab-indented.txt");
            while (text.size() < 20000) text += piece;
            for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
                text.replace(at, 1, "\r\n");
            texts = {text};
        }
        const long perRun = KeyCount() / (utf8 || tabs ? 5 : 1) /
                            static_cast<long>(texts.size() * std::size(Seeds));
        for (const std::string& text : texts)
            for (uint32_t seed : Seeds) {
                Run(text, seed, perRun, withUndo, utf8, tabs);
                ASSERT_TRUE(failure.empty()) << failure;
            }
        EXPECT_GT(checked, 0);
        EXPECT_LE(skipped * 20, checked) << "too many rounds came near the bound";
    }
};

TEST_P(UndoPropertyTest, UndoingEveryStepGivesBackTheTextAndTheCursor) { RunAll(false); }

// Once with large-files = on over a text of 300 KB, undo and redo among the keys.
TEST_P(UndoPropertyTest, UndoAndRedoKeysOver300KBWithLargeFiles) {
    std::string text = Texts()[0];
    const std::string piece = text;
    while (text.size() < 300000) text += piece;
    const long perRun = KeyCount() / 10 / static_cast<long>(std::size(Seeds));
    for (uint32_t seed : Seeds) {
        Run(text, seed, perRun, true, false, false, true);
        ASSERT_TRUE(failure.empty()) << failure;
    }
    EXPECT_GT(checked, 0);
    EXPECT_LE(skipped * 20, checked) << "too many rounds came near the bound";
}

TEST_P(UndoPropertyTest, UndoAndRedoKeysAmongTheOthers) { RunAll(true); }

TEST_P(UndoPropertyTest, UndoingEveryStepInUtf8Windows) { RunAll(false, true); }

TEST_P(UndoPropertyTest, UndoAndRedoKeysInUtf8Windows) { RunAll(true, true); }

TEST_P(UndoPropertyTest, UndoAndRedoKeysInWindowsThatTypeTabs) { RunAll(true, false, true); }

INSTANTIATE_TEST_SUITE_P(Keymaps, UndoPropertyTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "common" : "dos";
                         });

}  // namespace

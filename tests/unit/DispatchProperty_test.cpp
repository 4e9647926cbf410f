// Random key codes from the command table driven through the key reader and
// the dispatcher on a real text, with the text's invariants checked after
// every command; the same on UTF-8 windows of multilingual text, whose text
// must stay valid UTF-8 with every position on a character. Prompts, menus and
// errors read their answers from the same random stream. WYN_PROPERTY_KEYS
// changes the number of keys (default 200,000, and a fifth of it in UTF-8).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CommandKeys.h"
#include "Fixture.h"
#include "TextRecount.h"
#include "Utf8Windows.h"
#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Menu.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

constexpr long DefaultKeyCount = 200000;
constexpr uint32_t Seeds[] = {1, 29, 4711, 90125};
constexpr int BatchKeys = 400;  // keys queued at once, so that prompts find their answers

long KeyCount() { return PropertyKeyCount(DefaultKeyCount); }

std::string FixtureText() {
    std::string here = __FILE__;
    const std::string tail = "tests/unit/DispatchProperty_test.cpp";
    if (here.size() >= tail.size() &&
        here.compare(here.size() - tail.size(), tail.size(), tail) == 0) {
        std::ifstream f(
            here.substr(0, here.size() - tail.size()) + "../shared/fixtures/dos/DOSMES.ASM",
            std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        std::string t = s.str();
        const size_t end = t.find('\x1A');
        if (end != std::string::npos) t.resize(end);
        if (!t.empty()) return t.substr(0, 30000);
    }
    // Without the fixture: assembly-like lines with tabs, brackets, lone CRs and long lines.
    std::string t;
    for (int i = 0; i < 400; ++i) {
        t += "label" + std::to_string(i) + ":\tmov ax, [bx+" + std::to_string(i * 3) +
             "]\t; (load) {w}";
        if (i % 17 == 0) t += std::string(120, 'x');
        t += (i % 11 == 5) ? "\r" : "\r\n";
    }
    return t;
}

// The edits each window's history was handed after the last key, as the
// dispatcher's hand-over shows them.
std::vector<Edit> HandedOver[MaxWindows + 1];

void CollectEdits(int window, const std::vector<Edit>& edits) {
    HandedOver[window].insert(HandedOver[window].end(), edits.begin(), edits.end());
}

class DispatchPropertyTest : public EditorTest {
protected:
    std::string failure;  // the first broken invariant, empty while all hold
    long dispatched = 0;  // keys dispatched over all runs

    void Check(int windowIndex, long step, KeyCode key) {
        const VaviWindow& w = Windows.windows[windowIndex];
        std::ostringstream where;
        where << "window " << windowIndex << " after key " << key << " (step " << step << "): ";
        if (w.length < 1 || w.length > MaxTextLength) {
            failure = where.str() + "length " + std::to_string(w.length);
            return;
        }
        if (w.text[w.length] != EndOfTextByte) {
            failure = where.str() + "last byte " + std::to_string(w.text[w.length]);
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

    // Each window's text as its recorded edits say it is: the edits handed
    // over after every key, applied in order to the text it started from,
    // must give the text it has.
    std::string replayed[MaxWindows + 1];

    void CheckEdits(int windowIndex, long step, KeyCode key) {
        VaviWindow& w = Windows.windows[windowIndex];
        std::string& t = replayed[windowIndex];
        std::vector<Edit> edits;
        edits.swap(HandedOver[windowIndex]);
        for (const Edit& e : edits) {
            if (e.offset < 1 || e.offset - 1 + e.removed.size() > t.size() ||
                t.compare(e.offset - 1, e.removed.size(), e.removed) != 0) {
                failure = "window " + std::to_string(windowIndex) + " after key " +
                          std::to_string(key) + " (step " + std::to_string(step) +
                          "): an edit at " + std::to_string(e.offset) +
                          " removes bytes the text did not hold";
                return;
            }
            t.replace(e.offset - 1, e.removed.size(), e.inserted);
        }
        if (t != std::string(reinterpret_cast<const char*>(w.text + 1), w.length))
            failure = "window " + std::to_string(windowIndex) + " after key " +
                      std::to_string(key) + " (step " + std::to_string(step) +
                      "): the edits replayed differ from the text";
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
    // UTF-8 windows when utf8.
    void Run(uint32_t seed, long keys, bool utf8 = false) {
        ResetState();
        platform.input.clear();
        Windows.windowCount = 3;
        PrepareMenus();
        WatchEdits = CollectEdits;
        for (std::vector<Edit>& e : HandedOver) e.clear();
        std::mt19937 rng(seed);
        Settings.wrapLength = static_cast<uint16_t>(seed % 3 == 0 ? 0 : 20 + rng() % 60);
        Settings.tabSpacing = static_cast<uint16_t>(rng() % 3 == 0 ? 0 : 1 + rng() % 8);
        Settings.autoIndent = (rng() & 1) != 0;
        Settings.insertMode = (rng() & 3) != 0;
        Settings.dotsForSpaces = (rng() & 1) != 0;
        LoadTexts(utf8 ? MultilingualText(30000) : FixtureText(), utf8);
        const std::vector<KeyCode>& table = EditorCommandKeys();

        // An error display discards the keys typed ahead, so the count is of
        // keys dispatched, not of keys queued.
        long step = 0;
        while (step < keys && failure.empty()) {
            for (int i = 0; i < BatchKeys; ++i) {
                // About a third typed characters, the rest commands.
                const uint32_t r = rng();
                if (r % 3 == 0) {
                    platform.PushKey(utf8 ? RandomCharacterKey(r >> 8)
                                          : static_cast<KeyCode>((r >> 8) % 256));
                } else {
                    const KeyCode code = table[(r >> 8) % table.size()];
                    if (code == KeyPaste)
                        platform.PushPaste(utf8 ? MultilingualPaste
                                                : "pasted (text)\r\n\t{more}\r\n");
                    else platform.PushKey(code);
                }
            }
            // A chain of macros can call itself for ever; the turns of one batch are bounded.
            long turns = 0;
            while ((platform.KeyWaiting() || Macros.PlayDepth > 0) && failure.empty()) {
                if (++turns > 50L * BatchKeys) Macros.PlayDepth = 0;
                // Only the current window's text changes; a command may switch
                // windows, so the window before and the one after are checked.
                const int before = Windows.currentWindow;
                KeyCode key = ReadKeyCode();
                Dispatch(key);
                ++step;
                Check(before, step, key);
                if (Windows.currentWindow != before && failure.empty())
                    Check(Windows.currentWindow, step, key);
                for (int i = 1; i <= Windows.windowCount && failure.empty(); ++i)
                    CheckEdits(i, step, key);
            }
            // A prompt that ran out of keys saw the terminal go; the next batch
            // starts with a keyboard again.
            Prog.Hangup = false;
            Macros.pendingInput.clear();
        }
        dispatched += step;
    }
};

TEST_F(DispatchPropertyTest, InvariantsHoldAfterEveryKey) {
    const long total = KeyCount();
    const long perSeed = total / static_cast<long>(std::size(Seeds));
    for (uint32_t seed : Seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Run(seed, perSeed);
        ASSERT_TRUE(failure.empty()) << failure;
    }
    EXPECT_GE(dispatched, perSeed * static_cast<long>(std::size(Seeds)));
}

TEST_F(DispatchPropertyTest, InvariantsHoldAfterEveryKeyInUtf8Windows) {
    const long perSeed = KeyCount() / 5 / static_cast<long>(std::size(Seeds));
    for (uint32_t seed : Seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Run(seed, perSeed, true);
        ASSERT_TRUE(failure.empty()) << failure;
    }
    EXPECT_GE(dispatched, perSeed * static_cast<long>(std::size(Seeds)));
}

TEST_F(DispatchPropertyTest, FixtureOrFallbackTextIsSubstantial) {
    // The run above is only worth its time on a text with many lines.
    const std::string t = FixtureText();
    size_t crs = 0;
    for (char c : t) crs += c == '\r';
    EXPECT_GT(crs, 100u);
    EXPECT_LT(t.size(), static_cast<size_t>(MaxTextLength));
}

}  // namespace

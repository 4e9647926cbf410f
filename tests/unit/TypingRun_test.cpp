// The typed-run path against typing key by key: the same random key streams
// (typing mixed with every other command that stays inside the editor, undo
// and redo among them; word wrap on and off, overwrite mode, a text near the
// buffer's limit) are played through MainLoopTurn once with typed runs and
// once without. Wherever both have read the same keys, everything a user or a
// later command can see must be the same: the texts, cursors, marks, saved
// positions, `modified`, the screen grid and the frame shown, the bells,
// messages, the paste buffer and the macros. The same in UTF-8 windows of
// multilingual text, where only ASCII runs and every other character goes key
// by key, and where every turn leaves the text valid UTF-8 with every
// position on a character; and in windows of Linux files that type tabs,
// where a typed tab is a typed character of the step it joins.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "CommandKeys.h"
#include "Fixture.h"
#include "FixtureTexts.h"
#include "Utf8Windows.h"
#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Video.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"
#include "vavi/Blocks.h"

namespace {

constexpr uint32_t Seeds[] = {3, 77, 2024, 65521};
constexpr int EventsPerStream = 3000;

struct Variant {
    const char* name;
    uint16_t wrapLength;  // 0 = off
    bool insertMode;
    bool nearlyFull;  // the first window's text a few dozen bytes short of the limit
};

constexpr Variant Variants[] = {
    {"wrap off", 0, true, false},
    {"wrap at 24", 24, true, false},
    {"overwrite, wrap at 60", 60, false, false},
    {"near a full buffer", 0, true, true},
    {"near a full buffer, wrap at 12", 12, true, true},
};

// One scripted keyboard event: a key, a pause (the screen is then refreshed)
// or a terminal paste.
struct ScriptEvent {
    enum Kind { Key, Pause, Paste } kind = Key;
    KeyCode key = 0;
    std::string paste;
};

std::vector<ScriptEvent> MakeStream(uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    static const std::string Letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
        ".,;:!?()[]{}<>'\"-+=*/\\\x80\x82\xE1\xFF";
    static const uint32_t Odd[] = {1, 9, 10, 13, 26, 27, 31, 127};
    std::vector<ScriptEvent> s;
    while (static_cast<int>(s.size()) < EventsPerStream) {
        const int r = pick(100);
        if (r < 62) {
            // A word, mostly followed by a space, sometimes by two.
            const int len = 1 + pick(9);
            for (int i = 0; i < len; ++i)
                s.push_back(
                    {ScriptEvent::Key,
                     static_cast<uint8_t>(
                         Letters[static_cast<size_t>(pick(static_cast<int>(Letters.size())))]),
                     {}});
            if (pick(10) < 8) s.push_back({ScriptEvent::Key, ' ', {}});
            if (pick(10) == 0) s.push_back({ScriptEvent::Key, ' ', {}});
        } else if (r < 70) {
            s.push_back({ScriptEvent::Key, KeyEnter, {}});
        } else if (r < 88) {
            const auto& keys = EditorCommandKeys();
            s.push_back({ScriptEvent::Key,
                         keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))],
                         {}});
        } else if (r < 92) {
            s.push_back({ScriptEvent::Key, Odd[pick(sizeof Odd / sizeof Odd[0])], {}});
        } else if (r < 99) {
            s.push_back({ScriptEvent::Pause, 0, {}});
        } else {
            s.push_back({ScriptEvent::Paste, 0, pick(2) ? "pasted words\r\n  and more" : "x"});
        }
    }
    return s;
}

std::string BaseText(bool nearlyFull) {
    std::string t;
    for (int i = 0; t.size() < 2500; ++i) {
        t += "line " + std::to_string(i) + " with (some) words";
        if (i % 7 == 3)
            t += "    and a longer tail that runs past the wrap length of most settings";
        t += (i % 13 == 6) ? "\r" : "\r\n";
    }
    if (nearlyFull) {
        while (t.size() < MaxTextLength() - 60u) t += "filler text for a full buffer\r\n";
        t.resize(MaxTextLength() - 60u);
    }
    return t;
}

uint64_t Hash(const void* p, size_t n) {
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(p), n));
}

struct Snapshot {
    size_t consumed = 0;  // scripted events taken when the turn ended
    std::string state;    // every compared value, one "name=value" per line
};

class TypingRunTest : public EditorTest {
protected:
    // Everything compared after a turn. Whatever else a later command can see
    // of a window (a history of its changes, say) belongs here as well.
    std::string State() const {
        std::ostringstream s;
        for (int i = 1; i <= Windows.windowCount; ++i) {
            const VaviWindow& w = Windows.windows[i];
            const std::string text = TextCopy(w, 1, w.length + 1);  // the gap left where it is
            s << "w" << i << ".text=" << w.length << "/" << Hash(text.data(), text.size()) << "\n"
              << "w" << i << ".cursor=" << w.cursor.offset << "," << w.cursor.line << ","
              << w.cursor.column << "\n"
              << "w" << i << ".mark=" << w.mark << "\n"
              << "w" << i << ".modified=" << w.modified << "\n"
              << "w" << i << ".screenTop=" << w.screenTop.offset << "," << w.screenTop.line << ","
              << w.screenTop.column << "\n"
              << "w" << i << ".columns=" << w.firstColumn << "," << w.wantedColumn << "\n"
              << "w" << i << ".saved=";
            for (int k = 1; k <= w.savedCount; ++k) s << w.savedPositions[k] << " ";
            s << "\nw" << i << ".name=" << w.fileName << "," << w.partiallyRead << "\n";
            // The undo history: a run must undo exactly as its keys typed one by one.
            const UndoHistory& h = Histories.windows[i];
            s << "w" << i << ".history=" << h.log.size() - h.logHead << "/"
              << Hash(h.log.data() + h.logHead, h.log.size() - h.logHead) << " done=" << h.done
              << " saved=" << h.savedAt << " open=" << int(h.open) << "," << h.openExists << ","
              << int(h.lastTyped) << " steps=";
            for (size_t k = h.stepHead; k < h.steps.size(); ++k) {
                const UndoStep& st = h.steps[k];
                s << st.start - h.logHead << ":" << st.cursorBefore << "," << st.markBefore << ","
                  << st.cursorAfter << "," << st.markAfter << " ";
            }
            s << "\n";
        }
        s << "current=" << int(Windows.currentWindow) << "\n"
          << "insert=" << Settings.insertMode << " wrap=" << Settings.wrapLength << "\n"
          << "grid=" << Hash(Screen.cells.data(), Screen.cells.size() * sizeof(Cell)) << "\n"
          << "row25=" << ScreenRow(25) << "\n"
          << "screen=" << int(Screen.cursorCol) << "," << int(Screen.cursorRow) << ","
          << Screen.cursorShape << "," << Screen.StatusLineDue << ","
          << int(Screen.CurrentAttribute) << "\n"
          << "frame=" << Hash(platform.frame.data(), platform.frame.size() * sizeof(Cell)) << ","
          << platform.frameCol << "," << platform.frameRow << "," << platform.frameCursorMode << ","
          << platform.presents << "\n"
          << "bells=" << platform.bells << "\n"
          << "paste=" << Paste.length << "/" << Hash(Paste.bytes.data(), Paste.length) << "\n"
          << "pasted=" << Input.PastedText << "\n"
          << "macros=" << int(Macros.RecordingMacro) << "," << int(Macros.PlayDepth) << ","
          << Hash(Macros.lengths, sizeof Macros.lengths) << ","
          << Hash(Macros.keys, sizeof Macros.keys) << "\n"
          << "flags=" << Prog.CancelFlag << "," << Prog.Hangup << "\n";
        return s.str();
    }

    // The editor as it starts, before the variant's settings and text.
    void Reset() {
        ResetState();
        platform.input.clear();
        platform.presents = 0;
        platform.bells = 0;
        std::fill(std::begin(platform.frame), std::end(platform.frame), Cell{});
        platform.frameCol = platform.frameRow = platform.frameCursorMode = 1;
    }

    void Queue(const std::vector<ScriptEvent>& stream) {
        for (const ScriptEvent& e : stream) {
            if (e.kind == ScriptEvent::Key) platform.PushKey(e.key);
            else if (e.kind == ScriptEvent::Pause) platform.PushTimeout();
            else platform.PushPaste(e.paste);
        }
    }

    void Start(const Variant& v, const std::vector<ScriptEvent>& stream) {
        Reset();
        Settings.wrapLength = v.wrapLength;
        Settings.insertMode = v.insertMode;
        SetText(BaseText(v.nearlyFull));
        SetCursor(static_cast<uint32_t>(Cur().length / 2));
        Queue(stream);
    }

    // Plays the queued stream (start queues it) with typed runs, then again
    // key by key from the same start, and compares the states wherever both
    // have read the same keys. Counts the turns each path took.
    void Compare(const std::function<void()>& start, size_t total, size_t& turnsWithRuns,
                 size_t& turnsKeyByKey) {
        start();
        std::vector<Snapshot> withRuns;
        while (MainLoopTurn(true)) {
            withRuns.push_back({total - platform.input.size(), State()});
            for (int i = 1; i <= Windows.windowCount; ++i) {
                if (Windows.windows[i].format.utf8) {
                    ASSERT_EQ(Utf8WindowFault(Windows.windows[i]), "") << "window " << i;
                }
            }
        }
        withRuns.push_back({total - platform.input.size(), State()});

        start();
        size_t next = 0, turns = 0;
        bool stop = false;
        while (!stop) {
            stop = !MainLoopTurn(false);
            ++turns;
            const size_t consumed = total - platform.input.size();
            ASSERT_LT(next, withRuns.size());
            if (consumed < withRuns[next].consumed) continue;
            ASSERT_EQ(consumed, withRuns[next].consumed)
                << "key by key passed the end of a run without stopping there";
            const std::string state = State();
            ASSERT_EQ(state, withRuns[next].state) << "after " << consumed << " events:\n"
                                                   << FirstDifference(withRuns[next].state, state);
            ++next;
        }
        EXPECT_EQ(next, withRuns.size());
        turnsWithRuns = withRuns.size();
        turnsKeyByKey = turns;
    }

    // The first line where two states differ, for the failure message.
    static std::string FirstDifference(const std::string& a, const std::string& b) {
        std::istringstream sa(a), sb(b);
        std::string la, lb;
        while (std::getline(sa, la)) {
            if (!std::getline(sb, lb)) lb = "(nothing)";
            if (la != lb) return "typed runs: " + la + "\none by one: " + lb;
        }
        return "(no line differs)";
    }
};

TEST_F(TypingRunTest, RunsLeaveTheStateOfTypingKeyByKey) {
    size_t turnsWithRuns = 0, turnsKeyByKey = 0;
    for (const Variant& v : Variants) {
        for (uint32_t seed : Seeds) {
            SCOPED_TRACE(std::string(v.name) + ", seed " + std::to_string(seed));
            const std::vector<ScriptEvent> stream = MakeStream(seed);
            size_t withRuns = 0, keyByKey = 0;
            Compare([&] { Start(v, stream); }, stream.size(), withRuns, keyByKey);
            if (HasFatalFailure()) return;
            turnsWithRuns += withRuns;
            turnsKeyByKey += keyByKey;
        }
    }
    // The streams are mostly typing: the runs must have taken many keys at once.
    EXPECT_LT(turnsWithRuns * 4, turnsKeyByKey * 3)
        << turnsWithRuns << " turns with runs, " << turnsKeyByKey << " key by key";
}

// Once with large-files = on over a text of 300 KB: the cursor past offset
// 65,535, the streams' runs and pastes as key by key.
TEST_F(TypingRunTest, RunsOver300KBWithLargeFilesLeaveTheStateOfTypingKeyByKey) {
    std::string text = BaseText(false);
    const std::string piece = text;
    while (text.size() < 300000) text += piece;
    for (const Variant& v : Variants) {
        if (v.nearlyFull) continue;  // a large window is never nearly full
        for (uint32_t seed : Seeds) {
            SCOPED_TRACE(std::string(v.name) + ", seed " + std::to_string(seed));
            const std::vector<ScriptEvent> stream = MakeStream(seed);
            auto start = [&] {
                Reset();
                SetOption(Opt("large-files", "on"));
                Settings.wrapLength = v.wrapLength;
                Settings.insertMode = v.insertMode;
                SetText(text);
                SetCursor(static_cast<uint32_t>(text.find("\r\n", 200000) + 3));
                Queue(stream);
            };
            size_t withRuns = 0, keyByKey = 0;
            Compare(start, stream.size(), withRuns, keyByKey);
            if (HasFatalFailure()) return;
            EXPECT_GT(withRuns, 0u);
        }
    }
}

TEST_F(TypingRunTest, RunsInUtf8WindowsLeaveTheStateOfTypingKeyByKey) {
    for (const Variant& v : Variants) {
        for (uint32_t seed : Seeds) {
            SCOPED_TRACE(std::string(v.name) + ", seed " + std::to_string(seed));
            // The same streams with a character of every kind among the letters.
            std::vector<ScriptEvent> stream = MakeStream(seed);
            std::mt19937 rng(seed);
            for (ScriptEvent& e : stream) {
                if (e.kind == ScriptEvent::Paste) e.paste = MultilingualPaste;
                if (e.kind == ScriptEvent::Key && e.key >= 'a' && e.key <= 'z' && rng() % 4 == 0)
                    e.key = RandomCharacterKey(rng());
            }
            const std::string text = MultilingualText(v.nearlyFull ? MaxTextLength() : 3000);
            auto start = [&] {
                Reset();
                Settings.wrapLength = v.wrapLength;
                Settings.insertMode = v.insertMode;
                // Near a full buffer: cut at a line end, a few dozen bytes short.
                std::string t = text;
                if (v.nearlyFull) t.resize(t.rfind("\r\n", MaxTextLength() - 60u) + 2);
                SetText(t);
                Cur().format.utf8 = true;
                SetCursor(static_cast<uint32_t>(t.find("\r\n", t.size() / 2) + 3));
                Queue(stream);
            };
            size_t withRuns = 0, keyByKey = 0;
            Compare(start, stream.size(), withRuns, keyByKey);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(TypingRunTest, RunsInWindowsThatTypeTabsLeaveTheStateOfTypingKeyByKey) {
    // A tab-indented text; the Tab key types a tab byte, which joins the typed
    // step as a character (the run itself ends before it).
    std::string text;
    for (const std::string piece = ReadRepositoryFixture("tab-indented.txt"); text.size() < 3000;)
        text += piece;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    size_t tabs = 0;
    for (const Variant& v : Variants) {
        if (v.nearlyFull) continue;
        for (const bool utf8 : {false, true}) {
            for (uint32_t seed : Seeds) {
                SCOPED_TRACE(std::string(v.name) + (utf8 ? ", U" : ", L") + ", seed " +
                             std::to_string(seed));
                // The same streams with tabs at word starts and for spaces.
                std::vector<ScriptEvent> stream = MakeStream(seed);
                std::mt19937 rng(seed);
                for (size_t i = 0; i < stream.size(); ++i) {
                    ScriptEvent& e = stream[i];
                    const bool wordStart =
                        i == 0 || stream[i - 1].key == ' ' || stream[i - 1].key == KeyEnter;
                    if (e.kind == ScriptEvent::Key &&
                        ((e.key == ' ' && rng() % 3 == 0) || (wordStart && rng() % 5 == 0)))
                        e.key = KeyTab;
                    if (e.kind == ScriptEvent::Key && e.key == KeyTab) ++tabs;
                }
                auto start = [&] {
                    Reset();
                    Settings.wrapLength = v.wrapLength;
                    Settings.insertMode = v.insertMode;
                    SetText(text);
                    Cur().format.linuxLines = true;
                    Cur().format.utf8 = utf8;
                    Windows.tabTyping = TabTyping::Tab;
                    SetTabRule(Cur(), true);
                    SetCursor(static_cast<uint32_t>(text.find("\r\n", text.size() / 2) + 3));
                    Queue(stream);
                };
                size_t withRuns = 0, keyByKey = 0;
                Compare(start, stream.size(), withRuns, keyByKey);
                if (HasFatalFailure()) return;
            }
        }
    }
    EXPECT_GT(tabs, 1000u);
}

// Runs across several words and runs of spaces, beside a step left open
// before them, a save and an undo back to the saved text: the run's keys make
// exactly the undo steps (cursor and mark before and after each included)
// that they make typed one by one.
TEST_F(TypingRunTest, RunsSplitIntoTheStepsOfTheirKeys) {
    using E = ScriptEvent;
    auto keys = [](const std::string& text) {
        std::vector<E> s;
        for (char c : text) s.push_back({E::Key, static_cast<uint8_t>(c), {}});
        return s;
    };
    auto key = [](KeyCode k) { return std::vector<E>{{E::Key, k, {}}}; };
    const std::vector<E> pause = {{E::Pause, 0, {}}};
    auto join = [](std::initializer_list<std::vector<E>> parts) {
        std::vector<E> s;
        for (const auto& p : parts) s.insert(s.end(), p.begin(), p.end());
        return s;
    };
    struct Case {
        const char* name;
        uint16_t wrapLength;
        std::vector<E> events;
    };
    const std::vector<Case> cases = {
        {"several words", 0, keys("one two  three   four five")},
        {"spaces first", 0, keys("   lead  in ")},
        {"only spaces", 0, keys("        ")},
        {"code page bytes and punctuation", 0,
         keys("a\xE1"
              "b, c\xFF. (d) \x80")},
        {"on from an open word", 0, join({keys("ab"), pause, keys("cd ef gh")})},
        {"after a word and its space", 0, join({keys("ab "), pause, keys("cd ef")})},
        {"spaces on from spaces", 0, join({keys("ab  "), pause, keys("  cd  ")})},
        {"after a save amid a word", 0, join({keys("ab c"), pause, key(KeyF2), keys("d ef g")})},
        {"after a save after a space", 0, join({keys("ab "), key(KeyF2), keys(" cd ef")})},
        {"undone to the saved text, then typed on", 0,
         join({keys("ab cd"), key(KeyF2), keys("ef gh"), key(KeyAltU), pause, keys("ij kl"),
               key(KeyAltU), key(KeyAltU), key(KeyAltO), keys("mn op")})},
        {"redone past the saved text", 0,
         join({keys("ab cd"), key(KeyF2), keys("ef gh"), key(KeyAltU), key(KeyAltU), key(KeyAltO),
               key(KeyAltO), keys("ij kl")})},
        {"a mark at the cursor", 0, join({key(KeyF5), keys("ab cd ef")})},
        {"a mark before the cursor", 0,
         join({key(KeyF5), key(KeyLeft), key(KeyLeft), keys("ab cd ef")})},
        {"a mark after the cursor", 0, join({key(KeyF5), key(KeyRight), keys("ab cd ef")})},
        {"word wrap between runs", 20,
         keys("the quick brown fox jumps over the lazy dog and on and on")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/runs.txt";
        std::remove(file.c_str());
        size_t withRuns = 0, keyByKey = 0;
        Compare(
            [&] {
                Reset();
                Settings.wrapLength = c.wrapLength;
                SetText("first line\r\nsecond line\r\n");
                Cur().fileName = file;
                SetCursor(7);
                Queue(c.events);
            },
            c.events.size(), withRuns, keyByKey);
        if (HasFatalFailure()) return;
        EXPECT_LT(withRuns, keyByKey) << "no run took several keys";
        const bool saves = std::any_of(c.events.begin(), c.events.end(),
                                       [](const E& e) { return e.key == KeyF2; });
        std::FILE* f = std::fopen(file.c_str(), "rb");
        EXPECT_EQ(f != nullptr, saves) << "the save went to the file";
        if (f != nullptr) std::fclose(f);
    }
}

// A history filled to a few bytes short of its bound: the steps that typed
// runs make, and the oldest steps they push out, are those of typing key by
// key.
TEST_F(TypingRunTest, RunsAtTheBoundOfTheHistory) {
    using E = ScriptEvent;
    // A paste and the deletion of its block make two steps of 18 + paste
    // bytes each (a record's header and the step's own entry), so 34 of
    // them fall 16 bytes short of the bound.
    constexpr size_t PasteBytes = MaxHistoryBytes / 34 - 18;
    std::vector<E> events;
    for (int i = 0; i < 17; ++i) {
        events.push_back({E::Paste, 0, std::string(PasteBytes, static_cast<char>('A' + i))});
        for (KeyCode k : {KeyCtrlPgUp, KeyF5, KeyCtrlPgDn, KeyShiftF6})
            events.push_back({E::Key, k, {}});
    }
    for (int i = 0; i < 12; ++i) {
        for (char c : std::string("alpha beta  gamma delta "))
            events.push_back({E::Key, static_cast<uint8_t>(c), {}});
        events.push_back({E::Pause, 0, {}});
    }
    size_t withRuns = 0, keyByKey = 0;
    Compare(
        [&] {
            Reset();
            SetText("");
            Queue(events);
        },
        events.size(), withRuns, keyByKey);
    if (HasFatalFailure()) return;
    EXPECT_LT(withRuns, keyByKey) << "no run took several keys";
    EXPECT_LE(HistoryBytes(1), MaxHistoryBytes);
    EXPECT_GT(HistoryBytes(1), MaxHistoryBytes - PasteBytes) << "the history was not at its bound";
}

// The same at the bound in a UTF-8 window, with code page characters of two
// bytes each among the letters: each key's whole character is one piece.
TEST_F(TypingRunTest, Utf8RunsAtTheBoundOfTheHistory) {
    using E = ScriptEvent;
    constexpr size_t PasteBytes = MaxHistoryBytes / 34 - 18;
    std::vector<E> events;
    for (int i = 0; i < 17; ++i) {
        events.push_back({E::Paste, 0, std::string(PasteBytes, static_cast<char>('A' + i))});
        for (KeyCode k : {KeyCtrlPgUp, KeyF5, KeyCtrlPgDn, KeyShiftF6})
            events.push_back({E::Key, k, {}});
    }
    for (int i = 0; i < 12; ++i) {
        for (KeyCode k : KeysOf("alpha b\xC3\xA9ta  g\xC3\xA4mma \xC2\xBD \xE4\xB8\xAD "))
            events.push_back({E::Key, k, {}});
        events.push_back({E::Pause, 0, {}});
    }
    size_t withRuns = 0, keyByKey = 0;
    Compare(
        [&] {
            Reset();
            SetText("");
            Cur().format.utf8 = true;
            Queue(events);
        },
        events.size(), withRuns, keyByKey);
    if (HasFatalFailure()) return;
    EXPECT_LT(withRuns, keyByKey) << "no run took several keys";
    EXPECT_GT(HistoryBytes(1), MaxHistoryBytes - PasteBytes) << "the history was not at its bound";
}

// In a UTF-8 window the room is counted in bytes of UTF-8: a code page
// character takes two or three, and the key whose character does not fit
// fails alone.
TEST_F(TypingRunTest, Utf8RunStopsAtTheRoomLeft) {
    SetText(std::string(MaxTextLength() - 5, 'x'));  // room for four more bytes
    Cur().format.utf8 = true;
    SetCursor(1);
    platform.PushKeys(
        KeysOf("a\xC3\xA9\xC3\xA9"
               "b"));  // a, é, é, b: 1 + 2 + 2 bytes
    platform.PushKey(KeyEsc);
    ASSERT_TRUE(MainLoopTurn(true));
    EXPECT_EQ(Text().substr(0, 4), "a\xC3\xA9x");
    EXPECT_EQ(Cur().cursor.offset, 4);
    const int bells = platform.bells;
    ASSERT_TRUE(MainLoopTurn(true));  // the second é fails alone
    EXPECT_EQ(platform.bells, bells + 1);
    EXPECT_EQ(Text().substr(0, 4), "a\xC3\xA9x");
}

// The run takes exactly what fits: the key that does not fit fails alone with
// error 1, as it does when typed by itself, and the keys after it still come.
TEST_F(TypingRunTest, RunStopsAtTheRoomLeft) {
    SetText(std::string(MaxTextLength() - 4, 'x'));  // room for three more bytes
    SetCursor(1);
    platform.PushText("abcd");
    platform.PushKey(KeyEsc);  // answers the error, which then drops the type-ahead
    platform.PushTimeout();
    platform.PushKey('e');
    ASSERT_TRUE(MainLoopTurn(true));
    EXPECT_EQ(Text().substr(0, 4), "abcx");
    EXPECT_EQ(Cur().cursor.offset, 4);
    const int bells = platform.bells;
    ASSERT_TRUE(MainLoopTurn(true));  // 'd' fails alone and waits for its answer
    EXPECT_EQ(platform.bells, bells + 1);
    EXPECT_EQ(Text().substr(0, 4), "abcx");
    ASSERT_EQ(platform.input.size(), 2u);
    EXPECT_EQ(platform.input.back().key, 'e');
    // The pause, then 'e' fails alone as well; its error finds the keyboard gone.
    EXPECT_FALSE(MainLoopTurn(true));
    EXPECT_EQ(platform.bells, bells + 2);
    EXPECT_EQ(Text().substr(0, 4), "abcx");
}

// Where a run ends: at a key that is not a plain character, before the byte
// that reaches past the wrap length, and never while a macro is recorded. It
// goes on across spaces and words (the undo history splits it into steps).
TEST_F(TypingRunTest, WhereRunsEnd) {
    struct Case {
        const char* name;
        uint16_t wrapLength;
        uint8_t recording;
        std::vector<KeyCode> keys;
        size_t takenByFirstTurn;
    };
    const std::vector<Case> cases = {
        {"across words", 0, 0, {'w', 'o', 'r', 'd', ' ', 'n', 'e', 'x', 't'}, 9},
        {"two spaces", 0, 0, {'a', ' ', ' ', 'b'}, 4},
        {"a space first", 0, 0, {' ', 'a'}, 2},
        {"Enter", 0, 0, {'a', 'b', KeyEnter, 'c'}, 2},
        {"a control byte", 0, 0, {'a', 'b', 1, 'c'}, 2},
        {"end-of-text byte", 0, 0, {'a', 26, 'c'}, 1},
        {"a command key", 0, 0, {'a', 'b', KeyLeft, 'c'}, 2},
        {"code page bytes", 0, 0, {0x80, 0xE1, 0xFF, KeyEnd}, 3},
        // The keys behind the first are tested four at a time: a stop at
        // each place in a four, with more keys after it.
        {"a control byte, first behind", 0, 0, {'a', 31, 'b', 'c', 'd', 'e'}, 1},
        {"a code above FFh, fifth behind",
         0,
         0,
         {'a', 'b', 'c', 'd', 'e', 0x120, 'f', 'g', 'h', 'i'},
         5},
        {"a control byte, sixth behind",
         0,
         0,
         {'a', 'b', 'c', 'd', 'e', 'f', 31, 'g', 'h', 'i', 'j'},
         6},
        {"byte 0, seventh behind",
         0,
         0,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 'h', 'i', 'j', 'k'},
         7},
        {"a code above FFh, eighth behind",
         0,
         0,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 256, 'i', 'j', 'k', 'l'},
         8},
        {"bytes 20h and FFh", 0, 0, {' ', 0xFF, ' ', 0xFF, 0xFF, ' ', 0x1F, 'x', 'y', 'z'}, 6},
        {"wrap length", 8, 0, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}, 3},
        {"at the wrap length", 5, 0, {'a', 'b'}, 1},
        {"recording a macro", 0, 1, {'a', 'b', 'c'}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        platform.input.clear();
        SetText("1234\r\n", true);
        SetCursor(5);  // column 5, at the line's end
        Settings.wrapLength = c.wrapLength;
        Macros.RecordingMacro = c.recording;
        platform.PushKeys(c.keys);
        const size_t before = platform.input.size();
        ASSERT_TRUE(MainLoopTurn(true));
        EXPECT_EQ(before - platform.input.size(), c.takenByFirstTurn);
    }
}

}  // namespace

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "setup/Config.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

// The ten codes follow one another, so 1 gives KeyAlt1 and 10 gives KeyAlt0. The range test in Run
// depends on the same order.
constexpr uint16_t AltKey(int n) { return static_cast<uint16_t>(KeyAlt1 - 1 + n); }  // n 1..10
// In a key list for Run: a pause in typing, so keys after it are not typed ahead.
constexpr uint16_t Pause = 0xFFFE;

// Runs the key reader with only the two macro commands bound, so the rules of
// recording and playback are seen apart from the editing commands: every
// other key is collected as delivered.
class MacroTest : public EditorTest {
protected:
    std::vector<KeyCode> delivered;
    int deepest = 0;  // largest PlayDepth seen after a command

    void SetMacro(int n, const std::vector<KeyCode>& keys) {
        for (size_t i = 0; i < keys.size(); ++i) Macros.keys[n][i + 1] = keys[i];
        Macros.lengths[n] = static_cast<uint16_t>(keys.size());
    }
    void SetMacro(int n, std::string_view notation) { SetMacro(n, KeysOf(notation)); }
    std::vector<KeyCode> MacroKeys(int n) const {
        return {Macros.keys[n] + 1, Macros.keys[n] + 1 + Macros.lengths[n]};
    }
    void Run(const std::vector<KeyCode>& keys) {
        for (KeyCode k : keys) {
            if (k == Pause) platform.PushTimeout();
            else platform.PushKey(k);
        }
        // A bound, so that a playback that never ends fails instead of hanging.
        for (int turns = 0; turns < 100000; ++turns) {
            if (platform.input.empty() && Macros.PlayDepth == 0 && Macros.pendingInput.empty())
                return;
            KeyCode key = ReadKeyCode();
            if (Prog.Hangup) return;
            if (key == KeyAltD) CmdDefineMacro();
            else if (key >= KeyAlt1 && key <= KeyAlt0) CmdPlayMacro(key);
            else delivered.push_back(key);
            deepest = std::max<int>(deepest, Macros.PlayDepth);
        }
        FAIL() << "playback did not end";
    }
    void Run(std::string_view notation) { Run(KeysOf(notation)); }
};

}  // namespace

TEST_F(MacroTest, RecordsAndPlaysThreeLetters) {
    Run("<M-d>3<Enter>abc<M-d>");
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(MacroKeys(3), KeysOf("abc"));
    delivered.clear();
    Run("<M-3>");
    EXPECT_EQ(delivered, KeysOf("abc"));
    EXPECT_EQ(deepest, 1);
}

TEST_F(MacroTest, PromptKeysAreNotRecorded) {
    SetMacro(5, KeysOf("old"));
    Run("<M-d><End><BS>5<Enter>new<M-d>");
    EXPECT_EQ(MacroKeys(5), KeysOf("new"));
}

TEST_F(MacroTest, EscAtTheNumberPromptChangesNothing) {
    SetMacro(1, KeysOf("keep"));
    Run("<M-d>7<Esc>x");
    EXPECT_TRUE(Prog.CancelFlag);
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(MacroKeys(1), KeysOf("keep"));
    EXPECT_EQ(Macros.lengths[7], 0);
    EXPECT_EQ(delivered, KeysOf("x"));
}

TEST_F(MacroTest, NumberOutsideOneToTenIsAskedAgain) {
    Run("<M-d>0<Enter><End><BS>10<Enter>q<M-d>");
    EXPECT_EQ(MacroKeys(10), KeysOf("q"));
}

// Only the call is refused. Recording goes on, so the r typed afterwards is stored and delivered,
// while the refused Alt+1 is in neither list.
TEST_F(MacroTest, CallingTheMacroBeingRecordedIsRefused) {
    // 'z' acknowledges the error display; keys typed ahead of it would go too.
    Run({KeyAltD, KeyEnter, 'q', AltKey(1), 'z', Pause, 'r', KeyAltD});
    EXPECT_EQ(MacroKeys(1), KeysOf("qr"));
    EXPECT_EQ(delivered, KeysOf("qr"));
    EXPECT_GT(platform.bells, 0);
}

TEST_F(MacroTest, CycleThroughAnotherMacroIsRefusedAndCancelled) {
    SetMacro(2, "<M-1>x");
    Run("<M-d><Enter><M-2>z");
    EXPECT_EQ(Macros.RecordingMacro, 1);
    EXPECT_EQ(Macros.lengths[1], 0);  // the Alt+2 is taken out again
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_TRUE(delivered.empty());  // the x is not typed
    EXPECT_EQ(ScreenRow(25).substr(0, 24), "Macro execution canceled");
}

TEST_F(MacroTest, PlayingAnotherMacroWhileRecordingStoresOnlyTheCall) {
    SetMacro(2, KeysOf("pq"));
    Run("<M-d><Enter><M-2><M-d>");
    EXPECT_EQ(MacroKeys(1), KeysOf("<M-2>"));
    EXPECT_EQ(delivered, KeysOf("pq"));
}

TEST_F(MacroTest, CallInLastPositionIsAJump) {
    Run("<M-d><Enter><M-2><M-d><M-d>2<Enter>y<M-d>");
    delivered.clear();
    deepest = 0;
    Run("<M-1>");
    EXPECT_EQ(delivered, KeysOf("y"));
    EXPECT_EQ(deepest, 1);
}

TEST_F(MacroTest, TenLevelsPlayAndReturnToTheKeyAfterEachCall) {
    for (int n = 1; n <= 9; ++n) SetMacro(n, {AltKey(n + 1), static_cast<uint16_t>('a' + n - 1)});
    SetMacro(10, KeysOf("j"));
    Run("<M-1>");
    EXPECT_EQ(delivered, KeysOf("jihgfedcba"));
    EXPECT_EQ(deepest, 10);
    EXPECT_EQ(platform.bells, 0);
}

TEST_F(MacroTest, EleventhLevelStopsAllPlayback) {
    for (int n = 1; n <= 9; ++n) SetMacro(n, {AltKey(n + 1), static_cast<uint16_t>('a' + n - 1)});
    SetMacro(10, "<M-1>j");
    Run("<M-1>z");
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_TRUE(delivered.empty());
    EXPECT_GT(platform.bells, 0);
    EXPECT_TRUE(platform.input.empty());  // 'z' went to the error display
}

TEST_F(MacroTest, EmptyMacroDoesNothing) {
    Run("<M-5>a");
    EXPECT_EQ(delivered, KeysOf("a"));
    EXPECT_EQ(platform.bells, 0);
    EXPECT_EQ(deepest, 0);
}

TEST_F(MacroTest, HundredKeysFitTheHundredAndFirstDoesNot) {
    std::vector<KeyCode> keys = KeysOf("<M-d>6<Enter>");
    keys.insert(keys.end(), MacroMaxKeys, 'k');
    keys.push_back(KeyAltD);
    Run(keys);
    EXPECT_EQ(Macros.lengths[6], MacroMaxKeys);
    EXPECT_EQ(platform.bells, 0);

    keys = KeysOf("<M-d>6<Enter>");
    keys.insert(keys.end(), MacroMaxKeys + 1, 'k');
    keys.push_back('z');  // acknowledges error 6
    delivered.clear();
    Run(keys);
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(Macros.lengths[6], MacroMaxKeys);
    EXPECT_EQ(delivered.size(), static_cast<size_t>(MacroMaxKeys + 1));
    EXPECT_GT(platform.bells, 0);
}

TEST_F(MacroTest, LengthAboveHundredIsNeverReadBeyondTheHundredKeys) {
    SetMacro(1, std::vector<KeyCode>(MacroMaxKeys, 'k'));
    Macros.lengths[1] = 150;  // only a damaged configuration holds this
    Run("<M-1>");
    EXPECT_EQ(delivered, std::vector<KeyCode>(MacroMaxKeys, 'k'));
}

TEST_F(MacroTest, EndlessTailCycleStopsOnAQueuedEscAndKeepsOtherKeys) {
    SetMacro(1, "a<M-2>");
    SetMacro(2, "b<M-1>");
    Run("<M-1>x<Esc>y");
    EXPECT_EQ(Macros.PlayDepth, 0);
    ASSERT_GE(delivered.size(), 4u);
    // Playback ended long before the bound, and the typed keys came after it.
    EXPECT_LT(delivered.size(), 2000u);
    EXPECT_EQ(delivered[delivered.size() - 2], 'x');
    EXPECT_EQ(delivered.back(), 'y');
    for (size_t i = 0; i + 2 < delivered.size(); ++i)
        ASSERT_EQ(delivered[i], i % 2 == 0 ? 'a' : 'b') << "at " << i;
    EXPECT_TRUE(platform.input.empty());
}

TEST_F(MacroTest, EndlessCycleShowsTheCancelMessageWhileWaitingForTheNextKey) {
    SetMacro(1, "a<M-1>");
    platform.PushKey(AltKey(1));
    CmdPlayMacro(ReadKeyCode());
    platform.PushKey(KeyEsc);
    platform.PushTimeout();  // the reader shows the screen here
    platform.PushKey('q');
    KeyCode key = 0;
    for (int turns = 0; turns < 100000; ++turns) {
        key = ReadKeyCode();
        if (key >= KeyAlt1 && key <= KeyAlt0) CmdPlayMacro(key);
        else if (key != 'a') break;
    }
    EXPECT_EQ(key, 'q');
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_FALSE(Prog.Hangup);
    EXPECT_EQ(platform.FrameRow(25).substr(0, 24), "Macro execution canceled");
}

TEST_F(MacroTest, HangupDuringEndlessPlaybackStopsIt) {
    SetMacro(1, "a<M-2>");
    SetMacro(2, "b<M-1>");
    platform.PushKey(AltKey(1));
    platform.input.push_back({InputKind::Hangup, 0, {}});
    Run("");
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_TRUE(Prog.Hangup);
    EXPECT_EQ(ReadKeyCode(), KeyEsc);
}

TEST_F(MacroTest, TypedMacroReallyTypesThroughTheDispatcher) {
    SetText("|", true);
    Press("<M-d>3<Enter>abc<M-d>");
    EXPECT_EQ(Text(), "abc");
    Press("<M-3>");
    EXPECT_EQ(Text(), "abcabc");
    EXPECT_EQ(Cur().cursor.offset, 7);
}

// Macros through the main loop, as the terminal shows them.
using MacroLoopTest = MacroTest;

TEST_F(MacroLoopTest, PlayedKeysAreShownOnlyOnceThePlaybackEnds) {
    // A prompt reached from inside the macro waits on the keyboard: the text
    // rows there are still those drawn before the playback began.
    SetText("");
    SetMacro(3, "ab<M-d>");
    platform.PushKey(AltKey(3));
    MainLoop();
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(FrameRow(1), "");
    EXPECT_EQ(FrameRow(25).rfind("Define keyboard Macro nr. (1-10): ", 0), 0u) << FrameRow(25);

    // Without a wait inside, the playback's end brings one refresh.
    ResetState();
    SetText("");
    SetMacro(3, "abc");
    platform.PushKey(AltKey(3));
    MainLoop();
    EXPECT_EQ(FrameRow(1), "abc");
    EXPECT_EQ(FrameRow(25).substr(0, 1), "A");
}

TEST_F(MacroLoopTest, CycleThroughAnotherMacroWhileRecording) {
    SetText("");
    SetMacro(2, "<M-1>x");
    const int bells = platform.bells;
    Loop("<M-d><Enter><M-2>");
    // The error waited with its text on the screen.
    EXPECT_EQ(ErrorShown(), "Cyclic macro definition. Key ignored (Press any key)");
    EXPECT_GT(platform.bells, bells);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Macros.lengths[1], 0);

    ResetState();
    SetText("");
    SetMacro(2, "<M-1>x");
    Queue("<M-d><Enter><M-2>");
    QueueErrorAnswer();
    Loop({});
    EXPECT_EQ(Text(), "") << "the x after the refused call is not typed";
    EXPECT_EQ(Macros.lengths[1], 0);
    EXPECT_EQ(Macros.RecordingMacro, 1);
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_EQ(FrameRow(25), "Macro execution canceled");

    // The next key brings the status line back, with "Def" as recording goes on.
    Loop("q");
    EXPECT_EQ(MacroKeys(1), KeysOf("q"));
    EXPECT_EQ(Text(), "q");
    EXPECT_EQ(platform.FrameRow(25).substr(72, 3), "Def");
}

TEST_F(MacroLoopTest, CallRecordedIntoAnEmptyMacroLaterPlaysIt) {
    SetText("");
    Loop("<M-d><Enter><M-2><M-d>");
    EXPECT_EQ(MacroKeys(1), KeysOf("<M-2>"));
    Loop("<M-d><End><BS>2<Enter>y<M-d>");
    EXPECT_EQ(Text(), "y");
    Loop("<M-1>");
    EXPECT_EQ(Text(), "yy");
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_EQ(platform.bells, 0);
}

TEST_F(MacroLoopTest, EmptyMacroDoesNothingAndSaysNothing) {
    SetText("ab|c", true);
    Loop("<M-5>");
    EXPECT_EQ(Text(), "abc");
    EXPECT_FALSE(Cur().modified);
    EXPECT_EQ(platform.bells, 0);
    EXPECT_EQ(FrameRow(25).substr(0, 9), "A  L 1   ");
}

TEST_F(MacroLoopTest, HundredKeysThroughTheEditor) {
    SetText("");
    std::vector<KeyCode> keys = KeysOf("<M-d>4<Enter>");
    keys.insert(keys.end(), MacroMaxKeys, 'k');
    keys.push_back(KeyAltD);
    Loop(keys);
    EXPECT_EQ(Macros.lengths[4], MacroMaxKeys);
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(platform.bells, 0);
    EXPECT_EQ(Text(), std::string(100, 'k'));
    EXPECT_EQ(platform.FrameRow(25).substr(72, 3), "   ");

    // A 101st key: error 6, recording ends, the key is still typed.
    ResetState();
    SetText("");
    keys = KeysOf("<M-d>4<Enter>");
    keys.insert(keys.end(), MacroMaxKeys + 1, 'k');
    platform.PushKeys(keys);
    QueueErrorAnswer();
    Loop({});
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(Macros.lengths[4], MacroMaxKeys);
    EXPECT_EQ(Text(), std::string(101, 'k'));
    EXPECT_GT(platform.bells, 0);

    ResetState();
    SetText("");
    keys = KeysOf("<M-d>4<Enter>");
    keys.insert(keys.end(), MacroMaxKeys + 1, 'k');
    Loop(keys);
    EXPECT_EQ(ErrorShown(), "Maximum macro length reached. End of define mode (Press any key)");
}

TEST_F(MacroLoopTest, MacroNumberPromptAnswers) {
    struct Row {
        const char* name;
        const char* typed;  // the answer in key notation, replacing the default 1
        int recording;      // 0: refused, then left with Esc
    };
    const Row rows[] = {
        {"0", "0", 0},
        {"11", "11", 0},
        {"1a", "1a", 0},
        {"70000", "70000", 0},
        {"empty", "<End><BS>", 0},
        {"a minus sign", "-1", 0},
        {"blank then 7", " 7", 7},
        {"$A", "$A", 10},
        {"$a", "$a", 10},
        {"+3", "+3", 3},
        {"Enter keeps 1", "", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ResetState();
        SetText("");
        const int bells = platform.bells;
        Loop("<M-d>" + std::string(r.typed) + "<Enter>" + (r.recording == 0 ? "<Esc>" : ""));
        EXPECT_EQ(Macros.RecordingMacro, r.recording);
        EXPECT_EQ(platform.bells - bells, r.recording == 0 ? 1 : 0);
        EXPECT_EQ(Text(), "") << "no answer key reached the text";
    }
}

TEST_F(MacroLoopTest, ErrorDuringPlaybackLeavesTheCancelNoticeUntilTheNextKey) {
    SetText("ab|c", true);
    SetMacro(4, "<F6>x");  // F6 without a block: error 5
    Queue("<M-4>");
    QueueErrorAnswer();
    Loop({});
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_EQ(FrameRow(25), "Macro execution canceled");
    Loop("<Home>");
    EXPECT_EQ(FrameRow(25).substr(0, 1), "A");
}

TEST_F(MacroLoopTest, CharacterChosenInTheTableIsTypedAndRecorded) {
    // The table opens on character 0; three rows down and one right is 97.
    SetText("");
    Loop("<M-d><Enter><M-i><Down><Down><Down><Right><Enter><M-i><Esc><F1><Esc>b<M-d>");
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(MacroKeys(1), KeysOf("ab"));
    EXPECT_EQ(platform.bells, 0) << "neither F1 nor Alt+I reached the dispatcher";
}

namespace {

// Macros read from a damaged WYN.DAT may hold key words that no keystroke
// gives. The paste pseudo key among them must not replay the last paste.
class LoadedMacroKeysTest : public EditorTest {
protected:
    // A settings image whose macro 1 holds the given keys.
    static std::vector<uint8_t> ImageWithMacro1(const std::vector<KeyCode>& keys) {
        std::vector<uint8_t> image(ConfigBlockSize);
        EncodeConfig(image.data());
        for (size_t k = 0; k < keys.size(); ++k) {
            image[22 + 2 * k] = static_cast<uint8_t>(keys[k] & 0xFF);
            image[23 + 2 * k] = static_cast<uint8_t>(keys[k] >> 8);
        }
        image[2022] = static_cast<uint8_t>(keys.size());
        image[2023] = 0;
        return image;
    }
};

TEST_F(LoadedMacroKeysTest, PastePseudoKeysInALoadedMacroInsertNothing) {
    struct Case {
        const char* name;
        const char* keys;      // key notation
        std::string expected;  // the text after a paste of "pq" and Alt+1
    };
    const Case cases[] = {
        {"only paste keys", "<Paste><Paste><Paste>", "pq"},
        {"paste keys between letters", "a<Paste>b<Paste>", "pqab"},
        {"a paste key last", "x<Paste>", "pqx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        const std::vector<uint8_t> image = ImageWithMacro1(KeysOf(c.keys));
        ASSERT_EQ(DecodeConfig(image.data(), image.size()), "");
        SetText("|", true);
        platform.PushPaste("pq");
        Press("<M-1>");  // plays macro 1
        EXPECT_EQ(Text(), c.expected);
        EXPECT_EQ(Cur().cursor.offset, c.expected.size() + 1);
        EXPECT_EQ(Macros.PlayDepth, 0);
    }
}

TEST_F(LoadedMacroKeysTest, AKeyTypedAfterAnAllPasteMacroStillArrives) {
    const std::vector<uint8_t> image = ImageWithMacro1(KeysOf("<Paste><Paste>"));
    ASSERT_EQ(DecodeConfig(image.data(), image.size()), "");
    SetText("|", true);
    Press("<M-1>z");
    EXPECT_EQ(Text(), "z");
}

}  // namespace

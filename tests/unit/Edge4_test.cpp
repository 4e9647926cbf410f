// Whole-editor checks through the main loop: what the terminal shows while
// macros play, record and fail, the macro-number prompt's answers, and the
// key reader's hooks as the dispatcher sees them.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "shell/Dispatch.h"
#include "shell/Startup.h"
#include "shell/State.h"

namespace {

constexpr uint16_t AltKey(int n) { return static_cast<uint16_t>(KeyAlt1 - 1 + n); }  // n 1..10

class Edge4Test : public EditorTest {
protected:
    void SetMacro(int n, const std::vector<uint16_t>& keys) {
        for (size_t i = 0; i < keys.size(); ++i) Macros.keys[n][i + 1] = keys[i];
        Macros.lengths[n] = static_cast<uint16_t>(keys.size());
    }
    std::vector<uint16_t> MacroKeys(int n) const {
        return {Macros.keys[n] + 1, Macros.keys[n] + 1 + Macros.lengths[n]};
    }
    // The turns of the main loop over the queued keys: a refresh whenever no
    // key waits and no macro plays, then a key and its command. It stops where
    // the keys run dry, so the frame holds what the terminal showed at that
    // wait; a wait inside a command that finds nothing is the terminal gone.
    void Loop(const std::vector<uint16_t>& keys) {
        Prog.Hangup = false;
        platform.PushKeys(keys);
        for (;;) {
            if (Prog.Hangup) return;
            if (!KeyWaiting() && Macros.PlayDepth == 0) {
                RefreshDisplay();
                if (platform.input.empty()) {
                    FlushScreen();
                    return;
                }
            }
            uint16_t key = ReadKeyCode();
            if (Prog.Hangup) return;
            Dispatch(key);
        }
    }
    std::string FrameRow(int r) const {
        std::string row = platform.FrameRow(r);
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    }
};

TEST_F(Edge4Test, PlayedKeysAreShownOnlyOnceThePlaybackEnds) {
    // A prompt reached from inside the macro waits on the keyboard: the text
    // rows there are still those drawn before the playback began.
    SetText("");
    SetMacro(3, {'a', 'b', KeyAltD});
    platform.PushKey(AltKey(3));
    MainLoop();
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(FrameRow(1), "");
    EXPECT_EQ(FrameRow(25).rfind("Define keyboard Macro nr. (1-10): ", 0), 0u) << FrameRow(25);

    // Without a wait inside, the playback's end brings one refresh.
    ResetState();
    SetText("");
    SetMacro(3, {'a', 'b', 'c'});
    platform.PushKey(AltKey(3));
    MainLoop();
    EXPECT_EQ(FrameRow(1), "abc");
    EXPECT_EQ(FrameRow(25).substr(0, 1), "A");
}

TEST_F(Edge4Test, CycleThroughAnotherMacroWhileRecording) {
    SetText("");
    SetMacro(2, {AltKey(1), 'x'});
    const int bells = platform.bells;
    Loop({KeyAltD, KeyEnter, AltKey(2)});
    // The error waited with its text on the screen.
    EXPECT_EQ(ErrorShown(), "Cyclic macro definition. Key ignored (Press any key)");
    EXPECT_GT(platform.bells, bells);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Macros.lengths[1], 0);

    ResetState();
    SetText("");
    SetMacro(2, {AltKey(1), 'x'});
    platform.PushKeys({KeyAltD, KeyEnter, AltKey(2)});
    QueueErrorAnswer();
    Loop({});
    EXPECT_EQ(Text(), "") << "the x after the refused call is not typed";
    EXPECT_EQ(Macros.lengths[1], 0);
    EXPECT_EQ(Macros.RecordingMacro, 1);
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_EQ(FrameRow(25), "Macro execution canceled");

    // The next key brings the status line back, with "Def" as recording goes on.
    Loop({'q'});
    EXPECT_EQ(MacroKeys(1), std::vector<uint16_t>{'q'});
    EXPECT_EQ(Text(), "q");
    EXPECT_EQ(platform.FrameRow(25).substr(72, 3), "Def");
}

TEST_F(Edge4Test, CallRecordedIntoAnEmptyMacroLaterPlaysIt) {
    SetText("");
    Loop({KeyAltD, KeyEnter, AltKey(2), KeyAltD});
    EXPECT_EQ(MacroKeys(1), std::vector<uint16_t>{AltKey(2)});
    Loop({KeyAltD, KeyEnd, KeyBackspace, '2', KeyEnter, 'y', KeyAltD});
    EXPECT_EQ(Text(), "y");
    Loop({AltKey(1)});
    EXPECT_EQ(Text(), "yy");
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_EQ(platform.bells, 0);
}

TEST_F(Edge4Test, EmptyMacroDoesNothingAndSaysNothing) {
    SetText("ab|c", true);
    Loop({AltKey(5)});
    EXPECT_EQ(Text(), "abc");
    EXPECT_FALSE(Cur().modified);
    EXPECT_EQ(platform.bells, 0);
    EXPECT_EQ(FrameRow(25).substr(0, 9), "A  L 1   ");
}

TEST_F(Edge4Test, HundredKeysThroughTheEditor) {
    SetText("");
    std::vector<uint16_t> keys = {KeyAltD, '4', KeyEnter};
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
    keys = {KeyAltD, '4', KeyEnter};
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
    keys = {KeyAltD, '4', KeyEnter};
    keys.insert(keys.end(), MacroMaxKeys + 1, 'k');
    Loop(keys);
    EXPECT_EQ(ErrorShown(), "Maximum macro length reached. End of define mode (Press any key)");
}

TEST_F(Edge4Test, MacroNumberPromptAnswers) {
    struct Row {
        const char* name;
        std::vector<uint16_t> typed;  // the answer, replacing the default 1
        int recording;                // 0: refused, then left with Esc
    };
    const Row rows[] = {
        {"0", {'0'}, 0},
        {"11", {'1', '1'}, 0},
        {"1a", {'1', 'a'}, 0},
        {"70000", {'7', '0', '0', '0', '0'}, 0},
        {"empty", {KeyEnd, KeyBackspace}, 0},
        {"a minus sign", {'-', '1'}, 0},
        {"blank then 7", {' ', '7'}, 7},
        {"$A", {'$', 'A'}, 10},
        {"$a", {'$', 'a'}, 10},
        {"+3", {'+', '3'}, 3},
        {"Enter keeps 1", {}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ResetState();
        SetText("");
        std::vector<uint16_t> keys = {KeyAltD};
        keys.insert(keys.end(), r.typed.begin(), r.typed.end());
        keys.push_back(KeyEnter);
        if (r.recording == 0) keys.push_back(KeyEsc);
        const int bells = platform.bells;
        Loop(keys);
        EXPECT_EQ(Macros.RecordingMacro, r.recording);
        EXPECT_EQ(platform.bells - bells, r.recording == 0 ? 1 : 0);
        EXPECT_EQ(Text(), "") << "no answer key reached the text";
    }
}

TEST_F(Edge4Test, ErrorDuringPlaybackLeavesTheCancelNoticeUntilTheNextKey) {
    SetText("ab|c", true);
    SetMacro(4, {KeyF6, 'x'});  // F6 without a block: error 5
    platform.PushKeys({AltKey(4)});
    QueueErrorAnswer();
    Loop({});
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_EQ(FrameRow(25), "Macro execution canceled");
    Loop({KeyHome});
    EXPECT_EQ(FrameRow(25).substr(0, 1), "A");
}

TEST_F(Edge4Test, CharacterChosenInTheTableIsTypedAndRecorded) {
    // The table opens on character 0; three rows down and one right is 97.
    SetText("");
    Loop({KeyAltD, KeyEnter, KeyAltI, KeyDown, KeyDown, KeyDown, KeyRight, KeyEnter, KeyAltI,
          KeyEsc, KeyF1, KeyEsc, 'b', KeyAltD});
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(MacroKeys(1), (std::vector<uint16_t>{'a', 'b'}));
    EXPECT_EQ(platform.bells, 0) << "neither F1 nor Alt+I reached the dispatcher";
}

TEST_F(Edge4Test, TitleStaysUntilTheFirstKey) {
    Startup("");
    Loop({});
    EXPECT_EQ(FrameRow(25), "WynVavi Version 1.2\xE0. Press F1 for help or Shift+F1 for setup");
    EXPECT_TRUE(Cur().fileName.empty());
    EXPECT_FALSE(Cur().modified);
    Loop({KeyEnd});
    EXPECT_EQ(FrameRow(25).substr(0, 9), "A  L 1   ");
}

TEST_F(Edge4Test, MainMenuReopensOnThePrintItemLastChosen) {
    PrepareMenus();
    SetText("text");
    // P picks "Print"; Esc answers its question.
    Loop({KeyShiftF10, 'p', KeyEsc});
    EXPECT_EQ(Menus.MainPick, 1);
    EXPECT_EQ(Menus.SubPick, 5);
    EXPECT_TRUE(platform.printed.empty());
    // Enter at once takes the highlighted item: the question comes again.
    Loop({KeyShiftF10, KeyEnter});
    EXPECT_EQ(FrameRow(25), "Print entire file buffer? (Y/N)");
    EXPECT_EQ(Text(), "text");
}

}  // namespace

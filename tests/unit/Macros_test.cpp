#include <algorithm>
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "shell/State.h"

namespace {

constexpr uint16_t AltKey(int n) { return static_cast<uint16_t>(KeyAlt1 - 1 + n); }  // n 1..10
// In a key list for Run: a pause in typing, so keys after it are not typed ahead.
constexpr uint16_t Pause = 0xFFFE;

// Runs the key reader with only the two macro commands bound, so the rules of
// recording and playback are seen apart from the editing commands: every
// other key is collected as delivered.
class MacroTest : public EditorTest {
protected:
    std::vector<uint16_t> delivered;
    int deepest = 0;  // largest PlayDepth seen after a command

    void SetMacro(int n, const std::vector<uint16_t>& keys) {
        for (size_t i = 0; i < keys.size(); ++i) Macros.keys[n][i + 1] = keys[i];
        Macros.lengths[n] = static_cast<uint16_t>(keys.size());
    }
    std::vector<uint16_t> MacroKeys(int n) const {
        return {Macros.keys[n] + 1, Macros.keys[n] + 1 + Macros.lengths[n]};
    }
    void Run(const std::vector<uint16_t>& keys) {
        for (uint16_t k : keys) {
            if (k == Pause) platform.PushTimeout();
            else platform.PushKey(k);
        }
        // A bound, so that a playback that never ends fails instead of hanging.
        for (int turns = 0; turns < 100000; ++turns) {
            if (platform.input.empty() && Macros.PlayDepth == 0 && Macros.pendingInput.empty())
                return;
            uint16_t key = ReadKeyCode();
            if (Prog.Hangup) return;
            if (key == KeyAltD) CmdDefineMacro();
            else if (key >= KeyAlt1 && key <= KeyAlt0) CmdPlayMacro(key);
            else delivered.push_back(key);
            deepest = std::max<int>(deepest, Macros.PlayDepth);
        }
        FAIL() << "playback did not end";
    }
    static std::vector<uint16_t> Keys(const std::string& s) { return {s.begin(), s.end()}; }
};

}  // namespace

TEST_F(MacroTest, RecordsAndPlaysThreeLetters) {
    Run({KeyAltD, '3', KeyEnter, 'a', 'b', 'c', KeyAltD});
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(MacroKeys(3), Keys("abc"));
    delivered.clear();
    Run({AltKey(3)});
    EXPECT_EQ(delivered, Keys("abc"));
    EXPECT_EQ(deepest, 1);
}

TEST_F(MacroTest, PromptKeysAreNotRecorded) {
    SetMacro(5, Keys("old"));
    Run({KeyAltD, KeyEnd, KeyBackspace, '5', KeyEnter, 'n', 'e', 'w', KeyAltD});
    EXPECT_EQ(MacroKeys(5), Keys("new"));
}

TEST_F(MacroTest, EscAtTheNumberPromptChangesNothing) {
    SetMacro(1, Keys("keep"));
    Run({KeyAltD, '7', KeyEsc, 'x'});
    EXPECT_TRUE(Prog.CancelFlag);
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(MacroKeys(1), Keys("keep"));
    EXPECT_EQ(Macros.lengths[7], 0);
    EXPECT_EQ(delivered, Keys("x"));
}

TEST_F(MacroTest, NumberOutsideOneToTenIsAskedAgain) {
    Run({KeyAltD, '0', KeyEnter, KeyEnd, KeyBackspace, '1', '0', KeyEnter, 'q', KeyAltD});
    EXPECT_EQ(MacroKeys(10), Keys("q"));
}

TEST_F(MacroTest, CallingTheMacroBeingRecordedIsRefused) {
    // 'z' acknowledges the error display; keys typed ahead of it would go too.
    Run({KeyAltD, KeyEnter, 'q', AltKey(1), 'z', Pause, 'r', KeyAltD});
    EXPECT_EQ(MacroKeys(1), Keys("qr"));
    EXPECT_EQ(delivered, Keys("qr"));
    EXPECT_GT(platform.bells, 0);
}

TEST_F(MacroTest, CycleThroughAnotherMacroIsRefusedAndCancelled) {
    SetMacro(2, {AltKey(1), 'x'});
    Run({KeyAltD, KeyEnter, AltKey(2), 'z'});
    EXPECT_EQ(Macros.RecordingMacro, 1);
    EXPECT_EQ(Macros.lengths[1], 0);  // the Alt+2 is taken out again
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_TRUE(delivered.empty());  // the x is not typed
    EXPECT_EQ(ScreenRow(25).substr(0, 24), "Macro execution canceled");
}

TEST_F(MacroTest, PlayingAnotherMacroWhileRecordingStoresOnlyTheCall) {
    SetMacro(2, Keys("pq"));
    Run({KeyAltD, KeyEnter, AltKey(2), KeyAltD});
    EXPECT_EQ(MacroKeys(1), std::vector<uint16_t>{AltKey(2)});
    EXPECT_EQ(delivered, Keys("pq"));
}

TEST_F(MacroTest, CallInLastPositionIsAJump) {
    Run({KeyAltD, KeyEnter, AltKey(2), KeyAltD, KeyAltD, '2', KeyEnter, 'y', KeyAltD});
    delivered.clear();
    deepest = 0;
    Run({AltKey(1)});
    EXPECT_EQ(delivered, Keys("y"));
    EXPECT_EQ(deepest, 1);
}

TEST_F(MacroTest, TenLevelsPlayAndReturnToTheKeyAfterEachCall) {
    for (int n = 1; n <= 9; ++n) SetMacro(n, {AltKey(n + 1), static_cast<uint16_t>('a' + n - 1)});
    SetMacro(10, Keys("j"));
    Run({AltKey(1)});
    EXPECT_EQ(delivered, Keys("jihgfedcba"));
    EXPECT_EQ(deepest, 10);
    EXPECT_EQ(platform.bells, 0);
}

TEST_F(MacroTest, EleventhLevelStopsAllPlayback) {
    for (int n = 1; n <= 9; ++n) SetMacro(n, {AltKey(n + 1), static_cast<uint16_t>('a' + n - 1)});
    SetMacro(10, {AltKey(1), 'j'});
    Run({AltKey(1), 'z'});
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_TRUE(delivered.empty());
    EXPECT_GT(platform.bells, 0);
    EXPECT_TRUE(platform.input.empty());  // 'z' went to the error display
}

TEST_F(MacroTest, EmptyMacroDoesNothing) {
    Run({AltKey(5), 'a'});
    EXPECT_EQ(delivered, Keys("a"));
    EXPECT_EQ(platform.bells, 0);
    EXPECT_EQ(deepest, 0);
}

TEST_F(MacroTest, HundredKeysFitTheHundredAndFirstDoesNot) {
    std::vector<uint16_t> keys = {KeyAltD, '6', KeyEnter};
    keys.insert(keys.end(), MacroMaxKeys, 'k');
    keys.push_back(KeyAltD);
    Run(keys);
    EXPECT_EQ(Macros.lengths[6], MacroMaxKeys);
    EXPECT_EQ(platform.bells, 0);

    keys = {KeyAltD, '6', KeyEnter};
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
    SetMacro(1, std::vector<uint16_t>(MacroMaxKeys, 'k'));
    Macros.lengths[1] = 150;  // only a damaged configuration holds this
    Run({AltKey(1)});
    EXPECT_EQ(delivered, std::vector<uint16_t>(MacroMaxKeys, 'k'));
}

TEST_F(MacroTest, EndlessTailCycleStopsOnAQueuedEscAndKeepsOtherKeys) {
    SetMacro(1, {'a', AltKey(2)});
    SetMacro(2, {'b', AltKey(1)});
    Run({AltKey(1), 'x', KeyEsc, 'y'});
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
    SetMacro(1, {'a', AltKey(1)});
    platform.PushKey(AltKey(1));
    CmdPlayMacro(ReadKeyCode());
    platform.PushKey(KeyEsc);
    platform.PushTimeout();  // the reader shows the screen here
    platform.PushKey('q');
    uint16_t key = 0;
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
    SetMacro(1, {'a', AltKey(2)});
    SetMacro(2, {'b', AltKey(1)});
    platform.PushKey(AltKey(1));
    platform.input.push_back({InputKind::Hangup, 0, {}});
    Run({});
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_TRUE(Prog.Hangup);
    EXPECT_EQ(ReadKeyCode(), KeyEsc);
}

TEST_F(MacroTest, TypedMacroReallyTypesThroughTheDispatcher) {
    SetText("|", true);
    Press({KeyAltD, '3', KeyEnter, 'a', 'b', 'c', KeyAltD});
    EXPECT_EQ(Text(), "abc");
    Press({AltKey(3)});
    EXPECT_EQ(Text(), "abcabc");
    EXPECT_EQ(Cur().cursor.offset, 7);
}

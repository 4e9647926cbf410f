// How long the key reader waits for input: without a timed save for ever (an
// idle editor never wakes), with one until the next save is due by the same
// rule the timed save checks.
#include <cstdint>
#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

// The time of day ms milliseconds after t (hundredths as the clock gives them).
TimeOfDay After(const TimeOfDay& t, int64_t ms) {
    int64_t h = (((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths) + ms / 10;
    h %= int64_t{24} * 60 * 60 * 100;
    TimeOfDay r;
    r.hundredths = static_cast<uint16_t>(h % 100);
    h /= 100;
    r.second = static_cast<uint16_t>(h % 60);
    h /= 60;
    r.minute = static_cast<uint16_t>(h % 60);
    r.hour = static_cast<uint16_t>(h / 60);
    return r;
}

class KeyReaderWaitTest : public EditorTest {
protected:
    void Changed(int window, const TimeOfDay& saved) {
        VaviWindow& w = Windows.windows[window];
        w.fileName = dir + "/w" + std::to_string(window) + ".txt";
        w.modified = true;
        w.saveHour = saved.hour;
        w.saveMinute = saved.minute;
        w.saveSecond = saved.second;
    }
    static bool Due(const VaviWindow& w, const TimeOfDay& t) {
        return ElapsedMinutes(t.hour, t.minute, t.second, w.saveHour, w.saveMinute, w.saveSecond) >=
               Settings.autoSaveInterval;
    }
};

TEST_F(KeyReaderWaitTest, WithoutATimedSaveTheReaderWaitsWithoutLimit) {
    Changed(1, {10, 0, 0, 0});
    platform.PushKey('a');
    platform.PushTimeout();
    platform.PushKey('b');
    EXPECT_EQ(ReadKeyCode(), 'a');
    EXPECT_EQ(ReadKeyCode(), 'b');
    EXPECT_EQ(platform.lastReadTimeoutMs, -1);
    EXPECT_EQ(KeyWaitLimitMs(nullptr), -1);
}

TEST_F(KeyReaderWaitTest, TheWaitEndsWhenTheSaveComesDue) {
    struct Case {
        const char* name;
        uint16_t interval;
        TimeOfDay saved, now;
    };
    const Case cases[] = {
        {"within the minute", 1, {10, 0, 30, 0}, {10, 0, 45, 50}},
        {"five minutes", 5, {10, 0, 30, 0}, {10, 2, 10, 99}},
        {"the second before", 5, {10, 0, 30, 0}, {10, 5, 29, 99}},
        {"over midnight", 10, {23, 55, 0, 0}, {23, 59, 0, 0}},
        {"after midnight", 10, {23, 55, 0, 0}, {0, 1, 59, 0}},
        {"a long interval", 600, {8, 0, 0, 0}, {8, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        Settings.autoSaveInterval = c.interval;
        Changed(1, c.saved);
        const int wait = KeyWaitLimitMs(&c.now);
        ASSERT_GT(wait, 0);
        EXPECT_FALSE(Due(Cur(), c.now));
        EXPECT_TRUE(Due(Cur(), After(c.now, wait))) << "woken before the save is due";
        EXPECT_FALSE(Due(Cur(), After(c.now, wait - 20))) << "the wait could be shorter";
    }
}

TEST_F(KeyReaderWaitTest, TheNearestWindowDecidesAndOthersDoNotCount) {
    Settings.autoSaveInterval = 2;
    const TimeOfDay now{12, 0, 0, 0};
    Changed(1, {11, 59, 30, 0});  // due in 90 s
    Changed(2, {11, 59, 0, 0});   // due in 60 s, but not modified
    Windows.windows[2].modified = false;
    Changed(3, {11, 59, 10, 0});  // due in 70 s, but unnamed
    Windows.windows[3].fileName.clear();
    EXPECT_EQ(AutoSaveDueInMs(now) / 1000, 90);
    Windows.windows[2].modified = true;
    EXPECT_EQ(AutoSaveDueInMs(now) / 1000, 60);
    Windows.windows[2].partiallyRead = true;
    EXPECT_EQ(AutoSaveDueInMs(now) / 1000, 90);
    Windows.windows[1].modified = false;
    EXPECT_EQ(AutoSaveDueInMs(now), -1) << "nothing to save: no reason to wake";
}

TEST_F(KeyReaderWaitTest, TheReaderWaitsUntilTheSaveIsDue) {
    Settings.autoSaveInterval = 2;
    Changed(1, {11, 59, 30, 0});
    platform.clock = {12, 0, 0, 0};
    platform.PushTimeout();  // then the keyboard is gone
    EXPECT_EQ(ReadKeyCode(), KeyEsc);
    EXPECT_EQ(platform.lastReadTimeoutMs, AutoSaveDueInMs(platform.clock));
    EXPECT_GT(platform.lastReadTimeoutMs, 60000);
}

// A window still due after the check (its save did not happen) is looked at
// again within a second, as the reader always did.
TEST_F(KeyReaderWaitTest, AWindowStillDueIsLookedAtAgainSoon) {
    Settings.autoSaveInterval = 1;
    Changed(1, {9, 0, 0, 0});
    const int wait = AutoSaveDueInMs({9, 30, 0, 0});
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 1000);
}

TEST(KeyReaderWait, NearerWaitTakesTheSoonerAndNoLimitLast) {
    EXPECT_EQ(NearerWait(-1, -1), -1);
    EXPECT_EQ(NearerWait(-1, 500), 500);
    EXPECT_EQ(NearerWait(700, -1), 700);
    EXPECT_EQ(NearerWait(700, 500), 500);
}

}  // namespace

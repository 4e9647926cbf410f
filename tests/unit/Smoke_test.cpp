/*
 * Checks that each test starts with window 1, colour set 3 and CancelFlag clear.
 */
#include "Fixture.h"
#include "buffer/Window.h"
#include "setup/Settings.h"
#include "shell/State.h"

TEST_F(EditorTest, StartsFromTheResetState) {
    EXPECT_EQ(Windows.currentWindow, 1);
    EXPECT_EQ(Settings.colorSet, 3);
    EXPECT_FALSE(Prog.CancelFlag);
}

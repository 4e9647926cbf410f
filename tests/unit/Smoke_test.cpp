#include "Fixture.h"

TEST_F(EditorTest, StartsFromTheResetState) {
    EXPECT_EQ(Windows.currentWindow, 1);
    EXPECT_EQ(Settings.colorSet, 3);
    EXPECT_FALSE(Prog.CancelFlag);
}

// Behaviour checked against what a user of the editor sees: the screen rows,
// the status line and the text after each key.
#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "screen/Display.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "shell/Startup.h"

namespace {

class Review1Test : public EditorTest {
protected:
    // Row r of the editor's grid without trailing blanks.
    std::string Row(int r) const {
        std::string row = ScreenRow(r);
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    }
};

TEST_F(Review1Test, ANewFileNamedAtStartUpLeavesRowTwentyFiveBlankUntilTheFirstKey) {
    Startup("new.txt");
    std::string full;
    ASSERT_TRUE(FullPathName("new.txt", full));
    EXPECT_EQ(Cur().fileName, full);
    EXPECT_FALSE(Screen.StatusLineDue);
    RefreshDisplay();
    RefreshDisplay();
    EXPECT_EQ(Row(25), "");

    Type("x");
    RefreshDisplay();
    EXPECT_EQ(Row(25).substr(21, full.size()), full.substr(0, 34));
    EXPECT_EQ(Row(25)[19], '*');
}

TEST_F(Review1Test, AFileThatDoesNotExistLeavesRowTwentyFiveAsItWas) {
    const struct {
        const char* name;
        const char* message;  // what row 25 held before
    } rows[] = {{"a message stays", "earlier note"}, {"the status line stays due", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetText("abc");
        ShowMessage(r.message);
        const bool due = Screen.StatusLineDue;
        platform.bells = 0;
        InsertFileAt("absent.txt", Cur().cursor);
        EXPECT_EQ(Screen.StatusLineDue, due);
        EXPECT_EQ(Text(), "abc");
        EXPECT_EQ(Row(25), r.message);
        EXPECT_EQ(platform.bells, 1);
    }
}

}  // namespace

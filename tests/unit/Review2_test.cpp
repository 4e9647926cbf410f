// Cases found by going through the editor as a user would: each row is a
// situation where the running editor once differed from what it must do.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "screen/Menu.h"

namespace {

class Review2Test : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        PrepareMenus();
    }
    bool CursorConsistent() const { return Cur().cursor == PosAt(Cur().cursor.offset); }
};

// A replacement can turn the byte under the cursor into, or out of, the LF of
// a CR LF pair; the cursor's column (0 on such an LF) must follow.
struct LineEndReplace {
    const char* name;
    const char* start;  // cursor at '|'
    const char* find;
    const char* with;
    const char* options;
    const char* result;
};

TEST_F(Review2Test, ReplacementAtALineEndKeepsTheCursorColumnExact) {
    const std::vector<LineEndReplace> cases = {
        {"LF of a pair replaced by a letter", "|x\r\ny", "\ny", "Z", "N", "x\rZ"},
        {"letter after a lone CR replaced by an LF", "|x\rQ", "Q", "\nQ", "N", "x\r\nQ"},
        {"same, backwards", "x\rQ|", "Q", "\nQ", "NR", "x\r\nQ"},
        {"LF replaced by nothing", "|x\r\nyz", "\ny", "", "N", "x\rz"},
    };
    for (const LineEndReplace& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.start, true);
        Search.FindString = c.find;
        Search.ReplaceString = c.with;
        Search.SearchOptions = c.options;
        const std::string options = c.options;
        Search.NoQueryFlag = options.find('N') != std::string::npos;
        Search.ReverseFlag = options.find('R') != std::string::npos;
        Search.IgnoreCaseFlag = false;
        Search.LastSearchMode = 2;
        Press({KeyAltR});
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(Cur().cursor.offset, 3);
        EXPECT_TRUE(CursorConsistent())
            << "line " << Cur().cursor.line << " column " << Cur().cursor.column;
    }
}

// Every replacement changes the text, so the window must count as changed
// (or the exit would not ask and the change would be lost), whatever the
// lengths of the two texts.
TEST_F(Review2Test, EveryReplacementMarksTheWindowModified) {
    struct Row {
        const char* name;
        const char* with;
        const char* result;
    };
    const std::vector<Row> rows = {
        {"same length", "b", "xbb"},
        {"shorter", "", "x"},
        {"longer", "cc", "xcccc"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText("|xaa", true);
        ASSERT_FALSE(Cur().modified);
        Search.FindString = "a";
        Search.ReplaceString = r.with;
        Search.SearchOptions = "N";
        Search.NoQueryFlag = true;
        Search.ReverseFlag = Search.IgnoreCaseFlag = false;
        Search.LastSearchMode = 2;
        Press({KeyAltR});
        EXPECT_EQ(Text(), r.result);
        EXPECT_TRUE(Cur().modified);
    }
}

}  // namespace

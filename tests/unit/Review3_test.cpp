// Cases found by trying the file, window, printing, setup and start-up
// commands the way a user does.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "files/Save.h"
#include "shell/State.h"

namespace {

class Review3Test : public EditorTest {};

TEST_F(Review3Test, InsertedFileKeepsTheCursorPositionTrue) {
    // A cursor on the LF of a CR LF (column 0) and one on an ordinary byte.
    const struct {
        const char* what;
        std::string text;
        uint16_t cursor;
    } cases[] = {
        {"between CR and LF", "\r\nabc", 2},
        {"start of a line", "ab\r\ncd", 5},
        {"middle of a line", "abcd", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        WriteFile("in.txt", "xy");
        SetText(c.text);
        SetCursor(c.cursor);
        InsertFileAt("in.txt", Cur().cursor);
        const TextPos p = Cur().cursor;
        const TextPos want = PosAt(c.cursor);
        EXPECT_EQ(p.offset, c.cursor);
        EXPECT_EQ(p.line, want.line);
        EXPECT_EQ(p.column, want.column);
        EXPECT_EQ(Cur().mark, c.cursor + 2);
    }
}

}  // namespace

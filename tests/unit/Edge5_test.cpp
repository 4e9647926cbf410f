// Editing, block, search and position commands driven the way a user drives
// them: keys through the key reader and the dispatcher, checked on the text,
// the cursor and row 25.
#include <string>
#include <vector>

#include "Fixture.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Config.h"
#include "shell/Startup.h"

namespace {

class Edge5Test : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        PrepareMenus();
    }
    static std::vector<uint16_t> Keys(const std::string& s) { return {s.begin(), s.end()}; }
    static std::vector<uint16_t> Join(std::initializer_list<std::vector<uint16_t>> parts) {
        std::vector<uint16_t> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    // The text with a '|' where the cursor stands.
    std::string Marked() const {
        std::string t = Text();
        t.insert(Cur().cursor.offset - 1, "|");
        return t;
    }
};

struct KeyCase {
    const char* name;
    std::string start;  // cursor at '|'
    uint16_t wrap, tabs;
    bool autoIndent, insert;
    std::vector<uint16_t> keys;
    std::string expected;  // cursor at '|'
    std::string message;   // row 25 begins with it; empty: not checked
};

TEST_F(Edge5Test, TypingAndLineBreakingThroughKeys) {
    const std::string a18(18, 'a');
    const std::vector<KeyCase> cases = {
        {"overwrite on a CR inserts", "ab|\r\ncd", 0, 0, true, false, {'x', 'y'}, "abxy|\r\ncd", ""},
        {"overwrite on the final byte appends", "ab|", 0, 0, true, false, {'x'}, "abx|", ""},
        {"overwrite replaces an LF", "ab\r|\ncd", 0, 0, true, false, {'x'}, "ab\rx|cd", ""},
        {"overwrite never wraps", "abcdefgh|", 5, 0, true, false, {'i', ' ', 'j'}, "abcdefghi j|", ""},
        {"a letter in column 20 wraps its word", "xx " + std::string(16, 'b') + "|", 20, 0, false, true,
         {'c'}, ("xx\r\n" + std::string(16, 'b') + "c|"), ""},
        {"a letter in column 19 stays", a18 + "|", 20, 0, false, true, {'c'},
         a18 + "c|", ""},
        {"a space past the width wraps the word before it", "xx " + std::string(16, 'b') + "c|", 20, 0,
         false, true, {' '}, ("xx\r\n" + std::string(16, 'b') + "c |"), ""},
        {"a wrapped word starts under the indentation", ("  xx " + std::string(14, 'b') + "|"), 20, 0,
         true, true, {'c'}, ("  xx\r\n  " + std::string(14, 'b') + "c|"), ""},
        {"Enter after the indentation indents", "  ab|cd", 0, 0, true, true, {KeyEnter}, "  ab\r\n  |cd", ""},
        {"Enter inside the indentation does not", " | ab", 0, 0, true, true, {KeyEnter}, " \r\n| ab", ""},
        {"Enter writes CR LF among lone CRs", "ab\rc|d\ref", 0, 0, false, true, {KeyEnter},
         "ab\rc\r\n|d\ref", ""},
        {"Ctrl+Enter breaks the line too", "ab|cd", 0, 0, false, true, {KeyCtrlEnter}, "ab\r\n|cd", ""},
        {"Ctrl+M stores a lone CR without indentation", "  ab|cd", 0, 0, true, true, {13}, "  ab\r|cd", ""},
        {"byte 26 is stored with a warning", "a|b", 0, 0, true, true, {26}, "a\x1a|b",
         "Warning: Inserting end-of-file character"},
        {"Tab from 1 to 9", "|", 0, 8, true, true, {KeyTab}, "        |", ""},
        {"Tab from 9 to 17", "12345678|", 0, 8, true, true, {KeyTab}, "12345678        |", ""},
        {"Tab from 12 to 17", "12345678901|", 0, 8, true, true, {KeyTab}, "12345678901     |", ""},
        {"Tab back from 17 to 9", "1234567890123456|", 0, 8, true, true, {KeyShiftTab},
         "12345678|90123456", ""},
        {"Tab back from 12 to 9", "12345678901|", 0, 8, true, true, {KeyShiftTab}, "12345678|901", ""},
        {"Tab back from 5 to 1", "1234|", 0, 8, true, true, {KeyShiftTab}, "|1234", ""},
        {"aligned Tab from 1 to 6", "abc  defgh ij\r\n|", 0, 0, false, true, {KeyTab},
         "abc  defgh ij\r\n     |", ""},
        {"aligned Tab from 6 to 12", "abc  defgh ij\r\n12345|", 0, 0, false, true, {KeyTab},
         "abc  defgh ij\r\n12345      |", ""},
        {"aligned Tab back from 10 to 6", "abc  defgh ij\r\n123456789|", 0, 0, false, true, {KeyShiftTab},
         "abc  defgh ij\r\n12345|6789", ""},
        {"aligned Tab back from 4 to 1", "abc  defgh ij\r\n123|", 0, 0, false, true, {KeyShiftTab},
         "abc  defgh ij\r\n|123", ""},
        {"aligned Tab on line 1 does nothing", "ab|c", 0, 0, false, true, {KeyTab}, "ab|c", ""},
        {"aligned Tab past the last word does nothing", "ab\r\n12345|", 0, 0, false, true, {KeyTab},
         "ab\r\n12345|", ""},
        {"aligned Tab back with no word before goes to 1", "x\r\n   ab\r\n12|3", 0, 0, false, true,
         {KeyShiftTab}, "x\r\n   ab\r\n|123", ""},
        {"aligned Tab back on line 1 goes to 1", "ab c|d", 0, 0, false, true, {KeyShiftTab}, "|ab cd", ""},
        {"overwrite Tab passes over bytes first", "|abc\r\nx", 0, 8, false, false, {KeyTab},
         "abc     |\r\nx", ""},
        {"Backspace after CR LF joins", "ab\r\n|cd", 0, 0, false, true, {KeyBackspace}, "ab|cd", ""},
        {"Del on CR LF joins", "ab|\r\ncd", 0, 0, false, true, {KeyDel}, "ab|cd", ""},
        {"Backspace at offset 1 does nothing", "|ab", 0, 0, false, true, {KeyBackspace}, "|ab", ""},
        {"Del on the final byte does nothing", "ab|", 0, 0, false, true, {KeyDel}, "ab|", ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        PrepareMenus();
        platform.input.clear();
        Settings.wrapLength = c.wrap;
        Settings.tabSpacing = c.tabs;
        Settings.autoIndent = c.autoIndent;
        Settings.insertMode = c.insert;
        SetText(c.start, true);
        Press(c.keys);
        EXPECT_EQ(Marked(), c.expected);
        EXPECT_EQ(Cur().cursor, PosAt(Cur().cursor.offset)) << "line and column recounted";
        if (!c.message.empty()) ExpectMessage(c.message);
    }
}

}  // namespace

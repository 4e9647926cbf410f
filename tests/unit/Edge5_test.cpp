// Editing, block, search and position commands driven the way a user drives
// them: keys through the key reader and the dispatcher, checked on the text,
// the cursor and row 25.
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Picker.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Config.h"
#include "setup/Settings.h"
#include "shell/Startup.h"
#include "shell/State.h"
#include "vavi/Blocks.h"

namespace {

// Drives the editor as a user would: each table row loads a text, feeds key codes through Press,
// then compares text, cursor and window state. A '|' stands for the cursor in both the starting
// and the expected text, so one string comparison checks the content and the offset together. The
// menus are prepared again after every ResetState. Later tests use the same fixture for settings
// saved to and loaded from WYN.DAT, and for the file picker.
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
        // Offsets count from 1 and string indexes from 0, hence the minus one. In "ab" the offset
        // 1 gives "|ab" and the offset 3, on the final byte after the visible text, gives "ab|",
        // which is still a valid place to insert.
        t.insert(Cur().cursor.offset - 1, "|");
        return t;
    }
};

// Rows fill these fields by position, so a field added or moved here shifts the meaning of every
// row in the table below.
struct KeyCase {
    const char* name;
    std::string start;  // cursor at '|'
    // Zero has a meaning of its own in both. A wrap of 0 turns word wrap off; a tabs value of 0
    // makes Tab and Shift+Tab stop under the words of the line above instead of at fixed columns.
    uint16_t wrap, tabs;
    bool autoIndent, insert;
    // Plain characters and special keys share one number range. That is why 13, which is Ctrl+M,
    // and KeyEnter can be told apart: the first stores a lone CR, the second CR LF.
    std::vector<uint16_t> keys;
    std::string expected;  // cursor at '|'
    std::string message;   // row 25 begins with it; empty: not checked
};

TEST_F(Edge5Test, TypingAndLineBreakingThroughKeys) {
    // With a width of 20 a line may fill 19 columns. Eighteen letters put the next one in column
    // 19, where it stays; "xx " and sixteen letters put it in column 20, where the whole word
    // moves to a new line.
    const std::string a18(18, 'a');
    // With a spacing of 8 the stops are columns 1, 9, 17, so Tab in column 12 adds 17 - 12 = 5
    // spaces, while Shift+Tab from there moves to 9 and deletes nothing. In the aligned rows the
    // words of "abc  defgh ij" start in columns 1, 6 and 12, and those are the stops. Overwriting
    // in front of a CR inserts, so the line end survives, but an LF under the cursor is replaced
    // like a letter.
    const std::vector<KeyCase> cases = {
        {"overwrite on a CR inserts",
         "ab|\r\ncd",
         0,
         0,
         true,
         false,
         {'x', 'y'},
         "abxy|\r\ncd",
         ""},
        {"overwrite on the final byte appends", "ab|", 0, 0, true, false, {'x'}, "abx|", ""},
        {"overwrite replaces an LF", "ab\r|\ncd", 0, 0, true, false, {'x'}, "ab\rx|cd", ""},
        {"overwrite never wraps",
         "abcdefgh|",
         5,
         0,
         true,
         false,
         {'i', ' ', 'j'},
         "abcdefghi j|",
         ""},
        {"a letter in column 20 wraps its word",
         "xx " + std::string(16, 'b') + "|",
         20,
         0,
         false,
         true,
         {'c'},
         ("xx\r\n" + std::string(16, 'b') + "c|"),
         ""},
        {"a letter in column 19 stays", a18 + "|", 20, 0, false, true, {'c'}, a18 + "c|", ""},
        {"a space past the width wraps the word before it",
         "xx " + std::string(16, 'b') + "c|",
         20,
         0,
         false,
         true,
         {' '},
         ("xx\r\n" + std::string(16, 'b') + "c |"),
         ""},
        {"a wrapped word starts under the indentation",
         ("  xx " + std::string(14, 'b') + "|"),
         20,
         0,
         true,
         true,
         {'c'},
         ("  xx\r\n  " + std::string(14, 'b') + "c|"),
         ""},
        {"Enter after the indentation indents",
         "  ab|cd",
         0,
         0,
         true,
         true,
         {KeyEnter},
         "  ab\r\n  |cd",
         ""},
        {"Enter inside the indentation does not",
         " | ab",
         0,
         0,
         true,
         true,
         {KeyEnter},
         " \r\n| ab",
         ""},
        {"Enter writes CR LF among lone CRs",
         "ab\rc|d\ref",
         0,
         0,
         false,
         true,
         {KeyEnter},
         "ab\rc\r\n|d\ref",
         ""},
        {"Ctrl+Enter breaks the line too",
         "ab|cd",
         0,
         0,
         false,
         true,
         {KeyCtrlEnter},
         "ab\r\n|cd",
         ""},
        {"Ctrl+M stores a lone CR without indentation",
         "  ab|cd",
         0,
         0,
         true,
         true,
         {13},
         "  ab\r|cd",
         ""},
        {"byte 26 is stored with a warning",
         "a|b",
         0,
         0,
         true,
         true,
         {26},
         "a\x1a|b",
         "Warning: Inserting end-of-file character"},
        {"Tab from 1 to 9", "|", 0, 8, true, true, {KeyTab}, "        |", ""},
        {"Tab from 9 to 17", "12345678|", 0, 8, true, true, {KeyTab}, "12345678        |", ""},
        {"Tab from 12 to 17", "12345678901|", 0, 8, true, true, {KeyTab}, "12345678901     |", ""},
        {"Tab back from 17 to 9",
         "1234567890123456|",
         0,
         8,
         true,
         true,
         {KeyShiftTab},
         "12345678|90123456",
         ""},
        {"Tab back from 12 to 9",
         "12345678901|",
         0,
         8,
         true,
         true,
         {KeyShiftTab},
         "12345678|901",
         ""},
        {"Tab back from 5 to 1", "1234|", 0, 8, true, true, {KeyShiftTab}, "|1234", ""},
        {"aligned Tab from 1 to 6",
         "abc  defgh ij\r\n|",
         0,
         0,
         false,
         true,
         {KeyTab},
         "abc  defgh ij\r\n     |",
         ""},
        {"aligned Tab from 6 to 12",
         "abc  defgh ij\r\n12345|",
         0,
         0,
         false,
         true,
         {KeyTab},
         "abc  defgh ij\r\n12345      |",
         ""},
        {"aligned Tab back from 10 to 6",
         "abc  defgh ij\r\n123456789|",
         0,
         0,
         false,
         true,
         {KeyShiftTab},
         "abc  defgh ij\r\n12345|6789",
         ""},
        {"aligned Tab back from 4 to 1",
         "abc  defgh ij\r\n123|",
         0,
         0,
         false,
         true,
         {KeyShiftTab},
         "abc  defgh ij\r\n|123",
         ""},
        {"aligned Tab on line 1 does nothing", "ab|c", 0, 0, false, true, {KeyTab}, "ab|c", ""},
        {"aligned Tab past the last word does nothing",
         "ab\r\n12345|",
         0,
         0,
         false,
         true,
         {KeyTab},
         "ab\r\n12345|",
         ""},
        {"aligned Tab back with no word before goes to 1",
         "x\r\n   ab\r\n12|3",
         0,
         0,
         false,
         true,
         {KeyShiftTab},
         "x\r\n   ab\r\n|123",
         ""},
        {"aligned Tab back on line 1 goes to 1",
         "ab c|d",
         0,
         0,
         false,
         true,
         {KeyShiftTab},
         "|ab cd",
         ""},
        {"overwrite Tab passes over bytes first",
         "|abc\r\nx",
         0,
         8,
         false,
         false,
         {KeyTab},
         "abc     |\r\nx",
         ""},
        {"Backspace after CR LF joins",
         "ab\r\n|cd",
         0,
         0,
         false,
         true,
         {KeyBackspace},
         "ab|cd",
         ""},
        {"Del on CR LF joins", "ab|\r\ncd", 0, 0, false, true, {KeyDel}, "ab|cd", ""},
        {"Backspace at offset 1 does nothing", "|ab", 0, 0, false, true, {KeyBackspace}, "|ab", ""},
        {"Del on the final byte does nothing", "ab|", 0, 0, false, true, {KeyDel}, "ab|", ""},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and text are filled in after the reset, so a row runs on its own values and
        // does not depend on the rows before it.
        ResetState();
        PrepareMenus();
        // Keys that an earlier row left unread would otherwise be taken as the first keys of this
        // one.
        platform.input.clear();
        Settings.wrapLength = c.wrap;
        Settings.tabSpacing = c.tabs;
        Settings.autoIndent = c.autoIndent;
        Settings.insertMode = c.insert;
        // With true as the second argument the '|' is taken out of the text and becomes the cursor
        // position.
        SetText(c.start, true);
        Press(c.keys);
        EXPECT_EQ(Marked(), c.expected);
        EXPECT_EQ(Cur().cursor, PosAt(Cur().cursor.offset)) << "line and column recounted";
        if (!c.message.empty()) ExpectMessage(c.message);
    }
}

struct BlockCase {
    const char* name;
    std::string start;  // cursor at '|'
    // The block runs from the lower of mark and cursor up to, but not including, the higher. In
    // "a|bcd" with mark 4 and the cursor on 2, a cut removes offsets 2 and 3 and leaves "a|d".
    // Mark and cursor on the same offset make an empty block, which is not the same as no block.
    uint16_t mark;      // 0: no block
    uint16_t wrap;
    std::vector<uint16_t> keys;
    std::string expected;  // cursor at '|'
    // F8 leaves the cursor in front of the pasted text. With a mark set by F5 at offset 2, pasting
    // two bytes leaves the mark on 4, so the new text is the block and F6 can cut it again.
    uint16_t mark_after;
    // This is not the same as "the text differs": Alt+J on a line already in place and Alt+W on
    // the final byte both set it, while Alt+T on an empty block does not.
    bool modified;
    std::string message;  // row 25 begins with it; "-": row 25 blank; empty: not checked
    // Rows that expect a bell send an extra space after the command. It answers the error display
    // and must not end up in the text.
    int bells;            // error bells expected
};

TEST_F(Edge5Test, LineBlockAndPositionCommandsThroughKeys) {
    // Offsets start at 1, so 0 can never be a real mark.
    const uint16_t none = 0;
    // Alt+J strips the blanks around "hello" and puts 30 - 5 = 25 spaces before it; Alt+C puts
    // half of that, rounded down to 12. A text as long as the width or longer gets no spaces. The
    // place stored by Alt+S follows edits: two bytes typed at offset 5 move it to 7, and when the
    // text around it is cut it falls back to the point of the cut. Alt+M counts nested brackets,
    // so the outer "(" in "(a(b)c)" finds the last ")".
    const std::vector<BlockCase> cases = {
        {"Alt+J hello to column 30",
         "  he|llo  ",
         none,
         30,
         {KeyAltJ},
         std::string(25, ' ') + "|hello",
         none,
         true,
         "",
         0},
        {"Alt+C hello",
         "  he|llo  ",
         none,
         30,
         {KeyAltC},
         std::string(12, ' ') + "|hello",
         none,
         true,
         "",
         0},
        {"Alt+C on a line as long as the width",
         "  hello world |",
         none,
         5,
         {KeyAltC},
         "|hello world",
         none,
         true,
         "",
         0},
        {"Alt+J on a line as long as the width",
         " abcde",
         none,
         5,
         {KeyAltJ},
         "|abcde",
         none,
         true,
         "",
         0},
        {"Alt+J on a justified line still modifies",
         "   h|i",
         none,
         5,
         {KeyAltJ},
         "   |hi",
         none,
         true,
         "",
         0},
        {"Alt+J without word wrap", "a|b", none, 0, {KeyAltJ, ' '}, "a|b", none, false, "-", 1},
        {"Alt+F without word wrap", "a|b", none, 0, {KeyAltF, ' '}, "a|b", none, false, "-", 1},
        {"Alt+W at the final byte still modifies",
         "ab|",
         none,
         0,
         {KeyAltW},
         "ab|",
         none,
         true,
         "",
         0},
        {"Alt+Y on the last line", "ab\r\ncd|", none, 0, {KeyAltY}, "ab\r\n|", none, true, "", 0},
        {"Alt+Y twice on the last line keeps the final byte",
         "ab\r\nc|d",
         none,
         0,
         {KeyAltY, KeyAltY},
         "ab\r\n|",
         none,
         true,
         "",
         0},
        {"Alt+W on the last word, then on the break",
         "one tw|o  \r\nthree",
         none,
         0,
         {KeyAltW, KeyAltW},
         "one tw|three",
         none,
         true,
         "",
         0},
        {"Alt+F the two-line example",
         "|aaa bbb\r\nccc ddd eee fff ggg\r\n\r\nx",
         none,
         20,
         {KeyAltF},
         "aaa bbb ccc ddd \r\neee fff ggg\r\n\r\n|x",
         none,
         true,
         "",
         0},
        {"Alt+F on a blank line formats the next paragraph",
         "|\r\naa\r\nbb\r\n\r\nx",
         none,
         20,
         {KeyAltF},
         "\r\naa bb\r\n\r\n|x",
         none,
         true,
         "",
         0},
        {"Alt+F: a full stop line ends the paragraph",
         "|aa\r\n.\r\nbb",
         none,
         20,
         {KeyAltF},
         "aa\r\n.\r\n|bb",
         none,
         true,
         "",
         0},
        {"Alt+F: end , next", "|end ,next", none, 20, {KeyAltF}, "end,next|", none, true, "", 0},
        {"Alt+T flips up to the higher end", "a|BCd", 4, 0, {KeyAltT}, "a|bcd", 4, true, "", 0},
        {"Alt+T on an empty block", "a|Bc", 2, 0, {KeyAltT}, "a|Bc", 2, false, "", 0},
        {"Alt+T without a block", "a|Bc", none, 0, {KeyAltT, ' '}, "a|Bc", none, false, "-", 1},
        {"F5 F7 empties the paste buffer",
         "ab|c",
         none,
         0,
         {KeyF5, KeyF7},
         "ab|c",
         none,
         false,
         "Block copied into paste buffer",
         0},
        {"Shift+F6 without a mark is silent",
         "ab|c",
         none,
         0,
         {KeyShiftF6},
         "ab|c",
         none,
         false,
         "-",
         0},
        {"cut with the mark after the cursor",
         "a|bcd\r\ne",
         4,
         0,
         {KeyF6},
         "a|d\r\ne",
         none,
         true,
         "",
         0},
        {"cut with the mark before the cursor",
         "ab\r\ncd\r\ne|f",
         5,
         0,
         {KeyF6},
         "ab\r\n|f",
         none,
         true,
         "",
         0},
        {"F8 twice stays in front of both copies",
         "x|y",
         0,
         0,
         {KeyF8, KeyF8},
         "x|PQPQy",
         none,
         true,
         "",
         0},
        {"F5 F8 marks the pasted text, F6 cuts it",
         "x|y",
         0,
         0,
         {KeyF5, KeyF8, KeyF6},
         "x|y",
         none,
         true,
         "",
         0},
        {"F5 F8 marks the pasted text", "x|y", 0, 0, {KeyF5, KeyF8}, "x|PQy", 4, true, "", 0},
        {"compare equal",
         "aPQ|b",
         2,
         0,
         {KeyShiftF7},
         "aPQ|b",
         2,
         false,
         "Block is equal to paste buffer",
         0},
        {"compare a prefix",
         "aP|Qb",
         2,
         0,
         {KeyShiftF7},
         "aP|Qb",
         2,
         false,
         "Block is not equal to paste buffer",
         0},
        {"compare other case",
         "apq|b",
         2,
         0,
         {KeyShiftF7},
         "apq|b",
         2,
         false,
         "Block is not equal to paste buffer",
         0},
        {"block to the end of the text",
         "a|bc",
         4,
         0,
         {KeyF7, KeyEnd, KeyF8},
         "abc|bc",
         none,
         true,
         "",
         0},
        {"Alt+S in a block that is cut, Alt+G",
         "ab|cde",
         5,
         0,
         {KeyRight, KeyAltS, KeyLeft, KeyF6, KeyEnd, KeyAltG},
         "ab|e",
         none,
         true,
         "",
         0},
        {"Alt+S at a line start, insert there, Alt+G",
         "ab\r\n|cd",
         none,
         0,
         {KeyAltS, 'x', 'y', KeyHome, KeyAltG},
         "ab\r\nxy|cd",
         none,
         true,
         "",
         0},
        {"Alt+G across line ends",
         "a|b\r\ncd\r\nef",
         none,
         0,
         {KeyAltS, KeyCtrlPgDn, KeyAltG},
         "a|b\r\ncd\r\nef",
         none,
         false,
         "",
         0},
        {"Alt+M outer parenthesis", "|(a(b)c)", none, 0, {KeyAltM}, "(a(b)c|)", none, false, "", 0},
        {"Alt+M back to the opening one",
         "|(a(b)c)",
         none,
         0,
         {KeyAltM, KeyAltM},
         "|(a(b)c)",
         none,
         false,
         "",
         0},
        {"Alt+M without its opening bracket",
         "ab|)",
         none,
         0,
         {KeyAltM},
         "ab|)",
         none,
         false,
         "No matching bracket found",
         0},
        {"Alt+M on a comparison",
         "if a |< b\r\nx\r\n<y> z >",
         none,
         0,
         {KeyAltM},
         "if a < b\r\nx\r\n<y> z |>",
         none,
         false,
         "",
         0},
        {"Alt+M on a letter",
         "|ab",
         none,
         0,
         {KeyAltM},
         "|ab",
         none,
         false,
         "Cursor must be on bracket ({[<>]})",
         0},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        PrepareMenus();
        platform.input.clear();
        // The counter adds up over the rows, so it starts from zero for each.
        platform.bells = 0;
        Settings.wrapLength = c.wrap;
        Settings.autoIndent = false;
        const std::string paste = "PQ";
        // The buffer is filled directly so that F8 and Shift+F7 can be tested without a copy
        // first. Bytes and length belong together; the length alone says where the content ends.
        // "aPQ|b" with mark 2 selects just "PQ" and compares equal, "P" or "pq" does not.
        std::copy(paste.begin(), paste.end(), Paste.bytes);
        Paste.length = static_cast<uint16_t>(paste.size());
        SetText(c.start, true);
        // The mark is an offset into the current window's text, so the text has to be there first.
        Cur().mark = c.mark;
        Press(c.keys);
        EXPECT_EQ(Marked(), c.expected);
        EXPECT_EQ(Cur().cursor, PosAt(Cur().cursor.offset)) << "line and column recounted";
        EXPECT_EQ(Cur().mark, c.mark_after);
        // A text just loaded counts as unmodified, so true here comes from the keys.
        EXPECT_EQ(Cur().modified, c.modified);
        EXPECT_EQ(platform.bells, c.bells);
        // A blank row also shows that an answered error was removed from the screen. The EXPECT
        // macros are built so that an unbraced else after them still belongs to this if.
        if (c.message == "-") EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
        else if (!c.message.empty()) ExpectMessage(c.message);
    }
}

// Ins flips the setting itself, so the next saved setup stores the mode in
// use; the cursor type is left alone.
TEST_F(Edge5Test, InsModeReachesTheSavedSetup) {
    SetText("x");
    // A value to recognise in byte 0 of the saved file, which must stay the same while Ins changes
    // byte 17.
    Settings.cursorType = 2;
    const struct {
        const char* name;
        uint8_t insertByte;
    } rows[] = {{"first Ins: overwrite", 0}, {"second Ins: insert again", 1}};
    // There is no reset between the rows on purpose: the second Ins has to undo the first.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Shift+F1 opens the setup, Esc leaves it and 'y' agrees to save, which writes WYN.DAT.
        Press({KeyIns, KeyShiftF1, KeyEsc, 'y'});
        const std::string saved = ReadFile("WYN.DAT");
        // The size is asserted before any byte is indexed, and a failure ends the whole test, not
        // just this row.
        ASSERT_EQ(saved.size(), ConfigBlockSize);
        EXPECT_EQ(saved[17], r.insertByte);
        EXPECT_EQ(saved[0], 2);
    }
}

// A set chosen on a colour display comes up as set 1 on a monochrome one, and
// that is what a save from there stores.
TEST_F(Edge5Test, ColourSetSavedOnColourLoadsAndSavesAsOneOnMonochrome) {
    const struct {
        bool monochrome;
        uint8_t stored;
    } rows[] = {{true, 1}, {false, 6}};
    // WYN.DAT is written anew for each row, because the save at the end of the monochrome row
    // leaves a 1 in it and the colour row must start from 6.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.monochrome ? "monochrome" : "colour");
        ResetState();
        Settings.colorSet = 6;
        uint8_t block[ConfigBlockSize];
        // The block is built from the current Settings, so the colour set has to be assigned
        // before this call.
        EncodeConfig(block);
        WriteFile("WYN.DAT", std::string(reinterpret_cast<char*>(block), ConfigBlockSize));
        // Clears the 6 from memory, so that after Startup it can only have come from the file.
        ResetState();
        PrepareMenus();
        platform.input.clear();
        // The display type must be set before Startup, which loads the setup and turns set 6 into
        // 1 on a monochrome display.
        platform.monochrome = r.monochrome;
        Startup("");
        EXPECT_EQ(Settings.colorSet, r.stored);
        Press({KeyShiftF1, KeyEsc, 'y'});
        const std::string saved = ReadFile("WYN.DAT");
        ASSERT_EQ(saved.size(), ConfigBlockSize);
        // Byte 2 holds the colour set. On a monochrome display the 6 is replaced in the file as
        // well, not only for the session.
        EXPECT_EQ(saved[2], r.stored);
    }
}

TEST_F(Edge5Test, ReadOnlyFilesAreListedByThePicker) {
    WriteFile("a.txt", "a");
    WriteFile("ro.txt", "r");
    ASSERT_EQ(chmod("ro.txt", 0444), 0);
    // The keys are queued beforehand because PickFile reads them itself and returns only once a
    // choice is made. The list starts on a.txt, so Down reaches ro.txt only if the read-only file
    // is listed.
    platform.PushKeys({KeyDown, KeyEnter});
    const std::string chosen = PickFile("*.txt");
    // The pattern was relative, but the picker returns the name with its full directory.
    EXPECT_EQ(chosen, dir + "/ro.txt");
    EXPECT_FALSE(Prog.CancelFlag);
}

}  // namespace

// Characters and screen columns of a UTF-8 window: every motion, deletion and
// overwrite steps by whole characters (é precomposed and as e + U+0301, 中, 👍,
// a flag, a control byte) at a line's start, a line's end and the text's end;
// the status line's column, Up and Down, word wrap, the tab stops, centring,
// right justification and paragraph formatting count screen columns.
#include <string>
#include <vector>

#include "CommandScenario.h"
#include "Fixture.h"
#include "buffer/Characters.h"
#include "buffer/Window.h"
#include "screen/Display.h"
#include "setup/Settings.h"

namespace {

struct Character {
    const char* name;
    std::string bytes;  // in the text
    const char* typed;  // the keys that type it in one key, nullptr: it takes more
};

const Character Characters[] = {
    {"e acute", "\xC3\xA9", "\xC3\xA9"},
    {"e and a combining acute", "e\xCC\x81", nullptr},
    {"CJK", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
    {"thumbs up", "\xF0\x9F\x91\x8D", "\xF0\x9F\x91\x8D"},
    {"a flag", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", nullptr},
    {"a control byte", "\x01", "<C-a>"},
};

class CharactersTest : public CommandScenarioTest {
protected:
    // The scenarios of one character X, each in a UTF-8 window.
    static std::vector<CommandScenario> RowsFor(const Character& c,
                                                std::vector<std::string>& names) {
        const std::string& x = c.bytes;
        std::vector<CommandScenario> rows = {
            {.start = "|" + x + "y", .keys = "<Right>", .expected = x + "|y"},
            {.start = "a\r\n|" + x + "y", .keys = "<Right><Left>", .expected = "a\r\n|" + x + "y"},
            {.start = "ab " + x + "|\r\nz", .keys = "<Left>", .expected = "ab |" + x + "\r\nz"},
            {.start = "a" + x + "|", .keys = "<Left>", .expected = "a|" + x},
            {.start = "|" + x + "y", .keys = "<Del>", .expected = "|y", .modified = true},
            {.start = "a|" + x + "\r\nb", .keys = "<Del>", .expected = "a|\r\nb", .modified = true},
            {.start = "a|" + x, .keys = "<Del>", .expected = "a|", .modified = true},
            {.start = "a" + x + "|\r\nb", .keys = "<BS>", .expected = "a|\r\nb", .modified = true},
            {.start = "a" + x + "|", .keys = "<BS>", .expected = "a|", .modified = true},
            {.start = x + "|y", .keys = "<BS>", .expected = "|y", .modified = true},
            {.start = "|" + x + "y", .keys = "<Ins>z", .expected = "z|y", .modified = true},
            {.start = "a|" + x, .keys = "<Ins>z", .expected = "az|", .modified = true},
            {.start = "|" + x + " y", .keys = "<C-Right>", .expected = x + " |y"},
            {.start = "y " + x + "|", .keys = "<C-Left>", .expected = "y |" + x},
            {.start = x + "|" + x,
             .keys = "<F5><Right><F7>",
             .expected = x + x + "|",
             .message = "Block copied into paste buffer"},
        };
        if (c.typed != nullptr) {
            rows.push_back(
                {.start = "|ab", .keys = c.typed, .expected = x + "|ab", .modified = true});
            rows.push_back(
                {.start = "|ab", .keys = nullptr, .expected = x + "|b", .modified = true});
            names.push_back(std::string("<Ins>") + c.typed);
            rows.back().keys = names.back().c_str();
        }
        for (CommandScenario& r : rows) {
            r.utf8 = true;
            names.push_back(std::string(c.name) + ": " + r.keys + " on " + r.start);
            r.name = names.back().c_str();
        }
        return rows;
    }
};

TEST_F(CharactersTest, MotionsDeletionsAndOverwritesStepByWholeCharacters) {
    for (const Character& c : Characters) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        names.reserve(64);  // the rows point into it
        Play(RowsFor(c, names));
    }
}

TEST_F(CharactersTest, InAByteWindowEveryByteIsACharacter) {
    Play({
        {.name = "Right over the first byte of UTF-8",
         .start = "|\xC3\xA9",
         .keys = "<Right>",
         .expected = "\xC3|\xA9"},
        {.name = "Backspace takes one byte",
         .start = "\xE4\xB8\xAD|",
         .keys = "<BS>",
         .expected = "\xE4\xB8|",
         .modified = true},
    });
}

class CharacterColumnsTest : public EditorTest {
protected:
    void SetUtf8(const std::string& text) {
        SetText(text, true);
        Cur().format.utf8 = true;
    }
    int StatusColumn() const {
        const std::string line = BuildStatusLine();
        return std::stoi(line.substr(13, 6));
    }
};

TEST_F(CharacterColumnsTest, TheColumnIsTheScreenColumn) {
    const struct {
        const char* what;
        std::string text;
        int column;
    } cases[] = {
        {"ASCII", "abc|", 4},
        {"a precomposed letter", "\xC3\xA9|", 2},
        {"a letter and its mark", "e\xCC\x81|x", 2},
        {"wide characters", "\xE4\xB8\xAD\xE6\x96\x87|", 5},
        {"an emoji and a flag", "\xF0\x9F\x91\x8D\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA|", 5},
        {"a control byte", "\x01|", 2},
        {"on the second line",
         "\xE4\xB8\xAD\r\n\xE4\xB8\xAD"
         "a|",
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUtf8(c.text);
        EXPECT_EQ(CellColumn(Cur(), Cur().cursor), c.column);
        EXPECT_EQ(StatusColumn(), c.column);
    }
    // In a byte window the column is the byte column.
    SetText("\xE4\xB8\xAD|", true);
    Cur().format.utf8 = false;
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 4);
}

TEST_F(CharacterColumnsTest, UpAndDownKeepTheScreenColumnAndNeverStopInsideACharacter) {
    // Column 5 of the first line is where the third wide character of the
    // second line starts, and where the fifth letter of the third line stands.
    SetUtf8("abcd|e\r\n\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\r\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9xy");
    Press("<Down>");
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 5);
    EXPECT_EQ(Cur().cursor.offset, 8 + 6);  // after two wide characters
    Press("<Down>");
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 5);
    Press("<Up><Left><Up>");
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 3);  // the wanted column of Left: 3
    SetUtf8("ab|c\r\n\xE4\xB8\xAD\xE6\x96\x87");
    Press("<Down>");
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 3);
    Press("<Up><Right><Down>");  // column 4 is inside 文: it stops before it
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 3);
}

TEST_F(CharacterColumnsTest, WordWrapCountsScreenColumns) {
    Settings.wrapLength = 10;
    // Four wide characters and a space take 9 columns: the next word passes 10.
    SetUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE4\xB8\xAD |");
    Press("ab");
    EXPECT_EQ(MarkedText(), "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE4\xB8\xAD\r\nab|");
    // Precomposed letters take a column each, not the two bytes they are:
    // nine of them and the cursor in column 10 do not wrap yet.
    SetUtf8("\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9|");
    Press("xyyy");
    EXPECT_EQ(Cur().cursor.line, 1);
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 10);
    Press("z");
    EXPECT_EQ(MarkedText(), "\xC3\xA9\xC3\xA9\r\n\xC3\xA9\xC3\xA9xyyyz|");
}

TEST_F(CharacterColumnsTest, TabStopsAndLayoutCountScreenColumns) {
    Settings.tabSpacing = 4;
    SetUtf8("\xE4\xB8\xAD|");
    Press("<Tab>");
    EXPECT_EQ(MarkedText(), "\xE4\xB8\xAD  |");  // to column 5
    Press("<S-Tab>");
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 1);
    // Aligned to the words of the line above, in screen columns.
    Settings.tabSpacing = 0;
    SetUtf8("\xE4\xB8\xAD\xE6\x96\x87 word\r\n|");
    Press("<Tab>");
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 6);
    Settings.wrapLength = 10;
    SetUtf8("|\xE4\xB8\xAD\xE6\x96\x87");  // 4 columns
    Press("<M-j>");
    EXPECT_EQ(Text(), "      \xE4\xB8\xAD\xE6\x96\x87");
    SetUtf8("|\xE4\xB8\xAD\xE6\x96\x87");
    Press("<M-c>");
    EXPECT_EQ(Text(), "   \xE4\xB8\xAD\xE6\x96\x87");
}

// The words of each line of text, separated by spaces, as counts.
std::vector<int> WordsPerLine(const std::string& text) {
    std::vector<int> counts;
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        if (c == '\r') {
            counts.push_back(words);
            words = 0;
            inWord = false;
        } else if (c == ' ' || c == '\n') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    counts.push_back(words);
    return counts;
}

TEST_F(CharacterColumnsTest, ParagraphFormattingCountsScreenColumns) {
    // Each paragraph is formatted as its ASCII twin of the same screen
    // widths is: the same words on each line.
    const struct {
        const char* what;
        std::string utf8, twin;
    } cases[] = {
        {"wide words", "\xE4\xB8\xAD\xE6\x96\x87 \xE4\xB8\xAD\xE6\x96\x87\r\n\xE4\xB8\xAD x\r\n",
         "abcd efgh\r\nij x\r\n"},
        {"accented words", "\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\r\n\xC3\xA9\xC3\xA9 x y z\r\n",
         "ab cd\r\nef x y z\r\n"},
        {"letters with marks",
         "e\xCC\x81"
         "e\xCC\x81"
         "e\xCC\x81 e\xCC\x81\r\nabc de\r\n",
         "eee e\r\nabc de\r\n"},
    };
    for (const int width : {5, 7, 9}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", width " + std::to_string(width));
            Settings.wrapLength = static_cast<uint16_t>(width);
            SetText("|" + c.twin, true);
            Cur().format.utf8 = false;
            Press("<M-f>");
            const std::vector<int> twin = WordsPerLine(Text());
            SetUtf8("|" + c.utf8);
            Press("<M-f>");
            EXPECT_EQ(WordsPerLine(Text()), twin) << Text();
        }
    }
}

// Windows of Linux files that show tab stops: `kind` is the format letter,
// L (a byte window), U or 8 (UTF-8 windows); a blank one is the editor's own.
class TabColumnsTest : public EditorTest {
protected:
    void SetTabbed(const std::string& text, char kind, uint8_t width = 8, bool typesTabs = true) {
        SetText(text, true);
        VaviWindow& w = Cur();
        w.format.linuxLines = kind == 'L' || kind == 'U';
        w.format.utf8 = kind == 'U' || kind == '8';
        Windows.tabWidth = width;
        Windows.tabTyping = typesTabs ? TabTyping::Tab : TabTyping::Spaces;
        SetTabRule(w, false);
    }
    int StatusColumn() const {
        const std::string line = BuildStatusLine();
        return std::stoi(line.substr(13, 6));
    }
};

TEST_F(TabColumnsTest, ATabTakesTheCellsToItsStopInEveryKindOfLinuxWindow) {
    // "a\tb\tc": the screen column after each of its five characters.
    const struct {
        uint8_t width;
        int after[5];
    } rows[] = {
        {8, {2, 9, 10, 17, 18}}, {4, {2, 5, 6, 9, 10}}, {3, {2, 4, 5, 7, 8}},
        {1, {2, 3, 4, 5, 6}},    {0, {2, 3, 4, 5, 6}},  // one glyph cell
    };
    for (const char kind : {'L', 'U', '8'}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string("kind ") + kind + ", width " + std::to_string(row.width));
            SetTabbed("a\tb\tc", kind, row.width);
            for (int i = 0; i < 5; ++i) {
                SetCursor(static_cast<uint32_t>(2 + i));
                EXPECT_EQ(CellColumn(Cur(), Cur().cursor), row.after[i])
                    << "after character " << i + 1;
                EXPECT_EQ(StatusColumn(), row.after[i]);
            }
        }
    }
    // Beside wide characters in a UTF-8 window: 中 takes 1-2, the tab 3-8.
    SetTabbed("\xE4\xB8\xAD\tx|", 'U');
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 10);
    // The editor's own files keep a tab one cell, whatever the option.
    SetTabbed("a\tb|", ' ', 8);
    EXPECT_EQ(Cur().tabWidth, 0);
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 4);
}

TEST_F(TabColumnsTest, LeftAndRightStepOverTheWholeTabAndUpAndDownKeepTheScreenColumn) {
    for (const char kind : {'L', 'U'}) {
        SCOPED_TRACE(std::string("kind ") + kind);
        // A tab-indented line, a space-indented one, and one of two spaces and a tab.
        SetTabbed("|\tfoo\r\n        bar\r\n  \tbaz\r\nab", kind);
        Press("<Right>");
        EXPECT_EQ(Cur().cursor.offset, 2);  // after the tab, on 'f'
        EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 9);
        Press("<Down>");
        EXPECT_EQ(Text().substr(Cur().cursor.offset - 1, 3), "bar");
        Press("<Down>");
        EXPECT_EQ(Text().substr(Cur().cursor.offset - 1, 3), "baz");
        EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 9);
        Press("<Up><Up>");
        EXPECT_EQ(Cur().cursor.offset, 2);
        Press("<Left>");
        EXPECT_EQ(Cur().cursor.offset, 1);
        // Column 5 lies inside a tab: the cursor stops on the tab's first
        // cell, and the wanted column is kept for the next line.
        Press("<Down><Home><Right><Right><Right><Right><Up>");
        EXPECT_EQ(Cur().cursor.offset, 1);
        Press("<Down>");
        EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 5);
        Press("<Down>");
        EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 3);  // before the tab of "  \tbaz"
        Press("<Down>");
        EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 3);  // the end of "ab"
    }
}

TEST_F(TabColumnsTest, WordWrapCountsATabsCells) {
    Settings.wrapLength = 20;
    Settings.autoIndent = true;
    // The tab takes columns 1-8, "word word" 9-17: "xy" passes column 20 and
    // goes down under the tab, copied.
    SetTabbed("\tword word|", 'U');
    Press(" xy");
    EXPECT_EQ(MarkedText(), "\tword word\r\n\txy|");
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 11);
    // The same keys where eight spaces indent the line wrap at the same place.
    SetTabbed("        word word|", 'U');
    Press(" xy");
    EXPECT_EQ(MarkedText(), "        word word\r\n        xy|");
    // With the glyph of one cell the tab is one column: no wrap yet.
    SetTabbed("\tword word|", 'U', 0);
    Press(" xy");
    EXPECT_EQ(MarkedText(), "\tword word xy|");
}

TEST_F(TabColumnsTest, TheSetupsTabStopsCountATabsCells) {
    // Tab types spaces here (tabs = spaces): to the setup's stops of 4, in
    // screen columns after a tab that ends in column 8.
    Settings.tabSpacing = 4;
    SetTabbed("\tab|", 'L', 8, false);
    Press("<Tab>");
    EXPECT_EQ(MarkedText(), "\tab  |");  // from column 11 to 13
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 13);
    Press("<S-Tab>");
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 9);  // back to the stop after the tab
    Press("<S-Tab>");
    EXPECT_EQ(Cur().cursor.offset, 1);  // the stop in column 5 is inside the tab: before it
}

}  // namespace

// The common keys (keys = common): each key runs the command of the editor's
// key it stands for, the Shift keys select, a selection is replaced or
// deleted as other programs do it, a macro records the commands, prompts keep
// their keys, and with keys = dos the same keys type their bytes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Fixture.h"
#include "Utf8Windows.h"
#include "buffer/Search.h"
#include "buffer/Undo.h"
#include "help/Help.h"
#include "input/CommonKeys.h"
#include "input/KeyNames.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/Keymap.h"
#include "shell/State.h"
#include "vavi/Blocks.h"

namespace {

const std::string Start = "one two\r\nthree| four\r\nfive six\r\n";

// What a key did, as far as a test can see it.
struct Outcome {
    std::string text;
    uint32_t cursor = 0, mark = 0;
    std::string row25, paste, printed, file;
    KeyCode key = 0;  // the key RunNextKey dispatched last
    bool modified = false;
    bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o) {
    return "text " + Literal(o.text) + ", cursor " + std::to_string(o.cursor) + ", mark " +
           std::to_string(o.mark) + ", row 25 '" + o.row25 + "', paste " + Literal(o.paste) +
           ", printed " + std::to_string(o.printed.size()) + " bytes, file " + Literal(o.file) +
           ", key " + KeyName(o.key) + (o.modified ? ", modified" : "");
}

class KeymapTest : public EditorTest {
protected:
    // One row of the table run from the same start: `before` in the keymap
    // given, then `key` read from the keyboard (with `tail` waiting behind it
    // for its prompts); with `direct` the key's command is dispatched as it
    // stands instead. Key 0: nothing after `before`.
    Outcome Run(bool common, const std::string& before, KeyCode key, const std::string& tail,
                bool withMark, bool direct = false) {
        ResetState();
        PrepareMenus();
        platform.input.clear();
        platform.printed.clear();
        Settings.backupFile = false;
        if (common) SetOption(Opt("keys", "common"));
        WriteFile("k.txt", "on disk\r\n");
        WriteFile("other.txt", "other\r\n");
        SetText(Start, true);
        Cur().fileName = dir + "/k.txt";
        std::memcpy(Paste.bytes.data(), "<pasted>", 8);
        Paste.length = 8;
        Press(before);
        if (withMark) Cur().mark = 5;
        if (key == 0) return Capture(0);  // nothing more: the state the key starts from
        KeyCode dispatched = key;
        if (direct) {
            Queue(tail);
            Dispatch(dispatched);
        } else {
            platform.PushKey(key);
            Queue(tail);
            dispatched = RunNextKey(false);
        }
        Press({});
        return Capture(dispatched);
    }

    Outcome Capture(KeyCode key) const {
        Outcome o;
        o.text = Text();
        o.cursor = Cur().cursor.offset;
        o.mark = Cur().mark;
        o.row25 = Row(25);
        o.paste = std::string(reinterpret_cast<const char*>(Paste.bytes.data()), Paste.length);
        o.printed = platform.printed;
        o.file = ReadFile("k.txt");
        o.key = key;
        o.modified = Cur().modified;
        return o;
    }

    // The text with the cursor at the '|' and the mark at the '[' (both taken out).
    void SetMarked(const std::string& marked) {
        std::string t = marked;
        const size_t mark = t.find('[');
        t.erase(mark, 1);
        SetText(t, true);
        Cur().mark = static_cast<uint32_t>(mark + 1 - (t.find('|') < mark ? 1 : 0));
    }
    // The text with '|' at the cursor and '[' at the mark, when there is one.
    std::string Marked() const {
        std::string t = Text();
        const VaviWindow& w = Cur();
        if (w.mark != 0 && w.mark > w.cursor.offset) t.insert(w.mark - 1, "[");
        t.insert(w.cursor.offset - 1, "|");
        if (w.mark != 0 && w.mark < w.cursor.offset) t.insert(w.mark - 1, "[");
        return t;
    }
};

TEST_F(KeymapTest, EachCommonKeyRunsTheCommandOfItsKey) {
    // What each command needs to show that it ran: keys typed before it,
    // the answers of its prompts, a block.
    struct Setup {
        const char* command;  // the editor's key the common key stands for
        const char* before;
        const char* tail;
        bool mark;
    };
    const Setup setups[] = {
        {"<F2>", "x", "", false},
        {"<F3>", "", "other.txt<Enter>", false},
        {"<M-n>", "", "", false},
        {"<M-x>", "", "", false},
        {"<F4>", "", "f<Enter><Enter>", false},
        {"<S-F4>", "", "o<Enter>0<Enter>n<Enter>", false},
        {"<M-r>", "<F4>e<Enter><Enter>", "", false},
        {"<M-l>", "", "3<Enter>", false},
        {"<M-u>", "xy", "", false},
        {"<M-o>", "x<M-u>", "", false},
        {"<F7>", "", "", true},
        {"<F6>", "", "", true},
        {"<F8>", "", "", false},
        {"<SelectAll>", "", "", false},
        {"<M-p>", "", "y", false},
        {"<C-PgUp>", "", "", false},
        {"<C-PgDn>", "", "", false},
        {"<S-C-PgUp>", "", "", false},
        {"<S-C-PgDn>", "", "", false},
    };
    for (const CommonKey& k : CommonKeyTable()) {
        SCOPED_TRACE(KeyName(k.key) + " for " + KeyName(k.command));
        const Setup* s = nullptr;
        for (const Setup& candidate : setups)
            if (KeyName(k.command) == candidate.command) s = &candidate;
        ASSERT_NE(s, nullptr) << "no setup for this command";
        const Outcome untouched = Run(false, s->before, 0, "", s->mark);
        const Outcome common = Run(true, s->before, k.key, s->tail, s->mark);
        const Outcome own = Run(false, s->before, k.command, s->tail, s->mark, true);
        EXPECT_EQ(common, own) << "common: " << Describe(common) << "\nown:    " << Describe(own);
        EXPECT_FALSE(own == untouched) << "the command left no trace: " << Describe(own);
    }
}

TEST_F(KeymapTest, WithTheEditorsKeysTheSameKeysTypeTheirBytes) {
    SetText("|", true);
    Press("<C-s><C-o><C-q><C-c><C-x><C-v><C-a><C-z><C-y>");
    EXPECT_EQ(Text(), "\x13\x0f\x11\x03\x18\x16\x01\x1a\x19");
    // F3 is F3: the keys run out in its prompt.
    Loop("<F3>");
    EXPECT_EQ(FrameRow(25), "Load file: *.*");
}

TEST_F(KeymapTest, KeysTheTerminalCannotTellApartStayAsTheyAre) {
    SetOption(Opt("keys", "common"));
    SetText("ab|", true);
    // Ctrl+H, Ctrl+I, Ctrl+M and Ctrl+[ type their bytes like any unbound Ctrl key.
    Press("<C-h><C-i><C-m><C-[><C-b>");
    EXPECT_EQ(Text(), "ab\x08\x09\x0d\x1b\x02");
}

TEST_F(KeymapTest, PromptsKeepTheirKeys) {
    SetOption(Opt("keys", "common"));
    SetText("a\x16z|", true);
    // Ctrl+V in "Find:" types byte 22 and Ctrl+S types 19; Esc leaves the menu after it.
    Press("<C-f>\x01<C-v><C-s><Enter><Esc>");
    EXPECT_EQ(Search.FindString, "\x01\x16\x13");
    EXPECT_EQ(Text(), "a\x16z");
    // Shift+Left in a prompt is Left.
    Press("<C-f>ab<S-Left>X<Enter><Esc>");
    EXPECT_EQ(Search.FindString, "aXb");
}

TEST_F(KeymapTest, CharactersFromTheTableAreTypedNotRun) {
    SetOption(Opt("keys", "common"));
    SetText("|", true);
    // Alt+I, then 19 to the right of 0 on the table's first row and Enter: Ctrl+S's byte.
    std::string keys = "<M-i>";
    for (int i = 0; i < 19; ++i) keys += "<Right>";
    Press(keys + "<Enter>");
    EXPECT_EQ(Text(), "\x13");
    // F2 in an unnamed window would have asked for a name, and found no keys for it.
    EXPECT_FALSE(Prog.Hangup);
}

TEST_F(KeymapTest, EachShiftKeySelectsAsItsKeyMoves) {
    std::string many;
    for (int i = 0; i < 60; ++i) many += "line " + std::to_string(i) + " with words\r\n";
    for (KeyCode shifted = KeyShiftUp; shifted <= KeyShiftCtrlPgDn; ++shifted) {
        SCOPED_TRACE(KeyName(shifted));
        // Where the key without Shift goes, with the common keys (Ctrl+Home there is the text's start).
        ResetState();
        SetOption(Opt("keys", "common"));
        SetText(many);
        SetCursor(400);
        Press({KeyWithoutShift(shifted)});
        const uint32_t target = Cur().cursor.offset;
        ASSERT_EQ(Cur().mark, 0);
        ResetState();
        SetOption(Opt("keys", "common"));
        SetText(many);
        SetCursor(400);
        Press({shifted});
        EXPECT_EQ(Cur().mark, 400);
        EXPECT_EQ(Cur().cursor.offset, target);
        ASSERT_NE(target, 400) << "the motion must move for the test to tell";
        // The block is the editor's own: F7 copies it.
        Press("<F7>");
        const uint32_t from = std::min<uint32_t>(400, target), to = std::max<uint32_t>(400, target);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(Paste.bytes.data()), Paste.length),
                  Text().substr(from - 1, to - from));
    }
}

TEST_F(KeymapTest, SelectionGrowsFromTheFirstShiftKeyAndEndsWithAMotion) {
    SetOption(Opt("keys", "common"));
    SetText("one |two three\r\nfour\r\n", true);
    Press("<S-Right><S-Right><S-C-Right>");
    EXPECT_EQ(Marked(), "one [two |three\r\nfour\r\n");
    Press("<S-Left>");
    EXPECT_EQ(Marked(), "one [two| three\r\nfour\r\n");
    Press("<Down>");
    EXPECT_EQ(Marked(), "one two three\r\nfour|\r\n");
    // Shown as the block is shown: from column 8 of line 1 on, highlighted.
    Press("<S-Up>");
    EXPECT_EQ(Marked(), "one two| three\r\nfour[\r\n");
    Loop({});
    EXPECT_EQ(platform.frame[7].attr, Colors().highlightAttr);
    EXPECT_EQ(platform.frame[6].attr, Colors().textAttr);
}

TEST_F(KeymapTest, WithTheEditorsKeysShiftMovesWithoutSelecting) {
    SetText("one |two three", true);
    Press("<S-Right><S-C-Right><S-End>");
    EXPECT_EQ(Marked(), "one two three|");
    Press("<F5><S-Left><S-Left>");
    // A block put with F5 stays, as ever.
    EXPECT_EQ(Marked(), "one two thr|ee[");
}

TEST_F(KeymapTest, TypingOverASelectionReplacesItAsOneUndoStep) {
    const struct {
        const char* name;
        const char* keys;
        const char* after;
    } rows[] = {
        {"a character", "X", "one X| three"},
        {"Enter", "<Enter>", "one \r\n| three"},
        {"Tab", "<Tab>", "one     | three"},
        {"a character from the table", "<M-i><Left><Enter>", "one \xFF| three"},
        {"Del", "<Del>", "one | three"},
        {"Backspace", "<BS>", "one | three"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ResetState();
        SetOption(Opt("keys", "common"));
        Settings.tabSpacing = 4;
        SetMarked("one [two| three");
        Press(row.keys);
        EXPECT_EQ(Marked(), row.after);
        Press("<C-z>");
        EXPECT_EQ(Marked(), "one [two| three");
        EXPECT_FALSE(Cur().modified);
        Press("<C-y>");
        EXPECT_EQ(Marked(), row.after);
    }
}

// In a UTF-8 window (text with e + U+0301, CJK and an emoji): the Shift keys
// step by whole characters and screen columns, and every character typed
// replaces a selection, a code page one as its UTF-8 and one beyond the code
// page (a KeyUnicode) alike, as one undo step.
const std::string EAcuteMark = "e\xCC\x81", Zhong = "\xE4\xB8\xAD", ThumbsUp = "\xF0\x9F\x91\x8D";

TEST_F(KeymapTest, ShiftKeysSelectWholeCharactersInAUtf8Window) {
    const std::string text = "a" + EAcuteMark + Zhong + ThumbsUp + "\r\n" + Zhong + Zhong + "x\r\n";
    const struct {
        const char* keys;
        std::string marked;
    } rows[] = {
        {"<S-Right>",
         "a[" + EAcuteMark + "|" + Zhong + ThumbsUp + "\r\n" + Zhong + Zhong + "x\r\n"},
        {"<S-Right><S-Right><S-Right>",
         "a[" + EAcuteMark + Zhong + ThumbsUp + "|\r\n" + Zhong + Zhong + "x\r\n"},
        {"<S-End><S-Left>",
         "a[" + EAcuteMark + Zhong + "|" + ThumbsUp + "\r\n" + Zhong + Zhong + "x\r\n"},
        // Screen column 5 (a, e + mark, then the two cells of the CJK
        // character) is after the two CJK characters of the next line.
        {"<S-Right><S-Right><S-Down>",
         "a[" + EAcuteMark + Zhong + ThumbsUp + "\r\n" + Zhong + Zhong + "|x\r\n"},
        {"<S-Down><S-End><S-Up>",
         "a[" + EAcuteMark + Zhong + "|" + ThumbsUp + "\r\n" + Zhong + Zhong + "x\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        ResetState();
        SetOption(Opt("keys", "common"));
        SetText(text);
        Cur().format.utf8 = true;
        SetCursor(2);
        Press(row.keys);
        EXPECT_EQ(Marked(), row.marked);
        EXPECT_EQ(Utf8WindowFault(Cur()), "");
    }
}

TEST_F(KeymapTest, TypingOverASelectionInAUtf8WindowReplacesItAsOneUndoStep) {
    const std::string before = "one [tw" + EAcuteMark + Zhong + "| three";
    const struct {
        const char* name;
        std::string keys, after;
    } rows[] = {
        {"a character beyond the code page", Zhong, "one " + Zhong + "| three"},
        {"an emoji", ThumbsUp, "one " + ThumbsUp + "| three"},
        {"a code page character", "\xC3\xA9", "one \xC3\xA9| three"},
        {"a character from the table", "<M-i><Left><Enter>", "one \xC2\xA0| three"},
        {"Enter", "<Enter>", "one \r\n| three"},
        {"Del", "<Del>", "one | three"},
        {"Backspace", "<BS>", "one | three"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ResetState();
        SetOption(Opt("keys", "common"));
        SetMarked(before);
        Cur().format.utf8 = true;
        Press(row.keys);
        EXPECT_EQ(Marked(), row.after);
        EXPECT_EQ(Utf8WindowFault(Cur()), "");
        Press("<C-z>");
        EXPECT_EQ(Marked(), before);
        EXPECT_FALSE(Cur().modified);
        Press("<C-y>");
        EXPECT_EQ(Marked(), row.after);
    }
}

TEST_F(KeymapTest, CopyCutPasteAndSelectAllInAUtf8Window) {
    SetOption(Opt("keys", "common"));
    const std::string text = Zhong + ThumbsUp + "\r\n" + EAcuteMark + "x";
    SetText(text);
    Cur().format.utf8 = true;
    SetCursor(1);
    Press("<S-Right><C-c><C-End><C-v>");
    EXPECT_EQ(Text(), text + Zhong);
    EXPECT_TRUE(Paste.utf8);
    Press("<C-a><C-x>");
    EXPECT_EQ(Text(), "");
    Press("<C-v><C-v>");
    EXPECT_EQ(Text(), text + Zhong + text + Zhong);
    EXPECT_EQ(Utf8WindowFault(Cur()), "");
}

// While a macro is recorded a character beyond the code page is refused, as
// it is without a selection: the selection stays for the next key, and the
// macro holds no KeyUnicode (WYN.DAT keeps 16-bit codes).
TEST_F(KeymapTest, AMacroBeingRecordedRefusesACharacterBeyondTheCodePageOverASelection) {
    SetOption(Opt("keys", "common"));
    SetMarked("a[b|c");
    Cur().format.utf8 = true;
    Press("<M-d>1<Enter>");
    const int bells = platform.bells;
    Press(Zhong + "\xC3\xA9<M-d>");
    EXPECT_EQ(Text(),
              "a\xC3\xA9"
              "c");
    EXPECT_GT(platform.bells, bells);
    // The refusal is recorded as the refusal, as it is without a selection.
    const std::vector<KeyCode> macro(Macros.keys[1] + 1, Macros.keys[1] + 1 + Macros.lengths[1]);
    const std::vector<KeyCode> expected = {KeyNotInCharSet, KeyShiftF6, 0x82};
    EXPECT_EQ(macro, expected) << KeyNames(macro);
}

TEST_F(KeymapTest, WordsTypedOverASelectionGoOnAsTyping) {
    SetOption(Opt("keys", "common"));
    SetMarked("keep [old| keep");
    Press("new words");
    EXPECT_EQ(Marked(), "keep new words| keep");
    Press("<C-z>");
    EXPECT_EQ(Marked(), "keep new | keep");
    Press("<C-z>");
    EXPECT_EQ(Marked(), "keep [old| keep");
}

TEST_F(KeymapTest, CopyAndCutNeedASelection) {
    SetOption(Opt("keys", "common"));
    for (const char* key : {"<C-c>", "<C-x>"}) {
        SCOPED_TRACE(key);
        SetText("no |block", true);
        const int bells = platform.bells;
        Queue(key);
        QueueErrorAnswer();
        Press({});
        ExpectErrorShown(bells, "No block defined");
        EXPECT_EQ(Text(), "no block");
    }
}

TEST_F(KeymapTest, SelectAllThenCutEmptiesTheText) {
    SetOption(Opt("keys", "common"));
    SetText("two\r\nli|nes", true);
    Press("<C-a>");
    EXPECT_EQ(Cur().mark, 1);
    EXPECT_EQ(Cur().cursor.offset, Cur().length);
    Press("<C-x><C-v><C-v>");
    EXPECT_EQ(Text(), "two\r\nlinestwo\r\nlines");
}

TEST_F(KeymapTest, AMacroRecordedWithCommonKeysPlaysTheSameWithTheEditorsKeys) {
    const std::string start = "alpha beta gamma\r\ndelta\r\n";
    // Typing, selecting, replacing, a motion that ends the selection,
    // deleting one, select all, copy, the text's end and paste.
    const std::string keys =
        "x<S-C-Right><S-C-Right>Y<Left><S-End><Del><Down><S-Home><S-Up>Z<C-a><C-c><C-End>"
        "<Enter><C-v>";
    SetOption(Opt("keys", "common"));
    SetText(start);
    Press("<M-d>1<Enter>" + keys + "<M-d>");
    const std::string recordedText = Marked();
    const std::string recordedPaste(reinterpret_cast<const char*>(Paste.bytes.data()),
                                    Paste.length);
    ASSERT_NE(recordedText, start);
    // The macro holds the editor's keys: no Ctrl+C, no Ctrl+A among them.
    const std::vector<KeyCode> macro(Macros.keys[1] + 1, Macros.keys[1] + 1 + Macros.lengths[1]);
    EXPECT_EQ(std::count(macro.begin(), macro.end(), KeysOf("<C-c>")[0]), 0) << KeyNames(macro);
    EXPECT_EQ(std::count(macro.begin(), macro.end(), KeysOf("<F7>")[0]), 1) << KeyNames(macro);

    for (const bool common : {false, true}) {
        SCOPED_TRACE(common ? "played with keys = common" : "played with keys = dos");
        Options = DefaultOptions();
        if (common) SetOption(Opt("keys", "common"));
        SetText(start);
        Paste.length = 0;
        Press("<M-1>");
        EXPECT_EQ(Marked(), recordedText);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(Paste.bytes.data()), Paste.length),
                  recordedPaste);
    }
}

TEST_F(KeymapTest, AMacroFullOfRoomForOneKeyEndsAsAFullOneDoes) {
    SetOption(Opt("keys", "common"));
    SetMarked("a[b|c");
    Macros.RecordingMacro = 2;
    Macros.lengths[2] = MacroMaxKeys - 1;
    // Typed over the selection the key is two of the editor's: only one fits.
    Queue("X");
    QueueErrorAnswer();
    Press({});
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(Macros.lengths[2], MacroMaxKeys - 1);
    EXPECT_EQ(Text(), "aXc");
}

TEST_F(KeymapTest, MenuShowsTheCommonKeysBesideItsItems) {
    const std::vector<std::string> own = MenuWithKeys(MenuDefinition);
    EXPECT_EQ(own, MenuDefinition);
    SetOption(Opt("keys", "common"));
    const std::vector<std::string> common = MenuWithKeys(MenuDefinition);
    ASSERT_EQ(common.size(), MenuDefinition.size());
    // The example of the documentation, and one item of the other menu.
    EXPECT_NE(std::find(common.begin(), common.end(), "Save        Ctrl+S"), common.end());
    EXPECT_NE(std::find(common.begin(), common.end(), "Copy   Ctrl+C"), common.end());
    // Items without a common key keep their text; each starts as before.
    for (size_t i = 0; i < common.size(); ++i) {
        SCOPED_TRACE(MenuDefinition[i]);
        EXPECT_EQ(common[i].rfind(MenuDefinition[i], 0), 0u);
    }
    EXPECT_NE(std::find(common.begin(), common.end(), "save As..."), common.end());
    // The pull-down shows them (the keys run out with it open) ...
    SetText("x");
    Cur().fileName = dir + "/m.txt";
    Cur().modified = true;
    Loop("<S-F10><Down><Down>");
    bool shown = false;
    for (int r = 1; r <= TextRowCount(); ++r)
        shown = shown || FrameRow(r).find(" Save        Ctrl+S ") != std::string::npos;
    EXPECT_TRUE(shown);
    // ... and Enter on Save still saves.
    Prog.Hangup = false;
    PrepareMenus();
    Press("<S-F10><Down><Down><Enter>");
    EXPECT_EQ(ReadFile("m.txt"), "x\x1a");
}

TEST_F(KeymapTest, HelpBeginsWithThePageOfTheCommonKeys) {
    const std::vector<std::string> page = CommonKeysPage();
    ASSERT_LE(page.size(), static_cast<size_t>(TextRowCount()));
    for (const CommonKey& k : CommonKeyTable()) {
        if (k.name == nullptr) continue;
        SCOPED_TRACE(k.name);
        bool found = false;
        for (const std::string& line : page)
            found = found || (line.find(std::string(" ") + k.name + " ") != std::string::npos &&
                              line.find(k.action) != std::string::npos);
        EXPECT_TRUE(found);
    }
    SetOption(Opt("keys", "common"));
    platform.PushTimeout();
    Queue("<Esc>");
    ShowHelp();
    for (size_t r = 0; r < page.size(); ++r) EXPECT_EQ(FrameRow(static_cast<int>(r + 1)), page[r]);
}

}  // namespace

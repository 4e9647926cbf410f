// Saving a window that holds only part of its file (it did not fit, or a byte
// 26 ended it early): every save that would replace the whole file asks first.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Emergency.h"
#include "files/Load.h"
#include "files/Save.h"
#include "screen/Menu.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

const std::string Question = "Only part of the file is loaded. Overwrite it? (Y/N)";

// A Linux log of 112,000 bytes: more than a window holds once its LFs are CR LF.
std::string BigLog() {
    std::string log;
    for (int i = 0; log.size() < 112000; ++i) log += "line " + std::to_string(i) + " of the log\n";
    log.resize(112000);
    log.back() = '\n';
    return log;
}

class SavePartialTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Settings.backupFile = false;
    }

    // Loads name; the error it shows is answered.
    void Load(const std::string& name) {
        QueueErrorAnswer();
        LoadFileIntoWindow(name);
        platform.input.clear();
    }

    // A window read in part is full: its first line gives way to an "X".
    void Edit() {
        Press("<M-y>");
        Type("X");
        ASSERT_EQ(Text().substr(0, 7), "Xline 1");
    }
};

TEST_F(SavePartialTest, TooLargeFileAsksAndOnlyYesWrites) {
    const std::string log = BigLog();
    const struct {
        const char* what;
        const char* answer;  // key notation
        bool written;
    } cases[] = {{"N", "n", false}, {"Esc", "<Esc>", false}, {"Y", "y", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        // Each case a fresh start: the journal an earlier case kept is not this one's.
        platform.env["XDG_STATE_HOME"] = dir + "/.state-" + c.what;
        Settings.backupFile = false;
        WriteFile("big.log", log);
        Load("big.log");
        ASSERT_TRUE(Cur().partiallyRead);
        Edit();
        Press("<F2>" + std::string(c.answer));
        EXPECT_EQ(Cur().modified, !c.written);
        EXPECT_EQ(Cur().partiallyRead, !c.written);
        EXPECT_EQ(Prog.CancelFlag, !c.written);
        if (!c.written) {
            EXPECT_EQ(ReadFile("big.log"), log);
            continue;
        }
        // The window's text, in the file's own format: LF line ends, no 26.
        std::string expected = Text();
        for (size_t at; (at = expected.find("\r\n")) != std::string::npos;)
            expected.replace(at, 2, "\n");
        EXPECT_EQ(ReadFile("big.log"), expected);
        EXPECT_EQ(expected.substr(0, 11), "Xline 1 of ");
        EXPECT_LT(expected.size(), log.size());
    }
}

TEST_F(SavePartialTest, QuestionIsShownOnTheMessageRow) {
    WriteFile("big.log", BigLog());
    Load("big.log");
    SaveWindow(1);  // nothing queued: the question's frame is shown, then the terminal goes
    EXPECT_EQ(platform.FrameRow(25).substr(0, Question.size()), Question);
    EXPECT_EQ(ReadFile("big.log"), BigLog());
}

TEST_F(SavePartialTest, ByteTwentySixInsideSaysSoAndF2Asks) {
    std::string file(100, 'a');
    file += '\x1a';
    file += "the rest of the file";
    WriteFile("f", file);
    const int bells = platform.bells;
    QueueErrorAnswer();
    LoadFileIntoWindow("f");
    ExpectErrorShown(bells, "File has an end-of-file byte inside: only partially read");
    EXPECT_EQ(Text(), std::string(100, 'a'));
    EXPECT_TRUE(Cur().partiallyRead);
    Press("<F2>n");
    EXPECT_EQ(ReadFile("f"), file);
    Press("<F2>y");
    EXPECT_EQ(ReadFile("f"), std::string(100, 'a') + '\x1a');
    EXPECT_FALSE(Cur().partiallyRead);
}

TEST_F(SavePartialTest, ATwentySixAsTheLastByteIsNoPart) {
    WriteFile("f", "whole\r\n\x1a");
    LoadFileIntoWindow("f");
    EXPECT_FALSE(Cur().partiallyRead);
    EXPECT_EQ(ErrorShown(), "");
}

TEST_F(SavePartialTest, APaddedFileIsWholeAndF2WritesItWithOneTwentySix) {
    // Every byte after the first 26 is a 26: the padding of a DOS record, in
    // a byte window and in a UTF-8 one (a file of the editor's line ends with
    // a character beyond ASCII), which writes back the one 26 it read.
    const struct {
        const char* name;
        std::string text;
        bool utf8;
    } rows[] = {
        {"code page bytes", "TITLE  padded\r\n\tdb 0\r\n", false},
        {"UTF-8", "TITLE  pad\xC3\xA9 \xE4\xB8\xAD\r\n\tdb 0\r\n", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ResetState();
        WriteFile("f.asm", r.text + std::string(128 - r.text.size(), '\x1a'));
        LoadFileIntoWindow("f.asm");
        EXPECT_EQ(ErrorShown(), "");
        EXPECT_FALSE(Cur().partiallyRead);
        EXPECT_EQ(Cur().format.utf8, r.utf8);
        EXPECT_EQ(Text(), r.text);
        Press("<C-PgDn>;<F2>");
        EXPECT_EQ(ReadFile("f.asm"), r.text + ";\x1a") << "no question, the text and its one 26";
        EXPECT_FALSE(Cur().modified);
    }
}

TEST_F(SavePartialTest, ShiftF2UnderANewNameWritesWithoutAQuestion) {
    WriteFile("big.log", BigLog());
    Load("big.log");
    Press("<S-F2>part<Enter>");
    EXPECT_FALSE(Cur().partiallyRead);
    EXPECT_EQ(ReadFile("part").substr(0, 7), "line 0 ");
    EXPECT_EQ(ReadFile("big.log"), BigLog());
    // Under its own name again, the question comes as for F2.
    Load("big.log");
    Press("<S-F2><Enter>n");
    EXPECT_TRUE(Cur().partiallyRead);
    EXPECT_EQ(ReadFile("big.log"), BigLog());
}

TEST_F(SavePartialTest, ExitSaveAnsweredNoCancelsTheExit) {
    WriteFile("big.log", BigLog());
    Load("big.log");
    Edit();
    Windows.windowCount = 3;
    PrepareMenus();
    Queue("<Enter>n");  // "Save", then No to the question
    KeyCode key = KeyAltX;
    Dispatch(key);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(Cur().modified);
    EXPECT_EQ(ReadFile("big.log"), BigLog());
}

TEST_F(SavePartialTest, EmergencyFilesAreWrittenWithoutAQuestion) {
    WriteFile("big.log", BigLog());
    Load("big.log");
    Edit();
    EXPECT_EQ(EmergencySave(), std::vector<std::string>{dir + "/big.log.SAV"});
    EXPECT_EQ(ReadFile("big.log.SAV").substr(0, 7), "Xline 1");
    EXPECT_EQ(ReadFile("big.log"), BigLog());
}

}  // namespace

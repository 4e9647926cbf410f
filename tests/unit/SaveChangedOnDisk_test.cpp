// Saving a window whose file another program changed since the window read or
// wrote it: F2, the exit's save and Shift+F2 onto the same name ask first; the
// timed save leaves the window alone and says so once; a deleted file is made
// again without a word.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "files/Save.h"
#include "input/KeyReader.h"
#include "screen/Messages.h"
#include "setup/Settings.h"
#include "shell/State.h"
#include "shell/WindowCmds.h"

namespace {

constexpr const char* Question = "File changed on disk since it was read. Overwrite? (Y/N)";
constexpr const char* HeldBack = "File changed on disk: not saved automatically";

class DiskChangeTest : public EditorTest {
protected:
    // Loads name with `text` and types an x in front of it.
    void OpenAndEdit(const std::string& name, const std::string& text) {
        ResetState();
        platform.input.clear();
        WriteFile(name, text);
        LoadFileIntoWindow(name);
        Type("x");
        ASSERT_TRUE(Cur().modified);
    }
    // Runs SaveWindow with `answer` queued for a question (after a pause, so
    // the question is in the frame); true when the question was asked.
    bool SaveAnswering(uint16_t answer) {
        platform.input.clear();
        platform.PushTimeout();
        platform.PushKey(answer);
        SaveWindow(1);
        const bool asked = platform.input.empty();
        platform.input.clear();
        return asked && platform.FrameRow(25).rfind(Question, 0) == 0;
    }
};

// What another program does to the file "f.txt" (which holds "old\r\n").
const struct {
    const char* name;
    std::function<void(EditorTest&)> change;
    std::string onDisk;  // what the name then reads as
} Changes[] = {
    {"rewritten in place",
     [](EditorTest&) {
         FILE* f = std::fopen("f.txt", "wb");
         std::fputs("theirs, longer\r\n", f);
         std::fclose(f);
     },
     "theirs, longer\r\n"},
    {"same size, another modification time",
     [](EditorTest&) {
         FILE* f = std::fopen("f.txt", "r+b");
         std::fputs("OLD", f);
         std::fclose(f);
         const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123}};
         utimensat(AT_FDCWD, "f.txt", times, 0);
     },
     "OLD\r\n"},
    {"a new file renamed over it",
     [](EditorTest& t) {
         FILE* f = std::fopen("new.tmp", "wb");
         std::fputs("old\r\n", f);
         std::fclose(f);
         std::rename("new.tmp", "f.txt");
         (void)t;
     },
     "old\r\n"},
    {"a line appended",
     [](EditorTest&) {
         FILE* f = std::fopen("f.txt", "ab");
         std::fputs("more\r\n", f);
         std::fclose(f);
     },
     "old\r\nmore\r\n"},
    {"replaced by a link to another file",
     [](EditorTest&) {
         FILE* f = std::fopen("other.txt", "wb");
         std::fputs("other\r\n", f);
         std::fclose(f);
         unlink("f.txt");
         (void)!symlink("other.txt", "f.txt");
     },
     "other\r\n"},
};

TEST_F(DiskChangeTest, F2AsksAndNoKeepsTheirFile) {
    for (const auto& c : Changes) {
        for (KeyCode refusal : {KeyCode('n'), KeyEsc}) {
            SCOPED_TRACE(std::string(c.name) + (refusal == KeyEsc ? ", Esc" : ", N"));
            unlink("other.txt");
            OpenAndEdit("f.txt", "old\r\n");
            c.change(*this);
            EXPECT_TRUE(SaveAnswering(refusal));
            EXPECT_EQ(ReadFile("f.txt"), c.onDisk);
            EXPECT_TRUE(Cur().modified);
            EXPECT_TRUE(Prog.CancelFlag);
            // Asked again next time, and Y writes the window's text.
            EXPECT_TRUE(SaveAnswering('y'));
            EXPECT_EQ(ReadFile("f.txt"), "xold\r\n\x1a");
            EXPECT_FALSE(Cur().modified);
            // The file is the window's own again: no question.
            Type("y");
            EXPECT_FALSE(SaveAnswering('n'));
            EXPECT_EQ(ReadFile("f.txt"), "xyold\r\n\x1a");
            unlink("f.txt");
        }
    }
}

TEST_F(DiskChangeTest, UnchangedOrDeletedFileIsSavedWithoutAQuestion) {
    const struct {
        const char* name;
        bool remove;
    } rows[] = {{"unchanged", false}, {"deleted meanwhile", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OpenAndEdit("f.txt", "old\r\n");
        if (row.remove) unlink("f.txt");
        EXPECT_FALSE(SaveAnswering('n'));
        EXPECT_EQ(ReadFile("f.txt"), "xold\r\n\x1a");
        EXPECT_FALSE(Cur().modified);
    }
}

TEST_F(DiskChangeTest, AFileMadeWhereThereWasNoneIsAChange) {
    ResetState();
    LoadFileIntoWindow("new.txt");  // a new file: nothing on disk yet
    Type("mine");
    WriteFile("new.txt", "theirs");
    EXPECT_TRUE(SaveAnswering('n'));
    EXPECT_EQ(ReadFile("new.txt"), "theirs");
}

TEST_F(DiskChangeTest, ExitSaveAsksAndNoKeepsTheEditorRunning) {
    OpenAndEdit("f.txt", "old\r\n");
    Settings.exitAutoSave = true;
    Changes[0].change(*this);
    platform.PushTimeout();
    platform.PushKey('n');
    KeyCode key = KeyAltX;
    CmdExit(key);
    EXPECT_EQ(key, 0) << "the exit went on";
    EXPECT_TRUE(Cur().modified);
    EXPECT_EQ(ReadFile("f.txt"), "theirs, longer\r\n");
}

TEST_F(DiskChangeTest, SaveAsOntoTheSameNameAsks) {
    OpenAndEdit("f.txt", "old\r\n");
    Changes[3].change(*this);
    platform.PushKey(KeyEnter);  // the offered name, the window's own
    platform.PushTimeout();
    platform.PushKey('n');
    CmdSaveAs();
    EXPECT_TRUE(platform.input.empty());
    EXPECT_EQ(platform.FrameRow(25).rfind(Question, 0), 0u) << platform.FrameRow(25);
    EXPECT_EQ(ReadFile("f.txt"), "old\r\nmore\r\n");
    EXPECT_TRUE(Cur().modified);
}

TEST_F(DiskChangeTest, TimedSaveLeavesAChangedFileAloneAndSaysSoOnce) {
    platform.clock = {12, 0, 0, 0};  // the load's time
    OpenAndEdit("f.txt", "old\r\n");
    Changes[0].change(*this);
    Settings.autoSaveInterval = 1;
    platform.clock = {12, 5, 0, 0};
    AutoSaveCheck(platform.clock);
    EXPECT_EQ(ReadFile("f.txt"), "theirs, longer\r\n");
    EXPECT_TRUE(Cur().modified);
    ExpectMessage(HeldBack);
    ShowMessage("");
    AutoSaveCheck(platform.clock);
    EXPECT_EQ(ScreenRow(25).rfind(HeldBack, 0), std::string::npos) << "said twice";
    EXPECT_EQ(ReadFile("f.txt"), "theirs, longer\r\n");
    // Once the user has saved it on purpose, the timed save goes on as before.
    EXPECT_TRUE(SaveAnswering('y'));
    Type("z");
    platform.clock = {12, 10, 0, 0};
    AutoSaveCheck(platform.clock);
    EXPECT_EQ(ReadFile("f.txt"), "xzold\r\n\x1a");
}

}  // namespace

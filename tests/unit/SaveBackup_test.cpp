// What a save says when its backup cannot be made (it asks, and names the
// backup) and when a failed rewrite in place left a copy of the old file.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "files/Save.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

constexpr const char* Question = "Backup could not be made. Save anyway? (Y/N)";

class SaveBackupTest : public EditorTest {};

TEST_F(SaveBackupTest, BackupThatCannotBeMadeIsAskedAboutAndNamed) {
    const struct {
        const char* name;
        uint16_t answer;
        bool saved;
    } rows[] = {{"Y saves without it", 'y', true},
                {"N keeps the file", 'n', false},
                {"Esc keeps the file", KeyEsc, false}};
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ResetState();
        platform.input.clear();
        // Each row a fresh start: the journal an earlier row kept is not this one's.
        platform.env["XDG_STATE_HOME"] = dir + "/.state" + std::to_string(++run);
        WriteFile("f.txt", "old\r\n");
        mkdir("f.BAK", 0755);  // a directory stands at the backup's name
        LoadFileIntoWindow("f.txt");
        Type("x");
        Settings.backupFile = true;
        platform.PushTimeout();
        platform.PushKey(row.answer);
        SaveWindow(1);
        EXPECT_TRUE(platform.input.empty()) << "no question was asked";
        EXPECT_EQ(platform.FrameRow(25).rfind(Question, 0), 0u) << platform.FrameRow(25);
        EXPECT_EQ(ReadFile("f.txt"), row.saved ? "xold\r\n\x1a" : "old\r\n");
        EXPECT_EQ(Cur().modified, !row.saved);
        EXPECT_EQ(Prog.CancelFlag, !row.saved);
        ExpectMessage("Backup could not be made: " + dir + "/f.BAK");
        struct stat st {};
        EXPECT_TRUE(stat("f.BAK", &st) == 0 && S_ISDIR(st.st_mode));
    }
}

TEST_F(SaveBackupTest, FailedRewriteNamesTheKeptCopy) {
    SetText("text");
    Cur().fileName = dir + "/f.txt";
    Cur().modified = true;
    platform.writeError = 160;
    platform.keptCopy = dir + "/f.txt.kept-Ab12Cd";
    QueueErrorAnswer();
    SaveWindow(1);
    EXPECT_TRUE(Cur().modified);
    ExpectMessage("Old file kept in " + dir + "/f.txt.kept-Ab12Cd");
}

}  // namespace

// Emergency files for every changed window when the terminal goes away.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Emergency.h"

namespace {

class EmergencyTest : public EditorTest {
protected:
    void Window(int i, const std::string& text, const std::string& name, bool modified) {
        Windows.currentWindow = static_cast<uint8_t>(i);
        SetText(text);
        Cur().fileName = name;
        Cur().modified = modified;
    }
};

TEST_F(EmergencyTest, ChangedWindowsGoToNewFiles) {
    WriteFile("named.txt", "original");
    Window(1, "named changed", dir + "/named.txt", true);
    Window(2, "unnamed two", "", true);
    Window(3, "unchanged", dir + "/other.txt", false);
    Windows.currentWindow = 1;
    const std::vector<std::string> written = EmergencySave();
    EXPECT_EQ(written, (std::vector<std::string>{dir + "/named.txt.SAV", dir + "/WYN-B.SAV"}));
    EXPECT_EQ(ReadFile("named.txt.SAV"), "named changed\x1a");
    EXPECT_EQ(ReadFile("WYN-B.SAV"), "unnamed two\x1a");
    EXPECT_EQ(ReadFile("named.txt"), "original");
    EXPECT_FALSE(platform.FileExists(dir + "/other.txt.SAV"));
    // Nothing was saved in the ordinary way: the windows are still changed.
    EXPECT_TRUE(Windows.windows[1].modified);
}

TEST_F(EmergencyTest, ExistingFilesAreNeverOverwritten) {
    WriteFile("WYN-A.SAV", "older");
    WriteFile("WYN-A.SAV.1", "older still");
    Window(1, "first", "", true);
    EXPECT_EQ(EmergencySave(), std::vector<std::string>{dir + "/WYN-A.SAV.2"});
    EXPECT_EQ(ReadFile("WYN-A.SAV"), "older");
    EXPECT_EQ(ReadFile("WYN-A.SAV.1"), "older still");
    EXPECT_EQ(ReadFile("WYN-A.SAV.2"), "first\x1a");
    // A second emergency takes the next free number.
    EXPECT_EQ(EmergencySave(), std::vector<std::string>{dir + "/WYN-A.SAV.3"});
}

TEST_F(EmergencyTest, UnwritableDirectoryFallsBackToHome) {
    ASSERT_EQ(mkdir("home", 0700), 0);
    platform.env["HOME"] = dir + "/home";
    Window(1, "lost dir", dir + "/gone/notes.txt", true);
    Window(2, "wild", "*.TXT", true);  // a refused name counts as none
    EXPECT_EQ(EmergencySave(),
              (std::vector<std::string>{dir + "/home/notes.txt.SAV", dir + "/WYN-B.SAV"}));
    EXPECT_EQ(ReadFile("home/notes.txt.SAV"), "lost dir\x1a");
}

TEST_F(EmergencyTest, NamesHeldByOtherThingsAndOverlongNamesStillSave) {
    // A directory and a dangling link hold the first two names: the next number is taken.
    ASSERT_EQ(mkdir("busy.txt.SAV", 0700), 0);
    ASSERT_EQ(symlink("nowhere", "busy.txt.SAV.1"), 0);
    Window(1, "busy", dir + "/busy.txt", true);
    // A name that leaves no room for ".SAV" in its directory goes under the window's letter.
    Window(2, "long", dir + "/" + std::string(253, 'n'), true);
    Windows.currentWindow = 1;
    EXPECT_EQ(EmergencySave(),
              (std::vector<std::string>{dir + "/busy.txt.SAV.2", dir + "/WYN-B.SAV"}));
    EXPECT_EQ(ReadFile("busy.txt.SAV.2"), "busy\x1a");
    EXPECT_EQ(ReadFile("WYN-B.SAV"), "long\x1a");
}

TEST_F(EmergencyTest, NothingWritableMeansNothingListed) {
    platform.writeError = 5;
    platform.env["HOME"] = dir;
    Window(1, "x", "", true);
    EXPECT_TRUE(EmergencySave().empty());
}

}  // namespace

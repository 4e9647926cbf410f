// Start-up with several names on the command line: windows A, B and C in
// order, each read as a single name is, A current afterwards.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "shell/Startup.h"
#include "shell/State.h"

namespace {

class StartupFilesTest : public EditorTest {
protected:
    static std::string TextOf(int i) {
        const VaviWindow& w = Windows.windows[i];
        return std::string(reinterpret_cast<const char*>(&w.text[1]), w.length - 1u);
    }
};

TEST_F(StartupFilesTest, UpToThreeNamesOpenInWindowsAToC) {
    WriteFile("a.txt", "alpha");
    WriteFile("b.txt", "beta");
    WriteFile("c.txt", "gamma");
    struct Row {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> texts;  // windows 1..3
        std::vector<std::string> files;  // full names, empty for none
    };
    const Row rows[] = {
        {"two", {"a.txt", "b.txt"}, {"alpha", "beta", ""}, {dir + "/a.txt", dir + "/b.txt", ""}},
        {"three",
         {"c.txt", "a.txt", "b.txt"},
         {"gamma", "alpha", "beta"},
         {dir + "/c.txt", dir + "/a.txt", dir + "/b.txt"}},
        {"a new file among them",
         {"a.txt", "new.txt", "c.txt"},
         {"alpha", "", "gamma"},
         {dir + "/a.txt", dir + "/new.txt", dir + "/c.txt"}},
        {"the same file twice",
         {"a.txt", "a.txt"},
         {"alpha", "alpha", ""},
         {dir + "/a.txt", dir + "/a.txt", ""}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Startup(r.names);
        EXPECT_EQ(Windows.currentWindow, 1);
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(TextOf(i), r.texts[static_cast<size_t>(i - 1)]);
            EXPECT_EQ(Windows.windows[i].fileName, r.files[static_cast<size_t>(i - 1)]);
            EXPECT_FALSE(Windows.windows[i].modified);
        }
    }
}

TEST_F(StartupFilesTest, TheErrorOfEachReadIsShownInTurn) {
    // Two names too long: each read's error waits for its own key.
    const std::string tooLong(300, 'n');
    WriteFile("b.txt", "beta");
    // Each answer waits behind a pause, which start-up's emptying of the
    // keyboard does not pass.
    QueueErrorAnswer();
    QueueErrorAnswer();
    const int bells = platform.bells;
    Startup(std::vector<std::string>{tooLong, "b.txt", tooLong});
    EXPECT_EQ(platform.bells, bells + 2) << "two errors";
    EXPECT_TRUE(platform.input.empty()) << "one key answered each error";
    EXPECT_FALSE(Prog.Hangup);
    EXPECT_EQ(Windows.windows[1].fileName, "");
    EXPECT_EQ(Windows.windows[2].fileName, dir + "/b.txt");
    EXPECT_EQ(Windows.windows[3].fileName, "");
    EXPECT_EQ(Windows.currentWindow, 1);
}

}  // namespace

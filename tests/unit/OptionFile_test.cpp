// wyn.conf: the rewrite that changes the value of an option's line and keeps
// every other byte, the file read at start-up only when it is the user's own,
// and the save that makes the file and its directory private when new.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "setup/OptionFile.h"
#include "setup/Options.h"

namespace {

// Builds an assignment by sending "name=value" through the real parser, so the tests hold the same
// option and value numbers as the program. Text the parser refuses is reported as a failure, but
// the assignment is still returned.
OptionAssignment Set(const char* name, const char* value) {
    OptionAssignment a;
    std::string problem;
    const std::string text = std::string(name) + "=" + value;
    EXPECT_TRUE(ParseOptionAssignment(text, a, problem)) << text;
    // Set after the parse, so it replaces whatever source the parser left. The tests that hand
    // such an assignment to LoadOptions carry this source too.
    a.source = OptionSource::Menu;
    return a;
}

TEST(OptionFileRewrite, OnlyTheValueOfTheLastLineOfAnOptionChanges) {
    // Each row gives the text before, the changes and the exact text after. In the CR LF row, keys
    // has a line and gets its value replaced there, while clipboard has none and is appended with
    // the CR LF of the lines above it.
    const struct {
        const char* name;
        std::string before;
        std::vector<OptionAssignment> changes;
        std::string after;
    } rows[] = {
        {"the value in place, blanks and comment kept",
         "# mine\n  keys\t=   dos   # the old keys\nclipboard = off\n",
         {Set("keys", "common")},
         "# mine\n  keys\t=   common   # the old keys\nclipboard = off\n"},
        {"the name as written", "KEYS=DOS\n", {Set("keys", "common")}, "KEYS=common\n"},
        {"the last of two lines",
         "keys = common\nkeys = dos\n",
         {Set("keys", "common")},
         "keys = common\nkeys = common\n"},
        {"a bad value mended", "keys = emacs\n", {Set("keys", "dos")}, "keys = dos\n"},
        {"an empty value", "keys =\n", {Set("keys", "common")}, "keys = common\n"},
        {"CR LF and a byte-order mark",
         "\xEF\xBB\xBFkeys = dos\r\nx = y\r\n",
         {Set("keys", "common"), Set("clipboard", "osc52")},
         "\xEF\xBB\xBFkeys = common\r\nx = y\r\nclipboard = osc52\r\n"},
        {"a missing line appended after a last line without its end",
         "# only a comment",
         {Set("eof-byte", "as-read")},
         "# only a comment\neof-byte = as-read\n"},
        {"a commented line is not the option's",
         "# keys = dos\n",
         {Set("keys", "common")},
         "# keys = dos\nkeys = common\n"},
        {"a new file",
         "",
         {Set("profile", "linux"), Set("keys", "dos")},
         "profile = linux\nkeys = dos\n"},
        {"two changes, the later line first",
         "clipboard = off\nunknown stuff\nkeys = dos\n",
         {Set("keys", "common"), Set("clipboard", "osc52")},
         "clipboard = osc52\nunknown stuff\nkeys = common\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string after = RewriteOptionText(row.before, row.changes);
        EXPECT_EQ(after, row.after);
        // And the file says what was chosen.
        OptionState state;
        // Reading the result back checks more than its bytes: unknown lines must not hide the
        // others, and with both profile = linux and keys = dos in the new file, keys must still
        // come out as dos.
        ResolveOptions(ReadOptionText(after).assignments, state);
        for (const OptionAssignment& c : row.changes)
            EXPECT_EQ(state.value[c.option], c.value) << OptionTable[c.option].name;
    }
}

class OptionFileTest : public EditorTest {
protected:
    std::string configDir;

    void SetUp() override {
        EditorTest::SetUp();
        // Points the search for wyn.conf into the test's own directory. The configuration
        // directory is only named here, not made, so a save can be tested without it.
        platform.env["HOME"] = dir;
        configDir = dir + "/.config/wyn";
    }
    // The mode is set by chmod after the write, so the umask has no part in it. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void WriteConf(const std::string& text, mode_t mode = 0600) {
        ASSERT_EQ(system(("mkdir -p '" + configDir + "'").c_str()), 0);
        WriteFile(configDir + "/wyn.conf", text);
        ASSERT_EQ(chmod((configDir + "/wyn.conf").c_str(), mode), 0);
    }
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        // The mask drops the file type bits, so the result compares directly with a mode such as
        // 0600. If stat fails, the zeroed struct gives 0.
        return st.st_mode & 07777;
    }
};

TEST_F(OptionFileTest, TheFileIsReadWithTheCommandLineOverIt) {
    WriteConf("profile = linux\nkeyz = x\nkeys = dos\n");
    LoadOptions({Set("clipboard", "off")});
    EXPECT_TRUE(OptionIs(Opt("keys", "dos")));
    EXPECT_TRUE(OptionIs(Opt("clipboard", "off")));
    EXPECT_TRUE(OptionIs(Opt("new-files", "linux")));
    EXPECT_EQ(OptionSourceText(Options, Opt("keys", "dos").option), "wyn.conf line 3");
    EXPECT_EQ(Options.note, "wyn.conf line 2: unknown option 'keyz'");
    // The configuration directory may be named instead.
    platform.env["XDG_CONFIG_HOME"] = dir + "/elsewhere";
    // No file was written there. As keys is dos after both loads, the empty note is what shows
    // that the file under HOME was not read again.
    LoadOptions({});
    EXPECT_TRUE(OptionIs(Opt("keys", "dos")));
    EXPECT_EQ(Options.note, "");
}

TEST_F(OptionFileTest, AFileOthersMayWriteIsPassedOver) {
    // Mode 0602 lets others write. The file says common, so finding dos shows that it was passed
    // over.
    WriteConf("keys = common\n", 0602);
    LoadOptions({});
    EXPECT_TRUE(OptionIs(Opt("keys", "dos")));
    EXPECT_EQ(Options.note, "wyn.conf ignored: not the user's own file");
    // Group write is allowed, as for WYN.DAT.
    WriteConf("keys = common\n", 0660);
    LoadOptions({});
    EXPECT_TRUE(OptionIs(Opt("keys", "common")));
    EXPECT_EQ(Options.note, "");
}

TEST_F(OptionFileTest, AFileOfAnotherUserIsPassedOverAndNotRewritten) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    // The number needs no account behind it; it only has to differ from root's 0.
    constexpr uid_t Other = 41002;
    WriteConf("keys = common\n");
    ASSERT_EQ(chown((configDir + "/wyn.conf").c_str(), Other, Other), 0);
    LoadOptions({});
    EXPECT_TRUE(OptionIs(Opt("keys", "dos")));
    EXPECT_EQ(Options.note, "wyn.conf ignored: not the user's own file");
    // Root could write this file whatever its mode, so the refusal has to come from the check of
    // its owner.
    EXPECT_FALSE(SaveOptions({Set("keys", "dos")}));
    ExpectMessage("wyn.conf ignored: not the user's own file");
    EXPECT_EQ(ReadFile(configDir + "/wyn.conf"), "keys = common\n");
}

TEST_F(OptionFileTest, ASaveMakesThePrivateFileAndDirectory) {
    // WriteConf is not called first, so the save itself has to make .config, wyn below it and the
    // file.
    ASSERT_TRUE(SaveOptions({Set("keys", "common")}));
    ExpectMessage("Options saved in ~/.config/wyn/wyn.conf");
    EXPECT_EQ(ReadFile(configDir + "/wyn.conf"), "keys = common\n");
    EXPECT_EQ(Mode(configDir + "/wyn.conf"), 0600u);
    EXPECT_EQ(Mode(configDir), 0700u);
    EXPECT_EQ(Mode(dir + "/.config"), 0700u);
}

TEST_F(OptionFileTest, ASaveKeepsTheFilesOtherBytesAndItsMode) {
    const std::string before = "# mine\r\nkeys = dos # old\r\nmystery = 42\r\n\r\n";
    // Mode 0640 differs from the 0600 of a new file, so a save that made the file afresh with that
    // mode would be noticed.
    WriteConf(before, 0640);
    ASSERT_TRUE(SaveOptions({Set("keys", "common"), Set("final-newline", "keep")}));
    EXPECT_EQ(ReadFile(configDir + "/wyn.conf"),
              "# mine\r\nkeys = common # old\r\nmystery = 42\r\n\r\nfinal-newline = keep\r\n");
    EXPECT_EQ(Mode(configDir + "/wyn.conf"), 0640u);
}

TEST_F(OptionFileTest, AFailedWriteLeavesTheFileAndSaysSo) {
    WriteConf("keys = dos\n");
    platform.writeError = 101;
    // The answer is queued and the bells counted before the save, because the error comes up
    // inside that call.
    QueueErrorAnswer();
    const int bells = platform.bells;
    EXPECT_FALSE(SaveOptions({Set("keys", "common")}));
    ExpectErrorShown(bells, "Disk write error");
    EXPECT_EQ(ReadFile(configDir + "/wyn.conf"), "keys = dos\n");
}

TEST_F(OptionFileTest, WithoutAHomeNothingIsRead) {
    platform.env.erase("HOME");
    // With no HOME the path is empty: loading takes its values from the list alone, and saving
    // returns false.
    EXPECT_EQ(OptionFilePath(), "");
    LoadOptions({Set("keys", "common")});
    EXPECT_TRUE(OptionIs(Opt("keys", "common")));
    EXPECT_FALSE(SaveOptions({Set("keys", "common")}));
}

}  // namespace

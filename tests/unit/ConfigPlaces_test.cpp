// Where WYN.DAT is looked for (the current directory, the user's directory,
// beside the program), whose file is trusted, and where the setup is saved.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Fixture.h"
#include "ProcessHelpers.h"
#include "screen/Messages.h"
#include "setup/Config.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

const char* const Ignored = "WYN.DAT ignored: not the user's own file";
const char* const Question = "Cannot write WYN.DAT here. Save it for this user instead?";

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

class ConfigPlacesTest : public EditorTest {
protected:
    std::string home, programDir;

    void SetUp() override {
        EditorTest::SetUp();
        home = dir + "/home";
        programDir = dir + "/bin";
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(programDir.c_str(), 0755), 0);
        ASSERT_EQ(mkdir("work", 0700), 0);
        ASSERT_EQ(chdir("work"), 0);
        platform.env["HOME"] = home;
        platform.programDir = programDir;
    }

    std::string UserFile() const { return home + "/.config/wyn/WYN.DAT"; }

    // A sound WYN.DAT at path whose colour set is `colorSet`.
    void WriteConfig(const std::string& path, uint8_t colorSet, mode_t mode = 0644) {
        ResetState();
        Settings.colorSet = colorSet;
        uint8_t block[ConfigBlockSize];
        EncodeConfig(block);
        WriteAt(path, std::string(reinterpret_cast<char*>(block), ConfigBlockSize), mode);
        ResetState();
    }

    // Writes bytes at path (making its directories), with the given mode.
    static void WriteAt(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0) {
            ASSERT_EQ(FsMakeDirs(path.substr(0, slash)), 0) << path;
        }
        unlink(path.c_str());  // a read-only one is replaced too
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    static int FsMakeDirs(const std::string& path) {
        std::string part;
        for (size_t at = 1; at <= path.size(); ++at) {
            if (at < path.size() && path[at] != '/') continue;
            part = path.substr(0, at);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return errno;
        }
        return 0;
    }

    std::string MessageRow() const {
        std::string row = ScreenRow(25);
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    }

    static bool Exists(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    }
};

TEST_F(ConfigPlacesTest, TheFirstOfTheThreePlacesIsTaken) {
    struct Row {
        const char* name;
        bool inCurrent, inUser, inProgram;
        uint8_t colorSet;  // 4 current, 5 user, 6 program, 3 none (the default)
        ConfigPlace source;
    };
    const Row rows[] = {
        {"all three", true, true, true, 4, ConfigPlace::CurrentDir},
        {"current and program", true, false, true, 4, ConfigPlace::CurrentDir},
        {"user and program", false, true, true, 5, ConfigPlace::UserDir},
        {"user only", false, true, false, 5, ConfigPlace::UserDir},
        {"program only", false, false, true, 6, ConfigPlace::ProgramDir},
        {"none", false, false, false, 3, ConfigPlace::None},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        unlink("WYN.DAT");
        unlink(UserFile().c_str());
        unlink((programDir + "/WYN.DAT").c_str());
        if (r.inCurrent) WriteConfig("WYN.DAT", 4);
        if (r.inUser) WriteConfig(UserFile(), 5);
        if (r.inProgram) WriteConfig(programDir + "/WYN.DAT", 6);
        ResetState();
        LoadConfig();
        EXPECT_EQ(Settings.colorSet, r.colorSet);
        EXPECT_EQ(ConfigLoad.Source, r.source);
        EXPECT_EQ(ConfigLoad.ConfigWarning, "");
    }
}

TEST_F(ConfigPlacesTest, TheUserDirectoryFollowsXdgConfigHome) {
    const std::string xdg = dir + "/xdg";
    WriteConfig(xdg + "/wyn/WYN.DAT", 7);
    WriteConfig(UserFile(), 5);
    struct Row {
        const char* name;
        const char* xdg;  // nullptr: unset
        uint8_t colorSet;
    };
    const Row rows[] = {
        {"set", "xdg", 7}, {"with a trailing slash", "xdg/", 7},         {"unset", nullptr, 5},
        {"empty", "", 5},  {"relative: not a place", "relative/xdg", 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        platform.env.erase("XDG_CONFIG_HOME");
        if (r.xdg != nullptr) {
            const std::string value = r.xdg;
            platform.env["XDG_CONFIG_HOME"] =
                value.rfind("relative", 0) == 0 || value.empty() ? value : dir + "/" + value;
        }
        ResetState();
        LoadConfig();
        EXPECT_EQ(Settings.colorSet, r.colorSet);
        EXPECT_EQ(ConfigLoad.Source, ConfigPlace::UserDir);
    }
    // Neither variable: no user directory at all.
    platform.env.clear();
    EXPECT_EQ(UserConfigDir(), "");
    ResetState();
    LoadConfig();
    EXPECT_EQ(ConfigLoad.Source, ConfigPlace::None);
}

TEST_F(ConfigPlacesTest, ADamagedFileInEachPlaceIsUsedAndReported) {
    // The first file found is the one used, damaged or not: a sound one in a
    // later place is not taken instead, exactly as in the current directory.
    struct Row {
        const char* name;
        std::string damaged;  // where the damaged file is
        std::string later;    // a sound file in a later place, or empty
        ConfigPlace source;
    };
    const Row rows[] = {
        {"current directory", "WYN.DAT", UserFile(), ConfigPlace::CurrentDir},
        {"user directory", UserFile(), programDir + "/WYN.DAT", ConfigPlace::UserDir},
        {"program directory", programDir + "/WYN.DAT", "", ConfigPlace::ProgramDir},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        unlink("WYN.DAT");
        unlink(UserFile().c_str());
        unlink((programDir + "/WYN.DAT").c_str());
        if (!r.later.empty()) WriteConfig(r.later, 6);
        // Short: the defaults.
        WriteAt(r.damaged, std::string(10, '\x05'));
        ResetState();
        Settings.colorSet = 8;
        LoadConfig();
        EXPECT_EQ(ConfigLoad.Source, r.source);
        EXPECT_EQ(Settings.colorSet, 3);
        EXPECT_EQ(ConfigLoad.ConfigWarning, "WYN.DAT damaged: default settings used");
        // Whole but with a colour set out of range: repaired field by field.
        WriteConfig(r.damaged, 5);
        {
            std::string bytes(ConfigBlockSize, '\0');
            FILE* f = std::fopen(r.damaged.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
            std::fclose(f);
            bytes[2] = 42;
            WriteAt(r.damaged, bytes);
        }
        ResetState();
        LoadConfig();
        EXPECT_EQ(Settings.colorSet, 3);
        EXPECT_EQ(ConfigLoad.ConfigWarning, "WYN.DAT damaged: colour set 3 used");
        // Not readable as a file: the defaults and the note.
        unlink(r.damaged.c_str());
        ASSERT_EQ(mkfifo(r.damaged.c_str(), 0600), 0);
        ResetState();
        LoadConfig();
        EXPECT_EQ(ConfigLoad.Source, r.source);
        EXPECT_EQ(ConfigLoad.ConfigWarning, "WYN.DAT could not be read: default settings used");
        unlink(r.damaged.c_str());
    }
}

TEST_F(ConfigPlacesTest, SaveGoesBackWhereTheSetupCameFrom) {
    struct Row {
        const char* name;
        std::string readFrom;  // empty: no file
        std::string written;
        std::string message;
    };
    const Row rows[] = {
        {"current directory", "WYN.DAT", "WYN.DAT", "Setup saved as WYN.DAT in current directory"},
        {"user directory", UserFile(), UserFile(), "Setup saved in ~/.config/wyn/WYN.DAT"},
        {"beside the program", programDir + "/WYN.DAT", "WYN.DAT",
         "Setup saved as WYN.DAT in current directory"},
        {"nowhere", "", "WYN.DAT", "Setup saved as WYN.DAT in current directory"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        unlink("WYN.DAT");
        unlink(UserFile().c_str());
        unlink((programDir + "/WYN.DAT").c_str());
        if (!r.readFrom.empty()) WriteConfig(r.readFrom, 2, 0600);
        ResetState();
        LoadConfig();
        Settings.tabSpacing = 7;
        uint8_t block[ConfigBlockSize];
        EncodeConfig(block);
        SaveConfig();
        EXPECT_EQ(MessageRow(), r.message);
        EXPECT_EQ(ReadFile(r.written),
                  std::string(reinterpret_cast<char*>(block), ConfigBlockSize));
        if (r.readFrom == r.written) {
            EXPECT_EQ(ModeOf(r.written), 0600u) << "an existing file keeps its mode";
        }
        EXPECT_EQ(ModeOf(r.written) & S_IWOTH, 0u);
        // Nothing else was written.
        if (r.written != "WYN.DAT") { EXPECT_FALSE(Exists("WYN.DAT")); }
        if (r.written != UserFile() && r.readFrom != UserFile()) {
            EXPECT_FALSE(Exists(UserFile()));
        }
    }
}

TEST_F(ConfigPlacesTest, AnUnwritableCurrentDirectoryOffersTheUserDirectory) {
    // A directory standing at the name: no one, root included, can write the
    // file there, and start-up does not take it for a settings file.
    ASSERT_EQ(mkdir("WYN.DAT", 0755), 0);
    const std::string xdg = dir + "/xdg";
    struct Row {
        const char* name;
        bool useXdg;
        uint16_t answer;
        std::string written;  // empty: nothing
        std::string message;
    };
    const Row rows[] = {
        {"yes, under HOME", false, 'y', UserFile(), "Setup saved in ~/.config/wyn/WYN.DAT"},
        {"yes, in XDG_CONFIG_HOME", true, 'Y', xdg + "/wyn/WYN.DAT",
         "Setup saved in " + xdg + "/wyn/WYN.DAT"},
        {"no", false, 'n', "", ""},
        {"Esc", false, KeyEsc, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string rm = "rm -rf '" + home + "/.config' '" + xdg + "'";
        ASSERT_EQ(std::system(rm.c_str()), 0);
        platform.env.erase("XDG_CONFIG_HOME");
        if (r.useXdg) platform.env["XDG_CONFIG_HOME"] = xdg;
        ResetState();
        LoadConfig();
        Settings.wrapLength = 66;
        uint8_t block[ConfigBlockSize];
        EncodeConfig(block);
        platform.PushTimeout();  // the question is on the screen while it waits
        platform.PushKey(r.answer);
        SaveConfig();
        EXPECT_EQ(platform.FrameRow(25).rfind(std::string(Question) + " (Y/N)", 0), 0u)
            << platform.FrameRow(25);
        EXPECT_TRUE(platform.input.empty()) << "asked once";
        if (r.written.empty()) {
            EXPECT_FALSE(Exists(UserFile()));
            EXPECT_FALSE(Exists(xdg));
            EXPECT_EQ(MessageRow().find("Setup saved"), std::string::npos);
            continue;
        }
        EXPECT_EQ(MessageRow(), r.message);
        EXPECT_EQ(ReadFile(r.written),
                  std::string(reinterpret_cast<char*>(block), ConfigBlockSize));
        // The directories made for it are private.
        const std::string wynDir = r.written.substr(0, r.written.rfind('/'));
        EXPECT_EQ(ModeOf(wynDir), 0700u);
        if (!r.useXdg) { EXPECT_EQ(ModeOf(home + "/.config"), 0700u); }
        // Read back from there next time, and saved there without a question.
        ResetState();
        LoadConfig();
        EXPECT_EQ(ConfigLoad.Source, ConfigPlace::UserDir);
        EXPECT_EQ(Settings.wrapLength, 66);
        SaveConfig();
        EXPECT_EQ(MessageRow(), r.message);
    }
}

TEST_F(ConfigPlacesTest, AnExistingUserDirectoryKeepsItsMode) {
    ASSERT_EQ(mkdir("WYN.DAT", 0755), 0);
    ASSERT_EQ(mkdir((home + "/.config").c_str(), 0755), 0);
    ASSERT_EQ(chmod((home + "/.config").c_str(), 0755), 0);
    platform.PushKey('y');
    SaveConfig();
    EXPECT_EQ(MessageRow(), "Setup saved in ~/.config/wyn/WYN.DAT");
    EXPECT_EQ(ModeOf(home + "/.config"), 0755u);
    EXPECT_EQ(ModeOf(home + "/.config/wyn"), 0700u);
}

TEST_F(ConfigPlacesTest, AFailedSaveForTheUserIsReported) {
    // The user's directory cannot be made: a file stands where it would go.
    ASSERT_EQ(mkdir("WYN.DAT", 0755), 0);
    WriteAt(home + "/.config", "not a directory");
    const int bells = platform.bells;
    platform.PushKey('y');
    QueueErrorAnswer();
    SaveConfig();
    ExpectErrorShown(bells, "Path not found");
    EXPECT_EQ(IOResult.LastIOResult, 3);
    EXPECT_EQ(MessageRow().find("Setup saved"), std::string::npos);
}

TEST_F(ConfigPlacesTest, AFileOthersMayWriteIsPassedOver) {
    struct Row {
        const char* name;
        mode_t currentMode;
        bool used;
    };
    const Row rows[] = {
        {"owner only", 0600, true},          {"group may write", 0664, true},
        {"read-only", 0444, true},           {"others may write", 0646, false},
        {"everyone may write", 0666, false},
    };
    WriteConfig(UserFile(), 5);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteConfig("WYN.DAT", 4, r.currentMode);
        ResetState();
        LoadConfig();
        EXPECT_EQ(Settings.colorSet, r.used ? 4 : 5);
        EXPECT_EQ(ConfigLoad.Source, r.used ? ConfigPlace::CurrentDir : ConfigPlace::UserDir);
        EXPECT_EQ(ConfigLoad.ConfigWarning, r.used ? "" : Ignored);
    }
    // A link is judged by the file it leads to.
    for (mode_t mode : {0644, 0666}) {
        SCOPED_TRACE(mode);
        unlink("WYN.DAT");
        WriteConfig(dir + "/target.dat", 4, mode);
        ASSERT_EQ(symlink((dir + "/target.dat").c_str(), "WYN.DAT"), 0);
        ResetState();
        LoadConfig();
        EXPECT_EQ(Settings.colorSet, mode == 0644 ? 4 : 5);
        EXPECT_EQ(ConfigLoad.ConfigWarning, mode == 0644 ? "" : Ignored);
    }
    // Passed over in every place: the defaults, and the note once.
    ASSERT_EQ(chmod(UserFile().c_str(), 0666), 0);
    WriteConfig(programDir + "/WYN.DAT", 6, 0666);
    ResetState();
    LoadConfig();
    EXPECT_EQ(Settings.colorSet, 3);
    EXPECT_EQ(ConfigLoad.Source, ConfigPlace::None);
    EXPECT_EQ(ConfigLoad.ConfigWarning, Ignored);
}

TEST_F(ConfigPlacesTest, SavesNeverLeaveWyndatWritableByOthers) {
    // A planted file others may write is passed over at start-up; saving the
    // setup in its place leaves a file only its owner and group may write.
    WriteConfig("WYN.DAT", 4, 0666);
    ResetState();
    LoadConfig();
    EXPECT_EQ(ConfigLoad.Source, ConfigPlace::None);
    SaveConfig();
    EXPECT_EQ(MessageRow(), "Setup saved as WYN.DAT in current directory");
    EXPECT_EQ(ModeOf("WYN.DAT") & S_IWOTH, 0u);
    // Under a umask that would give everyone write permission too.
    const mode_t mask = umask(0);
    unlink("WYN.DAT");
    SaveConfig();
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_EQ(mkdir("sub/WYN.DAT", 0755), 0);
    ASSERT_EQ(chdir("sub"), 0);
    platform.PushKey('y');
    SaveConfig();
    umask(mask);
    EXPECT_EQ(ModeOf("../WYN.DAT"), 0664u);
    EXPECT_EQ(ModeOf(UserFile()) & S_IWOTH, 0u);
    EXPECT_EQ(ModeOf(home + "/.config/wyn"), 0700u);
}

TEST_F(ConfigPlacesTest, OnlyTheUsersOwnOrRootsFileIsRead) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
    // Files of three owners, each alone in the current directory; a sound
    // file in the user's directory is the one taken when it is passed over.
    constexpr uid_t User = 41001, Other = 41002;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const std::string work = dir + "/shared";
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    struct Row {
        const char* name;
        uid_t owner;
        bool used;
    };
    const Row rows[] = {
        {"the user's own", User, true},
        {"root's", 0, true},
        {"another user's", Other, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteConfig(work + "/WYN.DAT", 4, 0644);
        ASSERT_EQ(chown((work + "/WYN.DAT").c_str(), r.owner, r.owner), 0);
        WriteConfig(UserFile(), 5, 0644);
        ASSERT_EQ(chown(home.c_str(), User, User), 0);
        ASSERT_EQ(chown((home + "/.config").c_str(), User, User), 0);
        ASSERT_EQ(chown((home + "/.config/wyn").c_str(), User, User), 0);
        ASSERT_EQ(chown(UserFile().c_str(), User, User), 0);
        // The editor as the user, in a child of its own.
        const int code = InChild([&]() -> int {
            if (setgroups(0, nullptr) != 0 || setgid(User) != 0 || setuid(User) != 0) return 99;
            if (chdir(work.c_str()) != 0) return 98;
            ResetState();
            LoadConfig();
            if (Settings.colorSet == 4 && ConfigLoad.Source == ConfigPlace::CurrentDir &&
                ConfigLoad.ConfigWarning.empty())
                return 1;
            if (Settings.colorSet == 5 && ConfigLoad.Source == ConfigPlace::UserDir &&
                ConfigLoad.ConfigWarning == Ignored)
                return 2;
            return 97;
        });
        ASSERT_NE(code, 99) << "could not become the user";
        EXPECT_EQ(code, r.used ? 1 : 2) << "1: read, 2: passed over with the note, 97: other";
    }
    // As root, the files of other users are not root's own: the user's
    // directory holds one of them too, so nothing is read.
    WriteConfig("WYN.DAT", 4, 0644);
    ASSERT_EQ(chown("WYN.DAT", Other, Other), 0);
    ResetState();
    LoadConfig();
    EXPECT_EQ(Settings.colorSet, 3);
    EXPECT_EQ(ConfigLoad.Source, ConfigPlace::None);
    EXPECT_EQ(ConfigLoad.ConfigWarning, Ignored);
}

}  // namespace

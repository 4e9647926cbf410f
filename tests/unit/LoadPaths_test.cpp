// Full names made through the file system: a link to a directory is followed
// before its "..", a link to a file stays the name, a directory that does not
// exist yet is taken by its text, and a file deep in the tree opens.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "files/Save.h"
#include "shell/State.h"

namespace {

class LoadPathsTest : public EditorTest {};

TEST_F(LoadPathsTest, DirectoryPartIsResolvedTheLastComponentKept) {
    ASSERT_EQ(mkdir("real", 0755), 0);
    ASSERT_EQ(mkdir("real/sub", 0755), 0);
    ASSERT_EQ(symlink("real/sub", "link"), 0);
    WriteFile("real/f.txt", "");
    ASSERT_EQ(symlink("real/f.txt", "flink"), 0);
    const struct {
        const char* name;
        std::string full;
    } cases[] = {
        {"link/../f.txt", dir + "/real/f.txt"},  // where the shell finds it
        {"link/g.txt", dir + "/real/sub/g.txt"},
        {"link/..", dir + "/real"},
        {"flink", dir + "/flink"},  // a link to a file is kept: saves go through it
        {"link/../../flink", dir + "/flink"},
        {"new/../x.txt", dir + "/x.txt"},  // no such directory yet: by the text
        {"new/dir/y.txt", dir + "/new/dir/y.txt"},
        {"/", "/"},
        {"", dir + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string full;
        ASSERT_TRUE(FullPathName(c.name, full));
        EXPECT_EQ(full, c.full);
    }
}

TEST_F(LoadPathsTest, LinkThenDotDotOpensTheFileTheShellOpens) {
    ASSERT_EQ(mkdir("real", 0755), 0);
    ASSERT_EQ(mkdir("real/sub", 0755), 0);
    ASSERT_EQ(symlink("real/sub", "link"), 0);
    WriteFile("real/f.txt", "the shell's file");
    WriteFile("f.txt", "another file");
    LoadFileIntoWindow("link/../f.txt");
    EXPECT_EQ(Text(), "the shell's file");
    EXPECT_EQ(Cur().fileName, dir + "/real/f.txt");
}

TEST_F(LoadPathsTest, FileInADeepDirectoryOpensAndSaves) {
    std::string deep = dir;
    while (deep.size() < 600) {
        deep += "/" + std::string(60, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    WriteFile(deep.substr(dir.size() + 1) + "/f.txt", "deep text");
    LoadFileIntoWindow(deep + "/f.txt");
    EXPECT_EQ(ErrorShown(), "");
    EXPECT_EQ(Text(), "deep text");
    EXPECT_EQ(Cur().fileName, deep + "/f.txt");
    Type("x");
    SaveWindow(1);
    EXPECT_FALSE(Cur().modified);
    EXPECT_EQ(ReadFile(deep.substr(dir.size() + 1) + "/f.txt"), "xdeep text\x1a");
}

}  // namespace

// The stand-in text that replaces the shared fixtures where they are missing
// has what the property tests rely on finding in a DOS text; the repository's
// own fixtures are found wherever the checkout stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FixtureTexts.h"
#include "platform/Unicode.h"

namespace {

TEST(FixtureTexts, TheStandInHasTheTraitsOfADosText) {
    const std::string t = StandInText();
    size_t longest = 0;
    for (size_t start = 0, end; (end = t.find("\r\n", start)) != std::string::npos; start = end + 2)
        longest = std::max(longest, end - start);
    const struct {
        const char* trait;
        bool holds;
    } rows[] = {
        {"between 8 and 40 KB", t.size() >= 8000 && t.size() <= 40000},
        {"one byte 26, at the end", t.find('\x1A') == t.size() - 1},
        {"CR LF lines only",
         [&] {
             for (size_t i = 0; i < t.size(); ++i)
                 if ((t[i] == '\r') != (i + 1 < t.size() && t[i + 1] == '\n') ||
                     (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')))
                     return false;
             return t.find("\r\n") != std::string::npos;
         }()},
        {"tabs", t.find('\t') != std::string::npos},
        {"a line longer than 255 bytes", longest > 255},
        {"every byte 80h-FFh",
         [&] {
             for (int b = 0x80; b <= 0xFF; ++b)
                 if (t.find(static_cast<char>(b)) == std::string::npos) return false;
             return true;
         }()},
    };
    for (const auto& row : rows) EXPECT_TRUE(row.holds) << row.trait;
}

TEST(FixtureTexts, WithoutTheFolderEveryNameGivesTheStandIn) {
    if (SharedFixturesFound()) {
        // The folder is there: a name it lacks gives nothing, never the stand-in.
        EXPECT_EQ(ReadFixture("NO-SUCH.TXT"), "");
        EXPECT_FALSE(ReadFixture("DOSMES.ASM").empty());
    } else {
        EXPECT_EQ(ReadFixture("DOSMES.ASM"), StandInText());
        EXPECT_EQ(ReadFixture("README.DOC"), StandInText());
    }
}

TEST(FixtureTexts, TheRepositoryFixturesAreFoundInTheCheckout) {
    const std::string t = ReadRepositoryFixture("multilingual.txt");
    ASSERT_FALSE(t.empty());
    EXPECT_TRUE(IsValidUtf8(reinterpret_cast<const uint8_t*>(t.data()), t.size()));
    EXPECT_NE(t.find("\xE4\xB8"), std::string::npos) << "CJK in the text";
    EXPECT_EQ(ReadRepositoryFixture("no-such-fixture.txt"), "");
}

}  // namespace

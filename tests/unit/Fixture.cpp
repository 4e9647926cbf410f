/*
 * Drives the editor in-process, with an in-memory platform in place of the terminal and a scratch
 * directory as the current one. Tests put text straight into the current window's buffer, feed
 * keys through the platform's queue, then read results back from the buffer, the editor's screen
 * grid, the platform's last frame or a file on disk. Editor state is global, so it is reset before
 * each test, and the platform must be installed first. Text offsets, screen columns and rows count
 * from 1.
 */
#include "Fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "TextRecount.h"
#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "input/KeyNames.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "screen/Display.h"
#include "screen/Video.h"
#include "shell/Dispatch.h"
#include "shell/Keymap.h"
#include "shell/Layout.h"
#include "shell/OptionsMenu.h"
#include "shell/State.h"

void EditorTest::SetUp() {
    dir = MakeScratchDir("wyn-test-");
    ASSERT_FALSE(dir.empty()) << "no scratch directory in " << TempDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    InstallPlatform(&platform);
    // Journals of unsaved changes go to the scratch directory, never the user's.
    platform.env["XDG_STATE_HOME"] = dir + "/.state";
    ResetState();
}

void EditorTest::TearDown() {
    // Journals are let go while this test's platform and state directory are
    // still there: what they hold must not reach the next test's.
    ReleaseJournals();
    // Every frame's rows called unchanged were the last frame's.
    EXPECT_EQ(platform.unchangedRowsThatChanged, 0);
    InstallPlatform(nullptr);
    // An empty dir means SetUp stopped at its first assertion; TearDown runs even then, and there
    // is no tree to remove.
    if (dir.empty()) return;
    // The scratch directory is still the current one, so the process moves out before deleting it.
    // If the move fails, the removal is not tried.
    if (chdir(TempDir().c_str()) != 0 || !RemoveTree(dir)) ADD_FAILURE() << "cannot remove " << dir;
}

TextPos EditorTest::PosAt(uint32_t offset) const { return RecountPosition(Cur(), offset); }

// With the mark, "ab|c" becomes "abc" with the cursor at offset 3, on the c that followed the bar.
// Without a bar in the bytes the cursor goes to offset 1.
void EditorTest::SetText(const std::string& bytes, bool cursorMark) {
    VaviWindow& w = Cur();
    std::string body = bytes;
    size_t cursor = 0;
    if (cursorMark) {
        cursor = body.find('|');
        if (cursor != std::string::npos) body.erase(cursor, 1);
        else cursor = 0;
    }
    // Strictly less, because the final byte also counts in the length. A failed assertion leaves
    // only this function; the calling test runs on.
    ASSERT_LT(body.size(), static_cast<size_t>(MaxTextLength()));
    Flat(w);  // the text is written at its offsets
    ASSERT_TRUE(ReserveText(body.size() + 1));
    for (size_t i = 0; i < body.size(); ++i) w.text[i + 1] = static_cast<uint8_t>(body[i]);
    // For "abc" the length is 4: the text fills 1 to 3, and the end byte stands at 4.
    w.length = static_cast<uint32_t>(body.size() + 1);
    w.text[w.length] = EndOfTextByte;
    w.text[w.length + 1] = 0;
    w.mark = 0;
    w.savedCount = 0;
    w.modified = false;
    w.screenTop = TextPos{1, 1, 1};
    w.firstColumn = 1;
    // Must come after the text and length are written, since line and column are recounted from
    // them.
    SetCursor(static_cast<uint32_t>(cursor + 1));
    w.wantedColumn = w.cursor.column;
    // A text set afresh is where the window's history starts, as after a load.
    ResetHistory(Windows.currentWindow);
}

std::string EditorTest::Text() const {
    const VaviWindow& w = Cur();
    // Index 0 holds no text, and the last byte is the end byte; an empty window has length 1 and
    // gives an empty string.
    return std::string(reinterpret_cast<const char*>(Flat(w) + 1), w.length - 1);
}

const std::vector<TextPrefix>& LargeTextPrefixes() {
    static const std::vector<TextPrefix> prefixes = [] {
        std::vector<TextPrefix> p(3);
        p[0].name = "as it stands";
        p[1].name = "after 70 KB";
        // Whole lines are added until the size reaches 70,000, so the prefix may run over by part
        // of a line but never ends inside one.
        while (p[1].bytes.size() < 70000) {
            p[1].bytes += "~~~~~~~ filler line " + std::to_string(p[1].lines) + " ~~~~~~~\r\n";
            ++p[1].lines;
        }
        p[2].name = "after 300 KB of 100,000 lines";
        for (; p[2].lines < 100000; ++p[2].lines) p[2].bytes += "~\r\n";
        return p;
    }();
    return prefixes;
}

void EditorTest::SetCursor(uint32_t offset) { Cur().cursor = PosAt(offset); }

// Only the text limit is applied here. Tests of options that shape open windows, such as tabs,
// call ApplyOptions afterwards.
void EditorTest::SetOption(OptionChoice choice) {
    Options.value[choice.option] = choice.value;
    Options.source[choice.option] = OptionSource::CommandLine;
    ApplyTextLimit();
}

void EditorTest::Press(const std::vector<KeyCode>& keys) {
    platform.PushKeys(keys);
    while ((platform.KeyWaiting() || Macros.PlayDepth > 0) && !Prog.Hangup) (void)RunNextKey(false);
}

std::vector<KeyCode> KeysOf(std::string_view notation) {
    std::optional<std::vector<KeyCode>> keys = ParseKeys(notation);
    if (!keys) {
        ADD_FAILURE() << "not a key notation: " << notation;
        return {};
    }
    return *keys;
}

std::string Literal(const std::string& text) {
    std::string notation;
    // Unsigned, so that byte 82h is passed as 130 and not as a negative number.
    for (unsigned char c : text) notation += KeyName(c);
    return notation;
}

void EditorTest::Press(std::string_view notation) { Press(KeysOf(notation)); }

void EditorTest::Queue(std::string_view notation) { platform.PushKeys(KeysOf(notation)); }

void EditorTest::Type(const std::string& text) {
    std::vector<KeyCode> keys;
    for (unsigned char c : text) keys.push_back(c);
    Press(keys);
}

std::string EditorTest::ScreenRow(int r) const {
    std::string s;
    for (int c = 1; c <= ScreenWidth(); ++c) s += static_cast<char>(CellAt(c, r).ch);
    return s;
}

void EditorTest::SetTerminalSize(int cols, int rows) {
    platform.termCols = cols;
    platform.termRows = rows;
    ApplyScreenLayout();
}

std::string EditorTest::Row(int r) const {
    std::string row = ScreenRow(r);
    // For a row of blanks the search gives npos, and npos + 1 wraps to 0, which erases the whole
    // row.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

std::string EditorTest::FrameRow(int r) const {
    std::string row = platform.FrameRow(r);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

std::string EditorTest::MarkedText() const {
    std::string t = Text();
    // A cursor on the end byte puts the bar after the last character.
    t.insert(Cur().cursor.offset - 1, "|");
    return t;
}

void EditorTest::Loop(const std::vector<KeyCode>& keys) {
    Prog.Hangup = false;
    platform.PushKeys(keys);
    for (;;) {
        if (Prog.Hangup) return;
        if (!KeyWaiting() && Macros.PlayDepth == 0) {
            RefreshDisplay();
            // The queue itself is asked, not KeyWaiting: while anything is left in it, the loop
            // goes on to another turn.
            if (platform.input.empty()) {
                FlushScreen();
                return;
            }
        }
        (void)RunNextKey(false);
    }
}

void EditorTest::Loop(std::string_view notation) { Loop(KeysOf(notation)); }

void EditorTest::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream f(name, std::ios::binary);
    f << bytes;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string EditorTest::ReadFile(const std::string& name) const {
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void EditorTest::ExpectMessage(const std::string& text) const {
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    EXPECT_EQ(ScreenRow(25).rfind(text, 0), 0u) << "row 25: " << ScreenRow(25);
}

void EditorTest::QueueErrorAnswer() {
    platform.PushTimeout();
    platform.PushKey(' ');
}

// Take bellsBefore from platform.bells before the action under test, and queue the answer with
// QueueErrorAnswer; the emptied queue shows that it was read.
void EditorTest::ExpectErrorShown(int bellsBefore, const std::string& text) const {
    EXPECT_GT(platform.bells, bellsBefore) << "no error bell";
    EXPECT_EQ(platform.FrameRow(25).rfind(text + " (Press any key)", 0), 0u)
        << "row 25: " << platform.FrameRow(25);
    EXPECT_TRUE(platform.input.empty()) << "no key was waited for";
}

std::string EditorTest::ErrorShown() const {
    if (!Prog.Hangup) return "";
    std::string row = platform.FrameRow(25);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

void EditorTest::RunMotionCommand(KeyCode key) const {
    if (key <= 255) return;  // a character would be typed
    RunCommand(key);
}

// The base fixture: the start-up state on the in-memory platform, a fresh
// scratch directory per test, and helpers to set and read the current text.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/Window.h"
#include "platform/KeyCodes.h"
#include "platform/MemoryPlatform.h"
#include "setup/Options.h"

// The key codes of a key notation ("ab<Enter><S-F4>"); a bad notation fails the test.
std::vector<KeyCode> KeysOf(std::string_view notation);
// The key notation that types `text` byte for byte ('<' and control bytes named).
std::string Literal(const std::string& text);

// Text put in front of a table's texts, so that the table runs again with
// large-files = on past 65,535: `bytes` of whole lines (CR LF ends), `lines`
// of them. The first of LargeTextPrefixes is empty: the table as it stands.
struct TextPrefix {
    const char* name;
    std::string bytes;
    uint32_t lines = 0;
};
// None, 70 KB (offsets past 65,535) and 300 KB (lines past 65,535 too).
const std::vector<TextPrefix>& LargeTextPrefixes();

class EditorTest : public ::testing::Test {
protected:
    MemoryPlatform platform;
    std::string dir;  // this test's own scratch directory, also the current one

    void SetUp() override;
    void TearDown() override;

    // The current window's text becomes `bytes` (the final 26 is added); the
    // cursor goes to the byte before the first '|' when `cursorMark` is set.
    void SetText(const std::string& bytes, bool cursorMark = false);
    // The current window's text without its final 26.
    std::string Text() const;
    // Places the cursor at offset, with line and column counted afresh.
    void SetCursor(uint32_t offset);
    // A full recount of line and column for offset in the current text.
    TextPos PosAt(uint32_t offset) const;
    // An option's value for this test, as the command line would give it:
    // SetOption(Opt("keys", "common")).
    static void SetOption(OptionChoice choice);
    // The terminal becomes cols x rows and the editor lays its screen out for
    // it, as the main loop does at a resize.
    void SetTerminalSize(int cols, int rows);
    // Queues keys, then runs read-and-dispatch turns until they are used up.
    void Press(const std::vector<KeyCode>& keys);
    // Braced codes, Press({KeyF3, 'x'}) and Press({}), come here rather than to
    // the notation below.
    void Press(std::initializer_list<KeyCode> keys) { Press(std::vector<KeyCode>(keys)); }
    // The same for keys in the key notation ("b.txt<Enter>", "<S-F4>ab<Esc>").
    void Press(std::string_view notation);
    void Type(const std::string& text);
    // Queues keys in the key notation without reading them: for a routine
    // under test that reads its keys itself.
    void Queue(std::string_view notation);
    // Row r of the editor's own screen grid as characters.
    std::string ScreenRow(int r) const;
    // The same without trailing blanks.
    std::string Row(int r) const;
    // Row r of the last frame the platform was shown, without trailing blanks.
    std::string FrameRow(int r) const;
    // The current text with a '|' where the cursor stands.
    std::string MarkedText() const;
    // The turns of the main loop over the queued keys: a refresh whenever no
    // key waits and no macro plays, then a key and its command. It stops where
    // the keys run dry, so the frame holds what the terminal showed at that
    // wait; a wait inside a command that finds nothing is the terminal gone.
    void Loop(const std::vector<KeyCode>& keys);
    void Loop(std::initializer_list<KeyCode> keys) { Loop(std::vector<KeyCode>(keys)); }
    void Loop(std::string_view notation);
    // Runs the command the dispatcher's table binds to key (a motion key's
    // motion), without the wanted-column rule; a character key does nothing.
    void RunMotionCommand(KeyCode key) const;
    // Row 25 of the editor's grid starts with the message.
    void ExpectMessage(const std::string& text) const;
    // Queues the key that answers an error; the pause in front of it lets the
    // screen be shown first, so the error text can be read from the frame.
    void QueueErrorAnswer();
    // An error rang the bell, showed its text in the frame and waited for a key.
    void ExpectErrorShown(int bellsBefore, const std::string& text) const;
    // What an error display left on row 25 of the frame when its key wait found
    // the keyboard empty (the scripted terminal then hangs up); empty when no error waited.
    std::string ErrorShown() const;
    // Writes a file in the scratch directory.
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
};

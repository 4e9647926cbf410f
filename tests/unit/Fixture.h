// The base fixture: the start-up state on the in-memory platform, a fresh
// scratch directory per test, and helpers to set and read the current text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/KeyCodes.h"
#include "platform/MemoryPlatform.h"
#include "shell/State.h"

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
    void SetCursor(uint16_t offset);
    // A full recount of line and column for offset in the current text.
    TextPos PosAt(uint16_t offset) const;
    // Queues keys, then runs read-and-dispatch turns until they are used up.
    void Press(const std::vector<uint16_t>& keys);
    void Type(const std::string& text);
    // Row r of the editor's own screen grid as characters.
    std::string ScreenRow(int r) const;
    // Writes a file in the scratch directory.
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
};

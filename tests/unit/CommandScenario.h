// Editing commands as the user gives them: a start text with the cursor at
// '|', keys in the key notation through the key reader and the dispatcher,
// then the text and cursor, the mark, the modified flag, row 25 and the bells.
// The line, block and position command tests share the runner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fixture.h"

struct CommandScenario {
    const char* name;
    std::string start;      // cursor at '|'
    uint32_t mark = 0;      // byte offset of the mark before the keys, 0: no block
    uint16_t wrap = 0;      // word-wrap length, 0: off
    const char* keys = "";  // key notation
    std::string expected;   // cursor at '|'
    uint32_t markAfter = 0;
    bool modified = false;
    std::string message;  // row 25 begins with it; "-": row 25 blank; empty: not checked
    int bells = 0;        // error bells expected
    bool utf8 = false;    // played in a UTF-8 window (the text's bytes are UTF-8)
};

class CommandScenarioTest : public EditorTest {
protected:
    void SetUp() override;
    // Plays each scenario from the start-up state, auto-indent off and "PQ"
    // in the paste buffer.
    // Each case also with large-files = on after 70 KB and 300 KB of lines
    // (LargeTextPrefixes), offsets and the mark shifted by them.
    void Play(const std::vector<CommandScenario>& cases);

private:
    void PlayOne(const CommandScenario& c, const TextPrefix& prefix);
};

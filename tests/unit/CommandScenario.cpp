#include "CommandScenario.h"

#include <algorithm>

#include "buffer/Window.h"
#include "screen/Menu.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/State.h"
#include "vavi/Blocks.h"

void CommandScenarioTest::SetUp() {
    EditorTest::SetUp();
    PrepareMenus();
}

void CommandScenarioTest::Play(const std::vector<CommandScenario>& cases) {
    for (const TextPrefix& prefix : LargeTextPrefixes()) {
        SCOPED_TRACE(prefix.name);
        for (const CommandScenario& c : cases) {
            // Keys that go by the start of the text or by line numbers land
            // elsewhere after the lines in front: those cases run as they stand.
            const std::string keys = c.keys;
            if (!prefix.bytes.empty() && (keys.find("<C-PgUp>") != std::string::npos ||
                                          keys.find("<M-l>") != std::string::npos))
                continue;
            PlayOne(c, prefix);
        }
    }
}

// One case after `prefix` (its lines in front of the text, the screen's top
// where the case's text starts, large-files = on when there are any).
void CommandScenarioTest::PlayOne(const CommandScenario& c, const TextPrefix& prefix) {
    const auto shift = static_cast<uint32_t>(prefix.bytes.size());
    {
        SCOPED_TRACE(c.name);
        ResetState();
        if (shift != 0) SetOption(Opt("large-files", "on"));
        PrepareMenus();
        platform.input.clear();
        platform.bells = 0;
        Settings.wrapLength = c.wrap;
        Settings.autoIndent = false;
        const std::string paste = "PQ";
        std::copy(paste.begin(), paste.end(), Paste.bytes.data());
        Paste.length = static_cast<uint32_t>(paste.size());
        SetText(prefix.bytes + c.start, true);
        // A case without '|' starts at its text's first byte.
        if (c.start.find('|') == std::string::npos) SetCursor(shift + 1);
        Cur().screenTop = PosAt(shift + 1);
        Cur().format.utf8 = c.utf8;
        Cur().mark = c.mark == 0 ? 0 : c.mark + shift;
        Press(c.keys);
        const std::string marked = MarkedText();
        EXPECT_EQ(marked.compare(0, shift, prefix.bytes), 0)
            << "the lines in front are changed, or the cursor is among them";
        EXPECT_EQ(marked.substr(std::min<size_t>(shift, marked.size())), c.expected);
        EXPECT_EQ(Cur().cursor, PosAt(Cur().cursor.offset)) << "line and column recounted";
        EXPECT_EQ(Cur().mark, c.markAfter == 0 ? 0 : c.markAfter + shift);
        EXPECT_EQ(Cur().modified, c.modified);
        EXPECT_EQ(platform.bells, c.bells);
        if (c.message == "-") EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
        else if (!c.message.empty()) ExpectMessage(c.message);
    }
}

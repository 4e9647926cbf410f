#include "CommandScenario.h"

#include <algorithm>

#include "buffer/Window.h"
#include "screen/Menu.h"
#include "setup/Settings.h"
#include "shell/State.h"
#include "vavi/Blocks.h"

void CommandScenarioTest::SetUp() {
    EditorTest::SetUp();
    PrepareMenus();
}

void CommandScenarioTest::Play(const std::vector<CommandScenario>& cases) {
    for (const CommandScenario& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        PrepareMenus();
        platform.input.clear();
        platform.bells = 0;
        Settings.wrapLength = c.wrap;
        Settings.autoIndent = false;
        const std::string paste = "PQ";
        std::copy(paste.begin(), paste.end(), Paste.bytes.data());
        Paste.length = static_cast<uint32_t>(paste.size());
        SetText(c.start, true);
        Cur().format.utf8 = c.utf8;
        Cur().mark = c.mark;
        Press(c.keys);
        EXPECT_EQ(MarkedText(), c.expected);
        EXPECT_EQ(Cur().cursor, PosAt(Cur().cursor.offset)) << "line and column recounted";
        EXPECT_EQ(Cur().mark, c.markAfter);
        EXPECT_EQ(Cur().modified, c.modified);
        EXPECT_EQ(platform.bells, c.bells);
        if (c.message == "-") EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
        else if (!c.message.empty()) ExpectMessage(c.message);
    }
}

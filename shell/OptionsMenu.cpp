// The options pop-up: a menu of the kit's kind whose rows show each option's
// value and step it on Enter or Space, and the question that saves the
// changed options in wyn.conf.
#include "shell/OptionsMenu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "buffer/Characters.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Load.h"
#include "input/Prompts.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/OptionFile.h"
#include "setup/Options.h"
#include "shell/Layout.h"
#include "shell/Mouse.h"
#include "shell/State.h"

namespace {

constexpr uint8_t OptionsMenuMargin = 2;

bool SameFormat(const FileFormat& a, const FileFormat& b) {
    return a.linuxLines == b.linuxLines && a.utf8 == b.utf8 && a.byteOrderMark == b.byteOrderMark &&
           a.hadEofByte == b.hadEofByte && a.endedWithLineEnd == b.endedWithLineEnd;
}

// "keys           common": the names in one column, the values in the next.
std::vector<std::string> Rows() {
    size_t nameWidth = 0, valueWidth = 0;
    for (const OptionSpec& spec : OptionTable) {
        nameWidth = std::max(nameWidth, std::string(spec.name).size());
        for (uint8_t v = 0; v < spec.ValueCount(); ++v)
            valueWidth = std::max(valueWidth, OptionValueText(spec, v).size());
    }
    std::vector<std::string> rows;
    for (size_t i = 0; i < OptionCount; ++i) {
        std::string row = OptionTable[i].name;
        row.resize(nameWidth + 3, ' ');
        row += OptionValueText(OptionTable[i], Options.value[i]);
        row.resize(nameWidth + 3 + valueWidth, ' ');
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

void ApplyTextLimit() {
    // A window already larger than the limit keeps its text; it only cannot grow.
    Windows.textLimit = OptionIs(Opt("large-files", "on")) ? LargeTextLength : SmallTextLength;
}

bool ApplyOptions() {
    const FileFormat before = Windows.newFileFormat;
    const std::string setting =
        OptionIs(Opt("new-files", "linux")) ? "linux" : Plat().GetEnv("WYN_NEWFILE");
    Windows.newFileFormat = NewFileFormat(Loading.keepBytes ? "" : setting);
    // The values of tabs are TabTyping's, in its order.
    static_assert(Opt("tabs", "spaces").value == static_cast<uint8_t>(TabTyping::Spaces) &&
                  Opt("tabs", "tab").value == static_cast<uint8_t>(TabTyping::Tab));
    constexpr uint8_t tabs = Opt("tabs", "auto").option;
    Windows.tabTyping = static_cast<TabTyping>(Options.value[tabs]);
    Windows.tabWidth = static_cast<uint8_t>(OptionNumber(OptNumber("tab-width")));
    ApplyTextLimit();
    // A window whose file is not on disk yet becomes what new files are now,
    // while it holds nothing: its text, and the bytes its history could put
    // back, are of the kind (code page or UTF-8) they were typed in, and a
    // window of text keeps the whole format it was typed in.
    for (int i = 1; i <= MaxWindows; ++i) {
        VaviWindow& w = Windows.windows[i];
        if (!w.diskStamp.exists && SameFormat(w.format, before) &&
            (w.format.utf8 == Windows.newFileFormat.utf8 || (w.length == 1 && !HasHistory(i))))
            w.format = Windows.newFileFormat;
        // Each window keeps what its text as read said; the options decide what follows from it.
        SetTabRule(w, w.tabsAsRead);
    }
    // The screen, the line numbers and the hint row.
    ApplyScreenLayout();
    return ApplyMouseOption();
}

void CmdOptions() {
    const OptionState before = Options;
    bool mouseSwitchedOn = false;
    uint8_t pick = 1;
    for (;;) {
        PopupMenu menu;
        FillPopupMenu(menu, "Options", Rows(), OptionsMenuMargin);
        menu.spaceChooses = true;
        uint8_t result = 1;
        ShowPopupMenu(menu, true, pick, result);
        if (result != 0 || Prog.Hangup) break;
        StepOption(Options, static_cast<size_t>(pick - 1));
        if (ApplyOptions()) mouseSwitchedOn = true;
        // The text behind the pop-up shows what the change does.
        RefreshDisplay();
    }
    std::vector<OptionAssignment> changes;
    for (size_t i = 0; i < OptionCount; ++i)
        if (Options.source[i] == OptionSource::Menu && Options.value[i] != before.value[i])
            changes.push_back({static_cast<uint8_t>(i), Options.value[i], OptionSource::Menu, 0});
    // N keeps the values for this run only.
    if (!changes.empty() && AskYesNo("Save options in wyn.conf?")) (void)SaveOptions(changes);
    // Said once the questions are over, so that it stays to be read.
    if (mouseSwitchedOn && OptionIs(Opt("mouse", "on"))) ShowMessage(MouseOnMessage);
}

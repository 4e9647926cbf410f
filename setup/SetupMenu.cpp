// Shift+F1: the tree of pop-up menus through which every setting is changed,
// and the offer to keep the result in WYN.DAT.
#include "setup/SetupMenu.h"

#include <string>
#include <vector>

#include "buffer/ProgramState.h"
#include "input/Prompts.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Config.h"
#include "setup/Settings.h"

namespace {

// Shows a menu of groups, then the items of the group picked, and changes the setting behind the
// chosen item. Tree describes each item by a kind of change and, where needed, a pointer into the
// global Settings; Apply acts on that kind, so another yes/no or number setting in these menus
// needs just a row in the tree. Changes go straight into Settings, and the closing question
// decides only whether SaveConfig is called.
constexpr uint8_t SetupMenuMargin = 4;
constexpr uint8_t ColorSetsOnColor = 8, ColorSetsOnMonochrome = 2;
constexpr uint8_t CursorModes = 4;  // underline, half block, block, painted cell
constexpr uint8_t OverwriteCursor = CursorBlock;

// How an item changes its field.
enum class Change { CycleColors, CycleCursor, YesNo, Number, InsertMode };

struct SetupItem {
    const char* text;
    Change change;
    const char* prompt;  // YesNo / Number / InsertMode
    // An InsertMode item needs it as well, since Apply reads and writes through it for both kinds.
    bool* flag;          // YesNo
    uint16_t* number;    // Number
    uint16_t low, high;  // Number range
};

struct SetupSubMenu {
    const char* title;
    std::vector<SetupItem> items;
};

// Built at the first call and kept for the rest of the run, so references into it stay good. Each
// row must fill the pointer that its kind of change uses; the other one stays null.
const std::vector<SetupSubMenu>& Tree() {
    static const std::vector<SetupSubMenu> tree = {
        {"Display",
         {
             {"Colors", Change::CycleColors, "", nullptr, nullptr, 0, 0},
             {"CursorType", Change::CycleCursor, "", nullptr, nullptr, 0, 0},
             {"Dots-For-Spaces", Change::YesNo, "Display spaces as small dots?",
              &Settings.dotsForSpaces, nullptr, 0, 0},
         }},
        {"Enviroment",
         {
             {"KeyClick", Change::YesNo, "Keyclick on?", &Settings.keyClick, nullptr, 0, 0},
             {"Bell", Change::YesNo, "Sound bell on errors and warnings?", &Settings.bell, nullptr,
              0, 0},
             {"WordWrap", Change::Number, "Line length for word wrap (0 = off): ", nullptr,
              &Settings.wrapLength, 0, 255},
             {"Tabs", Change::Number, "Tab spacing (0 = align): ", nullptr, &Settings.tabSpacing, 0,
              255},
             {"AutoIndent", Change::YesNo, "Auto indent on?", &Settings.autoIndent, nullptr, 0, 0},
             {"Insert", Change::InsertMode, "Insert mode on?", &Settings.insertMode, nullptr, 0, 0},
         }},
        {"File",
         {
             {"Exit-Auto-Save", Change::YesNo, "Save changed files on exit?",
              &Settings.exitAutoSave, nullptr, 0, 0},
             {"Interval-Auto-Save", Change::Number, "Interval for auto-save in minutes (0 = off): ",
              nullptr, &Settings.autoSaveInterval, 0, 1000},
             {"BackUp-File", Change::YesNo, "Make .BAK file when saving?", &Settings.backupFile,
              nullptr, 0, 0},
         }},
        {"Printer",
         {
             {"Page-Length", Change::Number, "Lines per page for paged prints (0 = off): ", nullptr,
              &Settings.pageLength, 0, 1000},
             {"Left-Margine", Change::Number, "Left margin: ", nullptr, &Settings.leftMargin, 0,
              240},
             {"Top-Margine", Change::Number, "Top margin: ", nullptr, &Settings.topMargin, 0, 1000},
             {"Page-Numbers", Change::YesNo, "Print page numbers?", &Settings.pageNumbers, nullptr,
              0, 0},
         }},
    };
    return tree;
}

// The next colour set in the cycle; the text behind the menus shows it at once.
void CycleColors() {
    const uint8_t sets = Screen.ColorScreen ? ColorSetsOnColor : ColorSetsOnMonochrome;
    // After the last set comes 1 again. On a monochrome screen a stored 3 is already above the 2
    // sets there and also becomes 1.
    Settings.colorSet = Settings.colorSet >= sets ? 1 : static_cast<uint8_t>(Settings.colorSet + 1);
    // The current attribute is renewed before the redraw, so that both follow the set just chosen.
    Screen.CurrentAttribute = Colors().textAttr;
    RefreshDisplay();
}

void Apply(const SetupItem& item) {
    switch (item.change) {
        case Change::CycleColors: CycleColors(); break;
        case Change::CycleCursor:
            // The new shape shows when the menu is left.
            Settings.cursorType = Settings.cursorType >= CursorModes
                                      ? 1
                                      : static_cast<uint8_t>(Settings.cursorType + 1);
            break;
        case Change::YesNo: PickYesNo(*item.flag, item.prompt); break;
        case Change::Number: InputNumber(*item.number, item.prompt, item.low, item.high); break;
        case Change::InsertMode:
            PickYesNo(*item.flag, item.prompt);
            // Turning insert mode off also selects the block cursor; turning it on leaves
            // cursorType as it is. After a cancel the cursor is not touched, even when the flag
            // was already off.
            if (!Prog.CancelFlag && !*item.flag) Settings.cursorType = OverwriteCursor;
            break;
    }
}

// The texts keep the order of the items, because SetupMenu uses the picked row as an index into
// them.
std::vector<std::string> Texts(const SetupSubMenu& sub) {
    std::vector<std::string> texts;
    for (const SetupItem& item : sub.items) texts.emplace_back(item.text);
    return texts;
}

}  // namespace

void SetupMenu() {
    const std::vector<SetupSubMenu>& tree = Tree();
    std::vector<std::string> topItems;
    topItems.reserve(tree.size());
    for (const SetupSubMenu& sub : tree) topItems.emplace_back(sub.title);
    for (;;) {
        PopupMenu top;
        FillPopupMenu(top, "SetUp", topItems, SetupMenuMargin);
        SetCursorShape(CursorHidden);
        uint8_t pick = 1, result = 1;
        ShowPopupMenu(top, true, pick, result);
        if (result != 0) break;
        // Rows count from 1, so pick 1 means tree[0]; a pick outside the tree shows the menu
        // again.
        if (pick < 1 || pick > tree.size()) continue;
        const SetupSubMenu& sub = tree[pick - 1];
        PopupMenu menu;
        FillPopupMenu(menu, sub.title, Texts(sub), SetupMenuMargin);
        uint8_t itemPick = 1, itemResult = 1;
        ShowPopupMenu(menu, true, itemPick, itemResult);
        // A nonzero result from the submenu changes nothing. Either way the loop returns to the
        // top menu, where a nonzero result ends it.
        if (itemResult == 0 && itemPick >= 1 && itemPick <= sub.items.size())
            Apply(sub.items[itemPick - 1]);
    }
    if (AskYesNo("Save current setup?")) SaveConfig();
    // The cursor was hidden for the menus; this sets its shape again, which may be one just
    // chosen.
    SetCursorShape(Settings.cursorType);
}

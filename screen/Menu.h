// The menu kit: the pull-down main menu and centred pop-up choice menus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PopupMenu {
    std::string title;               // heading in the frame, up to 40
    std::string heading;             // second heading, always empty here
    std::vector<std::string> items;  // 1..30 texts, items[0] is item 1
    uint8_t itemCount = 0;
    uint8_t columns = 1;
    uint8_t hotkeyStyle = 0;     // 4 = first capital letter
    uint8_t posX = 0, posY = 0;  // 0 = centred
    uint8_t frameStyle = 0;      // 7 = double line with shadow
    uint8_t hotkeyColor = 15, barBackground = 4, itemColor = 7, windowBackground = 1,
            frameColor = 12;
    uint8_t margin = 5;
    bool escAllowed = true;
    bool spaceChooses = false;  // Space chooses the highlighted item as Enter does
};

struct MenuState {
    PopupMenu ExitQuestion;         // "Lose Chainges?"
    PopupMenu SearchDirectionMenu;  // "Search"
    uint8_t MainPick = 1;           // main menu pick kept between showings
    uint8_t SubPick = 1;
};

extern MenuState Menus;

extern const std::vector<std::string> MenuDefinition;

// The pull-down menu on row 1: mainPick the title highlighted, subPick the
// item, 0 = closed. A click on a title opens it, on an item chooses it;
// anywhere else it closes the menu as Esc does.
void PullDownMenu(const std::vector<std::string>& definition, uint8_t& mainPick, uint8_t& subPick);
// The 1-based title of the pull-down menu shown in `column` of row 1, 0 for none.
int PullDownTitleAt(const std::vector<std::string>& definition, int column);
void ResetPopupMenu(PopupMenu& menu);
// Fills title, items, hotkey style 4, frame style 7 and margin after a reset.
void FillPopupMenu(PopupMenu& menu, const std::string& title, const std::vector<std::string>& items,
                   uint8_t margin);
// The pop-up menu: result 0 with `pick` the item chosen (Enter, its hotkey,
// a click on it), 1 after Esc or a click outside the frame.
void ShowPopupMenu(PopupMenu& menu, bool erase, uint8_t& pick, uint8_t& result);
// Start-up step: exit question, search direction menu, main menu picks.
void PrepareMenus();

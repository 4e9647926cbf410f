// The menu kit: the pull-down main menu and centred pop-up choice menus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/State.h"

extern const std::vector<std::string> MenuDefinition;

void PullDownMenu(const std::vector<std::string>& definition, uint8_t& mainPick, uint8_t& subPick);
void ResetPopupMenu(PopupMenu& menu);
// Fills title, items, hotkey style 4, frame style 7 and margin after a reset.
void FillPopupMenu(PopupMenu& menu, const std::string& title, const std::vector<std::string>& items,
                   uint8_t margin);
void ShowPopupMenu(PopupMenu& menu, bool erase, uint8_t& pick, uint8_t& result);
// Start-up step: exit question, search direction menu, main menu picks.
void PrepareMenus();
// Shift+F10; may replace key with the chosen command's code and dispatch it.
void CmdMainMenu(uint16_t& key);

// Placeholder bodies; replaced by the real implementation.
#include "screen/Menu.h"

const std::vector<std::string> MenuDefinition;
void PullDownMenu(const std::vector<std::string>&, uint8_t&, uint8_t&) {}
void ResetPopupMenu(PopupMenu&) {}
void FillPopupMenu(PopupMenu&, const std::string&, const std::vector<std::string>&, uint8_t) {}
void ShowPopupMenu(PopupMenu&, bool, uint8_t&, uint8_t& result) { result = 1; }
void PrepareMenus() {}
void CmdMainMenu(uint16_t&) {}

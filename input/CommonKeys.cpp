// The common keys' table.
#include "input/CommonKeys.h"

namespace {

// Ctrl with a letter as the terminal sends it: the letter's place in the alphabet.
constexpr KeyCode Ctrl(char letter) { return static_cast<KeyCode>(letter - 'A' + 1); }

// Ctrl+H, Ctrl+I, Ctrl+M and Ctrl+[ are missing on purpose: most terminals
// send them as Backspace, Tab, Enter and Esc. So is Ctrl+Shift+Z, which most
// terminals send as Ctrl+Z.
constexpr CommonKey CommonKeys[] = {
    {Ctrl('S'), KeyF2, "Ctrl+S", "SAVE FILE"},
    {Ctrl('O'), KeyF3, "Ctrl+O", "LOAD FILE"},
    {Ctrl('N'), KeyAltN, "Ctrl+N", "NEW (CLEAR BUFFER)"},
    {Ctrl('Q'), KeyAltX, "Ctrl+Q", "EXIT PROGRAM"},
    {Ctrl('F'), KeyF4, "Ctrl+F", "FIND"},
    {Ctrl('R'), KeyShiftF4, "Ctrl+R", "FIND & REPLACE"},
    {KeyF3, KeyAltR, "F3", "FIND AGAIN"},
    {Ctrl('G'), KeyAltL, "Ctrl+G", "GO TO LINE"},
    {Ctrl('Z'), KeyAltU, "Ctrl+Z", "UNDO"},
    {Ctrl('Y'), KeyAltO, "Ctrl+Y", "REDO"},
    {Ctrl('C'), KeyF7, "Ctrl+C", "COPY BLOCK"},
    {Ctrl('X'), KeyF6, "Ctrl+X", "CUT BLOCK"},
    {Ctrl('V'), KeyF8, "Ctrl+V", "PASTE BLOCK"},
    {Ctrl('A'), KeySelectAll, "Ctrl+A", "SELECT ALL"},
    {Ctrl('P'), KeyAltP, "Ctrl+P", "PRINT ENTIRE FILE"},
    {KeyCtrlHome, KeyCtrlPgUp, "Ctrl+Home", "BEGIN OF TEXT"},
    {KeyCtrlEnd, KeyCtrlPgDn, "Ctrl+End", "END OF TEXT"},
    // With Shift the same: the whole way to the text's start or end, selecting.
    {KeyShiftCtrlHome, KeyShiftCtrlPgUp, nullptr, nullptr},
    {KeyShiftCtrlEnd, KeyShiftCtrlPgDn, nullptr, nullptr},
};

}  // namespace

std::span<const CommonKey> CommonKeyTable() { return CommonKeys; }

KeyCode CommonKeyCommand(KeyCode key) {
    for (const CommonKey& k : CommonKeys)
        if (k.key == key) return k.command;
    return key;
}

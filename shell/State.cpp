#include "shell/State.h"

#include "buffer/Buffer.h"

WindowTable Windows;
SetupRecord Settings;
MacroState Macros;
SearchState Search;
ScreenState Screen;
MenuState Menus;
ProgramState Prog;

void ResetState() {
    Windows = WindowTable{};
    Settings = SetupRecord{};
    Macros = MacroState{};
    Search = SearchState{};
    Screen = ScreenState{};
    Menus = MenuState{};
    Prog = ProgramState{};
    AllocateWindowBuffers();
}

// The settings every part reads: the setup record kept in WYN.DAT.
#pragma once

#include <cstdint>

struct SetupRecord {
    uint8_t cursorType = 1;         // CursorMode in insert mode, 1..4
    bool keyClick = false;          // click on every key read
    uint8_t colorSet = 3;           // ColorSet number 1..8
    bool bell = true;               // beep and error bell
    uint16_t pageLength = 0;        // printed lines per page, 0 = no paging
    uint16_t leftMargin = 0;        // blanks before every printed line
    uint16_t topMargin = 0;         // empty lines at the top of a page
    bool pageNumbers = false;       // page number in every page footer
    uint16_t wrapLength = 0;        // word-wrap line length, 0 = off
    uint16_t tabSpacing = 0;        // tab width, 0 = align to the line above
    bool autoIndent = true;         // new lines copy the indentation
    bool dotsForSpaces = false;     // show spaces as middle dots
    bool insertMode = true;         // insert (true) or overwrite
    bool exitAutoSave = false;      // save changed windows at exit without asking
    uint16_t autoSaveInterval = 0;  // minutes between timed saves, 0 = off
    bool backupFile = false;        // keep the old file as a backup when saving
};

extern SetupRecord Settings;

// Program-wide state of the editor: every record that lives for the whole run.
// ResetState() puts all of it back to the start-up state (before Startup's steps
// run); Startup and the test fixtures call it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- text windows

constexpr uint16_t MaxTextLength = 65534;  // bytes per window, final byte 26 included
constexpr uint8_t EndOfTextByte = 26;      // Ctrl+Z ends every text
constexpr int MaxSavedPositions = 10;      // depth of a window's position stack
constexpr int MaxWindows = 3;
constexpr int TextBufferBytes = 65536;     // index 0 unused, 1..65534 text, 65535 a readable spare
constexpr uint16_t PasteCapacity = 16384;  // bytes in the shared paste buffer
constexpr int MaxNameLength = 255;         // longest file name (a string's limit)

struct TextPos {
    uint16_t offset = 1;  // 1-based byte offset, 1..length
    uint16_t line = 1;    // 1-based line: 1 + CRs before offset
    uint16_t column = 1;  // 1-based column; 0 only on the LF of a CR LF pair
};

inline bool operator==(const TextPos& a, const TextPos& b) {
    return a.offset == b.offset && a.line == b.line && a.column == b.column;
}

struct VaviWindow {
    std::string fileName;         // full path, empty when unnamed
    bool modified = false;        // changed since cleared, loaded or saved
    uint16_t saveHour = 0;        // clock time of the last clear, load or save: hour 0..23
    uint16_t saveMinute = 0;      // minute 0..59
    uint16_t saveSecond = 0;      // second 0..59
    uint16_t saveHundredths = 0;  // hundredths 0..99
    TextPos cursor;               // where every command acts
    uint16_t mark = 0;            // block mark offset, 0 = no block
    TextPos screenTop;            // first line shown on row 1
    uint16_t firstColumn = 1;     // text column in screen column 1, >= 1
    uint16_t wantedColumn = 1;    // column vertical motion tries to reach
    uint8_t* text = nullptr;      // text[1..length]; text[length] is always 26
    uint16_t length = 1;          // bytes in use including the final 26, 1..65534
    uint16_t savedPositions[MaxSavedPositions + 1] = {};  // [1..savedCount], top = savedCount
    uint8_t savedCount = 0;                               // 0..10
    bool partiallyRead = false;  // the file did not fit: timed saves must not shorten it
};

struct WindowTable {
    VaviWindow windows[MaxWindows + 1];  // windows[1..3]; [0] unused
    uint8_t windowCount = 1;             // buffers allocated at start-up, 1..3
    uint8_t currentWindow = 1;           // 1..windowCount
};

// ---------------------------------------------------------------- settings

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

// ---------------------------------------------------------------- macros

constexpr int MacroCount = 10;
constexpr int MacroMaxKeys = 100;
constexpr int MaxPlayDepth = 10;

struct MacroPlayEntry {
    uint8_t macro = 0;  // 1..10
    uint8_t next = 1;   // index of the next key, 1..101
};

struct MacroState {
    uint16_t keys[MacroCount + 1][MacroMaxKeys + 1] = {};  // keys[m][k], m 1..10, k 1..100
    uint16_t lengths[MacroCount + 1] = {};                 // 0..100, [0] unused
    uint8_t RecordingMacro = 0;                            // macro being recorded, 0 = none
    MacroPlayEntry MacroPlayStack[MaxPlayDepth + 1];       // entries [1..PlayDepth]
    uint8_t PlayDepth = 0;                                 // 0 = nothing plays
    uint32_t playedKeys = 0;                               // keys delivered since playback began
    std::vector<std::pair<uint16_t, std::string>>
        pendingInput;  // keys read ahead during playback, oldest first; KeyPaste carries its bytes
};

// ---------------------------------------------------------------- find and replace

struct SearchState {
    std::string FindString;       // text to find, 0..255 bytes
    std::string ReplaceString;    // replacement, 0..255 bytes
    std::string SearchOptions;    // option letters as entered, 0..4
    uint8_t LastSearchMode = 1;   // 1 find, 2 replace
    bool FoundFlag = false;       // result of the last scan
    bool IgnoreCaseFlag = false;  // option I
    bool ReverseFlag = false;     // option R
    bool NoQueryFlag = false;     // option N
};

// ---------------------------------------------------------------- screen

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;
constexpr int TextRows = 24;

struct Cell {
    uint8_t ch = ' ';     // code page 437 byte
    uint8_t attr = 0x07;  // PC attribute: fg low nibble, bg bits 4-6, blink bit 7
};

inline bool operator==(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

struct ScreenState {
    Cell cells[ScreenRows * ScreenCols];  // ScreenBuffer, cell (r-1)*80 + (c-1)
    bool ColorScreen = true;              // false on a monochrome display
    uint8_t CurrentAttribute = 0x07;      // attribute of cursor-based output and ClearArea
    uint8_t CursorCellAttr = 0x07;        // attribute under the painted cursor
    uint8_t StartupAttribute = 0x07;      // console attribute found at start
    uint8_t StartupCursorMode = 1;        // CursorMode found at start
    uint8_t cursorCol = 1;                // hardware cursor column 1..80
    uint8_t cursorRow = 1;                // hardware cursor row 1..25
    uint16_t cursorShape = 0;             // shape value last set; 0 = unknown (reads as mode 1)
};

// ---------------------------------------------------------------- menus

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
};

struct MenuState {
    PopupMenu ExitQuestion;         // "Lose Chainges?"
    PopupMenu SearchDirectionMenu;  // "Search"
    uint8_t MainPick = 1;           // main menu pick kept between showings
    uint8_t SubPick = 1;
};

// ---------------------------------------------------------------- the rest

struct ProgramState {
    bool CancelFlag = false;    // set by Esc in a prompt or an abandoned step
    bool StatusLineDue = true;  // row 25 shows the status line at the next refresh
    uint8_t LastIOResult = 0;   // result fetched by the last CheckIO
    int PendingIOResult = 0;    // result of the last file or printer operation, not yet fetched
    uint8_t pasteBytes[PasteCapacity] =
        {};  // PasteBuffer bytes 1..pasteLength at [0..pasteLength-1]
    uint16_t pasteLength = 0;
    std::string LoadName;       // name asked for by F3 / Shift+F3 / the command line
    std::string PastedText;     // bytes of the terminal paste delivered as KeyPaste
    bool Hangup = false;        // the terminal went away or a termination was asked for
    std::string ConfigWarning;  // shown once at start-up when WYN.DAT was damaged
};

extern WindowTable Windows;
extern SetupRecord Settings;  // the SetupRecord every part reads
extern MacroState Macros;
extern SearchState Search;
extern ScreenState Screen;
extern MenuState Menus;
extern ProgramState Prog;

// The current window.
inline VaviWindow& Cur() { return Windows.windows[Windows.currentWindow]; }

// Every record back to its start-up value; window buffers stay allocated and are cleared.
void ResetState();

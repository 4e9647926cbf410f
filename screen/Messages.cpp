// Row R (the bottom row) as the message line, the numbered error table with its error
// display, the I/O result check and the number formatting used on that row.
#include "screen/Messages.h"

#include <algorithm>

#include "buffer/ProgramState.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "screen/Video.h"

namespace {

constexpr const char* PressAnyKeySuffix = " (Press any key)";

std::string ChildErrorText(int code) {
    switch (code) {
        case 2: return "Can not find COMMAND.COM ";
        case 8: return "Not enough memory to execute DOS command";
        default: return "DOS error " + NumberToText(static_cast<uint16_t>(code), 2);
    }
}

std::string IOErrorText(int result) {
    switch (result) {
        case 2: return {};
        case 3: return "Path not found";
        case ErrNoBlock: return "File acces denied";
        case 101: return "Disk write error";
        case 150: return "Disk is write-protected";
        case 152: return "Drive not ready";
        case 159: return "Printer out of paper";
        case 160: return "Device write fault";
        default: return "I/O error " + NumberToText(static_cast<uint16_t>(result), 0);
    }
}

// The error display's row and its wait: the text, " (Press any key)", a
// key, and the end of a macro playback.
void ShowErrorLine(const std::string& text) {
    WriteMessageLine(text + PressAnyKeySuffix);
    (void)ReadBiosKey();
    FlushKeyboard();
    if (Macros.PlayDepth > 0) {
        Macros.PlayDepth = 0;
        ShowMessage("Macro execution canceled");
    } else {
        ShowMessage("");
    }
}

// The error display for code, with detail the child error (14) or the I/O
// result (17) it is about.
void ShowErrorWith(ErrorCode code, int detail) {
    Beep();
    if (code == ErrIO && detail == 2) return;  // a file not found yet is a new file
    ShowErrorLine(ErrorText(code, detail));
}

}  // namespace

bool ShowErrorText(const std::string& text) {
    Beep();
    ShowErrorLine(text);
    return false;
}

void WriteMessageLine(const std::string& text) {
    // The text and blanks to the row's end, without a copy of the row made first.
    const size_t cols = static_cast<size_t>(ScreenWidth());
    WriteCells(1, StatusRow(), text.size() > cols ? text.substr(0, cols) : text,
               Colors().messageAttr);
    if (text.size() < cols)
        WriteCells(static_cast<int>(text.size()) + 1, StatusRow(),
                   std::string(cols - text.size(), ' '), Colors().messageAttr);
}

void ShowMessage(const std::string& text) {
    WriteMessageLine(text);
    Screen.StatusLineDue = text.empty();
}

std::string ErrorText(ErrorCode code, int detail) {
    switch (code) {
        case ErrNotEnoughMemory: return "Not enough memory";
        case ErrBlockTooLarge: return "Block too large for paste buffer";
        case ErrNoBlock: return "No block defined";
        case ErrMacroTooLong: return "Maximum macro length reached. End of define mode";
        case ErrPartiallyRead: return "File too large. Only partially read";
        case ErrCyclicMacro: return "Cyclic macro definition. Key ignored";
        case ErrMacrosNested: return "Too many macros nested. Execution canceled";
        case ErrNotWordWrap: return "Not in word wrap mode";
        case ErrStackFull: return "Position stack full";
        case ErrStackEmpty: return "Position stack empty";
        case ErrChildFailed: return ChildErrorText(detail);
        case ErrNotFound: return "String not found";
        case ErrIllegalName: return "Illegal file name";
        case ErrIO: return IOErrorText(detail);
        // A file name longer than MaxNameLength (255) characters; such a
        // name is refused whole rather than cut to a different file's name.
        case ErrNameTooLong: return "File name too long";
        case ErrEndByteInside: return "File has an end-of-file byte inside: only partially read";
        case ErrNoMemoryForFile: return "File too large for the memory: not read";
        default: return "Error " + NumberToText(code, 0);
    }
}

bool ShowError(ErrorCode code) {
    ShowErrorWith(code, code == ErrIO ? IOResult.LastIOResult : 0);
    return false;
}

void SetIOResult(int result) { IOResult.PendingIOResult = result; }

void CheckIO() {
    // A result that does not fit the byte must not read as success.
    const int pending = IOResult.PendingIOResult;
    IOResult.PendingIOResult = 0;
    IOResult.LastIOResult = static_cast<uint8_t>(pending < 0 || pending > 255 ? 255 : pending);
    if (IOResult.LastIOResult != 0) ShowError(ErrIO);
}

void PressAnyKey() {
    WriteMessageLine("Press any key to continue");
    const KeyCode key = ReadBiosKey();
    Prog.CancelFlag = key == KeyEsc;
    WriteMessageLine("");
}

std::string NumberToText(uint32_t n, int width) {
    std::string digits = std::to_string(n);
    const size_t w = static_cast<size_t>(width < 0 ? -width : width);
    if (digits.size() >= w) return digits;
    if (width > 0) return std::string(w - digits.size(), ' ') + digits;
    digits.resize(w, ' ');
    return digits;
}

void ShowChildError(int code) { ShowErrorWith(ErrChildFailed, code); }

// Row 25: messages, the error table and I/O result checks.
#pragma once

#include <cstdint>
#include <string>

// The result of the last file or printer operation.
struct IOResultState {
    uint8_t LastIOResult = 0;  // result fetched by the last CheckIO
    int PendingIOResult = 0;   // result of the last operation, not yet fetched
};

extern IOResultState IOResult;

// The numbered error table; each code shows its text through ShowError.
enum ErrorCode : uint8_t {
    ErrNotEnoughMemory = 1,  // "Not enough memory": the text is full
    ErrBlockTooLarge = 4,    // the block does not fit the paste buffer
    ErrNoBlock = 5,
    ErrMacroTooLong = 6,
    ErrPartiallyRead = 7,  // the file did not fit the window
    ErrCyclicMacro = 9,
    ErrMacrosNested = 10,
    ErrNotWordWrap = 11,
    ErrStackFull = 12,  // position stack
    ErrStackEmpty = 13,
    ErrChildFailed = 14,  // a child program could not start; detail = its code
    ErrNotFound = 15,
    ErrIllegalName = 16,
    ErrIO = 17,               // an I/O result; detail = the result
    ErrNameTooLong = 18,      // a name longer than MaxNameLength
    ErrEndByteInside = 19,    // a byte 26 before the file's last byte ended the text
    ErrNoMemoryForFile = 20,  // large-files = on: the whole file cannot be had in memory
};

void WriteMessageLine(const std::string& text);
void ShowMessage(const std::string& text);
// The error display for code; always false, so that a failing routine ends
// with `return ShowError(code);`.
bool ShowError(ErrorCode code);
// The error display for a text of its own (one the table cannot hold, such
// as a library's words); always false, as ShowError.
bool ShowErrorText(const std::string& text);
// The text the error table gives for code (with LastIOResult / a child error).
std::string ErrorText(ErrorCode code, int detail);
// Records the result of a file or printer operation until CheckIO fetches it.
void SetIOResult(int result);
void CheckIO();
void PressAnyKey();
std::string NumberToText(uint32_t n, int width);
// Error 14 for a failed child start with its code.
void ShowChildError(int code);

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

void WriteMessageLine(const std::string& text);
void ShowMessage(const std::string& text);
void ShowError(uint8_t code);
// The text the error table gives for code (with LastIOResult / a child error).
std::string ErrorText(uint8_t code, int detail);
// Records the result of a file or printer operation until CheckIO fetches it.
void SetIOResult(int result);
void CheckIO();
void PressAnyKey();
std::string NumberToText(uint16_t n, int width);
// Error 14 for a failed child start with its code.
void ShowChildError(int code);

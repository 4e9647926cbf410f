// Questions on the message line. Each sets CancelFlag: true after Esc, else false.
#pragma once

#include <cstdint>
#include <string>

void InputLine(std::string& answer, const std::string& prompt, int maxLength, bool upperCase,
               bool noControl);
// A file name: up to 255 characters, kept as typed, no control characters.
void InputFileName(std::string& answer, const std::string& prompt);
void InputNumber(uint32_t& value, const std::string& prompt, uint32_t low, uint32_t high);
void InputNumber(uint16_t& value, const std::string& prompt, uint16_t low, uint16_t high);
void PickYesNo(bool& answer, const std::string& prompt);
bool AskYesNo(const std::string& prompt);
char AskLetter(const std::string& prompt);

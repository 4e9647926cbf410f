// The only primitives that change a text: make room, remove bytes, start afresh.
#pragma once

#include <cstdint>

// Room for n bytes at `at` in the current text; false (error 1) when it does not fit.
[[nodiscard]] bool OpenGap(uint16_t at, uint16_t n);
// Removes the n bytes at at..at+n-1 of the current text (at + n <= length).
void DeleteBytes(uint16_t at, uint16_t n);
// Window w (1..3) to the empty text.
void ClearWindow(int w);
// Points every window at its text buffer (done once per process).
void AllocateWindowBuffers();

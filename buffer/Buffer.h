// The only primitives that change a text: make room, remove bytes, replace
// bytes in place, start afresh. Each change is recorded as an Edit on the
// window, so that whatever a command did can be taken back or replayed.
#pragma once

#include <cstdint>
#include <vector>

#include "buffer/Window.h"

// Room for n bytes at `at` in the current text; false (error 1) when it does not fit.
// The caller fills the room before it calls any other primitive: the bytes it
// puts there are what the edit records as inserted.
[[nodiscard]] bool OpenGap(uint16_t at, uint16_t n);
// Removes the n bytes at at..at+n-1 of the current text (at + n <= length).
void DeleteBytes(uint16_t at, uint16_t n);
// Replaces the n bytes at at..at+n-1 of the current text with bytes (at + n <= length).
void ReplaceBytes(uint16_t at, const uint8_t* bytes, uint16_t n);
inline void ReplaceByte(uint16_t at, uint8_t b) { ReplaceBytes(at, &b, 1); }
// Window w (1..3) to the empty text.
void ClearWindow(int w);
// Points every window at its text buffer (done once per process).
void AllocateWindowBuffers();

// The edits window w's text received since the last call, oldest first; the
// window's list is left empty.
std::vector<Edit> TakeEdits(VaviWindow& w);
// Gives the list TakeEdits returned back to window w once its edits have been
// handed on: the next command records into its storage without allocating.
void ReturnEdits(VaviWindow& w, std::vector<Edit>&& taken);
// Forgets the edits not yet taken (a text read afresh starts from nothing).
void DropEdits(VaviWindow& w);

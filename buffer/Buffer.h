// The only primitives that change a text: make room, remove bytes, replace
// bytes in place, start afresh. Each change is recorded as an Edit on the
// window, so that whatever a command did can be taken back or replayed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buffer/Window.h"

// Room for n bytes at `at` in the current text; false (error 1) when it does not fit.
// The caller fills the room before it calls any other primitive: the bytes it
// puts there are what the edit records as inserted.
[[nodiscard]] bool OpenGap(uint32_t at, uint32_t n);
// The gap opened last, its bytes not yet recorded, n bytes longer at its end
// (a load that learns only from the bytes it read how much room their line
// ends take); false when the limit or the memory does not allow it, and
// nothing is shown.
[[nodiscard]] bool WidenGap(uint32_t n);
// Removes the n bytes at at..at+n-1 of the current text (at + n <= length).
void DeleteBytes(uint32_t at, uint32_t n);
// Replaces the n bytes at at..at+n-1 of the current text with bytes (at + n <= length).
void ReplaceBytes(uint32_t at, const uint8_t* bytes, uint32_t n);
inline void ReplaceByte(uint32_t at, uint8_t b) { ReplaceBytes(at, &b, 1); }
// Makes the current window's store hold a text of `length` bytes, the final
// 26 included, without changing the text: false when the limit or the
// memory does not allow it. OpenGap does this itself; a routine that fills
// the store directly (a load) asks first.
[[nodiscard]] bool ReserveText(size_t length);
// The text behind the store's gap. Every pointer below stays good until the
// next edit, the next accessor call on the same window or the next growth.
//
// Offsets [from, to) of window w's text (0 <= from <= to <= length + 2: the
// readable 0 after the final 26 included) made contiguous: p[i] is byte i for
// every i in the range. A gap inside the range moves to its nearer end (to
// its start for a range that reaches the text's end), so a range that ends
// or begins at the gap costs nothing and one near it little. A pointer taken
// for offsets from the gap on stays good while spans that reach the end are
// asked for: the gap then only moves back.
const uint8_t* TextSpan(const VaviWindow& w, uint32_t from, uint32_t to);
// The same, for a routine that writes bytes in place (it records nothing).
uint8_t* WritableSpan(const VaviWindow& w, uint32_t from, uint32_t to);
// The whole text flat (the gap moved to the store's end): w.text then holds
// every byte at its offset. For the readers of the whole text (save, journal
// snapshot, load); nothing that runs once per key may ask for it.
uint8_t* Flat(const VaviWindow& w);
// Every window's text flat (before a command that indexes w.text).
void FlattenWindows();
// Offsets [from, to) of w's text copied out of the two pieces around the gap
// (no move): for a check that must not disturb where the gap stands.
std::string TextCopy(const VaviWindow& w, uint32_t from, uint32_t to);
// The CRs in offsets [from, to) of w's text, read as two pieces around the
// gap (no move).
uint32_t CountCrs(const VaviWindow& w, uint32_t from, uint32_t to);

// Window w (1..3) to the empty text.
void ClearWindow(int w);
// Points every window at a text store of its own, a small one (at start-up,
// and again at a reset: a store grown for a large text is given back).
void AllocateWindowBuffers();

// The edits window w's text received since the last call, oldest first; the
// window's list is left empty.
std::vector<Edit> TakeEdits(VaviWindow& w);
// Gives the list TakeEdits returned back to window w once its edits have been
// handed on: the next command records into its storage without allocating.
void ReturnEdits(VaviWindow& w, std::vector<Edit>&& taken);
// Forgets the edits not yet taken (a text read afresh starts from nothing).
void DropEdits(VaviWindow& w);

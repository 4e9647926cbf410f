// The desktop's clipboard: with `clipboard = osc52` every copy or cut into
// the paste buffer is also handed to the terminal, with the next frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ClipboardState {
    std::string pending;  // UTF-8 text the next frame takes to the terminal's clipboard
    bool due = false;     // pending waits for the next frame (it may be empty)
};

extern ClipboardState Clipboard;

// A block just copied into the paste buffer (CR LF line ends; UTF-8 when
// `utf8`, else code page bytes): its text as the desktop takes it waits for
// the next frame; the last copy before a frame is the one sent. Nothing with
// `clipboard = off`.
void OfferToClipboard(const uint8_t* bytes, size_t length, bool utf8);

// Called with every frame: hands a pending text to the platform, which
// writes it with the frame.
void HandOverClipboard();

// The desktop's clipboard through the terminal: OSC 52, which xterm, kitty
// and others read as "put this text on the clipboard". Pure: text in, bytes
// for the terminal out. Nothing is ever asked back from the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The most base64 one sequence carries, in bytes: terminals and tmux refuse
// or cut longer ones.
constexpr size_t MaxClipboardBase64 = size_t{100} * 1024;

// Text as a desktop takes it: every line end (CR LF, or a CR alone) an LF.
// UTF-8 text (`utf8`) keeps its bytes otherwise; in text of the code page
// every byte 80h-FFh becomes its UTF-8 character, and bytes 00h-7Fh stay.
std::string ClipboardText(const uint8_t* bytes, size_t length, bool utf8);

// Appends ESC ] 52 ; c ; <base64 of utf8> BEL to out. Inside GNU screen
// (`screenPassthrough`), which keeps OSC 52 to itself, the sequence goes out
// in pieces of DCS passthrough (ESC P ... ESC \) that screen hands to the
// terminal outside as they are. False, with nothing appended, when the
// base64 would be longer than MaxClipboardBase64.
bool AppendClipboardSequence(std::string& out, std::string_view utf8, bool screenPassthrough);

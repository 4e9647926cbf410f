// The dispatcher from a stream of key codes on a real text, in byte windows
// or UTF-8 windows (of multilingual text, with characters beyond the code page
// among the keys). Keys that reach files, the printer, the shell or the menus
// are left out; prompts are answered by the stream itself. The text
// invariants are checked after every key, in a UTF-8 window its UTF-8 and its
// positions on characters too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CommandKeys.h"
#include "FuzzSupport.h"
#include "Utf8Windows.h"
#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/KeyCodes.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

std::string SampleText() {
    std::string t;
    for (int i = 0; i < 60; ++i) {
        t += "    mov ax, [bx+" + std::to_string(i) + "]\t; (load) {word} <" +
             std::to_string(i % 7) + ">";
        t += (i % 5 == 4) ? "\r" : "\r\n";
        if (i % 9 == 0) t += "\r\n";
    }
    t += "last line without a break";
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryPlatform platform;
    if (!MoveToScratchDir("wyn-fuzz-")) std::abort();
    platform.input.clear();
    InstallPlatform(&platform);
    ResetState();
    if (size < 2) return 0;
    // The first byte chooses the settings the keys run under.
    Settings.wrapLength = static_cast<uint16_t>(data[0] & 0x3F);
    Settings.tabSpacing = static_cast<uint16_t>((data[0] >> 6) * 4);
    Settings.autoIndent = (data[1] & 1) != 0;
    Settings.insertMode = (data[1] & 2) == 0;
    Settings.dotsForSpaces = (data[1] & 4) != 0;
    const bool utf8 = (data[1] & 8) != 0;
    for (int w = 1; w <= Windows.windowCount; ++w) {
        Windows.currentWindow = static_cast<uint8_t>(w);
        std::string text = utf8 ? MultilingualText().substr(0, 4000) : SampleText();
        if (utf8) text.resize(text.rfind("\r\n") + 2);
        VaviWindow& win = Cur();
        win.format.utf8 = utf8;
        Flat(win);  // the text is written at its offsets
        for (size_t i = 0; i < text.size(); ++i) win.text[i + 1] = static_cast<uint8_t>(text[i]);
        win.length = static_cast<uint32_t>(text.size() + 1);
        win.text[win.length] = EndOfTextByte;
        win.text[win.length + 1] = 0;
    }
    Windows.currentWindow = 1;
    const std::vector<KeyCode>& keys = EditorCommandKeys();
    for (size_t i = 2; i + 1 < size; i += 2) {
        KeyCode code;
        if (data[i] < 96) code = data[i + 1];  // a typed character
        else if (utf8 && data[i] < 128) code = RandomCharacterKey(data[i + 1]);
        else code = keys[(static_cast<size_t>(data[i]) * 256 + data[i + 1]) % keys.size()];
        if (code == KeyPaste) platform.PushPaste(utf8 ? MultilingualPaste : "pasted\r\n  text\r\n");
        else platform.PushKey(code);
    }
    while (platform.KeyWaiting() || Macros.PlayDepth > 0) {
        KeyCode key = ReadKeyCode();
        Dispatch(key);
        CheckTextInvariants();
        for (int w = 1; w <= Windows.windowCount; ++w)
            if (Windows.windows[w].format.utf8)
                FUZZ_CHECK(Utf8WindowFault(Windows.windows[w]).empty());
        if (Prog.Hangup) break;
    }
    return 0;
}

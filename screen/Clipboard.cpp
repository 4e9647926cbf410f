// The copies that go to the desktop's clipboard: converted when the block is
// copied, handed to the platform with the next frame.
#include "screen/Clipboard.h"

#include "platform/Clipboard.h"
#include "platform/Platform.h"
#include "setup/Options.h"

void OfferToClipboard(const uint8_t* bytes, size_t length, bool utf8) {
    if (!OptionIs(Opt("clipboard", "osc52"))) return;
    Clipboard.pending = ClipboardText(bytes, length, utf8);
    Clipboard.due = true;
}

void HandOverClipboard() {
    if (!Clipboard.due) return;
    Plat().SetClipboard(Clipboard.pending);
    Clipboard = ClipboardState{};
}

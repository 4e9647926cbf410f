/*
 * Supplies the random-key tests with their keys and their run length. The two key lists, with and
 * without the undo keys, are built once and shared; the run length is read from the environment at
 * each call.
 */
#include "CommandKeys.h"

#include <cstdlib>

#include "platform/KeyCodes.h"

namespace {

std::vector<KeyCode> Keys(bool withUndo) {
    std::vector<KeyCode> keys = {
        KeyLeft,    KeyRight,     KeyUp,        KeyDown,     KeyHome,    KeyEnd,      KeyPgUp,
        KeyPgDn,    KeyCtrlLeft,  KeyCtrlRight, KeyCtrlHome, KeyCtrlEnd, KeyCtrlPgUp, KeyCtrlPgDn,
        KeyEnter,   KeyCtrlEnter, KeyTab,       KeyShiftTab, KeyIns,     KeyDel,      KeyBackspace,
        KeyAltW,    KeyAltY,      KeyAltC,      KeyAltJ,     KeyAltF,    KeyAltT,     KeyF5,
        KeyShiftF5, KeyF6,        KeyShiftF6,   KeyF7,       KeyShiftF7, KeyF8,       KeyF4,
        KeyShiftF4, KeyAltR,      KeyAltS,      KeyAltG,     KeyAltM,    KeyAltL,     KeyAltD,
        KeyF9,      KeyShiftF9,   KeyAltA,      KeyAltZ,     KeyEsc,     KeyF1,       KeyAltI,
        KeyPaste,   KeyAlt1,      KeyAlt2,      KeyAlt3,     KeyAlt4,    KeyAlt5,     KeyAlt6,
        KeyAlt7,    KeyAlt8,      KeyAlt9,      KeyAlt0};
    // Each key once: undo already comes twice as often as redo, being two keys.
    if (withUndo) keys.insert(keys.end(), {KeyAltU, KeyAltO, KeyAltBackspace});
    return keys;
}

}  // namespace

const std::vector<KeyCode>& EditorCommandKeys(bool withUndo) {
    // Both lists are built on the first call, whichever is asked for, and last until the program
    // ends, so a caller may keep the reference.
    static const std::vector<KeyCode> with = Keys(true), without = Keys(false);
    return withUndo ? with : without;
}

long PropertyKeyCount(long byDefault) {
    const char* v = std::getenv("WYN_PROPERTY_KEYS");
    if (v == nullptr || *v == '\0') return byDefault;
    // strtol stops at the first character that is no digit: "500x" gives 500, while "abc" and "-3"
    // fall back to byDefault.
    const long n = std::strtol(v, nullptr, 10);
    return n > 0 ? n : byDefault;
}

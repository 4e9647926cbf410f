// The key decoder: xterm's CSI and SS3 forms with modifiers, the kitty
// keyboard protocol's CSI u, xterm's modifyOtherKeys CSI 27;m;k~, the ESC
// prefix of Alt, bracketed paste, UTF-8 characters, mouse reports and the
// replies to the start-up queries, with small front filters for the Linux console and rxvt.
#include "platform/KeyDecoder.h"

#include <cstring>

#include "platform/Cp437.h"
#include "platform/KeyCodes.h"

namespace {

constexpr uint8_t Esc = 0x1B;
// A sequence this long is garbage; it is dropped whole once its final byte
// comes, or at this length, so none of it turns into typed keys.
constexpr size_t MaxSequenceBytes = 4096;
constexpr int MaxParams = 4;

// Modifier bits of xterm's and kitty's "1 + bits" parameter.
constexpr int ModShift = 1, ModAlt = 2, ModCtrl = 4;
constexpr int ModOther = 8 | 16 | 32;  // Super, Hyper, Meta: no PC key has them
constexpr int ModLocks = 64 | 128;     // Caps Lock and Num Lock states: not modifiers

// Keys without a character, with the codes they get plain, with Shift, with
// Ctrl, with Alt and with Ctrl and Shift (0: that combination gives nothing).
// The Shift forms of the cursor keys are the selection keys; the key reader
// hands on the keys without Shift where they do not select.
enum Named { Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del, F1, NoNamed = F1 + 10 };
constexpr uint16_t NamedCodes[F1][5] = {
    {KeyUp, KeyShiftUp, 0, 0, 0},
    {KeyDown, KeyShiftDown, 0, 0, 0},
    {KeyRight, KeyShiftRight, KeyCtrlRight, 0, KeyShiftCtrlRight},
    {KeyLeft, KeyShiftLeft, KeyCtrlLeft, 0, KeyShiftCtrlLeft},
    {KeyHome, KeyShiftHome, KeyCtrlHome, 0, KeyShiftCtrlHome},
    {KeyEnd, KeyShiftEnd, KeyCtrlEnd, 0, KeyShiftCtrlEnd},
    {KeyPgUp, KeyShiftPgUp, KeyCtrlPgUp, 0, KeyShiftCtrlPgUp},
    {KeyPgDn, KeyShiftPgDn, KeyCtrlPgDn, 0, KeyShiftCtrlPgDn},
    {KeyIns, KeyIns, 0, 0, 0},
    {KeyDel, KeyDel, 0, 0, 0},
};

// Alt with the letters a..z: 256 + the letter's PC scan code, which follows
// the keyboard's rows QWERTYUIOP, ASDFGHJKL and ZXCVBNM.
constexpr uint16_t AltLetterKeys[26] = {
    KeyAltA, KeyAltB, KeyAltC, KeyAltD, KeyAltE, KeyAltF, KeyAltG, KeyAltH, KeyAltI,
    KeyAltJ, KeyAltK, KeyAltL, KeyAltM, KeyAltN, KeyAltO, KeyAltP, KeyAltQ, KeyAltR,
    KeyAltS, KeyAltT, KeyAltU, KeyAltV, KeyAltW, KeyAltX, KeyAltY, KeyAltZ,
};

Decoded Result(DecodeKind kind, size_t used, KeyCode key = 0) {
    Decoded d;
    d.kind = kind;
    d.used = used;
    d.key = key;
    return d;
}

Decoded KeyOrIgnored(int code, size_t used) {
    return code < 0 ? Result(DecodeKind::Ignored, used)
                    : Result(DecodeKind::Key, used, static_cast<KeyCode>(code));
}

int NamedKey(int named, int mods) {
    if (named == NoNamed || (mods & ModOther)) return -1;
    int code;
    if (named >= F1) {
        const int i = named - F1;
        code = (mods & ModAlt)     ? KeyAltF1 + i
               : (mods & ModCtrl)  ? KeyCtrlF1 + i
               : (mods & ModShift) ? KeyShiftF1 + i
                                   : KeyF1 + i;
    } else {
        const int column = (mods & ModAlt)     ? 3
                           : (mods & ModCtrl)  ? ((mods & ModShift) ? 4 : 2)
                           : (mods & ModShift) ? 1
                                               : 0;
        code = NamedCodes[named][column];
    }
    return code == 0 ? -1 : code;
}

int AltOfCharacter(uint32_t c) {
    if (c >= 'a' && c <= 'z') return AltLetterKeys[c - 'a'];
    if (c >= 'A' && c <= 'Z') return AltLetterKeys[c - 'A'];
    if (c >= '1' && c <= '9') return KeyAlt1 + static_cast<int>(c - '1');
    if (c == '0') return KeyAlt0;
    if (c == '-') return KeyAltMinus;
    if (c == '=') return KeyAltEquals;
    // Alt+Backspace: ESC DEL from most terminals, ESC BS from those whose
    // Backspace sends BS, and DEL or BS with the Alt bit in kitty's CSI u.
    if (c == 127 || c == 8) return KeyAltBackspace;
    return -1;
}

// True for the code points no typed character can be: the C1 controls and
// the surrogates.
bool NoCharacter(uint32_t c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF); }

// A key reported by its character (kitty's CSI u, modifyOtherKeys): Enter 13,
// Tab 9, Backspace 127, Esc 27, or a Unicode character. -1: no code.
int CharacterKey(uint32_t c, int mods) {
    if (mods & ModOther) return -1;
    if (mods & ModAlt) return (mods & ModCtrl) ? -1 : AltOfCharacter(c);
    if (mods & ModCtrl) {
        if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 1);
        if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A' + 1);
        switch (c) {
            case 13: return KeyCtrlEnter;
            case 127: return 127;  // Ctrl+Backspace: DEL with the Backspace scan code
            case '@':
            case '2': return 0;
            case ' ': return ' ';
            case '[': return 27;
            case '\\': return 28;
            case ']': return 29;
            case '^':
            case '6': return 30;
            case '_':
            case '-': return 31;
            default: return -1;
        }
    }
    switch (c) {
        case 13: return KeyEnter;
        case 9: return (mods & ModShift) ? KeyShiftTab : KeyTab;
        case 127:
        case 8: return KeyBackspace;
        case 27: return KeyEsc;
        default: break;
    }
    if (c < 0x20 || c > 0x10FFFF || NoCharacter(c)) return -1;
    return static_cast<int>(CharacterKeyCode(c));
}

// Kitty's codes for keys without text: the keypad (57399..57426) as the
// characters and keys it stands for; the rest (lock keys, media) give nothing.
int KittyFunctionalKey(uint32_t code, int mods) {
    static const char KeypadText[] = "0123456789./*-+\r=,";
    if (code >= 57399 && code <= 57416) {
        const char c = KeypadText[code - 57399];
        return CharacterKey(static_cast<uint8_t>(c), mods);
    }
    static const int KeypadNamed[] = {Left, Right, Up, Down, PgUp, PgDn, Home, End, Ins, Del};
    if (code >= 57417 && code <= 57426) return NamedKey(KeypadNamed[code - 57417], mods);
    return -1;
}

int KeyFromCodePoint(uint32_t code, int mods) {
    if (code >= 57344 && code <= 63743) return KittyFunctionalKey(code, mods);
    return CharacterKey(code, mods);
}

struct Sequence {
    uint8_t marker = 0;  // '?', '>', '<', '=' right after CSI, else 0
    int params[MaxParams] = {};
    int count = 0;       // parameters given
    unsigned given = 0;  // bit i: parameter i had digits
    uint8_t intermediate = 0;
    uint8_t final = 0;
};

int Param(const Sequence& s, int i, int fallback) {
    return i < s.count && s.params[i] > 0 ? s.params[i] : fallback;
}

// Modifier bits from a "1 + bits" parameter; lock states are dropped.
int Mods(const Sequence& s, int i) { return (Param(s, i, 1) - 1) & ~ModLocks; }

// Linux console. With the kernel's default keymap F1-F5 send CSI [ A..E,
// Shift+F1..F10 send CSI 23~..34~ (the forms xterm uses for F11 and F12
// plus Shift+F3 on), Ctrl+F-keys equal the plain ones, Alt sends the ESC
// prefix and Shift+Tab sends ESC Tab by terminfo. Only the 23~/24~ pair is
// ambiguous with xterm: read here as Shift+F1/Shift+F2.
int LinuxConsoleFilter(const Sequence& s) {
    if (s.final == '~' && s.count <= 1 && (s.params[0] == 23 || s.params[0] == 24))
        return KeyShiftF1 + (s.params[0] - 23);
    return 0;
}

// rxvt (urxvt). F1-F4 send CSI 11~..14~, Home/End CSI 7~/8~, Shift+F1..F10
// CSI 23~..34~ (F11/F12 send the same bytes as Shift+F1/F2, so F11 and F12
// read as those), and modifiers change the final byte instead of adding a
// parameter: ^ Ctrl, $ Shift, @ Ctrl+Shift; Ctrl+arrows are SS3 a..d and
// Shift+arrows CSI a..d. The forms unique to rxvt are read for every TERM
// (screen passes them through from an rxvt outside); this filter settles the
// shared 23~/24~.
int RxvtFilter(const Sequence& s) { return LinuxConsoleFilter(s); }

int TildeKey(const Sequence& s, KeyFamily family) {
    if (family == KeyFamily::LinuxConsole) {
        if (int k = LinuxConsoleFilter(s); k != 0) return k;
    } else if (family == KeyFamily::Rxvt) {
        if (int k = RxvtFilter(s); k != 0) return k;
    }
    const int n = Param(s, 0, 0);
    int mods = Mods(s, 1);
    if (s.final == '^') mods |= ModCtrl;
    if (s.final == '$') mods |= ModShift;
    if (s.final == '@') mods |= ModCtrl | ModShift;
    if (n == 27 && s.final == '~' && s.count >= 3) {
        // modifyOtherKeys: CSI 27 ; modifiers ; character ~
        return KeyFromCodePoint(static_cast<uint32_t>(Param(s, 2, 0)), Mods(s, 1));
    }
    switch (n) {
        case 1:
        case 7: return NamedKey(Home, mods);
        case 2: return NamedKey(Ins, mods);
        case 3: return NamedKey(Del, mods);
        case 4:
        case 8: return NamedKey(End, mods);
        case 5: return NamedKey(PgUp, mods);
        case 6: return NamedKey(PgDn, mods);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return NamedKey(F1 + n - 11, mods);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return NamedKey(F1 + n - 12, mods);
        case 25:
        case 26: return NamedKey(F1 + n - 23, mods | ModShift);
        case 28:
        case 29: return NamedKey(F1 + n - 24, mods | ModShift);
        case 31:
        case 32:
        case 33:
        case 34: return NamedKey(F1 + n - 25, mods | ModShift);
        default: return -1;  // F11, F12 (23, 24) and the rest have no code
    }
}

int LetterFinalKey(uint8_t final, int mods) {
    switch (final) {
        case 'A': return NamedKey(Up, mods);
        case 'B': return NamedKey(Down, mods);
        case 'C': return NamedKey(Right, mods);
        case 'D': return NamedKey(Left, mods);
        case 'H': return NamedKey(Home, mods);
        case 'F': return NamedKey(End, mods);
        case 'P': return NamedKey(F1, mods);
        case 'Q': return NamedKey(F1 + 1, mods);
        case 'R': return NamedKey(F1 + 2, mods);
        case 'S': return NamedKey(F1 + 3, mods);
        case 'Z': return KeyShiftTab;
        // rxvt's Shift with the arrows: CSI a..d (its Ctrl forms are SS3 a..d).
        case 'a': return NamedKey(Up, mods | ModShift);
        case 'b': return NamedKey(Down, mods | ModShift);
        case 'c': return NamedKey(Right, mods | ModShift);
        case 'd': return NamedKey(Left, mods | ModShift);
        default: return -1;
    }
}

Decoded Reply(ReplyKind kind, size_t used, int value = 0, int value2 = 0) {
    Decoded d = Result(DecodeKind::Reply, used);
    d.reply = kind;
    d.value = value;
    d.value2 = value2;
    return d;
}

const uint8_t PasteEnd[] = {Esc, '[', '2', '0', '1', '~'};

Decoded Paste(const uint8_t* p, size_t n, size_t start, uint32_t idleMs) {
    // A paste is long and holds few Escs: memchr finds each candidate.
    for (size_t i = start; i + sizeof PasteEnd <= n;) {
        const void* esc = std::memchr(p + i, Esc, n - sizeof PasteEnd + 1 - i);
        if (esc == nullptr) break;
        i = static_cast<size_t>(static_cast<const uint8_t*>(esc) - p);
        if (std::memcmp(p + i, PasteEnd, sizeof PasteEnd) == 0) {
            Decoded d = Result(DecodeKind::Paste, i + sizeof PasteEnd);
            d.pasteStart = start;
            d.pasteLength = i - start;
            return d;
        }
        ++i;
    }
    if (idleMs < PasteTimeoutMs) return Result(DecodeKind::NeedMore, 0);
    Decoded d = Result(DecodeKind::Paste, n);
    d.pasteStart = start;
    d.pasteLength = n - start;
    return d;
}

// A mouse report in xterm's SGR form (asked for with CSI ?1002h CSI ?1006h):
// CSI < button ; column ; row M for a press, a drag or the wheel, ... m for a
// release. The button's bits: 0-1 the button (0 the left one), 4 Shift, 8
// Alt, 16 Ctrl (all three passed over), 32 motion, 64 the wheel (64 up, 65
// down; 66 and 67 are sideways), 128 the extra buttons. The editor uses the
// left button and the wheel; every other report, and one that is not whole
// (a parameter missing or too many, a cell 0), is swallowed.
Decoded MouseReport(const Sequence& s, size_t used) {
    constexpr unsigned AllThree = 7;
    if (s.count != 3 || (s.given & AllThree) != AllThree || s.intermediate != 0)
        return Result(DecodeKind::Ignored, used);
    const int button = s.params[0], column = s.params[1], row = s.params[2];
    if (column < 1 || row < 1 || button >= 128) return Result(DecodeKind::Ignored, used);
    const bool release = s.final == 'm';
    const int plain = button & ~(4 | 8 | 16);
    MouseEvent event;
    if (plain == 64 && !release) event = MouseEvent::WheelUp;
    else if (plain == 65 && !release) event = MouseEvent::WheelDown;
    else if (plain == 32 && !release) event = MouseEvent::Drag;
    else if (plain == 0) event = release ? MouseEvent::Release : MouseEvent::Press;
    else return Result(DecodeKind::Ignored, used);
    return Result(DecodeKind::Key, used, MouseKey(event, column, row));
}

// p[0..1] is ESC [. Parses parameters, intermediates and the final byte.
Decoded DecodeCsi(const uint8_t* p, size_t n, KeyFamily family, uint32_t idleMs) {
    auto unfinished = [&](size_t have) {
        const uint32_t limit = have <= 2 ? EscTimeoutMs : SequenceTimeoutMs;
        if (idleMs >= limit || have >= MaxSequenceBytes) return Result(DecodeKind::Ignored, have);
        return Result(DecodeKind::NeedMore, 0);
    };
    if (n < 3) return unfinished(n);
    if (p[2] == '[') {
        // Linux console F1-F5: CSI [ A .. CSI [ E
        if (n < 4) return unfinished(n);
        if (p[3] >= 'A' && p[3] <= 'E') return KeyOrIgnored(KeyF1 + (p[3] - 'A'), 4);
        return Result(DecodeKind::Ignored, p[3] >= 0x20 ? 4 : 3);
    }
    if (p[2] == 'M') {
        // A mouse report in the old X10 form, CSI M and three bytes, from a
        // terminal that reports the mouse but not in the SGR form asked for:
        // its bytes are no keys, and all three go with it.
        if (n < 6) return unfinished(n);
        return Result(DecodeKind::Ignored, 6);
    }
    Sequence s;
    size_t i = 2;
    if (p[i] == '?' || p[i] == '>' || p[i] == '<' || p[i] == '=') s.marker = p[i++];
    bool inNumber = false, subField = false;
    for (; i < n; ++i) {
        const uint8_t b = p[i];
        if (b >= '0' && b <= '9') {
            if (s.count == 0) s.count = 1;
            if (!subField && s.count <= MaxParams) {
                int& v = s.params[s.count - 1];
                if (v < 1000000) v = v * 10 + (b - '0');
                s.given |= 1u << (s.count - 1);
            }
            inNumber = true;
        } else if (b == ';') {
            if (s.count == 0) s.count = 1;
            ++s.count;
            subField = false;
            inNumber = false;
        } else if (b == ':') {
            subField = true;  // kitty's alternate keys and event types: the first field counts
        } else if (b >= 0x20 && b <= 0x2F) {
            // rxvt ends Shift forms with '$' (CSI 2$); a DEC reply goes on to its final.
            // No query of ours is answered without the '?' marker, so here it ends the form.
            if (b == '$' && s.marker == 0 && (i + 1 >= n || p[i + 1] < 0x40 || p[i + 1] > 0x7E)) {
                s.final = b;
                break;
            }
            s.intermediate = b;
        } else if (b >= 0x40 && b <= 0x7E) {
            s.final = b;
            break;
        } else {
            // A control byte inside: the broken sequence goes, the byte stays.
            return Result(DecodeKind::Ignored, i);
        }
        if (i + 1 >= MaxSequenceBytes) return Result(DecodeKind::Ignored, i + 1);
    }
    (void)inNumber;
    if (s.count > MaxParams) s.count = MaxParams;
    if (s.final == 0) return unfinished(n);
    const size_t used = i + 1;

    if (s.marker == '?') {
        if (s.final == 'u') return Reply(ReplyKind::KeyboardFlags, used, Param(s, 0, 0));
        if (s.final == 'c') return Reply(ReplyKind::DeviceAttributes, used, Param(s, 0, 0));
        if (s.final == 'y' && s.intermediate == '$')
            return Reply(ReplyKind::ModeReport, used, Param(s, 0, 0),
                         s.count > 1 ? s.params[1] : 0);
        return Result(DecodeKind::Ignored, used);
    }
    if (s.marker == '<' && (s.final == 'M' || s.final == 'm')) return MouseReport(s, used);
    if (s.marker != 0 || (s.intermediate != 0 && s.final != '$'))
        return Result(DecodeKind::Ignored, used);

    // The cursor position report CSI row ; column R. In row 1 it is the same
    // bytes as F3 with modifiers (CSI 1 ; 2 R is Shift+F3), so the editor
    // asks for it only with the cursor in a lower row: no key sends those.
    if (s.final == 'R' && s.count == 2 && s.params[0] >= 2)
        return Reply(ReplyKind::CursorPosition, used, s.params[0], s.params[1]);
    switch (s.final) {
        case '~':
            if (s.count == 1 && s.params[0] == 200) return Paste(p, n, used, idleMs);
            if (s.count == 1 && s.params[0] == 201) return Result(DecodeKind::Ignored, used);
            return KeyOrIgnored(TildeKey(s, family), used);
        case '^':
        case '$':
        case '@': return KeyOrIgnored(TildeKey(s, family), used);
        case 'u':
            return KeyOrIgnored(KeyFromCodePoint(static_cast<uint32_t>(Param(s, 0, 0)), Mods(s, 1)),
                                used);
        default: return KeyOrIgnored(LetterFinalKey(s.final, Mods(s, 1)), used);
    }
}

// p[0..1] is ESC O: xterm's application forms, konsole's SS3 2P, rxvt's
// Ctrl+arrows SS3 a..d and the keypad in application mode (SS3 M is Enter).
Decoded DecodeSs3(const uint8_t* p, size_t n, uint32_t idleMs) {
    if (n < 3) {
        // ESC O alone is Alt+O once nothing follows.
        if (idleMs >= EscTimeoutMs) return KeyOrIgnored(AltOfCharacter('O'), 2);
        return Result(DecodeKind::NeedMore, 0);
    }
    size_t i = 2;
    int mod = 0, last = 0;
    while (i < n && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) {
        if (p[i] == ';') last = 0;
        else last = last * 10 + (p[i] - '0');
        mod = last;
        if (++i >= 8) return Result(DecodeKind::Ignored, i);
    }
    if (i >= n) {
        if (idleMs >= SequenceTimeoutMs) return Result(DecodeKind::Ignored, n);
        return Result(DecodeKind::NeedMore, 0);
    }
    const uint8_t f = p[i];
    const size_t used = i + 1;
    const int mods = mod > 0 ? (mod - 1) & ~ModLocks : 0;
    if (f < 0x40 || f > 0x7E) {
        // Not a sequence after all: Alt+O, then whatever came after it.
        if (i == 2) return KeyOrIgnored(AltOfCharacter('O'), 2);
        return Result(DecodeKind::Ignored, i);
    }
    switch (f) {
        case 'a':                                            // rxvt Ctrl+Up: no PC code
        case 'b': return Result(DecodeKind::Ignored, used);  // rxvt Ctrl+Down: none either
        case 'c': return KeyOrIgnored(KeyCtrlRight, used);
        case 'd': return KeyOrIgnored(KeyCtrlLeft, used);
        case 'M': return KeyOrIgnored(CharacterKey(13, mods & ~ModShift), used);
        case 'I': return KeyOrIgnored(CharacterKey(9, mods), used);
        case 'X': return KeyOrIgnored('=', used);
        case ' ': return KeyOrIgnored(' ', used);
        default: break;
    }
    if (f >= 'j' && f <= 'y') {
        static const char KeypadText[] = "*+,-./0123456789";
        return KeyOrIgnored(static_cast<uint8_t>(KeypadText[f - 'j']), used);
    }
    return KeyOrIgnored(LetterFinalKey(f, mods), used);
}

Decoded DecodeEscape(const uint8_t* p, size_t n, KeyFamily family, uint32_t idleMs) {
    if (n == 1) {
        if (idleMs >= EscTimeoutMs) return Result(DecodeKind::Key, 1, KeyEsc);
        return Result(DecodeKind::NeedMore, 0);
    }
    const uint8_t b = p[1];
    if (b == '[') return DecodeCsi(p, n, family, idleMs);
    if (b == 'O') return DecodeSs3(p, n, idleMs);
    if (b == Esc) {
        // ESC ESC [ .. : Alt with a key that sends a sequence; otherwise the
        // first ESC was the Esc key on its own.
        if (n == 2 && idleMs < EscTimeoutMs) return Result(DecodeKind::NeedMore, 0);
        if (n >= 3 && (p[2] == '[' || p[2] == 'O')) {
            Decoded inner = DecodeEscape(p + 1, n - 1, family, idleMs);
            if (inner.kind == DecodeKind::NeedMore) return inner;
            inner.used += 1;
            if (inner.kind == DecodeKind::Key && inner.key >= KeyF1 && inner.key <= KeyF10) {
                inner.key = inner.key - KeyF1 + KeyAltF1;
            } else if (inner.kind == DecodeKind::Key) {
                inner.kind = DecodeKind::Ignored;  // the PC has no Alt form of the others
            }
            return inner;
        }
        return Result(DecodeKind::Key, 1, KeyEsc);
    }
    if (b == '\t') return Result(DecodeKind::Key, 2, KeyShiftTab);  // Linux console's Shift+Tab
    if (b >= 0x80) {
        // Alt with a non-ASCII character: nothing, but the whole character goes.
        uint32_t cp = 0;
        size_t used = 1;
        const Utf8Status st = DecodeUtf8(p + 1, n - 1, cp, used);
        if (st == Utf8Status::Incomplete && idleMs < EscTimeoutMs)
            return Result(DecodeKind::NeedMore, 0);
        return Result(DecodeKind::Ignored, st == Utf8Status::Incomplete ? n : 1 + used);
    }
    return KeyOrIgnored(AltOfCharacter(b), 2);
}

}  // namespace

KeyCode CharacterKeyCode(uint32_t codePoint) {
    if (codePoint < 0x80) return codePoint;
    const int b = UnicodeToCp437(codePoint);
    return b >= 0x80 ? static_cast<KeyCode>(b) : KeyUnicode | codePoint;
}

KeyFamily KeyFamilyForTerm(const char* term) {
    if (term == nullptr) return KeyFamily::Xterm;
    if (std::strncmp(term, "linux", 5) == 0) return KeyFamily::LinuxConsole;
    if (std::strncmp(term, "rxvt", 4) == 0) return KeyFamily::Rxvt;
    return KeyFamily::Xterm;
}

size_t DecodePrintableRun(const uint8_t* bytes, size_t length, KeyCode* keys) {
    size_t n = 0;
    for (; n < length; ++n) {
        const uint8_t b = bytes[n];
        if (b < 0x20 || b > 0x7E) break;
        keys[n] = b;
    }
    return n;
}

Decoded DecodeKey(const uint8_t* p, size_t n, KeyFamily family, uint32_t idleMs) {
    if (n == 0) return Result(DecodeKind::NeedMore, 0);
    const uint8_t b = p[0];
    if (b == Esc) return DecodeEscape(p, n, family, idleMs);
    switch (b) {
        case 0x09: return Result(DecodeKind::Key, 1, KeyTab);
        case 0x0D: return Result(DecodeKind::Key, 1, KeyEnter);
        case 0x7F: return Result(DecodeKind::Key, 1, KeyBackspace);
        default: break;
    }
    if (b < 0x80)
        return Result(DecodeKind::Key, 1, b);  // characters and Ctrl+letters (08, 0A included)
    uint32_t cp = 0;
    size_t used = 1;
    switch (DecodeUtf8(p, n, cp, used)) {
        case Utf8Status::Complete:
            if (NoCharacter(cp)) return Result(DecodeKind::Ignored, used);
            return Result(DecodeKind::Key, used, CharacterKeyCode(cp));
        case Utf8Status::Incomplete:
            if (idleMs >= EscTimeoutMs) return Result(DecodeKind::Ignored, n);
            return Result(DecodeKind::NeedMore, 0);
        case Utf8Status::Invalid: break;
    }
    return Result(DecodeKind::Ignored, used);
}

// Key names: one table of the keys without a character, read both ways. The
// control characters and the unnamed codes follow their own rules.
#include "input/KeyNames.h"

#include <charconv>

#include "platform/Cp437.h"
#include "platform/KeyCodes.h"
#include "platform/KeyDecoder.h"
#include "platform/Unicode.h"

namespace {

struct NamedKey {
    KeyCode code;
    const char* name;  // without the angle brackets
};

constexpr NamedKey NamedKeys[] = {
    {KeyBackspace, "BS"},    {KeyAltBackspace, "M-BS"},
    {KeyTab, "Tab"},         {KeyShiftTab, "S-Tab"},
    {KeyEnter, "Enter"},     {KeyCtrlEnter, "C-Enter"},
    {KeyEsc, "Esc"},         {127, "C-BS"},
    {KeyHome, "Home"},       {KeyUp, "Up"},
    {KeyPgUp, "PgUp"},       {KeyLeft, "Left"},
    {KeyRight, "Right"},     {KeyEnd, "End"},
    {KeyDown, "Down"},       {KeyPgDn, "PgDn"},
    {KeyIns, "Ins"},         {KeyDel, "Del"},
    {KeyCtrlLeft, "C-Left"}, {KeyCtrlRight, "C-Right"},
    {KeyCtrlEnd, "C-End"},   {KeyCtrlPgDn, "C-PgDn"},
    {KeyCtrlHome, "C-Home"}, {KeyCtrlPgUp, "C-PgUp"},
    {KeyAltQ, "M-q"},        {KeyAltW, "M-w"},
    {KeyAltE, "M-e"},        {KeyAltR, "M-r"},
    {KeyAltT, "M-t"},        {KeyAltY, "M-y"},
    {KeyAltU, "M-u"},        {KeyAltI, "M-i"},
    {KeyAltO, "M-o"},        {KeyAltP, "M-p"},
    {KeyAltA, "M-a"},        {KeyAltS, "M-s"},
    {KeyAltD, "M-d"},        {KeyAltF, "M-f"},
    {KeyAltG, "M-g"},        {KeyAltH, "M-h"},
    {KeyAltJ, "M-j"},        {KeyAltK, "M-k"},
    {KeyAltL, "M-l"},        {KeyAltZ, "M-z"},
    {KeyAltX, "M-x"},        {KeyAltC, "M-c"},
    {KeyAltV, "M-v"},        {KeyAltB, "M-b"},
    {KeyAltN, "M-n"},        {KeyAltM, "M-m"},
    {KeyAlt1, "M-1"},        {KeyAlt2, "M-2"},
    {KeyAlt3, "M-3"},        {KeyAlt4, "M-4"},
    {KeyAlt5, "M-5"},        {KeyAlt6, "M-6"},
    {KeyAlt7, "M-7"},        {KeyAlt8, "M-8"},
    {KeyAlt9, "M-9"},        {KeyAlt0, "M-0"},
    {KeyAltMinus, "M--"},    {KeyAltEquals, "M-="},
    {KeyPaste, "Paste"},     {KeyNotInCharSet, "NotInCharSet"},
    {KeyResize, "Resize"},
};

// The selecting Shift keys and the whole text selected.
constexpr NamedKey SelectionKeys[] = {
    {KeyShiftUp, "S-Up"},           {KeyShiftDown, "S-Down"},
    {KeyShiftLeft, "S-Left"},       {KeyShiftRight, "S-Right"},
    {KeyShiftHome, "S-Home"},       {KeyShiftEnd, "S-End"},
    {KeyShiftPgUp, "S-PgUp"},       {KeyShiftPgDn, "S-PgDn"},
    {KeyShiftCtrlLeft, "S-C-Left"}, {KeyShiftCtrlRight, "S-C-Right"},
    {KeyShiftCtrlHome, "S-C-Home"}, {KeyShiftCtrlEnd, "S-C-End"},
    {KeyShiftCtrlPgUp, "S-C-PgUp"}, {KeyShiftCtrlPgDn, "S-C-PgDn"},
    {KeySelectAll, "SelectAll"},
};

// F1..F10 plain, with Shift, Ctrl and Alt: four runs of ten consecutive codes.
struct FunctionRun {
    KeyCode first;       // code of F1 in this run
    const char* prefix;  // before "F1".."F10"
};
constexpr FunctionRun FunctionRuns[] = {
    {KeyF1, ""}, {KeyShiftF1, "S-"}, {KeyCtrlF1, "C-"}, {KeyAltF1, "M-"}};

// Ctrl with the characters after Ctrl+Z: codes 27..31 (0 is Ctrl+@).
constexpr std::string_view CtrlSymbols = "[\\]^_";

// The hexadecimal digits of "U+XXXX" as a KeyUnicode key; nothing when they are none.
std::optional<KeyCode> UnicodeKeyOfName(std::string_view name) {
    if (name.size() < 3 || name.substr(0, 2) != "U+") return std::nullopt;
    unsigned value = 0;
    const char* end = name.data() + name.size();
    const auto [p, ec] = std::from_chars(name.data() + 2, end, value, 16);
    if (ec != std::errc() || p != end || value > 0x10FFFF) return std::nullopt;
    return KeyUnicode | value;
}

// The mouse keys as the notation names them: the event, the column and the
// row of its cell ("Press-3-5" is a press in column 3 of row 5).
struct MouseName {
    MouseEvent event;
    const char* name;
};
constexpr MouseName MouseNames[] = {
    {MouseEvent::Press, "Press"},         {MouseEvent::Drag, "Drag"},
    {MouseEvent::Release, "Release"},     {MouseEvent::WheelUp, "WheelUp"},
    {MouseEvent::WheelDown, "WheelDown"},
};

std::optional<KeyCode> MouseKeyOfName(std::string_view name) {
    for (const MouseName& m : MouseNames) {
        const std::string_view prefix = m.name;
        if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix ||
            name[prefix.size()] != '-')
            continue;
        const char* p = name.data() + prefix.size() + 1;
        const char* end = name.data() + name.size();
        int column = 0, row = 0;
        auto r = std::from_chars(p, end, column);
        if (r.ec != std::errc() || r.ptr == end || *r.ptr != '-') return std::nullopt;
        r = std::from_chars(r.ptr + 1, end, row);
        if (r.ec != std::errc() || r.ptr != end || column < 1 || row < 1 || column > MouseMaxCell ||
            row > MouseMaxCell)
            return std::nullopt;
        return MouseKey(m.event, column, row);
    }
    return std::nullopt;
}

// The code of a name between angle brackets; nothing when it names no key.
std::optional<KeyCode> CodeOfName(std::string_view name) {
    for (const NamedKey& k : NamedKeys)
        if (name == k.name) return k.code;
    for (const NamedKey& k : SelectionKeys)
        if (name == k.name) return k.code;
    for (const FunctionRun& run : FunctionRuns) {
        const std::string_view prefix = run.prefix;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        for (KeyCode i = 0; i < 10; ++i)
            if (rest == "F" + std::to_string(i + 1)) return run.first + i;
    }
    if (name == "lt") return KeyCode{'<'};
    if (name == "Space") return KeyCode{' '};
    if (name.size() == 3 && name.substr(0, 2) == "C-") {
        const char c = name[2];
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c - 'a' + 1);
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(c - 'A' + 1);
        if (c == '@') return KeyCode{0};
        const size_t i = CtrlSymbols.find(c);
        if (i != std::string_view::npos) return static_cast<KeyCode>(27 + i);
    }
    if (const std::optional<KeyCode> unicode = UnicodeKeyOfName(name)) return unicode;
    if (const std::optional<KeyCode> mouse = MouseKeyOfName(name)) return mouse;
    if (name.size() > 1 && name[0] == '#') {
        unsigned value = 0;
        const char* end = name.data() + name.size();
        const auto [p, ec] = std::from_chars(name.data() + 1, end, value);
        if (ec == std::errc() && p == end && value <= 0xFFFF) return static_cast<KeyCode>(value);
    }
    return std::nullopt;
}

// The UTF-8 of a code point.
std::string Utf8Of(uint32_t codePoint) {
    uint8_t bytes[4];
    const int n = EncodeUtf8(codePoint, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

}  // namespace

std::string KeyName(KeyCode code) {
    if (code == '<') return "<lt>";
    if (code >= 0x20 && code < 0x7F) return std::string(1, static_cast<char>(code));
    // Typed as the character its glyph shows, and read back from it.
    if (code >= 0x80 && code <= 0xFF) return Utf8Of(Cp437ToUnicode[code]);
    if (IsUnicodeKey(code)) {
        const uint32_t cp = KeyCodePoint(code);
        // A character is written as itself where it reads back as this key and
        // shows on its own; anything else by its number.
        if (cp >= 0xA0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) &&
            !ShowsOnPlaceholder(cp) && CharacterKeyCode(cp) == code)
            return Utf8Of(cp);
        char hex[16];
        const auto [end, ec] = std::to_chars(hex, hex + sizeof hex, cp, 16);
        std::string digits(hex, end);
        for (char& c : digits) c = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
        if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
        return "<U+" + digits + ">";
    }
    if (IsMouseKey(code)) {
        for (const MouseName& m : MouseNames)
            if (m.event == MouseEventOf(code))
                return std::string("<") + m.name + "-" + std::to_string(MouseColumn(code)) + "-" +
                       std::to_string(MouseRow(code)) + ">";
    }
    if (code >= 1 && code <= 26)
        return std::string("<C-") + static_cast<char>('a' + code - 1) + ">";
    if (code == 0) return "<C-@>";
    if (code >= 27 && code <= 31) return std::string("<C-") + CtrlSymbols[code - 27] + ">";
    for (const NamedKey& k : NamedKeys)
        if (k.code == code) return std::string("<") + k.name + ">";
    for (const NamedKey& k : SelectionKeys)
        if (k.code == code) return std::string("<") + k.name + ">";
    for (const FunctionRun& run : FunctionRuns)
        if (code >= run.first && code < run.first + 10)
            return std::string("<") + run.prefix + "F" + std::to_string(code - run.first + 1) + ">";
    return "<#" + std::to_string(code) + ">";
}

std::string KeyNames(const std::vector<KeyCode>& codes) {
    std::string s;
    for (KeyCode c : codes) s += KeyName(c);
    return s;
}

std::optional<std::vector<KeyCode>> ParseKeys(std::string_view notation) {
    std::vector<KeyCode> keys;
    size_t i = 0;
    while (i < notation.size()) {
        const auto byte = static_cast<uint8_t>(notation[i]);
        if (byte >= 0x80) {
            // A UTF-8 character is the key typing it gives; any other byte its own code.
            const auto* bytes = reinterpret_cast<const uint8_t*>(notation.data());
            uint32_t cp = 0;
            size_t used = 1;
            if (DecodeUtf8(bytes + i, notation.size() - i, cp, used) == Utf8Status::Complete) {
                keys.push_back(CharacterKeyCode(cp));
                i += used;
            } else {
                keys.push_back(byte);
                ++i;
            }
            continue;
        }
        if (byte != '<') {
            keys.push_back(byte);
            ++i;
            continue;
        }
        const size_t close = notation.find('>', i + 2);  // "<->" style names need the +2
        if (close == std::string_view::npos) return std::nullopt;
        const std::optional<KeyCode> code = CodeOfName(notation.substr(i + 1, close - i - 1));
        if (!code) return std::nullopt;
        keys.push_back(*code);
        i = close + 1;
    }
    return keys;
}

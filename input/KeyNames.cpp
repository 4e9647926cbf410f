// Key names: one table of the keys without a character, read both ways. The
// control characters and the unnamed codes follow their own rules.
#include "input/KeyNames.h"

#include <charconv>

#include "platform/KeyCodes.h"

namespace {

struct NamedKey {
    uint16_t code;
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
    uint16_t first;      // code of F1 in this run
    const char* prefix;  // before "F1".."F10"
};
constexpr FunctionRun FunctionRuns[] = {
    {KeyF1, ""}, {KeyShiftF1, "S-"}, {KeyCtrlF1, "C-"}, {KeyAltF1, "M-"}};

// Ctrl with the characters after Ctrl+Z: codes 27..31 (0 is Ctrl+@).
constexpr std::string_view CtrlSymbols = "[\\]^_";

bool Printable(uint16_t code) { return (code >= 0x20 && code < 0x7F) || code >= 0x80; }

// The code of a name between angle brackets; nothing when it names no key.
std::optional<uint16_t> CodeOfName(std::string_view name) {
    for (const NamedKey& k : NamedKeys)
        if (name == k.name) return k.code;
    for (const NamedKey& k : SelectionKeys)
        if (name == k.name) return k.code;
    for (const FunctionRun& run : FunctionRuns) {
        const std::string_view prefix = run.prefix;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        for (uint16_t i = 0; i < 10; ++i)
            if (rest == "F" + std::to_string(i + 1)) return static_cast<uint16_t>(run.first + i);
    }
    if (name == "lt") return uint16_t{'<'};
    if (name == "Space") return uint16_t{' '};
    if (name.size() == 3 && name.substr(0, 2) == "C-") {
        const char c = name[2];
        if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(c - 'a' + 1);
        if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(c - 'A' + 1);
        if (c == '@') return uint16_t{0};
        const size_t i = CtrlSymbols.find(c);
        if (i != std::string_view::npos) return static_cast<uint16_t>(27 + i);
    }
    if (name.size() > 1 && name[0] == '#') {
        unsigned value = 0;
        const char* end = name.data() + name.size();
        const auto [p, ec] = std::from_chars(name.data() + 1, end, value);
        if (ec == std::errc() && p == end && value <= 0xFFFF) return static_cast<uint16_t>(value);
    }
    return std::nullopt;
}

}  // namespace

std::string KeyName(uint16_t code) {
    if (code == '<') return "<lt>";
    if (Printable(code) && code <= 0xFF) return std::string(1, static_cast<char>(code));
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

std::string KeyNames(const std::vector<uint16_t>& codes) {
    std::string s;
    for (uint16_t c : codes) s += KeyName(c);
    return s;
}

std::optional<std::vector<uint16_t>> ParseKeys(std::string_view notation) {
    std::vector<uint16_t> keys;
    size_t i = 0;
    while (i < notation.size()) {
        const auto byte = static_cast<uint8_t>(notation[i]);
        if (byte != '<') {
            keys.push_back(byte);
            ++i;
            continue;
        }
        const size_t close = notation.find('>', i + 2);  // "<->" style names need the +2
        if (close == std::string_view::npos) return std::nullopt;
        const std::optional<uint16_t> code = CodeOfName(notation.substr(i + 1, close - i - 1));
        if (!code) return std::nullopt;
        keys.push_back(*code);
        i = close + 1;
    }
    return keys;
}

// The key decoder: a table of byte forms per terminal family, every proper
// prefix of a form (a sequence split across reads), the lone-Esc timing with
// given idle times, terminal replies, pastes and garbage.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Cp437.h"
#include "platform/KeyCodes.h"
#include "platform/KeyDecoder.h"

namespace {

// What a byte string came to once DecodeAll had run through it. The tests compare its parts with a
// table row: the keys in order, how many forms were swallowed, and the pasted texts.
struct Outcome {
    std::vector<int> keys;  // key codes in order; -1 marks a bell
    // Counts forms, not bytes: a sequence of ten bytes swallowed in one answer adds 1. Tests use
    // this to tell a form dropped whole from one that fell apart into several pieces.
    int ignored = 0;
    int replies = 0;
    // The text after PasteText has converted it, so line ends are CR LF here whatever the terminal
    // sent.
    std::vector<std::string> pastes;
    bool stuck = false;  // the decoder asked for more at the end
};

// Calls DecodeKey at the current position and moves on by the bytes it says it used, until the
// string ends or the decoder wants more. The same idleMs goes to each call, as if the whole string
// had arrived at once and the line had then been quiet for that long. "\x1b\x1b" with 50 ms
// therefore gives two Esc keys, and with 10 ms it gives none and ends stuck.
Outcome DecodeAll(const std::string& bytes, KeyFamily family, uint32_t idleMs) {
    Outcome out;
    size_t pos = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    while (pos < bytes.size()) {
        const Decoded d = DecodeKey(p + pos, bytes.size() - pos, family, idleMs);
        // NeedMore leaves the position where it is, since nothing was consumed. Keys decoded
        // before the unfinished form stay in the outcome, so a test can see both.
        if (d.kind == DecodeKind::NeedMore) {
            out.stuck = true;
            break;
        }
        EXPECT_GT(d.used, 0u) << "a decoded form must consume bytes";
        // EXPECT_GT reports the failure but lets the function go on, so this break is what keeps
        // an answer of zero bytes from looping for good.
        if (d.used == 0) break;
        switch (d.kind) {
            case DecodeKind::Key: out.keys.push_back(d.key); break;
            case DecodeKind::Bell: out.keys.push_back(-1); break;
            case DecodeKind::Ignored: ++out.ignored; break;
            case DecodeKind::Reply: ++out.replies; break;
            case DecodeKind::Paste:
                // pasteStart counts from the start of this form, not of the whole string, hence
                // the added pos. The limit of 100000 is far above the pastes in these tables, so
                // the conversion does not cut them.
                out.pastes.push_back(PasteText(p + pos + d.pasteStart, d.pasteLength, 100000));
                break;
            default: break;
        }
        pos += d.used;
    }
    return out;
}

// One row of a table: a byte form and the keys it must give. CheckRows also tries the proper
// prefixes of the form, so a row for it must be a form that stays incomplete until its last byte.
struct KeyRow {
    const char* name;
    // Some rows split the literal in two, such as "\x1b" "b". A hex escape takes in as many hex
    // digits as follow it, so "\x1bb" would be read as one escape and not as Esc and a letter.
    // Split the literal whenever the next character is 0-9, a-f or A-F.
    std::string bytes;
    std::vector<int> keys;  // empty: the form is swallowed and gives nothing
};

// Built with a length because a string made from the literal "\0" would end at the zero byte and
// be empty, and the Ctrl+2 row would then test nothing.
const std::string Nul(1, '\0');

// What xterm and the terminals that copy it send (most also inside tmux and
// screen), with kitty's and modifyOtherKeys' forms, which are read always.
const std::vector<KeyRow> XtermRows = {
    {"Enter", "\r", {269}},
    {"Ctrl+J", "\n", {10}},
    {"Tab", "\t", {265}},
    {"Backspace", "\x7f", {264}},
    {"Ctrl+H", "\x08", {8}},
    {"Ctrl+2", Nul, {0}},
    {"Ctrl+A", "\x01", {1}},
    {"Ctrl+Z", "\x1a", {26}},
    {"letter", "a", {97}},
    {"Alt+x", "\x1bx", {301}},
    {"Alt+Shift+X", "\x1bX", {301}},
    {"Alt+z", "\x1bz", {300}},
    {"Alt+q", "\x1bq", {272}},
    {"Alt+p", "\x1bp", {281}},
    {"Alt+m", "\x1bm", {306}},
    {"Alt+l", "\x1bl", {294}},
    {"Alt+b",
     "\x1b"
     "b",
     {304}},
    {"Alt+h", "\x1bh", {291}},
    {"Alt+k", "\x1bk", {293}},
    {"Alt+u", "\x1bu", {278}},
    {"Alt+v", "\x1bv", {303}},
    {"Alt+1",
     "\x1b"
     "1",
     {376}},
    {"Alt+9",
     "\x1b"
     "9",
     {384}},
    {"Alt+0",
     "\x1b"
     "0",
     {385}},
    {"Alt+-", "\x1b-", {386}},
    {"Alt+;", "\x1b;", {}},
    {"Alt+Enter", "\x1b\r", {}},
    {"Alt+Backspace ESC DEL", "\x1b\x7f", {270}},
    {"Alt+Backspace ESC BS", "\x1b\x08", {270}},
    {"F1 SS3", "\x1bOP", {315}},
    {"F4 SS3", "\x1bOS", {318}},
    {"F5", "\x1b[15~", {319}},
    {"F6", "\x1b[17~", {320}},
    {"F10", "\x1b[21~", {324}},
    {"F11", "\x1b[23~", {}},
    {"F12", "\x1b[24~", {}},
    {"Shift+F1", "\x1b[1;2P", {340}},
    {"Shift+F3", "\x1b[1;2R", {342}},
    {"Shift+F4", "\x1b[1;2S", {343}},
    {"Shift+F5", "\x1b[15;2~", {344}},
    {"Shift+F10", "\x1b[21;2~", {349}},
    {"Shift+F1 konsole", "\x1bO2P", {340}},
    {"Shift+F2 SS3 params", "\x1bO1;2Q", {341}},
    {"Shift+F3 as F13", "\x1b[25~", {342}},
    {"Shift+F10 as F20", "\x1b[34~", {349}},
    {"Ctrl+F1", "\x1b[1;5P", {350}},
    {"Alt+F1", "\x1b[1;3P", {360}},
    {"Shift+F11", "\x1b[23;2~", {}},
    {"Up", "\x1b[A", {328}},
    {"Down", "\x1b[B", {336}},
    {"Right", "\x1b[C", {333}},
    {"Left", "\x1b[D", {331}},
    {"Up DECCKM", "\x1bOA", {328}},
    {"Home", "\x1b[H", {327}},
    {"End", "\x1b[F", {335}},
    {"Home DECCKM", "\x1bOH", {327}},
    {"End DECCKM", "\x1bOF", {335}},
    {"Home VT220", "\x1b[1~", {327}},
    {"End VT220", "\x1b[4~", {335}},
    {"PgUp", "\x1b[5~", {329}},
    {"PgDn", "\x1b[6~", {337}},
    {"Ins", "\x1b[2~", {338}},
    {"Del", "\x1b[3~", {339}},
    {"Ctrl+Left", "\x1b[1;5D", {371}},
    {"Ctrl+Right", "\x1b[1;5C", {372}},
    {"Ctrl+Home", "\x1b[1;5H", {375}},
    {"Ctrl+End", "\x1b[1;5F", {373}},
    {"Ctrl+PgUp", "\x1b[5;5~", {388}},
    {"Ctrl+PgDn", "\x1b[6;5~", {374}},
    {"Shift+Up", "\x1b[1;2A", {KeyShiftUp}},
    {"Ctrl+Shift+Left", "\x1b[1;6D", {KeyShiftCtrlLeft}},
    {"Ctrl+Up has no code", "\x1b[1;5A", {}},
    {"Alt+Left has no code", "\x1b[1;3D", {}},
    {"Shift+Tab", "\x1b[Z", {271}},
    {"Shift+Tab ESC Tab", "\x1b\t", {271}},
    {"mOK Ctrl+Enter", "\x1b[27;5;13~", {266}},
    {"mOK Shift+Enter", "\x1b[27;2;13~", {269}},
    {"mOK Ctrl+M", "\x1b[27;5;109~", {13}},
    {"mOK Ctrl+I", "\x1b[27;5;105~", {9}},
    {"mOK Ctrl+[", "\x1b[27;5;91~", {27}},
    {"mOK Ctrl+H", "\x1b[27;5;104~", {8}},
    {"mOK Ctrl+J", "\x1b[27;5;106~", {10}},
    {"mOK Ctrl+A", "\x1b[27;5;97~", {1}},
    {"mOK Alt+a", "\x1b[27;3;97~", {286}},
    {"mOK Alt+Shift+a", "\x1b[27;4;65~", {286}},
    {"mOK Alt+1", "\x1b[27;3;49~", {376}},
    // As xterm sends them after the editor's start-up modes: level 2 reports
    // Shift, and Ctrl or Alt with Caps Lock on, by the shifted character.
    {"mOK Shift+a (capital A)", "\x1b[27;2;65~", {65}},
    {"mOK Shift+2 (@)", "\x1b[27;2;64~", {64}},
    {"mOK Ctrl+A with Caps Lock", "\x1b[27;5;65~", {1}},
    {"mOK Ctrl+M with Caps Lock", "\x1b[27;5;77~", {13}},
    {"mOK Alt+w with Caps Lock", "\x1b[27;3;87~", {273}},
    {"mOK Ctrl+Shift+A", "\x1b[27;6;65~", {1}},
    {"mOK Ctrl+2", "\x1b[27;5;50~", {0}},
    {"mOK Ctrl+6", "\x1b[27;5;54~", {30}},
    {"mOK Ctrl+Space", "\x1b[27;5;32~", {32}},
    {"mOK Ctrl+backslash", "\x1b[27;5;92~", {28}},
    {"kitty Ctrl+Enter", "\x1b[13;5u", {266}},
    {"kitty Esc", "\x1b[27u", {283}},
    {"kitty Ctrl+M", "\x1b[109;5u", {13}},
    {"kitty Ctrl+C", "\x1b[99;5u", {3}},
    {"kitty Ctrl+Z", "\x1b[122;5u", {26}},
    {"kitty Alt+a", "\x1b[97;3u", {286}},
    {"kitty Alt+Shift+a", "\x1b[97;4u", {286}},
    {"kitty Alt+a with Caps Lock", "\x1b[97;67u", {286}},
    {"kitty Alt+1", "\x1b[49;3u", {376}},
    {"kitty Shift+Tab", "\x1b[9;2u", {271}},
    {"kitty Ctrl+Backspace", "\x1b[127;5u", {127}},
    {"kitty Alt+Backspace", "\x1b[127;3u", {270}},
    {"kitty keypad Enter", "\x1b[57414u", {269}},
    {"kitty keypad 0", "\x1b[57399u", {48}},
    {"kitty keypad Up", "\x1b[57419u", {328}},
    {"kitty left Shift alone", "\x1b[57441u", {}},
    {"kitty Super+a", "\x1b[97;9u", {}},
    {"kitty Alt+a with alternates", "\x1b[97:65;3u", {286}},
    {"kitty F1", "\x1b[P", {315}},
    {"kitty F2", "\x1b[Q", {316}},
    {"kitty F3", "\x1b[13~", {317}},
    {"kitty F4", "\x1b[S", {318}},
    {"kitty euro sign", "\x1b[8364u", {static_cast<int>(KeyUnicode | 0x20AC)}},
    {"kitty surrogate", "\x1b[55296u", {}},
    {"keypad Enter application", "\x1bOM", {269}},
    {"keypad 1 application", "\x1bOq", {49}},
    {"keypad 9 application", "\x1bOy", {57}},
    {"keypad + application", "\x1bOk", {43}},
    {"keypad / application", "\x1bOo", {47}},
    {"keypad * application", "\x1bOj", {42}},
    {"keypad . application", "\x1bOn", {46}},
    {"rxvt F1", "\x1b[11~", {315}},
    {"rxvt F4", "\x1b[14~", {318}},
    {"rxvt Home", "\x1b[7~", {327}},
    {"rxvt End", "\x1b[8~", {335}},
    {"rxvt Ctrl+Left", "\x1bOd", {371}},
    {"rxvt Ctrl+Right", "\x1bOc", {372}},
    {"rxvt Ctrl+Up", "\x1bOa", {}},
    {"rxvt Ctrl+Home", "\x1b[7^", {375}},
    {"rxvt Ctrl+End", "\x1b[8^", {373}},
    {"rxvt Ctrl+PgUp", "\x1b[5^", {388}},
    {"rxvt Ctrl+PgDn", "\x1b[6^", {374}},
    {"rxvt Shift+Ins", "\x1b[2$", {338}},
    {"rxvt Ctrl+F1", "\x1b[11^", {350}},
    {"Linux F1", "\x1b[[A", {315}},
    {"Linux F5", "\x1b[[E", {319}},
    {"UTF-8 e acute", "\xc3\xa9", {0x82}},
    {"UTF-8 u umlaut", "\xc3\xbc", {0x81}},
    {"UTF-8 capital E acute", "\xc3\x89", {0x90}},
    {"UTF-8 box line", "\xe2\x94\x80", {0xC4}},
    {"UTF-8 beta as sharp s", "\xce\xb2", {0xE1}},
    {"UTF-8 no-break space", "\xc2\xa0", {0xFF}},
    {"UTF-8 euro sign", "\xe2\x82\xac", {static_cast<int>(KeyUnicode | 0x20AC)}},
    {"UTF-8 emoji", "\xf0\x9f\x98\x80", {static_cast<int>(KeyUnicode | 0x1F600)}},
    {"UTF-8 o slash", "\xc3\xb8", {static_cast<int>(KeyUnicode | 0xF8)}},
    // Characters that only look like the glyph of a control byte are themselves.
    {"UTF-8 heart", "\xe2\x99\xa5", {static_cast<int>(KeyUnicode | 0x2665)}},
    {"UTF-8 right arrow", "\xe2\x86\x92", {static_cast<int>(KeyUnicode | 0x2192)}},
    {"UTF-8 section sign", "\xc2\xa7", {static_cast<int>(KeyUnicode | 0xA7)}},
    {"UTF-8 house of DEL", "\xe2\x8c\x82", {static_cast<int>(KeyUnicode | 0x2302)}},
    {"UTF-8 C1 control", "\xc2\x85", {}},
    {"Alt+e acute", "\x1b\xc3\xa9", {}},
    {"Alt+F1 ESC prefix", "\x1b\x1bOP", {360}},
    {"Alt+Up ESC prefix", "\x1b\x1b[A", {}},
    {"unknown final", "\x1b[99;99;99;99;99z", {}},
    {"focus in", "\x1b[I", {}},
    {"DA2 reply", "\x1b[>84;0;0c", {}},
    {"paste end alone", "\x1b[201~", {}},
    {"SGR mouse press", "\x1b[<0;10;5M", {static_cast<int>(MouseKey(MouseEvent::Press, 10, 5))}},
};

// The Linux console and rxvt read CSI 23~/24~ as Shift+F1/F2, where xterm's
// family has F11/F12 (which give nothing).
const std::vector<KeyRow> ConsoleRows = {
    {"Shift+F1", "\x1b[23~", {340}}, {"Shift+F2", "\x1b[24~", {341}},
    {"Shift+F3", "\x1b[25~", {342}}, {"Shift+F10", "\x1b[34~", {349}},
    {"F1", "\x1b[[A", {315}},        {"F5", "\x1b[[E", {319}},
    {"Shift+Tab", "\x1b\t", {271}},  {"Home", "\x1b[1~", {327}},
    {"Alt+x", "\x1bx", {301}},
};

// Checks a table in two ways: the complete form gives its keys with no quiet time at all, and a
// shorter piece of it gives no answer yet. The second part is what guards against a key being
// typed from half a sequence when a read ends in the middle.
void CheckRows(const std::vector<KeyRow>& rows, KeyFamily family) {
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome whole = DecodeAll(row.bytes, family, 0);
        EXPECT_FALSE(whole.stuck);
        EXPECT_EQ(whole.keys, row.keys);
        EXPECT_EQ(whole.pastes.size(), 0u);
        // An empty key list alone would also fit a form that was dropped in several parts. The
        // count of 1 rules that out: "\x1b[1;5A" must go as one unit of six bytes.
        if (row.keys.empty()) { EXPECT_EQ(whole.ignored, 1) << "swallowed whole, as one form"; }
        // Split reads: every proper prefix waits for the rest of the form.
        for (size_t k = 1; k < row.bytes.size(); ++k) {
            // Same pointer, shorter length: the decoder is told about k bytes only. The idle time
            // has to be 0 here, because with 50 ms the one-byte prefix "\x1b" would settle as the
            // Esc key. A form of one byte has no proper prefix and skips the loop.
            const Decoded d =
                DecodeKey(reinterpret_cast<const uint8_t*>(row.bytes.data()), k, family, 0);
            EXPECT_EQ(d.kind, DecodeKind::NeedMore) << "prefix of " << k << " bytes";
        }
    }
}

// Shift with the cursor keys, the selection keys: xterm's modifier forms
// (tmux sends the same), its application-mode and tilde forms, kitty's
// protocol and rxvt's own. Shift with Ins and Del stays the key itself.
const std::vector<KeyRow> ShiftRows = {
    {"xterm Shift+Up", "\x1b[1;2A", {KeyShiftUp}},
    {"xterm Shift+Down", "\x1b[1;2B", {KeyShiftDown}},
    {"xterm Shift+Right", "\x1b[1;2C", {KeyShiftRight}},
    {"xterm Shift+Left", "\x1b[1;2D", {KeyShiftLeft}},
    {"xterm Shift+Home", "\x1b[1;2H", {KeyShiftHome}},
    {"xterm Shift+End", "\x1b[1;2F", {KeyShiftEnd}},
    {"xterm Shift+PgUp", "\x1b[5;2~", {KeyShiftPgUp}},
    {"xterm Shift+PgDn", "\x1b[6;2~", {KeyShiftPgDn}},
    {"xterm Ctrl+Shift+Right", "\x1b[1;6C", {KeyShiftCtrlRight}},
    {"xterm Ctrl+Shift+Left", "\x1b[1;6D", {KeyShiftCtrlLeft}},
    {"xterm Ctrl+Shift+Home", "\x1b[1;6H", {KeyShiftCtrlHome}},
    {"xterm Ctrl+Shift+End", "\x1b[1;6F", {KeyShiftCtrlEnd}},
    {"xterm Ctrl+Shift+PgUp", "\x1b[5;6~", {KeyShiftCtrlPgUp}},
    {"xterm Ctrl+Shift+PgDn", "\x1b[6;6~", {KeyShiftCtrlPgDn}},
    {"xterm Ctrl+Shift+Up has no code", "\x1b[1;6A", {}},
    {"xterm Alt+Shift+Left has no code", "\x1b[1;4D", {}},
    {"xterm Shift+Ins", "\x1b[2;2~", {KeyIns}},
    {"xterm Shift+Del", "\x1b[3;2~", {KeyDel}},
    {"application mode Shift+Left", "\x1bO1;2D", {KeyShiftLeft}},
    {"konsole Shift+End", "\x1bO2F", {KeyShiftEnd}},
    {"tilde Shift+Home", "\x1b[1;2~", {KeyShiftHome}},
    {"tilde Ctrl+Shift+End", "\x1b[4;6~", {KeyShiftCtrlEnd}},
    {"kitty Shift+Right with event type", "\x1b[1;2:1C", {KeyShiftRight}},
    {"kitty Shift+Left with Num Lock", "\x1b[1;130D", {KeyShiftLeft}},
    {"kitty keypad Shift+Left", "\x1b[57417;2u", {KeyShiftLeft}},
    {"kitty keypad Ctrl+Shift+Home", "\x1b[57423;6u", {KeyShiftCtrlHome}},
    {"kitty keypad Shift+PgDn", "\x1b[57422;2u", {KeyShiftPgDn}},
    {"rxvt Shift+Up", "\x1b[a", {KeyShiftUp}},
    {"rxvt Shift+Down", "\x1b[b", {KeyShiftDown}},
    {"rxvt Shift+Right", "\x1b[c", {KeyShiftRight}},
    {"rxvt Shift+Left", "\x1b[d", {KeyShiftLeft}},
    {"rxvt Shift+Home", "\x1b[7$", {KeyShiftHome}},
    {"rxvt Shift+End", "\x1b[8$", {KeyShiftEnd}},
    {"rxvt Shift+PgDn", "\x1b[6$", {KeyShiftPgDn}},
    {"rxvt Ctrl+Shift+Home", "\x1b[7@", {KeyShiftCtrlHome}},
    {"rxvt Ctrl+Shift+End", "\x1b[8@", {KeyShiftCtrlEnd}},
};

// Characters in the modifier forms (kitty's CSI u with Shift, lock states
// and event types, its keypad, xterm's modifyOtherKeys with Shift) are keys
// as the same character typed plainly is: ASCII, the code page byte of one of
// its upper half, else KeyUnicode with the code point; nothing for a C1
// control or for Alt with a character the PC has no Alt key for.
const std::vector<KeyRow> CharacterRows = {
    {"kitty e acute with Num Lock", "\x1b[233;129u", {0x82}},
    {"kitty Shift+E acute", "\x1b[201;2u", {0x90}},
    {"kitty euro with Caps Lock and an event type",
     "\x1b[8364;65:1u",
     {static_cast<int>(KeyUnicode | 0x20AC)}},
    {"kitty heart", "\x1b[9829u", {static_cast<int>(KeyUnicode | 0x2665)}},
    {"kitty Shift+O slash", "\x1b[216;2u", {static_cast<int>(KeyUnicode | 0xD8)}},
    {"kitty Alt+e acute", "\x1b[233;3u", {}},
    {"kitty keypad 5 with Shift and Num Lock", "\x1b[57404;130u", {'5'}},
    {"mOK Shift+E acute", "\x1b[27;2;201~", {0x90}},
    {"mOK Shift+O slash", "\x1b[27;2;216~", {static_cast<int>(KeyUnicode | 0xD8)}},
    {"mOK Shift+euro", "\x1b[27;2;8364~", {static_cast<int>(KeyUnicode | 0x20AC)}},
    {"mOK Shift+C1 control", "\x1b[27;2;133~", {}},
};

// Mouse reports in xterm's SGR form (tmux, kitty, VTE, urxvt and foot send
// the same): the left button's press, drag and release and the wheel are
// mouse keys with their cell; every other button, and the sideways wheel,
// give nothing. Modifier bits do not change the event.
const std::vector<KeyRow> MouseRows = {
    {"press", "\x1b[<0;3;5M", {static_cast<int>(MouseKey(MouseEvent::Press, 3, 5))}},
    {"press with Ctrl", "\x1b[<16;3;5M", {static_cast<int>(MouseKey(MouseEvent::Press, 3, 5))}},
    {"drag", "\x1b[<32;12;7M", {static_cast<int>(MouseKey(MouseEvent::Drag, 12, 7))}},
    {"release", "\x1b[<0;12;7m", {static_cast<int>(MouseKey(MouseEvent::Release, 12, 7))}},
    {"wheel up", "\x1b[<64;40;10M", {static_cast<int>(MouseKey(MouseEvent::WheelUp, 40, 10))}},
    {"wheel down", "\x1b[<65;40;10M", {static_cast<int>(MouseKey(MouseEvent::WheelDown, 40, 10))}},
    {"wheel down with Shift",
     "\x1b[<69;1;1M",
     {static_cast<int>(MouseKey(MouseEvent::WheelDown, 1, 1))}},
    {"a wide terminal's last cell",
     "\x1b[<0;1023;300M",
     {static_cast<int>(MouseKey(MouseEvent::Press, 1023, 300))}},
    {"beyond the largest cell",
     "\x1b[<0;5000;2M",
     {static_cast<int>(MouseKey(MouseEvent::Press, MouseMaxCell, 2))}},
    {"middle button", "\x1b[<1;3;5M", {}},
    {"right button", "\x1b[<2;3;5M", {}},
    {"right button released", "\x1b[<2;3;5m", {}},
    {"drag with the right button", "\x1b[<34;3;5M", {}},
    {"motion without a button", "\x1b[<35;3;5M", {}},
    {"sideways wheel", "\x1b[<66;3;5M", {}},
    {"extra button", "\x1b[<128;3;5M", {}},
    {"wheel released", "\x1b[<64;3;5m", {}},
    {"X10 form", "\x1b[M !!", {}},
};

// Runs the table in two families, as a mouse report does not depend on TERM, then checks the key
// codes themselves. The button number in a report carries modifiers as added bits: 16 is the left
// button's 0 plus 16 for Ctrl, and 69 is wheel down's 65 plus 4 for Shift, so both rows expect the
// plain event.
TEST(KeyDecoder, MouseReports) {
    CheckRows(MouseRows, KeyFamily::Xterm);
    CheckRows(MouseRows, KeyFamily::LinuxConsole);
    for (const KeyRow& row : MouseRows) {
        // The rows for other buttons expect no key, so there is no keys[0] to look at.
        if (row.keys.empty()) continue;
        SCOPED_TRACE(row.name);
        const auto key = static_cast<KeyCode>(row.keys[0]);
        EXPECT_TRUE(IsMouseKey(key));
        // A mouse key and a character beyond the code page are both wide codes. They must stay
        // apart, or a click could be inserted in the text as a character.
        EXPECT_FALSE(IsUnicodeKey(key));
        EXPECT_GT(key, 0xFFFFu) << "no 16-bit code of a macro can be a mouse key";
    }
    // Packs an event and its cell into one code and takes them out again. Column 12 and row 7
    // differ on purpose: a mix-up of the two fields would not pass.
    const KeyCode drag = MouseKey(MouseEvent::Drag, 12, 7);
    EXPECT_EQ(MouseEventOf(drag), MouseEvent::Drag);
    EXPECT_EQ(MouseColumn(drag), 12);
    EXPECT_EQ(MouseRow(drag), 7);
}

// A broken report is swallowed whole and never typed: what follows it is
// read as itself.
TEST(KeyDecoder, BrokenMouseReportsAreNeverTyped) {
    // The rows ending in z put a plain letter after the broken report, to show where the
    // swallowing stops. The two cut short have nothing after them, so they need a quiet time
    // before the decoder gives up waiting for the rest.
    const struct {
        const char* name;
        std::string bytes;
        uint32_t idleMs;
    } rows[] = {
        {"two parameters", "\x1b[<0;3Mz", 0},
        {"four parameters", "\x1b[<0;3;5;1Mz", 0},
        {"a parameter left empty", "\x1b[<0;;5Mz", 0},
        {"the button left empty", "\x1b[<;3;5Mz", 0},
        {"column 0", "\x1b[<0;0;5Mz", 0},
        {"row 0", "\x1b[<0;3;0mz", 0},
        {"an intermediate byte", "\x1b[<0;3;5 Mz", 0},
        {"cut short, then quiet", "\x1b[<0;3;", SequenceTimeoutMs},
        {"X10 form cut short, then quiet", "\x1b[M ", SequenceTimeoutMs},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome o = DecodeAll(row.bytes, KeyFamily::Xterm, row.idleMs);
        EXPECT_FALSE(o.stuck);
        // Whether a z is expected is read from the row itself: the cut rows end in ";" or a space.
        // A new row that ends in z by accident would be taken for one with a letter to type.
        const bool typed = row.bytes.back() == 'z';
        EXPECT_EQ(o.keys, typed ? std::vector<int>{'z'} : std::vector<int>{});
        // Together with the keys this fixes the split exactly. In "\x1b[<0;3Mz" the seven bytes up
        // to M are one ignored form and z is the one key; digits leaking out as typed text would
        // show in the keys.
        EXPECT_EQ(o.ignored, 1);
    }
}

// The two families must agree on these forms. The modifier parameter is 1 plus a sum of bits, with
// Num Lock as 128 and Caps Lock as 64: 129 is Num Lock alone, so code point 233 is still the plain
// character and gives 0x82, while 3 is 1 plus Alt's 2 and the same character gives nothing.
TEST(KeyDecoder, CharactersInModifierForms) {
    CheckRows(CharacterRows, KeyFamily::Xterm);
    CheckRows(CharacterRows, KeyFamily::Rxvt);
}

// This table also holds rxvt's and the Linux console's own forms, so a terminal whose TERM names
// the xterm family is still understood when it sends them.
TEST(KeyDecoder, XtermFamilyTable) { CheckRows(XtermRows, KeyFamily::Xterm); }

// The modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4. So 2 is Shift and selects, 6 is
// Ctrl+Shift and selects by the larger step, and 4 is Alt+Shift, for which Left has no code and
// the form is swallowed.
TEST(KeyDecoder, ShiftKeysInEveryForm) {
    CheckRows(ShiftRows, KeyFamily::Xterm);
    // rxvt's forms are read whatever TERM says; the others reach it through screen and tmux.
    CheckRows(ShiftRows, KeyFamily::Rxvt);
}

// The console and rxvt share one table, so a row belongs there only if it holds in both.
// "\x1b[23~" is the form to watch: 340 here, but nothing in the xterm family.
TEST(KeyDecoder, LinuxConsoleTable) { CheckRows(ConsoleRows, KeyFamily::LinuxConsole); }

TEST(KeyDecoder, RxvtTable) { CheckRows(ConsoleRows, KeyFamily::Rxvt); }

// A suffix after the terminal's name must not change the family, as the rows for linux-16color and
// rxvt-unicode-256color show. Names of neither kind fall back to xterm's family, and so does a
// null pointer, which is what getenv returns when TERM is not set.
TEST(KeyDecoder, FamilyChosenByTerm) {
    const struct {
        const char* term;
        KeyFamily family;
    } rows[] = {
        {"linux", KeyFamily::LinuxConsole},
        {"linux-16color", KeyFamily::LinuxConsole},
        {"rxvt-unicode-256color", KeyFamily::Rxvt},
        {"xterm-256color", KeyFamily::Xterm},
        {"tmux-256color", KeyFamily::Xterm},
        {"screen", KeyFamily::Xterm},
        {nullptr, KeyFamily::Xterm},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.term ? row.term : "(unset)");
        EXPECT_EQ(KeyFamilyForTerm(row.term), row.family);
    }
}

// Forms of different kinds back to back, with no quiet time to help: each has to end at its own
// last byte. The stream splits as a, b, "\x1b[A" to 328, "\x1bx" to 301, CR to 269, "\x1b[1;5D" to
// 371, the two UTF-8 bytes to 0x82, then c. One byte too many or too few anywhere would change the
// keys after it.
TEST(KeyDecoder, SeveralKeysInOneRead) {
    const Outcome o = DecodeAll(
        "ab\x1b[A\x1bx\r\x1b[1;5D\xc3\xa9"
        "c",
        KeyFamily::Xterm, 0);
    EXPECT_FALSE(o.stuck);
    EXPECT_EQ(o.keys, (std::vector<int>{'a', 'b', 328, 301, 269, 371, 0x82, 'c'}));
}

// Esc is both a key and the start of longer forms, so time or the next byte has to decide.
// "\x1b\x1bx" needs no time: the x shows that the second Esc belongs to Alt+x, so the first was a
// key, giving 283 and 301. "\x1bO\r" is alike, since Enter cannot continue an SS3 form and Alt+O
// is what is left. The waits are written as plain numbers, so a change of the timeouts in the
// decoder shows up here.
TEST(KeyDecoder, LoneEscSettlesByIdleTime) {
    const struct {
        const char* name;
        std::string bytes;
        uint32_t idleMs;
        std::vector<int> keys;  // with stuck = keys empty and nothing consumed
        bool stuck;
    } rows[] = {
        {"ESC just arrived", "\x1b", 0, {}, true},
        {"ESC after 49 ms", "\x1b", 49, {}, true},
        {"ESC after 50 ms", "\x1b", 50, {283}, false},
        {"ESC ESC settled", "\x1b\x1b", 50, {283, 283}, false},
        {"ESC ESC waiting", "\x1b\x1b", 10, {}, true},
        {"ESC ESC then x", "\x1b\x1bx", 0, {283, 301}, false},
        {"ESC O waiting", "\x1bO", 49, {}, true},
        {"ESC O is Alt+O", "\x1bO", 50, {280}, false},
        {"ESC O then Enter", "\x1bO\r", 0, {280, 269}, false},
        {"ESC [ alone settled", "\x1b[", 50, {}, false},
        {"partial CSI waits longer", "\x1b[1;", 100, {}, true},
        {"partial CSI dropped", "\x1b[1;", 500, {}, false},
        {"partial UTF-8 waits", "\xc3", 10, {}, true},
        {"partial UTF-8 dropped", "\xc3", 50, {}, false},
        {"partial SS3 params dropped", "\x1bO2", 500, {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A stuck row expects no keys at all, so the bytes are still waiting and can yet become a
        // longer form when more arrive.
        const Outcome o = DecodeAll(row.bytes, KeyFamily::Xterm, row.idleMs);
        EXPECT_EQ(o.stuck, row.stuck);
        EXPECT_EQ(o.keys, row.keys);
        // A row that settles without a key must have been dropped as one form. "\x1b[" after 50 ms
        // is such a case: it is swallowed and does not become an Alt key or a typed bracket.
        if (!row.stuck && row.keys.empty()) { EXPECT_EQ(o.ignored, 1); }
    }
}

// Here the following byte ends the garbage, not time, so the idle time is 0. The key after it must
// survive: in "\x1b[12\rz" the CR breaks the sequence and is still read as Enter, 269, before z.
// "\x9b" followed by A must type the letter; taken as a one-byte CSI it would be the Up key.
TEST(KeyDecoder, GarbageIsSwallowedWhole) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<int> keys;
    } rows[] = {
        {"long parameter list", "\x1b[" + std::string(200, '1') + "x" + "z", {'z'}},
        {"many separators", "\x1b[" + std::string(150, ';') + "~" + "q", {'q'}},
        {"control byte breaks a sequence", "\x1b[12\rz", {269, 'z'}},
        {"ESC inside a sequence", "\x1b[1\x1b[A", {328}},
        {"stray continuation byte",
         "\x80"
         "a",
         {'a'}},
        {"invalid lead byte",
         "\xff"
         "a",
         {'a'}},
        {"overlong UTF-8",
         "\xc0\xaf"
         "a",
         {'a'}},
        {"surrogate in UTF-8",
         "\xed\xa0\x80"
         "a",
         {'a'}},
        {"C1 CSI is not a sequence",
         "\x9b"
         "A",
         {'A'}},
        {"broken UTF-8 then a key",
         "\xe2\x94"
         "a",
         {'a'}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome o = DecodeAll(row.bytes, KeyFamily::Xterm, 0);
        EXPECT_FALSE(o.stuck);
        EXPECT_EQ(o.keys, row.keys);
        // At least one, not exactly one: how many steps the decoder takes to drop bad bytes, such
        // as the two of an overlong form, is left open. What counts is that they give no keys.
        EXPECT_GE(o.ignored, 1);
    }
}

// Answers from the terminal come in on the same stream as the keys and must be told from them by
// form alone. The cursor report is the close case: "\x1b[2;2R" is a position, but "\x1b[1;2R" is
// Shift+F3 in the xterm table. A report for row 1 can thus look like a key, and code that asks for
// the position has to allow for that.
TEST(KeyDecoder, RepliesAreNotKeys) {
    const struct {
        const char* name;
        std::string bytes;
        ReplyKind kind;
        // For a mode report these are the mode and its state, for a cursor position the row and
        // the column. Device attributes keep just the first parameter, 64 of the long xterm row,
        // and leave value2 at 0.
        int value, value2;
    } rows[] = {
        {"kitty flags", "\x1b[?1u", ReplyKind::KeyboardFlags, 1, 0},
        {"kitty flags zero", "\x1b[?0u", ReplyKind::KeyboardFlags, 0, 0},
        {"DA1 tmux", "\x1b[?1;2c", ReplyKind::DeviceAttributes, 1, 0},
        {"DA1 xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", ReplyKind::DeviceAttributes, 64, 0},
        {"DA1 kitty", "\x1b[?62;c", ReplyKind::DeviceAttributes, 62, 0},
        {"DA1 Linux", "\x1b[?6c", ReplyKind::DeviceAttributes, 6, 0},
        {"sync supported", "\x1b[?2026;2$y", ReplyKind::ModeReport, 2026, 2},
        {"sync unknown", "\x1b[?2026;0$y", ReplyKind::ModeReport, 2026, 0},
        {"cursor position", "\x1b[2;2R", ReplyKind::CursorPosition, 2, 2},
        {"cursor position far on", "\x1b[25;80R", ReplyKind::CursorPosition, 25, 80},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The added k is a key waiting behind the reply. The check of d.used then shows that the
        // reply ended at its own last byte and left the k alone.
        const std::string bytes = row.bytes + "k";
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
        const Decoded d = DecodeKey(p, bytes.size(), KeyFamily::Xterm, 0);
        ASSERT_EQ(d.kind, DecodeKind::Reply);
        EXPECT_EQ(d.used, row.bytes.size());
        EXPECT_EQ(d.reply, row.kind);
        EXPECT_EQ(d.value, row.value);
        EXPECT_EQ(d.value2, row.value2);
        // Prefixes of the reply without the k. A reply cut by the end of a read must wait, or its
        // digits would end up typed in the text.
        for (size_t k = 1; k < row.bytes.size(); ++k)
            EXPECT_EQ(DecodeKey(p, k, KeyFamily::Xterm, 0).kind, DecodeKind::NeedMore) << k;
    }
}

// A paste is one event and its content is not decoded as keys: an escape sequence inside stays
// text, and UTF-8 stays UTF-8 where a typed character would become its code page byte. LF, CR and
// CR LF each become one CR LF, so "\n\n\r\n\r" is four line ends. A byte that is not valid UTF-8
// becomes "?", one for each of the two in that row. An empty paste still counts as an event.
TEST(KeyDecoder, BracketedPasteIsOneEvent) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> pastes;
        std::vector<int> keys;
    } rows[] = {
        {"lines with LF", "\x1b[200~one\ntwo\n\x1b[201~", {"one\r\ntwo\r\n"}, {}},
        {"CR LF kept", "\x1b[200~a\r\nb\x1b[201~", {"a\r\nb"}, {}},
        {"CR alone", "\x1b[200~a\rb\r\x1b[201~", {"a\r\nb\r\n"}, {}},
        {"empty lines", "\x1b[200~a\n\n\r\n\rb\x1b[201~", {"a\r\n\r\n\r\n\r\nb"}, {}},
        {"escape sequences inside stay text", "\x1b[200~x\x1b[Ay\x1b[201~", {"x\x1b[Ay"}, {}},
        {"UTF-8 as it came",
         "\x1b[200~\xc3\xa9\xe2\x82\xac\xe2\x94\x80\x1b[201~",
         {"\xc3\xa9\xe2\x82\xac\xe2\x94\x80"},
         {}},
        {"invalid UTF-8", "\x1b[200~\xff\xc3\x1b[201~", {"??"}, {}},
        {"keys around it", "a\x1b[200~tab\there\x1b[201~\r", {"tab\there"}, {'a', 269}},
        {"empty paste", "\x1b[200~\x1b[201~", {""}, {}},
        {"xterm's paste: lines end in CR",
         "\x1b[200~hello\rw\xc3\xb6rld\tend\x1b[201~",
         {"hello\r\nw\xc3\xb6rld\tend"},
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome o = DecodeAll(row.bytes, KeyFamily::Xterm, 0);
        EXPECT_FALSE(o.stuck);
        EXPECT_EQ(o.pastes, row.pastes);
        EXPECT_EQ(o.keys, row.keys);
    }
}

// Until the last byte of the end marker is there, the decoder gives nothing, not even the lines
// that are already complete. The caller therefore has to keep all the bytes of an unfinished paste
// and offer them again from the start.
TEST(KeyDecoder, PasteArrivingInPiecesWaitsForItsEnd) {
    const std::string whole = "\x1b[200~first line\nsecond\x1b[201~";
    const auto* p = reinterpret_cast<const uint8_t*>(whole.data());
    for (size_t k = 1; k < whole.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(DecodeKey(p, k, KeyFamily::Xterm, 0).kind, DecodeKind::NeedMore);
    }
    // An end marker that never comes: what arrived is delivered after a long quiet.
    const std::string cut = "\x1b[200~abc\nd";
    const auto* q = reinterpret_cast<const uint8_t*>(cut.data());
    // One millisecond below the limit still waits, which together with the next call pins the
    // limit to the exact value.
    EXPECT_EQ(DecodeKey(q, cut.size(), KeyFamily::Xterm, PasteTimeoutMs - 1).kind,
              DecodeKind::NeedMore);
    const Decoded d = DecodeKey(q, cut.size(), KeyFamily::Xterm, PasteTimeoutMs);
    ASSERT_EQ(d.kind, DecodeKind::Paste);
    // All eleven bytes go, the six of the start marker and the five of the text. A leftover would
    // be decoded as keys on the next call and typed a second time.
    EXPECT_EQ(d.used, cut.size());
    EXPECT_EQ(PasteText(q + d.pasteStart, d.pasteLength, 100), "abc\r\nd");
}

// The limit is a point to stop after, not an exact length: 1000 bytes with a limit of 100 give a
// result slightly above 100. Being longer than the limit, it cannot be mistaken for a text that
// just fitted. A caller with a fixed buffer must not take the limit as the largest size it can
// get.
TEST(KeyDecoder, PasteConversionStopsPastItsLimit) {
    const std::string big(1000, 'x');
    const std::string out =
        PasteText(reinterpret_cast<const uint8_t*>(big.data()), big.size(), 100);
    EXPECT_GT(out.size(), 100u);
    EXPECT_LT(out.size(), 110u);
}

// An Alt key's code is 256 plus the scan code of the letter, and scan codes run on along a
// keyboard row. X is the second key of the row from 44, so Alt+X is 256 + 44 + 1 = 301, the number
// in the tables above.
TEST(KeyDecoder, EveryAltLetterHasItsScanCode) {
    // The PC keyboard's letter rows: Q..P from scan code 16, A..L from 30, Z..M from 44.
    const struct {
        const char* row;
        int first;
    } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    for (const auto& r : rows) {
        for (int i = 0; r.row[i] != '\0'; ++i) {
            // Small and capital letter name the same physical key, so Shift or Caps Lock must not
            // change the code.
            for (char c : {r.row[i], static_cast<char>(r.row[i] - 'a' + 'A')}) {
                SCOPED_TRACE(std::string("Alt+") + c);
                // The letter is added to a finished string and not written after the escape in one
                // literal, so the letters a to f cannot become part of the hex escape.
                const std::string bytes = std::string("\x1b") + c;
                // Settled: ESC O alone could still become an SS3 form.
                const Outcome o = DecodeAll(bytes, KeyFamily::Xterm, EscTimeoutMs);
                EXPECT_EQ(o.keys, std::vector<int>{256 + r.first + i});
            }
        }
    }
}

TEST(KeyDecoder, SplitReadsDecodeAsTheWhole) {
    // Streams of known forms arrive in random pieces, as a reader sees them;
    // decoding piece by piece must give what decoding the whole gives.
    // (rxvt's Shift forms ending in "$" are left out: "$" and a following
    // letter could also be one sequence, a true ambiguity of that encoding.)
    std::vector<const KeyRow*> forms;
    for (const KeyRow& row : XtermRows) {
        // Pointers into XtermRows are enough, as that table is constant and outlives the test.
        if (row.bytes.back() != '$') forms.push_back(&row);
    }
    // A fixed seed makes the same streams on each run, so the round number in a failure is enough
    // to find its stream again.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 400; ++round) {
        std::string stream;
        const int count = 1 + static_cast<int>(rng() % 10);
        for (int k = 0; k < count; ++k) stream += forms[rng() % forms.size()]->bytes;
        SCOPED_TRACE(testing::Message() << "round " << round);
        // The reference result. It must not end stuck, since the split decoding below could then
        // not empty its buffer either.
        const Outcome whole = DecodeAll(stream, KeyFamily::Xterm, 0);
        ASSERT_FALSE(whole.stuck);

        Outcome split;
        std::string pending;
        size_t fed = 0;
        // Plays the part of a reader: append what arrived, decode as far as possible, keep the
        // rest for the next piece. Pieces are 1 to 7 bytes long, so longer forms are cut in most
        // places over the rounds. The last piece may be shorter than asked for, which substr
        // allows.
        while (fed < stream.size()) {
            const size_t piece = 1 + rng() % 7;
            pending += stream.substr(fed, piece);
            fed += piece;
            size_t pos = 0;
            // Taken again after each append, because growing the string can move its bytes and
            // leave an older pointer dangling.
            const auto* p = reinterpret_cast<const uint8_t*>(pending.data());
            while (pos < pending.size()) {
                // With an idle time of 0 nothing is settled by time, so a piece that ends after
                // Esc waits for the next one. With 50 ms here, a cut "\x1b[A" could come out as
                // Esc and two letters.
                const Decoded d = DecodeKey(p + pos, pending.size() - pos, KeyFamily::Xterm, 0);
                if (d.kind == DecodeKind::NeedMore) break;
                if (d.kind == DecodeKind::Key) split.keys.push_back(d.key);
                if (d.kind == DecodeKind::Bell) split.keys.push_back(-1);
                if (d.kind == DecodeKind::Ignored) ++split.ignored;
                pos += d.used;
            }
            // Drops just the bytes that were decoded. The unfinished tail stays at the front and
            // is decoded again from its first byte with the next piece, as the decoder keeps no
            // state between calls.
            pending.erase(0, pos);
        }
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(split.keys, whole.keys);
        // Keys alone would miss a swallowed form that was dropped in two parts because of a cut;
        // the count of ignored forms shows it.
        EXPECT_EQ(split.ignored, whole.ignored);
    }
}

// Looks at the answers' shape, not at which keys come out, since for random bytes there is no
// table to compare with. The listed alphabet repeats Esc and "[", so that many strings begin real
// sequences and then go wrong inside them.
TEST(KeyDecoder, RandomBytesAlwaysSettle) {
    // Bytes drawn mostly from the alphabet of escape sequences: once the input
    // has been quiet long enough, everything decodes to something, and no
    // answer ever claims more bytes than it was given.
    const std::string alphabet =
        std::string("\x1b\x1b\x1b[[[O;;:0123456789~u^$@?>ABCDHFPQRSZcy\r\n\t\x7f") +
        "\xc3\xa9\xe2\x94\x80\xff\x80 az";
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const size_t length = 1 + rng() % 24;
        for (size_t k = 0; k < length; ++k) bytes += alphabet[rng() % alphabet.size()];
        // About one round in eight begins as a paste. Its end marker will seldom turn up in so few
        // random bytes, so this mainly tries the delivery of an unended paste after a long quiet.
        if (rng() % 8 == 0) bytes = "\x1b[200~" + bytes;
        SCOPED_TRACE(testing::Message() << "round " << round);
        size_t pos = 0;
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
        while (pos < bytes.size()) {
            const Decoded d =
                DecodeKey(p + pos, bytes.size() - pos, KeyFamily::Xterm, PasteTimeoutMs);
            // These must be ASSERTs, as the loop relies on them. An answer of zero bytes would
            // repeat for good, and one that claims too much would put pos past the end, where
            // bytes.size() - pos wraps round to a huge length.
            ASSERT_NE(d.kind, DecodeKind::NeedMore);
            ASSERT_GT(d.used, 0u);
            ASSERT_LE(d.used, bytes.size() - pos);
            // PasteText reads pasteLength bytes from pasteStart, so the text has to lie within the
            // bytes the answer consumed; otherwise it would read bytes of a later form or past the
            // buffer.
            if (d.kind == DecodeKind::Paste) { ASSERT_LE(d.pasteStart + d.pasteLength, d.used); }
            pos += d.used;
        }
    }
}

}  // namespace

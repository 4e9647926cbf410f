// Questions on the message line (row R, the bottom row): a line of text, a number, a yes/no
// setting, a Y/N answer and a letter. All read keys through ReadKeyCode, so
// macros answer them and F1 and Alt+I work inside them; all set CancelFlag.
#include "input/Prompts.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "buffer/ProgramState.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "platform/Cell.h"
#include "platform/Cp437.h"
#include "platform/Unicode.h"
#include "screen/Display.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"

namespace {

// A line break inside an answer is held and shown as these two characters
// (a left triangle and a box corner, together an Enter key's picture).
constexpr char MarkFirst = '\x11', MarkSecond = '\xD9';
const std::string LineBreakMark = {MarkFirst, MarkSecond};
const std::string CrLf = "\r\n";

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// The answer being edited; pos is the 1-based insertion index. In a UTF-8
// window (utf8) the answer is UTF-8 and is edited by whole characters; the
// line-break mark is its two code page bytes in either kind (no UTF-8
// character starts with its second byte after its first).
struct LineEdit {
    std::string& answer;
    int pos = 1;
    int maxLength;  // bytes
    bool upperCase;
    bool noControl;
    bool utf8;

    int Length() const { return static_cast<int>(answer.size()); }
    // True when the two characters from 1-based index i are the mark.
    bool MarkAt(int i) const {
        return i >= 1 && i + 1 <= Length() && answer[i - 1] == MarkFirst && answer[i] == MarkSecond;
    }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(answer.data()); }
    // The index just after the character at 1-based index i (i <= Length()).
    int After(int i) const {
        if (MarkAt(i)) return i + 2;
        if (!utf8) return i + 1;
        return static_cast<int>(
                   NextCharBoundary(Bytes(), answer.size(), static_cast<size_t>(i - 1))) +
               1;
    }
    // The index of the character that ends just before 1-based index i (i > 1).
    int Before(int i) const {
        if (i > 2 && MarkAt(i - 2)) return i - 2;
        if (!utf8) return i - 1;
        return static_cast<int>(
                   PrevCharBoundary(Bytes(), answer.size(), static_cast<size_t>(i - 1))) +
               1;
    }
};

// Inserts the bytes of one character at the insertion index; false when the
// answer has no room for them.
bool InsertBytes(LineEdit& e, const char* bytes, int n) {
    if (e.Length() + n > e.maxLength) return false;
    e.answer.insert(static_cast<size_t>(e.pos - 1), bytes, static_cast<size_t>(n));
    e.pos += n;
    return true;
}

// Inserts one character as typed; false when it is refused. A code page
// character and a KeyUnicode one in a UTF-8 answer are their UTF-8.
bool TypeCharacter(LineEdit& e, KeyCode key) {
    if (e.utf8 && key >= 0x80 && (key <= 0xFF || IsUnicodeKey(key))) {
        const uint32_t cp = key <= 0xFF ? Cp437ToUnicode[key] : KeyCodePoint(key);
        uint8_t bytes[4];
        const int n = EncodeUtf8(cp, bytes);
        return InsertBytes(e, reinterpret_cast<const char*>(bytes), n);
    }
    if (key > 0xFF) return false;
    auto c = static_cast<uint8_t>(key);
    bool printable = c >= 32 && c <= 126;
    if (!printable && (e.noControl || c == 0)) return false;
    if (e.Length() >= e.maxLength) return false;
    if (printable && e.upperCase && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    e.answer.insert(e.answer.begin() + (e.pos - 1), static_cast<char>(c));
    ++e.pos;
    return true;
}

bool TypeLineBreak(LineEdit& e) {
    if (e.noControl || e.Length() >= e.maxLength - 1) return false;
    e.answer.insert(static_cast<size_t>(e.pos - 1), LineBreakMark);
    e.pos += 2;
    return true;
}

// A terminal paste goes in as if typed: its line breaks become the mark where
// control characters are allowed, otherwise the paste ends at the first one.
// Refused characters beep once for the whole paste, not once per byte.
void TypePaste(LineEdit& e, const std::string& bytes) {
    bool refused = false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t c = p[i];
        if (c == '\r' || c == '\n') {
            if (e.noControl) break;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            if (!TypeLineBreak(e)) refused = true;
            continue;
        }
        if (e.utf8 && c >= 0x80) {
            // The paste is the window's UTF-8: each character goes in whole.
            size_t used = 1;
            CodePointAt(p, bytes.size(), i, used);
            if (!InsertBytes(e, bytes.data() + i, static_cast<int>(used))) refused = true;
            i += used - 1;
            continue;
        }
        if (!TypeCharacter(e, c)) refused = true;
    }
    if (refused) Beep();
}

void EditKey(LineEdit& e, KeyCode key) {
    std::string& a = e.answer;
    switch (key) {
        case KeyBackspace:
            if (e.pos <= 1) {
                Beep();
            } else {
                const int from = e.Before(e.pos);
                a.erase(static_cast<size_t>(from - 1), static_cast<size_t>(e.pos - from));
                e.pos = from;
            }
            return;
        case KeyCtrlEnter:
            if (!TypeLineBreak(e)) Beep();
            return;
        case KeyHome: e.pos = 1; return;
        case KeyEnd: e.pos = e.Length() + 1; return;
        case KeyLeft:
            if (e.pos > 1) e.pos = e.Before(e.pos);
            return;
        case KeyRight:
            if (e.pos <= e.Length()) e.pos = e.After(e.pos);
            return;
        case KeyDel:
            if (e.pos <= e.Length())
                a.erase(static_cast<size_t>(e.pos - 1),
                        static_cast<size_t>(e.After(e.pos) - e.pos));
            return;
        case KeyPaste: TypePaste(e, Input.PastedText); return;
        default: break;
    }
    // KeyCode 0 and the keys without a character change nothing, silently.
    const bool character = (key >= 1 && key <= 255) || (e.utf8 && IsUnicodeKey(key));
    if (character && !TypeCharacter(e, key)) Beep();
}

// The cells of a UTF-8 answer: each character from its start index, the
// line-break mark as its two glyphs.
struct AnswerCell {
    int pos;  // 1-based index of the character the cell belongs to
    Cell cell;
};

std::vector<AnswerCell> AnswerCells(const LineEdit& e, uint8_t attr) {
    std::vector<AnswerCell> cells;
    for (int i = 1; i <= e.Length();) {
        const int next = e.After(i);
        if (next - i == 1 || e.MarkAt(i)) {
            for (int k = i; k < next; ++k)
                cells.push_back(
                    {i, Cell{static_cast<uint8_t>(e.answer[static_cast<size_t>(k - 1)]), attr}});
        } else {
            const size_t n = static_cast<size_t>(next - i);
            Cell c = CharacterCell(e.Bytes() + (i - 1), n, attr);
            if (CharWidth(e.Bytes() + (i - 1), n) == 2) {
                c.wide = CellWideFirst;
                cells.push_back({i, c});
                cells.push_back({i, Cell{' ', attr, CellWideSecond}});
            } else {
                cells.push_back({i, c});
            }
        }
        i = next;
    }
    return cells;
}

// Shows a UTF-8 answer in row R from `inputColumn` on, `width` cells of it
// from its cell `first` (1-based, kept so the insertion point is in view), and
// places the cursor. A wide character cut by an edge shows as a blank.
void ShowUtf8Answer(const LineEdit& e, int inputColumn, int width, int& first, uint8_t attr) {
    const std::vector<AnswerCell> cells = AnswerCells(e, attr);
    int cursor = static_cast<int>(cells.size()) + 1;  // 1-based cell of the insertion point
    for (size_t k = 0; k < cells.size(); ++k)
        if (cells[k].pos >= e.pos) {
            cursor = static_cast<int>(k) + 1;
            break;
        }
    if (cursor > first + width) first = cursor - width;
    else if (cursor < first) first = cursor;
    for (int k = 0; k < width && first - 1 + k < static_cast<int>(cells.size()); ++k) {
        Cell c = cells[static_cast<size_t>(first - 1) + static_cast<size_t>(k)].cell;
        const bool cutLeft = k == 0 && c.wide == CellWideSecond;
        const bool cutRight = k == width - 1 && c.wide == CellWideFirst;
        if (cutLeft || cutRight) c = Cell{' ', attr};
        WriteCell(inputColumn + k, StatusRow(), c);
    }
    PlaceCursor(std::min(inputColumn + (cursor - first), ScreenWidth()), StatusRow());
}

// The text of an InputNumber answer: leading blanks, an optional sign, then
// decimal digits or $ and hexadecimal digits, and nothing after them.
bool ParseNumber(const std::string& text, long& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= text.size()) return false;
    long v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v * base + digit;
        if (v > 0xFFFFFFFFFF) return false;  // far beyond any range asked for (32 bits)
    }
    value = negative ? -v : v;
    return true;
}

bool IsKey(KeyCode key, char lower) {
    return key == static_cast<KeyCode>(lower) || key == static_cast<KeyCode>(lower - 'a' + 'A');
}

}  // namespace

void InputLine(std::string& answer, const std::string& prompt, int maxLength, bool upperCase,
               bool noControl) {
    ReplaceAll(answer, CrLf, LineBreakMark);
    const int savedCol = Screen.cursorCol, savedRow = Screen.cursorRow;
    const uint8_t savedMode = ReadCursorShape();
    SetCursorShape(Settings.cursorType);
    const std::string original = answer;

    // The answer is shown in columns P+1..C-1, so the cursor stays within C.
    const int promptLength = static_cast<int>(prompt.size());
    const int width = std::max(0, ScreenWidth() - 1 - promptLength);
    const int inputColumn = std::min(promptLength + 1, ScreenWidth());

    LineEdit edit{answer, 1, maxLength, upperCase, noControl, Cur().format.utf8};
    WriteMessageLine(prompt);
    if (edit.utf8) {
        int shownFrom = 1;
        ShowUtf8Answer(edit, inputColumn, width, shownFrom, Colors().highlightAttr);
    } else {
        Screen.CurrentAttribute = Colors().highlightAttr;
        PlaceCursor(inputColumn, StatusRow());
        WriteAtCursor(answer.substr(0, static_cast<size_t>(width)));
        Screen.CurrentAttribute = Colors().textAttr;
    }
    PlaceCursor(inputColumn, StatusRow());

    int first = 1;
    KeyCode key = ReadKeyCode();
    if (key < 256 || IsUnicodeKey(key) || key == KeyCtrlEnter || key == KeyPaste) answer.clear();
    for (;;) {
        if (key == KeyEsc) answer = original;
        else EditKey(edit, key);
        if (key == KeyEsc || key == KeyEnter) break;

        if (edit.utf8) {
            WriteMessageLine(prompt);
            ShowUtf8Answer(edit, inputColumn, width, first, Colors().messageAttr);
            key = ReadKeyCode();
            continue;
        }
        if (edit.pos > first + width) first = edit.pos - width;
        else if (edit.pos < first) first = edit.pos;
        std::string visible;
        if (first - 1 < edit.Length())
            visible = answer.substr(static_cast<size_t>(first - 1), static_cast<size_t>(width));
        WriteMessageLine(prompt + visible);
        PlaceCursor(std::min(promptLength + (edit.pos - first) + 1, ScreenWidth()), StatusRow());
        key = ReadKeyCode();
    }

    ReplaceAll(answer, LineBreakMark, CrLf);
    Prog.CancelFlag = key == KeyEsc;
    WriteMessageLine("");
    PlaceCursor(savedCol, savedRow);
    SetCursorShape(savedMode);
}

void InputFileName(std::string& answer, const std::string& prompt) {
    InputLine(answer, prompt, MaxNameLength, false, true);
}

void InputNumber(uint32_t& value, const std::string& prompt, uint32_t low, uint32_t high) {
    // Esc leaves with the value given on entry, also after a refused answer:
    // converting the restored text again could refuse it for ever.
    std::string text = std::to_string(value);
    // Five digits take every 16-bit number; a larger range as many as its top.
    const int digits = std::max(5, static_cast<int>(std::to_string(high).size()));
    for (;;) {
        InputLine(text, prompt, digits, false, true);
        if (Prog.CancelFlag) return;
        long number = 0;
        if (ParseNumber(text, number) && number >= low && number <= high) {
            value = static_cast<uint32_t>(number);
            return;
        }
        Beep();
    }
}

void InputNumber(uint16_t& value, const std::string& prompt, uint16_t low, uint16_t high) {
    uint32_t wide = value;
    InputNumber(wide, prompt, low, high);
    value = static_cast<uint16_t>(wide);
}

void PickYesNo(bool& answer, const std::string& prompt) {
    const uint8_t savedMode = ReadCursorShape();
    SetCursorShape(CursorHidden);
    const bool original = answer;
    bool escaped = false;
    for (;;) {
        WriteMessageLine(prompt + (answer ? " Yes" : " No"));
        KeyCode key = ReadKeyCode();
        if (key == ' ' || key == KeyUp || key == KeyDown || key == KeyLeft || key == KeyRight) {
            answer = !answer;
        } else if (IsKey(key, 'y')) {
            answer = true;
            break;
        } else if (IsKey(key, 'n')) {
            answer = false;
            break;
        } else if (key == KeyEnter) {
            break;
        } else if (key == KeyEsc) {
            answer = original;
            escaped = true;
            break;
        } else if (key != KeyPaste) {
            Beep();
        }
    }
    Prog.CancelFlag = escaped;
    WriteMessageLine("");
    SetCursorShape(savedMode);
}

bool AskYesNo(const std::string& prompt) {
    const int savedCol = Screen.cursorCol, savedRow = Screen.cursorRow;
    const uint8_t savedMode = ReadCursorShape();
    ShowMessage(prompt + " (Y/N) ");
    PlaceCursor(std::min(static_cast<int>(prompt.size()) + 8, ScreenWidth()), StatusRow());
    SetCursorShape(Settings.cursorType);
    KeyCode key;
    do key = ReadKeyCode();
    while (!IsKey(key, 'y') && !IsKey(key, 'n') && key != KeyEsc);
    Prog.CancelFlag = key == KeyEsc;
    PlaceCursor(savedCol, savedRow);
    SetCursorShape(savedMode);
    return IsKey(key, 'y');
}

char AskLetter(const std::string& prompt) {
    WriteMessageLine(prompt);
    char letter = 0;
    KeyCode key;
    for (;;) {
        key = ReadKeyCode();
        if (key == KeyEsc) break;
        if (key == KeyPaste) continue;
        if (key < 256) {
            char c = static_cast<char>(key);
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c >= 'A' && c <= 'Z' && prompt.find(c) != std::string::npos) {
                letter = c;
                break;
            }
        }
        Beep();
    }
    Prog.CancelFlag = key == KeyEsc;
    ShowMessage("");
    return letter;
}

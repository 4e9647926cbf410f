// The file picker: a framed list at the right edge of the screen of the files
// matching a mask, then the subdirectories; a directory chosen is entered and
// listed with the same mask.
#include "files/Picker.h"

#include <algorithm>
#include <vector>

#include "buffer/ProgramState.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "input/KeyReader.h"
#include "platform/Platform.h"
#include "screen/Messages.h"
#include "screen/Video.h"

namespace {

constexpr int MaxEntries = 800;
// The box keeps its distance from the right edge (columns 60-77 at 80) and
// takes the rows from 2 to two above the bottom row (2-23 at 25): a taller
// screen lists more names.
constexpr int BoxTop = 2, ListRow = 3, ListWidth = 16;
constexpr size_t NameColumns = ListWidth - 1;  // after the leading blank
int BoxLeft() { return ScreenWidth() - 20; }
int BoxRight() { return ScreenWidth() - 3; }
int BoxBottom() { return StatusRow() - 2; }
int ListCol() { return BoxLeft() + 1; }
int ListRows() { return BoxBottom() - ListRow; }
int PageStep() { return ListRows() - 1; }

struct PickEntry {
    std::string name;  // the name itself, without brackets
    bool isDir = false;
};

// Brackets count toward the 15 columns: a directory name of 14 letters makes 16 and is cut to "[",
// 13 letters and "~", losing its closing bracket. Only the display is cut; the entry keeps its
// whole name for the path.
std::string Shown(const PickEntry& e) {
    std::string s = e.isDir ? "[" + e.name + "]" : e.name;
    if (s.size() > NameColumns) s = s.substr(0, NameColumns - 1) + "~";
    return s;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::vector<PickEntry> ListDirectory(const std::string& mask) {
    std::vector<DirEntry> all;
    SetIOResult(Plat().ListDir(all));
    CheckIO();
    std::vector<std::string> files, dirs;
    bool parent = false;
    const bool atRoot = Plat().CurrentDir() == "/";
    for (const DirEntry& e : all) {
        if (e.isDir) {
            if (e.name == "..") parent = !atRoot;
            else if (e.name[0] != '.') dirs.push_back(e.name);
        } else if (e.name[0] != '.' && MaskMatches(mask, e.name)) {
            files.push_back(e.name);
        }
    }
    // Byte order: std::string compares its chars as unsigned bytes.
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    std::vector<PickEntry> list;
    // Files take their places first, so when the cap is reached it is the directories that are
    // left out.
    for (const std::string& f : files)
        if (list.size() < MaxEntries) list.push_back({f, false});
    if (parent && list.size() < MaxEntries) list.push_back({"..", true});
    for (const std::string& d : dirs)
        if (list.size() < MaxEntries) list.push_back({d, true});
    return list;
}

void DrawList(const std::vector<PickEntry>& list, int first, int selected) {
    const ColorSet& colors = Colors();
    for (int r = 0; r < ListRows(); ++r) {
        const int index = first + r;  // 1-based
        if (index > static_cast<int>(list.size())) {
            WriteCells(ListCol(), ListRow + r, std::string(14, ' '), colors.textAttr);
            continue;
        }
        std::string row = " " + Shown(list[index - 1]);
        row.resize(ListWidth, ' ');
        WriteCells(ListCol(), ListRow + r, row,
                   index == selected ? colors.highlightAttr : colors.textAttr);
    }
}

// The first entry after `selected` starting with letter (either case); `selected` when none.
int FindLetter(const std::vector<PickEntry>& list, int selected, char letter) {
    // The search does not wrap: the same letter pressed again steps to the next match and stays on
    // the last one.
    for (int i = selected + 1; i <= static_cast<int>(list.size()); ++i) {
        const std::string& name = list[i - 1].name;
        if (!name.empty() && Upper(name[0]) == Upper(letter)) return i;
    }
    return selected;
}

// Runs the selection loop over list; returns the chosen entry (1-based), or 0 after Esc.
int SelectEntry(const std::vector<PickEntry>& list) {
    const int count = static_cast<int>(list.size());
    int selected = 1, first = 1;
    for (;;) {
        if (first > selected) first = selected;
        if (selected - first > PageStep()) first = selected - PageStep();
        DrawList(list, first, selected);
        const KeyCode key = ReadBiosKeyOrMouse();
        if (IsMouseKey(key)) {
            // A click on a name chooses it, one outside the frame is Esc.
            if (MouseEventOf(key) != MouseEvent::Press) continue;
            const int column = MouseColumn(key), row = MouseRow(key);
            const int index = first + row - ListRow;
            if (column >= ListCol() && column < ListCol() + ListWidth && row >= ListRow &&
                row < ListRow + ListRows() && index <= count)
                return index;
            if (column < BoxLeft() || column > BoxRight() || row < BoxTop || row > BoxBottom())
                return 0;
            continue;
        }
        switch (key) {
            case KeyUp:
                if (selected > 1) --selected;
                break;
            case KeyDown:
                if (selected < count) ++selected;
                break;
            case KeyPgUp: selected = selected > PageStep() ? selected - PageStep() : 1; break;
            case KeyPgDn:
                selected =
                    selected < count - PageStep() ? selected + PageStep() : std::max(count, 1);
                break;
            case KeyCtrlPgUp: selected = 1; break;
            case KeyCtrlPgDn: selected = std::max(count, 1); break;
            case KeyEnter:
                if (count > 0) return selected;  // nothing to choose in an empty list
                break;
            case KeyEsc: return 0;
            case KeyPaste: break;
            default:
                if (key >= 32 && key <= 127)
                    selected = FindLetter(list, selected, static_cast<char>(key));
                else Beep();
        }
    }
}

// Matches name[n..] against mask[m..] with * (any run) and ? (any one byte).
bool Glob(const std::string& mask, size_t m, const std::string& name, size_t n) {
    size_t starM = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string::npos) {
            // On a mismatch the last * takes one more byte and the rest of the mask is tried
            // again. "*.cpp" against "a.b.cpp": the first dot matches, "b" does not match "c", and
            // the run grows until it is "a.b".
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

// "*.*" against "Makefile" fails at first for want of a dot; cut to "*", it matches.
bool MaskMatches(const std::string& mask, const std::string& name) {
    if (Glob(mask, 0, name, 0)) return true;
    // "NAME.*" takes a name without any dot too, as "*.*" lists every file.
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return Glob(mask.substr(0, mask.size() - 2), 0, name, 0);
    return false;
}

std::string PickFile(const std::string& pattern) {
    const std::string startDir = Plat().CurrentDir();
    std::string full;
    if (!FullPathName(pattern, full)) {
        ShowError(ErrNameTooLong);
        Prog.CancelFlag = true;
        return pattern;
    }
    const size_t slash = full.rfind('/');
    const std::string mask = full.substr(slash + 1);
    const std::string dir = slash == 0 ? "/" : full.substr(0, slash);
    SetIOResult(Plat().ChangeDir(dir));
    CheckIO();

    const int savedCol = Screen.cursorCol, savedRow = Screen.cursorRow;
    const uint8_t savedMode = ReadCursorShape();
    const uint8_t savedAttr = Screen.CurrentAttribute;
    SetCursorShape(CursorHidden);
    Screen.CurrentAttribute = Colors().textAttr;
    SavedArea area = SaveScreenArea(BoxLeft(), BoxTop, BoxRight(), BoxBottom());
    DrawFrame(BoxLeft(), BoxTop, BoxRight(), BoxBottom(), FrameChars);

    std::string chosen;
    bool cancelled = false;
    for (;;) {
        ClearArea(ListCol(), ListRow, ListCol() + ListWidth - 1, ListRow + ListRows() - 1);
        ShowMessage("Searching ...");
        const std::vector<PickEntry> list = ListDirectory(mask);
        ShowMessage(
            "Select file from list with \x18,\x19,PgUp PgDn or press first letter. Enter to load");
        const int pick = SelectEntry(list);
        if (pick == 0) {
            cancelled = true;
            break;
        }
        const PickEntry& e = list[pick - 1];
        if (!e.isDir) {
            chosen = e.name;
            break;
        }
        // A directory that cannot be entered leaves the current one listed again.
        SetIOResult(Plat().ChangeDir(e.name));
        CheckIO();
    }

    ShowMessage("");
    RestoreScreenArea(area, BoxLeft(), BoxTop, BoxRight(), BoxBottom());
    Screen.CurrentAttribute = savedAttr;
    PlaceCursor(savedCol, savedRow);
    SetCursorShape(savedMode);

    std::string result = pattern;
    if (cancelled) {
        Prog.CancelFlag = true;
    } else {
        std::string here = Plat().CurrentDir();
        if (here.empty() || here.back() != '/') here += "/";
        result = here + chosen;
        if (result.size() > static_cast<size_t>(MaxPathLength)) {
            ShowError(ErrNameTooLong);
            Prog.CancelFlag = true;
            result = pattern;
        }
    }
    (void)Plat().ChangeDir(startDir);
    return result;
}

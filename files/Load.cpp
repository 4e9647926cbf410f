// Loading a file into a window (F3, the command line) and inserting one at the
// cursor (Shift+F3). A file is read straight into a gap of the text.
#include "files/Load.h"

#include <vector>

#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Picker.h"
#include "files/Save.h"
#include "input/Prompts.h"
#include "platform/Cell.h"
#include "platform/Platform.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "shell/State.h"

namespace {

// InsertFileAt's work; true when the file did not fit and only its start was taken.
bool InsertFile(const std::string& name, const TextPos& pos) {
    VaviWindow& w = Cur();
    const uint16_t at = pos.offset;
    const bool wasModified = w.modified;
    // The size is known only once the file is read, so the gap takes all the
    // room first and is shrunk to what arrived.
    const uint16_t room = static_cast<uint16_t>(MaxTextLength - w.length);
    if (!OpenGap(at, room)) return false;
    // The file is opened and read in one call, so the message goes up first;
    // a file that cannot be opened must leave row 25 as it found it (a new
    // file shows nothing at all, not even the status line).
    SavedArea messageRow = SaveScreenArea(1, ScreenRows, ScreenCols, ScreenRows);
    const bool statusDue = Screen.StatusLineDue;
    ShowMessage("Reading file " + name);
    size_t got = 0;
    uint64_t size = 0;
    const int result = Plat().ReadFile(name, w.text + at, room, got, size);
    if (result != 0 && got == 0 && size == 0) {
        // It could not be opened: the text is as it was, flag included.
        DeleteBytes(at, room);
        w.modified = wasModified;
        RestoreScreenArea(messageRow, 1, ScreenRows, ScreenCols, ScreenRows);
        Screen.StatusLineDue = statusDue;
        SetIOResult(result);
        CheckIO();
        return false;
    }
    const uint16_t count = static_cast<uint16_t>(size < room ? size : room);
    // A read that stopped early leaves end-of-text bytes behind what it got,
    // so the cut at the first 26 below keeps only bytes of the file.
    for (size_t i = got; i < count; ++i) w.text[at + i] = EndOfTextByte;
    DeleteBytes(static_cast<uint16_t>(at + count), static_cast<uint16_t>(room - count));
    SetIOResult(result);
    CheckIO();
    w.mark = static_cast<uint16_t>(at + count);
    uint16_t k = 0;
    while (k < count && w.text[at + k] != EndOfTextByte) ++k;
    if (k < count) DeleteBytes(static_cast<uint16_t>(at + k), static_cast<uint16_t>(count - k));
    // A cursor on the LF of a CR LF (column 0) now stands on the first
    // inserted byte, which starts its line: its column must be counted again.
    if (w.cursor.offset == at) ComputeColumn(w.cursor);
    ShowMessage("");
    if (size > count) {
        ShowError(ErrPartiallyRead);
        return true;
    }
    return false;
}

// Splits an absolute or relative path into its components, dropping empty ones.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace

bool FullPathName(const std::string& name, std::string& out) {
    std::vector<std::string> resolved;
    if (name.empty() || name[0] != '/') resolved = Components(Plat().CurrentDir());
    for (const std::string& part : Components(name)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!resolved.empty()) resolved.pop_back();
            continue;
        }
        resolved.push_back(part);
    }
    std::string full;
    for (const std::string& part : resolved) full += "/" + part;
    // An empty name stands for the directory itself, as a path ending in "/".
    if (full.empty() || name.empty()) full += "/";
    if (full.size() > static_cast<size_t>(MaxNameLength)) return false;
    out = full;
    return true;
}

void LoadFileIntoWindow(const std::string& name) {
    ClearWindow(Windows.currentWindow);
    if (name.empty()) return;
    VaviWindow& w = Cur();
    std::string full;
    if (!FullPathName(name, full)) {
        ShowError(ErrNameTooLong);
        return;
    }
    w.fileName = full;
    const bool partial = InsertFile(w.fileName, w.cursor);
    w.mark = 0;
    w.modified = false;
    // The text read is where the window's changes start from, not a change.
    DropEdits(w);
    ResetHistory(Windows.currentWindow);
    // Only the start of the file is here: saving it unasked would cut the file short.
    w.partiallyRead = partial;
}

void InsertFileAt(const std::string& name, const TextPos& pos) {
    if (name.size() > static_cast<size_t>(MaxNameLength)) {
        ShowError(ErrNameTooLong);
        return;
    }
    (void)InsertFile(name, pos);
}

void CmdLoadFile() {
    VaviWindow& w = Cur();
    Loading.LoadName = w.fileName.empty() ? "*.*" : w.fileName;
    InputFileName(Loading.LoadName, "Load file: ");
    if (HasWildcard(Loading.LoadName) && !Prog.CancelFlag)
        Loading.LoadName = PickFile(Loading.LoadName);
    if (Prog.CancelFlag) return;
    std::string full;
    if (!Loading.LoadName.empty() && !FullPathName(Loading.LoadName, full)) {
        ShowError(ErrNameTooLong);
        return;
    }
    if (w.modified) {
        if (AskYesNo("File has been changed. Save?")) SaveWindow(Windows.currentWindow);
    }
    if (!Prog.CancelFlag) LoadFileIntoWindow(Loading.LoadName);
}

void CmdInsertFile() {
    Loading.LoadName = "*.*";
    InputFileName(Loading.LoadName, "Insert file: ");
    if (HasWildcard(Loading.LoadName) && !Prog.CancelFlag)
        Loading.LoadName = PickFile(Loading.LoadName);
    if (Prog.CancelFlag || Loading.LoadName.empty()) return;
    InsertFileAt(Loading.LoadName, Cur().cursor);
}

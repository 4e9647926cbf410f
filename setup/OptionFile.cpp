// wyn.conf: its lines read into option assignments, the same lines rewritten
// in place for the options the Alt+K pop-up changed, and the file itself read
// and written through the platform.
#include "setup/OptionFile.h"

#include <algorithm>
#include <memory>

#include "platform/Platform.h"
#include "screen/Messages.h"
#include "setup/Config.h"

// Reads wyn.conf into option assignments at start-up and edits the same text when options are
// saved. Both directions go through SplitLines, so a line that reading takes as an option is found
// again by rewriting, at exact byte offsets. LoadOptions parses the file's lines, puts the
// command-line assignments after them and lets ResolveOptions fill the global Options. SaveOptions
// reads the file afresh, rewrites its text in memory and writes the whole of it back. A file that
// is too large, not the user's own or unreadable is neither used nor overwritten.
const char* const OptionFileName = "wyn.conf";

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool Blank(char c) { return c == ' ' || c == '\t'; }

// One line of the text that says something: not blank, not only a comment.
struct OptionLine {
    uint32_t number = 0;    // 1-based
    std::string_view text;  // the line without its comment and outer blanks
    size_t valueBegin = 0;  // the value's bytes in the whole text, when it has an '='
    size_t valueEnd = 0;
    bool hasEquals = false;
    std::string name;  // the name before '=' in lower case, blanks gone
};

// The views in the result point into the caller's text, which must outlive them. For "Keys = dos #
// x" the name is "keys", valueBegin is 7 and valueEnd is 10, so the comment and the blanks around
// the value stay outside the range.
std::vector<OptionLine> SplitLines(std::string_view all) {
    std::vector<OptionLine> lines;
    // A leading byte order mark is stepped over, or it would become part of the first option's
    // name.
    size_t start = all.substr(0, 3) == ByteOrderMark ? 3 : 0;
    for (uint32_t number = 1; start <= all.size(); ++number) {
        size_t end = all.find('\n', start);
        // Without a final line feed, next lies past all.size() and ends the loop. A text that does
        // end in one gives a last empty line, which is dropped below.
        const size_t next = end == std::string_view::npos ? all.size() + 1 : end + 1;
        if (end == std::string_view::npos) end = all.size();
        if (end > start && all[end - 1] == '\r') --end;
        const size_t comment = all.substr(start, end - start).find('#');
        size_t last = comment == std::string_view::npos ? end : start + comment;
        size_t first = start;
        while (first < last && Blank(all[first])) ++first;
        while (last > first && Blank(all[last - 1])) --last;
        if (first < last) {
            OptionLine line;
            line.number = number;
            line.text = all.substr(first, last - first);
            const size_t equals = line.text.find('=');
            if (equals != std::string_view::npos) {
                line.hasEquals = true;
                size_t nameEnd = first + equals;
                while (nameEnd > first && Blank(all[nameEnd - 1])) --nameEnd;
                for (size_t i = first; i < nameEnd; ++i) {
                    char c = all[i];
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                    line.name += c;
                }
                size_t value = first + equals + 1;
                while (value < last && Blank(all[value])) ++value;
                line.valueBegin = value;
                line.valueEnd = last;
            }
            lines.push_back(std::move(line));
        }
        start = next;
    }
    return lines;
}

std::string Prefixed(uint32_t line, const std::string& problem) {
    return std::string(OptionFileName) + " line " + std::to_string(line) + ": " + problem;
}

const char* const NotOwnNote = "wyn.conf ignored: not the user's own file";
const char* const TooLargeNote = "wyn.conf ignored: larger than 256 KB";

enum class FileRead { Missing, Read, NotOwn, TooLarge, Failed };

// The user's wyn.conf as it stands, read only when it is the user's own.
FileRead ReadOptionFile(const std::string& path, std::string& text, int& result) {
    text.clear();
    result = 0;
    if (path.empty() || !Plat().FileExists(path)) return FileRead::Missing;
    // One byte more than the limit is asked for, so a file that is too large shows itself by got
    // reaching 262,145, without its full size being known.
    const auto buffer = std::make_unique<uint8_t[]>(MaxOptionFileBytes + 1);
    size_t got = 0;
    bool own = false;
    result = Plat().ReadOwnFile(path, buffer.get(), MaxOptionFileBytes + 1, got, own);
    // Ownership is judged only after a read that succeeded; any other outcome is a failure whose
    // code the caller gets through result.
    if (result == 0 && !own) return FileRead::NotOwn;
    if (result != 0) return FileRead::Failed;
    if (got > MaxOptionFileBytes) return FileRead::TooLarge;
    text.assign(reinterpret_cast<const char*>(buffer.get()), got);
    return FileRead::Read;
}

}  // namespace

OptionText ReadOptionText(std::string_view text) {
    OptionText out;
    // A bad line adds its problem, and the lines after it are still read.
    for (const OptionLine& line : SplitLines(text)) {
        OptionAssignment a;
        std::string problem;
        if (ParseOptionAssignment(line.text, a, problem)) {
            a.source = OptionSource::File;
            a.line = line.number;
            out.assignments.push_back(a);
        } else {
            out.problems.push_back(Prefixed(line.number, problem));
        }
    }
    return out;
}

std::string RewriteOptionText(std::string_view text, const std::vector<OptionAssignment>& changes) {
    const std::vector<OptionLine> lines = SplitLines(text);
    struct Replacement {
        size_t begin, end;
        std::string value;
    };
    std::vector<Replacement> replacements;
    std::string appended;
    // New lines end as the text's first line does.
    const size_t firstEnd = text.find('\n');
    // A line feed at offset 0 has no byte before it, hence the test of firstEnd; a text without
    // line feeds gets "\n".
    const std::string lineEnd =
        firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n"
                                                                                         : "\n";
    for (const OptionAssignment& change : changes) {
        if (change.option >= OptionCount) continue;
        const OptionSpec& spec = OptionTable[change.option];
        std::string value = OptionValueText(spec, change.value);
        const OptionLine* last = nullptr;
        // Lines are matched by name without checking their value, so a line such as "keys = foo"
        // is corrected in place. The last match is taken because a later line wins in
        // ResolveOptions; changing an earlier one would have no effect.
        for (const OptionLine& line : lines)
            if (line.hasEquals && line.name == spec.name) last = &line;
        if (last == nullptr) {
            appended.append(spec.name).append(" = ").append(value).append(lineEnd);
            continue;
        }
        // "keys =" with nothing after it gets a blank before the new value.
        if (last->valueBegin == last->valueEnd && text[last->valueBegin - 1] == '=')
            value.insert(0, " ");
        replacements.push_back({last->valueBegin, last->valueEnd, value});
    }
    // Replacing from the back of the text to the front keeps the remaining offsets valid, as a
    // value of another length shifts only the bytes after it.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.begin > b.begin; });
    std::string out(text);
    for (const Replacement& r : replacements) out.replace(r.begin, r.end - r.begin, r.value);
    // A last line left open is closed first, or the first appended option would run on into it. An
    // empty text needs no such line end.
    if (!appended.empty() && !out.empty() && out.back() != '\n') out += lineEnd;
    return out + appended;
}

std::string OptionProblemsNote(const std::vector<std::string>& problems) {
    if (problems.empty()) return {};
    if (problems.size() == 1) return problems[0];
    const size_t more = problems.size() - 1;
    // Three problems give the first one followed by " (2 more bad lines)".
    return problems[0] + " (" + std::to_string(more) +
           (more == 1 ? " more bad line)" : " more bad lines)");
}

std::string OptionFilePath() {
    const std::string dir = UserConfigDir();
    return dir.empty() ? std::string() : ConfigPath(dir, OptionFileName);
}

void LoadOptions(const std::vector<OptionAssignment>& commandLine) {
    std::string text;
    int result = 0;
    std::vector<OptionAssignment> assignments;
    std::string note;
    switch (ReadOptionFile(OptionFilePath(), text, result)) {
        case FileRead::Missing: break;
        case FileRead::NotOwn: note = NotOwnNote; break;
        case FileRead::TooLarge: note = TooLargeNote; break;
        case FileRead::Failed: note = "wyn.conf could not be read: its options are not used"; break;
        case FileRead::Read: {
            OptionText read = ReadOptionText(text);
            assignments = std::move(read.assignments);
            note = OptionProblemsNote(read.problems);
            break;
        }
    }
    assignments.insert(assignments.end(), commandLine.begin(), commandLine.end());
    ResolveOptions(assignments, Options);
    // The note is set last because ResolveOptions replaces the whole state, its note included.
    Options.note = note;
}

bool SaveOptions(const std::vector<OptionAssignment>& changes) {
    const std::string dir = UserConfigDir();
    if (dir.empty()) {
        ShowMessage("No configuration directory: options not saved");
        return false;
    }
    const std::string path = ConfigPath(dir, OptionFileName);
    std::string text;
    int result = 0;
    switch (ReadOptionFile(path, text, result)) {
        // A missing file is no error here: text stays empty and the changes are appended to it.
        case FileRead::Missing:
        case FileRead::Read: break;
        case FileRead::NotOwn: ShowMessage(NotOwnNote); return false;
        case FileRead::TooLarge: ShowMessage(TooLargeNote); return false;
        case FileRead::Failed:
            SetIOResult(result);
            CheckIO();
            return false;
    }
    const std::string rewritten = RewriteOptionText(text, changes);
    // The directory comes first, since the file cannot be written without it. If it cannot be
    // made, the write is skipped and that error code is the one reported.
    result = Plat().MakePrivateDir(dir);
    if (result == 0)
        result = Plat().WritePrivateFileSafely(
            path, reinterpret_cast<const uint8_t*>(rewritten.data()), rewritten.size());
    SetIOResult(result);
    CheckIO();
    if (IOResult.LastIOResult != 0) return false;
    ShowMessage("Options saved in " + HomeShortName(path));
    return true;
}

// Journal records replayed onto a text held in a string: what the tests
// compare a journal with. The editor itself replays records onto a window
// through the text primitives (ApplyJournalRecords); this is the same rule
// without a window, for checking a journal's bytes against the text.
#pragma once

#include <string>
#include <vector>

#include "buffer/Window.h"
#include "files/JournalCodec.h"

// One edit applied to a text without its final 26; false when it does not fit it.
inline bool ApplyEditToText(std::string& text, const Edit& e) {
    if (e.offset < 1 || e.offset - 1u > text.size()) return false;
    const size_t at = e.offset - 1u;
    if (e.removed.size() > text.size() - at) return false;
    if (text.compare(at, e.removed.size(), e.removed) != 0) return false;
    if (text.size() - e.removed.size() + e.inserted.size() > MaxTextLength() - 1u) return false;
    text.replace(at, e.removed.size(), e.inserted);
    return true;
}

// A record's edits applied to text, all or none.
inline bool ApplyRecordToText(std::string& text, const JournalRecord& rec) {
    if (rec.snapshot) {
        if (rec.text.size() > MaxTextLength() - 1u) return false;
        text = rec.text;
        return true;
    }
    const std::string before = text;
    for (const Edit& e : rec.edits) {
        if (!ApplyEditToText(text, e)) {
            text = before;
            return false;
        }
    }
    return true;
}

// Applies records to text in order; false at the first that does not fit,
// the records before it applied.
[[nodiscard]] inline bool ApplyJournalRecordsTo(std::string& text,
                                                const std::vector<JournalRecord>& records) {
    for (const JournalRecord& rec : records)
        if (!ApplyRecordToText(text, rec)) return false;
    return true;
}

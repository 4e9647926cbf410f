// Alt+F in one pass against the walk that edits the window one join, trim and
// break at a time: on random paragraphs, cursors, wrap lengths, marks and
// saved positions, the two leave the same bytes, cursor, mark, saved
// positions and changed mark, and one undo step that goes back to the same
// text, cursor and mark (and forward again).
#include <random>
#include <sstream>
#include <string>

#include "Fixture.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "platform/KeyCodes.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"
#include "vavi/LineCmds.h"
#include "vavi/Paragraph.h"

namespace {

// Words, separators and line ends of every kind the walk meets: indented
// lines, blank lines, runs of spaces, punctuation, words longer than the
// line, a lone CR and a lone LF.
std::string RandomText(std::mt19937& rng, bool utf8Words) {
    static const char* const words[] = {"a",     "an", "word",  "ragged", "paragraph",
                                        "x",     "to", "be",    "format", "extraordinarily",
                                        "lines", "of", "text,", "end.",   "colon:"};
    static const char* const beyond[] = {"caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "e\xCC\x81"};
    std::string t;
    const int lines = 1 + static_cast<int>(rng() % 40);
    for (int l = 0; l < lines; ++l) {
        if (rng() % 4 == 0) t.append(rng() % 6, ' ');
        const int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) {
            if (k > 0) t.append(1 + (rng() % 5 == 0 ? rng() % 3 : 0), rng() % 9 == 0 ? ',' : ' ');
            if (utf8Words && rng() % 7 == 0) t += beyond[rng() % 3];
            else if (rng() % 25 == 0) t += std::string(10 + rng() % 80, 'L');
            else t += words[rng() % 15];
        }
        if (rng() % 6 == 0) t.append(rng() % 3, ' ');
        const unsigned end = rng() % 30;
        t += end == 0 ? "\r" : end == 1 ? "\n" : end < 6 ? "\r\n\r\n" : "\r\n";
    }
    if (rng() % 5 == 0) t.resize(t.size() - 2 + rng() % 2);  // without its last line end
    return t;
}

struct Start {
    std::string text;
    uint16_t cursor = 1;
    uint16_t mark = 0;
    std::vector<uint16_t> saved;
    bool modified = false;
    bool utf8 = false;
    uint16_t wrap = 20;
    bool autoIndent = true;
};

class ParagraphTest : public EditorTest {
protected:
    void Begin(const Start& s) {
        ResetState();
        Settings.wrapLength = s.wrap;
        Settings.autoIndent = s.autoIndent;
        SetText(s.text);
        Cur().format.utf8 = s.utf8;
        SetCursor(s.cursor);
        KeepOnCharBoundaries(Cur());
        Cur().mark = s.mark;
        for (uint16_t p : s.saved) Cur().savedPositions[++Cur().savedCount] = p;
        Cur().modified = s.modified;
    }

    // Alt+F as the dispatcher runs it, with the given way of formatting.
    void Format(void (*how)()) {
        NoteCommandStart();
        how();
        KeepOnCharBoundaries(Cur());
        ApplyWantedColumn(Cur(), KeyAltF);
        FinishCommand(KeyAltF, false);
    }

    std::string State() const {
        const VaviWindow& w = Cur();
        std::ostringstream s;
        s << "text=" << Text() << "\ncursor=" << w.cursor.offset << "," << w.cursor.line << ","
          << w.cursor.column << " mark=" << w.mark << " modified=" << w.modified << "\nsaved=";
        for (int i = 1; i <= w.savedCount; ++i) s << w.savedPositions[i] << " ";
        const UndoHistory& h = Histories.windows[1];
        s << "\nsteps=" << h.steps.size() - h.stepHead << " done=" << h.done << ":";
        for (size_t k = h.stepHead; k < h.steps.size(); ++k) {
            const UndoStep& st = h.steps[k];
            s << " " << st.cursorBefore << "," << st.markBefore << "," << st.cursorAfter << ","
              << st.markAfter;
        }
        return s.str();
    }

    // The state after Alt+F, after an undo and after the redo.
    std::string Run(const Start& s, void (*how)()) {
        Begin(s);
        Format(how);
        std::string all = State();
        Press("<M-u>");
        all += "\n-- undone\n" + Text() + "\n" + std::to_string(Cur().cursor.offset) + "," +
               std::to_string(Cur().mark) + "," + std::to_string(Cur().modified);
        Press("<M-o>");
        all += "\n-- redone\n" + Text() + "\n" + std::to_string(Cur().cursor.offset) + "," +
               std::to_string(Cur().mark) + "," + std::to_string(Cur().modified);
        return all;
    }
};

int OnePasses = 0;  // formats the one pass took, not the walk on the window

void OnePassElseByEdits() {
    if (FormatParagraphInOnePass()) ++OnePasses;
    else FormatParagraphByEdits();
}

TEST_F(ParagraphTest, OnePassLeavesWhatTheWalkByEditsLeaves) {
    OnePasses = 0;
    int cases = 0;
    // Walks that change nothing (a trim of no spaces leaves no step) and
    // walks that join and break the same lines.
    const struct {
        const char* name;
        const char* text;
        uint16_t cursor, wrap;
    } fixed[] = {
        {"one word before a blank line", "word\r\n\r\nnext", 1, 20},
        {"a formatted paragraph", "one two\r\nthree four\r\n", 1, 10},
        {"a line end broken where it was joined", "x aaa\r\nbbb\r\n", 3, 5},
        {"the cursor on the final line end", "abc\r\n", 4, 10},
    };
    for (const auto& f : fixed) {
        SCOPED_TRACE(f.name);
        Start s;
        s.text = f.text;
        s.cursor = f.cursor;
        s.wrap = f.wrap;
        EXPECT_EQ(Run(s, OnePassElseByEdits), Run(s, FormatParagraphByEdits));
        ++cases;
    }
    std::mt19937 rng(2026);
    for (int round = 0; round < 800; ++round) {
        Start s;
        s.utf8 = round % 5 == 4;
        s.text = RandomText(rng, s.utf8 && rng() % 2 == 0);
        s.cursor = static_cast<uint16_t>(1 + rng() % (s.text.size() + 1));
        s.wrap = static_cast<uint16_t>(1 + rng() % 60);
        s.autoIndent = rng() % 3 != 0;
        if (rng() % 2 == 0) s.mark = static_cast<uint16_t>(1 + rng() % (s.text.size() + 1));
        for (unsigned k = rng() % 4; k > 0; --k)
            s.saved.push_back(static_cast<uint16_t>(1 + rng() % (s.text.size() + 1)));
        s.modified = rng() % 2 == 0;
        SCOPED_TRACE("round " + std::to_string(round) + ", wrap " + std::to_string(s.wrap) +
                     ", cursor " + std::to_string(s.cursor) + (s.utf8 ? ", UTF-8" : "") + "\n" +
                     s.text);
        const std::string byEdits = Run(s, FormatParagraphByEdits);
        const std::string onePass = Run(s, OnePassElseByEdits);
        ASSERT_EQ(onePass, byEdits);
        ++cases;
    }
    // Most cases must have been the one pass's, not the walk's it falls back on.
    EXPECT_GT(OnePasses * 10, cases * 7) << OnePasses << " of " << cases;
}

// Near a full text a line break may not fit on the way: the walk on the
// window runs instead and shows error 1 where it always did.
TEST_F(ParagraphTest, ATextThatWouldPassItsRoomIsFormattedByEdits) {
    std::string text;
    while (text.size() < MaxTextLength() - 200u) text += "word word word word word word\r\n";
    text += "a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j";
    const auto start = static_cast<uint16_t>(text.rfind("\r\n") + 3);
    while (text.size() < MaxTextLength() - 2u) text += " z";
    Start s;
    s.text = text;
    s.cursor = start;
    s.wrap = 4;
    Begin(s);
    EXPECT_FALSE(FormatParagraphInOnePass());
    EXPECT_EQ(Text(), text) << "the window is untouched";
    QueueErrorAnswer();
    const std::string byEdits = Run(s, FormatParagraphByEdits);
    QueueErrorAnswer();
    const std::string viaCommand = Run(s, CmdFormatParagraph);
    EXPECT_EQ(viaCommand, byEdits);
}

}  // namespace

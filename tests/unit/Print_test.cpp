// The printer byte stream: margins, page ends, footers, form feeds; the three
// print commands; printer errors and the question after a key press.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "print/Print.h"
#include "screen/Messages.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

// Tests set the paging options, print, and compare platform.printed with a stream written out in
// full, so one extra or lost margin or line end fails. Some call PrintRange directly; others press
// the command keys and so go through the editor's questions and messages as well.
class PrintTest : public EditorTest {
protected:
    // Sets the four options together, so that no default takes part in a test that calls it. A
    // page length of 0 turns paging off, and the page number option then has no effect.
    void Paging(uint16_t pageLength, bool pageNumbers, uint16_t topMargin, uint16_t leftMargin) {
        Settings.pageLength = pageLength;
        Settings.pageNumbers = pageNumbers;
        Settings.topMargin = topMargin;
        Settings.leftMargin = leftMargin;
    }
    // Positions count from 1 and the length includes the final 26, so length - 1 is the last byte
    // to print. An empty text has length 1 and gives the empty range 1 to 0.
    void PrintAll() { PrintRange(1, static_cast<uint16_t>(Cur().length - 1)); }
    static std::string Repeat(const std::string& s, int n) {
        std::string all;
        for (int i = 0; i < n; ++i) all += s;
        return all;
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    std::string Row25() const {
        std::string r = ScreenRow(25);
        return r.substr(0, r.find_last_not_of(' ') + 1);
    }
};

// One job: the paging options, the text put in the window, and the complete byte stream the
// printer must receive for it.
struct StreamCase {
    const char* name;
    uint16_t pageLength, topMargin, leftMargin;
    bool pageNumbers;
    std::string text;
    std::string expected;
};

// A page holds the page length less the top margin, and less two more lines when pages are
// numbered: length 5 with numbers takes 5 - 2 = 3 text lines, length 4 with a top margin of 1 also
// takes 3. Where nothing is left, as with 2 - 2 or 3 - 3, the text goes out unpaged.
TEST_F(PrintTest, ByteStreams) {
    const std::string ff = "\f", crlf = "\r\n";
    // A full page, or a form feed in the text, is closed by two line ends and the footer. The last
    // page is filled instead: its count starts at 1 and grows with each CR, and the line ends sent
    // are the page length less that count. In the numbered five-line case the last page has one
    // CR, so 5 - 2 = 3 line ends precede its footer.
    const std::vector<StreamCase> cases = {
        {"no paging: top margin, a margin after every CR, footer ignored", 0, 2, 3, true,
         "ab\r\ncd\r\n", "\r\n\r\n   ab\r   \ncd\r   \n"},
        {"left margin 5 on every line", 0, 0, 5, false, "one\r\ntwo\rsix",
         "     one\r     \ntwo\r     six"},
        {"lone LF is no line end", 0, 0, 2, false, "a\nb", "  a\nb"},
        {"three text lines per page with numbers", 5, 0, 0, true, "1\r\n2\r\n3\r\n4\r\n5",
         "1\r\n2\r\n3\r" + crlf + crlf + "Pag  1" + ff + "\n4\r\n5" + crlf + crlf + crlf +
             "Pag  2" + ff},
        {"top margin and margin on every page, no numbers", 4, 1, 1, false, "a\rb\rc\rd\re",
         // The margin after the CR goes out before the page end.
         "\r\n a\r b\r c\r " + ff + "\r\n d\r e"},
        {"text ending on a page end", 3, 0, 0, true, "a\r",
         "a\r" + crlf + crlf + "Pag  1" + ff + crlf + crlf + "Pag  2" + ff},
        {"form feed of the text ends the page once", 6, 0, 0, true, "a\r\fb",
         "a\r" + crlf + crlf + "Pag  1" + ff + "b" + Repeat(crlf, 5) + "Pag  2" + ff},
        {"form feed without numbers is one form feed", 6, 0, 0, false, "a\fb", "a" + ff + "b"},
        {"form feed without paging goes out as it is", 0, 0, 0, true, "a\r\fb", "a\r\fb"},
        {"page length 2 with numbers: unpaged", 2, 0, 0, true, "a\rb\rc", "a\rb\rc"},
        {"top margin fills the page: unpaged", 3, 3, 0, false, "a\rb", "\r\n\r\n\r\na\rb"},
        {"one text line below the top margin", 3, 2, 0, false, "a\rb",
         "\r\n\r\na\r" + ff + "\r\n\r\nb"},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is reset before the text and options are set, so that a case does not inherit
        // the window or paging of the one before.
        ResetState();
        platform.printed.clear();
        SetText(c.text);
        Paging(c.pageLength, c.pageNumbers, c.topMargin, c.leftMargin);
        PrintAll();
        EXPECT_EQ(platform.printed, c.expected);
        EXPECT_EQ(Row25(), "Printing completed");
    }
}

// The text runs over one page end, which shows both kinds of footer: the one after a full page and
// the one that closes the job.
TEST_F(PrintTest, SixtySixLinePagesWithNumbers) {
    std::string text;
    for (int n = 1; n <= 70; ++n) text += "L" + std::to_string(n) + "\r\n";
    SetText(text);
    Paging(66, true, 0, 0);
    PrintAll();
    // 64 text lines on page 1; the LF of line 64 opens page 2.
    std::string expected;
    for (int n = 1; n <= 63; ++n) expected += "L" + std::to_string(n) + "\r\n";
    expected += "L64\r\r\n\r\nPag  1\f\n";
    for (int n = 65; n <= 69; ++n) expected += "L" + std::to_string(n) + "\r\n";
    // Line 70 is the sixth on page 2; its CR brings the count to 7, so 59 line
    // ends bring the footer to line 66 as on page 1.
    expected += "L70\r\n" + Repeat("\r\n", 59) + "Pag  2\f";
    EXPECT_EQ(platform.printed, expected);
    // Both pages belong to one printer job; a page end does not open another.
    EXPECT_EQ(platform.printerJobs, 1);
}

TEST_F(PrintTest, PageNumbersFromTenUseBothPositions) {
    // One text line per page: every CR ends a page.
    SetText("1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11");
    // Three lines less the two kept for the footer leave one line of text.
    Paging(3, true, 0, 0);
    PrintAll();
    std::string expected;
    // The number is set right-aligned in two places, so the blank before 1 to 9 gives way to the
    // first digit at 10.
    const char* labels[] = {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10"};
    for (int n = 1; n <= 10; ++n)
        expected += std::to_string(n) + "\r\r\n\r\nPag " + labels[n - 1] + "\f";
    // The eleventh line has no CR, so the count is still 1 and 3 - 1 = 2 line ends come before the
    // footer.
    expected += "11\r\n\r\nPag 11\f";
    EXPECT_EQ(platform.printed, expected);
}

// With nothing to print, the top margin, left margin and footer stay away too, although all are
// switched on. The job still reports that it completed.
TEST_F(PrintTest, EmptyRangesSendNothing) {
    Paging(66, true, 3, 4);
    SetText("");
    PrintAll();
    EXPECT_EQ(platform.printed, "");
    EXPECT_EQ(Row25(), "Printing completed");

    SetText("abc|def", true);
    Cur().mark = Cur().cursor.offset;  // a block of no bytes
    Press("<S-F8>");
    EXPECT_EQ(platform.printed, "");
    EXPECT_EQ(Row25(), "Printing completed");
}

TEST_F(PrintTest, PrintFileAsksFirst) {
    SetText("ab\r\ncd");
    // Answering No must leave the printer unopened, hence the check of the job count as well as of
    // the bytes.
    Press("<M-p>n");
    EXPECT_EQ(platform.printed, "");
    EXPECT_EQ(platform.printerJobs, 0);
    Press("<M-p>y");
    EXPECT_EQ(platform.printed, "ab\r\ncd") << "every byte but the final 26";
    EXPECT_EQ(platform.printerJobs, 1);
    EXPECT_EQ(Row25(), "Printing completed");
}

// The block runs from the lower position up to, but not including, the higher one. Counted from 1,
// positions 3 to 6 of the text hold 2345, and swapping mark and cursor changes nothing.
TEST_F(PrintTest, PrintBlockEitherWayRound) {
    SetText("0123456789");
    struct Case {
        uint16_t mark, cursor;
    };
    for (const Case c : {Case{3, 7}, Case{7, 3}}) {
        SCOPED_TRACE(c.mark);
        platform.printed.clear();
        SetCursor(c.cursor);
        Cur().mark = c.mark;
        Press("<S-F8>");
        EXPECT_EQ(platform.printed, "2345");
        EXPECT_EQ(Cur().mark, c.mark) << "printing keeps the block";
    }
}

TEST_F(PrintTest, PrintBlockWithoutMark) {
    SetText("abc");
    Press("<S-F8>");
    // The message waits for a key, so it is read from the frame shown during that wait and not
    // from the screen afterwards.
    EXPECT_EQ(platform.FrameRow(25).substr(0, 32), "No block defined (Press any key)");
    EXPECT_EQ(platform.printed, "");
    EXPECT_EQ(platform.printerJobs, 0);
}

// The form feed goes out bare: the paging options set here add no footer and no margin to it.
TEST_F(PrintTest, EjectSendsOneFormFeed) {
    Paging(66, true, 5, 5);
    Press("<M-e>");
    EXPECT_EQ(platform.printed, "\f");
    EXPECT_EQ(platform.printerJobs, 1);
}

TEST_F(PrintTest, PrinterErrorsStopTheJob) {
    struct Case {
        const char* name;
        int openError, writeError, endError;
        const char* text;
    };
    // Each row fails at one stage only, opening, writing or ending the job, so the sum of the
    // three codes checked below is the code of that stage.
    const Case cases[] = {
        {"cannot open", 152, 0, 0, "Drive not ready (Press any key)"},
        {"write fails", 0, 160, 0, "Device write fault (Press any key)"},
        {"job ends badly", 0, 0, 160, "Device write fault (Press any key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        platform.input.clear();
        platform.printed.clear();
        platform.printerOpenError = c.openError;
        platform.printerWriteError = c.writeError;
        platform.printerEndError = c.endError;
        platform.bells = 0;
        SetText("x\r\ny");
        Paging(66, true, 0, 0);
        // No key is left to answer the error display, so the frame shows it.
        Press("<M-p>y");
        EXPECT_EQ(platform.FrameRow(25).substr(0, std::string(c.text).size()), c.text);
        EXPECT_EQ(Row25(), "Printing aborted");
        EXPECT_EQ(IOResult.LastIOResult, c.openError + c.writeError + c.endError);
        EXPECT_EQ(platform.bells, 1) << "one error shown, not one per byte";
    }
    // Alt+E reports the same way.
    ResetState();
    platform.printerOpenError = 0;
    // The last row above left an end error set; it is cleared so that the failure comes from
    // writing the form feed.
    platform.printerEndError = 0;
    platform.printerWriteError = 160;
    platform.bells = 0;
    Press("<M-e>");
    EXPECT_EQ(platform.FrameRow(25).substr(0, 18), "Device write fault");
    EXPECT_EQ(IOResult.LastIOResult, 160);
}

TEST_F(PrintTest, KeyDuringPrintingAsksToAbort) {
    struct Case {
        const char* name;
        const char* answer;  // keys for the question, in key notation
        bool stops;
    };
    // The highlight starts on Yes, so Enter alone stops the job and Down is needed to reach No.
    // Esc stops it whatever is highlighted.
    const std::vector<Case> cases = {
        {"Esc with Yes highlighted", "<Esc>", true},
        {"Enter on Yes", "<Enter>", true},
        {"Y", "y", true},
        {"down to No and Enter", "<Down><Enter>", false},
        {"N", "N", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        platform.input.clear();
        platform.printed.clear();
        SetText("ab\rcd");
        Paging(5, true, 0, 0);
        // 'q' is waiting when the first byte has gone out; FlushKeyboard
        // discards it and stops at the pause, so the question reads the rest.
        Queue("<M-p>yq");
        platform.PushTimeout();
        Queue(c.answer);
        Press({});
        const std::string footer = "Pag  1\f";
        if (c.stops) {
            // The closing footer still finishes the page.
            EXPECT_EQ(platform.printed, "a" + Repeat("\r\n", 4) + footer);
            EXPECT_EQ(Row25(), "Printing aborted");
        } else {
            EXPECT_EQ(platform.printed, "ab\rcd" + Repeat("\r\n", 3) + footer);
            EXPECT_EQ(Row25(), "Printing completed");
        }
        EXPECT_EQ(Text(), "ab\rcd") << "no key reached the text";
        // The question was on the screen while it waited.
        bool sawTitle = false;
        for (int r = 1; r <= 24; ++r)
            sawTitle =
                sawTitle || platform.FrameRow(r).find("Abort Printing?") != std::string::npos;
        EXPECT_TRUE(sawTitle);
    }
}

TEST_F(PrintTest, ClosingFooterSkippedWhenAKeyIsWaiting) {
    SetText("a");
    Paging(5, true, 0, 0);
    // The key at the only byte brings the question; No goes on, and the key
    // typed after it is waiting when the closing footer is due.
    Queue("<M-p>yq");
    platform.PushTimeout();
    // The n answers the question and End stays in the queue, so a key is pending when the last
    // page would be filled.
    Queue("n<End>");
    Press({});
    EXPECT_EQ(platform.printed, "a");
    EXPECT_EQ(Row25(), "Printing completed");

    // The same job with nothing waiting fills the page.
    platform.printed.clear();
    Press("<M-p>y");
    EXPECT_EQ(platform.printed, "a" + Repeat("\r\n", 4) + "Pag  1\f");
}

// The hang-up is set before printing starts, so not even the first byte goes out, and the closing
// footer is left off as well.
TEST_F(PrintTest, HangupStopsTheJob) {
    SetText("abc");
    Paging(66, true, 0, 0);
    Prog.Hangup = true;
    PrintAll();
    EXPECT_EQ(platform.printed, "");
    EXPECT_EQ(Row25(), "Printing aborted");
}

TEST_F(PrintTest, LargeJobArrivesWhole) {
    // More bytes than one write hands over.
    std::string text;
    for (int n = 0; n < 3000; ++n) text += "line\r\n";
    SetText(text);
    Settings.leftMargin = 2;
    PrintAll();
    std::string expected = "  ";
    // The margin follows each CR, the last one included, and so stands before the LF. The stream
    // is 2 + 3000 * 8 = 24002 bytes.
    for (int n = 0; n < 3000; ++n) expected += "line\r  \n";
    EXPECT_EQ(platform.printed, expected);
}

TEST_F(PrintTest, AUtf8WindowPrintsItsUtf8AndAByteWindowItsBytes) {
    const std::string utf8 = "caf\xC3\xA9 \xE4\xB8\xAD\r\n\xF0\x9F\x91\x8D";
    for (const bool isUtf8 : {true, false}) {
        SCOPED_TRACE(isUtf8 ? "UTF-8 window" : "byte window");
        platform.printed.clear();
        Paging(0, false, 0, 2);
        SetText(isUtf8 ? utf8 : "caf\x82\r\n\xB3");
        // The window's format is switched after the text is in place. In either format the bytes
        // go out as stored, and the margin is added only at the start and after the CR.
        Cur().format.utf8 = isUtf8;
        PrintAll();
        EXPECT_EQ(platform.printed, isUtf8 ? "  caf\xC3\xA9 \xE4\xB8\xAD\r  \n\xF0\x9F\x91\x8D"
                                           : "  caf\x82\r  \n\xB3");
    }
}

}  // namespace

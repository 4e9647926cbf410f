// Printing a range of the current text with top and left margins, page ends
// with the "Pag" footer and form feeds; the whole text (Alt+P), the block
// (Shift+F8) and a lone page eject (Alt+E).
#include "print/Print.h"

#include <string>
#include <vector>

#include "buffer/ProgramState.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "input/Prompts.h"
#include "platform/Platform.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"

namespace {

constexpr uint8_t Blank = 32;
constexpr size_t ChunkBytes = 4096;  // bytes gathered before one PrinterWrite

// One print job: its counters and the bytes not yet handed to the printer.
struct PrintJob {
    uint32_t lineOnPage = 1;   // 1-based line the next byte lands on
    uint32_t page = 1;         // 1-based page number
    uint32_t textLines = 0;    // text lines per page
    bool paging = false;       // page ends and footers are made
    bool pageStartDue = true;  // the next byte begins a page
    bool aborted = false;
    bool failed = false;   // the printer reported an error
    bool stopped = false;  // stopped while the printer was busy: nothing more is sent
    std::vector<uint8_t> pending;
    PopupMenu* question = nullptr;  // the printing question, asked while the printer is busy
    const char* note = "";          // the message that stands while the job runs
};

constexpr const char* PrintingNote = "Printing. Press any key to interrupt";
constexpr const char* CommandStoppedNote =
    "Printer command stopped: it did not end within 2 seconds";

// The printing question after a key press; true when the job is to stop.
bool AskAbort(PopupMenu& question) {
    FlushKeyboard();
    uint8_t pick = 1, result = 0;
    ShowPopupMenu(question, false, pick, result);
    // Only the pick counts: Esc with "Yes" highlighted stops as well.
    return pick == 1;
}

// A key (or a signal) came while the printer was busy: true when the job is to stop.
bool InterruptedWhileBusy(PrintJob& job) {
    if (!KeyWaiting()) return Prog.Hangup;
    if (job.question == nullptr) return true;
    if (AskAbort(*job.question)) return true;
    if (Prog.Hangup) return true;
    ShowMessage(job.note);
    FlushScreen();
    return false;
}

// Hands bytes to the printer; an error is shown and ends the job. While the
// printer is busy a key brings up the printing question.
void SendToPrinter(PrintJob& job, const uint8_t* data, size_t len) {
    size_t done = 0;
    while (done < len && !job.failed && !job.stopped) {
        size_t sent = 0;
        const int result = Plat().PrinterWrite(data + done, len - done, sent);
        done += sent;
        if (result == 0) break;
        if (result == PrinterInputWaiting) {
            if (InterruptedWhileBusy(job)) job.aborted = job.stopped = true;
            continue;
        }
        SetIOResult(result);
        CheckIO();
        job.failed = true;
        job.aborted = true;
    }
}

// Hands the gathered bytes to the printer.
void Flush(PrintJob& job) {
    if (!job.pending.empty() && !job.failed && !job.stopped)
        SendToPrinter(job, job.pending.data(), job.pending.size());
    job.pending.clear();
}

void Send(PrintJob& job, uint8_t b) {
    if (job.failed || job.stopped) return;
    job.pending.push_back(b);
    if (job.pending.size() >= ChunkBytes) Flush(job);
}

void Send(PrintJob& job, const std::string& s) {
    for (unsigned char c : s) Send(job, c);
}

void SendLineEnd(PrintJob& job) {
    Send(job, Cr);
    Send(job, Lf);
}

void SendMargin(PrintJob& job) {
    for (uint32_t i = 0; i < Settings.leftMargin; ++i) Send(job, Blank);
}

std::string PageLabel(uint32_t page) { return "Pag " + NumberToText(page, 2); }

void StartPage(PrintJob& job) {
    for (uint32_t i = 0; i < Settings.topMargin; ++i) SendLineEnd(job);
    job.lineOnPage = static_cast<uint32_t>(Settings.topMargin + 1);
    SendMargin(job);
    job.pageStartDue = false;
}

void EndPage(PrintJob& job) {
    if (Settings.pageNumbers) {
        SendLineEnd(job);
        SendLineEnd(job);
        Send(job, PageLabel(job.page));
    }
    Send(job, FormFeed);
    job.lineOnPage = 1;
    ++job.page;
    job.pageStartDue = true;
}

// Fills the last page so that its footer sits where full pages have theirs.
void ClosingFooter(PrintJob& job) {
    const int lineEnds = job.textLines + 2 - job.lineOnPage;
    for (int i = 0; i < lineEnds; ++i) SendLineEnd(job);
    Send(job, PageLabel(job.page));
    Send(job, FormFeed);
    Flush(job);
}

}  // namespace

void PrintRange(uint32_t first, uint32_t last) {
    PopupMenu question;
    FillPopupMenu(question, "Abort Printing?", {"Yes", "No"}, 6);
    ShowMessage(PrintingNote);
    // The note must stand on the terminal while a slow printer is waited for.
    FlushScreen();

    PrintJob job;
    job.question = &question;
    job.note = PrintingNote;
    const int textLines = Settings.pageNumbers ? Settings.pageLength - 2 : Settings.pageLength;
    // Settings that leave no room for a text line on a page print unpaged.
    job.paging = Settings.pageLength > 0 && textLines > 0 && Settings.topMargin < textLines;
    job.textLines = static_cast<uint32_t>(textLines > 0 ? textLines : 0);

    if (last >= first) {
        const int opened = Plat().PrinterBegin();
        if (opened != 0) {
            SetIOResult(opened);
            CheckIO();
            job.failed = true;
            job.aborted = true;
        }
        const uint8_t* text = Cur().text;
        for (uint32_t i = first; i <= last && !job.aborted; ++i) {
            if (Prog.Hangup) {
                job.aborted = true;
                break;
            }
            const uint8_t b = text[i];
            if (job.pageStartDue) StartPage(job);
            // With paging a form feed of the text is the page end's own: the
            // footer goes before it and it is sent only once.
            const bool textPageEnd = job.paging && b == FormFeed;
            if (!textPageEnd) Send(job, b);
            if (b == Cr) {
                ++job.lineOnPage;
                SendMargin(job);
            }
            if (job.paging && (job.lineOnPage > job.textLines || textPageEnd)) EndPage(job);
            if (job.failed || job.stopped) break;
            if (KeyWaiting()) {
                // The gathered bytes wait until the question is answered: the
                // printer may be too busy to take them now.
                job.aborted = AskAbort(question);
                if (!job.aborted) ShowMessage(PrintingNote);
            }
        }
        // The closing footer also finishes the last page of a job the user
        // stopped; after a printer error, a stop while the printer was busy
        // or a hangup nothing more is sent.
        if (job.paging && Settings.pageNumbers && !job.failed && !job.stopped && !Prog.Hangup &&
            !KeyWaiting())
            ClosingFooter(job);
        Flush(job);
        if (opened == 0) {
            const int closed = Plat().PrinterEnd();
            if (closed == PrinterCommandStopped) {
                ShowMessage(CommandStoppedNote);
                return;
            }
            if (closed != 0 && !job.failed) {
                SetIOResult(closed);
                CheckIO();
                job.aborted = true;
            }
        }
    }
    ShowMessage(job.aborted ? "Printing aborted" : "Printing completed");
}

void CmdPrintFile() {
    if (!AskYesNo("Print entire file buffer?")) return;
    PrintRange(1, static_cast<uint32_t>(Cur().length - 1));
}

void CmdPrintBlock() {
    const VaviWindow& w = Cur();
    if (w.mark == 0) {
        ShowError(ErrNoBlock);
        return;
    }
    const uint32_t start = w.mark < w.cursor.offset ? w.mark : w.cursor.offset;
    const uint32_t end = w.mark < w.cursor.offset ? w.cursor.offset : w.mark;
    // An empty block gives last < first: the messages and no bytes.
    PrintRange(start, static_cast<uint32_t>(end - 1));
}

void CmdEjectPage() {
    const int opened = Plat().PrinterBegin();
    if (opened != 0) {
        SetIOResult(opened);
        CheckIO();
        return;
    }
    // A busy printer is waited for like a print job's, with its question.
    PopupMenu question;
    FillPopupMenu(question, "Abort Printing?", {"Yes", "No"}, 6);
    PrintJob job;
    job.question = &question;
    const uint8_t formFeed = FormFeed;
    SendToPrinter(job, &formFeed, 1);
    const int closed = Plat().PrinterEnd();
    if (closed == PrinterCommandStopped) {
        ShowMessage(CommandStoppedNote);
        return;
    }
    if (job.failed) return;  // its error has been shown
    SetIOResult(closed);
    CheckIO();
}

"""Printing in tmux to a file named by WYN_PRINTER: Alt+P with the default
settings, paging with margins and page numbers set through the setup menu and
through a WYN.DAT, Shift+F8 with a block, Alt+E, and a printer that cannot be
opened. Every job's bytes are compared with the file byte for byte. Then the
printers that fail: one that takes nothing or never ends, a FIFO without a
reader, a command that fails, a key or a signal while the job is stuck."""

import os
import signal
import tempfile
import unittest

from tmuxharness import PRESS, Editor, main, printer_pipe_full, wait_status, wyn_dat

STOPPED = "Printer command stopped: it did not end within 2 seconds"


def start_print(ed):
    ed.press("<M-p>")
    ed.wait_rows(["Print entire file buffer? (Y/N)"], first=25)
    ed.press("y")


def print_all(ed):
    start_print(ed)
    ed.wait_rows(["Printing completed"], first=25)


def set_number(ed, top_item, item, prompt, value):
    """Shift+F1 already open: choose a printer or other item and answer its number prompt."""
    ed.wait_text(" SetUp ")
    ed.press("<Down>" * top_item + "<Enter>")
    ed.press("<Down>" * item + "<Enter>")
    ed.wait_text(prompt, row=25)
    ed.type(str(value))
    ed.wait_rows([prompt + str(value)], first=25)
    ed.press("<Enter>")


# Four short lines on pages of 5 lines with page numbers (3 text lines a page),
# a top margin of 1 and a left margin of 2. The margin goes out after every CR,
# so it stands between the CR and its LF; the LF of a page's last line opens
# the next page; the last page is filled up so its footer sits where the others do.
PAGED_TEXT = "a\r\nb\r\nc\r\nd\r\n"
PAGED_STREAM = (b"\r\n" b"  a\r  \nb\r  " b"\r\n\r\nPag  1\x0c"
                b"\r\n" b"  \nc\r  \nd\r  " b"\r\n\r\nPag  2\x0c"
                b"\r\n" b"  \n" b"\r\n\r\n\r\nPag  3\x0c")


class Printing(unittest.TestCase):
    def test_whole_text_then_a_block_then_a_page_eject(self):
        text = "Dear all,\r\nthe party is on.\r\n\x0cP.S. bring food\r\n"
        out = "printed.out"    # relative: next to the text, in the editor's directory
        with Editor(args=["p.txt"], files={"p.txt": text}, env={"WYN_PRINTER": out}) as ed:
            ed.wait_rows(["Dear all,"])
            print_all(ed)
            # Without paging the text goes out as it is, form feed included,
            # and without the final end-of-file byte.
            ed.wait_file(out, text.encode("latin-1"))

            # A block: from the mark up to the byte before the cursor.
            ed.press("<Down><C-Right>")        # on "party"
            ed.press("<F5><C-Right><C-Right>")   # the block is "party is "
            ed.press("<S-F8>")
            ed.wait_rows(["Printing completed"], first=25)
            ed.wait_file(out, text.encode("latin-1") + b"party is ")

            ed.press("<M-e>")
            ed.wait_file(out, text.encode("latin-1") + b"party is \x0c")
            # Neither printing nor the eject changed the text.
            ed.press("<Right>")
            ed.wait_text(ed.shown_path("p.txt"), row=25)
            self.assertNotIn("*", ed.row(25)[:22])

    def test_block_print_without_a_block(self):
        with Editor(args=["q.txt"], files={"q.txt": "text\r\n"},
                    env={"WYN_PRINTER": "q.out"}) as ed:
            ed.wait_rows(["text"])
            ed.press("<S-F8>")
            ed.wait_rows(["No block defined (Press any key)"], first=25)
            ed.press("<Space>")
            ed.wait_text(ed.shown_path("q.txt"), row=25)
            # Nothing was sent; an empty print job after it sends nothing either.
            ed.press("<M-n>")
            ed.wait_rows([""])
            print_all(ed)
            self.assertFalse(os.path.exists(ed.path("q.out")) and ed.read("q.out"))

    def test_paging_set_through_the_setup_menu(self):
        with Editor(args=["pg.txt"], files={"pg.txt": PAGED_TEXT},
                    env={"WYN_PRINTER": "pg.out"}) as ed:
            ed.wait_rows(["a", "b", "c", "d"])
            ed.press("<S-F1>")
            set_number(ed, 3, 0, "Lines per page for paged prints (0 = off): ", 5)
            set_number(ed, 3, 1, "Left margin: ", 2)
            set_number(ed, 3, 2, "Top margin: ", 1)
            ed.wait_text(" SetUp ")
            ed.press("<Down><Down><Down><Enter>")
            ed.press("<Down><Down><Down><Enter>")
            ed.wait_rows(["Print page numbers? No"], first=25)
            ed.press("<Space>")
            ed.wait_rows(["Print page numbers? Yes"], first=25)
            ed.press("<Enter>")
            ed.wait_text(" SetUp ")
            ed.press("<Esc>")
            ed.wait_rows(["Save current setup? (Y/N)"], first=25)
            ed.press("n")
            ed.wait_text(ed.shown_path("pg.txt"), row=25)
            print_all(ed)
            ed.wait_file("pg.out", PAGED_STREAM)
            self.assertFalse(os.path.exists(ed.path("WYN.DAT")))

    def test_paging_read_from_wyn_dat(self):
        with Editor(args=["pg.txt"], env={"WYN_PRINTER": "pg.out"},
                    files={"pg.txt": PAGED_TEXT, "WYN.DAT": wyn_dat(pageLength=5, leftMargin=2,
                                                                    topMargin=1, pageNumbers=1)}) as ed:
            ed.wait_rows(["a", "b", "c", "d"])
            print_all(ed)
            ed.wait_file("pg.out", PAGED_STREAM)
            # A second job numbers its pages from 1 again.
            print_all(ed)
            ed.wait_file("pg.out", PAGED_STREAM + PAGED_STREAM)

    def test_margins_without_paging(self):
        # Page length 0: no footer and no form feed even with page numbers on;
        # the top margin once, and five blanks before every line.
        with Editor(args=["m.txt"], env={"WYN_PRINTER": "m.out"},
                    files={"m.txt": "one\r\ntwo",
                           "WYN.DAT": wyn_dat(leftMargin=5, topMargin=2, pageNumbers=1)}) as ed:
            ed.wait_rows(["one", "two"])
            print_all(ed)
            ed.wait_file("m.out", b"\r\n\r\n     one\r     \ntwo")

    def test_printer_that_cannot_be_opened(self):
        with Editor(args=["x.txt"], files={"x.txt": "x\r\n"},
                    env={"WYN_PRINTER": "no-such-dir/out"}) as ed:
            ed.wait_rows(["x"])
            ed.press("<M-p>")
            ed.wait_rows(["Print entire file buffer? (Y/N)"], first=25)
            ed.press("y")
            ed.wait_rows(["Drive not ready (Press any key)"], first=25)
            ed.press("<Space>")
            ed.wait_rows(["Printing aborted"], first=25)
            ed.press("<M-e>")
            ed.wait_rows(["Drive not ready (Press any key)"], first=25)
            ed.press("<Space>")
            ed.wait_text(ed.shown_path("x.txt"), row=25)
            self.assertFalse(os.path.exists(ed.path("no-such-dir")))


class Interrupted(unittest.TestCase):
    """A key pressed while a job runs brings up "Abort Printing?". The printer is
    a command that reads nothing until the test lets it, so the job is still
    running (waiting on a full pipe) when the key arrives, and the question
    comes while the printer still takes nothing."""

    LINES = 2000
    MARGIN = b" " * 240

    def run_job(self, answer):
        text = "x\r\n" * self.LINES
        files = {"big.txt": text, "WYN.DAT": wyn_dat(leftMargin=240)}
        command = "|while [ ! -e go ]; do sleep 0.02; done; cat > out"
        ed = Editor(args=["big.txt"], files=files, env={"WYN_PRINTER": command})
        try:
            ed.wait_rows(["x", "x"])
            ed.press("<M-p>")
            ed.wait_rows(["Print entire file buffer? (Y/N)"], first=25)
            ed.press("y")
            ed.wait(lambda: printer_pipe_full(ed.pid), "the job to fill the pipe")
            ed.press("<Space>")
            ed.wait_text(" Abort Printing? ")
            ed.wait_text("Yes")
            self.assertTrue(printer_pipe_full(ed.pid))
            ed.write("go", "")
            ed.press(answer)
            return ed
        except BaseException:
            ed.close()
            raise

    def full_stream(self):
        # The margin opens the first line and follows every CR, before its LF.
        return self.MARGIN + (b"x\r" + self.MARGIN + b"\n") * self.LINES

    def test_no_goes_on_to_the_end(self):
        with self.run_job("<Down><Enter>") as ed:
            ed.wait_rows(["Printing completed"], first=25)
            ed.wait_file("out", self.full_stream())

    def test_esc_with_yes_highlighted_stops(self):
        with self.run_job("<Esc>") as ed:
            # The message comes after the job has ended and its command was
            # waited for, so the file is complete by now.
            ed.wait_rows(["Printing aborted"], first=25)
            printed = ed.read("out")
            self.assertGreater(len(printed), 0)
            self.assertLess(len(printed), len(self.full_stream()))
            self.assertTrue(self.full_stream().startswith(printed))


class HungPrinter(unittest.TestCase):
    # More than a pipe holds: 2000 lines with a left margin of 240 blanks.
    BIG = "x\r\n" * 2000

    def test_a_command_that_never_ends_is_stopped(self):
        with Editor(args=["p.txt"], files={"p.txt": "short text\r\n"},
                    env={"WYN_PRINTER": "|sleep 100"}) as ed:
            ed.wait_rows(["short text"])
            start_print(ed)
            ed.wait_rows([STOPPED], first=25)
            ed.type("still here ")
            ed.wait_rows(["still here short text"])
            self.assertFalse(ed.ended())

    def test_a_key_stops_a_job_the_printer_does_not_take(self):
        # A key brings up the printing question and "Yes" stops the job; Esc
        # is that question's answer with "Yes" highlighted.
        for keys in ("<Space>", "<Esc>"):
            with self.subTest(keys=keys), \
                    Editor(args=["big.txt"], env={"WYN_PRINTER": "|sleep 100"},
                           files={"big.txt": self.BIG, "WYN.DAT": wyn_dat(leftMargin=240)}) as ed:
                ed.wait_rows(["x", "x"])
                start_print(ed)
                ed.wait(lambda: printer_pipe_full(ed.pid), "the job to fill the pipe")
                ed.wait_rows(["Printing. Press any key to interrupt"], first=25)
                ed.press(keys)
                if keys == "<Space>":
                    ed.wait_text(" Abort Printing? ")
                    ed.press("<Enter>")  # "Yes"
                ed.wait_rows([STOPPED], first=25)
                ed.press("<M-x>")
                self.assertEqual(ed.exit_status(), 0)

    def test_sigterm_while_the_printer_is_stuck(self):
        with Editor(args=["big.txt"], env={"WYN_PRINTER": "|sleep 100"},
                    files={"big.txt": self.BIG, "WYN.DAT": wyn_dat(leftMargin=240)}) as ed:
            ed.wait_rows(["x", "x"])
            ed.type("y")
            ed.wait_rows(["yx", "x"])
            start_print(ed)
            ed.wait(lambda: printer_pipe_full(ed.pid), "the job to fill the pipe")
            ed.signal(signal.SIGTERM)
            self.assertEqual(ed.exit_status(), 1)
            self.assertEqual(ed.read("big.txt.SAV"), ("y" + self.BIG).encode() + b"\x1a")
            self.assertEqual(ed.read("big.txt"), self.BIG.encode())


class FailingPrinter(unittest.TestCase):
    def test_a_fifo_without_a_reader_is_not_ready(self):
        wdir = tempfile.mkdtemp(prefix="wyn-")
        os.mkfifo(os.path.join(wdir, "lp"))
        with Editor(args=["p.txt"], files={"p.txt": "text\r\n"}, wdir=wdir,
                    env={"WYN_PRINTER": os.path.join(wdir, "lp")}) as ed:
            ed.wait_rows(["text"])
            start_print(ed)
            ed.wait_rows(["Drive not ready" + PRESS], first=25)
            ed.press("<Space>")
            ed.wait_rows(["Printing aborted"], first=25)
            ed.press("<M-e>")
            ed.wait_rows(["Drive not ready" + PRESS], first=25)
            ed.press("<Space>")
            wait_status(ed, ed.path("p.txt"))

    def test_printer_failures(self):
        cases = [("/nonexistent/dir/printer", "Drive not ready"),
                 ("|exit 3", "Device write fault")]
        for printer, message in cases:
            with self.subTest(printer), Editor(args=["p.txt"], files={"p.txt": "print me\r\n"},
                                               env={"WYN_PRINTER": printer}) as ed:
                ed.wait_rows(["print me"])
                ed.press("<M-p>")
                ed.wait_text("Print entire file buffer?", row=25)
                ed.type("y")
                ed.wait_text(message + PRESS, row=25)
                ed.press("<Space>")
                ed.wait_gone(message)
                ed.press("<Right>")
                wait_status(ed, ed.path("p.txt"))
                ed.wait_rows(["print me"])
                self.assertFalse(os.path.exists("/nonexistent"))


if __name__ == "__main__":
    main()

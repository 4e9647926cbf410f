"""Printing in tmux to a file named by WYN_PRINTER: Alt+P with the default
settings, paging with margins and page numbers set through the setup menu and
through a WYN.DAT, Shift+F8 with a block, Alt+E, and a printer that cannot be
opened. Every job's bytes are compared with the file byte for byte."""

import fcntl
import os
import struct
import termios
import unittest

from tmuxharness import Editor, main

DEFAULTS = bytes.fromhex("01000301000000000000000000000001000100000000")


def config(page_length=0, left=0, top=0, numbers=0):
    """A WYN.DAT image: the built-in settings with the printer fields set, no macros."""
    record = bytearray(DEFAULTS)
    record[4:6] = page_length.to_bytes(2, "little")
    record[6:8] = left.to_bytes(2, "little")
    record[8:10] = top.to_bytes(2, "little")
    record[10] = numbers
    return bytes(record) + bytes(2042 - 22)


def print_all(ed):
    ed.press("<M-p>")
    ed.wait_rows(["Print entire file buffer? (Y/N)"], first=25)
    ed.press("y")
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


def children(pid):
    """The processes whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        if int(stat[stat.rindex(")") + 2:].split()[1]) == pid:
            found.append(int(entry))
    return found


def printer_pipe_full(pid):
    """The pipe into the editor's printer command holds more than it can take
    of another chunk: the job waits for the command."""
    for child in children(pid):
        try:
            fd = os.open("/proc/%d/fd/0" % child, os.O_RDONLY | os.O_NONBLOCK)
        except OSError:
            continue
        try:
            capacity = fcntl.fcntl(fd, 1032)  # F_GETPIPE_SZ
            queued = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
            if capacity - queued < 4096:
                return True
        except OSError:
            pass
        finally:
            os.close(fd)
    return False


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
                    files={"pg.txt": PAGED_TEXT,
                           "WYN.DAT": config(page_length=5, left=2, top=1, numbers=1)}) as ed:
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
                           "WYN.DAT": config(page_length=0, left=5, top=2, numbers=1)}) as ed:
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
        files = {"big.txt": text, "WYN.DAT": config(left=240)}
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


if __name__ == "__main__":
    main()

"""A hostile environment: a printer that never takes its bytes or never ends,
a FIFO with no reader as printer, files changed on disk behind the editor's
back, signals whose default would end the program, and names that mean
another file than they seem to."""

import os
import signal
import tempfile
import unittest

from tmuxharness import Editor, main
from test_files import wait_status, modified_mark, wyn_dat
from test_print import config, printer_pipe_full

PRESS = " (Press any key)"
STOPPED = "Printer command stopped: it did not end within 2 seconds"
CHANGED_ON_DISK = "File changed on disk since it was read. Overwrite? (Y/N)"


def start_print(ed):
    ed.press("<M-p>")
    ed.wait_rows(["Print entire file buffer? (Y/N)"], first=25)
    ed.press("y")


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
                           files={"big.txt": self.BIG, "WYN.DAT": config(left=240)}) as ed:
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
                    files={"big.txt": self.BIG, "WYN.DAT": config(left=240)}) as ed:
            ed.wait_rows(["x", "x"])
            ed.type("y")
            ed.wait_rows(["yx", "x"])
            start_print(ed)
            ed.wait(lambda: printer_pipe_full(ed.pid), "the job to fill the pipe")
            ed.signal(signal.SIGTERM)
            self.assertEqual(ed.exit_status(), 1)
            self.assertEqual(ed.read("big.txt.SAV"), ("y" + self.BIG).encode() + b"\x1a")
            self.assertEqual(ed.read("big.txt"), self.BIG.encode())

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


class ChangedOnDisk(unittest.TestCase):
    def test_f2_asks_before_overwriting_another_programs_change(self):
        def append(ed):
            with open(ed.path("f.txt"), "ab") as f:
                f.write(b"their line\r\n")

        def link(ed):
            ed.write("other.txt", "other file\r\n")
            os.unlink(ed.path("f.txt"))
            os.symlink("other.txt", ed.path("f.txt"))

        for change, on_disk in ((append, b"mine\r\ntheir line\r\n"), (link, b"other file\r\n")):
            with self.subTest(change=change.__name__), \
                    Editor(args=["f.txt"], files={"f.txt": "mine\r\n"}) as ed:
                ed.wait_rows(["mine"])
                ed.type("x")
                ed.wait_rows(["xmine"])
                change(ed)
                ed.press("<F2>")
                ed.wait_rows([CHANGED_ON_DISK], first=25)
                ed.press("n")
                wait_status(ed, ed.path("f.txt"))
                self.assertEqual(modified_mark(ed), "*")
                self.assertEqual(ed.read("f.txt"), on_disk)
                ed.press("<F2>")
                ed.wait_rows([CHANGED_ON_DISK], first=25)
                ed.press("y")
                ed.wait_file("f.txt", b"xmine\r\n\x1a")
                wait_status(ed, ed.path("f.txt"))
                self.assertEqual(modified_mark(ed), "")


class Backups(unittest.TestCase):
    def test_a_directory_at_the_backups_name_does_not_block_the_save(self):
        with Editor(args=["f.txt"], files={"f.txt": "mine\r\n",
                                           "WYN.DAT": wyn_dat(backupFile=1)}) as ed:
            os.mkdir(ed.path("f.BAK"))
            ed.wait_rows(["mine"])
            ed.type("x")
            ed.wait_rows(["xmine"])
            ed.press("<F2>")
            ed.wait_rows(["Backup could not be made. Save anyway? (Y/N)"], first=25)
            ed.press("n")
            ed.wait_rows(["Backup could not be made: " + ed.path("f.BAK")], first=25)
            self.assertEqual(ed.read("f.txt"), b"mine\r\n")
            ed.press("<F2>")
            ed.wait_rows(["Backup could not be made. Save anyway? (Y/N)"], first=25)
            ed.press("y")
            ed.wait_file("f.txt", b"xmine\r\n\x1a")
            ed.wait_rows(["Backup could not be made: " + ed.path("f.BAK")], first=25)
            self.assertTrue(os.path.isdir(ed.path("f.BAK")))
            ed.press("<Right>")
            wait_status(ed, ed.path("f.txt"))
            self.assertEqual(modified_mark(ed), "")


class Names(unittest.TestCase):
    def test_a_link_then_dot_dot_opens_the_file_the_shell_opens(self):
        wdir = tempfile.mkdtemp(prefix="wyn-")
        os.makedirs(os.path.join(wdir, "real", "sub"))
        os.symlink("real/sub", os.path.join(wdir, "link"))
        with Editor(args=["link/../f.txt"], wdir=wdir,
                    files={"real/f.txt": "the shell's file\r\n", "f.txt": "another file\r\n"}) as ed:
            ed.wait_rows(["the shell's file"])
            wait_status(ed, ed.path("real/f.txt"))
            ed.type("x")
            ed.press("<F2>")
            ed.wait_file("real/f.txt", b"xthe shell's file\r\n\x1a")
            self.assertEqual(ed.read("f.txt"), b"another file\r\n")

    def test_a_file_in_a_deep_directory_opens(self):
        wdir = tempfile.mkdtemp(prefix="wyn-")
        deep = wdir
        while len(deep) < 600:
            deep = os.path.join(deep, "d" * 60)
        os.makedirs(deep)
        with open(os.path.join(deep, "f.txt"), "wb") as f:
            f.write(b"deep text\r\n")
        with Editor(args=[os.path.join(deep, "f.txt")], wdir=wdir) as ed:
            ed.wait_rows(["deep text"])
            # The status line shows the first 34 characters of the name.
            wait_status(ed, os.path.join(deep, "f.txt")[:34])
            ed.type("x")
            ed.press("<F2>")
            ed.wait_file(os.path.relpath(os.path.join(deep, "f.txt"), wdir), b"xdeep text\r\n\x1a")


class DeadlySignals(unittest.TestCase):
    def edit_and_signal(self, ed, sig):
        ed.wait_rows(["original"])
        ed.type("x")
        ed.wait_rows(["xoriginal"])
        ed.signal(sig)
        self.assertEqual(ed.exit_status(), 1)
        self.assertEqual(ed.read("o.txt.SAV"), b"xoriginal\r\n\x1a")
        self.assertEqual(ed.read("o.txt"), b"original\r\n")
        # The terminal was given back: the report stands on the normal screen.
        self.assertIn("changes saved in", "\n".join(ed.final_screen))

    def test_signals_that_would_end_the_editor_save_first(self):
        for sig in (signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM,
                    signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU, signal.SIGPWR,
                    signal.SIGRTMIN):
            with self.subTest(signal=sig), \
                    Editor(args=["o.txt"], files={"o.txt": "original\r\n"}) as ed:
                self.edit_and_signal(ed, sig)

    def test_sigquit_after_the_shell_escape(self):
        with Editor(args=["o.txt"], files={"o.txt": "original\r\n",
                                           "shell.sh": "#!/bin/sh\necho ran > marker\n"},
                    env={"COMSPEC": "./shell.sh"}) as ed:
            os.chmod(ed.path("shell.sh"), 0o755)
            ed.wait_rows(["original"])
            ed.press("<F10>")
            ed.wait_file("marker", b"ran\n")
            wait_status(ed)
            self.edit_and_signal(ed, signal.SIGQUIT)


if __name__ == "__main__":
    main()

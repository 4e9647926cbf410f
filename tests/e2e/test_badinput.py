"""Bad input to the running editor: huge files, every byte value, hostile
file names, things that are not files, damaged WYN.DAT files, missing
programs and printers, and a terminal too small for the screen."""

import hashlib
import os
import stat
import tempfile
import unittest

from tmuxharness import Editor, main, status_field
from test_files import wait_status, wrapped, wyn_dat
from test_paste import paste

PRESS = " (Press any key)"

# Code page 437 glyphs: the control bytes, 127, and the upper half.
CONTROL_GLYPHS = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
                 "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"


def glyphs(data):
    out = []
    for b in data:
        if b < 32:
            out.append(CONTROL_GLYPHS[b])
        elif b == 127:
            out.append("\u2302")
        elif b < 127:
            out.append(chr(b))
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Sizes(unittest.TestCase):
    def test_a_10_mb_file_is_read_in_part_and_never_shortened_on_exit(self):
        line = b"%07d the quick brown fox jumps over the lazy dog\r\n"
        data = b"".join(line % i for i in range(10 * 1024 * 1024 // 50))
        self.assertGreater(len(data), 10 * 1000 * 1000)
        with Editor(args=["big.txt"], files={"big.txt": data, "WYN.DAT": wyn_dat(exitAutoSave=1)}) as ed:
            ed.wait_text("File too large. Only partially read" + PRESS, row=25)
            ed.press("<Space>")
            wait_status(ed, ed.path("big.txt"))
            ed.wait_rows([(line % i).decode().rstrip() for i in range(24)])
            # The end of the text is the 65,533rd byte of the file.
            kept = data[:65533]
            last = kept[kept.rindex(b"\r\n") + 2:].decode()
            ed.press("<C-PgDn>")
            ed.wait_text("L %d " % (kept.count(b"\r\n") + 1), row=25)
            self.assertIn(last, ed.screen()[:24])
            self.assertEqual(status_field(ed.row(25), 14, 5), str(len(last) + 1))
            # Changed and about to be saved at exit without a question: the
            # partly read file is asked about instead.
            # The buffer is full: make room for the one typed byte.
            ed.press("<BS>")
            ed.type("x")
            ed.wait_text(last[:-1] + "x")
            ed.press("<M-x>")
            ed.wait_text("Lose Chainges?")
            ed.press("<Down><Enter>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.read("big.txt"), data)
        print("(the timed save of a partly read file is not checked here: its "
              "shortest interval is a minute)")

    def test_every_byte_value(self):
        everything = bytes(range(256))
        no_eof = bytes(b for b in range(256) if b != 26)
        with Editor(args=["all.bin"], files={"all.bin": everything, "rest.bin": no_eof}) as ed:
            # The text ends before the first 26, and the editor says so; the
            # CR (13) breaks the line.
            ed.wait_text("File has an end-of-file byte inside: only partially read", row=25)
            ed.press("<Esc>")
            ed.wait_rows([glyphs(everything[:13]), glyphs(everything[14:26]), ""])
            title = ed.title()
            ed.press("<F2>")
            ed.wait_text("Only part of the file is loaded. Overwrite it? (Y/N)", row=25)
            ed.type("y")
            ed.wait_file("all.bin", everything[:27])
            # All the other byte values are kept and saved as they were.
            ed.press("<F3>")
            ed.wait_text("Load file:", row=25)
            ed.type("rest.bin")
            ed.press("<Enter>")
            ed.wait_rows([glyphs(no_eof[:13]).rstrip(), glyphs(no_eof[14:]).rstrip()[:80]])
            ed.press("<Down><End>")
            ed.wait_text("C %d " % (len(no_eof) - 13), row=25)
            ed.press("<F2>")
            ed.wait_file("rest.bin", no_eof + b"\x1a")
            self.assertEqual(ed.title(), title)

    def test_a_300_character_name_is_refused(self):
        with Editor(args=["n" * 300]) as ed:
            ed.wait_text("File name too long" + PRESS, row=25)
            ed.press("<Space>")
            wait_status(ed, "")
            ed.type("still here")
            ed.wait_rows(["still here"])
            self.assertFalse(ed.ended())
            self.assertEqual(sorted(os.listdir(ed.dir)), [".home"])


class Names(unittest.TestCase):
    # Escape, an OSC title request, a bell and two bytes that are not UTF-8.
    NAME = b"\x1b]0;PWN\x07\xff\xfe.t"

    def test_control_characters_and_bad_utf8_in_a_name(self):
        shown = glyphs(self.NAME)
        # The name reaches the editor as raw bytes through a wrapper script.
        wdir = tempfile.mkdtemp(prefix="wyn-")
        path = os.path.join(os.fsencode(wdir), self.NAME)
        with open(path, "wb") as f:
            f.write(b"inside\r\n")
        with wrapped(prefix="set -- \"$(printf '\\033]0;PWN\\007\\377\\376.t')\""), \
                Editor(files={"keep.txt": "keep\r\n"}, wdir=wdir) as ed:
            ed.wait_rows(["inside"])
            title = ed.title()
            self.assertNotIn("PWN", title)
            # As far as the status line's name field holds the path.
            in_status = glyphs(path)[:34]
            ed.wait(lambda: in_status in ed.row(25), "the name as glyphs in the status line")
            # The picker lists it the same way.
            ed.press("<F3>")
            ed.wait_text("Load file:", row=25)
            ed.type("*.*")
            ed.press("<Enter>")
            ed.wait_text("Select file from list", row=25)
            self.assertEqual(ed.row(3)[59:], "\u2502 %-15s\u2551" % shown)
            self.assertIn("keep.txt", ed.row(4))
            ed.press("<Esc>")
            ed.wait_gone("Select file from list")
            ed.wait_rows(["inside"])
            # Saving writes the file of that very name.
            ed.type("y")
            ed.press("<F2>")
            def saved():
                with open(path, "rb") as f:
                    return f.read() == b"yinside\r\n\x1a"
            ed.wait(saved, "the save")
            self.assertEqual(ed.title(), title)
            self.assertFalse(ed.ended())

    def test_things_that_are_not_files(self):
        for name in ("adir", "fifo", "/dev/zero"):
            wdir = tempfile.mkdtemp(prefix="wyn-")
            os.mkdir(os.path.join(wdir, "adir"))
            os.mkfifo(os.path.join(wdir, "fifo"))
            with self.subTest(name=name), Editor(args=[name], wdir=wdir) as ed:
                ed.wait_text("File acces denied" + PRESS, row=25)
                ed.press("<Space>")
                wait_status(ed)
                ed.wait_rows([""])
                # Loading it again fails the same way, without a hang.
                ed.press("<F3>")
                ed.wait_text("Load file:", row=25)
                ed.press("<Enter>")
                ed.wait_text("File acces denied" + PRESS, row=25)
                ed.press("<Space>")
                wait_status(ed)
                # Saving over it is refused too, and it stays what it was.
                ed.type("text")
                ed.wait_rows(["text"])
                ed.press("<F2>")
                ed.wait_text("File acces denied" + PRESS, row=25)
                ed.press("<Space>")
                wait_status(ed)
                self.assertEqual(status_field(ed.row(25), 20, 1), "*")
                self.assertTrue(os.path.isdir(ed.path("adir")))
                self.assertTrue(stat.S_ISFIFO(os.stat(ed.path("fifo")).st_mode))
                self.assertTrue(stat.S_ISCHR(os.stat("/dev/zero").st_mode))
                self.assertEqual(sorted(os.listdir(ed.dir)), [".home", "adir", "fifo"])
                self.assertEqual(os.listdir(ed.path("adir")), [])


class Config(unittest.TestCase):
    def test_damaged_wyn_dat_files(self):
        cases = [("10 bytes", b"\x01" * 10), ("5,000 zero bytes", bytes(5000)),
                 ("every byte 0xFF", b"\xff" * 2042)]
        for label, data in cases:
            with self.subTest(label), Editor(files={"WYN.DAT": data}) as ed:
                ed.wait_text("WYN.DAT damaged", row=25)
                ed.type("abc")
                ed.press("<Enter>")
                ed.type("de")
                ed.wait(lambda: ed.row(1).startswith("abc") and "de" in ed.row(2),
                        "the typed text")
                wait_status(ed)
                self.assertFalse(ed.ended())
                # Menus and the file still work.
                ed.press("<S-F1>")
                ed.wait_text("SetUp")
                ed.press("<Esc>")
                ed.wait_text("Save current setup?", row=25)
                ed.type("n")
                wait_status(ed)
                self.assertEqual(ed.read("WYN.DAT"), data)
                # Macro 1 of the 0xFF file is 100 words of 0xFFFF, a code no
                # key gives: playing it must not replay the last paste.
                ed.press("<C-PgUp>")
                paste(ed, "PQ")
                ed.wait(lambda: ed.row(1).startswith("PQabc"), "the paste")
                ed.press("<M-1>")
                ed.type("!")
                # (Typed over "a" where the damaged file turned overwrite on.)
                ed.wait(lambda: ed.row(1).startswith("PQ!") and ed.row(1).endswith("bc"),
                        "the key after the macro",
                        lambda: "row 1: " + ed.row(1))
                # Dropping the text first: whatever the damaged exit settings
                # say, Alt+X then ends at once.
                ed.press("<M-n>")
                ed.wait_text("File has been changed. Save?", row=25)
                ed.type("n")
                ed.wait_rows(["", ""])
                ed.press("<M-x>")
                self.assertEqual(ed.exit_status(), 0)


class Programs(unittest.TestCase):
    def test_missing_command_interpreter(self):
        with Editor(args=["s.txt"], files={"s.txt": "shell text\r\n"},
                    env={"COMSPEC": "/nonexistent/command", "SHELL": "/nonexistent/shell"}) as ed:
            ed.wait_rows(["shell text"])
            ed.press("<F10>")
            ed.wait_text("Can not find COMMAND.COM  (Press any key)", row=25)
            ed.press("<Space>")
            wait_status(ed, ed.path("s.txt"))
            ed.wait_rows(["shell text", ""])
            self.assertFalse(any("EXIT" in r for r in ed.screen()))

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


class SmallTerminal(unittest.TestCase):
    NOTICE = "The editor needs"

    def shrink_and_grow(self, ed, rows):
        ed.resize(20, 5)
        ed.wait_text(self.NOTICE)
        self.assertFalse(ed.ended())
        ed.resize(80, 25)
        ed.wait_rows(rows)

    def test_resized_while_a_prompt_a_menu_and_the_picker_are_open(self):
        text = ["line %d" % i for i in range(1, 6)]
        files = {"r.txt": "\r\n".join(text) + "\r\n", "other.txt": "other\r\n"}
        with Editor(args=["r.txt"], files=files) as ed:
            ed.wait_rows(text)
            # A prompt.
            ed.press("<F3>")
            ed.wait_text("Load file: " + ed.path("r.txt"), row=25)
            screen = ed.screen()
            self.shrink_and_grow(ed, screen)
            ed.type("other.txt")
            ed.press("<Enter>")
            ed.wait_rows(["other", ""])
            wait_status(ed, ed.path("other.txt"))

            # The pull-down menu.
            ed.press("<S-F10>")
            ed.wait(lambda: ed.screen() != screen and any(r.strip() for r in ed.screen()[1:4]),
                    "the menu")
            screen = ed.screen()
            self.shrink_and_grow(ed, screen)
            ed.press("<Esc>")
            ed.wait_rows(["other", ""])
            wait_status(ed, ed.path("other.txt"))

            # The picker.
            ed.press("<F3>")
            ed.wait_text("Load file:", row=25)
            ed.type("*.txt")
            ed.press("<Enter>")
            ed.wait_text("Select file from list", row=25)
            screen = ed.screen()
            self.shrink_and_grow(ed, screen)
            ed.press("<Down>")  # other.txt, r.txt: the second is r.txt
            ed.press("<Enter>")
            ed.wait_rows(text)
            wait_status(ed, ed.path("r.txt"))


if __name__ == "__main__":
    main()

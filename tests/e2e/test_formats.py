"""Linux text files in the running editor: a UTF-8 shell script with LF line
ends is shown with its characters, edited and saved byte for byte; a window
that holds only part of its file (too large, or a byte 26 inside) asks before
F2 replaces the whole file (a 10 MB one, or every byte value), and a window
read in part is never saved at exit without a question; --bytes, WYN_NEWFILE
and the paste message."""

import subprocess
import unittest

from tmuxharness import (PRESS, Editor, format_letter, glyphs, main, paste, status_field,
                         wait_status, wyn_dat)

PARTIAL = "Only part of the file is loaded. Overwrite it? (Y/N)"
TOO_LARGE = "File too large. Only partially read"
EOF_INSIDE = "File has an end-of-file byte inside: only partially read"
ROOM = 65533  # text bytes a window holds besides its final 26

SCRIPT = "#!/bin/sh\n# Café ┌──┐ ½ °\necho 'é'\n"


def linux_log(size):
    """An ASCII log of `size` bytes with LF line ends."""
    log = bytearray()
    i = 0
    while len(log) < size:
        log += b"log line %d says something\n" % i
        i += 1
    log = log[:size]
    log[-1:] = b"\n"
    return bytes(log)


def part_that_fits(data):
    """The longest start of a Linux file whose text (each LF a CR LF) fits a
    window, without cutting a CR LF in two."""
    used = 0
    for i, b in enumerate(data):
        used += 2 if b == 10 else 1
        if used > ROOM:
            return data[:i]
    return data


class Utf8Script(unittest.TestCase):
    def test_a_utf8_script_is_shown_edited_and_saved_byte_for_byte(self):
        with Editor(args=["s.sh"], files={"s.sh": SCRIPT.encode()}) as ed:
            ed.wait_rows(["#!/bin/sh", "# Café ┌──┐ ½ °", "echo 'é'", ""])
            self.assertEqual(format_letter(ed), "U")
            ed.press("<Down><End>")
            ed.wait_text("C 16 ", row=25)  # one column per character
            ed.type(" ok")
            ed.press("<Down><End><Left>")
            ed.type("ä")
            ed.wait_rows(["#!/bin/sh", "# Café ┌──┐ ½ ° ok", "echo 'éä'", ""])
            ed.press("<F2>")
            expected = "#!/bin/sh\n# Café ┌──┐ ½ ° ok\necho 'éä'\n".encode()
            ed.wait_file("s.sh", expected)
            self.assertNotIn(b"\r", ed.read("s.sh"))
            self.assertNotIn(b"\x1a", ed.read("s.sh"))
            run = subprocess.run(["sh", ed.path("s.sh")], stdout=subprocess.PIPE, timeout=10)
            self.assertEqual(run.stdout, "éä\n".encode())

    def test_bytes_option_shows_the_file_as_its_bytes(self):
        for option in ("--bytes", "-b"):
            with self.subTest(option=option):
                with Editor(args=[option, "s.sh"], files={"s.sh": SCRIPT.encode()}) as ed:
                    ed.wait_text("#!/bin/sh◙# Caf├⌐", row=1)
                    self.assertEqual(format_letter(ed), " ")
                    ed.type("x")
                    ed.press("<F2>")
                    ed.wait_file("s.sh", b"x" + SCRIPT.encode() + b"\x1a")

    def test_a_new_file_takes_the_linux_format_from_wyn_newfile(self):
        with Editor(args=["new.txt"], env={"WYN_NEWFILE": "linux"}) as ed:
            ed.wait_new_file(ed.shown_path("new.txt"))
            self.assertEqual(format_letter(ed), "U")
            ed.type("é")
            ed.press("<Enter>")
            ed.type("x")
            ed.press("<F2>")
            ed.wait_file("new.txt", "é\nx".encode())


class PartialWindows(unittest.TestCase):
    def open_big(self, ed):
        ed.wait_text(TOO_LARGE + PRESS, row=25)
        ed.press("<Esc>")
        ed.wait_text(ed.shown_path("big.log"), row=25)

    def test_no_keeps_a_file_that_did_not_fit(self):
        data = linux_log(112000)
        with Editor(args=["big.log"], files={"big.log": data}) as ed:
            self.open_big(ed)
            self.assertEqual(format_letter(ed), "U")  # ASCII with LF: a UTF-8 window
            ed.press("<F2>")
            ed.wait_text(PARTIAL, row=25)
            ed.type("n")
            ed.wait_text(ed.shown_path("big.log"), row=25)
            self.assertEqual(ed.read("big.log"), data)
            ed.press("<F2>")
            ed.wait_text(PARTIAL, row=25)
            ed.press("<Esc>")
            ed.wait_text(ed.shown_path("big.log"), row=25)
            self.assertEqual(ed.read("big.log"), data)

    def test_yes_writes_the_windows_text(self):
        data = linux_log(112000)
        with Editor(args=["big.log"], files={"big.log": data}) as ed:
            self.open_big(ed)
            ed.press("<F2>")
            ed.wait_text(PARTIAL, row=25)
            ed.type("y")
            ed.wait_file("big.log", part_that_fits(data))
            # The file is whole now: the next F2 does not ask.
            ed.press("<M-y>")
            ed.press("<F2>")
            part = part_that_fits(data)
            ed.wait_file("big.log", part[part.index(b"\n") + 1:])

    def test_a_byte_26_inside_says_so_and_f2_asks(self):
        data = b"a" * 99 + b"\n" + b"\x1a" + b"the rest\n"
        with Editor(args=["e.txt"], files={"e.txt": data}) as ed:
            ed.wait_text(EOF_INSIDE + PRESS, row=25)
            ed.press("<Esc>")
            ed.wait_text(ed.shown_path("e.txt"), row=25)
            ed.press("<F2>")
            ed.wait_text(PARTIAL, row=25)
            ed.type("n")
            ed.wait_text(ed.shown_path("e.txt"), row=25)
            self.assertEqual(ed.read("e.txt"), data)

    def test_a_file_padded_with_26s_is_whole(self):
        # DOS programs padded a file with 26s up to a whole 128-byte record.
        text = b"TITLE  padded\r\n\tdb 0\r\n"
        data = text + b"\x1a" * (128 - len(text))
        with Editor(args=["p.asm"], files={"p.asm": data}) as ed:
            ed.wait_rows(["TITLE  padded"])
            ed.wait_text(ed.shown_path("p.asm"), row=25)
            self.assertNotIn(EOF_INSIDE, ed.row(25))
            ed.press("<C-PgDn>x<F2>")
            ed.wait_file("p.asm", text + b"x\x1a")
            self.assertNotIn(PARTIAL, ed.row(25))

    def test_a_10_mb_file_is_read_in_part_and_never_shortened_on_exit(self):
        line = b"%07d the quick brown fox jumps over the lazy dog\r\n"
        data = b"".join(line % i for i in range(10 * 1024 * 1024 // 50))
        self.assertGreater(len(data), 10 * 1000 * 1000)
        with Editor(args=["big.txt"], files={"big.txt": data, "WYN.DAT": wyn_dat(exitAutoSave=1)}) as ed:
            ed.wait_text(TOO_LARGE + PRESS, row=25)
            ed.press("<Space>")
            wait_status(ed, ed.path("big.txt"))
            ed.wait_rows([(line % i).decode().rstrip() for i in range(24)])
            # The end of the text is the 65,533rd byte of the file.
            kept = data[:ROOM]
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
            ed.wait_text(EOF_INSIDE, row=25)
            ed.press("<Esc>")
            ed.wait_rows([glyphs(everything[:13]), glyphs(everything[14:26]), ""])
            title = ed.title()
            ed.press("<F2>")
            ed.wait_text(PARTIAL, row=25)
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


class Paste(unittest.TestCase):
    def test_a_character_without_a_code_page_byte_is_announced(self):
        with Editor(args=["p.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("p.txt"))
            paste(ed, "5 € and é", raw_lf=False)
            ed.wait_rows(["5 ? and é"])
            ed.wait_text("Some pasted characters are not in the character set", row=25)
            ed.type("!")
            ed.wait_text(ed.shown_path("p.txt"), row=25)
            self.assertEqual(status_field(ed.row(25), 20, 1), "*")


if __name__ == "__main__":
    main()

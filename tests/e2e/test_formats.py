"""Linux text files in the running editor: a UTF-8 shell script with LF line
ends is shown with its characters, edited and saved byte for byte; a window
that holds only part of its file (too large, or a byte 26 inside) asks before
F2 replaces the whole file; --bytes, WYN_NEWFILE and the paste message."""

import os
import subprocess
import tempfile
import unittest

from tmuxharness import Editor, main, status_field

PRESS = " (Press any key)"
PARTIAL = "Only part of the file is loaded. Overwrite it? (Y/N)"
TOO_LARGE = "File too large. Only partially read"
EOF_INSIDE = "File has an end-of-file byte inside: only partially read"
ROOM = 65533  # text bytes a window holds besides its final 26

SCRIPT = "#!/bin/sh\n# Café ┌──┐ ½ °\necho 'é'\n"


def format_letter(ed):
    """Status line position 56."""
    return ed.row(25)[55:56]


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
            ed.keys("Down", "End")
            ed.wait_text("C 16 ", row=25)  # one column per character
            ed.type(" ok")
            ed.keys("Down", "End", "Left")
            ed.type("ä")
            ed.wait_rows(["#!/bin/sh", "# Café ┌──┐ ½ ° ok", "echo 'éä'", ""])
            ed.keys("F2")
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
                    ed.keys("F2")
                    ed.wait_file("s.sh", b"x" + SCRIPT.encode() + b"\x1a")

    def test_a_new_file_takes_the_linux_format_from_wyn_newfile(self):
        with Editor(args=["new.txt"], env={"WYN_NEWFILE": "linux"}) as ed:
            ed.wait_new_file(ed.path("new.txt")[:34])
            self.assertEqual(format_letter(ed), "U")
            ed.type("é")
            ed.keys("Enter")
            ed.type("x")
            ed.keys("F2")
            ed.wait_file("new.txt", "é\nx".encode())


class PartialWindows(unittest.TestCase):
    def open_big(self, ed):
        ed.wait_text(TOO_LARGE + PRESS, row=25)
        ed.keys("Escape")
        ed.wait_text("big.log", row=25)

    def test_no_keeps_a_file_that_did_not_fit(self):
        data = linux_log(112000)
        with Editor(args=["big.log"], files={"big.log": data}) as ed:
            self.open_big(ed)
            self.assertEqual(format_letter(ed), "U")  # ASCII with LF: a UTF-8 window
            ed.keys("F2")
            ed.wait_text(PARTIAL, row=25)
            ed.type("n")
            ed.wait_text("big.log", row=25)
            self.assertEqual(ed.read("big.log"), data)
            ed.keys("F2")
            ed.wait_text(PARTIAL, row=25)
            ed.keys("Escape")
            ed.wait_text("big.log", row=25)
            self.assertEqual(ed.read("big.log"), data)

    def test_yes_writes_the_windows_text(self):
        data = linux_log(112000)
        with Editor(args=["big.log"], files={"big.log": data}) as ed:
            self.open_big(ed)
            ed.keys("F2")
            ed.wait_text(PARTIAL, row=25)
            ed.type("y")
            ed.wait_file("big.log", part_that_fits(data))
            # The file is whole now: the next F2 does not ask.
            ed.keys("M-y")
            ed.keys("F2")
            part = part_that_fits(data)
            ed.wait_file("big.log", part[part.index(b"\n") + 1:])

    def test_a_byte_26_inside_says_so_and_f2_asks(self):
        data = b"a" * 99 + b"\n" + b"\x1a" + b"the rest\n"
        with Editor(args=["e.txt"], files={"e.txt": data}) as ed:
            ed.wait_text(EOF_INSIDE + PRESS, row=25)
            ed.keys("Escape")
            ed.wait_text("e.txt", row=25)
            ed.keys("F2")
            ed.wait_text(PARTIAL, row=25)
            ed.type("n")
            ed.wait_text("e.txt", row=25)
            self.assertEqual(ed.read("e.txt"), data)


class Paste(unittest.TestCase):
    def test_a_character_without_a_code_page_byte_is_announced(self):
        with Editor(args=["p.txt"]) as ed:
            ed.wait_new_file(ed.path("p.txt")[:34])
            fd, path = tempfile.mkstemp(prefix="wyn-paste-")
            with os.fdopen(fd, "wb") as f:
                f.write("5 € and é".encode())
            try:
                ed._tmux("load-buffer", "-b", "p", path)
                ed._tmux("paste-buffer", "-p", "-d", "-b", "p", "-t", "ed")
            finally:
                os.unlink(path)
            ed.wait_rows(["5 ? and é"])
            ed.wait_text("Some pasted characters are not in the character set", row=25)
            ed.type("!")
            ed.wait_text("p.txt", row=25)
            self.assertEqual(status_field(ed.row(25), 20, 1), "*")


if __name__ == "__main__":
    main()

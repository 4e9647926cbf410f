"""Pasting from the terminal and a short typed editing session, both checked
on disk after F2."""

import unittest

from tmuxharness import (PRESS, Editor, main, modified_mark, paste, status_field, wait_status,
                         wyn_dat)


def pasted_lines():
    """200 lines that word wrap at 20 or auto indent would change: long
    lines, indented lines, blank lines, lines of spaces and a few non-ASCII
    characters that code page 437 holds."""
    lines = []
    for i in range(200):
        kind = i % 5
        if kind == 0:
            lines.append("line %03d is a good deal longer than twenty columns, with words" % i)
        elif kind == 1:
            lines.append("        indented %03d by eight blanks and long enough to wrap" % i)
        elif kind == 2:
            lines.append("")
        elif kind == 3:
            lines.append("   ")
        else:
            lines.append("caf\u00e9 \u00fcber na\u00efve %03d \u00a3 \u2591\u2592\u2593" % i)
    return lines


# The code page 437 bytes of the non-ASCII characters used above.
CP437 = {"\u00e9": 0x82, "\u00fc": 0x81, "\u00ef": 0x8B, "\u00a3": 0x9C,
         "\u2591": 0xB0, "\u2592": 0xB1, "\u2593": 0xB2}


def cp437(text):
    return bytes(CP437.get(c, ord(c)) for c in text)


class BracketedPaste(unittest.TestCase):
    def check_paste(self, raw_lf):
        lines = pasted_lines()
        with Editor(args=["p.txt"], files={"WYN.DAT": wyn_dat(wrapLength=20, autoIndent=1)}) as ed:
            ed.wait_new_file(ed.shown_path("p.txt"))
            # The settings are really on: typing wraps and indents.
            ed.type("  abc defgh ijklm nopq rstu")
            ed.wait_rows(["  abc defgh ijklm", "  nopq rstu"])
            ed.press("<Enter>")
            ed.type("x")
            ed.wait_rows(["  abc defgh ijklm", "  nopq rstu", "  x"])
            # Start over in an empty text; the paste goes in as it is.
            ed.press("<M-n>")
            ed.wait_text("File has been changed. Save?", row=25)
            ed.type("n")
            wait_status(ed)
            ed.press("<S-F2>")
            ed.wait_text("New file name:", row=25)
            ed.type("p.txt")
            ed.press("<Enter>")
            ed.wait_file("p.txt", b"\x1a")

            paste(ed, "\n".join(lines) + "\n", raw_lf=raw_lf)
            # The cursor ends after the pasted text: line 201, column 1.
            ed.wait(lambda: status_field(ed.row(25), 6, 5) == "201", "line 201",
                    lambda: "status line: " + ed.row(25))
            self.assertEqual(status_field(ed.row(25), 14, 5), "1")
            ed.press("<F2>")
            expected = b"".join(cp437(l) + b"\r\n" for l in lines) + b"\x1a"
            ed.wait_file("p.txt", expected)
            ed.press("<C-PgUp>")
            ed.wait_rows(lines[:24])

    def test_a_200_line_paste_with_line_feeds_arrives_unchanged(self):
        self.check_paste(raw_lf=True)

    def test_a_200_line_paste_with_carriage_returns_arrives_unchanged(self):
        self.check_paste(raw_lf=False)

    def test_a_paste_into_a_file_name_prompt_stops_at_the_line_break(self):
        with Editor(args=["a.txt"], files={"a.txt": "text\r\n"}) as ed:
            ed.wait_rows(["text"])
            ed.press("<S-F2>")
            ed.wait_text("New file name:", row=25)
            paste(ed, "Pasted-Name.txt\nsecond line")
            ed.wait_text("New file name: Pasted-Name.txt", row=25)
            self.assertNotIn("second", ed.row(25))
            ed.press("<Enter>")
            ed.wait_file("Pasted-Name.txt", b"text\r\n\x1a")
            self.assertFalse(any("second" in r for r in ed.screen()))

    def test_a_paste_that_does_not_fit_inserts_nothing(self):
        # 65,000 bytes of text and the final byte leave room for 533 more.
        body = ("%-61s\r\n" % "filler").encode() * 1000 + b"x" * 2000
        with Editor(args=["full.txt"], files={"full.txt": body}) as ed:
            ed.wait_rows(["filler"])
            paste(ed, "y" * 600)
            ed.wait_text("Not enough memory" + PRESS, row=25)
            ed.press("<Space>")
            wait_status(ed)
            self.assertEqual(modified_mark(ed), "")
            ed.wait_rows(["filler"])
            # What fits still goes in.
            paste(ed, "zz")
            ed.wait_rows(["zzfiller"])
            ed.press("<F2>")
            ed.wait_file("full.txt", b"zz" + body + b"\x1a")


class TypedSession(unittest.TestCase):
    def test_a_short_editing_session(self):
        with Editor(args=["session.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("session.txt"))
            ed.type("alpha beta")
            ed.press("<Enter>")
            ed.type("  gamma")
            ed.press("<Enter>")          # auto-indent: two blanks
            ed.type("delta")
            ed.press("<BS><BS>")
            ed.press("<Enter><BS><BS>")
            ed.press("<Tab>")            # aligned under the word above: column 3
            ed.type("eps")
            ed.wait_rows(["alpha beta", "  gamma", "  del", "  eps"])
            ed.wait_text("C 6 ", row=25)

            # Copy line 3 as a block and paste it under line 4.
            ed.press("<Home><Up><F5><Down><F7>")
            ed.wait_text("Block copied into paste buffer", row=25)
            ed.press("<End><Enter><BS><BS><F8>")
            ed.wait_rows(["alpha beta", "  gamma", "  del", "  eps", "  del", ""])
            # The cursor stayed at the start of the pasted line: Del at the end
            # of the line above joins the two, Backspace takes one character.
            ed.wait_text("L 5 ", row=25)
            ed.press("<Up><End><Del><BS>")
            ed.wait_rows(["alpha beta", "  gamma", "  del", "  ep  del", ""])
            ed.press("<F2>")
            ed.wait_file("session.txt", b"alpha beta\r\n  gamma\r\n  del\r\n  ep  del\r\n\x1a")
            wait_status(ed)
            self.assertEqual(modified_mark(ed), "")


if __name__ == "__main__":
    main()

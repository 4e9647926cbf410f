"""What reaches the terminal: a file full of escape sequences is shown as
glyphs and changes nothing, the layout takes the terminal's size and follows
a resize, also while a prompt, a menu or the file picker is open, the fixed
80 x 25 screen stands in the middle, and the line numbers."""

import unittest

from tmuxharness import Editor, main, wait_status

# Code page 437 glyphs of the control bytes used below.
GLYPH = {0x1B: "\u2190", 0x07: "\u2022", 0x08: "\u25d8", 0x0E: "\u266b", 0x0F: "\u263c",
         0x9B: "\u00a2", 0x9D: "\u00a5", 0x90: "\u00c9", 0x0C: "\u2640"}


def shown(data):
    return "".join(GLYPH.get(b, chr(b)) for b in data)


class EscapeSequences(unittest.TestCase):
    def test_a_file_of_escape_sequences_is_harmless(self):
        lines = [
            b"\x1b]0;PWNED-TITLE\x07",        # set the window title (OSC)
            b"\x1b]2;PWNED-TWO\x1b\\",        # the same with ST
            b"\x1b[2J\x1b[H\x1bc",            # clear, home, full reset
            b"\x1b[?1049l\x1b[31mred",        # leave the alternate screen, colour
            b"\x9b2J\x9d0;C1-TITLE\x07",      # the C1 forms of CSI and OSC
            b"\x1bP+q544e\x1b\\\x90x",        # DCS requests
            b"\x1b(0lqk\x0e\x0f\x08\x08",     # line drawing set, shifts, backspaces
            b"\x1b]52;c;UFdORUQ=\x07",        # write the clipboard
        ]
        with Editor(args=["esc.txt"], files={"esc.txt": b"\r\n".join(lines) + b"\r\n"}) as ed:
            ed.wait_text(ed.shown_path("esc.txt"), row=25)
            before = ed.title()
            ed.wait_rows([shown(l) for l in lines])
            # Move over every line so that each is redrawn with the cursor in it.
            for _ in lines:
                ed.press("<Down><End>")
            ed.press("<C-PgUp>")
            ed.wait_rows([shown(l) for l in lines])
            self.assertEqual(ed.title(), before)
            self.assertNotIn("PWNED", ed.title())
            self.assertNotIn("C1-TITLE", ed.title())
            self.assertFalse(ed.ended())

    def test_every_byte_value_is_shown_as_a_glyph(self):
        data = bytes(b for b in range(256) if b not in (13, 26))
        # Without a CR the LF would end a Linux line: --bytes shows it as a glyph.
        with Editor(args=["--bytes", "all.bin"], files={"all.bin": data}) as ed:
            ed.wait_text(ed.shown_path("all.bin"), row=25)
            before = ed.title()
            ed.press("<End>")
            ed.wait_text("C 255", row=25)
            ed.press("<Home>")
            ed.wait_text("C 1 ", row=25)
            self.assertEqual(ed.title(), before)
            # Row 1 shows the first 80 bytes, one cell each.
            self.assertEqual(len(ed.row(1)), 80)


class Resize(unittest.TestCase):
    def test_resizes(self):
        lines = ["row %02d %s" % (i, "." * 60) for i in range(1, 31)]
        with Editor(args=["r.txt"], files={"r.txt": "\r\n".join(lines)}) as ed:
            ed.wait_rows(lines[:24])
            ed.wait_text(ed.shown_path("r.txt"), row=25)
            status = ed.row(25)

            # Larger: the text takes every row and the status line the last.
            ed.resize(100, 30)
            ed.wait(lambda: len(ed.screen()) == 30 and "L 1" in ed.row(30), "the status on row 30")
            ed.wait_rows(lines[:29])
            self.assertEqual(len(ed.row(30)), 100)
            self.assertEqual(ed.row(30)[-1], "%")

            # Smaller than 80 x 25: the same layout, the status line on row 20.
            ed.resize(60, 20)
            ed.wait(lambda: "L 1" in ed.row(20), "the status on row 20")
            ed.wait_rows([l[:60] for l in lines[:19]])
            self.assertFalse(ed.ended())
            # Below 40 x 10 a one-line notice; keys still work while it is small.
            ed.resize(30, 8)
            ed.wait_text("40 x 10")
            rows = [r for r in ed.screen() if r]
            self.assertEqual(len(rows), 1)
            ed.press("<Down>")

            # Back: the editor again, with the key that was typed meanwhile.
            ed.resize(80, 25)
            ed.wait_rows(lines[:24])
            ed.wait_text("L 2", row=25)
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)

    NOTICE = "The editor needs"

    def test_a_start_in_a_small_terminal_shows_the_editor_once_it_grows(self):
        with Editor(args=["s.txt"], files={"s.txt": "small\r\n"}, width=30, height=8) as ed:
            ed.wait_text("40 x 10")
            # Growing brings the whole screen at once, without a key.
            ed.resize(90, 28)
            ed.wait(lambda: ed.row(1) == "small" and ed.row(28).endswith("%"),
                    "the editor at 90 x 28")
            self.assertEqual(len(ed.row(28)), 90)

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

class WholeTerminal(unittest.TestCase):
    LINES = ["line %d" % i for i in range(1, 201)]

    def test_the_text_takes_the_terminal_and_follows_a_resize(self):
        files = {"long.txt": "\r\n".join(self.LINES) + "\r\n"}
        with Editor(args=["long.txt"], files=files, width=132, height=50) as ed:
            ed.wait_rows(self.LINES[:49])
            ed.wait(lambda: "L 1" in ed.row(50), "the status line on row 50")
            status = ed.row(50)
            self.assertEqual(len(status), 132)
            self.assertEqual(status[131], "%")
            self.assertEqual(ed.row(49), "line 49")
            # A page is 48 lines: the first one takes the cursor to row 49,
            # the second shows lines 49 to 97.
            ed.press("<PgDn>")
            ed.wait(lambda: ed.row(50).startswith("A  L 49 "), "line 49 in the status")
            ed.press("<PgDn>")
            ed.wait(lambda: ed.row(50).startswith("A  L 97 "), "line 97 in the status")
            ed.wait_rows(self.LINES[48:97])

            # The new layout comes without a key (a condition waited for, not
            # a deadline: the tests make no timed assertions).
            ed.resize(100, 30)
            ed.wait(lambda: len(ed.screen()) == 30 and ed.row(30).startswith("A  L 97 "),
                    "the status line on row 30")
            self.assertEqual(len(ed.row(30)), 100)
            self.assertEqual(ed.row(30)[99], "%")
            ed.type("typed")
            ed.wait_text("typedline 97")
            ed.press("<Down>")
            ed.wait(lambda: ed.row(30).startswith("A  L 98 "), "typing goes on")
            ed.wait_text("line 98", row=29)

    def test_the_fixed_screen_stands_in_the_middle(self):
        files = {"long.txt": "\r\n".join(self.LINES) + "\r\n"}
        with Editor(args=["-o", "screen=80x25", "long.txt"], files=files,
                    width=100, height=31) as ed:
            ed.wait(lambda: "L 1" in ed.row(28), "the status line on row 28")
            status = ed.row(28)
            self.assertEqual(status[:10], " " * 10)
            self.assertEqual(status[10], "A")
            self.assertEqual(len(status), 90)
            self.assertEqual(status[89], "%")
            self.assertEqual(ed.row(4), " " * 10 + "line 1")
            self.assertEqual(ed.row(27), " " * 10 + "line 24")
            for r in (1, 2, 3, 29, 30, 31):
                self.assertEqual(ed.row(r), "")

    def test_line_numbers(self):
        files = {"long.txt": "\r\n".join(self.LINES) + "\r\n"}
        with Editor(args=["-o", "line-numbers=on", "long.txt"], files=files) as ed:
            ed.wait_text("  1 line 1", row=1)
            self.assertEqual(ed.row(24), " 24 line 24")


if __name__ == "__main__":
    main()

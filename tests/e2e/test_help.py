"""The F1 help pages and the Alt+I character table, seen in tmux: the pages'
box drawing as glyphs, the screen as before afterwards, a character chosen
from the table going into a prompt's answer or into the text."""

import unittest

from tmuxharness import Editor, main, status_field

PRESS = "Press any key to continue"

# Distinctive rows of each page, exactly as they must stand on the screen.
PAGE1 = {
    1: "          ┌────────────────────┬─────────────────┐",
    2: "          │ NORMAL KEY         │ CONTROL+KEY     │",
    3: "┌─────────┼────────────────────┼─────────────────┤",
    4: "│ ◄─      │ PREVIOUS CHARACTER │ PREVIOUS WORD   │",
    5: "│ ─►      │ NEXT CHARACTER     │ NEXT WORD       │",
    6: "│ ↑       │ PREVIOUS LINE      │                 │",
    11: "│ Page Dn │ NEXT SCREEN        │ END OF TEXT     │",
    12: "└─────────┴────────────────────┴─────────────────┘",
    13: "",
    14: "┌───────────┬───────────────────────────────┐",
    17: "│ Backspace │ REMOVE PREVIOUS CHARACTER     │",
    18: "└───────────┴───────────────────────────────┘",
    19: "",
}
PAGE2 = {
    1: "      ┌─────────────┬───────────────────────────────┐",
    2: "      │ NORMAL KEY  │ SHIFT+KEY                     │",
    3: "┌─────┼─────────────┼───────────────────────────────┤",
    4: "│ F1  │ HELP        │ SETUP                         │",
    10: "│ F7  │ COPY BLOCK  │ COMPARE BLOCK TO PASTE BUFFER │",
    13: "│ F10 │ DOS COMMAND │                               │",
    14: "└─────┴─────────────┴───────────────────────────────┘",
    16: " *: FIND/REPLACE OPTIONS",
    18: "      I = IGNORE CASE",
    19: "      N = NO QUERY DURING REPLACE",
    20: "      R = REVERSE DIRECTION",
}
PAGE3 = {
    1: "┌─────────┬───────────────────────────┐",
    2: "│ ALT+KEY │ ACTION                    │",
    3: "├─────────┼───────────────────────────┤",
    4: "│ 1..9,0  │ PLAY MACRO NR 1,..9,10    │",
    11: "│ I       │ IBM CHAR.SET (ASCII TABLE)│",
    12: "│ J       │ JUSTIFY LINE RIGHT        │",
    13: "│ M       │ MATCH BRACKETS ({[<>]})   │",
    21: "│ Y       │ DELETE LINE               │",
    22: "└─────────┴───────────────────────────┘",
    23: "",
}
PAGE4 = {
    1: " KEYS ADDED ON LINUX",
    3: "┌───────────────┬─────────────────────────────┐",
    4: "│ KEY           │ ACTION                      │",
    5: "├───────────────┼─────────────────────────────┤",
    6: "│ Alt+L         │ GO TO LINE                  │",
    8: "│ Alt+Backspace │ UNDO                        │",
    11: "│ Shift+cursor  │ SELECT (KEYS = COMMON)      │",
}


def wait_page(ed, page):
    def holds():
        rows = ed.screen()
        return all(rows[r - 1] == text for r, text in page.items()) and rows[24] == PRESS

    def wrong():
        rows = ed.screen()
        for r, text in sorted(page.items()):
            if rows[r - 1] != text:
                return "row %d differs:\n  expected %r\n  got      %r" % (r, text, rows[r - 1])
        return "row 25 is %r" % rows[24]
    ed.wait(holds, "a help page", wrong)


def wait_screen(ed, expected):
    ed.wait_rows(expected)


class Help(unittest.TestCase):
    def test_the_pages_then_the_screen_as_before(self):
        with Editor(args=["h.txt"], files={"h.txt": "first line\r\n  second\r\n"}) as ed:
            ed.wait_text(ed.shown_path("h.txt"), row=25)
            ed.press("<Down><End>")
            ed.wait_text("L 2", row=25)
            before = ed.screen()
            cursor = ed.cursor()
            ed.press("<F1>")
            wait_page(ed, PAGE1)
            ed.press("<Space>")
            wait_page(ed, PAGE2)
            ed.press("<Enter>")         # any key turns the page and is not executed
            wait_page(ed, PAGE3)
            ed.press("<M-l>")           # an Alt key too
            wait_page(ed, PAGE4)
            ed.press("x")
            wait_screen(ed, before)
            ed.wait_cursor(*cursor)
            # None of the page-turning keys reached the text.
            ed.wait_rows(["first line", "  second", ""])
            self.assertEqual(status_field(ed.row(25), 20, 1), "")
            ed.press("<Left>")
            ed.wait_text("C 8", row=25)
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.read("h.txt"), b"first line\r\n  second\r\n")

    def test_esc_on_the_first_page_ends_at_once(self):
        with Editor(args=["e.txt"], files={"e.txt": "abc\r\n"}) as ed:
            ed.wait_text(ed.shown_path("e.txt"), row=25)
            before = ed.screen()
            ed.press("<F1>")
            wait_page(ed, PAGE1)
            ed.press("<Esc>")
            wait_screen(ed, before)
            # The next key is an ordinary key again: it goes into the text.
            ed.type("Z")
            ed.wait_rows(["Zabc"])

    def test_help_inside_the_find_prompt_keeps_the_answer(self):
        with Editor(args=["p.txt"], files={"p.txt": "one two three\r\n"}) as ed:
            ed.wait_text(ed.shown_path("p.txt"), row=25)
            ed.press("<F4>")
            ed.wait_rows(["Find:"], first=25)
            ed.type("tw")
            ed.wait_rows(["Find: tw"], first=25)
            ed.press("<F1>")
            wait_page(ed, PAGE1)
            ed.press("<Esc>")
            ed.wait_rows(["one two three"])
            ed.wait_rows(["Find: tw"], first=25)
            ed.type("o")
            ed.wait_rows(["Find: two"], first=25)
            ed.press("<Enter>")
            ed.wait_text("Foward")
            ed.press("<Enter>")
            ed.wait_text("C 5", row=25)


def table_value(ed):
    """The value line inside the character table."""
    return ed.row(20)[8:25].rstrip()


class CharacterTable(unittest.TestCase):
    def test_pick_inside_the_find_prompt(self):
        with Editor(args=["t.txt"], files={"t.txt": "xx ab yy ab\r\n"}) as ed:
            ed.wait_text(ed.shown_path("t.txt"), row=25)
            ed.press("<F4>")
            ed.wait_rows(["Find:"], first=25)
            ed.press("<M-i>")
            ed.wait(lambda: table_value(ed) == "ASCII value:   0", "the table at 0")
            ed.press("<Down><Down><Down>")
            ed.wait(lambda: table_value(ed) == "ASCII value:  96", "the table at 96")
            ed.press("<Right>")
            ed.wait(lambda: table_value(ed) == "ASCII value:  97", "the table at 97")
            ed.press("<Enter>")
            ed.wait_rows(["Find: a"], first=25)
            ed.wait_rows(["xx ab yy ab", ""])
            ed.type("b")
            ed.wait_rows(["Find: ab"], first=25)
            ed.press("<Enter>")
            ed.wait_text("Foward")
            ed.press("<Enter>")
            ed.wait_text("C 4", row=25)

    def test_pick_into_the_text_and_saved(self):
        with Editor(args=["g.txt"], files={"g.txt": "[]\r\n"}) as ed:
            ed.wait_text(ed.shown_path("g.txt"), row=25)
            before = ed.screen()
            ed.press("<Right>")
            ed.wait_text("C 2", row=25)
            # Esc closes the table without a character and leaves the screen.
            ed.press("<M-i>")
            ed.wait(lambda: table_value(ed) == "ASCII value:   0", "the table at 0")
            ed.press("<Up>")        # wraps from 0 to 224
            ed.wait(lambda: table_value(ed) == "ASCII value: 224", "the table at 224")
            ed.press("<Esc>")
            ed.wait_rows(before[:24])
            ed.wait_text("C 2", row=25)
            # 219 is the full block: row 6 of the grid, column 27.
            ed.press("<M-i>")
            ed.wait(lambda: table_value(ed) == "ASCII value:   0", "the table at 0")
            ed.press("<Down>" * 6)
            ed.press("<C-Right><C-Right><C-Right><Right><Right><Right>")
            ed.wait(lambda: table_value(ed) == "ASCII value: 219", "the table at 219")
            ed.press("<Enter>")
            ed.wait_rows(["[█]"])
            ed.wait_text("C 3", row=25)
            ed.press("<F2>")
            ed.wait_file("g.txt", b"[\xdb]\r\n\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)


if __name__ == "__main__":
    main()

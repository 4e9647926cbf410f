"""The setup menu in tmux: every menu of the tree with its exact title and
items, the colours changing behind the menus at once, spaces shown as dots,
insert mode and word wrap acting at once, a refused number, and the settings
saved into WYN.DAT at their byte offsets."""

import os
import re
import unittest

from tmuxharness import Editor, main

TOP = ("SetUp", ["Display", "Enviroment", "File", "Printer"])
SUBMENUS = [
    ("Display", ["Colors", "CursorType", "Dots-For-Spaces"]),
    ("Enviroment", ["KeyClick", "Bell", "WordWrap", "Tabs", "AutoIndent", "Insert"]),
    ("File", ["Exit-Auto-Save", "Interval-Auto-Save", "BackUp-File"]),
    ("Printer", ["Page-Length", "Left-Margine", "Top-Margine", "Page-Numbers"]),
]
SAVE_QUESTION = "Save current setup? (Y/N)"

# SGR colour numbers back to PC colours (foreground 30-37 and 90-97, background 40-47).
_ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


def menu_shown(rows, title):
    """The item texts of the pop-up box titled `title`, or None."""
    for i, r in enumerate(rows):
        if "╔" in r and (" %s " % title) in r:
            inner = []
            for below in rows[i + 1:]:
                if "╚" in below:
                    return inner
                inner.append(below[below.index("║") + 1:below.rindex("║")].strip())
    return None


def wait_menu(ed, menu):
    title, items = menu
    ed.wait(lambda: menu_shown(ed.screen(), title) == items, "the %r menu with %r" % (title, items),
            lambda: "the box holds %r" % (menu_shown(ed.screen(), title),))


def cell_colours(ed, row):
    """(foreground, background) as PC colours for each cell of a row, from the
    pane's escape sequences."""
    line = ed._tmux("capture-pane", "-p", "-e", "-t", "ed").split("\n")[row - 1]
    fg, bg = None, None
    cells = []
    for part in re.split(r"(\x1b\[[0-9;]*m)", line):
        if part.startswith("\x1b["):
            codes = [int(c) if c else 0 for c in part[2:-1].split(";")]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c == 0:
                    fg, bg = None, None
                elif 30 <= c <= 37:
                    fg = _ANSI_TO_PC[c - 30]
                elif 90 <= c <= 97:
                    fg = _ANSI_TO_PC[c - 90] + 8
                elif 40 <= c <= 47:
                    bg = _ANSI_TO_PC[c - 40]
                elif c == 39:
                    fg = None
                elif c == 49:
                    bg = None
                elif c in (38, 48):
                    raise AssertionError("unexpected colour form %r" % part)
                i += 1
        else:
            cells.extend((fg, bg) for _ in part)
    return cells


def wait_colours(ed, row, columns, colours):
    def holds():
        cells = cell_colours(ed, row)
        return all(c <= len(cells) and cells[c - 1] == colours for c in columns)
    ed.wait(holds, "row %d in colours %r" % (row, colours),
            lambda: "cells are %r" % (cell_colours(ed, row)[:max(columns)],))


def open_item(ed, top, item):
    """From the top menu: choose sub-menu `top` and its item `item` (0-based)."""
    wait_menu(ed, TOP)
    ed.press("<Down>" * top + "<Enter>")
    wait_menu(ed, SUBMENUS[top])
    ed.press("<Down>" * item + "<Enter>")


def leave(ed, save):
    wait_menu(ed, TOP)
    ed.press("<Esc>")
    ed.wait_rows([SAVE_QUESTION], first=25)
    ed.press("y" if save else "n")


class SetupMenu(unittest.TestCase):
    def test_every_menu_with_its_items(self):
        with Editor(args=["s.txt"], files={"s.txt": "text\r\n"}) as ed:
            ed.wait_rows(["text"])
            ed.press("<S-F1>")
            for n, sub in enumerate(SUBMENUS):
                with self.subTest(sub[0]):
                    wait_menu(ed, TOP)
                    ed.press("<Down>" * n + "<Enter>")
                    wait_menu(ed, sub)
                    self.assertIsNone(menu_shown(ed.screen(), TOP[0]))
                    # Esc in a sub-menu changes nothing and shows the top menu again.
                    ed.press("<Esc>")
            # A hotkey letter picks the item: P opens the printer menu.
            wait_menu(ed, TOP)
            ed.press("p")
            wait_menu(ed, SUBMENUS[3])
            ed.press("<Esc>")
            leave(ed, save=False)
            ed.wait_text(ed.shown_path("s.txt"), row=25)
            ed.wait_rows(["text"])
            self.assertFalse(os.path.exists(ed.path("WYN.DAT")))

    def test_colors_change_behind_the_menu_at_once(self):
        with Editor(args=["c.txt"], files={"c.txt": "coloured text\r\n"}) as ed:
            ed.wait_rows(["coloured text"])
            # Set 3: light grey on blue text, blue on light grey status line.
            wait_colours(ed, 1, [1, 13], (7, 1))
            wait_colours(ed, 25, [1, 5], (1, 7))
            ed.press("<S-F1>")
            open_item(ed, 0, 0)          # set 4: the same text colours
            wait_menu(ed, TOP)
            open_item(ed, 0, 0)          # set 5: black on light grey
            wait_menu(ed, TOP)
            wait_colours(ed, 1, [1, 13], (0, 7))
            leave(ed, save=False)
            ed.wait_text(ed.shown_path("c.txt"), row=25)
            wait_colours(ed, 1, [1, 13], (0, 7))
            wait_colours(ed, 25, [1, 5], (15, 4))
            # Eight presses in all come back to the starting set.
            ed.press("<S-F1>")
            for _ in range(6):
                open_item(ed, 0, 0)
            wait_menu(ed, TOP)
            wait_colours(ed, 1, [1, 13], (7, 1))
            leave(ed, save=True)
            ed.wait_rows(["Setup saved as WYN.DAT in current directory"], first=25)
            self.assertEqual(ed.read("WYN.DAT")[2], 3)

    def test_settings_act_at_once_and_are_saved(self):
        with Editor(args=["d.txt"], files={"d.txt": "a b  c \r\nxyz\r\n"}) as ed:
            ed.wait_rows(["a b  c", "xyz"])
            ed.press("<S-F1>")
            open_item(ed, 0, 2)
            ed.wait_rows(["Display spaces as small dots? No"], first=25)
            ed.press("y")
            # Insert off: overwrite mode, and the block cursor type.
            open_item(ed, 1, 5)
            ed.wait_rows(["Insert mode on? Yes"], first=25)
            ed.press("n")
            # Word wrap: 256 is refused and asked again, 10 is taken.
            open_item(ed, 1, 2)
            ed.wait_rows(["Line length for word wrap (0 = off): 0"], first=25)
            ed.type("256")
            ed.press("<Enter>")
            ed.wait_rows(["Line length for word wrap (0 = off): 256"], first=25)
            ed.type("10")
            ed.wait_rows(["Line length for word wrap (0 = off): 10"], first=25)
            ed.press("<Enter>")
            leave(ed, save=True)
            ed.wait_rows(["Setup saved as WYN.DAT in current directory"], first=25)

            ed.press("<Right>")
            ed.wait_text(ed.shown_path("d.txt"), row=25)
            # Spaces show as dots, the blank cells after a line end do not.
            ed.wait_rows(["a·b··c·", "xyz"])
            self.assertIn(" Ovr ", ed.row(25))
            self.assertNotIn(" Ins ", ed.row(25))
            ed.type("Q")
            ed.wait_rows(["aQb··c·", "xyz"])

            block = ed.read("WYN.DAT")
            self.assertEqual(len(block), 2042)
            self.assertEqual(block[0], 3, "cursorType after insert mode off")
            self.assertEqual(block[16], 1, "dotsForSpaces")
            self.assertEqual(block[17], 0, "insertMode")
            self.assertEqual(block[11:13], bytes([10, 0]), "wrapLength")

            # Overwrite mode never wraps; back in insert mode (Ins) word wrap at
            # 10 carries the word before a space typed past column 10 onto a new
            # line, one space less.
            ed.press("<Down><End>")
            ed.type(" one two")
            ed.wait_rows(["aQb··c·", "xyz·one·two"])
            ed.press("<Ins>")
            ed.wait(lambda: " Ins " in ed.row(25), "insert mode")
            ed.type(" three")
            ed.wait_rows(["aQb··c·", "xyz·one", "two·three"])

    def test_printer_numbers_and_esc_keeping_the_old_value(self):
        with Editor(args=["n.txt"], files={"n.txt": "n\r\n"}) as ed:
            ed.wait_rows(["n"])
            ed.press("<S-F1>")
            open_item(ed, 3, 1)
            ed.wait_rows(["Left margin: 0"], first=25)
            ed.type("241")           # above the range 0..240
            ed.press("<Enter>")
            ed.wait_rows(["Left margin: 241"], first=25)
            # The refused answer is the new default; a typed character replaces it.
            ed.type("240")
            ed.wait_rows(["Left margin: 240"], first=25)
            ed.press("<Enter>")
            open_item(ed, 3, 2)
            ed.wait_rows(["Top margin: 0"], first=25)
            ed.type("7")
            ed.press("<Esc>")         # the old value stays
            open_item(ed, 3, 1)
            ed.wait_rows(["Left margin: 240"], first=25)
            ed.press("<Enter>")
            open_item(ed, 2, 1)
            ed.wait_rows(["Interval for auto-save in minutes (0 = off): 0"], first=25)
            ed.type("1000")
            ed.press("<Enter>")
            leave(ed, save=True)
            ed.wait_rows(["Setup saved as WYN.DAT in current directory"], first=25)
            block = ed.read("WYN.DAT")
            self.assertEqual(block[6:8], (240).to_bytes(2, "little"), "leftMargin")
            self.assertEqual(block[8:10], bytes(2), "topMargin")
            self.assertEqual(block[19:21], (1000).to_bytes(2, "little"), "autoSaveInterval")


if __name__ == "__main__":
    main()

"""Find and replace typed as a user would: the replace question answered in
turn, the count message, the file saved and read back from disk, Alt+R, the
"Search" direction menu of F4, the not-found message, regular expressions
with regex=on (groups swapped in a Linux file, a bad pattern) and every match
on the screen in the match colour with highlight-matches=on."""

import unittest

from tmuxharness import Editor, main, status_field

NOT_FOUND = "String not found (Press any key)"
QUESTION = "Y = replace   N = do not replace"


def column(ed):
    """The cursor column the status line reports."""
    return status_field(ed.row(25), 14, 5)


def wait_column(ed, col):
    ed.wait(lambda: column(ed) == str(col), "status line column %d" % col,
            lambda: "status line is %r" % ed.row(25))


def wait_menu(ed, title, items):
    """Until a pop-up box titled `title` shows exactly `items`, one per row."""
    def shown():
        rows = ed.screen()
        for i, r in enumerate(rows):
            if "╔" in r and (" %s " % title) in r:
                inner = []
                for below in rows[i + 1:]:
                    if "╚" in below:
                        break
                    inner.append(below[below.index("║") + 1:below.rindex("║")].strip())
                return inner == items
        return False
    ed.wait(shown, "the %r menu with %r" % (title, items))


class Replace(unittest.TestCase):
    def test_query_answered_y_n_y_then_saved_and_repeated(self):
        text = "a cat, a cat, a cat.\r\nno more\r\n"
        with Editor(args=["pets.txt"], files={"pets.txt": text}) as ed:
            ed.wait_rows(["a cat, a cat, a cat.", "no more"])
            ed.replace("cat", "lion")

            # Each question stands with the cursor on the occurrence asked about.
            ed.wait_rows([QUESTION], first=25)
            ed.wait_cursor(3, 1)
            ed.press("y")
            ed.wait_rows(["a lion, a cat, a cat."])
            ed.wait_rows([QUESTION], first=25)
            ed.wait_cursor(11, 1)
            ed.press("n")
            ed.wait_cursor(18, 1)
            ed.wait_rows([QUESTION], first=25)
            self.assertEqual(ed.row(1), "a lion, a cat, a cat.")
            ed.press("y")
            ed.wait_rows(["2 replacement(s) made"], first=25)
            ed.wait_rows(["a lion, a cat, a lion.", "no more"])

            # The cursor is back on the first byte of the last replacement.
            ed.press("<Right>")
            ed.wait_text(ed.shown_path("pets.txt"), row=25)
            wait_column(ed, 19)
            ed.press("<Left>")
            wait_column(ed, 18)
            self.assertEqual(status_field(ed.row(25), 20, 1), "*")
            ed.press("<F2>")
            ed.wait_file("pets.txt", b"a lion, a cat, a lion.\r\nno more\r\n\x1a")

            # Alt+R repeats the replace from the cursor: what is left lies before it.
            ed.press("<M-r>")
            ed.wait_rows([NOT_FOUND], first=25)
            ed.press("<Space>")
            ed.wait_text(ed.shown_path("pets.txt"), row=25)
            wait_column(ed, 18)
            # From the top it asks again, with no prompt for text or options.
            ed.press("<C-PgUp>")
            wait_column(ed, 1)
            ed.press("<M-r>")
            ed.wait_rows([QUESTION], first=25)
            ed.wait_cursor(11, 1)
            ed.press("y")
            ed.wait_rows(["1 replacement(s) made"], first=25)
            ed.wait_rows(["a lion, a lion, a lion."])
            ed.press("<F2>")
            ed.wait_file("pets.txt", b"a lion, a lion, a lion.\r\nno more\r\n\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)

    def test_no_query_replaces_a_run_and_a_longer_text_without_looping(self):
        # Options n and i typed in lower case; every a of the run is replaced by
        # aa exactly once, and the capital A counts because of I.
        with Editor(args=["run.txt"], files={"run.txt": "xaaaAx\r\n"}) as ed:
            ed.wait_rows(["xaaaAx"])
            ed.replace("a", "aa", "ni")
            ed.wait_rows(["4 replacement(s) made"], first=25)
            ed.wait_rows(["xaaaaaaaax"])
            ed.press("<F2>")
            ed.wait_file("run.txt", b"xaaaaaaaax\r\n\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)

    def test_esc_at_the_question_keeps_what_was_replaced(self):
        with Editor(args=["e.txt"], files={"e.txt": "ab ab ab\r\n"}) as ed:
            ed.wait_rows(["ab ab ab"])
            ed.press("<End>")
            ed.replace("ab", "X", "R")
            # Backwards from the end of the line: the last ab is asked first.
            ed.wait_rows([QUESTION], first=25)
            ed.wait_cursor(7, 1)
            ed.press("y")
            ed.wait_rows(["ab ab X"])
            ed.wait_cursor(4, 1)
            ed.wait_rows([QUESTION], first=25)
            ed.press("<Esc>")
            ed.wait_text(ed.shown_path("e.txt"), row=25)
            ed.wait_rows(["ab ab X"])
            wait_column(ed, 7)


class Find(unittest.TestCase):
    def test_search_menu_forward_ignores_case_backwards_does_not(self):
        with Editor(args=["f.txt"], files={"f.txt": "Apple apple APPLE\r\n"}) as ed:
            ed.wait_rows(["Apple apple APPLE"])
            ed.press("<F4>")
            ed.wait_rows(["Find:"], first=25)
            ed.type("apple")
            ed.press("<Enter>")
            wait_menu(ed, "Search", ["Foward", "Backwards"])
            # The highlighted first item is Foward: it ignores case, and a find
            # never finds the occurrence the cursor stands on.
            ed.press("<Enter>")
            ed.wait_text(ed.shown_path("f.txt"), row=25)
            wait_column(ed, 7)
            ed.press("<M-r>")
            wait_column(ed, 13)
            ed.press("<M-r>")
            ed.wait_rows([NOT_FOUND], first=25)
            ed.press("<Space>")
            ed.wait_text(ed.shown_path("f.txt"), row=25)
            wait_column(ed, 13)

            # The last text is offered again; Backwards matches exact case only.
            ed.press("<F4>")
            ed.wait_rows(["Find: apple"], first=25)
            ed.press("<Enter>")
            wait_menu(ed, "Search", ["Foward", "Backwards"])
            ed.press("<Down><Enter>")
            ed.wait_text(ed.shown_path("f.txt"), row=25)
            wait_column(ed, 7)
            ed.press("<M-r>")
            ed.wait_rows([NOT_FOUND], first=25)
            ed.press("<Space>")
            ed.wait_text(ed.shown_path("f.txt"), row=25)
            wait_column(ed, 7)

            # Esc in the menu: the cursor stays and nothing is searched.
            ed.press("<F4>")
            ed.wait_rows(["Find: apple"], first=25)
            ed.press("<Enter>")
            wait_menu(ed, "Search", ["Foward", "Backwards"])
            ed.press("<Esc>")
            ed.wait_text(ed.shown_path("f.txt"), row=25)
            wait_column(ed, 7)
            ed.wait_rows(["Apple apple APPLE", ""])

    def test_marked_block_is_the_offered_text_and_is_removed_by_the_find(self):
        with Editor(args=["b.txt"], files={"b.txt": "red green red GREEN\r\n"}) as ed:
            ed.wait_rows(["red green red GREEN"])
            ed.press("<C-Right><C-Right><Left>")
            wait_column(ed, 10)
            ed.press("<F5><C-Left>")     # the block is "green", the cursor on its g
            wait_column(ed, 5)
            ed.press("<F4>")
            ed.wait_rows(["Find: green"], first=25)
            ed.press("<Enter>")
            wait_menu(ed, "Search", ["Foward", "Backwards"])
            ed.press("f")
            ed.wait_text(ed.shown_path("b.txt"), row=25)
            wait_column(ed, 15)

            # With the mark gone, F7 (copy block) has nothing to act on.
            ed.press("<F7>")
            ed.wait_rows(["No block defined (Press any key)"], first=25)
            ed.press("<Space>")
            ed.wait_rows(["red green red GREEN"])

    def test_not_found_leaves_the_cursor(self):
        with Editor(args=["n.txt"], files={"n.txt": "one\r\ntwo\r\n"}) as ed:
            ed.wait_rows(["one", "two"])
            ed.press("<Down><Right>")
            ed.press("<F4>")
            ed.wait_rows(["Find:"], first=25)
            ed.type("three")
            ed.press("<Enter>")
            wait_menu(ed, "Search", ["Foward", "Backwards"])
            ed.press("<Enter>")
            ed.wait_rows([NOT_FOUND], first=25)
            ed.press("<Space>")
            ed.wait_text(ed.shown_path("n.txt"), row=25)
            ed.wait_text("L 2", row=25)
            wait_column(ed, 2)


class Regex(unittest.TestCase):
    def test_groups_swapped_in_every_field_of_a_linux_file(self):
        with Editor(args=["-o", "regex=on", "f.txt"], files={"f.txt": "a1 b22 c333\n"}) as ed:
            ed.wait_rows(["a1 b22 c333"])
            ed.replace("([a-z])([0-9]+)", "\\2\\1", "N")
            ed.wait_rows(["3 replacement(s) made"], first=25)
            ed.wait_rows(["1a 22b 333c"])
            ed.press("<F2>")
            ed.wait_file("f.txt", b"1a 22b 333c\n")

    def test_a_bad_pattern_is_reported_and_nothing_moves(self):
        with Editor(args=["-o", "regex=on", "f.txt"], files={"f.txt": "ab(c\n"}) as ed:
            ed.wait_rows(["ab(c"])
            ed.press("<End>")
            wait_column(ed, 5)
            ed.press("<F4>")
            ed.wait_rows(["Find:"], first=25)
            ed.type("b(c")
            ed.press("<Enter>")
            wait_menu(ed, "Search", ["Foward", "Backwards"])
            ed.press("<Enter>")
            ed.wait_rows(["Bad regular expression: missing closing parenthesis at column 4"
                          " (Press any key)"], first=25)
            ed.press("<Space>")
            ed.wait_text(ed.shown_path("f.txt"), row=25)
            wait_column(ed, 5)
            self.assertEqual(ed.row(1), "ab(c")


class HighlightMatches(unittest.TestCase):
    def test_every_b_on_the_screen_in_the_match_colour(self):
        text = "abc xbb\r\n" * 40
        with Editor(args=["-o", "highlight-matches=on", "f.txt"], files={"f.txt": text}) as ed:
            ed.wait_rows(["abc xbb"] * 24)
            plain = ed.colors(1)[0][1:]  # the text's colours, of the a
            ed.press("<F4>")
            ed.wait_rows(["Find:"], first=25)
            ed.type("b")
            ed.press("<Enter>")
            wait_menu(ed, "Search", ["Foward", "Backwards"])
            ed.press("<Enter>")
            ed.wait_cursor(2, 1)

            # The other b of row 1 turns to the match colour: every cell is
            # judged by it from here on.
            ed.wait(lambda: ed.colors(1)[5][1:] != plain, "a b of row 1 in another colour",
                    lambda: "row 1 is %r" % (ed.colors(1)[:7],))
            match = ed.colors(1)[5][1:]
            block = ed.colors(1)[1][1:]
            self.assertEqual(match[1], block[1], "the block's background")
            self.assertNotEqual(match[0], block[0], "the text's letters, not the block's")
            self.assertEqual(match[0], plain[0], "the text's letters")

            def kinds(r):
                """Row r's first 7 cells: "m" in the match colour, "B" in the
                block's, "." in the text's, "?" in any other."""
                return "".join({match: "m", block: "B", plain: "."}.get(c[1:], "?")
                               for c in ed.colors(r)[:7])

            self.assertEqual(kinds(1), ".B...mm")
            for r in range(2, 25):
                self.assertEqual(kinds(r), ".m...mm", "row %d" % r)
            # The next key ends it.
            ed.press("<Right>")
            ed.wait(lambda: kinds(2) == ".......", "the text's colours again",
                    lambda: "row 2 is %r" % kinds(2))


if __name__ == "__main__":
    main()

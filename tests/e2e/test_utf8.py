"""UTF-8 windows in the running editor: a README with characters beyond the
code page is drawn with every character in its own cells, and what is typed
into it, into a plain ASCII file with LF line ends or deleted from it is
written back as UTF-8, byte for byte."""

import unicodedata
import unittest

from tmuxharness import Editor, format_letter, main

README = ("wyn \u00a9 2024 \u201cquoted\u201d \u2014 a dash\n"
          "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440!\n"
          "\u4e2d\u6587\u5b57\u7b26 | end\n"
          "thumbs \U0001F44D up").encode("utf-8")


def cells(text):
    """Screen cells of text as a terminal counts them: two for a wide character."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def column(ed):
    """The status line's C."""
    return int(ed.row(25)[13:19])


class Readme(unittest.TestCase):
    def test_every_character_is_drawn_as_itself_in_its_cells(self):
        lines = README.decode("utf-8").split("\n")
        with Editor(args=["README"], files={"README": README}) as ed:
            ed.wait_rows(lines + [""])
            self.assertEqual(format_letter(ed), "U")
            # At each line's end the editor's column, the terminal's cursor
            # and the cells the terminal gives the line agree.
            for row, line in enumerate(lines, start=1):
                with self.subTest(row=row):
                    ed.press("<End>")
                    ed.wait_cursor(cells(line) + 1, row)
                    self.assertEqual(column(ed), cells(line) + 1)
                    ed.press("<Down><Home>")
            # The bar after the four wide characters stands in column 10.
            ed.press("<C-PgUp><Down><Down>")
            for _ in range(5):
                ed.press("<Right>")
            ed.wait_cursor(10, 3)
            ed.wait_text("C 10 ", row=25)

    def test_end_typed_e_acute_and_f2_append_its_utf8(self):
        with Editor(args=["README"], files={"README": README}) as ed:
            ed.wait_rows([README.decode("utf-8").split("\n")[0]])
            ed.press("<C-PgDn><End>\u00e9<F2>")
            ed.wait_file("README", README + b"\xc3\xa9")

    def test_backspace_over_a_thumbs_up_removes_its_four_bytes(self):
        with Editor(args=["README"], files={"README": README}) as ed:
            ed.wait_rows([README.decode("utf-8").split("\n")[0]])
            ed.press("<C-PgDn><End><Left><Left><Left><BS>")
            ed.wait_text("thumbs  up", row=4)
            ed.press("<F2>")
            ed.wait_file("README", README.replace("\U0001F44D".encode("utf-8"), b""))


class PlainFiles(unittest.TestCase):
    def test_a_typed_u_umlaut_in_an_ascii_lf_file_is_utf8(self):
        config = b"# settings\nname = value\n"
        with Editor(args=["app.conf"], files={"app.conf": config}) as ed:
            ed.wait_rows(["# settings", "name = value"])
            self.assertEqual(format_letter(ed), "U")
            ed.press("<Down><End> \u00fc<F2>")
            ed.wait_file("app.conf", b"# settings\nname = value \xc3\xbc\n")

    def test_a_windows_utf8_file_gains_no_end_of_file_byte(self):
        data = "caf\u00e9 \u20ac\r\nline two\r\n".encode("utf-8")
        with Editor(args=["w.txt"], files={"w.txt": data}) as ed:
            ed.wait_rows(["caf\u00e9 \u20ac", "line two"])
            self.assertEqual(format_letter(ed), "8")
            ed.press("<End>\u4e2d<U+0301><F2>")
            ed.wait_file("w.txt", "caf\u00e9 \u20ac\u4e2d\u0301\r\nline two\r\n".encode("utf-8"))


if __name__ == "__main__":
    main()

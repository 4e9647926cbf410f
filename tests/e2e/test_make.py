"""The Makefile's `make run`: FILE is one file name, whatever it holds. make
runs in tmux where the editor would, starting the program of the tree under
test (RUN_BUILD) without building it again (-o run-build)."""

import os
import shutil
import tempfile
import unittest

from tmuxharness import Editor, main
import tmuxharness

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class MakeRun(unittest.TestCase):
    def make_run(self, name, text):
        """An editor started as `make run FILE="<dir>/name"` would start it,
        with the file `name` holding text in its directory."""
        make = shutil.which("make")
        if make is None:
            self.skipTest("make is not installed")
        tree = os.path.relpath(os.path.dirname(os.path.abspath(tmuxharness.WYN)), REPO)
        where = tempfile.mkdtemp(prefix="wyn-")
        built = tmuxharness.WYN
        tmuxharness.WYN = make
        try:
            return Editor(args=["-s", "-C", REPO, "-o", "run-build", "run", "RUN_BUILD=" + tree,
                                "FILE=" + os.path.join(where, name)],
                          files={name: text}, wdir=where)
        finally:
            tmuxharness.WYN = built

    def test_a_name_with_spaces_quotes_or_a_dash_is_one_file(self):
        for name in ("my notes.txt", "it's.txt", "-x notes.txt"):
            with self.subTest(name=name):
                with self.make_run(name, "the one file\r\n") as ed:
                    ed.wait_rows(["the one file"])
                    ed.press("<Down>")
                    ed.wait_text(ed.shown_path(name), row=25)
                    # No second window was opened on a piece of the name.
                    ed.press("<F9>")
                    ed.wait_text("B ", row=25)
                    self.assertEqual(ed.row(1).strip(), "")
                    ed.press("<M-x>")
                    self.assertEqual(ed.exit_status(), 0)


if __name__ == "__main__":
    main()

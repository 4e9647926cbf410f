"""Text typed in one burst (taken as runs of characters, one insertion each)
ends up exactly as the same keys typed one at a time, each waited for on the
screen: with word wrap, auto-indent and a line break in between, checked on
disk after F2."""

import unittest

from tmuxharness import Editor, main, wyn_dat


PARTS = ["  the quick brown fox jumps over the lazy dog, then naps",
         None,  # Enter
         "and wakes up  twice as hungry as ever before"]


def session(burst):
    with Editor(args=["typed.txt"], files={"WYN.DAT": wyn_dat(wrapLength=18)}) as ed:
        ed.wait_new_file(ed.shown_path("typed.txt"))
        for part in PARTS:
            if part is None:
                before = ed.cursor()
                ed.press("<Enter>")
                ed.wait(lambda: ed.cursor() != before, "the line break")
            elif burst:
                ed.type(part)
            else:
                for ch in part:
                    before = ed.cursor()
                    ed.type(ch)
                    ed.wait(lambda: ed.cursor() != before, "the key %r" % ch)
        ed.wait_text("hungry")
        ed.wait_text("before")
        ed.press("<F2>")
        ed.wait_file("typed.txt")
        data = ed.read("typed.txt")
        ed.press("<M-x>")
        return data


class TypingBurst(unittest.TestCase):
    def test_a_burst_gives_what_typing_key_by_key_gives(self):
        one_by_one = session(burst=False)
        burst = session(burst=True)
        # Word wrap broke the lines several times.
        self.assertGreater(one_by_one.count(b"\r\n"), 4, one_by_one)
        self.assertEqual(burst, one_by_one)


if __name__ == "__main__":
    main()

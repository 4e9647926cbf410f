"""Keyboard macros in tmux: one recorded with Alt+D, saved into WYN.DAT through
the setup menu, checked byte for byte in the file and played by a new editor
started in the same directory; cycles and an empty macro."""

import os
import signal
import struct
import tempfile
import unittest

from tmuxharness import Editor, main, status_field

PROMPT = "Define keyboard Macro nr. (1-10): "
SAVED = "Setup saved as WYN.DAT in current directory"

# Key codes as the editor records them: characters as themselves, keys without
# a character as 256 + scan code, Enter as 269.
KEY_ENTER = 269
KEY_BSPACE = 264
KEY_HOME = 256 + 71
KEY_ALT = {1: 376, 2: 377}


def recording(ed):
    return status_field(ed.row(25), 73, 3) == "Def"


def start_recording(ed, number):
    ed.press("<M-d>")
    ed.wait_rows([PROMPT + "1"], first=25)
    ed.type(str(number))
    ed.wait_rows([PROMPT + str(number)], first=25)
    ed.press("<Enter>")
    ed.wait(lambda: recording(ed), '"Def" on the status line')


def stop_recording(ed):
    ed.press("<M-d>")
    ed.wait(lambda: not recording(ed) and "L " in ed.row(25), '"Def" to go')


def save_setup(ed):
    ed.press("<S-F1>")
    ed.wait_text(" SetUp ")
    ed.press("<Esc>")
    ed.wait_rows(["Save current setup? (Y/N)"], first=25)
    ed.press("y")
    ed.wait_rows([SAVED], first=25)


def macro(block, m):
    """(keys, length) of macro m in a configuration block."""
    length = struct.unpack_from("<H", block, 2022 + (m - 1) * 2)[0]
    keys = list(struct.unpack_from("<%dH" % min(length, 100), block, 22 + (m - 1) * 200))
    return keys, length


class Macros(unittest.TestCase):
    def test_recorded_saved_and_played_after_a_restart(self):
        wdir = tempfile.mkdtemp(prefix="wyn-")
        ed = Editor(args=["one.txt"], files={"one.txt": "tail\r\n"}, wdir=wdir)
        try:
            ed.wait_rows(["tail"])
            self.assertFalse(recording(ed))
            start_recording(ed, 3)
            # Recorded keys are carried out as they are typed.
            ed.type("Hi")
            ed.press("<Enter><Home>")
            ed.type("!")
            ed.wait_rows(["Hi", "!tail"])
            stop_recording(ed)
            save_setup(ed)

            block = ed.read("WYN.DAT")
            self.assertEqual(len(block), 2042)
            self.assertEqual(macro(block, 3), ([ord("H"), ord("i"), KEY_ENTER, KEY_HOME, ord("!")], 5))
            # Key 1 of macro 3 sits at 22 + 2 * 200, low byte first.
            self.assertEqual(block[422:424], bytes([ord("H"), 0]))
            self.assertEqual(block[2026:2028], bytes([5, 0]))
            for m in (1, 2, 4, 5, 6, 7, 8, 9, 10):
                self.assertEqual(macro(block, m)[1], 0, "macro %d" % m)
            # The settings in front are the built-in ones.
            self.assertEqual(block[:22], bytes.fromhex("01000301000000000000000000000001000100000000"))
            ed.press("<M-x>")
            ed.wait_text("Lose Chainges?")
            ed.press("e")
            self.assertEqual(ed.exit_status(), 0)
        finally:
            ed.shutdown()

        # A new editor in the same directory reads the macro from WYN.DAT.
        with Editor(args=["two.txt"], files={"two.txt": "end\r\n"}, wdir=wdir) as ed:
            ed.wait_rows(["end"])
            ed.press("<End>")
            ed.press("<M-3>")
            ed.wait_rows(["endHi", "!"])
            ed.press("<M-3>")
            ed.wait_rows(["endHi", "!Hi", "!", ""])
            ed.press("<F2>")
            ed.wait_file("two.txt", b"endHi\r\n!Hi\r\n!\r\n\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)

    def test_macro_calling_another_and_the_cycle_refused(self):
        with Editor(args=["c.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("c.txt"))
            start_recording(ed, 2)
            ed.type("y")
            stop_recording(ed)
            start_recording(ed, 1)
            ed.type("<")
            ed.press("<M-2>")       # played at once, recorded as a call
            ed.type(">")
            # Alt+1 inside macro 1 is refused and not recorded.
            ed.press("<M-1>")
            ed.wait_rows(["Cyclic macro definition. Key ignored (Press any key)"], first=25)
            ed.press("<Space>")
            ed.wait(lambda: recording(ed), "recording to go on")
            stop_recording(ed)
            ed.wait_rows(["y<y>"])
            ed.press("<M-1>")
            ed.wait_rows(["y<y><y>"])
            # An empty macro does nothing and says nothing.
            ed.press("<M-5>")
            ed.type(".")
            ed.wait_rows(["y<y><y>."])
            save_setup(ed)
            block = ed.read("WYN.DAT")
            self.assertEqual(macro(block, 1), ([ord("<"), KEY_ALT[2], ord(">")], 3))
            self.assertEqual(macro(block, 2), ([ord("y")], 1))

    def test_cycle_reached_through_another_macro_cancels_playback(self):
        with Editor(args=["d.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("d.txt"))
            # Macro 2 = Alt+1 x, recorded while macro 1 is still empty.
            start_recording(ed, 2)
            ed.press("<M-1>")
            ed.type("x")
            stop_recording(ed)
            ed.wait_rows(["x"])
            start_recording(ed, 1)
            ed.press("<M-2>")
            ed.wait_rows(["Cyclic macro definition. Key ignored (Press any key)"], first=25)
            ed.press("<Space>")
            ed.wait_rows(["Macro execution canceled"], first=25)
            ed.type("q")
            stop_recording(ed)
            # The x of macro 2 was never typed, and macro 1 holds only the q.
            ed.wait_rows(["xq"])
            save_setup(ed)
            self.assertEqual(macro(ed.read("WYN.DAT"), 1), ([ord("q")], 1))

    def test_esc_at_the_number_prompt_keeps_the_macro(self):
        with Editor(args=["e.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("e.txt"))
            start_recording(ed, 4)
            ed.type("ab")
            stop_recording(ed)
            ed.press("<M-d>")
            ed.wait_rows([PROMPT + "1"], first=25)
            ed.press("<Esc>")
            ed.wait_text("L 1", row=25)
            self.assertFalse(recording(ed))
            ed.press("<M-4>")
            ed.wait_rows(["abab"])


def config_with_macros(macros):
    """A WYN.DAT image with the built-in settings and the given macros {m: keys}."""
    block = bytearray(bytes.fromhex("01000301000000000000000000000001000100000000") + bytes(2020))
    for m, keys in macros.items():
        struct.pack_into("<%dH" % len(keys), block, 22 + (m - 1) * 200, *keys)
        struct.pack_into("<H", block, 2022 + (m - 1) * 2, len(keys))
    return bytes(block)


class Playback(unittest.TestCase):
    def test_endless_cycle_of_jumps_is_stopped_by_esc(self):
        # Macro 1 types a letter, takes it back and jumps to macro 2, which jumps
        # back: both calls stand last, so the play stack never deepens and the
        # text never fills; nothing but the keyboard can end it.
        files = {"WYN.DAT": config_with_macros({1: [ord("a"), KEY_BSPACE, KEY_ALT[2]],
                                                2: [KEY_ALT[1]]})}
        with Editor(args=["loop.txt"], files={"loop.txt": "end\r\n", **files}) as ed:
            ed.wait_rows(["end"])
            ed.press("<M-1>")
            ed.press("<Esc>")
            ed.wait_rows(["Macro execution canceled"], first=25)
            # The editor is back at the keyboard: a typed key is carried out.
            ed.type("!")
            ed.wait_rows(["!end"])
            ed.press("<F2>")
            ed.wait_file("loop.txt", b"!end\r\n\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)

    def test_endless_cycle_still_ends_on_sigterm(self):
        files = {"WYN.DAT": config_with_macros({1: [ord("a"), KEY_BSPACE, KEY_ALT[2]],
                                                2: [KEY_ALT[1]]})}
        with Editor(args=["t.txt"], files={"t.txt": "keep\r\n", **files}) as ed:
            ed.wait_rows(["keep"])
            ed.press("<M-1>")
            # Busy playing: the process runs rather than waiting for a key.
            ed.wait(lambda: open("/proc/%d/stat" % ed.pid).read().rsplit(")", 1)[1].split()[0] == "R",
                    "the editor to be playing")
            ed.signal(signal.SIGTERM)
            self.assertEqual(ed.exit_status(), 1)
            self.assertEqual(ed.read("t.txt"), b"keep\r\n")

    def test_help_and_character_table_while_recording(self):
        with Editor(args=["r.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("r.txt"))
            start_recording(ed, 6)
            ed.press("<F1>")
            ed.wait_text("Press any key to continue", row=25)
            ed.press("<Esc>")
            ed.wait(lambda: recording(ed), '"Def" again')
            # The character picked from the table is recorded like a typed one.
            ed.press("<M-i>")
            ed.wait_text("ASCII value:   0")
            ed.press("<Down><Down><Right><Enter>")
            ed.wait_rows(["A"])
            stop_recording(ed)
            ed.press("<M-6>")
            ed.wait_rows(["AA"])
            save_setup(ed)
            self.assertEqual(macro(ed.read("WYN.DAT"), 6), ([ord("A")], 1))


if __name__ == "__main__":
    main()

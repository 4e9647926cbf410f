"""Settings that follow the user: a setup saved where the current directory
cannot be written goes, when the user agrees, to the user's own directory; a
WYN.DAT others may write is passed over with a note; a damaged one is said
and left as it is, and the editor goes on with the built-in settings."""

import os
import stat
import tempfile
import textwrap
import unittest

from tmuxharness import Editor, main, paste, wait_status
import tmuxharness

SAVE_QUESTION = "Save current setup? (Y/N)"
FALLBACK_QUESTION = "Cannot write WYN.DAT here. Save it for this user instead? (Y/N)"
IGNORED = "WYN.DAT ignored: not the user's own file"

# Starts the editor in `ro`, a directory made read-only by a bind mount in a
# mount namespace of its own: no one, root included, can write there. As an
# ordinary user a user namespace gives the right to mount. Exit status 97 and
# a line on standard error when the system allows neither.
READ_ONLY_LAUNCHER = textwrap.dedent('''\
    #!/usr/bin/env python3
    import ctypes, os, sys
    CLONE_NEWNS, CLONE_NEWUSER = 0x20000, 0x10000000
    MS_RDONLY, MS_REMOUNT, MS_BIND, MS_REC, MS_PRIVATE = 1, 32, 4096, 16384, 1 << 18
    libc = ctypes.CDLL(None, use_errno=True)
    def fail(what):
        print("no read-only mount: %s failed: %s" % (what, os.strerror(ctypes.get_errno())),
              file=sys.stderr)
        sys.exit(97)
    ro, program = sys.argv[1], sys.argv[2]
    uid, gid = os.getuid(), os.getgid()
    if libc.unshare(CLONE_NEWNS) != 0:
        if libc.unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0:
            fail("unshare")
        with open("/proc/self/setgroups", "w") as f:
            f.write("deny")
        with open("/proc/self/uid_map", "w") as f:
            f.write("%d %d 1" % (uid, uid))
        with open("/proc/self/gid_map", "w") as f:
            f.write("%d %d 1" % (gid, gid))
    if libc.mount(None, b"/", None, MS_REC | MS_PRIVATE, None) != 0:
        fail("making / private")
    path = ro.encode()
    if libc.mount(path, path, None, MS_BIND, None) != 0:
        fail("bind")
    if libc.mount(None, path, None, MS_REMOUNT | MS_BIND | MS_RDONLY, None) != 0:
        fail("read-only remount")
    os.chdir(ro)
    os.execv(program, [program] + sys.argv[3:])
''')


def leave_setup(ed, answer):
    ed.wait_text("SetUp")
    ed.press("<Esc>")
    ed.wait_rows([SAVE_QUESTION], first=25)
    ed.press(answer)


class SaveFallback(unittest.TestCase):
    def start_read_only(self):
        """An editor whose current directory cannot be written."""
        wdir = tempfile.mkdtemp(prefix="wyn-")
        ro = os.path.join(wdir, "ro")
        os.mkdir(ro)
        launcher = os.path.join(wdir, "launch-read-only")
        with open(launcher, "w") as f:
            f.write(READ_ONLY_LAUNCHER)
        os.chmod(launcher, 0o755)
        editor_path = tmuxharness.WYN
        tmuxharness.WYN = launcher
        try:
            ed = Editor(args=[ro, editor_path, "notes.txt"], wdir=wdir)
        finally:
            tmuxharness.WYN = editor_path
        return ed, ro

    def skip_unless_started(self, ed):
        def started_or_refused():
            return ed.ended() or ed.display("#{alternate_on}") == "1"
        ed.wait(started_or_refused, "the editor or the launcher's refusal")
        if ed.ended() and ed.exit_status() == 97:
            reason = " ".join(r for r in ed.screen() if r.startswith("no read-only mount"))
            ed.close()
            self.skipTest(reason or "no read-only mount can be made here")

    def test_yes_saves_in_the_users_directory(self):
        ed, ro = self.start_read_only()
        with ed:
            self.skip_unless_started(ed)
            ed.wait_new_file(os.path.join(ro, "notes.txt")[:34])
            ed.press("<S-F1>")
            leave_setup(ed, "y")
            ed.wait_rows([FALLBACK_QUESTION], first=25)
            ed.press("y")
            ed.wait_rows(["Setup saved in ~/.config/wyn/WYN.DAT"], first=25)
            saved = os.path.join(ed.home, ".config", "wyn", "WYN.DAT")
            with open(saved, "rb") as f:
                block = f.read()
            self.assertEqual(len(block), 2042)
            self.assertEqual(block[2], 3, "the colour set in use")
            self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(saved)).st_mode), 0o700)
            self.assertEqual(os.stat(saved).st_mode & stat.S_IWOTH, 0)
            self.assertFalse(os.path.exists(os.path.join(ro, "WYN.DAT")))
            # The editor goes on as before.
            ed.type("x")
            ed.wait_rows(["x"])

    def test_no_writes_nothing(self):
        ed, ro = self.start_read_only()
        with ed:
            self.skip_unless_started(ed)
            ed.wait_new_file(os.path.join(ro, "notes.txt")[:34])
            ed.press("<S-F1>")
            leave_setup(ed, "y")
            ed.wait_rows([FALLBACK_QUESTION], first=25)
            ed.press("n")
            ed.wait_gone(FALLBACK_QUESTION)
            ed.type("x")
            ed.wait_rows(["x"])
            self.assertFalse(os.path.exists(os.path.join(ed.home, ".config")))
            self.assertFalse(os.path.exists(os.path.join(ro, "WYN.DAT")))


class PassedOver(unittest.TestCase):
    def test_a_file_others_may_write_is_ignored_with_a_note(self):
        # Colour set 5 in the planted file; the built-in set 3 is what shows.
        planted = bytearray(2042)
        planted[0], planted[2], planted[3] = 1, 5, 1
        # Made writable by others before the editor starts.
        wdir = tempfile.mkdtemp(prefix="wyn-")
        path = os.path.join(wdir, "WYN.DAT")
        with open(path, "wb") as f:
            f.write(bytes(planted))
        os.chmod(path, 0o666)
        with Editor(wdir=wdir) as ed:
            ed.wait_rows([IGNORED], first=25)
            # Saving the setup here leaves a file others may not write.
            ed.press("<S-F1>")
            leave_setup(ed, "y")
            ed.wait_rows(["Setup saved as WYN.DAT in current directory"], first=25)
            self.assertEqual(os.stat(path).st_mode & stat.S_IWOTH, 0)
            with open(path, "rb") as f:
                self.assertEqual(f.read()[2], 3)



class Damaged(unittest.TestCase):
    def test_damaged_wyn_dat_files(self):
        cases = [("10 bytes", b"\x01" * 10), ("5,000 zero bytes", bytes(5000)),
                 ("every byte 0xFF", b"\xff" * 2042)]
        for label, data in cases:
            with self.subTest(label), Editor(files={"WYN.DAT": data}) as ed:
                ed.wait_text("WYN.DAT damaged", row=25)
                ed.type("abc")
                ed.press("<Enter>")
                ed.type("de")
                ed.wait(lambda: ed.row(1).startswith("abc") and "de" in ed.row(2),
                        "the typed text")
                wait_status(ed)
                self.assertFalse(ed.ended())
                # Menus and the file still work.
                ed.press("<S-F1>")
                ed.wait_text("SetUp")
                ed.press("<Esc>")
                ed.wait_text("Save current setup?", row=25)
                ed.type("n")
                wait_status(ed)
                self.assertEqual(ed.read("WYN.DAT"), data)
                # Macro 1 of the 0xFF file is 100 words of 0xFFFF, a code no
                # key gives: playing it must not replay the last paste.
                ed.press("<C-PgUp>")
                paste(ed, "PQ")
                ed.wait(lambda: ed.row(1).startswith("PQabc"), "the paste")
                ed.press("<M-1>")
                ed.type("!")
                # (Typed over "a" where the damaged file turned overwrite on.)
                ed.wait(lambda: ed.row(1).startswith("PQ!") and ed.row(1).endswith("bc"),
                        "the key after the macro",
                        lambda: "row 1: " + ed.row(1))
                # Dropping the text first: whatever the damaged exit settings
                # say, Alt+X then ends at once.
                ed.press("<M-n>")
                ed.wait_text("File has been changed. Save?", row=25)
                ed.type("n")
                ed.wait_rows(["", ""])
                ed.press("<M-x>")
                self.assertEqual(ed.exit_status(), 0)

if __name__ == "__main__":
    main()

"""Files in the running editor: save and reload byte for byte, backups (and a
directory at the backup's name), a file changed on disk before F2, a save that
runs into a file-size limit, what killed saves left, save under a new name, names that mean another
file than they seem to or hold control bytes, things that are not files, the
file picker on a real directory, read-only files, the shell escape (and a
missing command interpreter) and the new buffer."""

import contextlib
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

from tmuxharness import (PRESS, Editor, glyphs, is_status, main, modified_mark, status_field,
                         wait_status, wrapped, wyn_dat)
CHANGED = "File has been changed. Save?"
CHANGED_ON_DISK = "File changed on disk since it was read. Overwrite? (Y/N)"


DROP_ROOT = "setpriv --reuid=nobody --regid=nogroup --clear-groups"


def unprivileged_runner():
    """What to run the editor under so that permission bits hold: nothing for
    an ordinary user, setpriv for root; None when root cannot be dropped."""
    if os.geteuid() != 0:
        return ""
    if shutil.which("setpriv") is None:
        return None
    probe = subprocess.run(DROP_ROOT.split() + ["true"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    return DROP_ROOT if probe.returncode == 0 else None


def wait_new_file(ed, name):
    """For an editor started on a file that does not exist yet: row 25 is
    blank until a key that changes nothing brings the status line naming it."""
    ed.wait_new_file(name, lambda row: is_status(row, name))


def wait_title(ed):
    """Until the start-up title message is up: the editor reads the keyboard."""
    ed.wait_text("Press F1 for help", row=25)


class SaveAndLoad(unittest.TestCase):
    def test_edit_save_and_reload_byte_for_byte(self):
        original = b"first\r\nsecond\rlone cr\r\n\tlast"
        with Editor(args=["t.txt"], files={"t.txt": original}) as ed:
            ed.wait_rows(["first", "second", "lone cr", "\u25cblast"])
            ed.press("<End>")
            ed.type("!")
            ed.wait_rows(["first!"])
            self.assertEqual(modified_mark(ed), "*")
            ed.press("<F2>")
            # The file gets the text's exact bytes and the final 26.
            saved = b"first!\r\nsecond\rlone cr\r\n\tlast\x1a"
            ed.wait_file("t.txt", saved)
            ed.wait(lambda: modified_mark(ed) == "", "the modified mark to go")

            # Change it again, then load the file back and drop the change.
            ed.press("<C-End><End>")
            ed.type("zz")
            ed.wait_rows(["\u25cblastzz"], first=4)
            ed.press("<F3>")
            ed.wait_text("Load file: ", row=25)
            ed.press("<Enter>")
            ed.wait_text(CHANGED, row=25)
            ed.type("n")
            ed.wait_rows(["first!", "second", "lone cr", "\u25cblast", ""])
            self.assertEqual(modified_mark(ed), "")
            self.assertEqual(ed.read("t.txt"), saved)

            # A file that ends in 26 loads to the same bytes: saving it
            # again writes exactly what is on disk, with one final 26.
            ed.press("<F2>")
            ed.wait_text("L 1", row=25)
            st = os.stat(ed.path("t.txt"))
            ed.press("<Right><Left>")
            ed.wait_text("C 1 ", row=25)
            self.assertEqual(ed.read("t.txt"), saved)
            self.assertEqual(st.st_size, len(saved))

    def test_an_empty_new_file_saves_as_one_end_of_file_byte(self):
        with Editor(args=["empty.txt"]) as ed:
            wait_new_file(ed, ed.shown_path("empty.txt"))
            ed.press("<F2>")
            ed.wait_file("empty.txt", b"\x1a")

    def test_save_under_a_new_name(self):
        with Editor(args=["old.txt"], files={"old.txt": "alpha\r\n"}) as ed:
            ed.wait_rows(["alpha"])
            ed.type("X")
            ed.wait_rows(["Xalpha"])
            ed.press("<S-F2>")
            ed.wait_text("New file name: " + ed.path("old.txt"), row=25)
            # Esc keeps the name and writes nothing.
            ed.press("<Esc>")
            wait_status(ed, ed.path("old.txt"))
            self.assertEqual(modified_mark(ed), "*")
            ed.press("<S-F2>")
            ed.wait_text("New file name: ", row=25)
            # Typing replaces the default; the name keeps its case.
            ed.type("Sub/../New.Txt")
            ed.press("<Enter>")
            ed.wait_file("New.Txt", b"Xalpha\r\n\x1a")
            wait_status(ed, ed.path("New.Txt"))
            self.assertEqual(modified_mark(ed), "")
            self.assertEqual(ed.read("old.txt"), b"alpha\r\n")
            self.assertFalse(os.path.exists(ed.path("new.txt")))

    def test_an_unnamed_window_asks_for_a_name_and_refuses_wildcards(self):
        with Editor() as ed:
            wait_title(ed)
            ed.type("hi")
            ed.wait_rows(["hi"])
            ed.press("<F2>")
            ed.wait_text("Saving file. Filename:", row=25)
            ed.type("*.txt")
            ed.press("<Enter>")
            ed.wait_text("Illegal file name" + PRESS, row=25)
            ed.press("<Space>")
            wait_status(ed)
            self.assertEqual(modified_mark(ed), "*")
            self.assertEqual([n for n in os.listdir(ed.dir) if n != ".home"], [])
            # Shift+F2 names it properly.
            ed.press("<S-F2>")
            ed.wait_text("New file name: ", row=25)
            ed.type("named.txt")
            ed.press("<Enter>")
            ed.wait_file("named.txt", b"hi\x1a")


class Backups(unittest.TestCase):
    def test_backups_through_the_setup_menu(self):
        with Editor(args=["notes.txt"]) as ed:
            wait_new_file(ed, ed.shown_path("notes.txt"))
            ed.press("<S-F1>")
            ed.wait_text("Enviroment")
            ed.press("<Down><Down><Enter>")
            ed.wait_text("BackUp-File")
            ed.press("<Down><Down><Enter>")
            ed.wait_text("Make .BAK file when saving? No", row=25)
            ed.type("y")
            ed.wait_text("SetUp")
            ed.press("<Esc>")
            ed.wait_text("Save current setup?", row=25)
            ed.type("n")
            wait_status(ed, ed.path("notes.txt"))

            # The file does not exist yet: the first save makes no backup.
            ed.type("one")
            ed.press("<F2>")
            ed.wait_file("notes.txt", b"one\x1a")
            self.assertFalse(os.path.exists(ed.path("notes.BAK")))
            # The second save keeps the first version as notes.BAK.
            ed.type("two")
            ed.wait_rows(["onetwo"])
            ed.press("<F2>")
            ed.wait_file("notes.txt", b"onetwo\x1a")
            ed.wait_file("notes.BAK", b"one\x1a")
            # And a third replaces the old backup.
            ed.type("3")
            ed.wait_rows(["onetwo3"])
            ed.press("<F2>")
            ed.wait_file("notes.txt", b"onetwo3\x1a")
            ed.wait_file("notes.BAK", b"onetwo\x1a")
            self.assertFalse(os.path.exists(ed.path("WYN.DAT")))

    def test_backup_names(self):
        # (file, backup): the first "." of the last component counts, a leading
        # one of a hidden name and one in a directory name do not.
        cases = [("notes.txt", "notes.BAK"), ("README", "README.BAK"),
                 ("arch.tar.gz", "arch.BAK"), (".profile", ".profile.BAK"),
                 (".x.txt", ".x.BAK"), ("v1.0/notes", "v1.0/notes.BAK")]
        for name, backup in cases:
            with self.subTest(name=name), \
                    Editor(args=[name], files={name: b"old\r\n", "WYN.DAT": wyn_dat(backupFile=1)}) as ed:
                ed.wait_rows(["old"])
                ed.type("new ")
                ed.wait_rows(["new old"])
                ed.press("<F2>")
                ed.wait_file(name, b"new old\r\n\x1a")
                ed.wait_file(backup, b"old\r\n")
                # Nothing else appears: no stray temporary files.
                found = []
                for root, dirs, files in os.walk(ed.dir):
                    dirs[:] = [d for d in dirs if d != ".home"]
                    found += [os.path.relpath(os.path.join(root, f), ed.dir) for f in files]
                self.assertEqual(sorted(found), sorted([name, backup, "WYN.DAT"]))

    def test_backups_off_overwrite_in_place(self):
        with Editor(args=["p.txt"], files={"p.txt": "v1\r\n"}) as ed:
            ed.wait_rows(["v1"])
            ed.type("x")
            ed.press("<F2>")
            ed.wait_file("p.txt", b"xv1\r\n\x1a")
            self.assertEqual(sorted(os.listdir(ed.dir)), [".home", "p.txt"])


    def test_a_directory_at_the_backups_name_does_not_block_the_save(self):
        with Editor(args=["f.txt"], files={"f.txt": "mine\r\n",
                                           "WYN.DAT": wyn_dat(backupFile=1)}) as ed:
            os.mkdir(ed.path("f.BAK"))
            ed.wait_rows(["mine"])
            ed.type("x")
            ed.wait_rows(["xmine"])
            ed.press("<F2>")
            ed.wait_rows(["Backup could not be made. Save anyway? (Y/N)"], first=25)
            ed.press("n")
            ed.wait_rows(["Backup could not be made: " + ed.path("f.BAK")], first=25)
            self.assertEqual(ed.read("f.txt"), b"mine\r\n")
            ed.press("<F2>")
            ed.wait_rows(["Backup could not be made. Save anyway? (Y/N)"], first=25)
            ed.press("y")
            ed.wait_file("f.txt", b"xmine\r\n\x1a")
            ed.wait_rows(["Backup could not be made: " + ed.path("f.BAK")], first=25)
            self.assertTrue(os.path.isdir(ed.path("f.BAK")))
            ed.press("<Right>")
            wait_status(ed, ed.path("f.txt"))
            self.assertEqual(modified_mark(ed), "")


class ChangedOnDisk(unittest.TestCase):
    def test_f2_asks_before_overwriting_another_programs_change(self):
        def append(ed):
            with open(ed.path("f.txt"), "ab") as f:
                f.write(b"their line\r\n")

        def link(ed):
            ed.write("other.txt", "other file\r\n")
            os.unlink(ed.path("f.txt"))
            os.symlink("other.txt", ed.path("f.txt"))

        for change, on_disk in ((append, b"mine\r\ntheir line\r\n"), (link, b"other file\r\n")):
            with self.subTest(change=change.__name__), \
                    Editor(args=["f.txt"], files={"f.txt": "mine\r\n"}) as ed:
                ed.wait_rows(["mine"])
                ed.type("x")
                ed.wait_rows(["xmine"])
                change(ed)
                ed.press("<F2>")
                ed.wait_rows([CHANGED_ON_DISK], first=25)
                ed.press("n")
                wait_status(ed, ed.path("f.txt"))
                self.assertEqual(modified_mark(ed), "*")
                self.assertEqual(ed.read("f.txt"), on_disk)
                ed.press("<F2>")
                ed.wait_rows([CHANGED_ON_DISK], first=25)
                ed.press("y")
                ed.wait_file("f.txt", b"xmine\r\n\x1a")
                wait_status(ed, ed.path("f.txt"))
                self.assertEqual(modified_mark(ed), "")


class FailedWrites(unittest.TestCase):
    def test_a_file_size_limit_leaves_the_old_file_alone(self):
        old = b"the old file\r\n" * 10
        big = b"".join(b"line %04d of the inserted file\r\n" % i for i in range(200))
        with wrapped("ulimit -f 1"), \
                Editor(args=["f.txt"], files={"f.txt": old, "big.txt": big}) as ed:
            ed.wait_rows(["the old file"])
            before = os.stat(ed.path("f.txt"))
            ed.press("<S-F3>")
            ed.wait_text("Insert file: ", row=25)
            ed.type("big.txt")
            ed.press("<Enter>")
            ed.wait_rows(["line 0000 of the inserted file"])
            ed.press("<F2>")
            ed.wait_text("Disk write error" + PRESS, row=25)
            self.assertFalse(ed.ended())
            ed.press("<Space>")
            wait_status(ed, ed.path("f.txt"))
            self.assertEqual(modified_mark(ed), "*")
            after = os.stat(ed.path("f.txt"))
            self.assertEqual(ed.read("f.txt"), old)
            self.assertEqual((after.st_ino, after.st_mode, after.st_nlink),
                             (before.st_ino, before.st_mode, before.st_nlink))
            self.assertEqual(sorted(os.listdir(ed.dir)), [".home", "big.txt", "f.txt"])
            # A small text still fits: deleting the inserted block and saving works.
            ed.press("<S-F6>")
            ed.wait_rows(["the old file"])
            ed.press("<F2>")
            ed.wait(lambda: modified_mark(ed) == "", "the save to succeed")
            self.assertEqual(ed.read("f.txt"), old + b"\x1a")

    def test_the_next_read_removes_what_killed_saves_left(self):
        # What a save killed before its rename leaves beside the file, and
        # the copy an in-place rewrite killed while copying keeps in the cache.
        text = b"the file\r\n"
        with Editor(args=["f.txt"], files={"f.txt": text, ".f.txt.wyn-Ab12Cd": b"new text",
                                           ".home/.cache/wyn/f.txt.kept-Zz09Qq": text,
                                           ".f.txt.kept": b"not one of the editor's",
                                           ".f.txt.backup": b"the user's own"}) as ed:
            ed.wait_text("Removed 2 copies left by an interrupted save", row=25)
            ed.wait_rows(["the file"])
            self.assertEqual(sorted(os.listdir(ed.dir)),
                             [".f.txt.backup", ".f.txt.kept", ".home", "f.txt"])
            self.assertEqual(os.listdir(os.path.join(ed.home, ".cache", "wyn")), [])
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)


class Names(unittest.TestCase):
    # Escape, an OSC title request, a bell and two bytes that are not UTF-8.
    HOSTILE = b"\x1b]0;PWN\x07\xff\xfe.t"

    def test_a_link_then_dot_dot_opens_the_file_the_shell_opens(self):
        wdir = tempfile.mkdtemp(prefix="wyn-")
        os.makedirs(os.path.join(wdir, "real", "sub"))
        os.symlink("real/sub", os.path.join(wdir, "link"))
        with Editor(args=["link/../f.txt"], wdir=wdir,
                    files={"real/f.txt": "the shell's file\r\n", "f.txt": "another file\r\n"}) as ed:
            ed.wait_rows(["the shell's file"])
            wait_status(ed, ed.path("real/f.txt"))
            ed.type("x")
            ed.press("<F2>")
            ed.wait_file("real/f.txt", b"xthe shell's file\r\n\x1a")
            self.assertEqual(ed.read("f.txt"), b"another file\r\n")

    def test_a_file_in_a_deep_directory_opens(self):
        wdir = tempfile.mkdtemp(prefix="wyn-")
        deep = wdir
        while len(deep) < 600:
            deep = os.path.join(deep, "d" * 60)
        os.makedirs(deep)
        with open(os.path.join(deep, "f.txt"), "wb") as f:
            f.write(b"deep text\r\n")
        with Editor(args=[os.path.join(deep, "f.txt")], wdir=wdir) as ed:
            ed.wait_rows(["deep text"])
            # The status line shows the first 34 characters of the name.
            wait_status(ed, os.path.join(deep, "f.txt")[:34])
            ed.type("x")
            ed.press("<F2>")
            ed.wait_file(os.path.relpath(os.path.join(deep, "f.txt"), wdir), b"xdeep text\r\n\x1a")

    def test_control_characters_and_bad_utf8_in_a_name(self):
        shown = glyphs(self.HOSTILE)
        # The name reaches the editor as raw bytes through a wrapper script.
        wdir = tempfile.mkdtemp(prefix="wyn-")
        path = os.path.join(os.fsencode(wdir), self.HOSTILE)
        with open(path, "wb") as f:
            f.write(b"inside\r\n")
        with wrapped(prefix="set -- \"$(printf '\\033]0;PWN\\007\\377\\376.t')\""), \
                Editor(files={"keep.txt": "keep\r\n"}, wdir=wdir) as ed:
            ed.wait_rows(["inside"])
            title = ed.title()
            self.assertNotIn("PWN", title)
            # As far as the status line's name field holds the path.
            in_status = glyphs(path)[:34]
            ed.wait(lambda: in_status in ed.row(25), "the name as glyphs in the status line")
            # The picker lists it the same way.
            ed.press("<F3>")
            ed.wait_text("Load file:", row=25)
            ed.type("*.*")
            ed.press("<Enter>")
            ed.wait_text("Select file from list", row=25)
            self.assertEqual(ed.row(3)[59:], "\u2502 %-15s\u2551" % shown)
            self.assertIn("keep.txt", ed.row(4))
            ed.press("<Esc>")
            ed.wait_gone("Select file from list")
            ed.wait_rows(["inside"])
            # Saving writes the file of that very name.
            ed.type("y")
            ed.press("<F2>")
            def saved():
                with open(path, "rb") as f:
                    return f.read() == b"yinside\r\n\x1a"
            ed.wait(saved, "the save")
            self.assertEqual(ed.title(), title)
            self.assertFalse(ed.ended())

    def test_things_that_are_not_files(self):
        for name in ("adir", "fifo", "/dev/zero"):
            wdir = tempfile.mkdtemp(prefix="wyn-")
            os.mkdir(os.path.join(wdir, "adir"))
            os.mkfifo(os.path.join(wdir, "fifo"))
            with self.subTest(name=name), Editor(args=[name], wdir=wdir) as ed:
                ed.wait_text("File acces denied" + PRESS, row=25)
                ed.press("<Space>")
                wait_status(ed)
                ed.wait_rows([""])
                # Loading it again fails the same way, without a hang.
                ed.press("<F3>")
                ed.wait_text("Load file:", row=25)
                ed.press("<Enter>")
                ed.wait_text("File acces denied" + PRESS, row=25)
                ed.press("<Space>")
                wait_status(ed)
                # Saving over it is refused too, and it stays what it was.
                ed.type("text")
                ed.wait_rows(["text"])
                ed.press("<F2>")
                ed.wait_text("File acces denied" + PRESS, row=25)
                ed.press("<Space>")
                wait_status(ed)
                self.assertEqual(status_field(ed.row(25), 20, 1), "*")
                self.assertTrue(os.path.isdir(ed.path("adir")))
                self.assertTrue(stat.S_ISFIFO(os.stat(ed.path("fifo")).st_mode))
                self.assertTrue(stat.S_ISCHR(os.stat("/dev/zero").st_mode))
                self.assertEqual(sorted(os.listdir(ed.dir)), [".home", "adir", "fifo"])
                self.assertEqual(os.listdir(ed.path("adir")), [])


class Picker(unittest.TestCase):
    def make_tree(self, ed):
        for name in ("b.txt", "a.txt", "Zeta", ".hidden", "sub/inner.txt", "sub/.dot",
                     "adir/x", ".hdir/y"):
            ed.write(name, name.encode() + b"\r\n")

    def test_the_picker_on_a_real_directory(self):
        with Editor() as ed:
            wait_title(ed)
            self.make_tree(ed)
            ed.press("<F3>")
            ed.wait_text("Load file: *.*", row=25)
            ed.press("<Enter>")
            box = ["\u2502 %-15s\u2551" % n for n in ("Zeta", "a.txt", "b.txt", "[..]", "[adir]", "[sub]")]
            ed.wait_text("Select file from list", row=25)
            self.assertEqual([r[59:] for r in ed.screen()[2:8]], box)
            self.assertEqual(ed.row(9)[59:], "\u2502 %-15s\u2551" % "")
            # The first letter, regardless of case, then Enter on a directory.
            ed.type("s")
            ed.press("<Enter>")
            ed.wait(lambda: ed.row(3)[59:] == "\u2502 %-15s\u2551" % "inner.txt", "sub's list")
            self.assertEqual(ed.row(4)[59:], "\u2502 %-15s\u2551" % "[..]")
            self.assertEqual(ed.row(5)[59:], "\u2502 %-15s\u2551" % "")
            # [..] goes back up, then into it again and load inner.txt.
            ed.press("<Down><Enter>")
            ed.wait(lambda: ed.row(3)[59:] == box[0], "the top list again")
            ed.type("S")
            ed.press("<Enter>")
            ed.wait(lambda: ed.row(3)[59:] == "\u2502 %-15s\u2551" % "inner.txt", "sub's list")
            ed.press("<Enter>")
            ed.wait_rows(["sub/inner.txt", ""])
            wait_status(ed, ed.path("sub/inner.txt"))
            self.assertFalse(any("\u2551" in r for r in ed.screen()[:24]))

            # The directory was given back: a relative name still means the
            # start directory.
            ed.press("<F3>")
            ed.wait_text("Load file: ", row=25)
            ed.type("a.txt")
            ed.press("<Enter>")
            ed.wait_rows(["a.txt", ""])
            wait_status(ed, ed.path("a.txt"))

    def test_escape_leaves_everything_as_it_was(self):
        with Editor(args=["a.txt"]) as ed:
            # a.txt is made after the editor found no such file.
            wait_new_file(ed, ed.shown_path("a.txt"))
            self.make_tree(ed)
            ed.press("<F3>")
            ed.wait_text("Load file: ", row=25)
            ed.press("<Esc>")  # the prompt left with Esc loads nothing
            wait_status(ed, ed.path("a.txt"))
            ed.wait_rows([""])
            text = ["line %d %s" % (i, "-" * 70) for i in range(1, 25)]
            ed.type("\r".join(text))
            ed.wait_rows([t[:80] for t in text])
            before = ed.screen()[:24]
            ed.press("<F3>")
            ed.wait_text("Load file: ", row=25)
            ed.type("*.txt")
            ed.press("<Enter>")
            ed.wait_text("Select file from list", row=25)
            self.assertIn("a.txt", ed.row(3))
            self.assertIn("b.txt", ed.row(4))
            self.assertIn("[..]", ed.row(5))
            ed.press("<Esc>")
            ed.wait_gone("Select file from list")
            ed.wait_rows(before)
            self.assertEqual(modified_mark(ed), "*")
            self.assertEqual(ed.read("a.txt"), b"a.txt\r\n")

    def test_a_wildcard_on_the_command_line_opens_the_picker(self):
        with Editor(args=["*.txt"], files={"one.txt": "first\r\n", "two.log": "x"}) as ed:
            ed.wait_text("Select file from list", row=25)
            self.assertIn("one.txt", ed.row(3))
            self.assertNotIn("two.log", "".join(ed.screen()))
            ed.press("<Enter>")
            ed.wait_rows(["first"])
            wait_status(ed, ed.path("one.txt"))


class Permissions(unittest.TestCase):
    def unprivileged_editor(self, files, args):
        runner = unprivileged_runner()
        if runner is None:
            print("skipped: running as root and setpriv cannot drop to nobody")
            self.skipTest("running as root and setpriv cannot drop to nobody")
        wdir = tempfile.mkdtemp(prefix="wyn-ro-")
        os.chmod(wdir, 0o777)
        os.makedirs(os.path.join(wdir, ".home"))
        os.chmod(os.path.join(wdir, ".home"), 0o777)
        for name, (data, mode) in files.items():
            path = os.path.join(wdir, name)
            with open(path, "wb") as f:
                f.write(data)
            os.chmod(path, mode)
        stack = contextlib.ExitStack()
        if runner:
            stack.enter_context(wrapped(runner=runner))
        ed = stack.enter_context(Editor(args=args, wdir=wdir))
        self.addCleanup(stack.close)
        return ed

    def test_a_read_only_file_loads_and_refuses_the_save(self):
        ed = self.unprivileged_editor({"ro.txt": (b"read only\r\n", 0o444)}, ["ro.txt"])
        ed.wait_rows(["read only"])
        wait_status(ed, ed.path("ro.txt"))
        ed.type("x")
        ed.wait_rows(["xread only"])
        ed.press("<F2>")
        ed.wait_text("File acces denied" + PRESS, row=25)
        ed.press("<Space>")
        wait_status(ed, ed.path("ro.txt"))
        self.assertEqual(modified_mark(ed), "*")
        self.assertEqual(ed.read("ro.txt"), b"read only\r\n")
        self.assertEqual(stat.S_IMODE(os.stat(ed.path("ro.txt")).st_mode), 0o444)
        # Saving under another name in the writable directory works.
        ed.press("<S-F2>")
        ed.wait_text("New file name: ", row=25)
        ed.type("copy.txt")
        ed.press("<Enter>")
        ed.wait_file("copy.txt", b"xread only\r\n\x1a")


class ShellAndNew(unittest.TestCase):
    def test_f10_runs_comspec(self):
        # The environment is read at start-up, so start with COMSPEC set.
        with Editor(args=["s.txt"], files={"s.txt": "keep this\r\nand this\r\n",
                                           "shell.sh": "#!/bin/sh\necho ran > marker\nexit 0\n"},
                    env={"COMSPEC": "./shell.sh"}) as ed:
            os.chmod(ed.path("shell.sh"), 0o755)
            ed.wait_rows(["keep this", "and this"])
            ed.press("<Down><End>")
            ed.wait_text("C 9 ", row=25)
            before = ed.screen()
            cursor = ed.cursor()
            ed.press("<F10>")
            ed.wait_file("marker", b"ran\n")
            # The editor's picture and cursor come back as they were.
            ed.wait_rows(before)
            ed.wait_cursor(*cursor)
            self.assertFalse(ed.ended())
            ed.type("!")
            ed.wait_rows(["keep this", "and this!"])
            self.assertEqual(ed.read("s.txt"), b"keep this\r\nand this\r\n")

    def test_alt_n_on_a_changed_window(self):
        with Editor(args=["n.txt"], files={"n.txt": "original\r\n"}) as ed:
            ed.wait_rows(["original"])
            ed.type("X")
            ed.wait_rows(["Xoriginal"])
            # Esc keeps everything.
            ed.press("<M-n>")
            ed.wait_text(CHANGED, row=25)
            ed.press("<Esc>")
            wait_status(ed, ed.path("n.txt"))
            ed.wait_rows(["Xoriginal"])
            self.assertEqual(modified_mark(ed), "*")
            # N drops the change: an empty, unnamed, unchanged window.
            ed.press("<M-n>")
            ed.wait_text(CHANGED, row=25)
            ed.type("n")
            ed.wait_rows([""])
            wait_status(ed, "")
            self.assertEqual(modified_mark(ed), "")
            self.assertEqual(ed.read("n.txt"), b"original\r\n")
            # Unchanged now: Alt+N asks nothing.
            ed.press("<M-n>")
            ed.wait_text("L 1", row=25)
            self.assertNotIn(CHANGED, ed.row(25))

    def test_alt_n_with_yes_saves_first(self):
        with Editor(args=["y.txt"], files={"y.txt": "v1\r\n"}) as ed:
            ed.wait_rows(["v1"])
            ed.type("Y")
            ed.wait_rows(["Yv1"])
            ed.press("<M-n>")
            ed.wait_text(CHANGED, row=25)
            ed.type("y")
            ed.wait_file("y.txt", b"Yv1\r\n\x1a")
            ed.wait_rows([""])
            wait_status(ed, "")

    def test_missing_command_interpreter(self):
        with Editor(args=["s.txt"], files={"s.txt": "shell text\r\n"},
                    env={"COMSPEC": "/nonexistent/command", "SHELL": "/nonexistent/shell"}) as ed:
            ed.wait_rows(["shell text"])
            ed.press("<F10>")
            ed.wait_text("Can not find COMMAND.COM  (Press any key)", row=25)
            ed.press("<Space>")
            wait_status(ed, ed.path("s.txt"))
            ed.wait_rows(["shell text", ""])
            self.assertFalse(any("EXIT" in r for r in ed.screen()))

NUMBERED_LINES = b"".join(b"line %06d\n" % n for n in range(1, 40001))  # 480,000 bytes
TOO_LARGE = "File too large. Only partially read"
PARTIAL = "Only part of the file is loaded. Overwrite it? (Y/N)"


class LargeFiles(unittest.TestCase):
    def test_a_large_file_is_read_whole_with_the_option(self):
        self.assertEqual(len(NUMBERED_LINES), 480000)
        with Editor(args=["-o", "large-files=on", "log.txt"],
                    files={"log.txt": NUMBERED_LINES}) as ed:
            ed.wait_rows(["line 000001", "line 000002"])
            # No message: the status line stands on row 25 at once.
            wait_status(ed, ed.shown_path("log.txt"))
            self.assertFalse(any(TOO_LARGE in r for r in ed.screen()))
            ed.press("<C-PgDn>")
            ed.wait(lambda: status_field(ed.row(25), 4, 7) == "L 40001", "L 40001",
                    lambda: ed.row(25))
            ed.type("X")
            ed.wait(lambda: modified_mark(ed) == "*", "the modified mark")
            ed.press("<F2>")
            ed.wait_file("log.txt", NUMBERED_LINES + b"X")
            ed.wait(lambda: modified_mark(ed) == "", "the modified mark to go")

    def test_without_the_option_the_window_holds_part_and_f2_asks(self):
        with Editor(args=["log.txt"], files={"log.txt": NUMBERED_LINES}) as ed:
            ed.wait_text(TOO_LARGE + PRESS, row=25)
            ed.press("<Esc>")
            wait_status(ed, ed.shown_path("log.txt"))
            ed.press("<C-PgDn>")
            # The end of the window is the end of its 65,533 bytes of room, not of the file.
            kept = NUMBERED_LINES.replace(b"\n", b"\r\n")[:65533]
            last_line = "L %d" % (kept.count(b"\r\n") + 1)
            ed.wait(lambda: status_field(ed.row(25), 4, 7) == last_line, last_line,
                    lambda: ed.row(25))
            ed.press("<F2>")
            ed.wait_text(PARTIAL, row=25)
            ed.type("n")
            wait_status(ed)
            self.assertEqual(ed.read("log.txt"), NUMBERED_LINES)


if __name__ == "__main__":
    main()

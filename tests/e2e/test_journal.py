"""The journal of unsaved changes: an editor killed outright (SIGKILL) loses
nothing; the next editor on the file offers the changes back. Every editor
here runs with its HOME in the test's own directory, so the journals go to
HOME/.local/state/wyn there and never to the user's."""

import os
import signal
import time
import unittest

from tmuxharness import Editor, main

TEXT = "first line\r\nsecond line\r\n"
QUESTION = "Unsaved changes of notes.txt were found ("


def journal_dir(ed):
    return os.path.join(ed.home, ".local", "state", "wyn")


def journals(ed):
    d = journal_dir(ed)
    if not os.path.isdir(d):
        return []
    return sorted(n for n in os.listdir(d) if n.endswith(".wj"))


class Journal(unittest.TestCase):
    def type_and_kill(self, ed):
        """Types into notes.txt, waits until the journal holds it, kills the editor."""
        ed.wait_rows(["first line", "second line"])
        ed.type("new ")
        ed.wait_rows(["new first line"])
        ed.press("<Down>")
        ed.wait_text("L 2", row=25)
        ed.wait(lambda: len(journals(ed)) == 1, "a journal")
        ed.signal(signal.SIGKILL)
        self.assertEqual(ed.exit_status(), 128 + signal.SIGKILL)
        self.assertEqual(ed.read("notes.txt"), TEXT.encode())

    def restart(self, ed, args=("notes.txt",)):
        return Editor(args=list(args), wdir=ed.dir)

    def test_yes_brings_the_text_back_modified_and_f2_writes_it(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as ed:
            self.type_and_kill(ed)
            again = self.restart(ed)
            try:
                again.wait_text(QUESTION, row=25)
                again.type("y")
                again.wait_rows(["new first line", "second line"])
                # Modified: the status line's star, and the cursor after the change.
                again.wait_text("* " + ed.shown_path("notes.txt"), row=25)
                again.wait_cursor(5, 1)
                again.press("<F2>")
                again.wait_file("notes.txt", b"new first line\r\nsecond line\r\n\x1a")
                again.wait(lambda: journals(again) == [], "the journal to go after the save")
                again.press("<M-x>")
                self.assertEqual(again.exit_status(), 0)
            finally:
                again.shutdown()

    def test_no_gives_the_original_and_no_question_next_time(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as ed:
            self.type_and_kill(ed)
            again = self.restart(ed)
            try:
                again.wait_text(QUESTION, row=25)
                again.type("n")
                again.wait_rows(["first line", "second line"])
                again.wait(lambda: journals(again) == [], "the journal to be removed")
                again.press("<M-x>")
                self.assertEqual(again.exit_status(), 0)
            finally:
                again.shutdown()
            third = self.restart(ed)
            try:
                third.wait_rows(["first line", "second line"])
                third.press("<Down>")
                third.wait_text("L 2", row=25)
                self.assertNotIn("Unsaved changes", "\n".join(third.screen()))
                third.press("<M-x>")
                self.assertEqual(third.exit_status(), 0)
            finally:
                third.shutdown()
            self.assertEqual(ed.read("notes.txt"), TEXT.encode())

    def test_file_changed_since_keeps_the_journal(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as ed:
            self.type_and_kill(ed)
            kept = journals(ed)
            ed.write("notes.txt", "changed by another program\r\n")
            again = self.restart(ed)
            try:
                again.wait_text("File changed since: unsaved changes kept in " + kept[0], row=25)
                again.wait_rows(["changed by another program"])
                again.press("<Down>")
                again.wait_text("L 2", row=25)
                self.assertNotIn("* ", again.row(25))
                again.press("<M-x>")
                self.assertEqual(again.exit_status(), 0)
            finally:
                again.shutdown()
            self.assertEqual(journals(ed), kept)
            self.assertEqual(ed.read("notes.txt"), b"changed by another program\r\n")

    def test_a_second_editor_on_the_file_says_so(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as first:
            first.wait_rows(["first line", "second line"])
            first.type("mine ")
            first.wait_rows(["mine first line"])
            first.wait(lambda: len(journals(first)) == 1, "the first editor's journal")
            mine = journals(first)[0]
            second = self.restart(first)
            try:
                second.wait_text("File is being edited by another wyn (process %d)" % first.pid,
                                 row=25)
                second.wait_rows(["first line", "second line"])
                second.type("theirs ")
                second.wait_rows(["theirs first line"])
                # The second editor journals under a name of its own.
                second.wait(lambda: len(journals(first)) == 2, "the second editor's journal")
                second.signal(signal.SIGKILL)
                second.exit_status()
            finally:
                second.shutdown()
            # The first editor's journal is its own still; the second's is left behind.
            self.assertIn(mine, journals(first))
            first.press("<M-x>")
            first.wait_text("Lose Chainges?")
            first.press("<Down><Enter>")
            self.assertEqual(first.exit_status(), 0)
            left = journals(first)
            self.assertEqual(len(left), 1)
            self.assertNotIn(mine, left)

    def test_a_save_removes_the_journal(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as ed:
            ed.wait_rows(["first line", "second line"])
            ed.type("saved ")
            ed.wait_rows(["saved first line"])
            ed.wait(lambda: len(journals(ed)) == 1, "a journal")
            ed.press("<F2>")
            ed.wait_file("notes.txt", b"saved first line\r\nsecond line\r\n\x1a")
            ed.wait(lambda: journals(ed) == [], "the journal to go")
            ed.signal(signal.SIGKILL)
            ed.exit_status()
            again = self.restart(ed)
            try:
                again.wait_rows(["saved first line", "second line"])
                again.press("<Down>")
                again.wait_text("L 2", row=25)
                self.assertNotIn("Unsaved changes", "\n".join(again.screen()))
                again.press("<M-x>")
                self.assertEqual(again.exit_status(), 0)
            finally:
                again.shutdown()

    def test_recover_lists_and_recovers_without_asking(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as ed:
            self.type_and_kill(ed)
            lister = self.restart(ed, ["--recover"])
            try:
                self.assertEqual(lister.exit_status(), 0)
                shown = "".join(lister.final_screen)
                self.assertIn(ed.path("notes.txt"), shown)
                self.assertIn(journals(ed)[0], shown)
            finally:
                lister.shutdown()
            again = self.restart(ed, ["--recover", "notes.txt"])
            try:
                again.wait_rows(["new first line", "second line"])
                self.assertNotIn(QUESTION, again.row(25))
                again.press("<F2>")
                again.wait_file("notes.txt", b"new first line\r\nsecond line\r\n\x1a")
                again.press("<M-x>")
                self.assertEqual(again.exit_status(), 0)
            finally:
                again.shutdown()
            self.assertEqual(journals(ed), [])

    def test_an_unnamed_window_is_recovered_by_its_journal_name(self):
        with Editor() as ed:
            ed.wait_text("Press F1 for help", row=25)
            ed.type("no name yet")
            ed.wait_rows(["no name yet"])
            ed.wait(lambda: len(journals(ed)) == 1, "a journal")
            name = journals(ed)[0]
            self.assertTrue(name.startswith("unnamed-A~"))
            ed.signal(signal.SIGKILL)
            ed.exit_status()
            lister = self.restart(ed, ["--recover"])
            try:
                self.assertEqual(lister.exit_status(), 0)
                self.assertIn("(unnamed window A)", "".join(lister.final_screen))
            finally:
                lister.shutdown()
            again = self.restart(ed, ["--recover", name])
            try:
                again.wait_rows(["no name yet"])
                again.press("<F2>")
                again.wait_text("Filename:", row=25)
                again.type("named.txt")
                again.press("<Enter>")
                again.wait_file("named.txt", b"no name yet\x1a")
                again.press("<M-x>")
                self.assertEqual(again.exit_status(), 0)
            finally:
                again.shutdown()
            self.assertEqual(journals(ed), [])

    def test_a_normal_end_removes_the_journal(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as ed:
            ed.wait_rows(["first line", "second line"])
            ed.type("gone ")
            ed.wait(lambda: len(journals(ed)) == 1, "a journal")
            ed.press("<M-x>")
            ed.wait_text("Lose Chainges?")
            ed.press("<Down><Enter>")  # "Exit": the changes go with the program
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(journals(ed), [])
            self.assertEqual(ed.read("notes.txt"), TEXT.encode())

    def test_an_unwritable_state_directory_is_said_once_and_editing_goes_on(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT},
                    env={"XDG_STATE_HOME": "/proc/wyn-no-state"}) as ed:
            ed.wait_rows(["first line", "second line"])
            ed.type("x")
            ed.wait_text("Unsaved changes cannot be journaled: ", row=25)
            ed.type("y")
            ed.wait_rows(["xyfirst line"])
            ed.wait_gone("cannot be journaled")
            ed.press("<F2>")
            ed.wait_file("notes.txt", b"xyfirst line\r\nsecond line\r\n\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)

    def test_each_question_names_its_file_in_front_of_its_window(self):
        files = {"alpha.txt": "alpha's text\r\n", "beta.txt": "beta's text\r\n"}
        with Editor(args=["alpha.txt", "beta.txt"], files=files) as ed:
            ed.wait_rows(["alpha's text"])
            ed.type("A ")
            ed.press("<F9>")
            ed.wait_rows(["beta's text"])
            ed.type("B ")
            ed.wait_rows(["B beta's text"])
            ed.wait(lambda: len(journals(ed)) == 2, "a journal for each window")
            ed.signal(signal.SIGKILL)
            ed.exit_status()
            again = self.restart(ed, ["alpha.txt", "beta.txt"])
            try:
                again.wait_text("Unsaved changes of alpha.txt were found (", row=25)
                again.wait_rows(["alpha's text"])
                again.type("y")
                again.wait_text("Unsaved changes of beta.txt were found (", row=25)
                again.wait_rows(["beta's text"])
                again.type("y")
                again.wait_rows(["A alpha's text"])
                again.press("<F9>")
                again.wait_rows(["B beta's text"])
                again.press("<F2>")
                again.wait_file("beta.txt", b"B beta's text\r\n\x1a")
                again.press("<M-a><F2>")
                again.wait_file("alpha.txt", b"A alpha's text\r\n\x1a")
                again.press("<M-x>")
                self.assertEqual(again.exit_status(), 0)
            finally:
                again.shutdown()

    def test_a_journal_others_may_write_is_passed_over(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as ed:
            self.type_and_kill(ed)
            planted = journals(ed)
            os.chmod(os.path.join(journal_dir(ed), planted[0]), 0o606)
            for args in (["notes.txt"], ["--recover", "notes.txt"]):
                with self.subTest(args=args):
                    again = self.restart(ed, args)
                    try:
                        again.wait_text("Journal ignored: not the user's own file", row=25)
                        again.wait_rows(["first line", "second line"])
                        again.press("<M-x>")
                        self.assertEqual(again.exit_status(), 0)
                    finally:
                        again.shutdown()
            lister = self.restart(ed, ["--recover"])
            try:
                self.assertEqual(lister.exit_status(), 0)
                shown = "\n".join(lister.final_screen)
                self.assertIn("No journals of unsaved changes.", shown)
                self.assertEqual(shown.count("Journal ignored: not the user's own file"), 1)
            finally:
                lister.shutdown()
            self.assertEqual(journals(ed), planted)
            self.assertEqual(ed.read("notes.txt"), TEXT.encode())

    def test_the_list_removes_damaged_journals_older_than_a_week(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as ed:
            self.type_and_kill(ed)
            kept = journals(ed)
            damaged = os.path.join(journal_dir(ed), "0badc0de-gone.txt.wj")
            with open(damaged, "wb") as f:
                f.write(b"WYNJ\x01 torn")
            eight_days_ago = time.time() - 8 * 86400
            os.utime(damaged, (eight_days_ago, eight_days_ago))
            lister = self.restart(ed, ["--recover"])
            try:
                self.assertEqual(lister.exit_status(), 0)
                shown = "\n".join(lister.final_screen)
                self.assertIn("Removed 1 damaged journal older than a week", shown)
                self.assertIn(kept[0], shown)
            finally:
                lister.shutdown()
            self.assertFalse(os.path.exists(damaged))
            self.assertEqual(journals(ed), kept)

    def test_a_state_directory_others_may_write_is_not_used(self):
        with Editor(args=["notes.txt"], files={"notes.txt": TEXT}) as ed:
            ed.wait_rows(["first line", "second line"])
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)
            os.makedirs(journal_dir(ed))
            os.chmod(journal_dir(ed), 0o777)
            again = self.restart(ed)
            try:
                again.wait_text("Unsaved changes cannot be journaled: the state directory is not private",
                                row=25)
                again.wait_rows(["first line", "second line"])
                again.type("x")
                again.wait_rows(["xfirst line"])
                again.wait_text("* " + ed.shown_path("notes.txt"), row=25)
                self.assertEqual(journals(again), [])
                again.press("<M-x>")
                again.wait_text("Lose Chainges?")
                again.press("<Down><Enter>")
                self.assertEqual(again.exit_status(), 0)
            finally:
                again.shutdown()


if __name__ == "__main__":
    main()

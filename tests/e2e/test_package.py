"""The Debian package: made with CPack from the release tree, unpacked with
dpkg-deb, its program run with --version and through a short session, its
files where Debian keeps them, and lintian's verdict (no error, and no tag
at all of the manual page).

CTest gives the tree's CPack configuration in WYN_CPACK_CONFIG (release trees
only: a sanitizer build is no program to package)."""

import glob
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from tmuxharness import Editor, main
import tmuxharness

PT_INTERP = 3


def elf_segments_and_sections(path):
    """The program header types and the section names of a 64-bit
    little-endian ELF file."""
    with open(path, "rb") as f:
        image = f.read()
    if image[:4] != b"\x7fELF" or image[4] != 2 or image[5] != 1:
        raise AssertionError("not a 64-bit little-endian ELF file: " + path)
    phoff, shoff = struct.unpack_from("<QQ", image, 0x20)
    phentsize, phnum, shentsize, shnum, shstrndx = struct.unpack_from("<HHHHH", image, 0x36)
    segments = [struct.unpack_from("<I", image, phoff + i * phentsize)[0] for i in range(phnum)]
    names_at = struct.unpack_from("<Q", image, shoff + shstrndx * shentsize + 0x18)[0]
    sections = []
    for i in range(shnum):
        name = struct.unpack_from("<I", image, shoff + i * shentsize)[0]
        end = image.index(b"\0", names_at + name)
        sections.append(image[names_at + name:end].decode())
    return segments, sections


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        config = os.environ.get("WYN_CPACK_CONFIG", "")
        if not config:
            raise unittest.SkipTest("no CPack configuration given (a release tree gives one)")
        for tool in ("cpack", "dpkg-deb"):
            if shutil.which(tool) is None:
                raise unittest.SkipTest(tool + " is not installed")
        cls.work = tempfile.mkdtemp(prefix="wyn-deb-")
        made = subprocess.run(["cpack", "-G", "DEB", "--config", config, "-B", cls.work],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=600)
        if made.returncode != 0:
            raise AssertionError("cpack failed:\n" + made.stdout)
        arch = subprocess.run(["dpkg", "--print-architecture"], stdout=subprocess.PIPE,
                              text=True, check=True).stdout.strip()
        cls.deb = os.path.join(cls.work, "wyn_1.2_%s.deb" % arch)
        if not os.path.exists(cls.deb):
            raise AssertionError("no %s among %r" % (cls.deb, os.listdir(cls.work)))
        cls.root = os.path.join(cls.work, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True, timeout=60)
        cls.program = os.path.join(cls.root, "usr", "bin", "wyn")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], stdout=subprocess.PIPE,
                              text=True, check=True).stdout.strip()

    def test_the_files_are_where_debian_keeps_them(self):
        files = sorted(os.path.relpath(p, self.root)
                       for p in glob.glob(os.path.join(self.root, "**"), recursive=True)
                       if os.path.isfile(p))
        self.assertEqual(files, ["usr/bin/wyn",
                                 "usr/share/doc/wyn/changelog.gz",
                                 "usr/share/doc/wyn/copyright",
                                 "usr/share/lintian/overrides/wyn",
                                 "usr/share/man/man1/wyn.1.gz"])
        with gzip.open(os.path.join(self.root, "usr/share/man/man1/wyn.1.gz"), "rt") as f:
            self.assertTrue(f.read().startswith(".TH WYN 1"))
        self.assertEqual(self.field("Package"), "wyn")
        self.assertEqual(self.field("Version"), "1.2")
        self.assertEqual(self.field("Depends"), "", "no run-time dependencies")
        self.assertNotEqual(self.field("Description"), "")
        # Static and stripped: no interpreter, no symbol table.
        segments, sections = elf_segments_and_sections(self.program)
        self.assertNotIn(PT_INTERP, segments)
        self.assertIn(".text", sections)
        self.assertNotIn(".symtab", sections)

    def test_the_unpacked_program_runs(self):
        r = subprocess.run([self.program, "--version"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"wyn 1.2\n", b""))
        built = tmuxharness.WYN
        tmuxharness.WYN = self.program
        try:
            ed = Editor(args=["note.txt"])
        finally:
            tmuxharness.WYN = built
        with ed:
            ed.wait_new_file(ed.shown_path("note.txt"))
            ed.type("packaged")
            ed.wait_rows(["packaged"])
            ed.press("<F2>")
            ed.wait_file("note.txt", b"packaged\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)

    def test_cmake_install_puts_the_same_files(self):
        tree = os.path.dirname(os.environ["WYN_CPACK_CONFIG"])
        staged = os.path.join(self.work, "staged")
        env = dict(os.environ, DESTDIR=staged)
        subprocess.run(["cmake", "--install", tree, "--prefix", "/usr"], env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=120)

        def files(root):
            found = {}
            for p in glob.glob(os.path.join(root, "**"), recursive=True):
                if os.path.isfile(p):
                    with open(p, "rb") as f:
                        found[os.path.relpath(p, root)] = f.read()
            return found
        packaged, installed = files(self.root), files(staged)
        self.assertEqual(sorted(installed), sorted(packaged))
        for name in packaged:
            self.assertEqual(installed[name], packaged[name], name)

    def test_lintian_finds_no_error_and_nothing_in_the_manual_page(self):
        if shutil.which("lintian") is None:
            self.skipTest("lintian is not installed (make deps installs it)")
        # lintian's own temporary files go to the package's directory, removed with it.
        scratch = os.path.join(self.work, "lintian-tmp")
        os.makedirs(scratch, exist_ok=True)
        r = subprocess.run(["lintian", "--info", self.deb], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=600,
                           env=dict(os.environ, TMPDIR=scratch))
        tags = [line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:", "I:")]
        # The warnings and notes are kept in the test's output.
        for line in tags:
            print("lintian: " + line, file=sys.stderr)
        errors = [line for line in tags if line.startswith("E:")]
        self.assertEqual(errors, [], r.stdout)
        # The manual page's checks format it with man --warnings (man-db, which
        # make deps installs): what groff warns of, and every other tag of
        # the page, is a fault of the page.
        self.assertIsNotNone(shutil.which("man"), "man is not installed: lintian skips the page")
        page = [line for line in tags if "groff-message" in line or "usr/share/man/" in line]
        self.assertEqual(page, [], r.stdout)


if __name__ == "__main__":
    main()

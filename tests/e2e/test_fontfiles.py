"""Font files through the real program: a file named on the command line is
shown without being installed and marked so; its "Install" item copies it
into the user's font folder, where "Remove font..." takes it to the trash
again; and hostile or odd files give one clear box naming them, copy
nothing, never hang, and leave the program usable."""

import os
import shutil
import subprocess
import time
import unittest

import a11y
import xharness
from a11y import children, has, is_box
from fontconf import write_conf
from xharness import viewable

TESTFONTS = os.path.join(os.environ["GLYPHORA_TESTFONTS"], "fonts")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "corpus", "fontfacts")
# The popup menu's items, counted by Down from the opened menu (separators take none).
# "Install" is there while a font file that is not installed is shown.
MENU = ["Stay on Top", "Browse skins", "Character Map", "Font details", "Install fonts...", "Remove font...",
        "Install", "Setup", "About", "Exit"]


def collection_of(faces, path):
    """A font collection of `faces` copies of one small face, sharing its tables."""
    script = (
        "import sys\n"
        "from fontTools.ttLib import TTCollection, TTFont\n"
        "font = TTFont(sys.argv[1])\n"
        "c = TTCollection()\n"
        "c.fonts = [font] * int(sys.argv[2])\n"
        "c.save(sys.argv[3], shareTables=True)\n")
    subprocess.run(["/usr/bin/python3", "-c", script, os.path.join(FIXTURES, "variable.ttf"), str(faces), path],
                   check=True)


class FontFilesTest(a11y.SessionTest):
    WINDOW_MANAGER = False

    def setUp(self):
        super().setUp()
        data = self.session.env["XDG_DATA_HOME"]
        self.user_fonts = os.path.join(data, "fonts")
        self.trash = os.path.join(data, "Trash")
        for path in (self.user_fonts, self.trash):
            if os.path.isdir(path) and not os.path.islink(path):
                os.chmod(path, 0o755)
                shutil.rmtree(path)
            elif os.path.lexists(path):
                os.remove(path)
        root = os.path.join(self.session.tmp, "fonts-setup")
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(os.path.join(root, "cache"))
        self.conf = write_conf(root, TESTFONTS, os.path.join(root, "cache"), [self.user_fonts])
        self.files = os.path.join(self.session.tmp, "files")
        shutil.rmtree(self.files, ignore_errors=True)
        os.makedirs(self.files)

    # -- helpers -------------------------------------------------------------

    def start(self, *args):
        self.app = self.session.start_app(args=list(args), extra_env={"FONTCONFIG_FILE": self.conf})
        self.app.wait_window()

    def main_window(self):
        self.window = a11y.showing_window(self.app, lambda w: w.name == "Glyphora" and not is_box(w))
        return self.window

    def box(self, what="a box"):
        """The text of the box the program shows, once it is dismissed with
        `answer` (Return: its default button)."""
        return self.answer_box("Return", what)

    def answer_box(self, keys, what="a box"):
        box = a11y.showing_window(self.app, is_box, what, timeout=20)
        text = " ".join(o.name for o in self.shown("label", box))
        for win in self.app.find_windows(None):
            if viewable(win) and self.app.title(win) == box.name:
                self.session.xdotool("windowfocus", "--sync", win.id)
        self.app.key(keys)
        try:
            xharness.wait_for(lambda: not has(box, a11y.pyatspi.STATE_SHOWING), 5, "the box to go")
        except xharness.HarnessError as e:
            self.fail(f"{e}: the box says {text!r}")
        return text

    def title(self):
        return [o.name for o in self.shown("label") if o.name != "Font size"]

    def families(self):
        return [i.name for i in children(self.one("list"))]

    def choose(self, caption):
        self.app.activate()
        self.app.key("Menu")
        xharness.wait_for(self.app.popup, 5, "the popup menu")
        time.sleep(0.2)  # the menu takes keys once it has grabbed the keyboard
        self.app.key(*["Down"] * (MENU.index(caption) + 1), "Return")

    def user_folder(self):
        return sorted(os.listdir(self.user_fonts)) if os.path.isdir(self.user_fonts) else []

    def choose_first_family(self):
        self.app.activate()
        self.one("list").queryComponent().grabFocus()
        self.app.key("Down", "Home")
        try:
            xharness.wait_for(lambda: "DejaVu Sans" in self.title(), 5, "the first family in the title")
        except xharness.HarnessError as e:
            self.fail(f"{e}: the labels say {self.title()}")

    def check_usable(self):
        """The main window answers: the list takes a family and the title shows it."""
        self.main_window()
        self.choose_first_family()
        self.assertEqual(self.app.close(), 0, self.app.stderr())

    # -- tests ---------------------------------------------------------------

    def test_a_font_file_is_shown_installed_and_removed_again(self):
        font = os.path.join(self.files, "Facts.ttf")
        shutil.copy(os.path.join(FIXTURES, "variable.ttf"), font)
        self.start(font)
        self.main_window()
        xharness.wait_for(lambda: "Glyphora Facts (not installed)" in self.title(), 10, "the file in the title")
        self.assertEqual(self.user_folder(), [], "shown, not installed")
        self.assertNotIn("Glyphora Facts", self.families())

        self.choose("Install")
        report = self.box("the install report")
        self.assertIn("Installed:\nFacts.ttf (Glyphora Facts)", report)
        self.assertEqual(self.user_folder(), ["Facts.ttf"])
        with open(font, "rb") as a, open(os.path.join(self.user_fonts, "Facts.ttf"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        xharness.wait_for(lambda: "Glyphora Facts" in self.families(), 10, "the new family in the list")
        xharness.wait_for(lambda: "Glyphora Facts" in self.title(), 5, "the new family chosen")

        self.choose("Remove font...")
        question = self.answer_box("y", "the question")
        self.assertIn("Move the files of \u201cGlyphora Facts\u201d to the trash?", question)
        xharness.wait_for(lambda: "Glyphora Facts" not in self.families(), 10, "the family gone from the list")
        self.assertEqual(self.user_folder(), [])
        self.assertEqual(os.listdir(os.path.join(self.trash, "files")), ["Facts.ttf"])
        self.check_usable()

    def test_a_later_start_hands_its_file_to_the_running_copy(self):
        font = os.path.join(self.files, "Facts.ttf")
        shutil.copy(os.path.join(FIXTURES, "variable.ttf"), font)
        self.start()
        self.main_window()
        later = self.session.start_app(args=["files/Facts.ttf"], name="later", cwd=self.session.tmp,
                                       extra_env={"FONTCONFIG_FILE": self.conf})
        self.assertEqual(later.wait_exit(), 0, later.stderr())
        xharness.wait_for(lambda: "Glyphora Facts (not installed)" in self.title(), 10, "the handed file shown")
        self.assertEqual(self.user_folder(), [])
        self.check_usable()

    def test_a_system_family_cannot_be_removed(self):
        self.start()
        self.main_window()
        self.choose_first_family()
        self.choose("Remove font...")
        text = self.box()
        self.assertIn("\u201cDejaVu Sans\u201d cannot be removed here", text)
        self.assertTrue(os.path.exists(os.path.join(TESTFONTS, "DejaVuSans.ttf")))
        self.check_usable()

    def test_hostile_files_give_a_clear_box_and_change_nothing(self):
        files = self.files
        good = os.path.join(FIXTURES, "variable.ttf")

        def write(name, data):
            with open(os.path.join(files, name), "wb") as f:
                f.write(data)

        def sparse(name):
            with open(os.path.join(files, name), "wb") as f:
                f.truncate(2 * 1024 ** 3)

        def unreadable_link(name):
            target = os.path.join(files, "secret.bin")
            write("secret.bin", b"\0\1\0\0 not a font")
            os.chmod(target, 0)
            os.symlink(target, os.path.join(files, name))

        with open(good, "rb") as f:
            font = f.read()
        with open(os.path.join(TESTFONTS, "DejaVuSans.ttf"), "rb") as f:
            large = f.read()
        cases = [
            # (file name as bytes, how it is made, what the box says after the name)
            (b"empty.ttf", lambda n: write(n, b""), "The file is empty"),
            (b"truncated.ttf", lambda n: write(n, large[: len(large) // 3]), "the font engine cannot read it"),
            (b"sparse.ttf", sparse, "The file is larger than 256 MB"),
            (b"pipe.ttf", lambda n: os.mkfifo(os.path.join(files, n)), "Not a regular file"),
            (b"x.ttf", lambda n: os.mkdir(os.path.join(files, n)), "Is a directory"),
            (b"zero.ttf", lambda n: os.symlink("/dev/zero", os.path.join(files, n)), "Not a regular file"),
            (b"secret.ttf", unreadable_link,
             "the font engine cannot read it" if os.geteuid() == 0 else "Permission denied"),
            (b"caf\xe9.ttf", lambda n: write(n, font), "its name is not valid UTF-8"),
            (b"notes.txt", lambda n: write(n, font), "it is not a font file"),
        ]
        for raw, make, reason in cases:
            with self.subTest(file=raw):
                self.kill_app()
                name = raw.decode("utf-8", "surrogateescape")
                make(name)
                path = os.path.join(files, name)
                started = time.monotonic()
                self.start(path)
                text = self.box(f"the box for {name}")
                self.assertLess(time.monotonic() - started, 15, "no hang")
                shown = path.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
                self.assertTrue(text.lower().startswith(f"{shown} cannot be opened: {reason}".lower()), text)
                self.assertEqual(self.user_folder(), [])
                self.check_usable()

    def test_a_collection_of_a_thousand_faces_is_shown(self):
        path = os.path.join(self.files, "thousand.ttc")
        collection_of(1000, path)
        self.start(path)
        self.main_window()
        xharness.wait_for(lambda: "Glyphora Facts (not installed)" in self.title(), 20, "the collection shown")
        self.check_usable()

    def test_an_unusable_font_folder_takes_nothing(self):
        font = os.path.join(self.files, "Facts.ttf")
        shutil.copy(os.path.join(FIXTURES, "variable.ttf"), font)
        cases = [("a file", lambda: open(self.user_fonts, "w").write("not a folder"), "is not a folder")]
        if os.geteuid() != 0:
            cases.append(("read-only", lambda: os.makedirs(self.user_fonts, mode=0o555), "Permission denied"))
        for what, make, reason in cases:
            with self.subTest(folder=what):
                self.kill_app()
                make()
                self.start(font)
                self.main_window()
                xharness.wait_for(lambda: "Glyphora Facts (not installed)" in self.title(), 10, "the file shown")
                self.choose("Install")
                text = self.box("the install report")
                self.assertIn("Not installed:\nFacts.ttf: ", text)
                self.assertIn(reason, text)
                self.check_usable()
                if os.path.isdir(self.user_fonts):
                    self.assertEqual(self.user_folder(), [])
                    os.chmod(self.user_fonts, 0o755)
                    shutil.rmtree(self.user_fonts)
                else:
                    with open(self.user_fonts) as f:
                        self.assertEqual(f.read(), "not a folder")
                    os.remove(self.user_fonts)


if __name__ == "__main__":
    unittest.main(verbosity=2)

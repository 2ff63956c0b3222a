"""Font files changed under the running program: the chosen family's file
written over in place, cut short and replaced by a rename while the preview,
the font list and the character map show it, with typing, scrolling and
hovering after each: the program lives, and the list follows the files as
they now are. A FIFO appearing in the font folder never stops the window:
a good font copied in after it appears, and SIGTERM stores and ends."""

import os
import shutil
import signal
import time
import unittest

import a11y
import xharness
from a11y import children, has, text_of
from fontconf import write_conf
from gi.repository import GLib

TESTFONTS = os.path.join(os.environ["GLYPHORA_TESTFONTS"], "fonts")
START = ["DejaVuSans.ttf", "DejaVuSerif.ttf", "LiberationSans-Regular.ttf"]
# The first run's "Arial" is drawn in its metric twin: this file.
CHOSEN = "LiberationSans-Regular.ttf"
CHARACTER_MAP = "Characters map - Font name: Liberation Sans"


def font_bytes(name):
    with open(os.path.join(TESTFONTS, name), "rb") as f:
        return f.read()


class FontChangeTest(a11y.SessionTest):
    WINDOW_MANAGER = True

    def setUp(self):
        super().setUp()
        self.root = os.path.join(self.session.tmp, "fonts-change")
        shutil.rmtree(self.root, ignore_errors=True)
        self.fonts = os.path.join(self.root, "fonts")
        os.makedirs(self.fonts)
        os.makedirs(os.path.join(self.root, "cache"))
        for name in START:
            shutil.copy(os.path.join(TESTFONTS, name), self.fonts)
        conf = write_conf(self.root, self.fonts, os.path.join(self.root, "cache"), [])
        self.app = self.session.start_app(extra_env={"FONTCONFIG_FILE": conf})
        self.app.wait_window()
        self.window = a11y.showing_window(self.app, lambda w: w.name == "Glyphora")

    def families_now(self):
        try:
            return [i.name for i in children(self.one("list"))]
        except (AssertionError, GLib.GError):
            return None

    def wait_families(self, expected, what):
        try:
            xharness.wait_for(lambda: self.families_now() == expected, 10, what)
        except xharness.HarnessError:
            self.fail(f"{what}: the list holds {self.families_now()}")

    def alive(self, what):
        self.assertIsNone(self.app.proc.poll(), f"the program died {what}: {self.app.stderr()}")

    def type_in_preview(self, text):
        preview = self.one("text", "Sample text")
        self.app.activate()
        for _ in range(8):
            if has(preview, a11y.pyatspi.STATE_FOCUSED):
                break
            self.app.key("Tab")
        self.app.key("ctrl+End")
        self.session.xdotool("type", "--delay", "10", text)
        xharness.wait_for(lambda: text_of(preview).endswith(text), 5, f"{text!r} typed")

    def scroll_and_hover(self, char_map):
        self.app.activate()
        self.app.key("Down", "Up", "End", "Home")
        x, y, width, height = self.app.geometry(char_map)
        for step in range(6):
            self.session.move_pointer(x + 20 + step * 40, y + 40 + step * 20)
            time.sleep(0.1)

    def test_the_chosen_familys_file_changed_under_the_program(self):
        self.wait_families(["DejaVu Sans", "DejaVu Serif", "Liberation Sans"], "the starting families")
        self.app.activate()
        self.app.key("Menu")
        xharness.wait_for(self.app.popup, 5, "the popup menu")
        time.sleep(0.2)
        self.app.key("Down", "Down", "Down", "Return")  # "Character Map"
        char_map = self.app.wait_window(CHARACTER_MAP, timeout=10)
        self.type_in_preview(" before")
        chosen = os.path.join(self.fonts, CHOSEN)

        def overwrite():
            with open(chosen, "r+b") as f:  # the same file, as cp does it
                f.truncate(0)
                f.write(font_bytes("DejaVuSansMono.ttf"))

        def cut_short():
            with open(chosen, "r+b") as f:
                f.truncate(2000)

        def replace():
            fresh = os.path.join(self.root, "fresh.ttf")
            with open(fresh, "wb") as f:
                f.write(font_bytes(CHOSEN))
            os.rename(fresh, chosen)

        cases = [
            ("written over in place", overwrite, ["DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"]),
            ("cut short", cut_short, ["DejaVu Sans", "DejaVu Serif"]),
            ("replaced by a rename", replace, ["DejaVu Sans", "DejaVu Serif", "Liberation Sans"]),
        ]
        for n, (what, change, families) in enumerate(cases):
            with self.subTest(what):
                change()
                # At once, before the program has read the fonts again...
                self.scroll_and_hover(char_map)
                self.type_in_preview(f" x{n}")
                self.alive(what)
                # ...and once it has.
                self.wait_families(families, f"the list after the file was {what}")
                self.scroll_and_hover(char_map)
                self.type_in_preview(f" y{n}")
                self.alive(what)
        self.assertEqual(self.app.close(timeout=5), 0, self.app.stderr())

    def test_a_fifo_in_the_font_folder_never_stops_the_window(self):
        self.wait_families(["DejaVu Sans", "DejaVu Serif", "Liberation Sans"], "the starting families")
        os.mkfifo(os.path.join(self.fonts, "pipe.ttf"))
        time.sleep(1.5)  # the folder has been quiet: the fonts are read again
        self.type_in_preview(" answers")
        shutil.copy(os.path.join(TESTFONTS, "LiberationMono-Regular.ttf"), self.fonts)
        self.wait_families(["DejaVu Sans", "DejaVu Serif", "Liberation Mono", "Liberation Sans"],
                           "a good font copied in after the FIFO")
        self.type_in_preview(" still")
        self.app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.app.wait_exit(10), 0, self.app.stderr())
        with open(os.path.join(self.config, "Glyphora", "Glyphora.conf"), encoding="utf-8") as f:
            self.assertIn(" answers still", f.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)

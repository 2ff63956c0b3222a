"""Fonts installed or removed while the program runs, also in a configured
font folder made after the start: the font list follows within a few
seconds, keeps the chosen family selected, and choosing a new entry shows
that family's name in the title."""

import os
import shutil
import unittest

import a11y
import xharness
from a11y import children, has
from fontconf import write_conf
from gi.repository import GLib

TESTFONTS = os.path.join(os.environ["GLYPHORA_TESTFONTS"], "fonts")
START = ["DejaVuSans.ttf", "DejaVuSerif.ttf", "LiberationSans-Regular.ttf"]


class FontRefreshTest(a11y.SessionTest):
    WINDOW_MANAGER = True

    def setUp(self):
        super().setUp()
        # A font folder of this test's own, which the test changes.
        root = os.path.join(self.session.tmp, "fonts-setup")
        shutil.rmtree(root, ignore_errors=True)
        self.fonts = os.path.join(root, "fonts")
        os.makedirs(self.fonts)
        os.makedirs(os.path.join(root, "cache"))
        for name in START:
            shutil.copy(os.path.join(TESTFONTS, name), self.fonts)
        # A configured folder that is made only later, as a user's own font
        # folder often is.
        self.later = os.path.join(root, "later", "fonts")
        conf = write_conf(root, self.fonts, os.path.join(root, "cache"), [self.later])
        self.app = self.session.start_app(extra_env={"FONTCONFIG_FILE": conf})
        self.app.wait_window()
        self.window = a11y.showing_window(self.app, lambda w: w.name == "Glyphora")

    def families(self):
        return [i.name for i in children(self.one("list"))]

    def selected(self):
        return [i.name for i in children(self.one("list")) if has(i, a11y.pyatspi.STATE_SELECTED)]

    def title(self):
        return [o.name for o in self.shown("label") if o.name != "Font size"]

    def families_now(self):
        """The families, or None while the list is being refilled and its
        accessible objects come and go."""
        try:
            return self.families()
        except (AssertionError, GLib.GError):
            return None

    def wait_families(self, expected, what):
        try:
            xharness.wait_for(lambda: self.families_now() == expected, 8, what)
        except xharness.HarnessError:
            self.fail(f"{what}: the list holds {self.families()}\n" + self.tree())

    def wait_selected(self, family):
        try:
            xharness.wait_for(lambda: self.selected() == [family], 5, f"{family} selected")
        except xharness.HarnessError:
            self.fail(f"selected {self.selected()}, expected {family}\n" + self.tree())

    def test_installed_and_removed_fonts_appear_and_go(self):
        self.wait_families(["DejaVu Sans", "DejaVu Serif", "Liberation Sans"], "the starting families")
        # The first start's "Arial" is not installed: its metric twin is
        # selected and named in the title.
        self.wait_selected("Liberation Sans")
        self.assertEqual(self.title(), ["Liberation Sans"])
        self.app.activate()

        def list_focused():
            focused = a11y.pyatspi.STATE_FOCUSED
            return has(self.one("list"), focused) or any(has(i, focused) for i in children(self.one("list")))
        xharness.wait_for(list_focused, 5, "the font list to get the focus")
        self.app.key("End")
        self.wait_selected("Liberation Sans")

        shutil.copy(os.path.join(TESTFONTS, "LiberationMono-Regular.ttf"), self.fonts)
        self.wait_families(["DejaVu Sans", "DejaVu Serif", "Liberation Mono", "Liberation Sans"],
                           "a font copied into the folder")
        self.wait_selected("Liberation Sans")

        os.remove(os.path.join(self.fonts, "DejaVuSerif.ttf"))
        self.wait_families(["DejaVu Sans", "Liberation Mono", "Liberation Sans"], "a font file removed")
        self.wait_selected("Liberation Sans")

        os.makedirs(self.later)
        shutil.copy(os.path.join(TESTFONTS, "LiberationSerif-Regular.ttf"), self.later)
        self.wait_families(["DejaVu Sans", "Liberation Mono", "Liberation Sans", "Liberation Serif"],
                           "a font in a configured folder made after the start")
        self.wait_selected("Liberation Sans")

        # The new entry is chosen like any other, with its own title.
        self.app.key("Up")
        xharness.wait_for(lambda: self.selected() == ["Liberation Mono"] and self.title() == ["Liberation Mono"],
                          5, "Liberation Mono chosen, with its title")

        # The chosen family's file removed: the title follows the entry the
        # list selects instead, as a click on it would.
        os.remove(os.path.join(self.fonts, "LiberationMono-Regular.ttf"))
        self.wait_families(["DejaVu Sans", "Liberation Sans", "Liberation Serif"], "the chosen family removed")
        xharness.wait_for(lambda: self.selected() == ["DejaVu Sans"] and self.title() == ["DejaVu Sans"],
                          5, "the list's new selection in the title")
        self.assertEqual(self.app.close(timeout=5), 0, self.app.stderr())


if __name__ == "__main__":
    unittest.main(verbosity=2)

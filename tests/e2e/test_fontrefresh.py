"""Fonts installed or removed while the program runs: the font list follows
within a few seconds, keeps the chosen family selected, and a click on a
new entry shows that family's name in the title."""

import os
import shutil
import unittest

import a11y
import xharness
from a11y import children, has
from fontconf import write_conf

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
        conf = write_conf(root, self.fonts, os.path.join(root, "cache"))
        self.app = self.session.start_app(extra_env={"FONTCONFIG_FILE": conf})
        self.app.wait_window()
        self.window = a11y.showing_window(self.app, lambda w: w.name == "Glyphora")

    def families(self):
        return [i.name for i in children(self.one("list"))]

    def selected(self):
        return [i.name for i in children(self.one("list")) if has(i, a11y.pyatspi.STATE_SELECTED)]

    def title(self):
        return [o.name for o in self.shown("label") if o.name != "Font size"]

    def wait_families(self, expected, what):
        try:
            xharness.wait_for(lambda: self.families() == expected, 8, what)
        except xharness.HarnessError:
            self.fail(f"{what}: the list holds {self.families()}\n" + self.tree())

    def test_installed_and_removed_fonts_appear_and_go(self):
        self.wait_families(["DejaVu Sans", "DejaVu Serif", "Liberation Sans"], "the starting families")
        self.app.activate()
        self.app.key("End")
        xharness.wait_for(lambda: self.selected() == ["Liberation Sans"], 5, "Liberation Sans selected")

        shutil.copy(os.path.join(TESTFONTS, "LiberationMono-Regular.ttf"), self.fonts)
        self.wait_families(["DejaVu Sans", "DejaVu Serif", "Liberation Mono", "Liberation Sans"],
                           "a font copied into the folder")
        self.assertEqual(self.selected(), ["Liberation Sans"])

        os.remove(os.path.join(self.fonts, "DejaVuSerif.ttf"))
        self.wait_families(["DejaVu Sans", "Liberation Mono", "Liberation Sans"], "a font file removed")
        self.assertEqual(self.selected(), ["Liberation Sans"])

        # The new entry is chosen like any other, with its own title.
        self.app.key("Up")
        xharness.wait_for(lambda: self.selected() == ["Liberation Mono"] and self.title() == ["Liberation Mono"],
                          5, "Liberation Mono chosen, with its title")
        self.assertEqual(self.app.close(timeout=5), 0, self.app.stderr())


if __name__ == "__main__":
    unittest.main(verbosity=2)

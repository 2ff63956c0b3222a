"""Broken skins with the real program: a skin folder that lacks a bitmap,
holds a damaged one or a colour that does not parse gives the error box
with the program's message, and the program goes on running and usable:
its window appears, takes typed text and stores it on closing."""

import os
import unittest

import a11y
import skins
import xharness
from a11y import has, is_box, text_of
from xharness import viewable

TYPED = "still here"


def truncate(path):
    with open(path, "r+b") as f:
        f.truncate(os.path.getsize(path) // 2)


class BrokenSkinTest(a11y.SessionTest):
    # No window manager: the program's windows stay where it puts them.
    WINDOW_MANAGER = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = skins.ProgramFolder(cls.session.tmp)
        cls.addClassCleanup(cls.program.remove)

    def accessible_window(self, match, what):
        return a11y.showing_window(self.app, match, what)

    def start_with_error(self, skin):
        """Starts the program on the skin; the text of the error box it
        shows, once the box is dismissed from the keyboard."""
        skins.write_settings(self.config, Skin=skin.name)
        self.app = self.session.start_app(binary=self.program.binary)
        box = self.accessible_window(is_box, "the error box")
        self.assertEqual(box.name, "Glyphora")
        message = " ".join(o.name for o in self.shown("label", box))
        shown = [w for w in self.app.find_windows("Glyphora") if viewable(w)]
        self.assertEqual(len(shown), 1, "the box alone is up")
        self.session.xdotool("windowfocus", "--sync", shown[0].id)
        self.app.key("Return")
        xharness.wait_for(lambda: not has(box, a11y.pyatspi.STATE_SHOWING), 5, "the error box to go")
        return message

    def check_usable(self, skin):
        """The main window is up, takes typed text and stores it on closing."""
        self.app.wait_window()
        self.window = self.accessible_window(lambda w: w.name == "Glyphora" and not is_box(w), "the main window")
        preview = self.one("text", "Sample text")
        self.app.activate()
        for _ in range(5):  # from the font list to the preview
            if has(preview, a11y.pyatspi.STATE_FOCUSED):
                break
            self.app.key("Tab")
        self.app.key("ctrl+a")
        self.session.xdotool("type", "--delay", "20", TYPED)
        xharness.wait_for(lambda: text_of(preview) == TYPED, 5, f"{TYPED!r} in the preview")
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        with open(os.path.join(self.config, "Glyphora", "Glyphora.conf"), encoding="utf-8") as f:
            stored = f.read().splitlines()
        self.assertIn(f"MemoText={TYPED}", stored)
        self.assertIn(f"Skin={skin.name}", stored)

    def test_broken_skins_are_reported_and_the_program_goes_on(self):
        def no_file(name):
            return lambda skin: os.remove(skin.path(name))

        def bad_colour(skin):
            skin.set_values({"MemoText": {"BackColor": "1,2,"}})

        cases = [
            # (skin name, how it is broken, message, whether the window is shaped)
            ("NoMask", no_file("mask_MainForm.bmp"),
             'Cannot open file "{folder}/mask_MainForm.bmp". No such file or directory.', False),
            ("NoPressed", no_file("pressedBmp_MenuButton.bmp"),
             'Cannot open file "{folder}/pressedBmp_MenuButton.bmp". No such file or directory.', False),
            ("Truncated", lambda skin: truncate(skin.path("mask_MainForm.bmp")),
             'Bitmap image "{folder}/mask_MainForm.bmp" is not valid: the file is truncated', False),
            ("BadColour", bad_colour, "'' is not a valid integer value.", True),
        ]
        for name, breaking, message, shaped in cases:
            with self.subTest(skin=name):
                self.kill_app()  # one left by a failed case
                skin = self.program.add_skin(name)
                breaking(skin)
                text = self.start_with_error(skin)
                if "{folder}" in message:
                    self.assertTrue(text.startswith(message.format(folder=skin.folder)), text)
                else:
                    self.assertEqual(text, message)
                self.app.wait_window()
                # A skin that failed before its mask leaves the window whole,
                # never cut away to nothing.
                _, _, width, height = self.app.geometry()
                rectangles = self.app.shape_rectangles()
                if shaped:
                    self.assertNotEqual(rectangles, [(0, 0, width, height)])
                else:
                    self.assertEqual(rectangles, [(0, 0, width, height)])
                self.check_usable(skin)


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""Broken skins with the real program: a skin folder that lacks a bitmap,
holds a damaged one or a colour that does not parse gives the error box
with the program's message, and the program goes on running and usable:
its window appears, takes typed text and stores it on closing."""

import os
import unittest

import brokenskins


def truncate(path):
    with open(path, "r+b") as f:
        f.truncate(os.path.getsize(path) // 2)


class BrokenSkinTest(brokenskins.BrokenSkinSession):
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
                text = self.start_with_error(skin.name)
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
                self.check_usable(skin.name)


if __name__ == "__main__":
    unittest.main(verbosity=2)

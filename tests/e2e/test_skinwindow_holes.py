"""A mask with very many holes with the real program: a 2048 x 2048
checkerboard of magenta and grey, about two million visible runs, more
rectangles than one X request can carry. The skin loads without an error
box, the window's bounding shape on the X server is exactly the grey
pixels, and the program goes on running and stores its settings."""

import os
import unittest

import bmp
import skins
import xharness
from xharness import viewable

SIZE = 2048
MAGENTA = bytes((255, 0, 255))
GREY = bytes((128, 128, 128))


def write_checkerboard(path):
    """A 24-bit top-down BMP whose pixel (x, y) is grey where x + y is even
    and magenta elsewhere (written by rows: per pixel it would take long)."""
    even = (GREY + MAGENTA) * (SIZE // 2)
    odd = (MAGENTA + GREY) * (SIZE // 2)
    # BMP pixels are blue, green, red; both colours read the same reversed.
    data = b"".join(even if y % 2 == 0 else odd for y in range(SIZE))
    with open(path, "wb") as f:
        f.write(bmp.encode(SIZE, -SIZE, data))


class ManyHolesTest(unittest.TestCase):
    def test_checkerboard_mask_shapes_the_window(self):
        with xharness.Session() as s:
            program = skins.ProgramFolder(s.tmp)
            skin = program.add_skin("Checkerboard")
            write_checkerboard(skin.path("mask_MainForm.bmp"))
            skins.write_settings(s.env["XDG_CONFIG_HOME"], Skin=skin.name)
            app = s.start_app(binary=program.binary)
            app.wait_window(timeout=60)
            xharness.wait_for(lambda: app.geometry()[2:] == (SIZE, SIZE), 30, "the window at the mask's size")
            self.assertEqual(app.mapped_windows(), ["Glyphora"], "no error box")

            # One pixel per rectangle: the server's banded list of them is
            # the grey pixels row by row.
            expected = [(x, y, 1, 1) for y in range(SIZE) for x in range(y % 2, SIZE, 2)]
            rectangles = xharness.wait_for(lambda: (r := app.shape_rectangles()) and len(r) > 1 and r, 30,
                                           "the window's shape on the server")
            self.assertEqual(len(rectangles), len(expected))
            self.assertTrue(rectangles == expected, "the shape differs from the grey pixels")

            self.assertIsNone(app.proc.poll(), app.stderr())
            self.assertEqual(app.close(), 0, app.stderr())
            with open(os.path.join(s.env["XDG_CONFIG_HOME"], "Glyphora", "Glyphora.conf"), encoding="utf-8") as f:
                self.assertIn(f"Skin={skin.name}", f.read().splitlines())


if __name__ == "__main__":
    unittest.main(verbosity=2)

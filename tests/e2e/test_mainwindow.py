"""The real program under Xvfb: its main window appears at the size of the
default skin's mask and a close request from outside ends the program
cleanly."""

import os
import re
import struct
import unittest

import xharness

# Output that means the program crashed or hit a fatal error.
CRASH = re.compile(r"Segmentation fault|Aborted|core dumped|terminate called|ASSERT|"
                   r"QFATAL|Fatal|double free|AddressSanitizer", re.IGNORECASE)


def default_mask_size():
    """Width and height in the header of the default skin's window mask."""
    mask = os.path.join(os.path.dirname(os.environ["GLYPHORA_BIN"]), "Skins", "Roviz", "mask_MainForm.bmp")
    with open(mask, "rb") as f:
        header = f.read(26)
    width, height = struct.unpack_from("<ii", header, 18)
    return width, abs(height)


class MainWindowTest(unittest.TestCase):
    def run_and_close(self, wm):
        with xharness.Session(wm=wm) as s:
            app = s.start_app()
            win = app.wait_window()
            x, y, width, height = app.geometry()
            self.assertEqual((width, height), default_mask_size(), app.stderr())
            # The whole client area lies on the screen.
            screen = s.display.screen()
            self.assertTrue(0 <= x and x + width <= screen.width_in_pixels, (x, y))
            self.assertTrue(0 <= y and y + height <= screen.height_in_pixels, (x, y))
            # A shaped window: its outline is cut from the mask.
            self.assertNotEqual(app.shape_rectangles(win), [(0, 0, width, height)])
            # The other windows exist but stay hidden until asked for.
            self.assertEqual(app.mapped_windows(), ["Glyphora"])

            code = app.close(timeout=5)
            output = app.stderr()
            self.assertEqual(code, 0, output)
            self.assertIsNone(CRASH.search(output), output)

    def test_without_window_manager(self):
        self.run_and_close(wm=False)

    def test_with_window_manager(self):
        self.run_and_close(wm=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)

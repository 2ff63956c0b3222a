"""The program natively on Wayland, as the compositor shows it: Weston draws
its screen into a window of an Xvfb server, which the test grabs. The face
is the skin's, and where the mask is magenta the desktop shows through.

(A file of its own: python-xlib mixes up the extension events of two
servers opened by one process, here Xvfb and another test's Xwayland.)"""

import unittest

import skins
import weston
import xharness
from test_skinwindow import MAGENTA, expected_face, mismatches


def locate(picture, face):
    """The (x, y) at which the face {(x, y): colour} shows in the picture, or None."""
    points = sorted(face.items(), key=lambda item: (item[0][1], item[0][0]))
    (ax, ay), colour = points[len(points) // 2]
    samples = points[::max(1, len(points) // 300)]
    height, width = len(picture.rows), len(picture.rows[0])
    for y, row in enumerate(picture.rows):
        for x, c in enumerate(row):
            if c != colour:
                continue
            ox, oy = x - ax, y - ay
            if all(0 <= ox + px < width and 0 <= oy + py < height and picture.rows[oy + py][ox + px] == want
                   for (px, py), want in samples):
                return ox, oy
    return None


class WaylandFaceTest(unittest.TestCase):
    def test_natively_its_face_shows_on_a_translucent_window(self):
        # Where the mask is magenta, the desktop shows through, as before the program started.
        skin = skins.Skin(skins.bundled())
        mask, face = skin.bitmap("mask_MainForm.bmp"), expected_face(skin)
        with weston.Session(on_screen=True) as s:
            width, height = s.display.screen().width_in_pixels, s.display.screen().height_in_pixels
            # The desktop once it has faded in: two grabs in a row alike.
            grabs = [s.grab(0, 0, width, height)]
            xharness.wait_for(lambda: grabs.append(s.grab(0, 0, width, height)) or
                              grabs[-1].rows == grabs[-2].rows and grabs[-1].rows[height // 2][width // 2] != (0, 0, 0),
                              20, "weston's desktop to settle on the screen", interval=0.3)
            desktop = grabs[-1]
            app = s.start_app(platform=None)
            found = []
            xharness.wait_for(lambda: found.append(locate(s.grab(0, 0, width, height), face)) or found[-1], 20,
                              "the skin's face on weston's screen")
            ox, oy = found[-1]
            shown = s.grab(ox, oy, mask.width, mask.height)
            self.assertEqual(mismatches(shown, face), [])
            cut_away = [(x, y) for y, row in enumerate(mask.rows) for x, c in enumerate(row) if c == MAGENTA]
            self.assertTrue(cut_away)
            wrong = [(x, y) for (x, y) in cut_away if shown.rows[y][x] != desktop.rows[oy + y][ox + x]]
            self.assertEqual(wrong[:5], [], f"{len(wrong)} cut-away pixels do not show the desktop")
            self.assertEqual(app.stderr(), "")


if __name__ == "__main__":
    unittest.main(verbosity=2)

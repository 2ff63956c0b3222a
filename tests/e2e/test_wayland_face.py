"""The program natively on Wayland, as the compositor shows it: Weston draws
its screen into a window of an Xvfb server, which the test grabs and where
it moves the pointer. The face is the skin's, where the mask is magenta the
desktop shows through, and dragging the body moves the window by the
compositor's own move.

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
    @classmethod
    def setUpClass(cls):
        cls.skin = skins.Skin(skins.bundled())
        cls.mask, cls.face = cls.skin.bitmap("mask_MainForm.bmp"), expected_face(cls.skin)
        session = weston.Session(on_screen=True)
        cls.session = s = session.__enter__()
        cls.addClassCleanup(session.__exit__, None, None, None)
        # Weston's pointer in a corner, where it stays between the tests.
        s.enter_screen(weston.SCREEN[0] - 3, weston.SCREEN[1] - 3)
        # The desktop once it has faded in: two grabs in a row alike.
        grabs = [cls.screen()]
        xharness.wait_for(lambda: grabs.append(cls.screen()) or grabs[-1].rows == grabs[-2].rows
                          and grabs[-1].rows[weston.SCREEN[1] // 2][weston.SCREEN[0] // 2] != (0, 0, 0),
                          20, "weston's desktop to settle on the screen", interval=0.3)
        cls.desktop = grabs[-1]
        cls.app = s.start_app(platform=None, extra_env={"WAYLAND_DEBUG": "client"})

    @classmethod
    def screen(cls):
        return cls.session.grab(0, 0, *weston.SCREEN)

    def window_position(self):
        """Where the window's face shows on Weston's screen, once it does."""
        found = []
        xharness.wait_for(lambda: found.append(locate(self.screen(), self.face)) or found[-1], 20,
                          "the skin's face on weston's screen")
        return found[-1]

    def test_its_face_shows_with_the_desktop_through_its_cut_away_parts(self):
        ox, oy = self.window_position()
        shown = self.session.grab(ox, oy, self.mask.width, self.mask.height)
        self.assertEqual(mismatches(shown, self.face), [])
        cut_away = [(x, y) for y, row in enumerate(self.mask.rows) for x, c in enumerate(row) if c == MAGENTA]
        self.assertTrue(cut_away)
        wrong = [(x, y) for (x, y) in cut_away if shown.rows[y][x] != self.desktop.rows[oy + y][ox + x]]
        self.assertEqual(wrong[:5], [], f"{len(wrong)} cut-away pixels do not show the desktop")
        self.assertEqual(weston.program_output(self.app.stderr()), [])

    def test_dragging_its_body_moves_it_by_the_compositors_move(self):
        ox, oy = self.window_position()
        grip = (300, 75)  # a point of the face away from the controls and buttons
        self.assertIn(grip, self.face)
        # Towards the middle of the screen, so that the window stays on it.
        dx = 60 if ox + self.mask.width + 60 < weston.SCREEN[0] else -60
        dy = 80 if oy + self.mask.height + 80 < weston.SCREEN[1] else -80
        self.session.enter_screen(ox + grip[0], oy + grip[1])
        # There and back, so that the window ends where it was placed.
        for (fx, fy), (tx, ty) in (((ox, oy), (ox + dx, oy + dy)), ((ox + dx, oy + dy), (ox, oy))):
            x, y = fx + grip[0], fy + grip[1]
            self.session.move_pointer(x, y)
            self.session.xdotool("mousedown", 1)
            for step in range(1, 7):
                self.session.move_pointer(x + (tx - fx) * step // 6, y + (ty - fy) * step // 6)
            self.session.xdotool("mouseup", 1)
            # The pointer off the window again, so that its picture is the face alone.
            self.session.move_pointer(weston.SCREEN[0] - 3, weston.SCREEN[1] - 3)
            xharness.wait_for(lambda: locate(self.screen(), self.face) == (tx, ty), 10,
                              f"the window moved from {(fx, fy)} to {(tx, ty)}")
        self.assertRegex(self.app.stderr(), r"-> xdg_toplevel@\d+\.move\(")


if __name__ == "__main__":
    unittest.main(verbosity=2)

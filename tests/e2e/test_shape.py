"""A shaped window on a real X server: its bounding shape is the visible
pixels of its mask, holes included; dragging its face moves it, with a
window manager and without one; a press on a shaped button does not move
it, and a left click on a button runs the button's click handler.

The window is the probe program glyphora_shapeprobe (GLYPHORA_SHAPEPROBE),
skinned from a folder this test writes."""

import os
import tempfile
import time
import unittest

import xharness
from bmp import write_bmp
from xharness import shape_pixels

MAGENTA = (255, 0, 255)
BUTTONS = {  # name: (left, top), each 30 x 20 with its top-left 6 x 6 cut away
    "MenuButton": (20, 10),
    "MinimizeButton": (70, 10),
    "ExitButton": (120, 10),
}
BUTTON_W, BUTTON_H = 30, 20


class Skin:
    """A skin folder: the form's mask (its corners rounded with `radius`,
    `holes` cut into it) and the three buttons placed by coord.ini."""

    def __init__(self, width, height, radius, holes):
        self.width, self.height, self.radius, self.holes = width, height, radius, holes
        self.folder = tempfile.mkdtemp(prefix="glyphora-shape-")
        write_bmp(os.path.join(self.folder, "mask_MainForm.bmp"), width, height, self.pixel)
        lines = []
        for name, (left, top) in BUTTONS.items():
            def face(colour):
                return lambda x, y: MAGENTA if x < 6 and y < 6 else colour
            write_bmp(os.path.join(self.folder, f"mask_{name}.bmp"), BUTTON_W, BUTTON_H, face((200, 200, 0)))
            write_bmp(os.path.join(self.folder, f"pressedBmp_{name}.bmp"), BUTTON_W, BUTTON_H, face((200, 0, 0)))
            lines += [f"[{name}]", f"left={left}", f"top={top}", ""]
        with open(os.path.join(self.folder, "coord.ini"), "w") as f:
            f.write("\n".join(lines))

    def remove(self):
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)

    def pixel(self, x, y):
        r = self.radius
        cx = min(max(x, r), self.width - 1 - r)
        cy = min(max(y, r), self.height - 1 - r)
        if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            return MAGENTA
        for hx, hy, hw, hh in self.holes:
            if hx <= x < hx + hw and hy <= y < hy + hh:
                return MAGENTA
        return (40, 90, 160)

    def visible(self):
        return {(x, y) for y in range(self.height) for x in range(self.width) if self.pixel(x, y) != MAGENTA}


class ShapeTest(unittest.TestCase):
    def setUp(self):
        self.probe = os.environ.get("GLYPHORA_SHAPEPROBE")
        if not self.probe:
            self.fail("GLYPHORA_SHAPEPROBE is not set")
        self.skin = Skin(240, 160, 16, [(60, 60, 30, 20), (150, 100, 40, 12)])
        self.later = Skin(200, 120, 0, [(20, 50, 50, 30)])

    def tearDown(self):
        self.skin.remove()
        self.later.remove()

    def start(self, session, *skins):
        proc = session.spawn("app", [self.probe, *(skin.folder for skin in skins)],
                             env=dict(session.env, QT_QPA_PLATFORM="xcb"))
        app = xharness.App(session, proc)
        app.window = app.wait_window("Shape probe")
        # The window is where it will stay once its position has settled.
        xharness.wait_for(lambda: self.settled(app), 10, "the window to settle")
        return app

    def settled(self, app):
        first = app.geometry()
        time.sleep(0.2)
        return app.geometry() == first

    def drag(self, session, app, at, by):
        """Presses the left button at a point of the window, moves the pointer
        by `by` in steps and releases; returns how far the window moved."""
        x, y, _, _ = app.geometry()
        session.xdotool("mousemove", "--sync", x + at[0], y + at[1])
        time.sleep(0.1)
        session.xdotool("mousedown", "1")
        time.sleep(0.2)
        steps = 8
        for i in range(1, steps + 1):
            session.xdotool("mousemove", x + at[0] + by[0] * i // steps, y + at[1] + by[1] * i // steps)
            time.sleep(0.05)
        time.sleep(0.2)
        session.xdotool("mouseup", "1")
        xharness.wait_for(lambda: self.settled(app), 10, "the window to settle after the drag")
        nx, ny, _, _ = app.geometry()
        return (nx - x, ny - y)

    def clicks(self, app):
        return [line for line in app.stderr().splitlines() if line.startswith("click ")]

    def check(self, wm):
        with xharness.Session(wm=wm) as s:
            app = self.start(s, self.skin)
            _, _, width, height = app.geometry()
            self.assertEqual((width, height), (240, 160), app.stderr())

            # The bounding shape on the X server is the mask's visible pixels.
            self.assertEqual(shape_pixels(app.shape_rectangles()), self.skin.visible(), app.stderr())

            # Dragging the face (away from the buttons and holes) moves the window.
            self.assertEqual(self.drag(s, app, (30, 100), (60, 40)), (60, 40), app.stderr())

            # A press on a button moves nothing; released away from it, no click.
            left, top = BUTTONS["MenuButton"]
            self.assertEqual(self.drag(s, app, (left + 15, top + 12), (50, 60)), (0, 0), app.stderr())
            self.assertEqual(self.clicks(app), [], app.stderr())

            # A left click on a button runs its click handler.
            x, y, _, _ = app.geometry()
            left, top = BUTTONS["ExitButton"]
            s.xdotool("mousemove", "--sync", x + left + 15, y + top + 12)
            time.sleep(0.1)
            s.xdotool("click", "1")
            xharness.wait_for(lambda: self.clicks(app), 10, "the click line\n" + app.stderr())
            self.assertEqual(self.clicks(app), ["click ExitButton"])
            self.assertEqual(app.geometry()[:2], (x, y))

    def test_a_skin_applied_to_the_shown_window_reaches_the_server(self):
        with xharness.Session(wm=False) as s:
            app = self.start(s, self.skin, self.later)
            xharness.wait_for(lambda: "reloaded" in app.stderr(), 10, "the second skin\n" + app.stderr())
            xharness.wait_for(lambda: app.geometry()[2:] == (200, 120), 10, "the new size\n" + app.stderr())
            xharness.wait_for(lambda: shape_pixels(app.shape_rectangles()) == self.later.visible(), 10,
                              "the new shape on the X server\n" + app.stderr())

    def test_without_window_manager(self):
        self.check(wm=False)

    def test_with_window_manager(self):
        self.check(wm=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)

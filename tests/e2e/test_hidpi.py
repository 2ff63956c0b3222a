"""The real program on a high-resolution screen, through Qt's scale factor
and through the X resource Xft.dpi: the main window's bounding shape is the
default skin's mask scaled to device pixels (exactly at whole factors,
within a pixel of each edge at 1.5), no magenta shows, and the three title
buttons lie inside the shape and answer clicks. At 2 the skin browser's
preview and a skin change keep the shape right."""

import math
import os
import time
import unittest

from Xlib import X, Xatom

import skins
import test_skinbrowser
import xharness
from test_dialogs import SETUP
from test_skinbrowser import PREVIEW, expected_preview, likeness
from xharness import shape_pixels, viewable, wait_for

# Logical pixel of a device pixel: its centre is matched (floor((i + 0.5) / ratio)).
def logical(i, ratio):
    return int(math.floor((i + 0.5) / ratio))


def device_edge(e, ratio):
    return int(math.ceil(e * ratio - 0.5))


def scaled_mask(mask, ratio):
    """The (x, y) of every device pixel whose logical pixel is visible."""
    visible = mask.visible()
    width, height = device_edge(mask.width, ratio), device_edge(mask.height, ratio)
    columns = [logical(x, ratio) for x in range(width)]
    return {(x, y) for y in range(height) for x, lx in enumerate(columns) if (lx, logical(y, ratio)) in visible}


def stray(pixels, other):
    """The pixels that lie more than one pixel from every pixel of `other`."""
    return {(x, y) for x, y in pixels - other
            if not any((x + dx, y + dy) in other for dx in (-1, 0, 1) for dy in (-1, 0, 1))}


def magenta_like(c):
    return c[0] >= 224 and c[1] <= 40 and c[2] >= 224


# (how the factor is set, value, device pixels per pixel)
CASES = [
    ("QT_SCALE_FACTOR", "1", 1),
    ("QT_SCALE_FACTOR", "1.5", 1.5),
    ("QT_SCALE_FACTOR", "2", 2),
    ("Xft.dpi", "144", 1.5),
    ("Xft.dpi", "192", 2),
]


class HiDpiTest(unittest.TestCase):
    def setUp(self):
        self.skin = skins.Skin(skins.bundled("Roviz"))
        self.mask = self.skin.bitmap("mask_MainForm.bmp")

    def start(self, session, route, value):
        env = {"QT_SCALE_FACTOR": None}
        if route == "QT_SCALE_FACTOR":
            env["QT_SCALE_FACTOR"] = value
        else:
            # What xrdb -merge leaves on the root window, read by Qt at start.
            root = session.display.screen().root
            root.change_property(session.atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                 f"Xft.dpi:\t{value}\n".encode())
            session.display.sync()
        app = session.start_app(extra_env=env)
        app.wait_window()
        return app

    def wait_shape(self, app, expected, ratio):
        def close_enough():
            shown = shape_pixels(app.shape_rectangles())
            if ratio == int(ratio):
                return shown == expected
            return not stray(shown, expected) and not stray(expected, shown)

        try:
            wait_for(close_enough, 10, "the scaled shape")
        except xharness.HarnessError:
            shown = shape_pixels(app.shape_rectangles())
            self.fail(f"shape differs from the scaled mask: {len(shown - expected)} extra, "
                      f"{len(expected - shown)} missing pixels\n{app.stderr()}")

    def click(self, session, app, name, ratio):
        x, y, _, _ = app.geometry()
        left, top, width, height = self.skin.rect(name)
        cx, cy = int((left + width / 2) * ratio), int((top + height / 2) * ratio)
        self.assertIn((cx, cy), shape_pixels(app.shape_rectangles()), f"{name} lies outside the shape")
        time.sleep(0.5)  # never the second click of a double click
        session.move_pointer(x + cx, y + cy)
        session.xdotool("click", "1")

    def check_hi_res_face(self, picture, shown):
        """At 2 the window's own face is its @2x bitmap, pixel for pixel,
        wherever no control lies over it."""
        face = self.skin.bitmap("mask_MainForm@2x.bmp")
        covered = [self.skin.rect(name) for name in ("FontList", "SettingForFont", "MemoText", *skins.BUTTONS)]

        # The focus ring lies two pixels around the focused control.
        def under_control(x, y):
            return any((l - 2) * 2 <= x < (l + w + 2) * 2 and (t - 2) * 2 <= y < (t + h + 2) * 2
                       for l, t, w, h in covered)

        free = [(x, y) for x, y in shown if x < picture.width and y < picture.height and not under_control(x, y)]
        same = sum(1 for x, y in free if picture.pixel(x, y) == face.pixel(x, y))
        self.assertGreaterEqual(same / len(free), 0.99, f"{same} of {len(free)} face pixels are the @2x bitmap's")

    def check(self, route, value, ratio):
        with xharness.Session(wm=True) as s:
            app = self.start(s, route, value)
            expected = scaled_mask(self.mask, ratio)
            self.wait_shape(app, expected, ratio)
            _, _, width, height = app.geometry()
            self.assertLessEqual(abs(width - device_edge(self.mask.width, ratio)), 1, app.stderr())
            self.assertLessEqual(abs(height - device_edge(self.mask.height, ratio)), 1, app.stderr())

            # No magenta anywhere inside the shape (the root around is black).
            s.move_pointer(1270, 1010)
            time.sleep(0.5)
            x, y, _, _ = app.geometry()
            picture = s.grab(x, y, width, height)
            shown = shape_pixels(app.shape_rectangles())
            pink = [(px, py) for px, py in shown
                    if px < picture.width and py < picture.height and magenta_like(picture.pixel(px, py))]
            self.assertEqual(pink[:10], [], f"{len(pink)} magenta pixels show")
            if ratio == 2:
                self.check_hi_res_face(picture, shown)

            # The menu button opens the menu; Escape closes it.
            self.click(s, app, "MenuButton", ratio)
            wait_for(app.popup, 10, "the popup menu")
            app.key("Escape")
            wait_for(lambda: app.popup() is None, 10, "the popup menu to close")
            # The minimise button iconifies the window; the window manager
            # brings it back.
            self.click(s, app, "MinimizeButton", ratio)
            wait_for(lambda: not viewable(app.window), 10, "the window to be minimised")
            s.xdotool("windowactivate", "--sync", app.window.id)
            wait_for(lambda: viewable(app.window), 10, "the window to come back")
            self.wait_shape(app, expected, ratio)
            # The exit button ends the program.
            self.click(s, app, "ExitButton", ratio)
            self.assertEqual(app.wait_exit(), 0, app.stderr())

    def test_factors_through_qt_and_xft_dpi(self):
        for route, value, ratio in CASES:
            with self.subTest(route=route, value=value):
                self.check(route, value, ratio)


class BrowserAndSettingsAtTwo(test_skinbrowser.BrowserTest):
    """The skin browser and the settings window at Qt's scale factor 2: the
    preview shows the skin's outline, and a skin chosen in either window
    gives the main window that skin's mask scaled."""

    def start(self, skin, program=None):
        program = program or self.program
        skins.write_settings(self.config, Skin=skin)
        self.app = self.session.start_app(binary=program.binary, extra_env={"QT_SCALE_FACTOR": "2"})
        self.app.wait_window()
        left, top, width, height = skins.Skin(os.path.join(program.path, "Skins", skin)).rect("MenuButton")
        self.menu_button = (2 * left, 2 * top, 2 * width, 2 * height)
        self.session.move_pointer(1270, 1010)

    def preview(self, xwin):
        """The preview in logical pixels: every other device pixel."""
        x, y, _, _ = self.app.geometry(xwin)
        rows = self.session.grab(x + 2 * PREVIEW[0], y + 2 * PREVIEW[1], 2 * PREVIEW[2], 2 * PREVIEW[3]).rows
        return [row[::2] for row in rows[::2]]

    def wait_shape(self, skin):
        expected = scaled_mask(skin.bitmap("mask_MainForm.bmp"), 2)
        try:
            wait_for(lambda: shape_pixels(self.app.shape_rectangles()) == expected, 10, f"the shape of {skin.name}")
        except xharness.HarnessError:
            self.fail(f"the main window's shape is not {skin.name}'s outline scaled by 2\n{self.app.stderr()}")

    def test_both_windows_apply_a_skin_at_scale_2(self):
        self.start("Roviz")
        self.wait_shape(self.skins["Roviz"])
        acc, xwin = self.open_browser()
        self.wait_preview(xwin, self.skins["Roviz"])
        self.app.key("Down")
        wait_for(lambda: self.selected(acc) == ["Vellum"], 5, "Vellum selected")
        self.wait_preview(xwin, self.skins["Vellum"])
        self.app.key("Tab", "space")  # "Change skin"
        self.wait_closed(xwin)
        self.wait_shape(self.skins["Vellum"])

        # The settings window: a skin picked there applies at once.
        self.app.activate()
        self.app.key("Menu")
        wait_for(self.app.popup, 10, "the popup menu")
        time.sleep(0.2)
        key, count = SETUP
        self.app.key(*[key] * count, "Return")
        settings = self.app.wait_window("Glyphora Settings", timeout=10)
        self.session.xdotool("windowfocus", "--sync", settings.id)
        self.app.key("l")
        self.wait_shape(self.skins["Lagoon"])
        self.app.key("Escape")


# Only the test above runs on the browser test's session and skins, not the
# ones it inherits.
for _name in dir(test_skinbrowser.BrowserTest):
    if _name.startswith("test_"):
        setattr(BrowserAndSettingsAtTwo, _name, None)


if __name__ == "__main__":
    unittest.main(verbosity=2)

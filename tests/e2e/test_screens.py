"""Stored window positions against the screens there are now: the real
program on screens of different sizes and on a desktop of two monitors
(RandR monitors of one X screen). A stored place that leaves the title
buttons on a screen holds, the second monitor's included; one off every
screen (a monitor unplugged, a smaller screen, a value written by hand)
brings the window onto the screen under the pointer. The stored values
change only with the next close."""

import os
import unittest

import skins
import xharness
from xharness import wait_for

ROVIZ = skins.Skin(os.path.join(os.path.dirname(os.environ["GLYPHORA_BIN"]), "Skins", "Roviz"))
MAIN = (ROVIZ.bitmap("mask_MainForm.bmp").width, ROVIZ.bitmap("mask_MainForm.bmp").height)
# The right and bottom edges of its title-button row.
GRIP_RIGHT = max(l + w for l, t, w, h in map(ROVIZ.rect, skins.BUTTONS))
GRIP_BOTTOM = max(t + h for l, t, w, h in map(ROVIZ.rect, skins.BUTTONS))
MAP_TITLE = "Characters map - Font name: Liberation Sans"


def settings_file(config):
    return os.path.join(config, "Glyphora", "Glyphora.conf")


def stored(config):
    with open(settings_file(config), encoding="utf-8") as f:
        return dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)


def centred(screen, size):
    width, height, x, y = screen
    return x + max(0, (width - size[0]) // 2), y + max(0, (height - size[1]) // 2)


class ScreensTest(unittest.TestCase):
    def run_case(self, screen, monitors, place, pointer, expected, map_place=None, map_expected=None):
        with xharness.Session(screen=screen, monitors=monitors) as s:
            config = s.env["XDG_CONFIG_HOME"]
            values = {"MainLeft": place[0], "MainTop": place[1]}
            if map_place:
                values.update(MapLeft=map_place[0], MapTop=map_place[1])
            skins.write_settings(config, **values)
            s.move_pointer(*pointer)
            app = s.start_app()
            app.wait_window()
            self.assertEqual(app.geometry()[:2], expected, app.stderr())
            # Nothing is written until the close.
            self.assertEqual((stored(config)["MainLeft"], stored(config)["MainTop"]), tuple(map(str, place)))
            if map_place:
                app.activate()
                # "Map" from the keyboard: Tab to it from the list.
                app.key(*["Tab"] * 8, "space")
                win = app.wait_window(MAP_TITLE, timeout=10)
                self.assertEqual(app.geometry(win)[:2], map_expected)
            self.assertEqual(app.close(), 0, app.stderr())
            after = stored(config)
            self.assertEqual((int(after["MainLeft"]), int(after["MainTop"])), expected)
            if map_place:
                self.assertEqual((int(after["MapLeft"]), int(after["MapTop"])), map_expected)

    def test_one_screen_of_each_size(self):
        big, small = (1280, 1024, 0, 0), (800, 600, 0, 0)
        cases = [
            # screen, stored place, expected place
            ("1280x1024x24", big, (20, 20), (20, 20)),
            ("1280x1024x24", big, (5000, 5000), centred(big, MAIN)),
            ("1280x1024x24", big, (-3000, -3000), centred(big, MAIN)),
            # The title buttons only just on the screen: the place holds.
            ("1280x1024x24", big, (1280 - GRIP_RIGHT, 1024 - GRIP_BOTTOM), (1280 - GRIP_RIGHT, 1024 - GRIP_BOTTOM)),
            # One pixel of the exit button off the right edge: moved.
            ("1280x1024x24", big, (1280 - GRIP_RIGHT + 1, 100), centred(big, MAIN)),
            # A place that was fine on a larger screen.
            ("800x600x24", small, (700, 500), centred(small, MAIN)),
            ("800x600x24", small, (100, 100), (100, 100)),
        ]
        for screen, area, place, expected in cases:
            with self.subTest(screen=screen, place=place):
                self.run_case(screen, (), place, (area[0] + 10, area[1] + 10), expected)

    def test_two_monitors(self):
        left, right = (1024, 768, 0, 0), (800, 600, 1024, 0)
        cases = [
            # A window stored on the second monitor comes back there.
            ((1100, 50), (1300, 300), (1100, 50)),
            # Below the smaller second monitor there is no screen: onto the
            # one under the pointer...
            ((1100, 650), (1300, 300), centred(right, MAIN)),
            ((1100, 650), (300, 300), centred(left, MAIN)),
            # ...or, with the pointer on no monitor, the primary one.
            ((1100, 650), (1300, 700), centred(left, MAIN)),
        ]
        for place, pointer, expected in cases:
            with self.subTest(place=place, pointer=pointer):
                self.run_case("1824x768x24", (left, right), place, pointer, expected)

    def test_the_character_map_window_too(self):
        big = (1280, 1024, 0, 0)
        self.run_case("1280x1024x24", (), (20, 20), (300, 300), (20, 20), map_place=(5000, 100),
                      map_expected=centred(big, (493, 258)))
        self.run_case("1280x1024x24", (), (20, 20), (300, 300), (20, 20), map_place=(600, 400),
                      map_expected=(600, 400))


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The skinned main window of the real program on an X server without a
window manager (the window stays where the program puts it): its shape and
face are its skin's mask, its first paint comes on the shaped window, the
skin's coord.ini places and colours the font list, the settings panel and
the preview, and dragging the face moves the window while a drag on a title
button does not."""

import colorsys
import select
import subprocess
import time
import unittest

import skins
import xharness
from xharness import shape_pixels, wait_for
from Xlib import X

MAGENTA = (255, 0, 255)
CONTROLS = ("FontList", "SettingForFont", "MemoText")
# Places away from the bundled ones and colours no bundled face uses, so
# that each shows where its control is; two colours in other forms the
# reader takes (a hexadecimal piece, a blank before a number).
ODD = {
    "FontList": {"Left": 300, "Top": 100, "Width": 250, "Height": 200,
                 "BackColor": "$FA, 200,10", "TextColor": "10,20,200"},
    "SettingForFont": {"Left": 30, "Top": 230, "BackColor": "0,128,64", "TextColor": "255,140,0"},
    "MemoText": {"Left": 30, "Top": 100, "Width": 240, "Height": 110,
                 "BackColor": "200,0,90", "TextColor": "0,255,255"},
}
# The same colours as (background, text).
ODD_COLOURS = {
    "FontList": ((250, 200, 10), (10, 20, 200)),
    "SettingForFont": ((0, 128, 64), (255, 140, 0)),
    "MemoText": ((200, 0, 90), (0, 255, 255)),
}
# The size box inside the settings panel: (left, top, width, height).
SIZE_BOX = (131, 49, 125, 21)


def inside(point, rect):
    x, y = point
    left, top, width, height = rect
    return left <= x < left + width and top <= y < top + height


def bounds(picture, colour):
    """(left, top, width, height) of the pixels of that colour, or None."""
    points = [(x, y) for y, row in enumerate(picture.rows) for x, c in enumerate(row) if c == colour]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def expected_face(skin):
    """{(x, y): colour} of the window's visible face outside the ordinary
    controls and the two pixels around them where the focused one wears its
    focus ring, as the skin gives it: the form's mask, and over a title
    button its mask where that is not magenta."""
    form = skin.bitmap("mask_MainForm.bmp")
    controls = [(l - 2, t - 2, w + 4, h + 4) for l, t, w, h in (skin.rect(c) for c in CONTROLS)]
    face = {(x, y): c for y, row in enumerate(form.rows) for x, c in enumerate(row)
            if c != MAGENTA and not any(inside((x, y), r) for r in controls)}
    for button in skins.BUTTONS:
        left, top, _, _ = skin.rect(button)
        mask = skin.bitmap(f"mask_{button}.bmp")
        for (x, y) in mask.visible():
            if (left + x, top + y) in face:
                face[left + x, top + y] = mask.pixel(x, y)
    return face


def mismatches(shown, expected):
    """Up to five points where the picture differs from the expected one."""
    wrong = []
    for (x, y), colour in expected.items():
        if shown.rows[y][x] != colour:
            wrong.append(((x, y), shown.rows[y][x], colour))
            if len(wrong) == 5:
                break
    return wrong


class SkinWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        session = xharness.Session(wm=False)
        cls.session = session.__enter__()
        cls.addClassCleanup(session.__exit__, None, None, None)
        cls.program = skins.ProgramFolder(cls.session.tmp)
        cls.addClassCleanup(cls.program.remove)
        cls.default = skins.Skin(skins.bundled("Roviz"))

    def setUp(self):
        self.app = None
        self.addCleanup(self.stop_app)
        # The pointer away from the window: no button shows its hover face.
        self.session.move_pointer(1270, 1010)

    def stop_app(self):
        if self.app is not None and self.app.proc.poll() is None:
            self.assertEqual(self.app.close(), 0, self.app.stderr())

    def start(self, skin_name=None, **kw):
        config = self.session.env["XDG_CONFIG_HOME"]
        if skin_name:
            skins.write_settings(config, Skin=skin_name)
            kw["binary"] = self.program.binary
        else:
            skins.write_settings(config)
        self.app = self.session.start_app(**kw)
        return self.app

    def window_picture(self):
        return self.session.grab(*self.app.geometry())

    def wait_face(self, skin):
        """The window's picture once its face shows the skin."""
        expected = expected_face(skin)
        try:
            return wait_for(lambda: (p := self.window_picture()) and not mismatches(p, expected) and p, 10,
                            "the skin's face on the screen")
        except xharness.HarnessError:
            self.app.fail(f"the face differs from the skin at {mismatches(self.window_picture(), expected)}")

    def paint_mark(self, timeout=20):
        """Waits for the program's "painted <ns>" line."""
        out = self.app.proc.stdout
        deadline = time.monotonic() + timeout
        while select.select([out], [], [], max(0.0, deadline - time.monotonic()))[0]:
            line = out.readline()
            if not line:
                break
            if line.startswith(b"painted "):
                return
        self.app.fail("no paint mark")

    def test_first_paint_shows_the_shaped_face_of_the_default_skin(self):
        # The start-up benchmark stops its clock at this mark: by then the
        # window must be mapped in its final shape with its face painted.
        self.start(extra_env={"GLYPHORA_PAINT_MARK": "1"}, stdout=subprocess.PIPE)
        self.paint_mark()
        found = self.app.find_windows()
        self.assertEqual(len(found), 1, self.app.stderr())
        self.app.window = found[0]
        self.assertEqual(self.app.window.get_attributes().map_state, X.IsViewable)
        form = self.default.bitmap("mask_MainForm.bmp")
        self.assertEqual(self.app.geometry()[2:], (form.width, form.height))
        self.assertEqual(shape_pixels(self.app.shape_rectangles()), form.visible(), self.app.stderr())
        shown = self.window_picture()
        # Where a title button's mask is magenta, the form's face shows.
        self.assertEqual(mismatches(shown, expected_face(self.default)), [])
        left, top, width, height = self.default.rect("FontList")
        back = self.default.colour("FontList", "BackColor")
        self.assertEqual(shown.pixel(left + width - 3, top + height - 3), back, "the font list is not painted")

    def test_coord_ini_places_and_colours_the_controls(self):
        skin = self.program.add_skin("Odd")
        skin.set_values(ODD)
        form = skin.bitmap("mask_MainForm.bmp")
        colours = {c for pair in ODD_COLOURS.values() for c in pair}
        self.assertFalse(colours & {c for row in form.rows for c in row}, "the test colours are in the face")
        self.start("Odd").wait_window()
        shown = self.wait_face(skin)

        for control, (back, text) in ODD_COLOURS.items():
            with self.subTest(control=control):
                left, top, width, height = skin.rect(control)
                # The background fills the control inside its frame, and
                # nothing of the control's colours lies outside it.
                area = bounds(shown, back)
                self.assertIsNotNone(area, f"no background {back}")
                inner = (area[0] - left, area[1] - top, left + width - area[0] - area[2],
                         top + height - area[1] - area[3])
                self.assertTrue(all(0 <= edge <= 2 for edge in inner), f"{area} is not {skin.rect(control)}")
                text_area = bounds(shown, text)
                self.assertIsNotNone(text_area, f"no text in {text}")
                self.assertTrue(inside(text_area[:2], area) and inside(
                    (text_area[0] + text_area[2] - 1, text_area[1] + text_area[3] - 1), area), text_area)

        # The size box the other way round: its face in the panel's text
        # colour (shaded by the style), its entry in the panel's background.
        panel_back, panel_text = ODD_COLOURS["SettingForFont"]
        panel_left, panel_top, _, _ = skin.rect("SettingForFont")
        bl, bt, bw, bh = SIZE_BOX
        box = [shown.pixel(x, y) for y in range(panel_top + bt + 3, panel_top + bt + bh - 3)
               for x in range(panel_left + bl + 3, panel_left + bl + bw - 3)]
        mean = colorsys.rgb_to_hsv(*(sum(c[i] for c in box) / len(box) / 255 for i in range(3)))
        want = colorsys.rgb_to_hsv(*(c / 255 for c in panel_text))
        self.assertTrue(abs(mean[0] - want[0]) < 0.03 and mean[1] > 0.3, f"size box face {mean}, not {want}")
        self.assertIn(panel_back, box)

    def drag(self, at, by):
        """Presses the left button at a point of the window, moves the pointer
        by `by` in steps and releases it."""
        s = self.session
        x, y, _, _ = self.app.geometry()
        s.move_pointer(x + at[0], y + at[1])
        s.xdotool("mousedown", 1)
        for step in range(1, 7):
            time.sleep(0.05)
            s.xdotool("mousemove", x + at[0] + by[0] * step // 6, y + at[1] + by[1] * step // 6)
        time.sleep(0.1)
        s.xdotool("mouseup", 1)

    def test_dragging_the_face_moves_the_window_and_a_title_button_does_not(self):
        self.start().wait_window()
        self.wait_face(self.default)
        # A point of the face, away from the controls and buttons.
        face = (300, 75)
        self.assertIn(face, self.default.bitmap("mask_MainForm.bmp").visible())
        self.assertFalse(any(inside(face, self.default.rect(r)) for r in CONTROLS + skins.BUTTONS))
        x, y, _, _ = self.app.geometry()
        self.drag(face, (60, 40))
        wait_for(lambda: self.app.geometry()[:2] == (x + 60, y + 40), 5, f"the window moved by (60, 40) from {(x, y)}")

        # A press on the menu button released away from it: no move, no menu.
        left, top, width, height = self.default.rect("MenuButton")
        self.drag((left + width // 2, top + height // 2), (50, 60))
        time.sleep(0.3)  # room for a stray move or menu to show
        self.assertEqual(self.app.geometry()[:2], (x + 60, y + 40))
        self.assertEqual(len(self.app.mapped_windows()), 1, "a window opened")


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""A glass window on a real X server, looked at through the server's own
pixels. Without a compositing manager it captures the screen behind itself
when it or the program is activated and shows its face blended with that
capture, a quarter of the background to three quarters of the face, inside
its shape only; its shaped button is blended the same way in every face.
With a compositing manager (xcompmgr) running it leaves the blending to it:
the window carries the opacity 191/255, captures nothing and paints its face
unchanged.

The window is the probe program glyphora_glassprobe (GLYPHORA_GLASSPROBE),
skinned from a folder this test writes, over a window of stripes the test
puts behind it. The example program glyphora-glass (GLYPHORA_GLASS_EXAMPLE)
shows its own skin's shape and closes with its button."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from Xlib import X, Xatom

import bmp
import xharness
from bmp import write_bmp
from test_shape import MAGENTA, shape_pixels

STRIPE_A, STRIPE_B = (200, 60, 20), (20, 120, 240)
STRIPE = 8  # pixels per stripe
FORM_W, FORM_H = 200, 120
FACE = (40, 200, 100)
BUTTON = (30, 40, 50, 24)  # left, top, width, height in the window
BUTTON_FACES = {  # face file prefix: colour
    "mask": (250, 250, 0),
    "overBmp": (0, 250, 250),
    "pressedBmp": (250, 0, 0),
    "disabledBmp": (120, 120, 120),
}
AT = (301, 203)  # where the window is placed, odd to catch half-stripe mistakes
ASIDE = -3000  # where the window waits while it captures


def stripe(x, y):
    return STRIPE_A if (x // STRIPE) % 2 == 0 else STRIPE_B


def blend(background, face):
    return tuple((b + 3 * f) // 4 for b, f in zip(background, face))


def form_pixel(x, y):
    """The window's mask: its corners and a hole cut away."""
    if (x < 12 and y < 12) or (x >= FORM_W - 12 and y >= FORM_H - 12):
        return MAGENTA
    if 120 <= x < 160 and 60 <= y < 90:
        return MAGENTA
    return FACE


def button_face(colour):
    def pixel(x, y):
        return MAGENTA if x < 5 and y < 5 else colour
    return pixel


class Skin:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="glyphora-glass-")
        write_bmp(os.path.join(self.folder, "mask_MainForm.bmp"), FORM_W, FORM_H, form_pixel)
        left, top, w, h = BUTTON
        for prefix, colour in BUTTON_FACES.items():
            write_bmp(os.path.join(self.folder, f"{prefix}_ExitButton.bmp"), w, h, button_face(colour))
        with open(os.path.join(self.folder, "coord.ini"), "w") as f:
            f.write(f"[ExitButton]\nleft={left}\ntop={top}\n")

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


class Stripes:
    """A screen-sized window of vertical stripes that the X server paints
    itself (a background tile), so it shows at once wherever it is exposed."""

    def __init__(self, session):
        d = session.display
        screen = d.screen()
        tile = screen.root.create_pixmap(2 * STRIPE, 1, screen.root_depth)
        gc = tile.create_gc()
        for i, (r, g, b) in enumerate((STRIPE_A, STRIPE_B)):
            gc.change(foreground=(r << 16) | (g << 8) | b)
            tile.fill_rectangle(gc, i * STRIPE, 0, STRIPE, 1)
        self.window = screen.root.create_window(0, 0, screen.width_in_pixels, screen.height_in_pixels, 0,
                                                screen.root_depth, X.InputOutput, X.CopyFromParent,
                                                background_pixmap=tile, override_redirect=True,
                                                event_mask=X.ExposureMask)
        self.window.map()
        d.sync()


class Configures:
    """Watches where the X server puts a window, from this test's connection."""

    def __init__(self, session, window):
        self.d = session.display
        window.change_attributes(event_mask=X.StructureNotifyMask)
        self.d.sync()
        self.window = window
        self.positions = []

    def poll(self):
        self.d.sync()
        while self.d.pending_events():
            e = self.d.next_event()
            if e.type == X.ConfigureNotify and e.window.id == self.window.id:
                self.positions.append((e.x, e.y))
        return self.positions

    def asides(self):
        return sum(1 for x, _ in self.poll() if x == ASIDE)


class GlassTest(unittest.TestCase):
    def setUp(self):
        self.probe = os.environ.get("GLYPHORA_GLASSPROBE")
        if not self.probe:
            self.fail("GLYPHORA_GLASSPROBE is not set")
        self.skin = Skin()
        self.addCleanup(self.skin.remove)

    def start(self, session):
        proc = session.spawn("app", [self.probe, self.skin.folder, *map(str, AT)],
                             env=dict(session.env, QT_QPA_PLATFORM="xcb"), stdin=subprocess.PIPE)
        app = xharness.App(session, proc)
        app.window = app.wait_window("Glass probe")
        xharness.wait_for(lambda: app.geometry() == (*AT, FORM_W, FORM_H), 10,
                          "the window in its place\n" + app.stderr())
        return app

    def send(self, app, line):
        app.proc.stdin.write((line + "\n").encode())
        app.proc.stdin.flush()
        xharness.wait_for(lambda: line + "d" in app.stderr(), 10, f"the probe to answer {line}\n" + app.stderr())

    def expected(self, at, button_colour):
        """What the screen should show over the window's rectangle at `at`:
        the blend inside the shape, the stripes outside it."""
        left, top, w, h = BUTTON
        face = button_face(button_colour)
        rows = []
        for y in range(FORM_H):
            row = []
            for x in range(FORM_W):
                sx, sy = at[0] + x, at[1] + y
                colour = form_pixel(x, y)
                if left <= x < left + w and top <= y < top + h and face(x - left, y - top) != MAGENTA:
                    colour = face(x - left, y - top)
                row.append(stripe(sx, sy) if colour == MAGENTA else blend(stripe(sx, sy), colour))
            rows.append(row)
        return rows

    def wait_shows(self, session, app, at, button_colour, what):
        want = self.expected(at, button_colour)

        def matches():
            got = session.grab(at[0], at[1], FORM_W, FORM_H).rows
            self.last = [(x, y, got[y][x], want[y][x]) for y in range(FORM_H) for x in range(FORM_W)
                         if got[y][x] != want[y][x]]
            return not self.last

        try:
            xharness.wait_for(matches, 10, what)
        except xharness.HarnessError:
            self.fail(f"{what}: {len(self.last)} pixels differ, first (x, y, shown, expected): "
                      f"{self.last[:5]}\n{app.stderr()}")

    def test_without_compositor_the_window_blends_its_face_with_the_captured_screen(self):
        with xharness.Session(wm=False) as s:
            stripes = Stripes(s)
            app = self.start(s)
            moves = Configures(s, app.window)
            app.activate()
            xharness.wait_for(lambda: moves.asides() >= 1, 10, "a capture (a move to x = -3000)\n" + app.stderr())
            xharness.wait_for(lambda: app.geometry()[:2] == AT, 10, "the window back in its place")
            self.wait_shows(s, app, AT, BUTTON_FACES["mask"], "the blended window over the stripes")

            # Moved, it blends against the same capture where it now is.
            captured = moves.asides()
            moved = (AT[0] + 37, AT[1] + 11)
            s.xdotool("windowmove", "--sync", app.window.id, *moved)
            self.wait_shows(s, app, moved, BUTTON_FACES["mask"], "the moved window")
            self.assertEqual(moves.asides(), captured, "a move captured the screen")

            # The program activated anew (after another window had the focus) captures again.
            s.xdotool("windowfocus", "--sync", stripes.window.id)
            time.sleep(0.3)
            app.activate()
            xharness.wait_for(lambda: moves.asides() > captured, 10, "a capture on activation\n" + app.stderr())

            # Every face of the shaped button is blended where the button lies.
            left, top, w, h = BUTTON
            s.move_pointer(moved[0] + left + w // 2, moved[1] + top + h // 2)
            self.wait_shows(s, app, moved, BUTTON_FACES["overBmp"], "the button's hover face")
            s.xdotool("mousedown", "1")
            self.wait_shows(s, app, moved, BUTTON_FACES["pressedBmp"], "the button's pressed face")
            s.move_pointer(moved[0] + 5, moved[1] + FORM_H - 5)
            s.xdotool("mouseup", "1")
            self.send(app, "disable")
            self.wait_shows(s, app, moved, BUTTON_FACES["disabledBmp"], "the button's disabled face")
            self.assertEqual(app.geometry()[:2], moved)

    def test_with_compositor_the_window_is_translucent_and_paints_its_face_unchanged(self):
        with xharness.Session(wm=False) as s:
            Stripes(s)
            s.spawn("xcompmgr", ["xcompmgr"])
            selection = s.atom("_NET_WM_CM_S0")
            xharness.wait_for(lambda: s.display.get_selection_owner(selection) != X.NONE, 10,
                              "xcompmgr to own _NET_WM_CM_S0\n" + s.log("xcompmgr"))
            app = self.start(s)
            moves = Configures(s, app.window)
            opacity = app.window.get_full_property(s.atom("_NET_WM_WINDOW_OPACITY"), Xatom.CARDINAL)
            self.assertIsNotNone(opacity, app.stderr())
            self.assertEqual(opacity.value[0], 191 * 0xFFFFFFFF // 255)
            app.activate()
            time.sleep(0.5)

            # The window's own picture is its face as it is.
            def own_picture_is_the_face():
                g = app.window.get_geometry()
                data = app.window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
                for y in range(FORM_H):
                    for x in range(FORM_W):
                        colour = form_pixel(x, y)
                        left, top, w, h = BUTTON
                        if left <= x < left + w and top <= y < top + h and (x - left >= 5 or y - top >= 5):
                            colour = BUTTON_FACES["mask"]
                        if colour == MAGENTA:
                            continue
                        i = (y * g.width + x) * 4
                        if (data[i + 2], data[i + 1], data[i]) != colour:
                            self.last = (x, y, (data[i + 2], data[i + 1], data[i]), colour)
                            return False
                return True

            self.last = None
            try:
                xharness.wait_for(own_picture_is_the_face, 10, "the face painted unchanged")
            except xharness.HarnessError:
                self.fail(f"the window's own picture differs from its face at {self.last}\n{app.stderr()}")
            self.assertEqual(moves.asides(), 0, "the window captured the screen")

            # The compositing manager shows it about three quarters opaque.
            x, y = 60, 30
            sx, sy = AT[0] + x, AT[1] + y
            want = tuple((f * 191 + b * 64) / 255 for f, b in zip(FACE, stripe(sx, sy)))

            def blended():
                self.last = s.grab(sx, sy, 1, 1).pixel(0, 0)
                return all(abs(a - b) <= 3 for a, b in zip(self.last, want))

            try:
                xharness.wait_for(blended, 10, "the compositing manager's blend")
            except xharness.HarnessError:
                self.fail(f"the screen shows {self.last} where about {want} was expected\n{app.stderr()}")

    def test_the_example_shows_its_skin_and_closes_with_its_button(self):
        example = os.environ.get("GLYPHORA_GLASS_EXAMPLE")
        if not example:
            self.fail("GLYPHORA_GLASS_EXAMPLE is not set")
        skin = os.path.join(os.path.dirname(example), "GlassSkin")
        face = bmp.read_bmp(os.path.join(skin, "mask_GlassForm.bmp"))
        with open(os.path.join(skin, "coord.ini")) as f:
            place = dict(line.strip().split("=", 1) for line in f if "=" in line)
        with xharness.Session(wm=False) as s:
            Stripes(s)
            app = s.start_app(binary=example)
            app.window = app.wait_window("Glyphora glass")
            self.assertEqual(shape_pixels(app.shape_rectangles()), face.visible(), app.stderr())
            moves = Configures(s, app.window)
            app.activate()
            xharness.wait_for(lambda: moves.asides() >= 1, 10, "a capture\n" + app.stderr())
            x, y, _, _ = xharness.wait_for(lambda: app.geometry()[0] >= 0 and app.geometry(), 10, "the window back")
            s.move_pointer(x + int(place["left"]) + int(place["width"]) // 2,
                           y + int(place["top"]) + int(place["height"]) // 2)
            s.xdotool("click", "1")
            self.assertEqual(app.wait_exit(10), 0, app.stderr())

    def test_a_drag_moves_the_example_by_the_pointer_travel(self):
        """A drag by the body with the pointer, under a window manager and
        without one, with a compositing manager and without one: the window
        ends exactly the pointer's travel away, and stays there after the
        activation that follows the drag."""
        example = os.environ.get("GLYPHORA_GLASS_EXAMPLE")
        if not example:
            self.fail("GLYPHORA_GLASS_EXAMPLE is not set")
        for wm, compositor in ((True, False), (True, True), (False, False), (False, True)):
            with self.subTest(wm=wm, compositor=compositor), xharness.Session(wm=wm) as s:
                if compositor:
                    s.spawn("xcompmgr", ["xcompmgr"])
                    selection = s.atom("_NET_WM_CM_S0")
                    xharness.wait_for(lambda: s.display.get_selection_owner(selection) != X.NONE, 10,
                                      "xcompmgr to own _NET_WM_CM_S0\n" + s.log("xcompmgr"))
                app = s.start_app(binary=example)
                app.window = app.wait_window("Glyphora glass")
                time.sleep(1)  # the first activation's capture done
                x, y, _, height = app.geometry()
                # A point of the body, away from the button and the hole.
                at = (x + 60, y + height - 30)
                s.xdotool("mousemove", "--sync", *at)
                time.sleep(0.2)
                s.xdotool("mousedown", "1")
                time.sleep(0.2)
                for i in range(1, 11):
                    s.xdotool("mousemove", at[0] + 50 * i // 10, at[1] + 30 * i // 10)
                    time.sleep(0.05)
                time.sleep(0.2)
                s.xdotool("mouseup", "1")
                want = (x + 50, y + 30)
                xharness.wait_for(lambda: app.geometry()[:2] == want, 10,
                                  f"the window at {want}, not {app.geometry()[:2]}\n{app.stderr()}")
                time.sleep(1.5)
                self.assertEqual(app.geometry()[:2], want, app.stderr())


if __name__ == "__main__":
    unittest.main(verbosity=2)

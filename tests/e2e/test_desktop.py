"""The real program on the desktops it may meet: none at all (one line in
its own words and exit status 1), a Wayland desktop with Xwayland (it runs
on X11 by itself, shaped as on any X server) and one without (it runs
natively: its skin outline is its input region, its face is drawn on a
translucent window, and stay-on-top and the taskbar state are left out
without a word). What the compositor shows of the native window is in
test_wayland_face.py."""

import os
import subprocess
import unittest

import skins
import weston
import xharness

APP_ID = "io.github.glyphora.Glyphora"


def default_mask():
    return skins.Skin(skins.bundled()).bitmap("mask_MainForm.bmp")


class NoDisplayTest(unittest.TestCase):
    def test_says_it_needs_a_desktop_and_exits_with_status_1(self):
        base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": "/nonexistent", "LANG": "C.UTF-8"}
        cases = [
            ({}, "DISPLAY is not set; WAYLAND_DISPLAY is not set."),
            ({"DISPLAY": ":987"}, 'the display ":987" named by DISPLAY cannot be opened; WAYLAND_DISPLAY is not set.'),
            ({"DISPLAY": ":987", "WAYLAND_DISPLAY": "wayland-987", "XDG_RUNTIME_DIR": "/nonexistent"},
             'the display ":987" named by DISPLAY cannot be opened; '
             'the display "wayland-987" named by WAYLAND_DISPLAY cannot be opened.'),
            ({"DISPLAY": ":987", "QT_QPA_PLATFORM": "xcb"}, 'the display ":987" named by DISPLAY cannot be opened.'),
        ]
        for extra, reason in cases:
            with self.subTest(env=extra):
                r = subprocess.run([os.environ["GLYPHORA_BIN"]], env=dict(base, **extra), capture_output=True,
                                   timeout=20, stdin=subprocess.DEVNULL)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stderr.decode(), f"Glyphora needs a graphical desktop: {reason}\n")
                self.assertEqual(r.stdout, b"")


class WaylandTest(unittest.TestCase):
    def test_with_xwayland_it_runs_on_x11_by_itself(self):
        with weston.Session(xwayland=True) as s:
            app = s.start_app(platform=None)
            app.wait_window()
            mask = default_mask()
            self.assertEqual(app.geometry()[2:], (mask.width, mask.height))
            self.assertEqual(app.shape_pixels(), mask.visible(), app.stderr())
            self.assertEqual(app.mapped_windows(), ["Glyphora"], "an error box or a stray window")

    def test_without_x_it_runs_natively_shaped_by_its_input_region(self):
        # Natively also when the user asks for Wayland while Xwayland is there.
        for xwayland, platform in ((False, None), (True, "wayland")):
            with self.subTest(xwayland=xwayland, platform=platform), weston.Session(xwayland=xwayland) as s:
                app = s.start_app(platform=platform, extra_env={"WAYLAND_DEBUG": "client"})
                top = weston.wait_toplevel(app)
                self.assertEqual(top.app_id, APP_ID)
                xharness.wait_for(lambda: weston.toplevels(app.stderr())["Glyphora"].input_region == default_mask().visible(),
                                  10, "the skin outline as the window's input region\n" + app.stderr()[-2000:])
                self.assertIsNone(app.proc.poll(), "the program ended")
                self.assertEqual(weston.program_output(app.stderr()), [])
                if xwayland:
                    self.assertEqual(app.find_windows(None), [], "a window on X11")


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The main window's taskbar button and the one running copy, with the real
program under openbox: while no tray shows the program's icon the window
keeps its taskbar button, so a minimised window is iconified and can be
brought back; once a tray appears the button goes and minimising hides the
window to the tray. A second start brings the running copy forward (out of
the tray too) and ends at once; a copy that was killed leaves nothing that
stops the next start."""

import os
import signal
import time
import unittest

import skins
import xharness
from xharness import wait_for, viewable
from Xlib import Xatom

SKIP = "_NET_WM_STATE_SKIP_TASKBAR"
HIDDEN = "_NET_WM_STATE_HIDDEN"
ICONIC = 3  # WM_STATE of an iconified window


class TaskbarTest(unittest.TestCase):
    def setUp(self):
        self.session = xharness.Session(wm=True).__enter__()
        self.addCleanup(self.session.__exit__, None, None, None)
        self.skin = skins.Skin(skins.bundled("Roviz"))
        self.app = self.start()

    def start(self):
        app = self.session.start_app()
        app.wait_window()
        return app

    def states(self):
        prop = self.app.window.get_full_property(self.session.atom("_NET_WM_STATE"), Xatom.ATOM)
        return {self.session.display.get_atom_name(a) for a in (prop.value if prop else [])}

    def wm_state(self):
        atom = self.session.atom("WM_STATE")
        prop = self.app.window.get_full_property(atom, atom)
        return prop.value[0] if prop else None

    def wait(self, predicate, what, timeout=10):
        try:
            return wait_for(predicate, timeout, what)
        except xharness.HarnessError as e:
            self.app.fail(f"{e}; states {self.states()}")

    def minimise(self):
        time.sleep(0.6)  # never the second click of a double click
        left, top, width, height = self.skin.rect("MinimizeButton")
        x, y, _, _ = self.app.geometry()
        self.session.move_pointer(x + left + width // 2, y + top + height // 2)
        self.session.xdotool("click", 1)
        self.wait(lambda: not viewable(self.app.window), "the window off the screen")

    def start_second(self):
        """A second start: it ends at once with 0, and the running copy's
        window is on the screen again."""
        second = self.session.start_app(name="second")
        self.assertEqual(second.wait_exit(5), 0, second.stderr())
        self.wait(lambda: viewable(self.app.window), "the window back after a second start")
        self.assertEqual(self.app.mapped_windows(), ["Glyphora"])

    def test_without_a_tray_the_window_keeps_its_button_and_comes_back(self):
        # Its button stays, also once the window is settled.
        time.sleep(1.5)
        self.assertNotIn(SKIP, self.states())

        # Minimised, it is iconified with its button, and the window
        # manager brings it back.
        self.minimise()
        self.wait(lambda: self.wm_state() == ICONIC and HIDDEN in self.states(), "the window iconified")
        self.assertNotIn(SKIP, self.states())
        self.session.xdotool("windowactivate", "--sync", self.app.window.id)
        self.wait(lambda: viewable(self.app.window), "the window restored")

        # Minimised again, a second start brings it back.
        self.minimise()
        self.start_second()
        self.assertIsNone(self.app.proc.poll())

        # A copy killed outright leaves a stale socket; the next start runs.
        os.kill(self.app.proc.pid, signal.SIGKILL)
        self.app.proc.wait(5)
        self.app = self.start()
        self.start_second()
        self.assertEqual(self.app.close(), 0, self.app.stderr())

    def test_a_tray_that_appears_later_takes_the_button_and_the_window(self):
        time.sleep(0.5)
        self.assertNotIn(SKIP, self.states())
        self.session.start_tray()
        self.wait(lambda: SKIP in self.states(), "the taskbar button gone once the tray shows the icon")

        # Minimised, the window goes to the tray: withdrawn, not iconified.
        self.minimise()
        self.wait(lambda: self.wm_state() != ICONIC, "the window withdrawn")
        self.start_second()
        self.assertIn(SKIP, self.states())
        self.assertEqual(self.app.close(), 0, self.app.stderr())


if __name__ == "__main__":
    unittest.main(verbosity=2)

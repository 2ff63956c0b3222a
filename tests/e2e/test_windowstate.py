"""Window states that only a real X server shows, checked from outside on a
small probe window set up as the main window is (tests/harness/windowprobe.cpp):
the topmost band switched in place, no taskbar button while a tray shows the
icon (and one while none does), moving by
the body, and the tray icon with minimise-to-tray."""

import os
import select
import subprocess
import time
import unittest

import xharness
from xharness import HarnessError, wait_for
from Xlib import X, Xatom, error as xerror

ICONIC = 3


class Probe:
    """The probe program: commands on its input, "ok" for each on its output."""

    def __init__(self, session, *args, title="Probe"):
        self.s = session
        self.app = session.start_app(["--title", title, *args], binary_var="GLYPHORA_WINDOWPROBE",
                                     name="probe-" + title, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.win = self.app.wait_window(title)
        self.events = []
        self._buffer = b""

    def fail(self, message):
        self.app.fail(message)

    def _line(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.app.proc.stdout], [], [], left)[0]:
                self.fail(f"no answer from the probe within {timeout:g} s")
            chunk = os.read(self.app.proc.stdout.fileno(), 4096)
            if not chunk:
                self.fail("the probe ended")
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return line.decode()

    def send(self, command, timeout=10):
        self.app.proc.stdin.write((command + "\n").encode())
        self.app.proc.stdin.flush()
        while (line := self._line(timeout)) != "ok":
            if not line.startswith("event "):
                self.fail(f"{command!r} was answered with {line!r}")
            self.events.append(line[len("event "):])

    def quit(self):
        self.send("quit")
        code = self.app.wait_exit()
        if code != 0:
            self.fail(f"the probe ended with code {code}")

    def wait_event(self, name, timeout=10):
        deadline = time.monotonic() + timeout
        while name not in self.events:
            line = self._line(max(0.0, deadline - time.monotonic()))
            if line.startswith("event "):
                self.events.append(line[len("event "):])

    def states(self):
        prop = self.win.get_full_property(self.s.atom("_NET_WM_STATE"), Xatom.ATOM)
        return {self.s.display.get_atom_name(a) for a in (prop.value if prop else [])}

    def wm_state(self):
        """The ICCCM state the window manager gives the window; None when withdrawn."""
        wm_state = self.s.atom("WM_STATE")
        prop = self.win.get_full_property(wm_state, wm_state)
        return prop.value[0] if prop else None

    def viewable(self):
        return self.win.get_attributes().map_state == X.IsViewable

    def geometry(self):
        return self.app.geometry(self.win)

    def wait(self, predicate, what, timeout=10):
        try:
            return wait_for(predicate, timeout, what)
        except HarnessError as e:
            self.fail(str(e))


def root_property(session, name, kind=Xatom.WINDOW):
    prop = session.display.screen().root.get_full_property(session.atom(name), kind)
    return list(prop.value) if prop else []


SKIP = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}
ABOVE = "_NET_WM_STATE_ABOVE"


class StayOnTopTest(unittest.TestCase):
    def test_switch_acts_in_place(self):
        with xharness.Session(wm=True) as s:
            other = Probe(s, title="Other")
            probe = Probe(s)
            s.xdotool("windowactivate", "--sync", other.win.id)
            probe.wait(lambda: root_property(s, "_NET_ACTIVE_WINDOW") == [other.win.id], "the other window active")
            # The constructor's True and the False right after it: not on top.
            self.assertNotIn(ABOVE, probe.states())
            others = probe.states()
            place = probe.geometry()

            for value in (True, True, False):
                probe.send("top 1" if value else "top 0")
                probe.wait(lambda: (ABOVE in probe.states()) == value, f"_NET_WM_STATE_ABOVE {value}")
                time.sleep(0.2)  # room for a stray move or activation to show
                self.assertTrue(probe.viewable())
                self.assertEqual(probe.geometry(), place)
                self.assertEqual(root_property(s, "_NET_ACTIVE_WINDOW"), [other.win.id])
                self.assertEqual(probe.states() - {ABOVE}, others, "the switch keeps the other states")
                if value:
                    stacking = root_property(s, "_NET_CLIENT_LIST_STACKING")
                    self.assertGreater(stacking.index(probe.win.id), stacking.index(other.win.id))
            probe.quit()

    def test_states_survive_hide_and_show(self):
        """Window managers drop _NET_WM_STATE of a withdrawn window; the
        program puts its states back at every showing, on the same window."""
        for wm in (False, True):
            with self.subTest(wm=wm), xharness.Session(wm=wm) as s:
                s.start_tray()
                probe = Probe(s, "--top")
                self.assertLessEqual(SKIP | {ABOVE}, probe.states())
                # The second time it is shown again at once, before the
                # window manager may have finished withdrawing it.
                for settle in (True, False, False, False):
                    probe.send("hide")
                    if settle:
                        probe.wait(lambda: not probe.viewable(), "the window unmapped")
                    probe.send("show")
                    probe.wait(probe.viewable, "the same window mapped again")
                    probe.wait(lambda: SKIP | {ABOVE} <= probe.states(), "the states again")


class MoveTest(unittest.TestCase):
    def test_drag_on_the_body_moves_the_window(self):
        # With a window manager it does the move; without one the program does.
        for wm in (False, True):
            with self.subTest(wm=wm), xharness.Session(wm=wm) as s:
                probe = Probe(s)
                x, y, width, height = probe.geometry()
                s.xdotool("mousemove", x + 50, y + 40)
                s.xdotool("mousedown", 1)
                for step in range(1, 7):
                    time.sleep(0.05)
                    s.xdotool("mousemove", x + 50 + 10 * step, y + 40 + 5 * step)
                time.sleep(0.1)
                s.xdotool("mouseup", 1)
                probe.wait(lambda: probe.geometry() == (x + 60, y + 30, width, height),
                           f"the window moved by (60, 30) from {(x, y)}, now at {probe.geometry()}")
                s.xdotool("mousemove", x + 300, y + 300)
                time.sleep(0.2)
                self.assertEqual(probe.geometry(), (x + 60, y + 30, width, height), "it stops at the release")


class TrayTest(unittest.TestCase):
    def test_minimise_to_tray(self):
        with xharness.Session(wm=True) as s:
            probe = Probe(s)

            # No tray: the window is iconified with its taskbar button, so
            # the window manager can bring it back.
            self.assertFalse(SKIP & probe.states())
            probe.send("minimize")
            probe.wait(lambda: probe.wm_state() == ICONIC, "the window iconic")
            probe.send("show")
            probe.wait(lambda: probe.viewable() and probe.wm_state() == 1, "the window normal again")

            # A tray that appears later takes the icon, and minimising hides the window.
            tray = s.start_tray("--edge", "top", "--align", "left", "--widthtype", "request")
            icon = probe.wait(lambda: probe.app.docked_icon(tray), "the icon docked in the tray")
            probe.wait(lambda: SKIP <= probe.states(), "the taskbar button gone")
            withdrawn = lambda: not probe.viewable() and probe.wm_state() in (None, 0)
            probe.send("minimize")
            probe.wait(withdrawn, "the window hidden, not iconic")

            # A double click on the icon brings it back.
            ix, iy, iw, ih = probe.app.geometry(icon)
            s.xdotool("mousemove", ix + iw // 2, iy + ih // 2)
            s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
            probe.wait_event("dblclick")
            probe.wait(lambda: probe.viewable() and probe.wm_state() == 1, "the window back")
            self.assertLessEqual(SKIP, probe.states())

            # Minimised by the window manager, it goes to the tray as well.
            s.xdotool("windowminimize", probe.win.id)
            probe.wait(withdrawn, "the window hidden after the window manager's minimise")

            # The right button opens the popup menu at the pointer.
            pointer = (ix + 3, iy + 4)
            s.xdotool("mousemove", *pointer)
            s.xdotool("click", 3)

            def menu():
                for win in probe.app.find_windows(None):
                    try:
                        attributes = win.get_attributes()
                        if (win.id != icon.id and attributes.override_redirect
                                and attributes.map_state == X.IsViewable):
                            return win
                    except xerror.BadWindow:
                        pass
                return None

            popup = probe.wait(menu, "the popup menu")
            self.assertEqual(probe.app.geometry(popup)[:2], pointer)
            probe.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)

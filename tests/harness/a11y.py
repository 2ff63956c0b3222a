"""What end-to-end tests share for looking at the program through AT-SPI:
a test class with one private X, D-Bus and accessibility session for its
tests, each test starting from an empty settings folder, and small helpers
over the accessibility tree."""
import os
import shutil
import unittest

import skins
import xharness

pyatspi = None  # imported once the private session bus exists


def has(obj, state):
    return obj.getState().contains(state)


def children(obj):
    return [c for c in (obj.getChildAtIndex(i) for i in range(obj.childCount)) if c is not None]


def is_box(win):
    """A message box: the error box and its kin."""
    return win.getRoleName() in ("alert", "dialog")


def text_of(obj):
    from gi.repository import Atspi
    return Atspi.Text.get_text(obj, 0, Atspi.Text.get_character_count(obj))


def showing_window(app, match, what="the main window", timeout=15):
    """The showing top-level accessible of the program `app` (an
    xharness.App) that `match` accepts; fails the test after `timeout`."""
    def window():
        for program in children(pyatspi.Registry.getDesktop(0)):
            if program.get_process_id() == app.proc.pid:
                for win in children(program):
                    if has(win, pyatspi.STATE_SHOWING) and match(win):
                        return win
        return None

    try:
        return xharness.wait_for(window, timeout, what + " in the AT-SPI desktop")
    except xharness.HarnessError as e:
        app.fail(str(e))


def describe(obj, depth=0):
    """The tree below obj as indented lines, with the states that matter,
    for failure messages."""
    try:
        states = [pyatspi.stateToString(s) for s in obj.getState().getStates()
                  if s in (pyatspi.STATE_FOCUSED, pyatspi.STATE_SELECTED, pyatspi.STATE_CHECKED,
                           pyatspi.STATE_SHOWING)]
        lines = ["  " * depth + f"{obj.getRoleName()} {obj.name!r} {states}"]
    except Exception as e:  # an object the program dropped while the tree was read
        return ["  " * depth + f"(gone: {e})"]
    for c in children(obj):
        lines += describe(c, depth + 1)
    return lines


class SessionTest(unittest.TestCase):
    """One session for all the tests of a class; WINDOW_MANAGER says whether
    it runs one. `self.config` is the emptied settings folder of each test."""

    WINDOW_MANAGER = True

    @classmethod
    def setUpClass(cls):
        global pyatspi
        session = xharness.Session(wm=cls.WINDOW_MANAGER, accessibility=True)
        cls.session = session.__enter__()
        cls.addClassCleanup(session.__exit__, None, None, None)
        # This process talks to the private buses of the session; the
        # accessibility library binds to the bus it finds when imported.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ[key] = cls.session.env[key]
        import pyatspi as module
        pyatspi = module

    def setUp(self):
        self.config = self.session.env["XDG_CONFIG_HOME"]
        shutil.rmtree(self.config, ignore_errors=True)
        os.makedirs(self.config, mode=0o700)
        # A program a test started (self.app) never outlives the test.
        self.app = None
        self.addCleanup(self.kill_app)

    def kill_app(self):
        if self.app is not None and self.app.proc.poll() is None:
            self.app.proc.kill()
            self.app.proc.wait(5)

    # The tests set self.window to the accessible main window.

    def shown(self, role, root=None):
        """The showing descendants of `root` (the main window) with that role."""
        return pyatspi.findAllDescendants(
            root or self.window, lambda o: o.getRoleName() == role and has(o, pyatspi.STATE_SHOWING))

    def one(self, role, name=None):
        found = [o for o in self.shown(role) if name is None or o.name == name]
        self.assertEqual(len(found), 1, f"one {role} {name or ''} expected in:\n" + self.tree())
        return found[0]

    def tree(self):
        return "\n".join(describe(self.window))


class ProgramFolderSession(SessionTest):
    """A session without a window manager (the program's windows stay where
    it puts them) and a program folder of the tests' own, whose Skins/ they
    fill."""

    WINDOW_MANAGER = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = skins.ProgramFolder(cls.session.tmp)
        cls.addClassCleanup(cls.program.remove)

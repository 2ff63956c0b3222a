"""Keyboard focus of the real program under a window manager: every other
window gives the keys back to the main window and its last focused control
when it closes (Escape or its close box), the popup menu's "Minimize" does
what the title button does, and the focused control wears a ring of black
and white that shows on every bundled skin."""

import os
import time
import unittest

import a11y
import skins
import xharness
from a11y import children, has
from xharness import wait_for

# Items of the main window's menu, counted by Down from its top or Up from
# its bottom ("Exit", "Minimize", "About").
# Down to "Setup" passes "Font details", "Install fonts..." and "Remove font..."
# ("Install" is hidden).
BROWSE, CHARACTER_MAP, SETUP = ("Down", 2), ("Down", 3), ("Down", 7)
ABOUT, MINIMIZE = ("Up", 3), ("Up", 2)
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
BUNDLED = ("Roviz", "Vellum", "Lagoon")


class FocusTest(a11y.SessionTest):
    WINDOW_MANAGER = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A desktop with a tray: the main window then has no taskbar button,
        # and the window manager does not give it the focus back by itself.
        cls.session.start_tray()

    def start(self, **settings):
        if settings:
            skins.write_settings(self.config, **settings)
        self.app = self.session.start_app()
        self.app.wait_window()
        self.window = a11y.showing_window(self.app, lambda w: w.name == "Glyphora")

    def wait(self, predicate, what, timeout=8):
        try:
            return wait_for(predicate, timeout, what)
        except xharness.HarnessError as e:
            self.app.fail(f"{e}\n" + self.tree())

    def selected(self):
        return [i.name for i in children(self.one("list")) if has(i, a11y.pyatspi.STATE_SELECTED)]

    def active_window(self):
        root = self.session.display.screen().root
        prop = root.get_full_property(self.session.atom("_NET_ACTIVE_WINDOW"), 0)
        return prop.value[0] if prop and len(prop.value) else None

    def focused(self):
        focused = a11y.pyatspi.findAllDescendants(self.window, lambda o: has(o, a11y.pyatspi.STATE_FOCUSED))
        return [o for o in focused if o.getRoleName() != "list item"]

    def menu(self, item):
        self.app.key("Menu")
        self.wait(self.app.popup, "the popup menu")
        time.sleep(0.3)  # the menu takes keys once it has grabbed the keyboard
        key, count = item
        self.app.key(*[key] * count, "Return")

    def test_closing_another_window_gives_the_keys_back_to_the_list(self):
        self.start()
        self.app.activate()
        self.wait(lambda: has(self.one("list"), a11y.pyatspi.STATE_FOCUSED), "the font list focused")
        self.app.key("Home")
        self.wait(lambda: self.selected() == ["DejaVu Sans"], "the first family")
        expected = ["DejaVu Sans"]
        cases = [(CHARACTER_MAP, "Characters map - Font name: ", "Escape"),
                 (CHARACTER_MAP, "Characters map - Font name: ", "close box"),
                 (ABOUT, "About Glyphora", "Escape"), (ABOUT, "About Glyphora", "close box"),
                 (SETUP, "Glyphora Settings", "Escape"), (BROWSE, "Browse and Choose skins", "Escape")]
        for item, title, how in cases:
            with self.subTest(window=title, closed_by=how):
                self.menu(item)
                win = self.app.wait_window(title + expected[-1] if title.endswith(": ") else title, timeout=10)
                self.wait(lambda: self.active_window() == win.id, f"{title} active")
                if how == "Escape":
                    self.app.key("Escape")
                else:
                    self.app.send_delete(win)
                self.wait(lambda: not xharness.viewable(win), f"{title} closed")
                # The main window is active again and its list takes the arrows.
                self.wait(lambda: self.active_window() == self.app.window.id, "the main window active again")
                self.app.key("Down")
                index = a11y_index(self, expected[-1]) + 1
                family = [i.name for i in children(self.one("list"))][index]
                self.wait(lambda: self.selected() == [family], f"Down moving to {family}")
                self.assertEqual(self.one("label", family).name, family)
                expected.append(family)

    def test_minimize_in_the_menu_does_what_the_title_button_does(self):
        self.start()
        self.app.activate()
        self.menu(MINIMIZE)
        self.wait(lambda: not xharness.viewable(self.app.window), "the window minimised")
        self.assertEqual(self.app.close(timeout=5), 0, self.app.stderr())

    def test_the_focused_control_wears_a_black_and_white_ring_on_every_bundled_skin(self):
        for skin in BUNDLED:
            with self.subTest(skin=skin):
                self.start(Skin=skin)
                self.app.activate()
                # The font list, the preview, the four boxes, the size box and the buttons.
                for step in range(9):
                    if step:
                        self.app.key("Tab")
                    parts = self.wait(self.focused, f"a focused control after Tab #{step}")

                    def ring(part=parts[0]):
                        x, y, w, h = extents(part)
                        colours = set()
                        for picture in (self.session.grab(x - 2, y - 2, w + 4, 2),
                                        self.session.grab(x - 2, y + h, w + 4, 2)):
                            colours |= {c for row in picture.rows for c in row}
                        return BLACK in colours and WHITE in colours
                    self.wait(ring, f"{skin}: a ring around {parts[0].getRoleName()} {parts[0].name!r}", timeout=5)
                self.assertEqual(self.app.close(timeout=5), 0, self.app.stderr())


def a11y_index(test, family):
    return [i.name for i in children(test.one("list"))].index(family)


def extents(obj):
    from gi.repository import Atspi
    box = obj.get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


if __name__ == "__main__":
    unittest.main(verbosity=2)

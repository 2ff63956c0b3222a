"""The skinned main window's frame with a window manager and a tray host:
the menu button's popup menu switches stay-on-top in place, the window
never has a taskbar button, the minimise button hides it to the tray and a
double click on the icon brings it back as it was left, the exit button
ends the program with its settings stored, and so does "Exit" from the
icon's menu while the window is hidden; dragging the face moves the
window."""

import configparser
import os
import time
import unittest

import a11y
import skins
import xharness
from a11y import children, has, text_of
from xharness import wait_for
from Xlib import X, Xatom, error as xerror

SKIP = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}
ABOVE = "_NET_WM_STATE_ABOVE"
TYPED = "Back from the tray"
# Qt's double-click interval, and a little more.
DOUBLE_CLICK = 0.5


def centre(rect):
    left, top, width, height = rect
    return left + width // 2, top + height // 2


class SkinFrameTest(a11y.SessionTest):
    WINDOW_MANAGER = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Away from the screen's corner, so that a menu opens at the pointer.
        cls.tray = cls.session.start_tray("--edge", "top", "--align", "left", "--margin", "800",
                                          "--widthtype", "request")
        cls.skin = skins.Skin(skins.bundled("Roviz"))

    def setUp(self):
        super().setUp()  # an empty settings folder: the default skin
        self.app = self.session.start_app()
        self.app.wait_window()
        self.addCleanup(self.stop_app)
        self.window = self.accessible_main_window()
        self.session.move_pointer(1270, 1010)
        self.last_click = 0.0

    def stop_app(self):
        if self.app.proc.poll() is None:
            self.assertEqual(self.app.close(), 0, self.app.stderr())

    # -- looking from outside ----------------------------------------------

    def accessible_main_window(self):
        def window():
            for app in children(a11y.pyatspi.Registry.getDesktop(0)):
                if app.get_process_id() == self.app.proc.pid:
                    for win in children(app):
                        if win.name == "Glyphora" and has(win, a11y.pyatspi.STATE_SHOWING):
                            return win
            return None

        return self.wait(window, "the main window in the AT-SPI desktop")

    def wait(self, predicate, what, timeout=10):
        try:
            return wait_for(predicate, timeout, what)
        except xharness.HarnessError as e:
            self.app.fail(str(e))

    def states(self):
        prop = self.app.window.get_full_property(self.session.atom("_NET_WM_STATE"), Xatom.ATOM)
        return {self.session.display.get_atom_name(a) for a in (prop.value if prop else [])}

    def viewable(self, win=None):
        try:
            return (win or self.app.window).get_attributes().map_state == X.IsViewable
        except xerror.BadWindow:
            return False

    def click(self, point):
        """A left click at a point of the main window; never the second
        click of a double click, which a title button takes as no click."""
        time.sleep(max(0.0, self.last_click + DOUBLE_CLICK - time.monotonic()))
        x, y, _, _ = self.app.geometry()
        self.session.move_pointer(x + point[0], y + point[1])
        self.session.xdotool("click", 1)
        self.last_click = time.monotonic()

    def char_map(self, viewable):
        """The character map window, when it is (or is not) viewable."""
        for win in self.app.find_windows(None):
            try:
                if self.app.title(win).startswith("Characters map") and self.viewable(win) == viewable:
                    return win
            except xerror.BadWindow:
                pass
        return None

    def docked_icon(self):
        return self.app.docked_icon(self.tray)

    # -- tests -------------------------------------------------------------

    def open_menu(self):
        """Clicks the menu button; the menu's window, open at the pointer,
        and its picture once painted."""
        point = centre(self.skin.rect("MenuButton"))
        self.click(point)
        menu = self.wait(self.app.popup, "the popup menu")
        x, y, _, _ = self.app.geometry()
        self.assertEqual(self.app.geometry(menu)[:2], (x + point[0], y + point[1]))

        def painted():
            first = self.session.grab(*self.app.geometry(menu)).rows
            time.sleep(0.05)
            return first == self.session.grab(*self.app.geometry(menu)).rows and first

        return menu, self.wait(painted, "the menu painted")

    def choose_stay_on_top(self):
        menu, picture = self.open_menu()
        self.app.key("Down", "Return")  # its first item
        self.wait(lambda: not self.viewable(menu), "the menu closed")
        return picture

    def test_stay_on_top_switches_in_place_and_no_taskbar_button(self):
        self.assertLessEqual(SKIP, self.states())
        self.assertNotIn(ABOVE, self.states())
        place = self.app.geometry()
        pictures = []
        for on in (True, False):
            pictures.append(self.choose_stay_on_top())
            self.wait(lambda: (ABOVE in self.states()) == on, f"{ABOVE} {on}")
            self.assertLessEqual(SKIP, self.states())
            self.assertTrue(self.viewable())
            self.assertEqual(self.app.geometry(), place)
        # The item's check mark shows the state: the menu looks the same
        # once the switch is off again, and different while it is on.
        menu, unchecked = self.open_menu()
        self.app.key("Escape")
        self.wait(lambda: not self.viewable(menu), "the menu closed")
        self.assertEqual(unchecked, pictures[0])
        self.assertNotEqual(unchecked, pictures[1])

    def test_minimise_to_tray_and_back_keeps_the_typed_text_and_exit_stores_it(self):
        icon = self.wait(self.docked_icon, "the icon docked in the tray")
        preview = self.one("text", "Sample text")
        self.click(centre(self.skin.rect("MemoText")))
        self.wait(lambda: has(preview, a11y.pyatspi.STATE_FOCUSED), "the preview focused")
        self.app.key("ctrl+a")
        self.session.xdotool("type", "--delay", "20", TYPED)
        self.wait(lambda: text_of(preview) == TYPED, f"{TYPED!r} in the preview")

        # The character map goes to the tray along with the main window.
        menu, _ = self.open_menu()
        self.app.key("Down", "Down", "Down", "Return")  # "Character Map", past the separator
        self.wait(lambda: not self.viewable(menu), "the menu closed")
        char_map = self.wait(lambda: self.char_map(viewable=True), "the character map shown")

        self.click(centre(self.skin.rect("MinimizeButton")))
        self.wait(lambda: not self.viewable(), "the window hidden")
        self.wait(lambda: not self.viewable(char_map), "the character map hidden along")
        self.assertTrue(self.viewable(icon), "the tray icon went away")

        ix, iy, iw, ih = self.app.geometry(icon)
        self.session.move_pointer(ix + iw // 2, iy + ih // 2)
        self.session.xdotool("click", "--repeat", 2, "--delay", 80, 1)
        self.wait(self.viewable, "the window back")
        self.wait(lambda: self.viewable(char_map), "the character map back")
        self.assertLessEqual(SKIP, self.states())
        self.window = self.accessible_main_window()
        self.assertEqual(text_of(self.one("text", "Sample text")), TYPED)

        x, y, _, _ = self.app.geometry()
        self.click(centre(self.skin.rect("ExitButton")))
        self.assertEqual(self.app.wait_exit(), 0, self.app.stderr())
        stored = configparser.ConfigParser(interpolation=None)
        stored.optionxform = str
        stored.read(os.path.join(self.config, "Glyphora", "Glyphora.conf"), encoding="utf-8")
        values = dict(stored["Glyphora"])
        self.assertEqual({k: values.get(k) for k in ("MemoText", "Skin", "MainLeft", "MainTop")},
                         {"MemoText": TYPED, "Skin": "Roviz", "MainLeft": str(x), "MainTop": str(y)})

    def test_exit_from_the_tray_menu_while_hidden_ends_the_program(self):
        icon = self.wait(self.docked_icon, "the icon docked in the tray")
        self.click(centre(self.skin.rect("MinimizeButton")))
        self.wait(lambda: not self.viewable(), "the window hidden")
        # The right button opens the menu at the pointer; "Exit" is its last item.
        # The tray host may still be placing the icon it has just docked, so
        # a click that lands before it settles is given again where it is now.
        menu = None
        for attempt in range(3):
            ix, iy, _, _ = self.app.geometry(icon)
            self.session.move_pointer(ix + 3, iy + 4)
            self.session.xdotool("click", 3)
            try:
                menu = xharness.wait_for(self.app.popup, 3, "the popup menu")
                break
            except xharness.HarnessError:
                if attempt == 2:
                    self.app.fail("the popup menu did not open from the tray icon")
        mx, my, mw, mh = self.app.geometry(menu)
        self.assertEqual((mx, my), (ix + 3, iy + 4))
        self.session.move_pointer(mx + mw // 2, my + mh - 10)
        self.session.xdotool("click", 1)
        self.assertEqual(self.app.wait_exit(), 0, self.app.stderr())
        with open(os.path.join(self.config, "Glyphora", "Glyphora.conf"), encoding="utf-8") as f:
            self.assertIn("Skin=Roviz", f.read().splitlines())

    def test_dragging_the_face_moves_the_window(self):
        x, y, _, _ = self.app.geometry()
        self.session.move_pointer(x + 300, y + 75)
        self.session.xdotool("mousedown", 1)
        for step in range(1, 7):
            time.sleep(0.05)
            self.session.xdotool("mousemove", x + 300 + 10 * step, y + 75 + 5 * step)
        time.sleep(0.1)
        self.session.xdotool("mouseup", 1)
        self.wait(lambda: self.app.geometry()[:2] == (x + 60, y + 30),
                  f"the window moved by (60, 30) from {(x, y)}, now at {self.app.geometry()}")


if __name__ == "__main__":
    unittest.main(verbosity=2)

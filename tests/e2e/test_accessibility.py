"""The main window as assistive technology sees it: its parts, their names
and states through AT-SPI, and operation from the keyboard alone."""

import unittest

import a11y
import xharness
from a11y import children, has, text_of


FAMILIES = ["DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Glyphora Raster",
            "Glyphora Raster Ties", "Glyphora Type One", "Liberation Mono", "Liberation Sans",
            "Liberation Serif"]
STANDARD_SIZES = ["8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28",
                  "36", "48", "72"]
RASTER_SIZES = {"Glyphora Raster": ["8", "10", "12"], "Glyphora Raster Ties": ["8", "10"]}
CHECK_BOXES = ["Fonts BOLD", "Fonts Italic", "Fonts Underline", "Fonts Strikeout"]
DEFAULT_TEXT = ["Glyphora", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", "1234567890"]
TAB_ORDER = ["font list", "preview", *CHECK_BOXES, "size box", "Reset to default", "Map", "font list"]






class MainWindowAccessibilityTest(a11y.SessionTest):
    WINDOW_MANAGER = True

    def setUp(self):
        super().setUp()  # every test starts as a first run: no settings stored
        self.app = self.session.start_app()
        self.app.wait_window()
        self.addCleanup(self.close_app)
        self.window = self.find_main_window()

    def close_app(self):
        if self.app.proc.poll() is None:
            self.assertEqual(self.app.close(timeout=5), 0, self.app.stderr())

    # -- finding the parts -------------------------------------------------

    def find_main_window(self):
        def window():
            desktop = a11y.pyatspi.Registry.getDesktop(0)
            for app in children(desktop):
                if app.get_process_id() == self.app.proc.pid:
                    for win in children(app):
                        if win.name == "Glyphora" and has(win, a11y.pyatspi.STATE_SHOWING):
                            return win
            return None

        try:
            return xharness.wait_for(window, 15, "the main window in the AT-SPI desktop")
        except xharness.HarnessError as e:
            self.app.fail(str(e))

    def font_list(self):
        return self.one("list")

    def size_box(self):
        return self.one("combo box")

    def title_label(self):
        # The label inside the bevelled strip; "Font size" is the panel's own label.
        labels = [o for o in self.shown("label") if o.name != "Font size"]
        self.assertEqual(len(labels), 1, self.tree())
        return labels[0]

    def selected_families(self):
        return [i.name for i in children(self.font_list()) if has(i, a11y.pyatspi.STATE_SELECTED)]

    def size_items(self):
        # The sizes live in the box's drop-down list, present even while closed.
        lists = [c for c in children(self.size_box()) if c.getRoleName() == "list"]
        self.assertEqual(len(lists), 1, self.tree())
        return [i.name for i in children(lists[0])]

    def focused_part(self):
        """Which part of the main window has the keyboard focus, by its name
        in TAB_ORDER, or None."""
        focused = a11y.pyatspi.findAllDescendants(
            self.window, lambda o: has(o, a11y.pyatspi.STATE_FOCUSED) and has(o, a11y.pyatspi.STATE_SHOWING))
        for obj in reversed(focused):  # innermost first
            role = obj.getRoleName()
            if role == "list item":
                obj, role = obj.parent, obj.parent.getRoleName()
            if role == "list":
                return "font list"
            if role == "text":
                return "preview"
            if role == "combo box":
                return "size box"
            if role in ("check box", "push button"):
                return obj.name
        return None

    def wait_focus(self, expected, step):
        try:
            xharness.wait_for(lambda: self.focused_part() == expected, 5, f"{expected} to get the focus")
        except xharness.HarnessError:
            self.fail(f"after {step}: focus on {self.focused_part()!r}, expected {expected!r}\n" + self.tree())

    # -- tests -------------------------------------------------------------

    def test_parts(self):
        font_list = self.font_list()
        self.assertEqual([i.name for i in children(font_list)], FAMILIES)
        self.assertTrue(font_list.name, "the font list has no accessible name")
        self.assertTrue(self.one("text").name, "the preview has no accessible name")
        for name in CHECK_BOXES:
            self.assertFalse(has(self.one("check box", name), a11y.pyatspi.STATE_CHECKED), name)
        self.one("push button", "Reset to default")
        self.one("push button", "Map")
        self.size_box()
        self.title_label()

    # A first run shows the defaults; "Arial" lists its metric twin's sizes.
    def test_first_run_state(self):
        # "Arial" is the first run's font; it is installed only as its metric
        # twin, which the title names and the list selects.
        self.assertEqual(self.title_label().name, "Liberation Sans", self.tree())
        self.assertEqual(self.selected_families(), ["Liberation Sans"], self.tree())
        self.assertEqual(self.size_items(), STANDARD_SIZES, self.tree())
        self.assertEqual(text_of(self.one("text")).splitlines(), DEFAULT_TEXT)

    def test_tab_order(self):
        self.app.activate()
        self.wait_focus(TAB_ORDER[0], "activating the window")
        for step, expected in enumerate(TAB_ORDER[1:], 1):
            self.app.key("Tab")
            self.wait_focus(expected, f"Tab #{step}")
        # Shift+Tab walks the same chain backwards.
        self.app.key("shift+Tab")
        self.wait_focus("Map", "Shift+Tab")

    def test_space_checks_focused_box(self):
        self.app.activate()
        self.wait_focus("font list", "activating the window")
        for _ in range(3):
            self.app.key("Tab")
        self.wait_focus("Fonts Italic", "Tab three times")
        box = self.one("check box", "Fonts Italic")
        self.app.key("space")
        xharness.wait_for(lambda: has(box, a11y.pyatspi.STATE_CHECKED), 5, '"Fonts Italic" to be checked')
        self.assertFalse(has(self.one("check box", "Fonts BOLD"), a11y.pyatspi.STATE_CHECKED))
        self.app.key("space")
        xharness.wait_for(lambda: not has(box, a11y.pyatspi.STATE_CHECKED), 5, '"Fonts Italic" to be unchecked')

    def test_arrow_keys_move_selection_and_window_follows(self):
        self.app.activate()
        self.wait_focus("font list", "activating the window")
        # "Arial"'s twin is selected at the start: Down selects the next
        # family; from there every key moves the selection, and the window
        # follows.
        twin = FAMILIES.index("Liberation Sans")
        self.app.key("Down")
        xharness.wait_for(lambda: self.selected_families() == [FAMILIES[twin + 1]], 5, "the next family after Down")
        # Down to the Type 1 family (scalable: the standard sizes), End, Up.
        last = len(FAMILIES) - 1
        steps = [("Home", 0), ("Down", 1), ("Down", 2), ("Down", 3), ("Down", 4), ("Down", 5), ("End", last),
                 ("Up", last - 1)]
        for key, index in steps:
            family = FAMILIES[index]
            self.app.key(key)
            try:
                xharness.wait_for(lambda: self.selected_families() == [family]
                                  and self.title_label().name == family, 5, f"{family} after {key}")
            except xharness.HarnessError:
                self.fail(f"after {key}: selected {self.selected_families()}, title "
                          f"{self.title_label().name!r}, expected {family!r}\n" + self.tree())
            self.assertEqual(self.size_items(), RASTER_SIZES.get(family, STANDARD_SIZES), family)
            self.assertEqual(self.focused_part(), "font list")


    def test_preview_scroll_bar_follows_family_and_size(self):
        # The default text fits at the first run's 10 pt; a family and size
        # chosen from the keyboard make it overflow, and then fit again, with
        # no click into the preview.
        def bar_shown():
            bars = a11y.pyatspi.findAllDescendants(self.window, lambda o: o.getRoleName() == "scroll bar")
            return any(has(b, a11y.pyatspi.STATE_SHOWING) for b in bars)

        def wait_bar(shown, step):
            try:
                xharness.wait_for(lambda: bar_shown() == shown, 5, f"the scroll bar {'shown' if shown else 'gone'}")
            except xharness.HarnessError:
                self.fail(f"after {step}: the preview's scroll bar is {'not ' if shown else ''}shown\n" + self.tree())

        self.app.activate()
        self.wait_focus("font list", "activating the window")
        wait_bar(False, "the start")
        self.app.key("End")
        xharness.wait_for(lambda: self.title_label().name == "Liberation Serif", 5, "Liberation Serif chosen")
        for _ in range(TAB_ORDER.index("size box")):
            self.app.key("Tab")
        self.wait_focus("size box", "tabbing to the size box")
        self.app.key("End")
        xharness.wait_for(lambda: self.size_box().name == "72", 5, "72 chosen")
        wait_bar(True, "choosing 72")
        self.app.key("Home")
        xharness.wait_for(lambda: self.size_box().name == "8", 5, "8 chosen")
        wait_bar(False, "choosing 8")

    def test_map_button_shows_map_of_chosen_font(self):
        self.app.activate()
        self.wait_focus("font list", "activating the window")
        self.app.key("Down", "Home", "Down", "Down")
        xharness.wait_for(lambda: self.selected_families() == ["DejaVu Serif"], 5, "DejaVu Serif selected")
        for _ in range(TAB_ORDER.index("Map")):
            self.app.key("Tab")
        self.wait_focus("Map", "tabbing to Map")
        self.app.key("space")
        self.app.wait_window("Characters map - Font name: DejaVu Serif", timeout=5)
        self.assertCountEqual(self.app.mapped_windows(),
                              ["Glyphora", "Characters map - Font name: DejaVu Serif"])

        # The grid has the focus; each cell is an item named by its character
        # and code point, and the keyboard moves and clicks.
        caption = "Characters map - Font name: DejaVu Serif"
        map_window = a11y.showing_window(self.app, lambda w: w.name == caption, "the character map")
        grids = a11y.pyatspi.findAllDescendants(map_window, lambda o: o.name == "Character grid")
        self.assertEqual(len(grids), 1, "\n".join(a11y.describe(map_window)))
        cells = children(grids[0])
        self.assertEqual(len(cells), 225)
        self.assertEqual([cells[i].name for i in (0, 33, 96)], ["U+0020", "A U+0041", "\u20ac U+20AC"])
        self.app.key("Down", "Down", "Right", "Return")

        def labels():
            return sorted(o.name for o in a11y.pyatspi.findAllDescendants(
                map_window, lambda o: o.getRoleName() == "label"))
        xharness.wait_for(lambda: labels() == ["83", "S"], 5, "the large display showing S, code 83")
        self.assertTrue(has(cells[83 - 32], a11y.pyatspi.STATE_SELECTED))

    def press_reset(self):
        """Chooses a family and two styles from the keyboard, then presses
        "Reset to default"."""
        self.app.activate()
        self.wait_focus("font list", "activating the window")
        self.app.key("End")  # Liberation Serif
        xharness.wait_for(lambda: self.title_label().name == "Liberation Serif", 5, "a family chosen")
        self.app.key("Tab", "Tab", "space", "Tab", "space")  # "Fonts BOLD" and "Fonts Italic" on
        xharness.wait_for(lambda: has(self.one("check box", "Fonts Italic"), a11y.pyatspi.STATE_CHECKED), 5,
                          '"Fonts Italic" checked')
        for _ in range(TAB_ORDER.index("Reset to default") - TAB_ORDER.index("Fonts Italic")):
            self.app.key("Tab")
        self.wait_focus("Reset to default", "tabbing to the reset button")
        self.app.key("space")
        xharness.wait_for(lambda: self.title_label().name == "Liberation Sans", 5, '"Arial"\'s twin in the title')

    def test_reset_to_default(self):
        self.press_reset()
        self.assertEqual(text_of(self.one("text")).splitlines(), DEFAULT_TEXT)
        for name in CHECK_BOXES:
            self.assertFalse(has(self.one("check box", name), a11y.pyatspi.STATE_CHECKED), name)
        # "Arial" is installed here only as its metric twin, selected.
        self.assertEqual(self.selected_families(), ["Liberation Sans"], self.tree())

    # "Arial" is installed only as its metric twin, whose sizes the box offers.
    def test_reset_offers_sizes_for_arial(self):
        self.press_reset()
        self.assertEqual(self.size_items(), STANDARD_SIZES, self.tree())
        # The box shows its chosen entry as its name.
        self.assertEqual(self.size_box().name, "10", self.tree())

if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The character map's Unicode view through the running program: its blocks
and counts, cells and search results as assistive technology reads them,
each copy form on the clipboard, a cell dragged into another program's text
field, and how the cells of characters the font lacks look on screen.

The font of known coverage is a raster family made here: Basic Latin
(95 characters), the capital Greek letters (24 of the 135 characters of
"Greek and Coptic"), the first ten arrows and the euro sign."""

import json
import os
import re
import subprocess
import unittest

import a11y
import fontconf
import make_testfonts
import xharness
from a11y import children, has

FAMILY = "Glyphora Coverage"
CODES = [*range(0x20, 0x7F), *(c for c in range(0x391, 0x3AA) if c != 0x3A2), *range(0x2190, 0x219A), 0x20AC]
CAPTION = "Characters map - Font name: " + FAMILY


class UnicodeViewTest(a11y.SessionTest):
    WINDOW_MANAGER = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The tests' own font setup: the shared test fonts and the coverage family.
        tmp = os.path.join(cls.session.tmp, "coverage")
        fonts = os.path.join(tmp, "fonts")
        os.makedirs(fonts)
        os.makedirs(os.path.join(tmp, "cache"))
        make_testfonts.write_bdf(os.path.join(fonts, "GlyphoraCoverage-16.bdf"), FAMILY, 16, CODES)
        shared = os.path.join(os.environ["GLYPHORA_TESTFONTS"], "fonts")
        cls.fontconf = fontconf.write_conf(tmp, shared, os.path.join(tmp, "cache"), more_fonts=[fonts])

    def setUp(self):
        super().setUp()
        self.addCleanup(self.close_app)
        self.start()

    def start(self):
        self.app = self.session.start_app(extra_env={"FONTCONFIG_FILE": self.fontconf})
        self.app.wait_window()
        self.window = a11y.showing_window(self.app, lambda w: w.name == "Glyphora")
        self.open_unicode_view()

    def close_app(self):
        if self.app.proc.poll() is None:
            self.assertEqual(self.app.close(timeout=5), 0, self.app.stderr())

    # -- getting there -----------------------------------------------------

    def open_unicode_view(self):
        """Chooses the coverage family, opens the map with "Map" and switches
        it to its Unicode view, all from the keyboard."""
        font_list = self.one("list")
        names = [i.name for i in children(font_list)]
        self.assertIn(FAMILY, names)
        self.app.activate()
        self.app.key("Down", "Home", *["Down"] * names.index(FAMILY))
        xharness.wait_for(lambda: [i.name for i in children(font_list) if has(i, a11y.pyatspi.STATE_SELECTED)]
                          == [FAMILY], 5, FAMILY + " selected")
        a11y.pyatspi.findDescendant(self.window, lambda o: o.name == "Map").queryAction().doAction(0)
        self.map = a11y.showing_window(self.app, lambda w: w.name == CAPTION, "the character map")
        win = self.app.wait_window(CAPTION, timeout=5)
        self.find("radio button", "Unicode").queryAction().doAction(0)
        self.grid = xharness.wait_for(lambda: self.find("list", "Unicode grid", fail=False), 5, "the Unicode grid")
        self.map_window = win
        self.activate_map()

    def activate_map(self):
        """Activates the map window; the view has its grid focused."""
        self.session.xdotool("windowactivate", "--sync", self.map_window.id)
        xharness.wait_for(lambda: has(self.grid, a11y.pyatspi.STATE_FOCUSED), 5, "the grid focused")

    def find(self, role, name, fail=True):
        found = a11y.pyatspi.findAllDescendants(
            self.map, lambda o: o.getRoleName() == role and o.name == name and has(o, a11y.pyatspi.STATE_SHOWING))
        if fail:
            self.assertEqual(len(found), 1, f"one {role} {name!r} in:\n" + "\n".join(a11y.describe(self.map)))
        return found[0] if found else None

    def blocks(self):
        return [i.name for i in children(self.find("list", "Blocks"))]

    def cells(self):
        return [c.name for c in children(self.grid)]

    def search(self, text):
        from gi.repository import Atspi
        edit = self.find("text", "Search")
        Atspi.EditableText.set_text_contents(edit, text)

    def choose_block(self, prefix):
        """Chooses a block in the list from the keyboard."""
        blocks = self.find("list", "Blocks")
        index = next(i for i, item in enumerate(children(blocks)) if item.name.startswith(prefix))
        # The list comes before the grid in the tab order.
        self.app.key("shift+Tab")
        xharness.wait_for(lambda: has(blocks, a11y.pyatspi.STATE_FOCUSED), 5, "the block list focused")
        self.app.key("Home", *["Down"] * index)
        xharness.wait_for(lambda: any(has(i, a11y.pyatspi.STATE_SELECTED) and i.name.startswith(prefix)
                                      for i in children(blocks)), 5, prefix + " chosen")

    # -- tests -------------------------------------------------------------

    def test_blocks_count_what_the_font_has_and_the_toggle_hides_the_rest(self):
        blocks = self.blocks()
        self.assertEqual(blocks[:3], ["Basic Latin 95/95", "Latin 1 Supplement 0/96", "Latin Extended A 0/128"])
        self.assertIn("Greek and Coptic 24/135", blocks)
        self.assertIn("Arrows 10/112", blocks)
        self.assertGreater(len(blocks), 300)
        self.find("check box", "Hide blocks the font lacks").queryAction().doAction(0)

        xharness.wait_for(lambda: len(self.blocks()) == 4, 5, "four blocks left:\n" + "\n".join(self.blocks()))
        blocks = self.blocks()
        self.assertEqual(blocks[:2], ["Basic Latin 95/95", "Greek and Coptic 24/135"])
        self.assertRegex(blocks[2], r"^Currency Symbols 1/\d+$")
        self.assertEqual(blocks[3], "Arrows 10/112")

    def test_cells_are_named_and_say_what_the_font_lacks(self):
        # The first block is shown: its characters from the space on.
        cells = self.cells()
        self.assertEqual(len(cells), 95)
        self.assertEqual([cells[0], cells[33]], ["U+0020", "A U+0041"])
        self.choose_block("Greek and Coptic")
        cells = children(self.grid)
        self.assertEqual(len(cells), 135)
        by_name = {c.name: c for c in cells}
        self.assertNotIn("lacks", by_name["\u0391 U+0391"].description)
        self.assertIn("U+03B1 GREEK SMALL LETTER ALPHA\nGreek and Coptic\nGlyphora Coverage lacks this character",
                      by_name["\u03b1 U+03B1"].description)

    def test_search_by_name_code_and_character(self):
        cases = [
            ("2192", ["\u2192 U+2192"]),             # a code alone, no name with its digits
            ("&#x2192;", ["\u2192 U+2192"]),
            ("\\u20AC", ["\u20ac U+20AC"]),
            ("\u20ac", ["\u20ac U+20AC"]),            # a pasted character
            # EURO-CURRENCY SIGN, EURO SIGN, BANKNOTE WITH EURO SIGN
            ("sign euro", ["\u20a0 U+20A0", "\u20ac U+20AC", "\U0001f4b6 U+1F4B6"]),
        ]
        for query, expected in cases:
            self.search(query)
            xharness.wait_for(lambda: self.cells() == expected, 5, f"{expected} for {query!r}")
        # Name words in any order; each result names its block.
        self.search("arrow leftwards")
        xharness.wait_for(lambda: "\u2190 U+2190" in self.cells(), 5, "the leftwards arrow")
        found = {c.name: c.description for c in children(self.grid)}
        self.assertNotIn("\u2192 U+2192", found)
        self.assertIn("\nArrows", found["\u2190 U+2190"])

    def context_copy(self, item):
        """Copies the selected cell with the context menu's item `item` (0: the
        character, 1: code point, 2: HTML entity, 3: escape)."""
        self.app.key("Menu")
        self.app.key(*["Down"] * (item + 1), "Return")

    def test_copy_forms_reach_the_clipboard_and_recent(self):
        probe = subprocess.Popen([os.environ["GLYPHORA_TEXTPROBE"]], env=dict(self.session.env, QT_QPA_PLATFORM="xcb"),
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(probe.kill)
        self.assertTrue(probe.stdout.readline().startswith("ready "))

        def clipboard():
            probe.stdin.write("clipboard\n")
            probe.stdin.flush()
            line = probe.stdout.readline()
            while not line.startswith("clipboard "):
                line = probe.stdout.readline()
            return json.loads(line[len("clipboard "):])

        self.search("U+20AC")
        xharness.wait_for(lambda: self.cells() == ["\u20ac U+20AC"], 5, "the euro sign")
        self.activate_map()  # the probe's window took the focus
        self.app.key("ctrl+c")
        xharness.wait_for(lambda: clipboard() == "\u20ac", 5, "the character on the clipboard")
        for item, text in [(1, "U+20AC"), (2, "&euro;"), (3, "\\u20AC")]:
            self.context_copy(item)
            xharness.wait_for(lambda: clipboard() == text, 5, f"{text} on the clipboard")
        # What was copied is "Recent", at the top of the list, also after a restart.
        self.assertEqual(self.blocks()[0], "Recent 1")
        self.close_app()
        self.start()
        self.assertEqual(self.blocks()[0], "Recent 1")
        self.choose_block("Recent")
        xharness.wait_for(lambda: self.cells() == ["\u20ac U+20AC"], 5, "the euro sign in Recent")

    def test_a_cell_drags_into_another_programs_text_field(self):
        probe = subprocess.Popen([os.environ["GLYPHORA_TEXTPROBE"]], env=dict(self.session.env, QT_QPA_PLATFORM="xcb"),
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(probe.kill)
        ready = probe.stdout.readline().split()
        self.assertEqual(ready[0], "ready")
        to_x, to_y = int(ready[1]), int(ready[2])
        self.search("2192")
        xharness.wait_for(lambda: len(self.cells()) == 1, 5, "one result")
        cell = self.grid.getChildAtIndex(0).queryComponent().getExtents(0)
        x, y = cell.x + cell.width // 2, cell.y + cell.height // 2
        self.session.move_pointer(x, y)
        self.session.xdotool("mousedown", "1")
        for step in range(1, 11):
            self.session.move_pointer(x + (to_x - x) * step // 10, y + (to_y - y) * step // 10)
        self.session.xdotool("sleep", "0.3", "mouseup", "1")
        line = probe.stdout.readline()
        self.assertEqual(json.loads(line.split(" ", 1)[1]), "\u2192")
        # What was dragged out is "Recent" too.
        xharness.wait_for(lambda: self.blocks()[0] == "Recent 1", 5, "Recent listed")

    def test_lacking_cells_are_dimmed_empty_boxes(self):
        self.choose_block("Greek and Coptic")
        cells = {c.name: c for c in children(self.grid)}
        self.session.screenshot(os.path.join(self.session.tmp, "greek.png"))

        def colours(name):
            e = cells[name].queryComponent().getExtents(0)
            shot = self.session.grab(e.x + 1, e.y + 1, e.width - 3, e.height - 3)
            return {p for row in shot.rows for p in row}
        # Alpha: the font lacks it; a dimmed cell with a grey box, no glyph.
        self.assertEqual(colours("\u03b1 U+03B1"), {(224, 224, 224), (128, 128, 128)})
        # Capital alpha: white with the font's own black glyph.
        self.assertEqual(colours("\u0391 U+0391"), {(255, 255, 255), (0, 0, 0)})


if __name__ == "__main__":
    unittest.main()

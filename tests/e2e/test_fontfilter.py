"""The font list's filter, its rows with the sample and its narrowing to the
families that have the sample's characters, with the real program: AT-SPI
for the rows, the field and the count, the screen for the drawn samples, the
settings file for what a close keeps."""

import os
import subprocess
import time
import unittest

import a11y
import xharness
from a11y import children, has
from test_settings import read_settings

FAMILIES = ["DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Glyphora Raster",
            "Glyphora Raster Ties", "Glyphora Type One", "Liberation Mono", "Liberation Sans", "Liberation Serif"]
GEORGIAN = "\u10d0\u10d1\u10d2\u10d3\u10d4\u10d5\u10d0\u10d1\u10d2\u10d3\u10d4\u10d5"


class FontFilterTest(a11y.SessionTest):
    WINDOW_MANAGER = True

    def start(self, options=""):
        folder = os.path.join(self.config, "Glyphora")
        os.makedirs(folder, mode=0o700, exist_ok=True)
        self.conf = os.path.join(folder, "Glyphora.conf")
        with open(self.conf, "w", encoding="utf-8") as f:
            f.write(f"[Glyphora]\nFontName=DejaVu Serif\nMemoText={GEORGIAN}\n\n[Options]\n{options}")
        self.app = self.session.start_app()
        self.app.wait_window()
        self.window = a11y.showing_window(self.app, lambda w: w.name == "Glyphora")

    def wait(self, predicate, what):
        try:
            xharness.wait_for(predicate, 5, what)
        except xharness.HarnessError:
            self.fail(f"{what}:\n" + self.tree())

    def rows(self):
        return [i.name for i in children(self.one("list"))]

    def selected(self):
        return [i.name for i in children(self.one("list")) if has(i, a11y.pyatspi.STATE_SELECTED)]

    def test_typing_filters_and_escape_shows_every_family_again(self):
        self.start()
        self.app.activate()
        self.wait(lambda: has(self.one("list"), a11y.pyatspi.STATE_FOCUSED), "the list to have the focus")
        self.app.key("m", "o", "n", "o")
        self.wait(lambda: self.rows() == ["DejaVu Sans Mono", "Liberation Mono"], "two families shown")
        field = self.one("text", "Filter fonts")
        self.assertTrue(has(field, a11y.pyatspi.STATE_FOCUSED))
        self.assertEqual(field.queryText().getText(0, -1), "mono")
        self.assertEqual(self.one("list").description, f"2 of {len(FAMILIES)} fonts shown")
        self.assertEqual(self.one("label", f"2 of {len(FAMILIES)}").name, f"2 of {len(FAMILIES)}")
        # The chosen family, hidden, comes back selected.
        self.app.key("Escape")
        self.wait(lambda: self.rows() == FAMILIES, "every family shown again")
        self.assertEqual(self.selected(), ["DejaVu Serif"])
        self.assertEqual(self.shown("text", self.window) and [t.name for t in self.shown("text")], ["Sample text"])
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        self.assertEqual(read_settings(self.conf)["Options"]["OnlyCoveringFonts"], "0")

    def test_rows_show_the_sample_and_only_covering_families_are_listed(self):
        self.start("OnlyCoveringFonts=1\nSampleInList=1\n")
        # Only the DejaVu families have the Georgian letters.
        self.wait(lambda: self.rows() == ["DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"], "the covering families")
        # Each row draws the sample after its small name: dark pixels far to
        # the right of where a name alone ends.
        row = children(self.one("list"))[0]
        x, y, width, height = row.queryComponent().getExtents(a11y.pyatspi.DESKTOP_COORDS)
        picture = self.session.grab(x + 150, y, max(1, width - 160), height)
        self.assertTrue(any(sum(picture.pixel(px, py)) < 300 for py in range(picture.height)
                            for px in range(picture.width)), "no sample drawn in the row")
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        options = read_settings(self.conf)["Options"]
        self.assertEqual((options["OnlyCoveringFonts"], options["SampleInList"]), ("1", "1"))

    def export(self, path):
        """Picks "Export specimen..." (above "About", "Minimize" and "Exit" at
        the menu's bottom) and keeps the specimen under `path` through the
        file dialog."""
        self.app.activate()
        self.app.key("Menu")
        self.wait(lambda: self.app.popup(), "the popup menu")
        time.sleep(0.2)  # the menu takes keys once it has grabbed the keyboard
        self.app.key("Up", "Up", "Up", "Up", "Return")
        self.app.wait_window("Export specimen", timeout=10)
        time.sleep(0.3)
        self.app.key("ctrl+a")
        self.session.xdotool("type", "--delay", "20", path)
        self.app.key("Return")
        self.wait(lambda: os.path.exists(path), f"{path} written")

    def test_the_preview_exports_as_pdf_text_and_as_a_picture(self):
        self.start()
        out = os.path.join(self.session.tmp, "specimens")
        os.makedirs(out, exist_ok=True)
        pdf = os.path.join(out, "preview.pdf")
        self.export(pdf)
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
        self.assertIn("DejaVu Serif", text)
        self.assertIn(GEORGIAN, text)
        png = os.path.join(out, "preview.png")
        self.export(png)
        with open(png, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertEqual(self.app.close(), 0, self.app.stderr())


if __name__ == "__main__":
    unittest.main(verbosity=2)

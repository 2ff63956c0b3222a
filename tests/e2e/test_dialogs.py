"""The settings and about windows of the real program: "Setup" shows the
author of the skin in use, a skin picked there reshapes the main window at
once, a size picked there refills the font list, its link labels light up
under the pointer and hand the desktop only plain mail and web addresses
(a test xdg-open first on PATH records what it is given); "About" shows the
program's name and version and closes by its close box."""

import os
import stat
import time
import unittest

import a11y
import skins
import xharness
from a11y import children, has
from xharness import shape_pixels, wait_for

MAGENTA = (255, 0, 255)
BLUE, RED = (0, 0, 255), (255, 0, 0)
AQUA, LIME, BLACK, WHITE = (0, 255, 255), (0, 255, 0), (0, 0, 0), (255, 255, 255)
# Items of the main window's menu: Down counts from the top of the opened
# menu, Up from its bottom ("About" is next to last, whatever comes between).
# Down to "Setup" passes "Font details", "Install fonts..." and "Remove font..."
# ("Install" is hidden). From the bottom: "Exit", "Minimize", "About".
SETUP, ABOUT = ("Down", 7), ("Up", 3)
# Places inside the settings window's client area (the skin group box sits at 6, 5).
MAIL_LABEL = (6 + 86, 5 + 68, 223, 15)
WEB_LABEL = (6 + 86, 5 + 87, 222, 13)


class DialogsTest(a11y.ProgramFolderSession):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        alpha = cls.program.add_skin("Alpha", like="Roviz")
        alpha.set_values({"Main": {"SkinArtist": "Ada Artist", "ArtistEmail": "ada@example.net",
                                   "ArtistWeb": "https://example.net/ada"}})
        beta = cls.program.add_skin("Beta", like="Vellum")
        beta.set_values({"Main": {"SkinArtist": "Bea", "ArtistEmail": "a@b.c?attach=/etc/passwd",
                                  "ArtistWeb": "file:///etc/passwd"}})
        cls.program.add_skin("Delta", like="Vellum")
        gamma = cls.program.add_skin("Gamma", like="Lagoon")
        gamma.set_values({"Main": {"SkinArtist": "x" * (1 << 20) + "\x00after a NUL", "ArtistEmail": "x@y.z\\nBcc: w@v.u",
                                   # coord.ini is written byte for byte: this is UTF-8.
                                   "ArtistWeb": "\u05e9\u05dc\u05d5\u05dd \x01\x1b[31m https://example.net"
                                   .encode().decode("latin-1")}})
        # The desktop's opener, replaced by one that records its argument.
        cls.bin = os.path.join(cls.session.tmp, "bin")
        os.mkdir(cls.bin)
        cls.opened = os.path.join(cls.session.tmp, "opened.txt")
        opener = os.path.join(cls.bin, "xdg-open")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{cls.opened}"\n')
        os.chmod(opener, os.stat(opener).st_mode | stat.S_IXUSR)

    def setUp(self):
        super().setUp()
        if os.path.exists(self.opened):
            os.remove(self.opened)
        skins.write_settings(self.config, Skin="Alpha")
        path = self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
        self.app = self.session.start_app(binary=self.program.binary, extra_env={"PATH": path})
        self.app.wait_window()
        self.window = a11y.showing_window(self.app, lambda w: w.name == "Glyphora")

    # -- helpers -------------------------------------------------------------

    def wait(self, predicate, what, timeout=10):
        try:
            return wait_for(predicate, timeout, what)
        except xharness.HarnessError as e:
            self.app.fail(str(e))

    def choose(self, item, title):
        """Opens the main window's menu from the keyboard and picks an item;
        the X window and the accessible window of the dialog it shows."""
        self.app.activate()
        self.app.key("Menu")
        self.wait(self.app.popup, "the popup menu")
        time.sleep(0.2)  # the menu takes keys once it has grabbed the keyboard
        key, count = item
        self.app.key(*[key] * count, "Return")
        win = self.app.wait_window(title, timeout=10)
        return win, a11y.showing_window(self.app, lambda w: w.name == title, title)

    def labels(self, root):
        return [o.name for o in a11y.pyatspi.findAllDescendants(root, lambda o: o.getRoleName() in ("label", "link"))]

    def opened_urls(self):
        if not os.path.exists(self.opened):
            return []
        with open(self.opened) as f:
            return f.read().splitlines()

    def click(self, win, rect):
        x, y, _, _ = self.app.geometry(win)
        left, top, width, height = rect
        self.session.move_pointer(x + left + 8, y + top + height // 2)
        self.session.xdotool("click", 1)

    def colours(self, win, rect):
        x, y, _, _ = self.app.geometry(win)
        left, top, width, height = rect
        picture = self.session.grab(x + left, y + top, width, height)
        return {c for row in picture.rows for c in row}

    def main_shape_is(self, skin_name):
        mask = skins.Skin(os.path.join(self.program.path, "Skins", skin_name)).bitmap("mask_MainForm.bmp")
        want = set(mask.visible())
        return lambda: shape_pixels(self.app.shape_rectangles()) == want

    # -- tests ---------------------------------------------------------------

    def test_setup_applies_skins_and_sizes_at_once_and_opens_only_safe_links(self):
        win, settings = self.choose(SETUP, "Glyphora Settings")
        self.wait(lambda: "Ada Artist" in self.labels(settings), "the author of the skin in use")
        self.assertIn("ada@example.net", self.labels(settings))

        # The pointer over a link label turns it from blue to red.
        self.session.move_pointer(1270, 1010)
        self.wait(lambda: BLUE in self.colours(win, WEB_LABEL), "the web label in blue")
        x, y, _, _ = self.app.geometry(win)
        self.session.move_pointer(x + WEB_LABEL[0] + 10, y + WEB_LABEL[1] + 6)
        self.wait(lambda: RED in self.colours(win, WEB_LABEL) and BLUE not in self.colours(win, WEB_LABEL),
                  "the web label in red under the pointer")
        self.session.move_pointer(1270, 1010)
        self.wait(lambda: RED not in self.colours(win, WEB_LABEL), "the web label blue again")

        # A plain address opens exactly one new mail to it.
        self.click(win, MAIL_LABEL)
        self.wait(lambda: self.opened_urls(), "the mail link handed to xdg-open")
        time.sleep(0.5)
        self.assertEqual(self.opened_urls(), ["mailto:ada@example.net"])

        # Picking a skin applies it at once: the main window takes its outline.
        self.session.xdotool("windowfocus", "--sync", win.id)
        self.app.key("b")
        self.wait(lambda: "Bea" in self.labels(settings), "Beta's author\n" + "\n".join(a11y.describe(settings)))
        self.wait(self.main_shape_is("Beta"), "the main window in Beta's outline")
        # Beta's links would attach a file and open a local file: nothing opens.
        self.click(win, MAIL_LABEL)
        self.click(win, WEB_LABEL)
        self.app.key("g")
        self.wait(self.main_shape_is("Gamma"), "the main window in Gamma's outline")
        # Gamma's megabyte of author, control characters and right-to-left
        # text stay inside their labels.
        self.assertEqual(self.app.geometry(win)[2:], (330, 184))
        x, y, _, _ = self.app.geometry(win)
        for part in a11y.pyatspi.findAllDescendants(settings, lambda o: o.getRoleName() in ("label", "link")):
            box = part.queryComponent().getExtents(a11y.pyatspi.DESKTOP_COORDS)
            self.assertLessEqual(box.x + box.width, x + 330, part.name[:40])
            self.assertLessEqual(box.height, 20, part.name[:40])
        self.click(win, MAIL_LABEL)
        self.click(win, WEB_LABEL)
        time.sleep(0.5)
        self.assertEqual(self.opened_urls(), ["mailto:ada@example.net"])

        # A size picked in the size box: the font list's items are twice as high.
        self.session.xdotool("windowfocus", "--sync", win.id)
        self.app.key("Tab", "2", "0")
        font_list = self.one("list")

        def item_heights():
            return {c.queryComponent().getExtents(a11y.pyatspi.DESKTOP_COORDS).height for c in children(font_list)
                    if has(c, a11y.pyatspi.STATE_SHOWING)}

        self.wait(lambda: item_heights() == {40}, "items 40 pixels high")

        # Escape hides the window; the main window goes on.
        self.session.xdotool("windowfocus", "--sync", win.id)
        self.app.key("Escape")
        self.wait(lambda: "Glyphora Settings" not in self.app.mapped_windows(), "the settings window hidden")
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        with open(os.path.join(self.config, "Glyphora", "Glyphora.conf"), encoding="utf-8") as f:
            stored = f.read().splitlines()
        self.assertIn("Skin=Gamma", stored)
        self.assertIn("ListFontSize=20", stored)

    def test_a_skin_that_fails_to_apply_in_setup_is_not_stored(self):
        win, settings = self.choose(SETUP, "Glyphora Settings")
        self.wait(lambda: "Ada Artist" in self.labels(settings), "the author of the skin in use")
        pressed = os.path.join(self.program.path, "Skins", "Delta", "pressedBmp_MenuButton.bmp")
        os.rename(pressed, pressed + ".away")
        try:
            self.session.xdotool("windowfocus", "--sync", win.id)
            self.app.key("d")
            box = a11y.showing_window(self.app, lambda w: w.name == "Glyphora" and a11y.is_box(w), "the error box")
            self.assertTrue(any("/Skins/Delta/pressedBmp_MenuButton.bmp" in n for n in self.labels(box)),
                            self.labels(box))
            self.app.key("Return")
            self.wait(lambda: not has(box, a11y.pyatspi.STATE_SHOWING), "the error box to go")
        finally:
            os.rename(pressed + ".away", pressed)
        self.wait(self.main_shape_is("Alpha"), "the main window still in Alpha's outline")
        self.session.xdotool("windowfocus", "--sync", win.id)
        self.app.key("Escape")
        self.wait(lambda: "Glyphora Settings" not in self.app.mapped_windows(), "the settings window hidden")
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        with open(os.path.join(self.config, "Glyphora", "Glyphora.conf"), encoding="utf-8") as f:
            self.assertIn("Skin=Alpha", f.read().splitlines())

    def test_about_shows_name_version_and_purpose_and_closes_by_its_close_box(self):
        win, about = self.choose(ABOUT, "About Glyphora")
        labels = self.labels(about)
        for text in ("Glyphora v1.0", "Installed fonts reader"):
            self.assertIn(text, labels)
        self.assertTrue(any(t.startswith("email: ") for t in labels), labels)
        self.assertTrue(any(t.startswith("Web page: http") for t in labels), labels)
        self.assertEqual(self.app.geometry(win)[2:], (249, 114))
        # Opened from the keyboard with the pointer elsewhere, the links show
        # their own aqua, none the lime of the hover; Tab puts a frame of
        # black and white dots around the mail link, still in aqua.
        x, y, _, _ = self.app.geometry(win)
        self.session.move_pointer(x + 20, y + 20)
        mail = (51 - 10, 69, 185 + 10, 17)
        time.sleep(0.3)
        before = self.colours(win, mail)
        self.assertIn(AQUA, before)
        self.assertNotIn(LIME, before)
        self.app.key("Tab")
        framed = self.wait(lambda: (lambda c: c if BLACK in c and WHITE in c else None)(self.colours(win, mail)),
                           "a focus frame on the mail link")
        self.assertNotIn(LIME, framed)
        # Escape closes it from there as from the start.
        self.app.key("Escape")
        self.wait(lambda: "About Glyphora" not in self.app.mapped_windows(), "the about window hidden by Escape")
        win, _ = self.choose(ABOUT, "About Glyphora")
        self.app.send_delete(win)
        self.wait(lambda: "About Glyphora" not in self.app.mapped_windows(), "the about window hidden")
        # It is kept: it shows again.
        self.choose(ABOUT, "About Glyphora")

if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The skin browser of the real program: the menu opens it with the skin in
use selected, arrow keys change its preview (the new skin's outline centred
on the black panel), "Change skin" closes it and reshapes and recolours the
main window, the name is stored at exit, and "Cancel" changes nothing. Then
a Skins folder of downloaded oddities: links, a hidden folder, a stray file,
names in Cyrillic and CJK, and skins whose preview is broken; and no Skins
folder at all: the warning, then a panel that says so."""

import os
import time
import unittest

import a11y
import skins
import xharness
from a11y import children, has
from test_settings import read_settings
from xharness import shape_pixels, viewable, wait_for

BROWSER = "Browse and Choose skins"
MAGENTA = (255, 0, 255)
# The preview area inside the panel, in the browser's client area.
PREVIEW = (8, 8, 216, 280)


def draw_rect(pw, ph, w=216, h=280):
    """Where the preview puts a pw x ph picture: scaled, proportions kept,
    centred (halves rounded to even, as Python's round does)."""
    s = max(pw / w, ph / h)
    dw, dh = round(pw / s), round(ph / s)
    return ((w - dw) // 2, (h - dh) // 2, dw, dh)


def expected_preview(skin):
    """The preview of a skin as rows: its outline scaled (nearest pixel)
    into the draw rectangle, magenta and the rest black."""
    mask = skin.bitmap("mask_MainForm.bmp")
    left, top, dw, dh = draw_rect(mask.width, mask.height)
    rows = [[(0, 0, 0)] * PREVIEW[2] for _ in range(PREVIEW[3])]
    for y in range(dh):
        for x in range(dw):
            c = mask.pixel(x * mask.width // dw, y * mask.height // dh)
            rows[top + y][left + x] = (0, 0, 0) if c == MAGENTA else c
    return rows


def likeness(shown, expected):
    """The share of pixels within a small distance of the expected ones
    (smooth scaling blurs edges and fine lines)."""
    close = sum(1 for a, b in zip((p for r in shown for p in r), (p for r in expected for p in r))
                if max(abs(a[i] - b[i]) for i in range(3)) <= 48)
    return close / (PREVIEW[2] * PREVIEW[3])


def odd_program(parent):
    """A program folder whose Skins folder holds downloaded oddities beside
    a good skin: links, a hidden skin, a stray file, a Cyrillic name, and
    skins with broken outlines."""
    program = skins.ProgramFolder(parent)
    root = os.path.join(program.path, "Skins")
    program.add_skin("Roviz")
    program.add_skin("Кожа", like="Vellum")
    os.symlink(".", os.path.join(root, "Loop"))            # a link loop
    os.symlink("Roviz", os.path.join(root, "Alias"))       # a link to a skin
    program.add_skin(".Hidden")
    with open(os.path.join(root, "stray.bmp"), "wb") as f:
        f.write(b"BM")
    # A header claiming a huge picture, a cut-off file, and a header that
    # claims more rows than the file holds.
    for name in ("Huge", "Truncated", "Lying"):
        path = program.add_skin(name).path("mask_MainForm.bmp")
        with open(path, "r+b") as f:
            data = bytearray(f.read())
            if name == "Huge":
                data[18:26] = (60000).to_bytes(4, "little") + (60000).to_bytes(4, "little")
            elif name == "Truncated":
                data = data[:len(data) // 2]
            else:
                height = int.from_bytes(data[22:26], "little", signed=True)
                data[22:26] = (height + 50).to_bytes(4, "little", signed=True)
            f.seek(0)
            f.truncate()
            f.write(data)
    return program


class BrowserTest(a11y.SessionTest):
    WINDOW_MANAGER = True
    LIKE = {"Roviz": "Roviz", "Vellum": "Vellum", "Lagoon": "Lagoon", "皮肤": "Vellum"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = skins.ProgramFolder(cls.session.tmp)
        cls.addClassCleanup(cls.program.remove)
        cls.skins = {name: cls.program.add_skin(name, like) for name, like in cls.LIKE.items()}
        cls.odd = odd_program(cls.session.tmp)
        cls.addClassCleanup(cls.odd.remove)

    def start(self, skin, program=None):
        program = program or self.program
        skins.write_settings(self.config, Skin=skin)
        self.app = self.session.start_app(binary=program.binary)
        self.app.wait_window()
        # Where the skin in use puts the menu button (read now: a test may
        # take the Skins folder away).
        self.menu_button = skins.Skin(os.path.join(program.path, "Skins", skin)).rect("MenuButton")
        self.window = a11y.showing_window(self.app, lambda w: w.name == "Glyphora")
        self.session.move_pointer(1270, 1010)

    def open_menu_item_browse(self):
        """Chooses "Browse skins" in the menu button's menu."""
        x, y, _, _ = self.app.geometry()
        left, top, width, height = self.menu_button
        time.sleep(0.5)  # never the second click of a double click
        self.session.move_pointer(x + left + width // 2, y + top + height // 2)
        self.session.xdotool("click", 1)
        time.sleep(0.5)
        self.app.key("Down", "Down", "Return")  # "Browse skins", after "Stay on top"

    def open_browser(self):
        """Opens the browser from the menu; its accessible window and its X
        window."""
        self.open_menu_item_browse()
        xwin = self.app.wait_window(BROWSER)
        acc = a11y.showing_window(self.app, lambda w: w.name == BROWSER, "the skin browser")
        wait_for(lambda: has(self.skin_list(acc), a11y.pyatspi.STATE_FOCUSED), 10, "the skin list focused")
        return acc, xwin

    def skin_list(self, acc):
        lists = a11y.pyatspi.findAllDescendants(acc, lambda o: o.getRoleName() == "list")
        self.assertEqual(len(lists), 1)
        return lists[0]

    def items(self, acc):
        return [(i.name, has(i, a11y.pyatspi.STATE_SELECTED)) for i in children(self.skin_list(acc))]

    def selected(self, acc):
        return [name for name, on in self.items(acc) if on]

    def preview(self, xwin):
        x, y, _, _ = self.app.geometry(xwin)
        return self.session.grab(x + PREVIEW[0], y + PREVIEW[1], PREVIEW[2], PREVIEW[3]).rows

    def wait_preview(self, xwin, skin):
        expected = expected_preview(skin)
        try:
            return wait_for(lambda: likeness(self.preview(xwin), expected) >= 0.9, 10,
                            f"the preview of {skin.name}")
        except xharness.HarnessError:
            self.fail(f"the preview is {likeness(self.preview(xwin), expected):.2f} like {skin.name}'s")

    def wait_shape(self, skin):
        expected = skin.bitmap("mask_MainForm.bmp").visible()
        try:
            wait_for(lambda: shape_pixels(self.app.shape_rectangles()) == expected, 10, f"the shape of {skin.name}")
        except xharness.HarnessError:
            self.fail(f"the main window's shape is not {skin.name}'s outline")

    def wait_closed(self, xwin):
        wait_for(lambda: not viewable(xwin), 10, "the browser to close")

    def stored_skin(self):
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        path = os.path.join(self.config, "Glyphora", "Glyphora.conf")
        return read_settings(path)["Glyphora"]["Skin"]

    def test_change_skin_applies_the_selected_one_and_stores_it(self):
        self.start("Roviz")
        acc, xwin = self.open_browser()
        self.assertEqual([n for n, _ in self.items(acc)], ["Lagoon", "Roviz", "Vellum", "皮肤"])
        self.assertEqual(self.selected(acc), ["Roviz"])
        self.wait_preview(xwin, self.skins["Roviz"])

        self.app.key("Down")
        wait_for(lambda: self.selected(acc) == ["Vellum"], 5, "Vellum selected")
        self.wait_preview(xwin, self.skins["Vellum"])
        self.wait_shape(self.skins["Roviz"])  # choosing alone changes nothing

        self.app.key("Tab", "space")  # "Change skin"
        self.wait_closed(xwin)
        self.wait_shape(self.skins["Vellum"])
        # The new skin's colour on the font list, below its last family.
        x, y, _, _ = self.app.geometry()
        left, top, width, height = self.skins["Vellum"].rect("FontList")
        background = self.skins["Vellum"].colour("FontList", "BackColor")
        spot = self.session.grab(x + left + width // 2, y + top + height - 12, 1, 1).rows[0][0]
        self.assertEqual(spot, background)
        self.assertEqual(self.stored_skin(), "Vellum")

    def test_cancel_and_the_close_box_change_nothing(self):
        self.start("Lagoon")
        for leave in (("Tab", "Tab", "space"), ("Escape",)):  # "Cancel", then the window's own close
            acc, xwin = self.open_browser()
            self.assertEqual(self.selected(acc), ["Lagoon"])
            self.app.key("Down")
            wait_for(lambda: self.selected(acc) == ["Roviz"], 5, "Roviz selected")
            self.wait_preview(xwin, self.skins["Roviz"])
            self.app.key(*leave)
            self.wait_closed(xwin)
        self.wait_shape(self.skins["Lagoon"])
        self.assertEqual(self.stored_skin(), "Lagoon")

    def test_a_skin_that_fails_to_apply_is_not_stored(self):
        self.start("Roviz")
        acc, xwin = self.open_browser()
        self.app.key("Down")
        wait_for(lambda: self.selected(acc) == ["Vellum"], 5, "Vellum selected")
        # The chosen skin breaks while the browser is open.
        pressed = self.skins["Vellum"].path("pressedBmp_MenuButton.bmp")
        os.rename(pressed, pressed + ".away")
        try:
            self.app.key("Tab", "space")  # "Change skin"
            self.assertIn("/Skins/Vellum/pressedBmp_MenuButton.bmp", self.error_box())
        finally:
            os.rename(pressed + ".away", pressed)
        # The browser stays for another choice; Escape leaves it.
        self.app.key("Escape")
        self.wait_closed(xwin)
        self.wait_shape(self.skins["Roviz"])
        self.assertEqual(self.stored_skin(), "Roviz")

    def test_a_minimise_and_restore_keeps_the_list_and_the_pending_choice(self):
        self.start("Roviz")
        acc, xwin = self.open_browser()
        self.app.key("Down")
        wait_for(lambda: self.selected(acc) == ["Vellum"], 5, "Vellum selected")
        # The window manager takes the browser away and brings it back.
        for _ in range(2):
            self.session.xdotool("windowminimize", "--sync", xwin.id)
            wait_for(lambda: not viewable(xwin), 10, "the browser minimised")
            self.session.xdotool("windowactivate", "--sync", xwin.id)
            wait_for(lambda: viewable(xwin), 10, "the browser restored")
        time.sleep(0.5)
        self.assertEqual(self.items(acc), [("Lagoon", False), ("Roviz", False), ("Vellum", True), ("皮肤", False)])
        self.assertEqual(self.app.mapped_windows(), ["Glyphora", BROWSER])  # no warning box
        self.assertEqual(os.readlink(f"/proc/{self.app.proc.pid}/cwd"), self.program.path.rstrip("/"))
        self.app.key("Tab", "space")  # "Change skin" takes the choice made before the minimise
        self.wait_closed(xwin)
        self.wait_shape(self.skins["Vellum"])
        self.assertEqual(self.stored_skin(), "Vellum")

    def test_a_skin_named_in_cjk_is_listed_and_applied(self):
        self.start("Roviz")
        acc, xwin = self.open_browser()
        self.app.key("End")
        wait_for(lambda: self.selected(acc) == ["皮肤"], 5, "皮肤 selected")
        self.app.key("Tab", "Return")
        self.wait_closed(xwin)
        self.wait_shape(self.skins["皮肤"])
        self.assertEqual(self.stored_skin(), "皮肤")


    def test_without_a_skins_folder_a_warning_then_the_panel_says_so(self):
        self.start("Roviz")
        folder = os.path.join(self.program.path, "Skins")
        os.rename(folder, folder + ".away")  # after the skin is on the window
        try:
            self.open_menu_item_browse()
            box = a11y.showing_window(self.app, lambda w: w.name == "Warning", "the warning box")
            labels = [o.name for o in a11y.pyatspi.findAllDescendants(box, lambda o: o.getRoleName() == "label")]
            self.assertIn("Error occurred by trying to change directory", labels)
            self.app.key("Return")
            acc = a11y.showing_window(self.app, lambda w: w.name == BROWSER, "the skin browser")
            xwin = self.app.wait_window(BROWSER)
            self.assertEqual(self.items(acc), [])
            said = [o.name for o in a11y.pyatspi.findAllDescendants(
                acc, lambda o: o.getRoleName() == "label" and has(o, a11y.pyatspi.STATE_SHOWING))]
            user = os.path.join(self.session.env["XDG_DATA_HOME"], "Glyphora", "Skins")
            self.assertIn(f"No skins found in\n{folder}/\nor {user}/", said)
            self.app.key("Tab", "space")  # "Change skin" only closes
            self.wait_closed(xwin)
        finally:
            os.rename(folder + ".away", folder)
        self.wait_shape(self.skins["Roviz"])
        self.assertEqual(self.stored_skin(), "Roviz")

    def error_box(self):
        """The text of the program's error box, once dismissed with Return."""
        box = a11y.showing_window(self.app, lambda w: w.name == "Glyphora" and a11y.is_box(w), "the error box")
        message = " ".join(o.name for o in a11y.pyatspi.findAllDescendants(
            box, lambda o: o.getRoleName() == "label" and has(o, a11y.pyatspi.STATE_SHOWING)))
        self.app.key("Return")
        wait_for(lambda: not has(box, a11y.pyatspi.STATE_SHOWING), 5, "the error box to go")
        return message

    def test_only_plain_folders_are_listed_and_broken_previews_are_reported(self):
        self.start("Roviz", self.odd)
        acc, xwin = self.open_browser()
        self.assertEqual([n for n, _ in self.items(acc)], ["Huge", "Lying", "Roviz", "Truncated", "Кожа"])
        self.assertEqual(self.selected(acc), ["Roviz"])

        self.app.key("Home")  # Huge
        self.assertIn("/Skins/Huge/mask_MainForm.bmp", self.error_box())
        self.app.key("Down")  # Lying
        self.assertIn("/Skins/Lying/mask_MainForm.bmp", self.error_box())
        self.app.key("Down", "Down")  # Roviz, then Truncated
        self.assertIn("/Skins/Truncated/mask_MainForm.bmp", self.error_box())
        # Still usable: the Cyrillic skin previews and applies.
        self.app.key("Down")
        wait_for(lambda: self.selected(acc) == ["Кожа"], 5, "Кожа selected")
        cyrillic = skins.Skin(os.path.join(self.odd.path, "Skins", "Кожа"))
        self.wait_preview(xwin, cyrillic)
        self.app.key("Tab", "space")
        self.wait_closed(xwin)
        self.wait_shape(cyrillic)
        self.assertEqual(self.stored_skin(), "Кожа")


if __name__ == "__main__":
    unittest.main()

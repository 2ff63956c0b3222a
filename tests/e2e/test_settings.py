"""The stored settings with the real program: what a first run, a written
file and a broken file put on the screen, and what a clean close stores."""

import os
import unittest

import a11y
import xharness
from a11y import children, has, is_box, text_of
from xharness import viewable


CHECK_BOXES = ["Fonts BOLD", "Fonts Italic", "Fonts Underline", "Fonts Strikeout"]
DEFAULT_TEXT = ["Glyphora", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", "1234567890"]
DEFAULTS = {
    "MainLeft": "20", "MainTop": "20", "FontSize": "10", "FontName": "Arial",
    "MemoText": "\r\n".join(DEFAULT_TEXT),
    "FontBold": "0", "FontItalic": "0", "FontUnderline": "0", "FontStrikeOut": "0",
    "MapLeft": "100", "MapTop": "100", "Skin": "Roviz", "ListFontSize": "10",
}
# The options group a close stores beside the thirteen values when no option
# was changed.
OPTION_DEFAULTS = {
    "OnlyCoveringFonts": "0", "SampleInList": "0", "CompareFamilies": "", "CompareMode": "Rows",
    "CompareSize": "24", "CompareBold": "0", "CompareItalic": "0",
    "CompareLeft": "0", "CompareTop": "0", "CompareWidth": "0", "CompareHeight": "0", "CharMapRecent": "",
}
MAP_CAPTION = "Characters map - Font name: "

_ESCAPES = {"a": "\a", "b": "\b", "f": "\f", "n": "\n", "r": "\r", "t": "\t", "v": "\v",
            '"': '"', "'": "'", "?": "?", "\\": "\\", ";": ";", ",": ","}


def ini_string(raw):
    """A value of the settings file as the text it stands for: quotes drop
    out, backslash escapes (\\r, \\n, \\xHHHH, ...) are resolved. A comma
    outside quotes would make it a list, which no stored value may be."""
    out, quoted, i = [], False, 0
    raw = raw.strip(" \t")
    while i < len(raw):
        c = raw[i]
        if c == '"':
            quoted = not quoted
        elif c == "\\":
            i += 1
            e = raw[i]
            if e == "x":
                j = i + 1
                while j < len(raw) and raw[j] in "0123456789abcdefABCDEF":
                    j += 1
                out.append(chr(int(raw[i + 1:j], 16)))
                i = j - 1
            else:
                out.append(_ESCAPES[e])
        elif c == "," and not quoted:
            raise AssertionError(f"a list, not a string: {raw!r}")
        else:
            out.append(c)
        i += 1
    if raw.startswith("@") or quoted:
        raise AssertionError(f"not a plain string value: {raw!r}")
    return "".join(out)


def read_settings(path):
    """{group: {key: text}} of the settings file at path."""
    groups, group = {}, None
    with open(path, encoding="utf-8", newline="") as f:
        # Only line feeds end lines: str.splitlines() would also cut at the
        # line and paragraph separators a stored text may hold.
        for line in f.read().replace("\r\n", "\n").split("\n"):
            if not line.strip() or line.startswith(";"):
                continue
            if line.startswith("["):
                if not line.rstrip().endswith("]"):
                    raise AssertionError(f"broken group line {line!r} in {path}")
                group = groups.setdefault(line.strip()[1:-1], {})
                continue
            key, sep, value = line.partition("=")
            if not sep or group is None:
                raise AssertionError(f"stray line {line!r} in {path}")
            group[key.strip()] = ini_string(value)
    return groups


def is_main_window(win):
    return win.name == "Glyphora" and not is_box(win)






class StoredSettingsTest(a11y.SessionTest):
    # No window manager: a window's root position is the one the program set.
    WINDOW_MANAGER = False

    def setUp(self):
        super().setUp()  # every test starts from an empty settings folder
        self.folder = os.path.join(self.config, "Glyphora")
        self.conf = os.path.join(self.folder, "Glyphora.conf")

    def put_settings(self, data):
        os.makedirs(self.folder, mode=0o700, exist_ok=True)
        with open(self.conf, "wb") as f:
            f.write(data)

    def start(self):
        self.app = self.session.start_app()
        self.app.wait_window()
        self.window = self.accessible_window(is_main_window)

    def close_and_read(self):
        """Closes the main window from outside; the stored values afterwards."""
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        groups = read_settings(self.conf)
        self.assertEqual(list(groups), ["Glyphora", "Options"], groups)
        return groups["Glyphora"]

    # -- the program's windows through AT-SPI --------------------------------

    def accessible_window(self, match, what="the main window"):
        return a11y.showing_window(self.app, match, what)

    def window_state(self):
        """What the main window shows of the stored settings."""
        # The title is the label inside the bevelled strip; "Font size" is the panel's own.
        titles = [o.name for o in self.shown("label") if o.name != "Font size"]
        font_list = self.one("list")
        return {
            "title": titles,
            "checked": [n for n in CHECK_BOXES if has(self.one("check box", n), a11y.pyatspi.STATE_CHECKED)],
            "size": self.one("combo box").name,
            "text": text_of(self.one("text")).splitlines(),
            "selected": [i.name for i in children(font_list) if has(i, a11y.pyatspi.STATE_SELECTED)],
        }

    def open_map(self, font):
        """Presses "Map"; the character map window's root position."""
        from gi.repository import Atspi
        Atspi.Action.do_action(self.one("push button", "Map"), 0)
        win = self.app.wait_window(MAP_CAPTION + font, timeout=5)
        x, y, _, _ = self.app.geometry(win)
        return x, y

    # -- tests ---------------------------------------------------------------

    def test_first_run_shows_and_stores_defaults(self):
        self.start()
        self.assertEqual(self.app.geometry()[:2], (20, 20))
        state = self.window_state()
        # "Arial" is installed here only as its metric twin: shown and selected,
        # while the stored name stays "Arial" (DEFAULTS).
        self.assertEqual(state, {"title": ["Liberation Sans"], "selected": ["Liberation Sans"], "checked": [],
                                 "size": "10", "text": DEFAULT_TEXT}, self.tree())
        self.assertEqual(self.open_map("Liberation Sans"), (100, 100))

        self.assertEqual(self.close_and_read(), DEFAULTS)

    def test_stored_values_are_shown_and_stored_again(self):
        # Integers in every form the reader accepts; booleans that are not
        # 0 or 1; a lone line feed in the text.
        self.put_settings(b"[Glyphora]\n"
                          b"MainLeft=-5\nMainTop=$64\n"
                          b"FontName=DejaVu Serif\nFontSize=14\n"
                          b"MemoText=first\\nsecond\\r\\nthird\n"
                          b"FontBold=1\nFontItalic=yes\nFontUnderline=1\nFontStrikeOut=2\n"
                          b"MapLeft=0x96\nMapTop=\" 120\"\n"
                          b"Skin=Vellum\nListFontSize=12\n")
        self.start()
        self.assertEqual(self.app.geometry()[:2], (-5, 100))
        self.assertEqual(self.window_state(), {
            "title": ["DejaVu Serif"],
            "checked": ["Fonts BOLD", "Fonts Underline", "Fonts Strikeout"],
            "size": "14",
            "text": ["first", "second", "third"],
            "selected": ["DejaVu Serif"],
        }, self.tree())
        self.assertEqual(self.open_map("DejaVu Serif"), (150, 120))

        self.assertEqual(self.close_and_read(), {
            "MainLeft": "-5", "MainTop": "100", "FontSize": "14", "FontName": "DejaVu Serif",
            "MemoText": "first\r\nsecond\r\nthird",
            "FontBold": "1", "FontItalic": "0", "FontUnderline": "1", "FontStrikeOut": "1",
            "MapLeft": "150", "MapTop": "120", "Skin": "Vellum", "ListFontSize": "12",
        })

    def test_the_sample_text_comes_back_as_it_was_typed(self):
        # No-break spaces and the line and paragraph separators, raw and as
        # escapes, beside non-ASCII letters.
        text = "no\u00a0break\r\nline\u2028sep\u2029para \u00e9t\u00e9\u00a0\ufdd0frame"
        self.put_settings(b"[Glyphora]\nMemoText=no\xc2\xa0break\\r\\nline\\x2028sep\xe2\x80\xa9para "
                          b"\xc3\xa9t\xc3\xa9\\xa0\xef\xb7\x90frame\n")
        self.start()
        # The preview shows the paragraph separator as the paragraph break it is.
        self.assertEqual(text_of(self.one("text")),
                         text.replace("\r\n", "\n").replace("\u2029", "\n").replace("\ufdd0", "\n"))
        self.assertEqual(self.close_and_read()["MemoText"], text)

    def test_broken_file_is_kept_and_reported(self):
        # An unterminated group line: the reader cannot parse the file.
        original = b"[Glyphora\nMainLeft=300\n"
        self.put_settings(original)
        self.app = self.session.start_app()
        box = self.accessible_window(is_box, "the error box")
        self.assertEqual(box.name, "Glyphora")
        message = " ".join(o.name for o in self.shown("label", box))
        self.assertIn(self.conf + ".bad", message)
        with open(self.conf + ".bad", "rb") as f:
            self.assertEqual(f.read(), original)

        # The box is a top-level window of its own with the program's title,
        # up before the main window is.
        windows = self.app.find_windows("Glyphora")
        box_windows = [w for w in windows if viewable(w)]
        self.assertEqual(len(box_windows), 1, self.app.mapped_windows())
        self.session.xdotool("windowfocus", "--sync", box_windows[0].id)
        self.app.key("Return")
        xharness.wait_for(lambda: not has(box, a11y.pyatspi.STATE_SHOWING), 5, "the error box to go")

        main = [w for w in windows if w.id != box_windows[0].id]
        self.assertEqual(len(main), 1)
        self.app.window = main[0]
        xharness.wait_for(lambda: viewable(main[0]) and not viewable(box_windows[0]), 5,
                          "the main window to replace the box")
        self.window = self.accessible_window(is_main_window)
        # What could be read of the broken file is used; the rest is default.
        self.assertEqual(self.app.geometry()[:2], (300, 20))
        self.assertEqual(self.close_and_read(), dict(DEFAULTS, MainLeft="300"))
        with open(self.conf + ".bad", "rb") as f:
            self.assertEqual(f.read(), original)


if __name__ == "__main__":
    unittest.main(verbosity=2)

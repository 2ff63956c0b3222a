"""What the end-to-end tests of broken and hostile skins share: a session
without a window manager, a program folder of the test's own whose Skins/
the tests fill, and checks that the program reports a skin's error in its
box and goes on running and usable, its settings kept."""
import os

import a11y
import skins
import xharness
from a11y import has, is_box, text_of
from xharness import viewable

TYPED = "still here"


class BrokenSkinSession(a11y.ProgramFolderSession):
    def accessible_window(self, match, what):
        return a11y.showing_window(self.app, match, what)

    def start(self, skin_name):
        skins.write_settings(self.config, Skin=skin_name)
        self.app = self.session.start_app(binary=self.program.binary)

    def start_with_error(self, skin_name):
        """Starts the program on the skin; the text of the error box it
        shows, once the box is dismissed from the keyboard."""
        self.start(skin_name)
        box = self.accessible_window(is_box, "the error box")
        self.assertEqual(box.name, "Glyphora")
        message = " ".join(o.name for o in self.shown("label", box))
        shown = [w for w in self.app.find_windows("Glyphora") if viewable(w)]
        self.assertEqual(len(shown), 1, "the box alone is up")
        self.session.xdotool("windowfocus", "--sync", shown[0].id)
        self.app.key("Return")
        xharness.wait_for(lambda: not has(box, a11y.pyatspi.STATE_SHOWING), 5, "the error box to go")
        return message

    def check_usable(self, skin_name):
        """The main window is up, takes typed text and stores it on closing,
        with the skin's name."""
        self.app.wait_window()
        self.window = self.accessible_window(lambda w: w.name == "Glyphora" and not is_box(w), "the main window")
        preview = self.one("text", "Sample text")
        self.app.activate()
        for _ in range(5):  # from the font list to the preview
            if has(preview, a11y.pyatspi.STATE_FOCUSED):
                break
            self.app.key("Tab")
        self.app.key("ctrl+a")
        self.session.xdotool("type", "--delay", "20", TYPED)
        xharness.wait_for(lambda: text_of(preview) == TYPED, 5, f"{TYPED!r} in the preview")
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        with open(os.path.join(self.config, "Glyphora", "Glyphora.conf"), encoding="utf-8") as f:
            stored = f.read().splitlines()
        self.assertIn(f"MemoText={TYPED}", stored)
        self.assertIn(f"Skin={skin_name}", stored)

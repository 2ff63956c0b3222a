"""Damaged settings files and a settings file that cannot be written, with
the real program: the user's values or the file's exact bytes survive, the
user is told, and a close never hangs or traps the user."""

import fcntl
import os
import signal
import time
import unittest

import a11y
import xharness
from a11y import has, is_box
from test_settings import DEFAULTS, OPTION_DEFAULTS, is_main_window, read_settings
from xharness import viewable

GOOD_LINES = b"FontName=DejaVu Serif\nSkin=Vellum\nListFontSize=12\n"
KEPT = dict(DEFAULTS, FontName="DejaVu Serif", Skin="Vellum", ListFontSize="12")


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


# What stands in the file, what the first box says (None: no box), and the
# values a close stores afterwards.
DAMAGED = [
    ("a comma list", b"[Glyphora]\nMemoText=Hello, world\n" + GOOD_LINES,
     "Invalid data type for 'MemoText'", KEPT),
    ("a typed value", b"[Glyphora]\nMainTop=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nMainLeft=300\n" + GOOD_LINES,
     "Invalid data type for 'MainTop'", dict(KEPT, MainLeft="300")),
    ("a byte array", b"[Glyphora]\nMemoText=@ByteArray(abc)\n" + GOOD_LINES,
     "Invalid data type for 'MemoText'", KEPT),
    ("a text over the capacity", b"[Glyphora]\nMemoText=" + b"x" * (4 * 1024 * 1024 + 1) + b"\n" + GOOD_LINES,
     "Text exceeds memo capacity", KEPT),
    ("a NUL byte", b"[Glyphora]\nMainLeft=3\x0000\n" + GOOD_LINES, "could not be read", KEPT),
    ("an unterminated quote", b"[Glyphora]\nMainLeft=\"300\n" + GOOD_LINES, "could not be read", KEPT),
    ("an unclosed section line", b"[Glyphora\nMainLeft=300\n" + GOOD_LINES, "could not be read",
     dict(KEPT, MainLeft="300")),
    ("UTF-16", utf16("[Glyphora]\nMainLeft=300\n" + GOOD_LINES.decode()), "could not be read",
     dict(KEPT, MainLeft="300")),
    ("a byte-order mark", b"\xef\xbb\xbf[Glyphora]\nMainLeft=300\n" + GOOD_LINES, None,
     dict(KEPT, MainLeft="300")),
]


class DamagedSettingsTest(a11y.SessionTest):
    WINDOW_MANAGER = False

    def setUp(self):
        super().setUp()
        self.folder = os.path.join(self.config, "Glyphora")
        self.conf = os.path.join(self.folder, "Glyphora.conf")
        os.makedirs(self.folder, mode=0o700)

    def put(self, data):
        with open(self.conf, "wb") as f:
            f.write(data)

    def box(self, timeout=15):
        return a11y.showing_window(self.app, is_box, "an error box", timeout)

    def box_text(self, box):
        return " ".join(o.name for o in a11y.pyatspi.findAllDescendants(box, lambda o: o.getRoleName() == "label"))

    def press(self, box, name):
        from gi.repository import Atspi
        buttons = a11y.pyatspi.findAllDescendants(box, lambda o: o.getRoleName() == "push button")
        self.assertIn(name, [b.name for b in buttons])
        Atspi.Action.do_action(next(b for b in buttons if b.name == name), 0)
        xharness.wait_for(lambda: not has(box, a11y.pyatspi.STATE_SHOWING), 5, "the box to go")

    def start(self):
        self.app = self.session.start_app()
        return self.app

    def main_window(self):
        self.app.window = xharness.wait_for(
            lambda: next((w for w in self.app.find_windows("Glyphora") if viewable(w)), None), 15,
            "the main window")
        return a11y.showing_window(self.app, is_main_window)

    def test_damaged_files_keep_their_bytes_and_the_readable_values(self):
        for what, data, message, stored in DAMAGED:
            with self.subTest(what):
                for name in os.listdir(self.folder):
                    os.remove(os.path.join(self.folder, name))
                self.put(data)
                self.start()
                if message is not None:
                    box = self.box()
                    text = self.box_text(box)
                    self.assertIn(message, text)
                    self.assertIn(self.conf + ".bad", text)
                    self.press(box, "OK")
                self.main_window()
                # Nothing else is shown: no skin error from placeholders.
                self.assertEqual(self.app.mapped_windows(), ["Glyphora"])
                self.assertEqual(self.app.close(), 0, self.app.stderr())
                self.assertEqual(read_settings(self.conf), {"Glyphora": stored, "Options": OPTION_DEFAULTS})
                if message is not None:
                    with open(self.conf + ".bad", "rb") as f:
                        self.assertEqual(f.read(), data)
                self.assertEqual(sorted(os.listdir(self.folder)),
                                 ["Glyphora.conf"] + (["Glyphora.conf.bad"] if message else []))

    def test_a_live_lock_is_reported_and_the_close_can_be_repeated(self):
        self.start()
        self.main_window()
        with open(self.conf + ".lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            lock.write(f"{os.getpid()}\n")
            lock.flush()
            began = time.monotonic()
            self.app.send_delete()
            box = self.box()
            self.assertLess(time.monotonic() - began, 5)
            text = self.box_text(box)
            self.assertIn("Failed to set data for 'MainLeft'", text)
            self.assertIn(f"locked by another running copy of Glyphora (process {os.getpid()})", text)
            self.press(box, "Stay")
            self.assertTrue(viewable(self.app.window))
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        self.assertEqual(read_settings(self.conf), {"Glyphora": DEFAULTS, "Options": OPTION_DEFAULTS})
        self.assertEqual(sorted(os.listdir(self.folder)), ["Glyphora.conf"])

    def test_a_folder_in_place_of_the_lock_does_not_hold_the_close(self):
        os.makedirs(os.path.join(self.conf + ".lock", "inside"))
        self.start()
        self.main_window()
        began = time.monotonic()
        self.assertEqual(self.app.close(), 0, self.app.stderr())
        self.assertLess(time.monotonic() - began, 3)
        self.assertEqual(read_settings(self.conf), {"Glyphora": DEFAULTS, "Options": OPTION_DEFAULTS})
        self.assertEqual(sorted(os.listdir(self.folder)), ["Glyphora.conf", "Glyphora.conf.lock.bad"])

    def missing_folder_error(self):
        """The close's error when the settings file links into a folder
        that does not exist."""
        return ("Failed to set data for 'MainLeft'\nThe settings file "
                f"{os.path.join(self.config, 'missing', 'Glyphora.conf')} could not be written: "
                "No such file or directory.")

    def test_a_close_that_cannot_store_lets_the_user_stay_or_quit(self):
        # A link into a folder that does not exist: nothing can be stored.
        os.symlink(os.path.join(self.config, "missing", "Glyphora.conf"), self.conf)
        self.start()
        self.main_window()
        for attempt in ("Escape", "Stay", "Quit Without Storing"):
            with self.subTest(attempt):
                self.app.send_delete()
                box = self.box()
                self.assertEqual(self.box_text(box), self.missing_folder_error())
                if attempt == "Escape":
                    boxes = [w for w in self.app.find_windows("Glyphora") if viewable(w) and w.id != self.app.window.id]
                    self.session.xdotool("windowfocus", "--sync", boxes[0].id)
                    self.app.key("Escape")
                    xharness.wait_for(lambda: not has(box, a11y.pyatspi.STATE_SHOWING), 5, "the box to go")
                else:
                    self.press(box, attempt)
                if attempt != "Quit Without Storing":
                    self.assertTrue(viewable(self.app.window))
        self.assertEqual(self.app.wait_exit(10), 0, self.app.stderr())
        self.assertFalse(os.path.exists(os.path.join(self.config, "missing")))

    def test_a_signal_during_the_start_up_box_closes_once_it_is_answered(self):
        self.put(DAMAGED[0][1])
        self.start()
        box = self.box()
        self.app.proc.send_signal(signal.SIGTERM)
        time.sleep(0.3)
        self.assertIsNone(self.app.proc.poll())
        self.press(box, "OK")
        self.assertEqual(self.app.wait_exit(10), 0, self.app.stderr())
        self.assertEqual(read_settings(self.conf), {"Glyphora": KEPT, "Options": OPTION_DEFAULTS})

    def test_a_signal_during_the_close_box_quits_without_storing(self):
        # The box came from a logout's signal, or from the user's own close;
        # a signal then answers it as "Quit Without Storing" would. The main
        # window stays until the process ends, and a later start runs.
        os.symlink(os.path.join(self.config, "missing", "Glyphora.conf"), self.conf)
        for first in ("signal", "close"):
            with self.subTest(first):
                self.start()
                self.main_window()
                if first == "signal":
                    self.app.proc.send_signal(signal.SIGTERM)
                else:
                    self.app.send_delete()
                box = self.box()
                self.assertEqual(self.box_text(box), self.missing_folder_error())
                self.assertTrue(viewable(self.app.window))
                self.app.proc.send_signal(signal.SIGTERM)
                self.assertEqual(self.app.wait_exit(10), 0, self.app.stderr())
        self.start()
        self.main_window()
        self.app.proc.send_signal(signal.SIGTERM)
        self.box()
        self.app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.app.wait_exit(10), 0, self.app.stderr())
        self.assertFalse(os.path.exists(os.path.join(self.config, "missing")))

    def test_a_signal_while_the_program_starts_ends_it_through_its_close(self):
        # Before the window shows, and around its first paint: the program
        # ends by its own path (exit status 0, not the signal's default
        # end) and stores a whole file.
        for delay in (0.15, 0.3, 0.6, 1.0):
            with self.subTest(delay=delay):
                if os.path.exists(self.conf):
                    os.remove(self.conf)
                self.start()
                time.sleep(delay)
                self.app.proc.send_signal(signal.SIGTERM)
                self.assertEqual(self.app.wait_exit(10), 0, self.app.stderr())
                self.assertEqual(read_settings(self.conf)["Glyphora"], DEFAULTS)
                self.assertEqual(sorted(os.listdir(self.folder)), ["Glyphora.conf"])


if __name__ == "__main__":
    unittest.main(verbosity=2)

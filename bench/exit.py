#!/usr/bin/python3
"""Time from the click that ends Glyphora to the end of its process.

    exit.py [--glyphora BIN] [--fonts FONTS.CONF] [--runs 10] [--verbose]

On a private Xvfb with openbox and a tray host (trayer), the program is
started again and again, each start with the settings the last one stored,
and ended by one of its four exit paths: the exit button, "Exit" of the
menu button's popup menu, "Exit" of the tray icon's menu, and the window
manager's close (WM_DELETE_WINDOW); the accessibility bus runs throughout.
A fifth row closes the window after copying the preview's text while a
clipboard manager is on the display that never answers (Qt's teardown waits
up to 5 s to hand it the clipboard). The click is a synthetic button release
(XTEST) through the display connection, timed just after it is flushed;
the end is when the kernel reports the process gone (a pidfd). Each run
also checks that the settings file was written. The first run of each path
is a warm-up. Target: every run of every path at most 0.2 s. The exit
status is non-zero only when the harness itself fails.
"""
import argparse
import os
import select
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.environ.get("GLYPHORA_BUILD") or os.path.join(os.path.dirname(HERE), "build")
FONTSETS = os.environ.get("GLYPHORA_FONTSETS") or os.path.join(BUILD, "bench-fonts")
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "harness"))

import skins  # noqa: E402
import xharness  # noqa: E402
from Xlib import X, display as xdisplay  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

TARGET_MS = 200
PATHS = ("exit button", "menu Exit", "tray menu Exit", "window manager close", "close, text copied")


class Run:
    def __init__(self, session, tray, skin):
        self.s, self.tray, self.skin = session, tray, skin
        self.app = session.start_app(extra_env={"GLYPHORA_PAINT_MARK": "1"})
        self.app.wait_window()
        self.pidfd = os.pidfd_open(self.app.proc.pid)
        # Settled: mapped, painted and its icon docked in the tray.
        xharness.wait_for(self.docked_icon, 10, "the icon docked in the tray")
        time.sleep(0.3)

    def docked_icon(self):
        return self.app.docked_icon(self.tray)

    def press(self, x, y, button=1):
        """Moves the pointer and presses and releases a button there; the
        time just after the release went out."""
        d = self.s.display
        xtest.fake_input(d, X.MotionNotify, x=x, y=y)
        d.sync()
        time.sleep(0.05)
        xtest.fake_input(d, X.ButtonPress, button)
        d.sync()
        time.sleep(0.03)
        xtest.fake_input(d, X.ButtonRelease, button)
        d.flush()
        return time.monotonic()

    def menu_exit(self):
        """Clicks "Exit", the last item of the open popup menu."""
        menu = xharness.wait_for(self.app.popup, 5, "the popup menu")
        time.sleep(0.2)
        mx, my, mw, mh = self.app.geometry(menu)
        return self.press(mx + mw // 2, my + mh - 10)

    def end(self, path):
        x, y, _, _ = self.app.geometry()
        if path == "exit button":
            left, top, width, height = self.skin.rect("ExitButton")
            clicked = self.press(x + left + width // 2, y + top + height // 2)
        elif path == "menu Exit":
            left, top, width, height = self.skin.rect("MenuButton")
            self.press(x + left + width // 2, y + top + height // 2)
            clicked = self.menu_exit()
        elif path == "tray menu Exit":
            ix, iy, _, _ = self.app.geometry(self.docked_icon())
            self.press(ix + 3, iy + 4, button=3)
            clicked = self.menu_exit()
        else:
            if path == "close, text copied":
                left, top, width, height = self.skin.rect("MemoText")
                self.press(x + left + width // 2, y + top + height // 2)
                time.sleep(0.1)
                self.app.key("ctrl+a", "ctrl+c")
                clipboard = self.s.atom("CLIPBOARD")
                xharness.wait_for(lambda: self.s.display.get_selection_owner(clipboard) != X.NONE, 5,
                                  "the program to own the clipboard")
            self.app.send_delete()
            clicked = time.monotonic()
        if not select.select([self.pidfd], [], [], 10)[0]:
            self.app.fail(f"{path}: the program did not end within 10 s")
        ended = time.monotonic()
        os.close(self.pidfd)
        code = self.app.proc.wait()
        if code != 0:
            self.app.fail(f"{path}: the program ended with {code}")
        return (ended - clicked) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--glyphora", default=os.path.join(BUILD, "bin", "glyphora"))
    parser.add_argument("--fonts", default=os.path.join(FONTSETS, "1000", "fonts.conf"),
                        help="fonts.conf of the font set (default: the 1000 families)")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    if not os.access(args.glyphora, os.X_OK):
        sys.exit(f"exit.py: {args.glyphora} is missing; build it first")
    if not os.path.isfile(args.fonts):
        sys.exit(f"exit.py: font set {args.fonts} is missing; run make_fontset.py")
    os.environ["GLYPHORA_BIN"] = args.glyphora
    os.environ["FONTCONFIG_FILE"] = args.fonts

    times = {path: [] for path in PATHS}
    with xharness.Session(wm=True, accessibility=True) as s:
        tray = s.start_tray("--edge", "top", "--align", "left", "--margin", "800", "--widthtype", "request")
        # A clipboard manager that takes the selection and never answers.
        manager = xdisplay.Display(s.display_name)
        owner = manager.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        owner.set_selection_owner(manager.intern_atom("CLIPBOARD_MANAGER"), X.CurrentTime)
        manager.sync()
        skin = skins.Skin(skins.bundled("Roviz"))
        settings = os.path.join(s.env["XDG_CONFIG_HOME"], "Glyphora", "Glyphora.conf")
        for run in range(args.runs + 1):
            for path in PATHS:
                if os.path.exists(settings):
                    os.remove(settings)
                ms = Run(s, tray, skin).end(path)
                if not os.path.isfile(settings):
                    sys.exit(f"exit.py: {path}: no settings stored")
                if args.verbose:
                    print(f"  {path} run {run}: {ms:.1f} ms{' (warm-up)' if run == 0 else ''}", flush=True)
                if run > 0:
                    times[path].append(ms)
        manager.close()

    print(f"{'exit path':<22} | {'median ms':>9} {'max ms':>8} | target {TARGET_MS} ms")
    for path, values in times.items():
        worst = max(values)
        verdict = "PASS" if worst <= TARGET_MS else "FAIL"
        print(f"{path:<22} | {statistics.median(values):9.1f} {worst:8.1f} | {verdict}")
    print(f"Each path {args.runs} runs after one warm-up; the target holds for every run.")


if __name__ == "__main__":
    try:
        main()
    except xharness.HarnessError as error:
        sys.exit(f"exit.py: {error}")

"""The end of the program from outside, with the real program: SIGTERM,
SIGINT and SIGHUP close the main window as the user does, storing the
settings; and a program killed at any moment of its close leaves the
settings file wholly old or wholly new."""

import os
import random
import shutil
import signal
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

import xharness
from Xlib import X, Xatom, display as xdisplay, error as xerror
from test_settings import DEFAULTS, OPTION_DEFAULTS, read_settings

# A 1 MB sample text of short lines, as the file holds it.
BIG_TEXT = "\\r\\n".join(f"line {i:06d} of the sample text with some more words" for i in range(20000))
# Values in forms the program reads but writes differently, so that the
# file after a close differs from the one before it.
OLD_FILE = ("; written by hand\n[Glyphora]\nMainLeft=$12C\nMainTop=40\nFontBold=yes\n"
            f"MemoText={BIG_TEXT}\nSkin=Roviz\n").encode()
RUNS = 100
PARALLEL = 6


def wait_mapped(session, pid, timeout=60):
    """Waits until the process has a mapped top-level window; safe to call
    from several threads at once, each with an X connection of its own."""
    d = xdisplay.Display(session.display_name)
    pid_atom = d.intern_atom("_NET_WM_PID")

    def mapped():
        for win in d.screen().root.query_tree().children:
            try:
                prop = win.get_full_property(pid_atom, Xatom.CARDINAL)
                if prop and prop.value[0] == pid and win.get_attributes().map_state == X.IsViewable:
                    return True
            except xerror.BadWindow:
                pass
        return False

    try:
        xharness.wait_for(mapped, timeout, f"a mapped window of process {pid}")
    finally:
        d.close()


class EndFromOutsideTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        session = xharness.Session(wm=False)
        cls.session = session.__enter__()
        cls.addClassCleanup(session.__exit__, None, None, None)

    def home(self, name):
        path = os.path.join(self.session.tmp, "homes", name)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(os.path.join(path, "Glyphora"), mode=0o700)
        return path

    def start(self, home, name="app"):
        app = self.session.start_app(extra_env={"XDG_CONFIG_HOME": home}, name=name)
        self.addCleanup(lambda: app.proc.poll() is None and app.proc.kill())
        app.wait_window(timeout=30)
        return app

    def test_each_signal_stores_the_settings_and_ends_the_program(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                home = self.home(sig.name)
                app = self.start(home, sig.name)
                app.proc.send_signal(sig)
                self.assertEqual(app.wait_exit(10), 0, app.stderr())
                groups = read_settings(os.path.join(home, "Glyphora", "Glyphora.conf"))
                self.assertEqual(groups, {"Glyphora": DEFAULTS, "Options": OPTION_DEFAULTS})

    def test_a_kill_during_the_close_leaves_the_old_or_the_new_file(self):
        # One clean close gives the new file and how long a close takes.
        home = self.home("clean")
        conf = os.path.join(home, "Glyphora", "Glyphora.conf")
        with open(conf, "wb") as f:
            f.write(OLD_FILE)
        app = self.start(home, "clean")
        began = time.monotonic()
        app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(10), 0, app.stderr())
        close_time = time.monotonic() - began
        with open(conf, "rb") as f:
            new_file = f.read()
        self.assertNotEqual(new_file, OLD_FILE)
        self.assertEqual(read_settings(conf)["Glyphora"]["MainLeft"], "300")

        rng = random.Random(1234)
        delays = [rng.uniform(0, close_time * 1.2) for _ in range(RUNS)]

        def run(index):
            run_home = self.home(f"run{index}")
            run_conf = os.path.join(run_home, "Glyphora", "Glyphora.conf")
            with open(run_conf, "wb") as f:
                f.write(OLD_FILE)
            # Each run has a runtime folder of its own: the runs overlap, and
            # a start that found another run's copy would hand over to it.
            runtime = os.path.join(run_home, "runtime")
            os.makedirs(runtime, mode=0o700)
            proc_app = self.session.start_app(extra_env={"XDG_CONFIG_HOME": run_home, "XDG_RUNTIME_DIR": runtime},
                                              name=f"run{index}")
            try:
                wait_mapped(self.session, proc_app.proc.pid)
                proc_app.proc.send_signal(signal.SIGTERM)
                time.sleep(delays[index])
                proc_app.proc.kill()
                proc_app.proc.wait(10)
            finally:
                if proc_app.proc.poll() is None:
                    proc_app.proc.kill()
            with open(run_conf, "rb") as f:
                data = f.read()
            leftovers = sorted(os.listdir(os.path.dirname(run_conf)))
            shutil.rmtree(run_home, ignore_errors=True)
            return data, leftovers

        with ThreadPoolExecutor(PARALLEL) as pool:
            results = list(pool.map(run, range(RUNS)))
        outcomes = {"old": 0, "new": 0}
        for index, (data, leftovers) in enumerate(results):
            if data == OLD_FILE:
                outcomes["old"] += 1
            elif data == new_file:
                outcomes["new"] += 1
            else:
                self.fail(f"run {index} (killed {delays[index]:.3f} s into the close) left a mixed file "
                          f"of {len(data)} bytes; folder: {leftovers}")
        print(f"\n{RUNS} kills within {close_time * 1.2:.3f} s of SIGTERM: {outcomes}", flush=True)

        # A temporary file a kill left behind goes with the next good close.
        with open(conf, "wb") as f:
            f.write(OLD_FILE)
        with open(conf + ".Ab12Cd", "wb") as f:
            f.write(OLD_FILE[:1000])
        app = self.start(home, "after")
        app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(10), 0, app.stderr())
        self.assertEqual(sorted(os.listdir(os.path.dirname(conf))), ["Glyphora.conf"])


if __name__ == "__main__":
    unittest.main(verbosity=2)

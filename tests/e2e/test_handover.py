"""The running copy and later starts, with the real program: a later start
hands over to a running copy that answers and ends with status 0; one that
does not answer (stopped) is reported within about two seconds, on stderr
and, with no terminal to read it, in a box, with status 1; a lock place that
is a folder or a link, and a file or folder where the socket goes, still
give one copy that later starts reach."""

import os
import shutil
import signal
import time
import unittest

import xharness
from xharness import viewable

MESSAGE = "Glyphora is already running, but it does not answer: end it, then start Glyphora again."


class HandoverTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        session = xharness.Session(wm=False)
        cls.session = session.__enter__()
        cls.addClassCleanup(session.__exit__, None, None, None)
        cls.runtime = cls.session.env["XDG_RUNTIME_DIR"]

    def setUp(self):
        self.apps = []
        self.addCleanup(self.end_all)
        for name in os.listdir(self.runtime):
            if name.startswith("glyphora"):
                path = os.path.join(self.runtime, name)
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path)
                else:
                    os.remove(path)

    def end_all(self):
        for app in self.apps:
            if app.proc.poll() is None:
                app.proc.send_signal(signal.SIGCONT)
                app.proc.kill()
                app.proc.wait(5)

    def start(self, name):
        app = self.session.start_app(name=name)
        self.apps.append(app)
        return app

    def first_copy(self):
        app = self.start("first")
        app.window = app.wait_window()
        return app

    def test_a_stopped_copy_is_reported_within_two_seconds(self):
        first = self.first_copy()
        first.proc.send_signal(signal.SIGSTOP)
        for n in range(3):  # more than the few calls a listening queue takes in
            with self.subTest(start=n):
                began = time.monotonic()
                later = self.start(f"later{n}")
                # No terminal: the message comes in a box too.
                box = xharness.wait_for(
                    lambda: next((w for w in later.find_windows("Glyphora") if viewable(w)), None), 10, "the box")
                self.assertLess(time.monotonic() - began, 4.5)
                self.session.xdotool("windowfocus", "--sync", box.id)
                later.key("Return")
                self.assertEqual(later.wait_exit(10), 1)
                self.assertIn(MESSAGE, later.stderr())
        # Going on again, the copy takes the next start's call.
        first.proc.send_signal(signal.SIGCONT)
        later = self.start("after")
        self.assertEqual(later.wait_exit(10), 0, later.stderr())
        self.assertTrue(viewable(first.window))

    def test_odd_lock_and_socket_places_still_give_one_copy(self):
        lock = os.path.join(self.runtime, "glyphora.lock")
        sock = os.path.join(self.runtime, "glyphora.socket")
        elsewhere = os.path.join(self.runtime, "elsewhere")
        cases = [
            ("a folder in place of the lock", lambda: os.makedirs(os.path.join(lock, "inside"))),
            ("a link in place of the lock", lambda: os.symlink(elsewhere, lock)),
            ("a file in place of the socket", lambda: open(sock, "w").close()),
            ("a folder in place of the socket", lambda: os.makedirs(os.path.join(sock, "inside"))),
        ]
        for what, make in cases:
            with self.subTest(what):
                self.setUp()
                make()
                first = self.first_copy()
                later = self.start("later")
                self.assertEqual(later.wait_exit(10), 0, later.stderr())
                self.assertIsNone(first.proc.poll())
                self.assertFalse(os.path.exists(elsewhere), "the link is never followed")
                first.proc.send_signal(signal.SIGTERM)
                self.assertEqual(first.wait_exit(10), 0, first.stderr())


if __name__ == "__main__":
    unittest.main(verbosity=2)

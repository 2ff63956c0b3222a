"""A new user's first run: the repository (its last commit) cloned into an
empty folder, the README's run command started there on an X server, builds
the program and shows the skinned window of the default skin (its shape the
skin's mask) without an error box. Installing that build then puts the
bundled skins beside the installed program."""

import os
import subprocess
import time
import unittest

import skins
import xharness
from xharness import shape_pixels, viewable

SOURCE = os.environ.get("GLYPHORA_SOURCE", "")
# A clean build of the program and its skins, on a machine shared with the
# other tests.
BUILD_TIMEOUT = 900


@unittest.skipUnless(os.path.exists(os.path.join(SOURCE, ".git")), "the sources are not a git repository")
class FreshCloneTest(unittest.TestCase):
    def setUp(self):
        self.session = xharness.Session().__enter__()
        self.addCleanup(self.session.__exit__, None, None, None)
        # Inside the session's folder: removed with it.
        self.clone = os.path.join(self.session.tmp, "glyphora")
        subprocess.run(["git", "clone", "--quiet", "--no-hardlinks", SOURCE, self.clone], check=True, timeout=120)

    def test_the_run_command_shows_the_default_skin(self):
        skins.write_settings(self.session.env["XDG_CONFIG_HOME"])
        app = self.session.start_app(binary=os.path.join(self.clone, "scripts", "run.sh"))
        app.wait_window(timeout=BUILD_TIMEOUT)

        program = os.path.join(self.clone, "build", "bin")
        mask = skins.Skin(os.path.join(program, "Skins", "Roviz")).bitmap("mask_MainForm.bmp")
        xharness.wait_for(lambda: shape_pixels(app.shape_rectangles()) == mask.visible(), 10,
                          "the window cut to the default skin's mask")
        time.sleep(0.5)  # an error box would be up by now
        shown = [w for w in app.find_windows("Glyphora") if viewable(w)]
        self.assertEqual(len(shown), 1, "the main window alone, no error box:\n" + app.stderr())
        self.assertEqual(app.close(), 0, app.stderr())

        prefix = os.path.join(self.session.tmp, "installed")
        subprocess.run(["cmake", "--install", os.path.join(self.clone, "build"), "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        installed = os.path.join(prefix, "lib", "glyphora")
        self.assertTrue(os.access(os.path.join(installed, "glyphora"), os.X_OK))
        for skin in os.listdir(os.path.join(program, "Skins")):
            self.assertEqual(sorted(os.listdir(os.path.join(installed, "Skins", skin))),
                             sorted(os.listdir(os.path.join(program, "Skins", skin))), skin)


if __name__ == "__main__":
    unittest.main(verbosity=2)

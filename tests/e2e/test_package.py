"""The Debian package, built by CPack from the build tree's install rules:
named glyphora_<version>_<arch>.deb, its library dependencies computed and
satisfiable here, its desktop entry and metainfo valid, its icons in every
size. Unpacked into a scratch root, the program its menu entry starts shows
the skinned window from the package's own skins."""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

import skins
import xharness

APP_ID = "io.github.glyphora.Glyphora"
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def run(*argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=kw.pop("timeout", 120), **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="glyphora-package-")
        r = run(os.environ["GLYPHORA_CPACK"], "-G", "DEB", "--config", os.environ["GLYPHORA_CPACK_CONFIG"],
                "-B", os.path.join(cls.tmp, "out"), timeout=240)
        if r.returncode != 0:
            raise AssertionError("cpack failed:\n" + r.stdout + r.stderr)
        arch = run("dpkg", "--print-architecture").stdout.strip()
        cls.deb = os.path.join(cls.tmp, "out", f"glyphora_{os.environ['GLYPHORA_VERSION']}_{arch}.deb")
        cls.root = os.path.join(cls.tmp, "root")
        if os.path.isfile(cls.deb):
            subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True, timeout=60)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def installed(self, rel):
        return os.path.join(self.root, "usr", rel)

    def test_package_is_named_for_its_version_and_installs_here(self):
        self.assertTrue(os.path.isfile(self.deb), os.listdir(os.path.dirname(self.deb)))
        depends = run("dpkg-deb", "-f", self.deb, "Depends").stdout
        for library in ("libqt6widgets6", "libqt6multimedia6", "libfontconfig1", "libxcb1"):
            self.assertIn(library, depends)
        # What apt-get install ./glyphora_...deb would do, without doing it.
        r = run("apt-get", "-s", "install", "./" + os.path.basename(self.deb), cwd=os.path.dirname(self.deb))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("Inst glyphora", r.stdout)

    def test_desktop_files_are_valid_and_agree(self):
        desktop = self.installed(f"share/applications/{APP_ID}.desktop")
        metainfo = self.installed(f"share/metainfo/{APP_ID}.metainfo.xml")
        r = run("desktop-file-validate", desktop)
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))
        r = run("appstreamcli", "validate", "--no-net", metainfo)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(metainfo, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(f'<release version="{os.environ["GLYPHORA_VERSION"]}" date="', text)
        self.assertIn(f"<launchable type=\"desktop-id\">{APP_ID}.desktop</launchable>", text)
        with open(desktop, encoding="utf-8") as f:
            self.assertIn(f"Icon={APP_ID}\n", f.read())
        for size in ICON_SIZES:
            self.assertEqual(png_size(self.installed(f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")),
                             (size, size))
        self.assertTrue(os.path.isfile(self.installed(f"share/icons/hicolor/scalable/apps/{APP_ID}.svg")))

    def test_licence_is_stated_in_the_package_and_the_metainfo(self):
        # /usr/share/doc/<package>/copyright in Debian's machine-readable format:
        # paragraphs of fields, the header naming the format, every file under
        # a licence whose text is given in a stand-alone paragraph.
        with open(self.installed("share/doc/glyphora/copyright"), encoding="utf-8") as f:
            paragraphs = [p for p in f.read().split("\n\n") if p.strip()]
        fields = [dict(line.split(": ", 1) for line in p.splitlines() if not line.startswith(" "))
                  for p in paragraphs]
        self.assertEqual(fields[0]["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(fields[0]["Upstream-Name"], "Glyphora")
        files = [p for p in fields if "Files" in p]
        self.assertEqual([(p["Files"], p["License"]) for p in files], [("*", "GPL-3+")])
        self.assertIn({"License": "GPL-3+"}, fields)
        self.assertIn('"/usr/share/common-licenses/GPL-3"', paragraphs[-1])
        # The licence's text at the top of the source tree, as Debian ships it.
        source = os.path.join(os.path.dirname(__file__), "..", "..", "LICENSE")
        with open(source, "rb") as ours, open("/usr/share/common-licenses/GPL-3", "rb") as debian:
            self.assertEqual(ours.read(), debian.read())
        with open(self.installed(f"share/metainfo/{APP_ID}.metainfo.xml"), encoding="utf-8") as f:
            self.assertIn("<project_license>GPL-3.0-or-later</project_license>", f.read())

    def test_menu_entry_starts_the_skinned_window(self):
        with open(self.installed(f"share/applications/{APP_ID}.desktop"), encoding="utf-8") as f:
            exec_line = next(line for line in f if line.startswith("Exec="))
        command = shlex.split(exec_line[len("Exec="):])[0]
        program = shutil.which(command, path=self.installed("bin"))
        self.assertIsNotNone(program, f"{command} is not in the package's bin folder")
        mask = skins.Skin(os.path.join(self.installed("lib/glyphora/Skins"), "Roviz")).bitmap("mask_MainForm.bmp")
        with xharness.Session() as s:
            app = s.start_app(binary=program)
            app.wait_window()
            self.assertEqual(app.geometry()[2:], (mask.width, mask.height))
            self.assertEqual(app.shape_pixels(), mask.visible(), app.stderr())
            self.assertEqual(app.mapped_windows(), ["Glyphora"], "an error box or a stray window")
            self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)

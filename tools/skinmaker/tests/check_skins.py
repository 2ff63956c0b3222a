"""Checks the bundled skins the build drew, and that the skin maker draws
them the same way every time.

    check_skins.py --skins build/bin/Skins --icons build/icons \
                   --maker build/tools/skinmaker/glyphora-skinmaker [--font-dir DIR]... \
                   --expect Roviz Vellum Lagoon

Every skin must be complete (all files, every coord.ini key), its bitmaps
24-bit BMP files as the program reads them, every mask magenta outside a
shape that is no rectangle, the window's mask with a hole in it, the faces
of each button the same size and outline as its mask, and the font list,
settings panel, preview text and buttons on the window's visible face,
apart from one another, and the font list coloured so that both letters of
the TrueType mark show and the family names read easily. Bad skin folders given to the preview make a clear
error, never a crash.
"""

import argparse
import configparser
import filecmp
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

MAGENTA = (255, 0, 255)
BUTTONS = ("MenuButton", "MinimizeButton", "ExitButton")
FACES = ("mask_", "pressedBmp_", "overBmp_", "disabledBmp_")
SETTINGS_SIZE = (263, 113)
ARGS = None


def read_bmp(path):
    """Rows of (r, g, b) tuples, top row first; fails unless 24-bit BI_RGB."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:2] == b"BM", f"{path}: not a BMP file"
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", data, 14)
    assert (header, planes, bpp, compression) == (40, 1, 24, 0), \
        f"{path}: header {header}, planes {planes}, {bpp} bits, compression {compression}"
    assert width > 0 and height != 0, f"{path}: empty picture"
    stride = (width * 3 + 3) & ~3
    assert len(data) >= offset + stride * abs(height), f"{path}: truncated"
    rows = []
    for y in range(abs(height)):
        start = offset + y * stride
        line = data[start:start + width * 3]
        rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 3)])
    if height > 0:
        rows.reverse()
    return rows


def size_of(rows):
    return len(rows[0]), len(rows)


def exterior(rows):
    """The magenta pixels reachable from the picture's border, eight ways."""
    w, h = size_of(rows)
    seen = set()
    stack = [(x, y) for x in range(w) for y in (0, h - 1)] + \
            [(x, y) for y in range(h) for x in (0, w - 1)]
    while stack:
        x, y = stack.pop()
        if (x, y) in seen or not (0 <= x < w and 0 <= y < h) or rows[y][x] != MAGENTA:
            continue
        seen.add((x, y))
        stack.extend((x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    return seen


def visible(rows):
    return {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c != MAGENTA}


def edge_colours(rows, outside):
    """Colours of the visible pixels that touch the outside."""
    w, h = size_of(rows)
    found = set()
    for y in range(h):
        for x in range(w):
            if rows[y][x] == MAGENTA:
                continue
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if not (0 <= nx < w and 0 <= ny < h) or (nx, ny) in outside:
                    found.add(rows[y][x])
    return found


def colour(text):
    parts = text.split(",")
    assert len(parts) == 3, f"colour {text!r} is not r,g,b"
    values = [int(p) for p in parts]
    assert all(0 <= v <= 255 for v in values), f"colour {text!r} out of 0..255"
    return values


def luminance(rgb):
    """Relative luminance of an sRGB colour, 0 (black) to 1 (white)."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    """Contrast ratio of two colours, 1 to 21."""
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def run_maker(*args):
    return subprocess.run([ARGS.maker, *args], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


def font_args():
    return [a for d in ARGS.font_dir for a in ("--font-dir", d)]


class BundledSkins(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.names = sorted(d for d in os.listdir(ARGS.skins) if os.path.isdir(os.path.join(ARGS.skins, d)))

    def skins(self):
        return [(name, os.path.join(ARGS.skins, name)) for name in self.names]

    def ini(self, folder):
        ini = configparser.ConfigParser(interpolation=None)
        with open(os.path.join(folder, "coord.ini"), encoding="utf-8") as f:
            ini.read_file(f)
        return ini

    def test_the_expected_skins_including_the_default(self):
        self.assertEqual(sorted(ARGS.expect), self.names)
        self.assertIn("Roviz", self.names)
        self.assertGreaterEqual(len(self.names), 3)

    def test_every_file_is_there(self):
        wanted = {"coord.ini", "mask_MainForm.bmp", "mask_MainForm@2x.bmp"}
        wanted |= {p + b + s for p in FACES for b in BUTTONS for s in (".bmp", "@2x.bmp")}
        wanted |= {b + ".wav" for b in BUTTONS}
        for name, folder in self.skins():
            with self.subTest(skin=name):
                self.assertEqual(set(), wanted - set(os.listdir(folder)))

    def test_coord_ini_has_every_key_and_parses(self):
        keys = {
            "FontList": ("Left", "Top", "Width", "Height", "BackColor", "TextColor"),
            "SettingForFont": ("Left", "Top", "BackColor", "TextColor"),
            "MemoText": ("Left", "Top", "Width", "Height", "BackColor", "TextColor"),
        }
        keys.update({b: ("left", "top", "width", "height") for b in BUTTONS})
        for name, folder in self.skins():
            with self.subTest(skin=name):
                ini = self.ini(folder)
                for section, names in keys.items():
                    for key in names:
                        value = ini.get(section, key)
                        if key.endswith("Color"):
                            colour(value)
                        else:
                            int(value)
                self.assertTrue(ini.get("Main", "SkinArtist"))
                self.assertIn("@", ini.get("Main", "ArtistEmail"))
                self.assertTrue(ini.get("Main", "ArtistWeb").startswith("https://"))

    def test_font_list_shows_the_truetype_mark_and_readable_names(self):
        # The mark is a black letter over a grey one (128, 128, 128) on the
        # list's background: the black one must stand out, the grey one
        # show, and the family names read easily.
        for name, folder in self.skins():
            with self.subTest(skin=name):
                back = colour(self.ini(folder).get("FontList", "BackColor"))
                text = colour(self.ini(folder).get("FontList", "TextColor"))
                self.assertGreaterEqual(contrast((0, 0, 0), back), 3.0, f"black letter on {back}")
                self.assertGreaterEqual(contrast((128, 128, 128), back), 1.5, f"grey letter on {back}")
                self.assertGreaterEqual(contrast(text, back), 4.5, f"names {text} on {back}")

    def test_each_2x_bitmap_is_twice_its_normal_one_cut_by_its_outline(self):
        # The program cuts a window on a screen of two device pixels per
        # pixel by the normal mask scaled: the @2x face must show exactly
        # there, and no magenta inside it.
        for name, folder in self.skins():
            parts = [("mask_", "MainForm")] + [(p, b) for p in FACES for b in BUTTONS]
            for prefix, part in parts:
                with self.subTest(skin=name, bitmap=prefix + part):
                    normal = read_bmp(os.path.join(folder, f"{prefix}{part}.bmp"))
                    double = read_bmp(os.path.join(folder, f"{prefix}{part}@2x.bmp"))
                    self.assertEqual((len(double), len(double[0])), (2 * len(normal), 2 * len(normal[0])))
                    wrong = [(x, y) for y, row in enumerate(double) for x, c in enumerate(row)
                             if (c == MAGENTA) != (normal[y // 2][x // 2] == MAGENTA)]
                    self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels off the scaled outline")

    def test_focus_ring_stands_out_around_every_control(self):
        # The focused control wears a ring two pixels wide just outside it,
        # checkered in black and white (widgets::TFocusRing): against each
        # pixel it lies over, the better of the two must reach 3:1. The list
        # and the preview sit on the window's face; the panel's controls on
        # the panel's colour.
        ring_colours = ((0, 0, 0), (255, 255, 255))
        for name, folder in self.skins():
            with self.subTest(skin=name):
                ini = self.ini(folder)
                face = read_bmp(os.path.join(folder, "mask_MainForm.bmp"))
                width, height = size_of(face)
                under = {}
                for part in ("FontList", "MemoText"):
                    l, t, w, h = (ini.getint(part, k) for k in ("Left", "Top", "Width", "Height"))
                    for y in range(t - 2, t + h + 2):
                        for x in range(l - 2, l + w + 2):
                            inside = l <= x < l + w and t <= y < t + h
                            if not inside and 0 <= x < width and 0 <= y < height and face[y][x] != MAGENTA:
                                under.setdefault(tuple(face[y][x]), part)
                under.setdefault(tuple(colour(ini.get("SettingForFont", "BackColor"))), "SettingForFont")
                for c, part in under.items():
                    best = max(contrast(r, c) for r in ring_colours)
                    self.assertGreaterEqual(best, 3.0, f"the ring around {part} on {c}")

    def test_masks_are_shaped_and_cut_with_a_solid_edge(self):
        for name, folder in self.skins():
            with self.subTest(skin=name):
                for part in ["MainForm", *BUTTONS]:
                    rows = read_bmp(os.path.join(folder, f"mask_{part}.bmp"))
                    outside = exterior(rows)
                    shown = visible(rows)
                    xs = [x for x, _ in shown]
                    ys = [y for _, y in shown]
                    box = (max(xs) - min(xs) + 1) * (max(ys) - min(ys) + 1)
                    self.assertTrue(outside, f"{part}: nothing cut away")
                    self.assertLess(len(shown), box, f"{part}: the outline is a rectangle")
                    # The edge is one solid colour: nothing is blended towards magenta.
                    self.assertEqual(1, len(edge_colours(rows, outside)), part)
                    holes = {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row)
                             if c == MAGENTA} - outside
                    if part == "MainForm":
                        self.assertTrue(holes, "the window's face has no hole")
                    if holes:
                        self.assertEqual(1, len(edge_colours(rows, holes)), f"{part}: edge of its holes")

    def test_button_faces_match_their_mask(self):
        for name, folder in self.skins():
            with self.subTest(skin=name):
                ini = self.ini(folder)
                for b in BUTTONS:
                    mask = read_bmp(os.path.join(folder, f"mask_{b}.bmp"))
                    cut = {(x, y) for y, row in enumerate(mask) for x, c in enumerate(row) if c == MAGENTA}
                    self.assertEqual(size_of(mask), (ini.getint(b, "width"), ini.getint(b, "height")), b)
                    looks = []
                    for prefix in FACES[1:]:
                        face = read_bmp(os.path.join(folder, f"{prefix}{b}.bmp"))
                        self.assertEqual(size_of(mask), size_of(face), prefix + b)
                        self.assertEqual(cut, {(x, y) for y, row in enumerate(face)
                                               for x, c in enumerate(row) if c == MAGENTA}, prefix + b)
                        looks.append(face)
                    # Four faces that can be told apart.
                    self.assertEqual(4, len({repr(f) for f in [mask, *looks]}), b)

    def test_controls_and_buttons_sit_on_the_visible_face(self):
        for name, folder in self.skins():
            with self.subTest(skin=name):
                ini = self.ini(folder)
                form = read_bmp(os.path.join(folder, "mask_MainForm.bmp"))
                shown = visible(form)
                rects = {
                    "FontList": (ini.getint("FontList", "Left"), ini.getint("FontList", "Top"),
                                 ini.getint("FontList", "Width"), ini.getint("FontList", "Height")),
                    "SettingForFont": (ini.getint("SettingForFont", "Left"), ini.getint("SettingForFont", "Top"),
                                       *SETTINGS_SIZE),
                    "MemoText": (ini.getint("MemoText", "Left"), ini.getint("MemoText", "Top"),
                                 ini.getint("MemoText", "Width"), ini.getint("MemoText", "Height")),
                }
                for name, (l, t, w, h) in rects.items():
                    covered = {(x, y) for x in range(l, l + w) for y in range(t, t + h)}
                    self.assertEqual(set(), covered - shown, f"{name} reaches off the face")
                for b in BUTTONS:
                    l, t = ini.getint(b, "left"), ini.getint(b, "top")
                    rows = read_bmp(os.path.join(folder, f"mask_{b}.bmp"))
                    own = {(x + l, y + t) for x, y in visible(rows)}
                    self.assertEqual(set(), own - shown, f"{b} reaches off the face")
                    w, h = size_of(rows)
                    rects[b] = (l, t, w, h)
                names = list(rects)
                for i, a in enumerate(names):
                    for b in names[i + 1:]:
                        (al, at, aw, ah), (bl, bt, bw, bh) = rects[a], rects[b]
                        overlap = al < bl + bw and bl < al + aw and at < bt + bh and bt < at + ah
                        self.assertFalse(overlap, f"{a} overlaps {b}")

    def test_click_sounds_are_short_pcm(self):
        for name, folder in self.skins():
            with self.subTest(skin=name):
                for b in BUTTONS:
                    with wave.open(os.path.join(folder, b + ".wav")) as w:
                        self.assertEqual(2, w.getsampwidth())
                        ms = 1000 * w.getnframes() / w.getframerate()
                        self.assertTrue(10 <= ms <= 200, f"{b}: {ms:.0f} ms")
                        frames = w.readframes(w.getnframes())
                        self.assertTrue(any(frames), f"{b} is silent")


class Maker(unittest.TestCase):
    def test_two_runs_give_the_same_bytes_as_the_build(self):
        with tempfile.TemporaryDirectory() as tmp:
            runs = []
            for n in (1, 2):
                skins, icons = os.path.join(tmp, f"skins{n}"), os.path.join(tmp, f"icons{n}")
                r = run_maker("--skins", skins, "--icons", icons, *font_args())
                self.assertEqual(0, r.returncode, r.stderr)
                runs.append((skins, icons))
            for (skins, icons) in [runs[1], (ARGS.skins, ARGS.icons)]:
                for theirs, ours in ((skins, runs[0][0]), (icons, runs[0][1])):
                    cmp = filecmp.dircmp(ours, theirs)
                    self.assertEqual([], cmp.left_only + cmp.right_only)
                    for sub in [cmp, *cmp.subdirs.values()]:
                        _, diff, errors = filecmp.cmpfiles(sub.left, sub.right, sub.common_files, shallow=False)
                        self.assertEqual([], diff + errors, sub.left)

    def test_icons_are_pngs_of_their_sizes(self):
        for name, size in [*(("glyphora", s) for s in (16, 32, 48, 64, 128, 256)),
                           ("skinbrowser", 16), ("skinbrowser", 32)]:
            with open(os.path.join(ARGS.icons, f"{name}-{size}.png"), "rb") as f:
                head = f.read(24)
            self.assertEqual(b"\x89PNG\r\n\x1a\n", head[:8])
            self.assertEqual((size, size), struct.unpack(">II", head[16:24]))

    def test_preview_reports_bad_skins_and_draws_good_ones(self):
        def truncate(folder):
            path = os.path.join(folder, "mask_MainForm.bmp")
            with open(path, "r+b") as f:
                f.truncate(60)

        def set_colour(folder):
            path = os.path.join(folder, "coord.ini")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace("[FontList]\n", "[FontList]\nBackColor=300,0,0\n", 1))

        cases = [
            ("complete", lambda folder: None, 0, ""),
            ("no pressed face", lambda folder: os.remove(os.path.join(folder, "pressedBmp_ExitButton.bmp")),
             1, "missing"),
            ("colour out of range", set_colour, 1, "not a colour"),
            ("truncated window mask", truncate, 1, "cannot read"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for what, spoil, code, message in cases:
                with self.subTest(what):
                    folder = os.path.join(tmp, what)
                    shutil.copytree(os.path.join(ARGS.skins, "Roviz"), folder)
                    spoil(folder)
                    out = os.path.join(tmp, what + ".png")
                    r = run_maker("--preview", folder, out)
                    self.assertEqual(code, r.returncode, r.stderr)
                    self.assertIn(message, r.stderr)
                    self.assertEqual(code == 0, os.path.exists(out))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--skins", required=True)
    parser.add_argument("--icons", required=True)
    parser.add_argument("--maker", required=True)
    parser.add_argument("--font-dir", action="append", default=[])
    parser.add_argument("--expect", nargs="+", required=True, help="the skin names the build lists")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

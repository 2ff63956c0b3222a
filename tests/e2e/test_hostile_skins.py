"""Hostile skin folders with the real program: bitmaps whose headers lie,
compressed pixel data that runs over, folders, pipes and devices under the
names of skin files, a skin folder that is a symbolic link loop, and huge
coord.ini files. Each gives the loader's error box or a working window, at
once: never a hang or a crash, and the settings are kept."""

import os
import unittest

import bmp as bmpfile
import brokenskins
import skins
from xharness import shape_pixels, viewable

MILLION_SECTIONS = 1_000_000
LONG_LINE = 10 * 1024 * 1024
# A working window whose shape is its whole rectangle (else the skin's mask).
WHOLE = object()


def bmp(width, height, bits=24, offset=54, pixels=b""):
    """A BMP file with this header, uncompressed, followed by `pixels`."""
    return bmpfile.encode(width, height, pixels, bits=bits, offset=offset)


def rle8(width, height, stream):
    """An 8-bit run-length encoded BMP file of grey levels."""
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    return bmpfile.encode(width, height, stream, bits=8, compression=1, palette=palette, colours=256)


def replace(name, make):
    """Breaks a skin by putting what `make(path)` makes under the file `name`."""
    def breaking(skin):
        path = skin.path(name)
        os.remove(path)
        make(path)
    return breaking


def contents(data):
    def make(path):
        with open(path, "wb") as f:
            f.write(data)
    return make


def coord_ini_with(before="", after=""):
    """Text put around the skin's own coord.ini."""
    def breaking(skin):
        with open(skin.path("coord.ini"), encoding="latin-1") as f:
            text = f.read()
        with open(skin.path("coord.ini"), "w", encoding="latin-1") as f:
            f.write(before + text + after)
    return breaking


def cannot_open(name, reason):
    return f'Cannot open file "{{folder}}/{name}". {reason}.'


def not_valid(reason):
    return f'Bitmap image "{{folder}}/mask_MainForm.bmp" is not valid: {reason}'


class HostileSkinTest(brokenskins.BrokenSkinSession):
    def test_hostile_skins_give_an_error_or_a_working_window(self):
        too_large = "its size of {} pixels is too large"
        cases = [
            # (skin name, how it is made hostile, the error box's text or None)
            ("Huge", replace("mask_MainForm.bmp", contents(bmp(2**31 - 1, 2**31 - 1))),
             not_valid(too_large.format("2147483647 x 2147483647"))),
            ("MinusTwoTo31", replace("mask_MainForm.bmp", contents(bmp(-2**31, 10))),
             not_valid("its header gives a negative width")),
            ("TallTopDown", replace("mask_MainForm.bmp", contents(bmp(10, -2**31))),
             not_valid(too_large.format("10 x 2147483648"))),
            ("Negative", replace("mask_MainForm.bmp", contents(bmp(-20, 10))),
             not_valid("its header gives a negative width")),
            ("NoBits", replace("mask_MainForm.bmp", contents(bmp(10, 10, bits=0))),
             not_valid("0 bits per pixel is not a BMP colour depth")),
            ("SixtyFourBits", replace("mask_MainForm.bmp", contents(bmp(10, 10, bits=64))),
             not_valid("64 bits per pixel is not a BMP colour depth")),
            ("FarOffset", replace("mask_MainForm.bmp", contents(bmp(10, 10, offset=2**31, pixels=bytes(400)))),
             not_valid("the file is truncated: it ends before its pixel data begins")),
            # Literal pixels that claim more bytes than the file holds.
            ("RleOverData", replace("mask_MainForm.bmp", contents(rle8(10, 10, b"\0\xff" + bytes(10)))),
             not_valid("the file is truncated: its compressed pixel data ends early")),
            # Runs far past the row's end and a move past the picture: the
            # decoder keeps to the picture, which has no magenta, so the
            # window is its whole rectangle.
            ("RleOverRows", replace("mask_MainForm.bmp",
                                    contents(rle8(582, 372, bytes((255, 7)) * 8 + b"\0\2\xff\xff" + b"\0\1"))),
             WHOLE),
            ("MaskFolder", replace("mask_MainForm.bmp", os.mkdir),
             cannot_open("mask_MainForm.bmp", "Is a directory")),
            ("MaskPipe", replace("mask_MainForm.bmp", os.mkfifo),
             cannot_open("mask_MainForm.bmp", "Not a regular file")),
            ("HoverPipe", replace("overBmp_MenuButton.bmp", os.mkfifo),
             cannot_open("overBmp_MenuButton.bmp", "Not a regular file")),
            ("PressedZero", replace("pressedBmp_MenuButton.bmp", lambda path: os.symlink("/dev/zero", path)),
             cannot_open("pressedBmp_MenuButton.bmp", "Not a regular file")),
            ("SoundPipe", replace("MenuButton.wav", os.mkfifo), None),
            ("CoordPipe", replace("coord.ini", os.mkfifo), None),
            ("MillionSections", coord_ini_with(after="".join(f"[S{i}]\n" for i in range(MILLION_SECTIONS))), None),
            ("LongLine", coord_ini_with(before="[Junk]\nKey=" + "x" * LONG_LINE + "\n"), None),
        ]
        for name, breaking, message in cases:
            with self.subTest(skin=name):
                self.kill_app()  # one left by a failed case
                skin = self.program.add_skin(name)
                breaking(skin)
                self.check(name, skin.folder, message)

    def test_a_skin_folder_that_is_a_link_loop_is_reported(self):
        folder = os.path.join(self.program.path, "Skins", "Loop")
        os.symlink("Loop", folder)
        self.check("Loop", folder, cannot_open("pressedBmp_MenuButton.bmp", "Too many levels of symbolic links"))

    def check(self, name, folder, expected):
        """The program on skin `name` shows the error box with the message
        `expected` (its start), or none and a working window of the skin's
        shape (expected None, or WHOLE); either way it goes on usable and
        keeps its settings."""
        if isinstance(expected, str):
            text = self.start_with_error(name)
            self.assertTrue(text.startswith(expected.format(folder=folder)), text)
            self.app.wait_window()
        else:
            self.start(name)
            self.app.wait_window()
            shown = [w for w in self.app.find_windows("Glyphora") if viewable(w)]
            self.assertEqual(len(shown), 1, "the main window alone is up, no error box")
            if expected is WHOLE:
                _, _, width, height = self.app.geometry()
                wanted = shape_pixels([(0, 0, width, height)])
            else:
                wanted = skins.Skin(folder).bitmap("mask_MainForm.bmp").visible()
            self.assertEqual(shape_pixels(self.app.shape_rectangles()), wanted, self.app.stderr())
        self.check_usable(name)

if __name__ == "__main__":
    unittest.main(verbosity=2)

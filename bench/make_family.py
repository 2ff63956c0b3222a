#!/usr/bin/python3
"""Makes a font folder holding one family of N faces for the benchmarks.

    make_family.py N OUTDIR

Every face is the whole of DejaVu Sans (all its scripts and layout tables,
so reading its facts is real work) renamed to the family "Bench Family" and
the style "Style NN". OUTDIR gets fonts/ with the faces and links to the
system's DejaVu Sans and Liberation Sans, fonts.conf (point FONTCONFIG_FILE
at it) and a pre-built fontconfig cache. A second run with the same N finds
its stamp and returns at once.
"""
import io
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "harness"))
from fontconf import write_conf  # noqa: E402

from fontTools.ttLib import TTFont

from make_fontset import SOURCE_FONT, SYSTEM_FONTS, made_already, stamp_text

FAMILY = "Bench Family"


def face(style):
    font = TTFont(SOURCE_FONT, recalcBBoxes=False, recalcTimestamp=False)
    name = font["name"]
    postscript = "BenchFamily-" + style.replace(" ", "")
    values = {1: FAMILY, 2: style, 3: f"{FAMILY} {style}", 4: f"{FAMILY} {style}",
              6: postscript, 16: FAMILY, 17: style}
    name.names = [r for r in name.names if r.nameID not in values]
    for name_id, text in values.items():
        name.setName(text, name_id, 3, 1, 0x409)
    data = io.BytesIO()
    font.save(data)
    return data.getvalue()


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        sys.exit(__doc__)
    count = int(sys.argv[1])
    out = os.path.abspath(sys.argv[2])
    stamp = os.path.join(out, "stamp")
    wanted = "family " + stamp_text(count)
    if made_already(out, wanted):
        return
    shutil.rmtree(out, ignore_errors=True)
    fonts = os.path.join(out, "fonts")
    os.makedirs(fonts)
    os.makedirs(os.path.join(out, "cache"))
    for src in SYSTEM_FONTS:
        os.symlink(src, os.path.join(fonts, os.path.basename(src)))
    for index in range(count):
        with open(os.path.join(fonts, f"BenchFamily-{index + 1:03d}.ttf"), "wb") as f:
            f.write(face(f"Style {index + 1:03d}"))
    write_conf(out, fonts, os.path.join(out, "cache"))
    with open(stamp, "w", encoding="utf-8") as f:
        f.write(wanted)


if __name__ == "__main__":
    main()

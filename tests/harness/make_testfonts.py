#!/usr/bin/env python3
"""Builds the private font setup the tests run on.

    make_testfonts.py OUTDIR

OUTDIR gets fonts.conf (point FONTCONFIG_FILE at it), a fonts/ folder with
links to a fixed choice of Debian's DejaVu and Liberation files, raster
families written here as BDF files, a Type 1 family written here (a scalable
font that is neither TrueType nor CFF), one broken font file, and a
pre-built cache. The resulting family list, TrueType marks and raster sizes are known
exactly; tests/harness/testfonts.py names them.
"""
import os
import shutil
import sys

from fontconf import write_conf
from type1font import write_type1

DEBIAN_FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
]

# Raster families: family name → character heights (pixels) of its strikes.
RASTER_FAMILIES = {
    "Glyphora Raster": [11, 13, 16],
    "Glyphora Raster Ties": [10, 14],
    # Installed under the pseudo entry's name: the list must never show it.
    "Default": [13],
}

# The Type 1 family, written as one PFA file.
TYPE1_FAMILY = "Glyphora Type One"

def glyph_rows(code, width, height):
    """A simple framed glyph; the space is blank."""
    if code == 32:
        return [0] * height
    rows = []
    full = (1 << width) - 1
    for y in range(height):
        if y in (0, height - 1):
            bits = full
        else:
            bits = (1 << (width - 1)) | 1
            # a diagonal stroke so glyphs differ from one another
            if (y + code) % (width - 1) == 0:
                bits |= 1 << (width // 2)
        rows.append(bits << (8 * ((width + 7) // 8) - width))
    return rows


def write_bdf(path, family, height, codes=range(32, 127)):
    """A BDF strike of FAMILY with a framed glyph for each of CODES."""
    codes = list(codes)
    width = max(4, height // 2)
    descent = max(1, height // 5)
    ascent = height - descent
    nbytes = (width + 7) // 8
    point10 = round(height * 720 / 96)
    lines = [
        "STARTFONT 2.1",
        f"FONT -glyphora-{family}-medium-r-normal--{height}-{point10}-96-96-c-{width * 10}-iso10646-1",
        f"SIZE {round(height * 72 / 96)} 96 96",
        f"FONTBOUNDINGBOX {width} {height} 0 {-descent}",
        "STARTPROPERTIES 15",
        'FOUNDRY "glyphora"',
        f'FAMILY_NAME "{family}"',
        'WEIGHT_NAME "Medium"',
        'SLANT "R"',
        'SETWIDTH_NAME "Normal"',
        f"PIXEL_SIZE {height}",
        f"POINT_SIZE {point10}",
        "RESOLUTION_X 96",
        "RESOLUTION_Y 96",
        'SPACING "C"',
        f"AVERAGE_WIDTH {width * 10}",
        'CHARSET_REGISTRY "ISO10646"',
        'CHARSET_ENCODING "1"',
        f"FONT_ASCENT {ascent}",
        f"FONT_DESCENT {descent}",
        "ENDPROPERTIES",
        f"CHARS {len(codes)}",
    ]
    for code in codes:
        lines += [
            f"STARTCHAR U+{code:04X}",
            f"ENCODING {code}",
            f"SWIDTH {round(width * 1000 / height)} 0",
            f"DWIDTH {width} 0",
            f"BBX {width} {height} 0 {-descent}",
            "BITMAP",
        ]
        lines += [f"{row:0{nbytes * 2}X}" for row in glyph_rows(code, width, height)]
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = os.path.abspath(sys.argv[1])
    fonts = os.path.join(out, "fonts")
    cache = os.path.join(out, "cache")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(fonts)
    os.makedirs(cache)

    for src in DEBIAN_FONTS:
        if not os.path.exists(src):
            sys.exit(f"make_testfonts: {src} is missing (Debian fonts-dejavu-core, fonts-liberation)")
        os.symlink(src, os.path.join(fonts, os.path.basename(src)))
    for family, heights in RASTER_FAMILIES.items():
        for h in heights:
            write_bdf(os.path.join(fonts, f"{family.replace(' ', '')}-{h}.bdf"), family, h)
    write_type1(os.path.join(fonts, TYPE1_FAMILY.replace(" ", "") + ".pfa"), TYPE1_FAMILY)
    with open(os.path.join(fonts, "Broken.ttf"), "wb") as f:
        f.write(b"\x00\x01\x00\x00 this is no font at all" * 8)

    write_conf(out, fonts, cache)


if __name__ == "__main__":
    main()

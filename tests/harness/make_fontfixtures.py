#!/usr/bin/python3
"""Writes the small font files the font facts tests and fuzz seeds use.

    make_fontfixtures.py OUTDIR

OUTDIR gets variable.ttf (a two-glyph variable font with a weight axis from
100 to 900, two named instances, every descriptive name record filled in)
and collection.ttc (three faces of one family sharing their tables). The
files are committed under fuzz/corpus/fontfacts; run this again only to
change them.
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont
from fontTools.ttLib.tables._f_v_a_r import Axis, NamedInstance

NAMES = {
    "familyName": "Glyphora Facts",
    "styleName": "Regular",
    "uniqueFontIdentifier": "Glyphora Facts Regular 1.5",
    "fullName": "Glyphora Facts Regular",
    "psName": "GlyphoraFacts-Regular",
    "version": "Version 1.500; test build",
    "copyright": "Copyright 2026 The Glyphora test fonts",
    "manufacturer": "Glyphora Type Works",
    "designer": "Ada Testwell",
    "description": "A two-glyph font for the facts tests.",
    "vendorURL": "https://vendor.example/",
    "designerURL": "https://designer.example/ada",
    "licenseDescription": "Free to use in tests.",
    "licenseInfoURL": "https://licence.example/free",
}


def box(width, height):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, height))
    pen.lineTo((width - 50, height))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def build(style="Regular", variable=False):
    fb = FontBuilder(1000, isTTF=True)
    glyphs = [".notdef", "A", "alpha"]
    fb.setupGlyphOrder(glyphs)
    fb.setupCharacterMap({0x41: "A", 0x3B1: "alpha"})
    fb.setupGlyf({name: box(600, 700) for name in glyphs})
    fb.setupHorizontalMetrics({name: (600, 50) for name in glyphs})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    names = dict(NAMES, styleName=style, psName="GlyphoraFacts-" + style)
    fb.setupNameTable(names)
    fb.setupOS2()
    fb.setupPost()
    if variable:
        fb.setupFvar(
            [("wght", 100, 400, 900, "Weight")],
            [dict(location={"wght": 100}, stylename="Thin"),
             dict(location={"wght": 900}, stylename="Black")])
    return fb.font


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    build(variable=True).save(os.path.join(out, "variable.ttf"))
    collection = TTCollection()
    collection.fonts = [build(style) for style in ("Regular", "Bold", "Italic")]
    collection.save(os.path.join(out, "collection.ttc"), shareTables=True)


if __name__ == "__main__":
    main()

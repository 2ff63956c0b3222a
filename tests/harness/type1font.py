"""Writes a small Type 1 font (PFA: the font program as text, its private
part eexec-encrypted and shown in hexadecimal), whose glyphs are framed
boxes like the raster families', for the tests' font set: a scalable font
that is neither TrueType nor CFF."""

EEXEC_KEY = 55665
CHARSTRING_KEY = 4330

# Glyph names of the standard encoding for the printable ASCII characters
# the tests use, with each glyph's advance width.
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
GLYPHS = [("space", 300)] + [(c, 600) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"] + \
         [(d, 600) for d in DIGITS]


def encrypt(data, key, skip):
    """Type 1 encryption of DATA after SKIP zero bytes."""
    r = key
    out = bytearray()
    for p in bytes(skip) + data:
        c = p ^ (r >> 8)
        out.append(c)
        r = ((c + r) * 52845 + 22719) & 0xFFFF
    return bytes(out)


def number(v):
    """A charstring number."""
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([(v >> 8) + 247, v & 0xFF])
    if -1131 <= v <= -108:
        v = -v - 108
        return bytes([(v >> 8) + 251, v & 0xFF])
    return b"\xff" + (v & 0xFFFFFFFF).to_bytes(4, "big")


def font_program(family, font_name):
    glyphs = [(".notdef", 0, None)] + [(name, width, None if name == "space" else (50, 0, width - 50, 700))
                                       for name, width in GLYPHS]
    char_strings = b""
    for name, width, box in glyphs:
        cs = encrypt(charstring_absolute(width, box), CHARSTRING_KEY, 4)
        char_strings += b"/%s %d RD " % (name.encode(), len(cs)) + cs + b" ND\n"
    private = (b"dup /Private 8 dict dup begin\n"
               b"/RD{string currentfile exch readstring pop}executeonly def\n"
               b"/ND{noaccess def}executeonly def\n"
               b"/NP{noaccess put}executeonly def\n"
               b"/MinFeature{16 16}def\n"
               b"/password 5839 def\n"
               b"/BlueValues [-10 0 700 710] def\n"
               b"/Subrs 0 array\n"
               b"2 index /CharStrings %d dict dup begin\n" % len(glyphs)
               + char_strings +
               b"end\nend\nreadonly put\nnoaccess put\n"
               b"dup /FontName get exch definefont pop\n"
               b"mark currentfile closefile\n")
    clear = f"""%!PS-AdobeFont-1.0: {font_name} 001.000
11 dict begin
/FontInfo 8 dict dup begin
/version (001.000) readonly def
/FullName ({family}) readonly def
/FamilyName ({family}) readonly def
/Weight (Medium) readonly def
/ItalicAngle 0 def
/isFixedPitch false def
/UnderlinePosition -100 def
/UnderlineThickness 50 def
end readonly def
/FontName /{font_name} def
/PaintType 0 def
/FontType 1 def
/FontMatrix [0.001 0 0 0.001 0 0] readonly def
/Encoding StandardEncoding def
/FontBBox {{0 -200 600 800}} readonly def
currentdict end
currentfile eexec
"""
    hexed = encrypt(private, EEXEC_KEY, 4).hex()
    lines = [hexed[i:i + 64] for i in range(0, len(hexed), 64)]
    trailer = "\n".join(["0" * 64] * 8) + "\ncleartomark\n"
    return clear + "\n".join(lines) + "\n" + trailer


def charstring_absolute(width, box):
    """The glyph's charstring: a box with a box-shaped hole."""
    hsbw, rmoveto, rlineto, closepath, endchar = 13, 21, 5, 9, 14
    out = number(0) + number(width) + bytes([hsbw])
    if box:
        left, bottom, right, top = box
        x, y = 0, 0  # the current point after hsbw: the side bearing, 0
        contours = [
            [(left, bottom), (right, bottom), (right, top), (left, top)],
            [(left + 60, bottom + 60), (left + 60, top - 60), (right - 60, top - 60), (right - 60, bottom + 60)],
        ]
        for points in contours:
            (sx, sy) = points[0]
            out += number(sx - x) + number(sy - y) + bytes([rmoveto])
            x, y = sx, sy
            for px, py in points[1:]:
                out += number(px - x) + number(py - y) + bytes([rlineto])
                x, y = px, py
            # closepath leaves the current point where the last line ended.
            out += bytes([closepath])
    return out + bytes([endchar])


def write_type1(path, family):
    font_name = family.replace(" ", "")
    with open(path, "w", encoding="ascii") as f:
        f.write(font_program(family, font_name))

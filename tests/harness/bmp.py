"""Reads the uncompressed 24-bit BMP files that skins are made of, for
comparing what the program shows with what its skin holds, and writes BMP
files for the tests' own skins (good ones and ones whose headers lie)."""
import struct

MAGENTA = (255, 0, 255)


class Bitmap:
    """A picture as rows of (r, g, b), the top row first."""

    def __init__(self, rows):
        self.rows = rows
        self.height = len(rows)
        self.width = len(rows[0]) if rows else 0

    def pixel(self, x, y):
        return self.rows[y][x]

    def visible(self, key=MAGENTA):
        """The (x, y) of every pixel that is not the key colour."""
        return {(x, y) for y, row in enumerate(self.rows) for x, c in enumerate(row) if c != key}


def read_bmp(path):
    """The picture of a 24-bit BI_RGB file, bottom-up or top-down; anything
    else fails, since the readers under test decode more than this does."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError(f"{path}: not a BMP file")
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if header < 40 or planes != 1 or bits != 24 or compression != 0 or width <= 0 or height == 0:
        raise ValueError(f"{path}: not an uncompressed 24-bit picture "
                         f"(header {header}, {bits} bits, compression {compression}, {width} x {height})")
    stride = (width * 3 + 3) & ~3
    if len(data) < offset + stride * abs(height):
        raise ValueError(f"{path}: truncated")
    rows = []
    for y in range(abs(height)):
        line = data[offset + y * stride:offset + y * stride + width * 3]
        rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 3)])
    if height > 0:
        rows.reverse()
    return Bitmap(rows)


def encode(width, height, pixels, bits=24, compression=0, offset=None, palette=b"", colours=0):
    """A BMP file: the file header, a 40-byte information header saying what
    it is told (a lying header too), `palette`, then `pixels` as they are.
    A negative height is a top-down picture."""
    if offset is None:
        offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels),
                       2835, 2835, colours, 0)
    return b"BM" + struct.pack("<IHHI", (offset + len(pixels)) & 0xFFFFFFFF, 0, 0, offset) + info + palette + pixels


def write_bmp(path, width, height, pixel):
    """A 24-bit bottom-up BMP file; pixel(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    with open(path, "wb") as f:
        f.write(encode(width, height, b"".join(rows)))

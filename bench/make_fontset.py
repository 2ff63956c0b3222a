#!/usr/bin/python3
"""Makes a font folder of N families for the benchmarks.

    make_fontset.py N OUTDIR

Every family is the same free face (DejaVu Sans, cut down to Basic Latin so
that thousands of copies stay small) under a name of its own, made of
pseudo-random syllables and its index, so that sorting the list is real
work. OUTDIR gets fonts/ with the copies, links to the system's DejaVu Sans
and Liberation Sans (so "Sans Serif", "MS Sans Serif" and "Arial" resolve to
installed faces), fonts.conf (point FONTCONFIG_FILE at it) and a pre-built
fontconfig cache. A second run with the same N finds its stamp and returns
at once.
"""
import hashlib
import io
import multiprocessing
import os
import random
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "harness"))
from fontconf import write_conf  # noqa: E402

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# Installed faces the generic names and the forms' font names resolve to.
SYSTEM_FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
]

ONSETS = ["b", "c", "d", "f", "g", "h", "j", "k", "l", "m", "n", "p", "r",
          "s", "t", "v", "w", "z", "br", "cl", "dr", "fl", "gr", "kr", "pl",
          "st", "tr", "sh", "th", "qu"]
VOWELS = ["a", "e", "i", "o", "u", "y", "ai", "ea", "io", "ou"]
CODAS = ["", "", "", "n", "r", "l", "s", "x", "m", "nd", "rt", "st"]

BASIC_LATIN = list(range(0x20, 0x7F))


def word(rng):
    syllables = rng.randint(1, 3)
    text = "".join(rng.choice(ONSETS) + rng.choice(VOWELS) for _ in range(syllables))
    return (text + rng.choice(CODAS)).capitalize()


def family_names(count):
    """Deterministic, distinct names of at most 31 characters."""
    rng = random.Random(20240229)
    names = []
    for index in range(count):
        words = [word(rng) for _ in range(rng.randint(1, 2))]
        names.append(f"{' '.join(words)} {index:04d}"[-31:].lstrip())
    return names


def subset_source():
    font = TTFont(SOURCE_FONT)
    options = subset.Options()
    options.hinting = False
    options.drop_tables += ["FFTM", "MATH"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=BASIC_LATIN)
    subsetter.subset(font)
    data = io.BytesIO()
    font.save(data)
    return data.getvalue()


def renamed(base, family):
    font = TTFont(io.BytesIO(base), recalcBBoxes=False, recalcTimestamp=False)
    name = font["name"]
    postscript = "".join(ch for ch in family if ch.isalnum()) + "-Book"
    values = {1: family, 2: "Book", 3: f"{family} Book", 4: family,
              6: postscript, 16: family, 17: "Book"}
    name.names = [r for r in name.names if r.nameID not in values]
    for name_id, text in values.items():
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)
    data = io.BytesIO()
    font.save(data)
    return data.getvalue()


_BASE = b""


def write_renamed(job):
    path, family = job
    with open(path, "wb") as f:
        f.write(renamed(_BASE, family))


def stamp_text(count):
    with open(__file__, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    return f"{count} {digest}\n"


def made_already(out, wanted):
    """True when the folder was made by this maker with these settings."""
    try:
        with open(os.path.join(out, "stamp"), encoding="utf-8") as f:
            return f.read() == wanted
    except OSError:
        return False


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        sys.exit(__doc__)
    count = int(sys.argv[1])
    out = os.path.abspath(sys.argv[2])
    stamp = os.path.join(out, "stamp")
    wanted = stamp_text(count)
    if made_already(out, wanted):
        return

    for src in [SOURCE_FONT] + SYSTEM_FONTS:
        if not os.path.exists(src):
            sys.exit(f"make_fontset: {src} is missing (Debian fonts-dejavu-core, fonts-liberation)")
    shutil.rmtree(out, ignore_errors=True)
    fonts = os.path.join(out, "fonts")
    cache = os.path.join(out, "cache")
    os.makedirs(fonts)
    os.makedirs(cache)

    for src in SYSTEM_FONTS:
        os.symlink(src, os.path.join(fonts, os.path.basename(src)))
    # Renaming is the slow part at tens of thousands of families: a few
    # processes share it.
    global _BASE
    _BASE = subset_source()
    jobs = [(os.path.join(fonts, f"bench{index:05d}.ttf"), family)
            for index, family in enumerate(family_names(count))]
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        for _ in pool.imap_unordered(write_renamed, jobs, chunksize=256):
            pass

    write_conf(out, fonts, cache)
    with open(stamp, "w", encoding="utf-8") as f:
        f.write(wanted)


if __name__ == "__main__":
    main()

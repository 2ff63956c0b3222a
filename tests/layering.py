#!/usr/bin/env python3
"""Checks every include of the program's libraries against the floors that
docs/ARCHITECTURE.md describes. Prints each include that runs against them
and exits 1; exits 0 when there is none.

    layering.py [SOURCE_ROOT]     check the sources (default: this checkout)
    layering.py --self-test       check that a small tree of known faults is caught
"""

import pathlib
import re
import sys
import tempfile

# Who may include whom: a library's own headers are always allowed.
PLATFORM_ROOMS = {
    "platform/core": set(),
    "platform/graphics": {"platform/core"},
    "platform/store": {"platform/core"},
    "platform/desktop": {"platform/core", "platform/graphics"},
    "platform/fonts": {"platform/core"},
    "platform/archive": set(),
}
ALL_PLATFORM = set(PLATFORM_ROOMS)
LIBRARIES = {
    **PLATFORM_ROOMS,
    "skin": ALL_PLATFORM,
    "fontctl": ALL_PLATFORM,
    "widgets": ALL_PLATFORM,
    "skinui": ALL_PLATFORM | {"skin", "fontctl", "widgets"},
    "app": ALL_PLATFORM | {"skin", "fontctl", "widgets", "skinui"},
}

# What only the platform layer may include: the system's libraries, its own
# headers, and file access.
SYSTEM_PREFIXES = ("fontconfig/", "xcb/", "X11/", "unicode/", "sys/", "linux/", "freetype/", "harfbuzz/")
FILE_ACCESS = {"QFile", "QDir", "QFileInfo", "QSaveFile", "QTemporaryFile", "QDirIterator",
               "QFileSystemWatcher", "QLockFile", "QStorageInfo", "fstream", "filesystem"}
# Compiler headers (vector intrinsics) are not the system's.
COMPILER_HEADER = re.compile(r"^[a-z0-9]*intrin\.h$")
# Headers of the build itself, not of a library.
GENERATED = {"GlyphoraVersion.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def library_of(rel):
    """The library a source file belongs to ("platform/fonts", "skin"), and
    whether it is one of its tests; None for files outside the libraries."""
    parts = rel.parts
    if len(parts) < 3 or parts[0] != "src":
        return None, False
    if parts[1] == "platform":
        if len(parts) < 4:
            return None, False
        return "platform/" + parts[2], "tests" in parts[3:-1]
    return parts[1], "tests" in parts[2:-1]


def target_library(header):
    """The library a path-form include names, or None."""
    for lib in sorted(LIBRARIES, key=len, reverse=True):
        if header.startswith(lib + "/"):
            return lib
    return None


def check_file(path, rel):
    lib, is_test = library_of(rel)
    if lib is None:
        return []
    faults = []
    allowed = LIBRARIES[lib] | {lib}
    on_platform = lib.startswith("platform/")
    text = path.read_text(encoding="utf-8", errors="replace")
    for match in INCLUDE.finditer(text):
        kind, header = match.groups()
        line = text.count("\n", 0, match.start()) + 1
        where = f"{rel}:{line}: #include {kind}{header}{'>' if kind == '<' else kind}"
        if kind == '"' and "/" not in header and (path.parent / header).exists():
            continue  # a sibling of the same folder
        if header.startswith("platform/") and target_library(header) is None:
            faults.append(f"{where}: names no platform room (platform/<room>/Name.h)")
            continue
        target = target_library(header)
        if target is not None:
            if target not in allowed and not (is_test and target == lib):
                faults.append(f"{where}: {lib} may not include {target}")
            continue
        if kind == '"':
            if not is_test:
                faults.append(f'{where}: a quoted include names a file of the same folder')
            continue
        if is_test or on_platform or header in GENERATED:
            continue
        base = header.split("/")[-1]
        if header.startswith(SYSTEM_PREFIXES):
            faults.append(f"{where}: only platform includes the system's libraries")
        elif header.endswith(".h") and "/" not in header and not COMPILER_HEADER.match(header):
            faults.append(f"{where}: only platform includes system headers")
        elif base in FILE_ACCESS:
            faults.append(f"{where}: only platform accesses files")
    return faults


def check_tree(root):
    faults = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix in (".h", ".cpp") and path.is_file():
            faults += check_file(path, path.relative_to(root))
    return faults


def self_test():
    """A tree of one sound and one faulty include per rule: each fault is
    reported, the sound file is not."""
    cases = {
        "src/skin/Good.cpp": ('#include "Good.h"\n#include <platform/graphics/Bitmap.h>\n'
                              "#include <QString>\n#include <emmintrin.h>\n#include <vector>\n", None),
        "src/skin/Good.h": ("#pragma once\n", None),
        "src/skin/Up.cpp": ("#include <app/Unit1.h>\n", "skin may not include app"),
        "src/fontctl/Side.cpp": ("#include <skin/RirudovSkin.h>\n", "fontctl may not include skin"),
        "src/platform/core/Up.cpp": ("#include <platform/graphics/Bitmap.h>\n",
                                     "platform/core may not include platform/graphics"),
        "src/platform/fonts/Ok.cpp": ("#include <fontconfig/fontconfig.h>\n#include <unistd.h>\n", None),
        "src/widgets/Flat.cpp": ("#include <platform/Window.h>\n", "names no platform room"),
        "src/skinui/Sys.cpp": ("#include <unistd.h>\n", "system headers"),
        "src/app/Xcb.cpp": ("#include <xcb/xcb.h>\n", "system's libraries"),
        "src/skin/File.cpp": ("#include <QFile>\n", "accesses files"),
        "src/skinui/Reach.cpp": ('#include "../app/Unit1.h"\n', "same folder"),
        "src/skin/tests/T.cpp": ('#include <skin/Good.h>\n#include "TestSupport.h"\n#include <sys/stat.h>\n'
                                 "#include <platform/store/IniFile.h>\n", None),
        "src/widgets/tests/T.cpp": ("#include <skinui/Unit4.h>\n", "widgets may not include skinui"),
    }
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, (text, _) in cases.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        (root / "src/app/Unit1.h").write_text("")
        faults = check_tree(root)
    failed = False
    for name, (_, expected) in cases.items():
        found = [f for f in faults if f.startswith(name + ":")]
        if expected is None and found:
            print(f"self-test: {name} reported though sound: {found}")
            failed = True
        elif expected is not None and not any(expected in f for f in found):
            print(f"self-test: {name} not reported as '{expected}' (got {found})")
            failed = True
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check_tree(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layering (see docs/ARCHITECTURE.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""Skins for end-to-end tests: the bundled skins beside the build's program,
and a program folder of a test's own, a copy of the program beside a Skins/
folder, where a test adds skins and breaks them without touching the
build's (tests run in parallel)."""
import os
import shutil
import tempfile

import bmp

BUTTONS = ("MenuButton", "MinimizeButton", "ExitButton")
# The settings panel keeps its built-in size whatever the skin says.
PANEL_SIZE = (263, 113)


def bundled(name="Roviz"):
    """The folder of a skin the build made beside its program."""
    return os.path.join(os.path.dirname(os.path.realpath(os.environ["GLYPHORA_BIN"])), "Skins", name)


class Skin:
    """A skin folder: its pictures and the values of its coord.ini."""

    def __init__(self, folder):
        self.folder = folder
        self.name = os.path.basename(folder)

    def path(self, file_name):
        return os.path.join(self.folder, file_name)

    def bitmap(self, file_name):
        return bmp.read_bmp(self.path(file_name))

    def values(self):
        """{section: {key: value}} of coord.ini, names in lower case; the
        first of duplicates counts, as for the program."""
        found, section = {}, None
        with open(self.path("coord.ini"), encoding="latin-1") as f:
            for line in f:
                line = line.strip()
                if line.startswith("[") and line.endswith("]"):
                    section = found.setdefault(line[1:-1].strip().lower(), {})
                elif section is not None and "=" in line and not line.startswith(";"):
                    key, value = line.split("=", 1)
                    section.setdefault(key.strip().lower(), value.strip())
        return found

    def rect(self, section):
        """(left, top, width, height) that coord.ini gives a control of the
        main window or a title button; the settings panel and a button
        without a size in the file take their own."""
        v = self.values()[section.lower()]
        if section.lower() == "settingforfont":
            return (int(v["left"]), int(v["top"]), *PANEL_SIZE)
        if section in BUTTONS and "width" not in v:
            mask = self.bitmap(f"mask_{section}.bmp")
            return (int(v["left"]), int(v["top"]), mask.width, mask.height)
        return tuple(int(v[k]) for k in ("left", "top", "width", "height"))

    def colour(self, section, key):
        """A colour of coord.ini written as plain "r,g,b", as (r, g, b)."""
        return tuple(int(p) for p in self.values()[section.lower()][key.lower()].split(","))

    def set_values(self, changes):
        """Rewrites coord.ini with {section: {key: value}} changed or added
        (the rest of the file kept); a value of None removes the key."""
        wanted = {s.lower(): {k.lower(): (k, v) for k, v in keys.items()} for s, keys in changes.items()}
        names = {s.lower(): s for s in changes}
        out, section = [], None

        def flush():
            for key, value in wanted.get(section, {}).values():
                if value is not None:
                    out.append(f"{key}={value}")
            wanted.pop(section, None)

        with open(self.path("coord.ini"), encoding="latin-1") as f:
            lines = f.read().splitlines()
        for line in lines:
            text = line.strip()
            if text.startswith("[") and text.endswith("]"):
                flush()
                section = text[1:-1].strip().lower()
            elif section in wanted and "=" in text and not text.startswith(";"):
                key = text.split("=", 1)[0].strip().lower()
                if key in wanted[section]:
                    name, value = wanted[section].pop(key)
                    if value is not None:
                        out.append(f"{name}={value}")
                    continue
            out.append(line)
        flush()
        for section in list(wanted):
            out += ["", f"[{names[section]}]"]
            flush()
        with open(self.path("coord.ini"), "w", encoding="latin-1") as f:
            f.write("\n".join(out) + "\n")


class ProgramFolder:
    """A temporary folder holding the program (a hard link to the build's,
    or a copy) and a Skins/ folder of the test's own; made inside `parent`
    when given (a session's folder, removed with it whatever happens)."""

    def __init__(self, parent=None):
        self.path = tempfile.mkdtemp(prefix="glyphora-program-", dir=parent)
        self.binary = os.path.join(self.path, "glyphora")
        source = os.path.realpath(os.environ["GLYPHORA_BIN"])
        try:
            os.link(source, self.binary)
        except OSError:
            shutil.copy2(source, self.binary)
        os.mkdir(os.path.join(self.path, "Skins"))

    def add_skin(self, name, like="Roviz"):
        """A new skin folder `name`, a copy of the bundled skin `like`."""
        folder = os.path.join(self.path, "Skins", name)
        shutil.copytree(bundled(like), folder)
        return Skin(folder)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def write_settings(config_home, **values):
    """The program's settings file with these values in its group, replacing
    any earlier file."""
    folder = os.path.join(config_home, "Glyphora")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    with open(os.path.join(folder, "Glyphora.conf"), "w", encoding="utf-8") as f:
        f.write("[Glyphora]\n" + "".join(f"{k}={v}\n" for k, v in values.items()))

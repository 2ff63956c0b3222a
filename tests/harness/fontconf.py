"""A private fontconfig setup over one font folder, shared by the test font
setup and the benchmark font sets."""
import os
import subprocess

# Only these pieces of the system's configuration: "Arial" to its metric
# twin, and the generic families to DejaVu. The rest of conf.d would hide
# bitmap fonts.
SYSTEM_CONF = [
    "/etc/fonts/conf.d/30-metric-aliases.conf",
    "/etc/fonts/conf.d/45-latin.conf",
    "/etc/fonts/conf.d/49-sansserif.conf",
    "/etc/fonts/conf.d/60-latin.conf",
]


def write_conf(out, fonts, cache, more_fonts=()):
    """Writes OUT/fonts.conf over the folder FONTS (and the folders
    MORE_FONTS, which need not exist) with its cache in CACHE, builds the
    cache, and returns the configuration's path."""
    includes = "\n".join(f'  <include ignore_missing="yes">{c}</include>' for c in SYSTEM_CONF)
    more = "".join(f"\n  <dir>{d}</dir>" for d in more_fonts)
    conf = f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{fonts}</dir>{more}
  <cachedir>{cache}</cachedir>
{includes}
</fontconfig>
"""
    path = os.path.join(out, "fonts.conf")
    with open(path, "w", encoding="utf-8") as f:
        f.write(conf)
    env = dict(os.environ, FONTCONFIG_FILE=path)
    subprocess.run(["fc-cache", "-f"], env=env, check=True, stdout=subprocess.DEVNULL)
    return path

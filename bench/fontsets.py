#!/usr/bin/python3
"""Glyphora at large font sets: Page Down through pages never shown, a click's
preview, and the opening of every window.

    fontsets.py [--bench BIN] [--fonts DIR] [--sizes 100,5000,50000] [--runs 3]

Runs glyphora_fontset_bench (one measurement per process, every cache cold)
for each font set DIR/N, on Qt's offscreen platform with a fresh home:
Page Down 40 times from the top of Glyphora's list and of the reference list
(each key and its repaint), 30 clicks on shown families never chosen before
(until the main window has repainted with the preview in that face), and the
first opening of the character map, Setup, About and Browse skins windows
(until the end of the window's first paint), each window --runs times.
Targets at the largest set: Page Down median within 16 ms and worst within
33 ms, a click within 16 ms; every window within 50 ms at every set.
A missed target is reported, not an error: the exit status is non-zero only
when the harness itself fails.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.environ.get("GLYPHORA_BUILD") or os.path.join(os.path.dirname(HERE), "build")
FONTSETS = os.environ.get("GLYPHORA_FONTSETS") or os.path.join(BUILD, "bench-fonts")

PAGE_MEDIAN_MS = 16
PAGE_WORST_MS = 33
CLICK_MS = 16
WINDOW_MS = 50
WINDOWS = ["window-charmap", "window-setup", "window-about", "window-skins"]


def run(program, fontconf, what):
    """(median ms, worst ms) of one process's measurement."""
    home = tempfile.mkdtemp(prefix="glyphora-fontsets-")
    try:
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, FONTCONFIG_FILE=fontconf, QT_QPA_PLATFORM="offscreen", HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=runtime)
        done = subprocess.run([program, what], env=env, cwd=home, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, timeout=300)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    for line in done.stdout.splitlines():
        words = line.split()
        if len(words) == 5 and words[0] == "result" and words[1] == what and words[2] != "-":
            return float(words[2]), float(words[3])
    sys.exit(f"fontsets.py: {what} gave no result (status {done.returncode}):\n{done.stdout}")


def verdict(ok):
    return "PASS" if ok else "FAIL"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bench", default=os.path.join(BUILD, "bin", "glyphora_fontset_bench"))
    parser.add_argument("--fonts", default=FONTSETS)
    parser.add_argument("--sizes", default="100,5000,50000")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    if not os.access(args.bench, os.X_OK):
        sys.exit(f"fontsets.py: {args.bench} is missing; build glyphora_fontset_bench first")

    rows = []
    for n in sizes:
        fontconf = os.path.join(args.fonts, str(n), "fonts.conf")
        if not os.path.isfile(fontconf):
            sys.exit(f"fontsets.py: font set {fontconf} is missing; run make_fontset.py {n}")
        print(f"N={n} ...", flush=True)
        row = {"n": n}
        for what in ["pagedown-glyphora", "pagedown-reference", "click"]:
            row[what] = run(args.bench, fontconf, what)
        for what in WINDOWS:
            row[what] = statistics.median(run(args.bench, fontconf, what)[0] for _ in range(args.runs))
        rows.append(row)

    largest = max(sizes)
    print()
    print(f"{'N':>6} | {'Page Down ms (median / worst)':>29} {'reference':>17} | {'click ms (median / worst)':>25}")
    for row in rows:
        (gm, gw), (rm, rw), (cm, cw) = row["pagedown-glyphora"], row["pagedown-reference"], row["click"]
        page = verdict(gm <= PAGE_MEDIAN_MS and gw <= PAGE_WORST_MS) if row["n"] == largest else "    "
        click = verdict(cw <= CLICK_MS) if row["n"] == largest else "    "
        print(f"{row['n']:>6} | {gm:12.1f} / {gw:6.1f} {page:4} {rm:8.1f} / {rw:6.1f} |"
              f" {cm:12.1f} / {cw:6.1f} {click}")
    print(f"Targets at N={largest}: Page Down median <= {PAGE_MEDIAN_MS} ms, worst <= {PAGE_WORST_MS} ms"
          f" (pages never shown, 40 keys); a click's preview <= {CLICK_MS} ms (worst of 30).")
    print()
    print(f"{'N':>6} | " + " ".join(f"{w[7:]:>10}" for w in WINDOWS) + "  (first opening, ms)")
    for row in rows:
        cells = " ".join(f"{row[w]:7.1f} {'ok' if row[w] <= WINDOW_MS else '!!'}" for w in WINDOWS)
        ok = all(row[w] <= WINDOW_MS for w in WINDOWS)
        print(f"{row['n']:>6} | {cells}  {verdict(ok)}")
    print(f"Target: every window within {WINDOW_MS} ms at every N (medians of {args.runs} processes).")


if __name__ == "__main__":
    main()

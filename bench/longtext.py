#!/usr/bin/python3
"""Start-up with a stored sample text of 4 Mi characters, of four shapes,
against the same start with the short default text.

    longtext.py [--glyphora BIN] [--fonts FONTS.CONF] [--runs 5] [--timeout 60]

Each start has a fresh home whose settings file holds the text; the time is
from just before the spawn to the first paint of the font list (the window
is up, the preview laid out), as startup.py measures it, on one private
Xvfb, the shapes taken in turn. Shapes: one unbroken line of one letter;
one line of three scripts alternating (Greek, Cyrillic, Latin) with no
space; one line of CJK ideographs; ordinary lines of words. Target: each
shape's median at most 3 times the short text's.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import startup  # noqa: E402

LENGTH = 4 * 1024 * 1024
TARGET = 3.0


def shapes():
    def fill(piece):
        return (piece * (LENGTH // len(piece) + 1))[:LENGTH]

    return [
        ("short default text", None),
        ("one unbroken line of one letter", fill("a")),
        ("three scripts alternating", fill("αβγабвabc")),
        ("a CJK line", fill("日本語漢字")),
        ("ordinary lines of words", fill("the quick brown fox jumps over the lazy dog " * 3 + "\r\n")),
    ]


def encode(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def run_once(program, server, fontconf, text, timeout):
    home = tempfile.mkdtemp(prefix="glyphora-bench-home-")
    try:
        if text is not None:
            os.makedirs(os.path.join(home, ".config", "Glyphora"))
            with open(os.path.join(home, ".config", "Glyphora", "Glyphora.conf"), "w", encoding="utf-8") as f:
                f.write("[Glyphora]\nMemoText=" + encode(text) + "\n")
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_RUNTIME_DIR": server.runtime,
            "DISPLAY": server.display, "FONTCONFIG_FILE": fontconf, "QT_QPA_PLATFORM": "xcb",
            "GLYPHORA_PAINT_MARK": "1",
        }
        start = time.monotonic_ns()
        process = subprocess.Popen([program], env=env, cwd=home, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        mark, problem = startup.read_mark(process, start, timeout)
        startup.end_process(process.pid)
        process.returncode = 0
        process.stdout.close()
        return (None, problem) if mark is None else ((mark - start) / 1e6, "")
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--glyphora", default=os.path.join(startup.BUILD, "bin", "glyphora"))
    parser.add_argument("--fonts", default=os.path.join(startup.FONTSETS, "100", "fonts.conf"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args()
    server = startup.XServer()
    try:
        results = {}
        for name, text in shapes():
            times = []
            for _ in range(args.runs):
                ms, problem = run_once(args.glyphora, server, args.fonts, text, args.timeout)
                if ms is None:
                    times = None
                    results[name] = problem
                    break
                times.append(ms)
            if times is not None:
                results[name] = statistics.median(times)
    finally:
        server.close()
    short = results["short default text"]
    print(f"{'stored sample text':34} {'median ms':>10} {'ratio':>7}")
    for name, value in results.items():
        if isinstance(value, str):
            print(f"{name:34} {value}")
            continue
        ratio = value / short if isinstance(short, float) else float("nan")
        verdict = "" if name.startswith("short") else ("PASS" if ratio <= TARGET else "FAIL")
        print(f"{name:34} {value:10.0f} {ratio:7.2f} {verdict}")
    print(f"Target: each 4 Mi character text at most {TARGET:g} times the short text's start.")


if __name__ == "__main__":
    try:
        main()
    except startup.HarnessError as error:
        sys.exit(f"longtext.py: {error}")

#!/usr/bin/python3
"""Time to the first tool tip of a character grid cell.

    tooltip.py [--bench BIN] [--fonts DIR] [--sizes 100,5000] [--runs 11]

Runs glyphora_tooltip_bench in fresh processes on a private X server, once
per run and font set DIR/N, and prints the median time from the first hover
to the tip on screen, and of a second tip. Target: the first tip within
50 ms. The exit status is non-zero only when the harness itself fails.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from startup import BUILD, HarnessError, XServer  # noqa: E402

TARGET_MS = 50.0


def run_once(program, server, fontconf):
    home = tempfile.mkdtemp(prefix="glyphora-bench-home-")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
           "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_RUNTIME_DIR": server.runtime,
           "DISPLAY": server.display, "FONTCONFIG_FILE": fontconf, "QT_QPA_PLATFORM": "xcb"}
    done = subprocess.run([program], env=env, cwd=home, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, timeout=60)
    if done.returncode != 0:
        raise HarnessError(f"{program} failed (status {done.returncode}): {done.stderr}")
    words = done.stdout.split()
    return float(words[1]), float(words[3]), " ".join(words[5:])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bench", default=os.path.join(BUILD, "bench", "glyphora_tooltip_bench"))
    parser.add_argument("--fonts", default=os.environ.get("GLYPHORA_FONTSETS") or os.path.join(BUILD, "bench-fonts"))
    parser.add_argument("--sizes", default="100,5000")
    parser.add_argument("--runs", type=int, default=11)
    args = parser.parse_args()
    if not os.access(args.bench, os.X_OK):
        sys.exit(f"tooltip.py: {args.bench} is missing; build glyphora_tooltip_bench first")

    print(f"{'N':>6} | {'first tip ms':>12} {'next tip ms':>11} {'':4} | tip")
    server = XServer()
    try:
        for n in [int(s) for s in args.sizes.split(",")]:
            fontconf = os.path.join(args.fonts, str(n), "fonts.conf")
            if not os.path.isfile(fontconf):
                sys.exit(f"tooltip.py: font set {fontconf} is missing")
            runs = [run_once(args.bench, server, fontconf) for _ in range(args.runs)]
            first = statistics.median(r[0] for r in runs)
            nxt = statistics.median(r[1] for r in runs)
            verdict = "PASS" if first <= TARGET_MS else "FAIL"
            print(f"{n:>6} | {first:12.2f} {nxt:11.2f} {verdict:4} | {runs[0][2]}")
    except HarnessError as error:
        sys.exit(f"tooltip.py: {error}")
    finally:
        server.close()
    print(f"Target: the first tip within {TARGET_MS:g} ms of the hover (medians of {args.runs} fresh processes).")


if __name__ == "__main__":
    main()

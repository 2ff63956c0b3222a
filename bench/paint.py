#!/usr/bin/python3
"""Page painting cost of Glyphora's font list against the reference list.

    paint.py [--bench BIN] [--fonts DIR] [--sizes 100,5000] [--repetitions 5]

Runs glyphora_paint_bench once per font set DIR/N (fontconfig reads its
configuration once per process), on Qt's offscreen platform, and prints the
median CPU time of one page for both lists with their ratio. Targets:
Glyphora at most 1.5 times the reference, and Glyphora's page cost about the
same for every N (painting must not depend on how many families there are).
The exit status is non-zero only when the harness itself fails.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.environ.get("GLYPHORA_BUILD") or os.path.join(os.path.dirname(HERE), "build")

PAGE_TARGET = 1.5
SCALING_TARGET = 1.25


def run_bench(program, fontconf, n, repetitions):
    """Median CPU microseconds per page: {"glyphora": .., "reference": ..}."""
    result = {}
    for which in ("BM_GlyphoraPage", "BM_ReferencePage"):
        result.update(run_one(program, fontconf, f"{which}/{n}$", repetitions))
    if set(result) != {"glyphora", "reference"}:
        sys.exit(f"paint.py: no results for N={n}; is the benchmark registered for it?")
    return result


def run_one(program, fontconf, wanted, repetitions):
    """One list in a process of its own (see paint_bench.cpp)."""
    scratch = tempfile.mkdtemp(prefix="glyphora-paint-")
    try:
        runtime = os.path.join(scratch, "runtime")
        os.mkdir(runtime, 0o700)
        out = os.path.join(scratch, "result.json")
        env = dict(os.environ, FONTCONFIG_FILE=fontconf, QT_QPA_PLATFORM="offscreen",
                   HOME=scratch, XDG_CONFIG_HOME=os.path.join(scratch, ".config"),
                   XDG_RUNTIME_DIR=runtime)
        command = [program, f"--benchmark_filter={wanted}",
                   f"--benchmark_repetitions={repetitions}",
                   "--benchmark_report_aggregates_only=true",
                   f"--benchmark_out={out}", "--benchmark_out_format=json"]
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, timeout=600)
        if done.returncode != 0 or not os.path.exists(out):
            sys.exit(f"paint.py: {program} failed (status {done.returncode}):\n{done.stdout}")
        with open(out, encoding="utf-8") as f:
            report = json.load(f)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    result = {}
    for entry in report["benchmarks"]:
        if entry.get("error_occurred"):
            sys.exit(f"paint.py: {entry['name']}: {entry.get('error_message')}")
        if entry.get("aggregate_name") != "median":
            continue
        which = "glyphora" if entry["run_name"].startswith("BM_GlyphoraPage") else "reference"
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[entry["time_unit"]]
        result[which] = (entry["cpu_time"] * scale, int(entry.get("items", 0)))
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bench", default=os.path.join(BUILD, "bench", "glyphora_paint_bench"))
    parser.add_argument("--fonts", default=os.environ.get("GLYPHORA_FONTSETS") or os.path.join(BUILD, "bench-fonts"))
    parser.add_argument("--sizes", default="100,5000")
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    try:
        sizes = [int(s) for s in args.sizes.split(",")]
    except ValueError:
        parser.error(f"--sizes must be numbers separated by commas, not '{args.sizes}'")
    if not os.access(args.bench, os.X_OK):
        sys.exit(f"paint.py: {args.bench} is missing; build glyphora_paint_bench first")

    rows = []
    for n in sizes:
        fontconf = os.path.join(args.fonts, str(n), "fonts.conf")
        if not os.path.isfile(fontconf):
            sys.exit(f"paint.py: font set {fontconf} is missing")
        print(f"N={n}: painting pages ...", flush=True)
        rows.append((n, run_bench(args.bench, fontconf, n, args.repetitions)))

    print()
    print(f"{'N':>6} | {'Glyphora us/page':>16} {'reference us/page':>17} {'ratio':>6} {'page':5} | items painted")
    for n, result in rows:
        (g_us, g_items), (r_us, r_items) = result["glyphora"], result["reference"]
        ratio = g_us / r_us
        verdict = "PASS" if ratio <= PAGE_TARGET else "FAIL"
        print(f"{n:>6} | {g_us:16.1f} {r_us:17.1f} {ratio:6.2f} {verdict:5} | {g_items} / {r_items}")
    print(f"Target: Glyphora's page at most {PAGE_TARGET} times the reference's"
          f" (medians of {args.repetitions} repetitions, CPU time).")
    if len(rows) > 1:
        smallest, largest = rows[0], rows[-1]
        scaling = largest[1]["glyphora"][0] / smallest[1]["glyphora"][0]
        verdict = "PASS" if scaling <= SCALING_TARGET else "FAIL"
        print(f"Glyphora's page at N={largest[0]} against N={smallest[0]}: {scaling:.2f}"
              f" (target at most {SCALING_TARGET}) {verdict}")


if __name__ == "__main__":
    main()

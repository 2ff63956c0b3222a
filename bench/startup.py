#!/usr/bin/python3
"""Start-up time and peak memory of Glyphora against the reference window.

    startup.py [--glyphora BIN] [--reference BIN] [--fonts DIR] [--sizes 100,1000,5000]
               [--runs 11] [--timeout 30] [--verbose]

For each font set DIR/N (made by make_fontset.py) a private X server is
started; then Glyphora and the reference program run alternately, each with
a fresh home. A run is timed from just before the program is spawned to the
"painted <ns>" mark it prints after the first paint of its font list (both
on CLOCK_MONOTONIC); the program is then ended and its peak resident size is
read from the kernel. The first run of each program is a warm-up and is not
counted. The table compares medians against the targets; a missed target is
reported, not an error: the exit status is non-zero only when the harness
itself fails.
"""
import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.environ.get("GLYPHORA_BUILD") or os.path.join(os.path.dirname(HERE), "build")

FONTSETS = os.environ.get("GLYPHORA_FONTSETS") or os.path.join(BUILD, "bench-fonts")

# Ratios to the reference: at small sets about the same; from 5,000
# families on, half the time and 0.6 of the memory, and the first paint at
# 50,000 within 0.35 s.
SMALL_SET = 5000
SMALL_TIME_TARGET = 1.15
SMALL_MEMORY_TARGET = 1.15
LARGE_TIME_TARGET = 0.5
LARGE_MEMORY_TARGET = 0.6
TIME_AT_50000_MS = 350


class HarnessError(Exception):
    pass


class XServer:
    """A private Xvfb with its own runtime folder."""

    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="glyphora-bench-run-")
        os.chmod(self.runtime, 0o700)
        read_fd, write_fd = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                 "-noreset", "-nolisten", "tcp"],
                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as error:
            raise HarnessError(f"cannot start Xvfb: {error}") from error
        finally:
            os.close(write_fd)
        try:
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_fd], [], [], left)[0]:
                    raise HarnessError("Xvfb did not report its display within 20 s")
                chunk = os.read(read_fd, 64)
                if not chunk:
                    raise HarnessError("Xvfb ended before reporting its display")
                number += chunk
            self.display = ":" + number.decode().strip()
        except BaseException:
            self.close()
            raise
        finally:
            os.close(read_fd)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


def end_process(pid):
    """SIGTERM, SIGKILL after 2 s; returns (wait status, peak resident bytes)."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    deadline = time.monotonic() + 2
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done:
            return status, usage.ru_maxrss * 1024
        if time.monotonic() >= deadline:
            break
        time.sleep(0.01)
    os.kill(pid, signal.SIGKILL)
    _, status, usage = os.wait4(pid, 0)
    return status, usage.ru_maxrss * 1024


def run_once(program, server, fontconf, timeout):
    """One start: (milliseconds to the mark, peak bytes), or (None, error text)."""
    home = tempfile.mkdtemp(prefix="glyphora-bench-home-")
    try:
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_RUNTIME_DIR": server.runtime,
            "DISPLAY": server.display,
            "FONTCONFIG_FILE": fontconf,
            "QT_QPA_PLATFORM": "xcb",
            "GLYPHORA_PAINT_MARK": "1",
        }
        errors = tempfile.TemporaryFile()
        start = time.monotonic_ns()
        process = subprocess.Popen([program], env=env, cwd=home, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=errors)
        mark, problem = read_mark(process, start, timeout)
        status, peak = end_process(process.pid)
        process.returncode = 0  # reaped above
        process.stdout.close()
        if mark is None:
            if problem.startswith("ended"):
                problem = f"ended (status {os.waitstatus_to_exitcode(status)}) without a paint mark"
            errors.seek(0)
            tail = errors.read().decode(errors="replace").strip().splitlines()[-3:]
            return None, problem + ("; stderr: " + " | ".join(tail) if tail else "")
        return (mark - start) / 1e6, peak
    finally:
        shutil.rmtree(home, ignore_errors=True)


def read_mark(process, start, timeout):
    buffer = b""
    deadline = time.monotonic() + timeout
    fd = process.stdout.fileno()
    while True:
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            words = line.split()
            if len(words) == 2 and words[0] == b"painted" and words[1].isdigit():
                mark = int(words[1])
                if mark < start:
                    return None, "paint mark lies before the start (not CLOCK_MONOTONIC?)"
                return mark, ""
        left = deadline - time.monotonic()
        if left <= 0:
            return None, f"no paint mark within {timeout:g} s"
        if not select.select([fd], [], [], left)[0]:
            continue
        chunk = os.read(fd, 4096)
        if not chunk:
            return None, "ended without a paint mark"
        buffer += chunk


def measure(programs, fontconf, runs, timeout, verbose):
    """Per program: list of (ms, bytes) after the warm-up, or an error text."""
    results = {name: [] for name in programs}
    failed = {}
    server = XServer()
    try:
        for run in range(runs):
            for name, program in programs.items():
                if name in failed:
                    continue
                ms, peak = run_once(program, server, fontconf, timeout)
                if ms is None:
                    failed[name] = peak
                    continue
                if verbose:
                    print(f"  {name} run {run}: {ms:.1f} ms, {peak / 2**20:.1f} MiB"
                          f"{' (warm-up)' if run == 0 else ''}", flush=True)
                if run > 0:
                    results[name].append((ms, peak))
    finally:
        server.close()
    return {name: failed.get(name, results[name]) for name in programs}


def ratio_cell(mine, theirs, target):
    if mine is None or theirs is None:
        return "     -", "  -  "
    ratio = mine / theirs
    return f"{ratio:6.2f}", "PASS " if ratio <= target else "FAIL "


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--glyphora", default=os.path.join(BUILD, "bin", "glyphora"))
    parser.add_argument("--reference", default=os.path.join(BUILD, "bench", "glyphora_reference"))
    parser.add_argument("--fonts", default=FONTSETS)
    parser.add_argument("--sizes", default="100,1000,5000,20000,50000")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    try:
        sizes = [int(s) for s in args.sizes.split(",")]
    except ValueError:
        parser.error(f"--sizes must be numbers separated by commas, not '{args.sizes}'")
    if args.runs < 2:
        parser.error("--runs must be at least 2: the first run is a warm-up")
    programs = {"glyphora": args.glyphora, "reference": args.reference}
    for name, program in programs.items():
        if not os.access(program, os.X_OK):
            raise HarnessError(f"{name} program {program} is missing; build it first")
    # Without its default skin the program stops at the error box and never paints.
    # The skins lie beside the program file itself, not beside a launcher link to it.
    default_skin = os.path.join(os.path.dirname(os.path.realpath(args.glyphora)), "Skins", "Roviz",
                                "mask_MainForm.bmp")
    if not os.path.isfile(default_skin):
        raise HarnessError(f"{default_skin} is missing; build the skins (target glyphora_skins)")
    if shutil.which("Xvfb") is None:
        raise HarnessError("Xvfb is missing (Debian package xvfb)")

    rows = []
    notes = []
    for n in sizes:
        fontconf = os.path.join(args.fonts, str(n), "fonts.conf")
        if not os.path.isfile(fontconf):
            raise HarnessError(f"font set {fontconf} is missing; run make_fontset.py {n} {os.path.dirname(fontconf)}")
        print(f"N={n}: {args.runs} runs each ...", flush=True)
        measured = measure(programs, fontconf, args.runs, args.timeout, args.verbose)
        row = {"n": n}
        for name, value in measured.items():
            if isinstance(value, str):
                notes.append(f"N={n} {name}: {value}")
                row[name] = (None, None)
            else:
                row[name] = (statistics.median(ms for ms, _ in value),
                             statistics.median(peak for _, peak in value) / 2**20)
        rows.append(row)

    print()
    print(f"{'N':>6} | {'Glyphora ms':>11} {'reference ms':>12} {'ratio':>6} {'time':5} |"
          f" {'Glyphora MiB':>12} {'reference MiB':>13} {'ratio':>6} {'memory':6}")
    for row in rows:
        (g_ms, g_mib), (r_ms, r_mib) = row["glyphora"], row["reference"]
        large = row["n"] >= SMALL_SET
        t_ratio, t_verdict = ratio_cell(g_ms, r_ms, LARGE_TIME_TARGET if large else SMALL_TIME_TARGET)
        m_ratio, m_verdict = ratio_cell(g_mib, r_mib, LARGE_MEMORY_TARGET if large else SMALL_MEMORY_TARGET)
        if row["n"] == 50000 and g_ms is not None and g_ms > TIME_AT_50000_MS:
            t_verdict = "FAIL "
        cell = lambda v, w: f"{v:{w}.1f}" if v is not None else f"{'-':>{w}}"
        print(f"{row['n']:>6} | {cell(g_ms, 11)} {cell(r_ms, 12)} {t_ratio} {t_verdict} |"
              f" {cell(g_mib, 12)} {cell(r_mib, 13)} {m_ratio} {m_verdict}")
    print(f"Targets: below {SMALL_SET} families time and peak memory ratios <= {SMALL_TIME_TARGET};"
          f" from {SMALL_SET} on time <= {LARGE_TIME_TARGET} and memory <= {LARGE_MEMORY_TARGET},"
          f" and at 50000 the first paint within {TIME_AT_50000_MS} ms"
          f" (medians of {args.runs - 1} runs after one warm-up).")
    for note in notes:
        print("NOTE " + note)


if __name__ == "__main__":
    try:
        main()
    except HarnessError as error:
        sys.exit(f"startup.py: {error}")

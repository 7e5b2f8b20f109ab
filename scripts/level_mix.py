#!/usr/bin/env python3
"""Measures the window's mix of each level's autoplay runs.

Each run plays one level in a window (under xvfb) with SDL's disk driver, which writes the
mix the game hands the device to a file: mono float32 at the clips' rate. The trace gives
the game times of the level's start and result events; the figures are taken over that
span: the peak (and how many samples reach full scale), the RMS in dBFS, and the longest
stretch quieter than the silence floor.

    python3 scripts/level_mix.py [--bin build/release/ninefold] [--levels 1-9] [--modes win,lose]

The game clock and the device start within a frame or two of each other, so a game time
is taken as the same time in the file; the span is cut a quarter second short at each end
to keep clear of that slack.
"""
import argparse
import array
import math
import os
import re
import subprocess
import sys
import tempfile

RATE = 44100
SILENCE_DBFS = -60.0   # a 50 ms window quieter than this counts as silent
WINDOW = RATE // 20


def run_level(binary, level, mode, work):
    raw = os.path.join(work, f"l{level}_{mode}.raw")
    data = os.path.join(work, f"d{level}_{mode}")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    goal = "--autoplay" if mode == "win" else "--autoplay=lose"
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 540x960x24", binary, "--level", str(level), goal,
           "--levels", "1", "--trace", "--data-dir", data]
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600).stdout
    start = result = None
    for line in out.splitlines():
        m = re.match(r"([\d.]+) f\d+ event Level_(\d+)_(\w+)", line)
        if not m or int(m.group(2)) != level:
            continue
        if m.group(3) == "Start" and start is None:
            start = float(m.group(1))
        elif m.group(3) in ("Win", "Fail") and start is not None and result is None:
            result = (float(m.group(1)), m.group(3))
    samples = array.array("f")
    with open(raw, "rb") as f:
        samples.frombytes(f.read())
    return samples, start, result


def figures(samples, start, end):
    a = max(0, int((start + 0.25) * RATE))
    b = min(len(samples), int((end - 0.25) * RATE))
    span = samples[a:b]
    if not span:
        return None
    peak = max(abs(v) for v in span)
    full = sum(1 for v in span if abs(v) >= 0.999)
    rms = math.sqrt(sum(v * v for v in span) / len(span))
    floor = 10 ** (SILENCE_DBFS / 20)
    longest = run = 0
    for w in range(0, len(span) - WINDOW + 1, WINDOW):
        chunk = span[w:w + WINDOW]
        quiet = math.sqrt(sum(v * v for v in chunk) / WINDOW) < floor
        run = run + 1 if quiet else 0
        longest = max(longest, run)
    db = lambda x: 20 * math.log10(x) if x > 0 else float("-inf")
    return {"peak": db(peak), "full": full, "rms": db(rms), "silence": longest * WINDOW / RATE,
            "seconds": len(span) / RATE}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", default="build/release/ninefold")
    p.add_argument("--levels", default="1-9")
    p.add_argument("--modes", default="win,lose")
    args = p.parse_args()
    lo, _, hi = args.levels.partition("-")
    levels = range(int(lo), int(hi or lo) + 1)
    bad = False
    print("| level | run | result | span s | peak dBFS | samples at full scale | RMS dBFS | longest silence s |")
    print("|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        for level in levels:
            for mode in args.modes.split(","):
                samples, start, result = run_level(args.bin, level, mode, work)
                if start is None or result is None:
                    print(f"| {level} | {mode} | no start or result in the trace | | | | | |")
                    bad = True
                    continue
                f = figures(samples, start, result[0])
                if f is None:
                    print(f"| {level} | {mode} | {result[1]} | the file ends before the result | | | | |")
                    bad = True
                    continue
                ok = f["full"] == 0 and f["rms"] > -35.0 and f["silence"] <= 2.0
                bad |= not ok
                print(f"| {level} | {mode} | {result[1]} | {f['seconds']:.1f} | {f['peak']:.1f} | {f['full']} | "
                      f"{f['rms']:.1f} | {f['silence']:.2f} |{'' if ok else ' FAILS'}")
                sys.stdout.flush()
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

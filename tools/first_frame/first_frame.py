#!/usr/bin/env python3
"""Exec to the first window frame on screen, and exec to exit, of `ninefold --bench-frames 1`.

    tools/first_frame/first_frame.py [-n RUNS] BINARY [BINARY...] [-- EXTRA ARGS]

Several binaries are run in turn, round after round, so a busy machine slows them alike;
prints the median and every run of each. Needs a display (DISPLAY, e.g. Xvfb) and cc.
The first frame is when SDL_GL_SwapWindow first returns (first_swap.c, preloaded).
"""
import argparse, os, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
ap = argparse.ArgumentParser()
ap.add_argument('-n', type=int, default=5)
ap.add_argument('binaries', nargs='+')
args, extra = ap.parse_known_args()
extra = [a for a in extra if a != '--']

shim = os.path.join(tempfile.gettempdir(), 'ninefold_first_swap.so')
subprocess.run(['cc', '-O2', '-shared', '-fPIC', os.path.join(here, 'first_swap.c'), '-o', shim, '-ldl'], check=True)
env = dict(os.environ, LD_PRELOAD=shim)
env.setdefault('LIBGL_ALWAYS_SOFTWARE', '1')
runs = {b: ([], []) for b in args.binaries}
with tempfile.TemporaryDirectory() as data:
    for _ in range(args.n):
        for i, b in enumerate(args.binaries):
            t0 = time.monotonic()
            p = subprocess.run([b, '--bench-frames', '1', '--data-dir', os.path.join(data, str(i))] + extra,
                               capture_output=True, env=env, text=True)
            total = time.monotonic() - t0
            swaps = [float(l.split()[1]) for l in p.stderr.splitlines() if l.startswith('FIRSTSWAP ')]
            if p.returncode != 0 or not swaps:
                sys.exit(f'{b}: no frame (exit {p.returncode})\n{p.stderr}')
            runs[b][0].append((swaps[0] - t0) * 1000)
            runs[b][1].append(total * 1000)
for b, (first, total) in runs.items():
    print(f'{b}: exec to first frame median {statistics.median(first):.0f} ms {sorted(round(x) for x in first)}; '
          f'exec to exit median {statistics.median(total):.0f} ms')

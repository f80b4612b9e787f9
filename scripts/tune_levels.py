#!/usr/bin/env python3
"""Tunes the move or second limit of levels until the greedy bot's win rate meets the target curve.

    python3 scripts/tune_levels.py 31-40 [--runs 200] [--jobs 6] [--close 0.05] [--stars]

For each level it plays `quince bot --level N --runs R --json`, and while the win rate is further
than --close from the level's target it moves the LIMIT line of Resources/Levels/N.txt (a secant
step between the two nearest measurements, else a step sized by the gap), keeping the limit that
came closest. With --stars the STARS line is then set from the mean score of the last
measurement (0.45, 1 and 1.35 times it, in hundreds; never above a score goal). Nothing else in a
level changes, so its idea stays. Run from the source tree after building.
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QUINCE = os.environ.get("QUINCE", os.path.join(ROOT, "build", "app", "quince"))


def level_path(n):
    return os.path.join(ROOT, "Resources", "Levels", f"{n}.txt")


def read_limit(n):
    text = open(level_path(n)).read()
    m = re.search(r"^LIMIT\s*(\d+)\s*/\s*(\d+)\s*$", text, re.M)
    return int(m.group(1)), int(m.group(2))


def replace_line(n, key, value):
    path = level_path(n)
    text = open(path).read()
    text, count = re.subn(rf"^{key}.*$", value, text, count=1, flags=re.M)
    if count != 1:
        sys.exit(f"tune_levels: {path} has no {key} line")
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def measure(n, runs, jobs):
    out = subprocess.run([QUINCE, "bot", "--level", str(n), "--runs", str(runs), "--jobs", str(jobs), "--json"],
                         check=True, capture_output=True, text=True).stdout
    level = json.loads(out)["levels"][0]
    return level["winRate"], level["target"], level["meanScore"]


def score_goal(n):
    goals = json.load(open(os.path.join(ROOT, "Resources", "Targets", f"Level{n}.json")))["targets"]
    scores = [g["targetCount"] for g in goals if g["type"] == "SCORE"]
    return min(scores) if scores else None


def tune(n, runs, jobs, close, stars, tries=8):
    kind, limit = read_limit(n)
    step, lowest, highest = (1, 5, 80) if kind == 0 else (5, 20, 300)
    seen = {}
    while True:
        replace_line(n, "LIMIT", f"LIMIT {kind}/{limit}")
        rate, target, score = measure(n, runs, jobs)
        seen[limit] = (rate, score)
        print(f"level {n}: limit {limit} wins {100 * rate:.1f} % (target {100 * target:.1f} %)", flush=True)
        if abs(rate - target) <= close or len(seen) >= tries:
            break
        below = [l for l, (r, _) in seen.items() if r < target]
        above = [l for l, (r, _) in seen.items() if r > target]
        if below and above and max(below) < min(above):
            lo, hi = max(below), min(above)
            if hi - lo <= step:
                break
            r_lo, r_hi = seen[lo][0], seen[hi][0]
            guess = lo + (target - r_lo) * (hi - lo) / max(r_hi - r_lo, 1e-9)
            nxt = int(round(guess / step)) * step
            nxt = min(max(nxt, lo + step), hi - step)
        else:
            gap = target - rate
            moves = max(1, min(6, math.ceil(abs(gap) / 0.12)))
            nxt = limit + step * moves * (1 if gap > 0 else -1)
        nxt = min(max(nxt, lowest), highest)
        if nxt in seen:
            break
        limit = nxt
    best = min(seen, key=lambda l: abs(seen[l][0] - target))
    replace_line(n, "LIMIT", f"LIMIT {kind}/{best}")
    if stars:
        mean = seen[best][1]
        s = [max(100, int(round(mean * f / 100.0)) * 100) for f in (0.45, 1.0, 1.35)]
        goal = score_goal(n)
        if goal is not None:
            s[0] = min(s[0], goal)
        s[1] = max(s[1], s[0] + 100)
        s[2] = max(s[2], s[1] + 100)
        replace_line(n, "STARS", f"STARS {s[0]}/{s[1]}/{s[2]}")
    print(f"level {n}: limit {best} ({100 * seen[best][0]:.1f} %)", flush=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("levels", help="A-B or N")
    p.add_argument("--runs", type=int, default=200)
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--close", type=float, default=0.05)
    p.add_argument("--stars", action="store_true")
    a = p.parse_args()
    first, _, last = a.levels.partition("-")
    for n in range(int(first), int(last or first) + 1):
        tune(n, a.runs, a.jobs, a.close, a.stars)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Times the game against minimal SDL2 peers (bench/peers) in one run and prints every ratio.

  python3 bench/compare.py [--build build] [--repeat 7] [--seconds 20] [--level 5] [--no-instructions]

The peers a user would compare with: the window peer drawing with SDL's software renderer straight
into the window (as the game draws where there is no graphics processor, as under Xvfb), and for
reference the same peer on SDL's accelerated renderer (Mesa's GL, emulated on the CPU here).

Start-up: time from the start of the process to its first picture with something in it (the game's
first frame with any draw command; the peer's one frame, a cleared window with a box), and to its
PNG written (headless); the median of --repeat runs, game and peers taking turns. Because the
machine is shared, each start-up is also counted once in instructions under callgrind (every
thread; stable from run to run). At rest: the game on the level map, in level 1 with the tutorial
hand moving and in --level (its hint nods after eight seconds), beside the peer loop that clears
and presents every frame; their CPU (every thread) is counted over --seconds after a settling time,
and the level's peak resident memory is compared with the software window peer's. Every game
process gets a fresh data folder of its own. Without a DISPLAY it starts its own Xvfb. Sound goes
to SDL's dummy driver.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime + stime, all threads


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def first_picture(cmd, env):
    """Seconds from the start of cmd to the steady-clock stamp of its first picture."""
    start = time.monotonic()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    stamp = None
    for line in p.stderr:
        name, _, value = line.partition(" ")
        if name == "first-picture" or (name == "first-frame" and "peer" in os.path.basename(cmd[0])):
            stamp = float(value) - start
            break
    p.send_signal(signal.SIGTERM)
    p.wait()
    if stamp is None:
        sys.exit(f"compare.py: {' '.join(cmd)} reported no picture")
    return stamp


def wall(cmd, env):
    start = time.monotonic()
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def instructions(cmd, env):
    """Instructions cmd runs to its end (every thread), counted by callgrind. Only the process's own
    count: a child it forks (a library starting a helper) is reported on its own line."""
    p = subprocess.Popen(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *cmd], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    _, err = p.communicate(timeout=600)
    m = re.search(rf"=={p.pid}== Collected : (\d+)", err)
    if not m:
        sys.exit(f"compare.py: callgrind counted nothing for {' '.join(cmd)}:\n{err[-2000:]}")
    return int(m.group(1))


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    display = os.read(r, 64).decode().strip()
    os.close(r)
    return xvfb, ":" + display


class Folders:
    """A fresh temporary folder for each use, all removed at the end."""

    def __init__(self):
        self.made = []

    def __call__(self):
        self.made.append(tempfile.mkdtemp(prefix="quince-compare-"))
        return self.made[-1]

    def remove(self):
        for d in self.made:
            shutil.rmtree(d, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build", help="the build folder (default: build)")
    ap.add_argument("--repeat", type=int, default=7, help="runs of each start-up measurement (median)")
    ap.add_argument("--seconds", type=float, default=20, help="seconds of CPU counted at rest")
    ap.add_argument("--settle", type=float, default=6, help="seconds before counting (start-up, slide-in)")
    ap.add_argument("--level", type=int, default=5, help="the level at rest (one without a tutorial hand)")
    ap.add_argument("--no-instructions", action="store_true", help="skip the callgrind counts")
    a = ap.parse_args()

    game = os.path.join(a.build, "app", "quince")
    peer = {n: os.path.join(a.build, "bench", "peer_" + n) for n in ("window", "loop", "headless")}
    for exe in [game, *peer.values()]:
        if not os.access(exe, os.X_OK):
            sys.exit(f"compare.py: {exe} is missing; build it first (cmake --build {a.build})")
    if not a.no_instructions and not shutil.which("valgrind"):
        sys.exit("compare.py: valgrind is missing (or pass --no-instructions)")

    env = dict(os.environ, SDL_AUDIODRIVER="dummy", QUINCE_FRAME_TIMES="1")
    xvfb = None
    if not env.get("DISPLAY"):
        if not shutil.which("Xvfb"):
            sys.exit("compare.py: no DISPLAY and no Xvfb")
        xvfb, env["DISPLAY"] = start_xvfb()
    fresh = Folders()
    load_before = os.getloadavg()[0]
    out = fresh()
    shot = os.path.join(out, "shot.png")
    soft_window = [peer["window"], "--software"]
    rows, counts = [], []
    try:
        # Start-up, in turns so that game and peers see the same load.
        t = {k: [] for k in ("soft", "gl", "map", "level", "peer_png", "game_png")}
        for _ in range(a.repeat):
            t["soft"].append(first_picture(soft_window, env))
            t["gl"].append(first_picture([peer["window"]], env))
            t["map"].append(first_picture([game, "--map", "--data-dir", fresh()], env))
            t["level"].append(first_picture([game, "--level", str(a.level), "--data-dir", fresh()], env))
            t["peer_png"].append(wall([peer["headless"], shot], env))
            t["game_png"].append(wall([game, "--headless", "--map", "--seconds", "0", "--screenshot", shot,
                                       "--data-dir", fresh()], env))
        ms = {k: statistics.median(v) * 1e3 for k, v in t.items()}
        rows.append(("map's first picture, window (ms) / software peer", ms["map"], ms["soft"], 2.0))
        rows.append((f"level {a.level}'s first picture, window (ms) / software peer", ms["level"], ms["soft"], None))
        rows.append(("map's first picture, window (ms) / GL peer", ms["map"], ms["gl"], None))
        rows.append(("headless PNG of the map written (ms) / headless peer", ms["game_png"], ms["peer_png"], 1.2))

        if not a.no_instructions:
            exit_env = dict(env, QUINCE_FRAME_TIMES="exit")
            soft_i = instructions([*soft_window, "--exit"], exit_env)
            counts.append(("map's first picture, window / software peer",
                           instructions([game, "--map", "--data-dir", fresh()], exit_env), soft_i))
            counts.append((f"level {a.level}'s first picture, window / software peer",
                           instructions([game, "--level", str(a.level), "--data-dir", fresh()], exit_env), soft_i))
            counts.append(("headless PNG of the map / headless peer",
                           instructions([game, "--headless", "--map", "--seconds", "0", "--screenshot", shot,
                                         "--data-dir", fresh()], env),
                           instructions([peer["headless"], shot], env)))

        # At rest, side by side.
        def start(cmd):
            return subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        procs = {
            "map": start([game, "--map", "--data-dir", fresh()]),
            "tutorial": start([game, "--level", "1", "--data-dir", fresh()]),
            "level": start([game, "--level", str(a.level), "--data-dir", fresh()]),
            "loop": start([peer["loop"], "--software"]),
            "window": start(soft_window),
        }
        time.sleep(a.settle)
        before = {k: cpu_seconds(p.pid) for k, p in procs.items()}
        time.sleep(a.seconds)
        used = {k: (cpu_seconds(p.pid) - before[k]) / a.seconds * 100 for k, p in procs.items()}
        peaks = {k: peak_kb(p.pid) / 1024 for k, p in procs.items()}
        for p in procs.values():
            p.send_signal(signal.SIGTERM)
        for p in procs.values():
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        fresh.remove()

    # Times depend on what else the machine runs: the load average says how much that was.
    print(f"load average (1 min) {load_before:.1f} at the start, {os.getloadavg()[0]:.1f} at the end; {os.cpu_count()} cores")
    print(f"{'':62} {'game':>9} {'peer':>9} {'ratio':>7}  target")
    for what, g, p, target in rows:
        goal = f"<= {target:g}x" if target else ""
        print(f"{what:62} {g:9.1f} {p:9.1f} {g / p:7.2f}  {goal}")
    for what, g, p in counts:
        print(f"{'instructions (M), ' + what:62} {g / 1e6:9.1f} {p / 1e6:9.1f} {g / p:7.2f}")
    print(f"{f'% of a core over {a.seconds:g} s, software peer loop':62} {'':9} {used['loop']:9.2f}")
    print(f"{'  still map':62} {used['map']:9.2f} {'':9} {'':7}  < 1")
    print(f"{'  level 1, tutorial hand moving':62} {used['tutorial']:9.2f} {'':9} {'':7}  <= 3")
    print(f"{f'  level {a.level} at rest, its hint nodding':62} {used['level']:9.2f} {'':9} {'':7}  <= 3")
    print(f"{f'peak memory (MB), level {a.level} / software window peer':62} {peaks['level']:9.1f} "
          f"{peaks['window']:9.1f} {peaks['level'] - peaks['window']:+7.1f}  <= +30")
    print(f"{'peak memory (MB), level 1 (tutorial)':62} {peaks['tutorial']:9.1f}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Times the game against the minimal SDL2 peers (bench/peers) in one run and prints every ratio.

  python3 bench/compare.py [--build build] [--repeat 7] [--seconds 20] [--level 5]

Start-up: time from the start of the process to its first presented frame (the window), and to its
PNG written (headless); the median of --repeat runs, game and peer taking turns. At rest: the game
on the level map and in a level (no input), and the peer loop that clears and presents every frame,
run side by side; their CPU (every thread) is counted over --seconds after a settling time, and the
peak resident memory of the level is compared with the window peer's. Without a DISPLAY it starts
its own Xvfb. Sound goes to SDL's dummy driver.
"""
import argparse
import os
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


def first_frame(cmd, env, key):
    """Seconds from the start of cmd to the steady-clock stamp it prints after `key`."""
    start = time.monotonic()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    stamps = {}
    for line in p.stderr:
        name, _, value = line.partition(" ")
        if name in ("first-frame", "first-picture"):
            stamps[name] = float(value) - start
        if key in stamps:
            break
    p.send_signal(signal.SIGTERM)
    p.wait()
    return stamps


def wall(cmd, env):
    start = time.monotonic()
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    display = os.read(r, 64).decode().strip()
    os.close(r)
    return xvfb, ":" + display


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build", help="the build folder (default: build)")
    ap.add_argument("--repeat", type=int, default=7, help="runs of each start-up measurement (median)")
    ap.add_argument("--seconds", type=float, default=20, help="seconds of CPU counted at rest")
    ap.add_argument("--settle", type=float, default=6, help="seconds before counting (start-up, slide-in)")
    ap.add_argument("--level", type=int, default=5, help="the level at rest (one without a tutorial hand)")
    a = ap.parse_args()

    game = os.path.join(a.build, "app", "quince")
    peer = {n: os.path.join(a.build, "bench", "peer_" + n) for n in ("window", "loop", "headless")}
    for exe in [game, *peer.values()]:
        if not os.access(exe, os.X_OK):
            sys.exit(f"compare.py: {exe} is missing; build it first (cmake --build {a.build})")

    env = dict(os.environ, SDL_AUDIODRIVER="dummy", QUINCE_FRAME_TIMES="1")
    xvfb = None
    if not env.get("DISPLAY"):
        if not shutil.which("Xvfb"):
            sys.exit("compare.py: no DISPLAY and no Xvfb")
        xvfb, env["DISPLAY"] = start_xvfb()
    data = tempfile.mkdtemp(prefix="quince-compare-")
    shot = os.path.join(data, "shot.png")
    game_args = ["--data-dir", data]
    rows = []
    try:
        # Start-up, in turns so that both see the same load.
        peer_win, game_win, game_pic, peer_png, game_png = [], [], [], [], []
        for _ in range(a.repeat):
            peer_win.append(first_frame([peer["window"]], env, "first-frame")["first-frame"])
            s = first_frame([game, "--map", *game_args], env, "first-picture")
            game_win.append(s["first-frame"])
            game_pic.append(s["first-picture"])
            peer_png.append(wall([peer["headless"], shot], env))
            game_png.append(wall([game, "--headless", "--map", "--seconds", "0", "--screenshot", shot, *game_args], env))
        med = statistics.median
        rows.append(("start to first drawn frame, window (ms)", med(game_win) * 1e3, med(peer_win) * 1e3, 1.3))
        rows.append(("start to first map frame, window (ms)", med(game_pic) * 1e3, med(peer_win) * 1e3, None))
        rows.append(("start to PNG written, headless (ms)", med(game_png) * 1e3, med(peer_png) * 1e3, 1.5))

        # At rest, side by side.
        procs = {
            "map": subprocess.Popen([game, "--map", *game_args], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL),
            # A data folder of its own: one copy of the game runs on a data folder at a time.
            "level": subprocess.Popen([game, "--level", str(a.level), "--data-dir", os.path.join(data, "level")], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
            "loop": subprocess.Popen([peer["loop"]], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
            "window": subprocess.Popen([peer["window"]], env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL),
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
        rows.append((f"CPU on the still map over {a.seconds:g} s (% of a core)", used["map"], used["loop"], None))
        rows.append((f"CPU in level {a.level} at rest over {a.seconds:g} s (% of a core)", used["level"], used["loop"], 0.5))
        rows.append((f"peak memory in level {a.level}, window (MB)", peaks["level"], peaks["window"], None))
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(data, ignore_errors=True)

    print(f"{'':58} {'game':>9} {'peer':>9} {'ratio':>7}  target")
    for what, g, p, target in rows:
        ratio = g / p if p else float("inf")
        goal = f"<= {target:g}x" if target else ""
        print(f"{what:58} {g:9.1f} {p:9.1f} {ratio:7.2f}  {goal}")
    map_cpu = next(g for w, g, _, _ in rows if w.startswith("CPU on the still map"))
    mem = next((g, p) for w, g, p, _ in rows if w.startswith("peak memory"))
    print(f"{'still map CPU, target under 1 % of a core':58} {map_cpu:9.2f}")
    print(f"{'level peak memory over the window peer (MB), target <= 30':58} {mem[0] - mem[1]:9.1f}")


if __name__ == "__main__":
    main()

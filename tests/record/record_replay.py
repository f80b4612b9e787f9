#!/usr/bin/env python3
"""A window session played with real X input, recorded with --record, replayed with quince sim.

Run inside a virtual display (xvfb-run): python3 record_replay.py QUINCE WORKDIR
Each session drives the window with xdotool (presses, drags, keys), ends it with SIGTERM (the
window's close), then replays the recording headless: `quince sim` exits 3 when the replay ends
elsewhere than the window did (score, moves, board, stars, lives, gems, popups ...). The sessions
start in a level (--level 2), on the map (--map), and as a player starts: the start screen, the
menu's Play, the map, level 1's node, its popup's Play, then swaps, with the house ads on.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import path_window_test as window  # noqa: E402  (the pictures and the waits of the window test)

quince, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)


def xdo(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout.strip()


def window_of(proc):
    for _ in range(200):
        if proc.poll() is not None:
            sys.exit(f"quince ended before its window showed (status {proc.returncode})")
        found = subprocess.run(["xdotool", "search", "--name", "^Quince$"], capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    sys.exit("no Quince window")


def drag(win, x, y, dx, dy):
    xdo("mousemove", "--window", win, x, y)
    time.sleep(0.05)
    xdo("mousedown", 1)
    for i in range(1, 6):
        time.sleep(0.02)
        xdo("mousemove", "--window", win, x + dx * i // 5, y + dy * i // 5)
    time.sleep(0.03)
    xdo("mouseup", 1)


def session(name, args, play, banner=3):
    record = os.path.join(work, name + ".json")
    data = os.path.join(work, name + "-data")
    if os.path.exists(record):
        os.remove(record)
    shutil.rmtree(data, ignore_errors=True)
    proc = subprocess.Popen([quince, "--record", record, "--data-dir", data, "--seed", "11", "--seconds", "120", *args])
    try:
        win = window_of(proc)
        time.sleep(banner)  # the level's banner and the board's slide-in
        play(win)
        time.sleep(1.5)
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(30)
    if proc.returncode != 0:
        sys.exit(f"{name}: quince exited with {proc.returncode}")
    recorded = json.load(open(record))
    replay = subprocess.run([quince, "sim", record], capture_output=True, text=True)
    if replay.returncode != 0:
        sys.exit(f"{name}: the replay failed ({replay.returncode}):\n{replay.stderr}")
    result = json.loads(replay.stdout)
    print(f"{name}: {len(recorded['actions'])} actions, {result['moves']} moves, score {result['score']}, "
          f"state {result['state']}: the replay ended as the window did")
    return recorded, result


def swaps(win):
    # Drags right and down across the middle of the board: some make lines, some are sent back.
    for row in range(6):
        for col in range(0, 8, 2):
            drag(win, 90 + col * 50, 330 + row * 55, 50 if row % 2 == 0 else 0, 0 if row % 2 == 0 else 55)
            time.sleep(0.6)


recorded, result = session("level", ["--level", "2"], swaps)
if result["moves"] < 1:
    sys.exit("level: no swap was accepted; the session recorded no play")


def map_then_keys(win):
    # On the map: a drag of the map and a few taps, then the developer key U (levels passed).
    drag(win, 270, 500, 0, 200)
    time.sleep(1)
    for x, y in ((270, 480), (200, 600), (330, 700)):
        xdo("mousemove", "--window", win, x, y, "click", 1)
        time.sleep(0.8)
    xdo("key", "--window", win, "u")


session("map", ["--map"], map_then_keys)


def from_the_start(win):
    # Found on grabs of the window, as the window test finds them: the menu's Play, level 1's node
    # on the map, the level popup's Play; then the swaps on the board.
    w = window.Window(os.environ, int(win), work)
    menu = w.wait("the menu's Play", lambda p: p.find(window.green, (60, 380, 480, 640), 60) is not None)
    w.press(menu.find(window.green, (60, 380, 480, 640), 60), "the map", window.map_shown)
    on_map = w.settle("the map", window.MAP_AREA, hold=1.5)
    node = on_map.find(window.node_orange, window.MAP_AREA, 20)
    popup = w.press(node, "the level popup's Play", lambda p: p.changed(on_map, window.MAP_AREA) > 0.3 and
                    p.find(window.green, (60, 300, 480, 800), 60) is not None)
    popup = w.settle("the level popup", (0, 0, popup.width, popup.height), hold=1.5)
    w.press(popup.find(window.green, (60, 300, 480, 800), 60), "the level",
            lambda p: p.changed(popup, (0, 0, p.width, p.height)) > 0.3)
    # Play may show a house interstitial first, when one has loaded in time: closed with Escape once
    # its countdown is over (the ad takes every key and touch until then).
    clear_since = None
    deadline = time.monotonic() + window.STEP_TIMEOUT
    while time.monotonic() < deadline:
        if close_interstitial(w, w.grab()):
            clear_since = None
        elif clear_since is None:
            clear_since = time.monotonic()
        elif time.monotonic() - clear_since > 2:
            break
        time.sleep(window.POLL)
    time.sleep(4)  # the banner and the slide-in; the lesson then takes the first touch
    swaps(win)


def ad_yellow(r, g, b):
    return r > 220 and 170 < g < 230 and b < 80


def close_interstitial(w, p):
    """Escape on a grab that shows the interstitial (its "Ad" mark at the top left over a dark lower
    panel): whether it showed."""
    dark_panel = sum(window.dark(*p.pixel(x, y)) for y in range(660, 940, 10) for x in range(10, 530, 10))
    if p.find(ad_yellow, (20, 85, 75, 120), 5) is not None and dark_panel > 0.8 * 28 * 52:
        w.x("key", "--window", w.wid, "Escape")
        time.sleep(1)  # the key handled before the next grab, so a closed ad is not closed twice
        return True
    return False


recorded, result = session("launch", [], from_the_start, banner=0)
if (recorded["start"] != "launch" or "ads" not in recorded or result.get("state") in (None, "Map") or
        "MenuPlay" in recorded["expect"].get("popups", [])):
    sys.exit("launch: the recording does not start at the start screen with the ads, or did not reach a level")

#!/usr/bin/env python3
"""Lays out Resources/Map/map.json: 99 level nodes along a winding road, one path pivot each.

The map file is content: edit it by hand, or change the numbers here and run
  python3 scripts/make_map.py > Resources/Map/map.json
"""
import json
import math

LEVELS = 99
STEP_Y = 1.6     # world units between two nodes, upwards
SWING = 2.35     # how far the road swings to either side
TURN = 0.55      # radians of swing per level
FIRST_Y = -4.6   # level 1, near the bottom of the first screen
VIEW_HALF_HEIGHT = 7.111111

waypoints = []
nodes = []
for n in range(1, LEVELS + 1):
    x = SWING * math.sin((n - 1) * TURN)
    y = FIRST_Y + (n - 1) * STEP_Y
    nodes.append({"number": n, "waypoint": len(waypoints)})
    waypoints.append([round(x, 3), round(y, 3)])

top = FIRST_Y + (LEVELS - 1) * STEP_Y + 4.0
bottom = -VIEW_HALF_HEIGHT
doc = {
    "levels": LEVELS,
    "bounds": {"x": -4.0, "y": bottom, "width": 8.0, "height": round(top - bottom, 3)},
    "themeEvery": 20,
    "speed": 5.0,
    "curved": True,
    "waypoints": waypoints,
    "nodes": nodes,
}
text = json.dumps(doc, separators=(",", ":"))
# One waypoint and one node per line, so a diff shows what moved.
text = text.replace("],[", "],\n  [").replace("},{", "},\n  {")
print(text)

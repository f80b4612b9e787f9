#!/usr/bin/env python3
"""Fails when a game folder includes a header of a folder above it, or of a sibling.

The layers are those of the libraries in CMakeLists.txt, lowest first. Folders on one line are
siblings (separate libraries on the same base): neither includes the other. Run from anywhere:
python3 scripts/check_layers.py
"""
import pathlib
import re
import sys

LAYERS = [
    ["platform"],
    ["services"],
    ["audio"],
    ["progress"],
    ["levels"],
    ["board"],
    ["match"],
    ["session"],
    ["map"],
    ["ui"],
    ["sim", "gallery", "bot"],
    ["editor"],
    ["app"],
]

root = pathlib.Path(__file__).resolve().parent.parent
height = {folder: i for i, layer in enumerate(LAYERS) for folder in layer}
include = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
faults = []
for folder, level in height.items():
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = include.match(line)
            target = m.group(1) if m else None
            if target not in height or target == folder or height[target] < level:
                continue
            where = "a layer above it" if height[target] > level else "a sibling on its layer"
            faults.append(f"{path.relative_to(root)}:{number}: {folder}/ includes {target}/, {where}")
for fault in faults:
    print(fault)
if faults:
    print(f"{len(faults)} include(s) against the layer order (see CMakeLists.txt)")
sys.exit(1 if faults else 0)

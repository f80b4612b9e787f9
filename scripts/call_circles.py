#!/usr/bin/env python3
"""Lists the circles of files that calls close across the game's layers.

A file depends on the headers it includes, and a header on the files that define what it declares
(LevelManager.h on LevelManager*.cpp). Code below may also call up without an include:
  - a static hook: a static function, pointer or handle declared below and assigned above
    (`Calls::Refresh = [] {...}` in a higher file), called from below;
  - a scene-wide look-up by name (GameObject::Find("X"), FindWithTag("X")) of an object that a
    higher file creates under that name.
Those calls, from a file below ui/ (above it handles and look-ups are allowed), add an edge from
the lower file to the higher one. A circle is a strongly connected
set of files spanning more than one folder. Interfaces handed down by their owner (BoardRules&)
and typed events raised upward (engine::Signal) are the sanctioned ways and add no edge.
Run from anywhere: python3 scripts/call_circles.py
"""
import pathlib
import re
import sys
from collections import defaultdict

FOLDERS = ["services", "audio", "progress", "levels", "board", "match", "session", "map", "ui", "app"]
root = pathlib.Path(__file__).resolve().parent.parent
height = {f: i for i, f in enumerate(FOLDERS)}
files = {}
for folder in FOLDERS:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix in (".h", ".cpp"):
            files[str(path.relative_to(root))] = path.read_text(errors="replace")


def folder_of(rel):
    return rel.split("/", 1)[0]


def below_ui(rel):
    return height[folder_of(rel)] < height["ui"]


def strip(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


code = {rel: strip(text) for rel, text in files.items()}
edges = defaultdict(set)
why = {}
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
for rel, text in code.items():
    for target in include.findall(text):
        if target in files:
            edges[rel].add(target)
# A header leads to the files that define what it declares.
for rel in files:
    if rel.endswith(".h"):
        stem = rel[:-2]
        for other in files:
            if other.endswith(".cpp") and other.startswith(stem) and "/" not in other[len(stem):]:
                edges[rel].add(other)

# Static hooks: declared in a header below, assigned in a file above.
static_decl = re.compile(r"\bstatic\s+(?:inline\s+)?(?:std::function<[^;]*>|[\w:<>]+\s*\*|engine::Ref<[^>]*>)\s+(\w+)")
owner = {}
for rel, text in code.items():
    if rel.endswith(".h"):
        for cls_match in re.finditer(r"\b(?:struct|class)\s+(\w+)[^;{]*\{", text):
            cls = cls_match.group(1)
            body_start = cls_match.end()
            depth, i = 1, body_start
            while i < len(text) and depth:
                depth += {"{": 1, "}": -1}.get(text[i], 0)
                i += 1
            for m in static_decl.finditer(text[body_start:i]):
                owner[(cls, m.group(1))] = rel
for (cls, member), decl in owner.items():
    assign = re.compile(rf"\b{cls}::{member}\s*=(?!=)")
    call = re.compile(rf"\b{cls}::{member}\b")
    setters = [rel for rel, text in code.items() if assign.search(text)]
    users = [rel for rel, text in code.items() if call.search(text) and rel not in setters]
    for setter in setters:
        for user in users:
            if height[folder_of(setter)] > height[folder_of(user)] and below_ui(user):
                edges[user].add(setter)
                why[(user, setter)] = f"{cls}::{member}"

# Scene-wide look-ups by name, towards the files that create that name.
created = defaultdict(set)
maker_call = re.compile(r'\b(?!Find\b|FindWithTag\b|FindGameObjectsWithTag\b)(\w+)\(\s*"([^"]+)"')
for rel, text in code.items():
    for _, name in maker_call.findall(text):
        created[name].add(rel)
lookup = re.compile(r'\b(?:GameObject::Find|FindWithTag|FindGameObjectsWithTag)\(\s*"([^"]+)"')
for rel, text in code.items():
    for name in lookup.findall(text):
        for maker in created.get(name, ()):
            if height[folder_of(maker)] > height[folder_of(rel)] and below_ui(rel):
                edges[rel].add(maker)
                why[(rel, maker)] = f'look-up "{name}"'

# Strongly connected components (Tarjan, iterative).
index, low, on, stack, comps, counter = {}, {}, set(), [], [], [0]
for start in files:
    if start in index:
        continue
    work = [(start, iter(sorted(edges[start])))]
    index[start] = low[start] = counter[0]; counter[0] += 1
    stack.append(start); on.add(start)
    while work:
        node, it = work[-1]
        nxt = next(it, None)
        if nxt is None:
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop(); on.discard(w); comp.append(w)
                    if w == node:
                        break
                comps.append(comp)
        elif nxt not in index:
            index[nxt] = low[nxt] = counter[0]; counter[0] += 1
            stack.append(nxt); on.add(nxt)
            work.append((nxt, iter(sorted(edges[nxt]))))
        elif nxt in on:
            low[node] = min(low[node], index[nxt])

circles = [sorted(c) for c in comps if len({folder_of(f) for f in c}) > 1]
for c in circles:
    folders = sorted({folder_of(f) for f in c}, key=height.get)
    print(f"circle of {len(c)} files over {'/'.join(folders)}:")
    for f in c:
        print("   ", f)
    for (a, b), w in sorted(why.items()):
        if a in c and b in c:
            print(f"  closed by {a} -> {b} ({w})")
print(f"{len(circles)} circle(s)")
sys.exit(1 if circles else 0)

#!/usr/bin/env python3
"""Fails when a game folder includes a header of a folder above it, or of a sibling, and when code
below ui/ reaches for state it does not own: a static instance handle (THIS, Instance, instance,
_instance) or a scene-wide look-up by name or tag (GameObject::Find, FindWithTag,
FindGameObjectsWithTag, FindObjectOfType, FindObjectsOfType); a static that points at a live
object (a Ref or a raw pointer to a class) counts as a handle whatever its name.

The layers are those of the libraries in CMakeLists.txt, lowest first. Folders on one line are
siblings (separate libraries on the same base): neither includes the other.

The handles and look-ups that remain are counted, file by file, in scripts/layer_allow.txt: a file
may have at most the uses listed there. The list only shrinks: once uses are gone, lower their
count (or run with --update, which writes the counts found). Run from anywhere:
python3 scripts/check_layers.py [--update]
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

# ---- below ui/: no static instance handles, no scene-wide look-ups, beyond the allow-list ----
BELOW_UI = [f for layer in LAYERS[1:height["ui"]] for f in layer]
KINDS = {
    # By name (THIS, Instance, ...) and, whatever its name, a static that points at a live object
    # (a Ref or a raw pointer to a class): a handle renamed is still a handle.
    "handle": re.compile(r"::\s*(?:THIS|Instance|instance|_instance)\b"
                         r"|\bstatic\b[^;(]*\b(?:THIS|Instance|instance|_instance)\b"
                         r"|(?<![\w:.>])(?:THIS|Instance|instance|_instance)\s*=(?!=)"
                         r"|\bstatic\s+(?:inline\s+)?(?:engine::)?Ref<[^;]*?>\s*\w+\s*[;={]"
                         r"|\bstatic\s+(?:inline\s+)?[A-Z]\w*\s*\*\s*\w+\s*[;={]"),
    "lookup": re.compile(r"\bGameObject::Find\s*\(|\bFind(?:WithTag|GameObjectsWithTag)\s*\("
                         r"|\bFind(?:Object|Objects)OfType\s*<"),
}
comment = re.compile(r"//.*$")
allow_path = root / "scripts" / "layer_allow.txt"


def found_uses():
    uses = {}
    for folder in BELOW_UI:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            rel = str(path.relative_to(root))
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                code = comment.sub("", line)
                for kind, pattern in KINDS.items():
                    n = len(pattern.findall(code))
                    if n:
                        uses.setdefault((rel, kind), []).extend([number] * n)
    return uses


def read_allowed():
    allowed = {}
    if allow_path.exists():
        for line in allow_path.read_text().splitlines():
            line = line.split("#", 1)[0].strip()
            if line:
                count, kind, rel = line.split(None, 2)
                allowed[(rel, kind)] = int(count)
    return allowed


uses = found_uses()
if "--update" in sys.argv[1:]:
    header = [line for line in allow_path.read_text().splitlines() if line.startswith("#")] if allow_path.exists() else []
    body = [f"{len(lines)} {kind} {rel}" for (rel, kind), lines in sorted(uses.items())]
    allow_path.write_text("\n".join(header + body) + "\n")
    print(f"wrote {len(body)} entries to {allow_path.relative_to(root)}")
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)

allowed = read_allowed()
reach = []
for (rel, kind), lines in sorted(uses.items()):
    limit = allowed.get((rel, kind), 0)
    if len(lines) > limit:
        what = "static instance handle(s)" if kind == "handle" else "scene-wide look-up(s)"
        reach.append(f"{rel}: {len(lines)} {what} (lines {', '.join(map(str, lines))}), {limit} allowed below ui/")
shrunk = [f"{rel}: {kind} {count} allowed, {len(uses.get((rel, kind), []))} used"
          for (rel, kind), count in sorted(allowed.items()) if len(uses.get((rel, kind), [])) < count]
for fault in faults + reach:
    print(fault)
if faults:
    print(f"{len(faults)} include(s) against the layer order (see CMakeLists.txt)")
if reach:
    print(f"{len(reach)} file(s) below ui/ reach for state they do not own: hand it down, or raise an event "
          f"that the flow above ui/ hears (the remaining uses are in {allow_path.relative_to(root)})")
if shrunk:
    print("the allow-list can shrink (lower these counts, or run with --update):")
    for line in shrunk:
        print("  " + line)
sys.exit(1 if faults or reach else 0)

#!/usr/bin/env python3
"""Packs Resources/ into the game's archive (a zip), as the phone's package carries it.

  python3 scripts/pack_resources.py RESOURCES_DIR OUT.pak

Text, level files and SVG art are deflated. Fonts are stored as they are: the game reads them
whole at start-up, and inflating them cost more than the rest of the archive's reads together
(what a phone's package does with files it must not squeeze). Entries are in name order with a
fixed date, so the same files make the same archive.
"""
import os
import sys
import zipfile

STORED = (".ttf", ".otf")
FIXED_DATE = (2020, 1, 1, 0, 0, 0)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    root, out = sys.argv[1], sys.argv[2]
    names = []
    for folder, _, files in os.walk(root):
        for f in files:
            names.append(os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/"))
    part = out + ".part"
    with zipfile.ZipFile(part, "w") as z:
        for name in sorted(names):
            info = zipfile.ZipInfo(name, FIXED_DATE)
            info.compress_type = zipfile.ZIP_STORED if name.lower().endswith(STORED) else zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(root, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9 if info.compress_type == zipfile.ZIP_DEFLATED else None)
    os.replace(part, out)


if __name__ == "__main__":
    main()

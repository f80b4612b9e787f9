#!/usr/bin/env python3
"""Composes the "how to play" pictures from the board's own art.

Each picture is a small scene of pieces on cells, arrows and signs, drawn by inlining the piece
pictures of Resources/Sprites (their gradient ids made unique). Run it again after changing a
piece picture:  python3 scripts/make_tutorial_pictures.py
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
SPRITES = ROOT / "Resources" / "Sprites"
OUT = SPRITES / "Tutorial"
W, H = 420, 300
counter = 0


def inline(name, x, y, size=60):
    """The picture `name` scaled to `size` with its top-left corner at (x, y)."""
    global counter
    counter += 1
    text = (SPRITES / f"{name}.svg").read_text()
    view = re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', text)
    vw, vh = float(view.group(1)), float(view.group(2))
    body = re.sub(r"^.*?<svg[^>]*>", "", text, flags=re.S)
    body = re.sub(r"</svg>\s*$", "", body)
    prefix = f"p{counter}_"
    body = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', body)
    body = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", body)
    return f'<g transform="translate({x} {y}) scale({size / vw:.4f} {size / vh:.4f})">{body}</g>'


def cell(x, y, size=64, dark=True):
    return inline("cell_dark" if dark else "cell_light", x, y, size)


def arrow(x1, y1, x2, y2, colour="#ffffff"):
    import math
    a = math.atan2(y2 - y1, x2 - x1)
    hx, hy = x2 - 16 * math.cos(a), y2 - 16 * math.sin(a)
    left = (hx + 10 * math.sin(a), hy - 10 * math.cos(a))
    right = (hx - 10 * math.sin(a), hy + 10 * math.cos(a))
    return (f'<path d="M{x1:.1f} {y1:.1f} L{hx:.1f} {hy:.1f}" stroke="#3a1a40" stroke-width="11" stroke-linecap="round"/>'
            f'<path d="M{x1:.1f} {y1:.1f} L{hx:.1f} {hy:.1f}" stroke="{colour}" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M{x2:.1f} {y2:.1f} L{left[0]:.1f} {left[1]:.1f} L{right[0]:.1f} {right[1]:.1f} Z" fill="{colour}" stroke="#3a1a40" stroke-width="3" stroke-linejoin="round"/>')


def plus(x, y):
    return (f'<rect x="{x - 14}" y="{y - 4}" width="28" height="8" rx="4" fill="#ffffff" stroke="#3a1a40" stroke-width="2"/>'
            f'<rect x="{x - 4}" y="{y - 14}" width="8" height="28" rx="4" fill="#ffffff" stroke="#3a1a40" stroke-width="2"/>')


def picture(name, parts):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
           f'<rect x="4" y="4" width="{W - 8}" height="{H - 8}" rx="26" fill="#2b2150"/>\n'
           f'<rect x="12" y="12" width="{W - 24}" height="{H - 24}" rx="20" fill="#3d3270"/>\n'
           + "\n".join(parts) + "\n</svg>\n")
    (OUT / f"{name}.svg").write_text(svg)


def row_of(names, x, y, size=56, gap=4):
    parts = []
    for i, n in enumerate(names):
        parts.append(cell(x + i * (size + gap), y, size + 4, i % 2 == 0))
        if n:
            parts.append(inline(n, x + i * (size + gap) + 4, y + 4, size - 4))
    return parts


# 1. Swap: a piece moves up into a row of two like it.
swap = []
for r in range(3):
    for c in range(3):
        swap.append(cell(114 + c * 64, 56 + r * 64, 64, (r + c) % 2 == 0))
grid = [["item_0", "item_2", "item_0"], ["item_4", "item_0", "item_3"], ["item_3", "item_1", "item_4"]]
for r in range(3):
    for c in range(3):
        swap.append(inline(grid[r][c], 120 + c * 64, 62 + r * 64, 52))
swap.append(arrow(210, 172, 210, 98, "#ffe066"))
swap.append(inline("star", 330, 70, 50))
picture("page_swap", swap)

# 2. Special pieces: four in a row, an L, five in a row.
specials = []
specials += row_of(["item_4"] * 4, 30, 34, 44)
specials.append(arrow(230, 58, 290, 58))
specials.append(inline("item_4_striped_h", 310, 32, 52))
specials += row_of(["item_3"] * 3, 30, 110, 44)
specials.append(cell(30, 158, 48))
specials.append(inline("item_3", 34, 162, 40))
specials.append(arrow(230, 140, 290, 140))
specials.append(inline("item_3_package", 310, 114, 52))
specials += row_of(["item_1"] * 5, 22, 214, 36, 3)
specials.append(arrow(230, 232, 290, 232))
specials.append(inline("bomb", 310, 206, 52))
picture("page_specials", specials)

# 3. Pairings: swap two special pieces together.
pairs = []
for i, (a, b, out) in enumerate([("item_0_striped_h", "item_2_striped_v", "stripe_beam"),
                                 ("item_5_package", "item_5_package", "circle_burst"),
                                 ("bomb", "item_1", "colour_replace")]):
    y = 28 + i * 88
    pairs.append(inline(a, 40, y, 60))
    pairs.append(plus(128, y + 30))
    pairs.append(inline(b, 154, y, 60))
    pairs.append(arrow(232, y + 30, 290, y + 30))
    pairs.append(inline(out, 310, y - 2, 66))
picture("page_pairings", pairs)

# 4. Goals: jelly to clear, ingredients to bring down, pieces to collect.
goals = []
goals.append(cell(40, 40, 80))
goals.append(inline("jelly_2", 40, 40, 80))
goals.append(inline("item_2", 52, 52, 56))
goals.append(cell(170, 40, 80, False))
goals.append(inline("ingredient_1", 180, 50, 60))
goals.append(arrow(210, 140, 210, 196, "#ffe066"))
goals.append(inline("ingredient_exit", 180, 200, 60))
goals.append(inline("item_4", 300, 40, 70))
goals.append(inline("item_0", 300, 130, 70))
picture("page_goals", goals)

# 5. Boosts: the bomb and the colour change, used on a tapped piece.
boosts = []
boosts += row_of(["item_1", "item_5", "item_1"], 40, 110, 60)
boosts.append(inline("explosion_0", 92, 60, 90))
boosts.append(arrow(300, 60, 320, 110, "#ffe066"))
boosts.append(inline("bomb", 300, 150, 70))
picture("page_boosts", boosts)
print("wrote", ", ".join(sorted(p.name for p in OUT.glob("page_*.svg"))))

#!/usr/bin/env python3
"""Writes the five level backgrounds, one per 20 levels, in the colours of the map's themes:
meadow, sand, forest, snow, candy. Portrait 540 x 960: the game stretches them over the view.   python3 scripts/make_level_backgrounds.py
"""
import pathlib
import random

OUT = pathlib.Path(__file__).resolve().parent.parent / "Resources" / "Sprites" / "Backgrounds"
THEMES = [("#9fe6a0", "#3fae6a", "#ffffff"),   # meadow
          ("#fff1c4", "#e2b86a", "#fffaf0"),   # sand
          ("#b5e48c", "#2d7a3a", "#e6ffd0"),   # forest
          ("#e8f4ff", "#8fb5e0", "#ffffff"),   # snow
          ("#ffd1ec", "#e77fbf", "#ffffff")]   # candy

for i, (top, bottom, dot) in enumerate(THEMES):
    rnd = random.Random(i)
    circles = "\n".join(
        f'  <circle cx="{rnd.randint(0, 540)}" cy="{rnd.randint(0, 960)}" r="{rnd.randint(14, 50)}" '
        f'fill="{dot}" opacity="{rnd.choice([0.08, 0.12, 0.16])}"/>' for _ in range(26))
    (OUT / f"level_{i}.svg").write_text(f'''<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960" viewBox="0 0 540 960">
  <defs>
  <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="{top}"/>
    <stop offset="1" stop-color="{bottom}"/>
  </linearGradient>
  </defs>
  <rect x="0" y="0" width="540" height="960" fill="url(#sky)"/>
{circles}
</svg>
''')
print("wrote", len(THEMES), "backgrounds")

#!/usr/bin/env python3
"""The layer check's rules on a small tree of its own: what it refuses below ui/, what the
allow-list lets through, and what it leaves alone. Run by ctest as layer_check_rules."""
import pathlib
import shutil
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

# (what, file, text, allowed lines, refused)
CASES = [
    ("an include of a layer above", "services/A.cpp", '#include "ui/Popup.h"\n', "", True),
    ("an include of a sibling", "sim/A.cpp", '#include "gallery/Gallery.h"\n', "", True),
    ("an include of a layer below", "session/A.cpp", '#include "board/Board.h"\n', "", False),
    ("a handle by its name", "audio/A.cpp", "if (SoundBase::Instance) Play();\n", "", True),
    ("a handle set", "progress/A.cpp", "void A::Awake() { THIS = this; }\n", "", True),
    ("a static Ref, whatever its name", "services/A.h", "static inline engine::Ref<Ads> current;\n", "", True),
    ("a static pointer, whatever its name", "map/A.h", "  static Store* live;\n", "", True),
    ("a look-up by name", "audio/A.cpp", 'auto* m = engine::GameObject::Find("Music");\n', "", True),
    ("a look-up by type", "board/A.cpp", "auto all = engine::FindObjectsOfType<Item>();\n", "", True),
    ("a use within its count", "audio/A.cpp", "x = Bank::Instance;\n", "1 handle audio/A.cpp\n", False),
    ("a use past its count", "audio/A.cpp", "x = Bank::Instance; y = Bank::Instance;\n", "1 handle audio/A.cpp\n", True),
    ("a handle in ui/", "ui/A.cpp", "if (InitScript::Instance) Quit();\n", "", False),
    ("a handle in a comment", "audio/A.cpp", "// was SoundBase::Instance\n", "", False),
    ("a static value, not a pointer", "services/A.h", "static inline int count = 0;\n", "", False),
]


def run(rel, text, allowed):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        (root / "scripts").mkdir()
        shutil.copy(SCRIPT, root / "scripts" / "check_layers.py")
        (root / "scripts" / "layer_allow.txt").write_text(allowed)
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
        done = subprocess.run([sys.executable, str(root / "scripts" / "check_layers.py")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


failures = 0
for what, rel, text, allowed, refused in CASES:
    code, out = run(rel, text, allowed)
    if (code != 0) != refused:
        failures += 1
        print(f"FAIL {what}: exit {code}, expected {'a refusal' if refused else 'a pass'}\n{out}")
    elif refused and rel not in out:
        failures += 1
        print(f"FAIL {what}: the refusal does not name {rel}\n{out}")
print(f"{len(CASES) - failures} of {len(CASES)} cases as expected")
sys.exit(1 if failures else 0)

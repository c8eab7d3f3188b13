#!/usr/bin/env python3
"""Draws the icon again and compares it with the committed one, so that the
committed file and its drawing script cannot drift apart.

Usage: check_icon_drawn.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    script = os.path.join(argv[1], "scripts", "draw_icon.py")
    committed = os.path.join(argv[1], "res", "icon", "KestovaLink.ico")
    with tempfile.TemporaryDirectory() as folder:
        drawn_path = os.path.join(folder, "KestovaLink.ico")
        subprocess.run([sys.executable, script, drawn_path], check=True)
        with open(drawn_path, "rb") as f:
            drawn = f.read()
    with open(committed, "rb") as f:
        stored = f.read()
    if drawn == stored:
        print(f"{committed}: as drawn ({len(stored)} bytes)")
        return 0
    first = next((i for i, (a, b) in enumerate(zip(drawn, stored)) if a != b), min(len(drawn), len(stored)))
    print(f"{committed}: differs from what {script} draws ({len(stored)} bytes committed, {len(drawn)} drawn, "
          f"first difference at byte {first}); redraw it with "
          f"python3 scripts/draw_icon.py res/icon/KestovaLink.ico and commit the result", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

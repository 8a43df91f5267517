"""Writes every content file of the game into an asset folder.

    /usr/bin/python3 tools/gen/main.py [--out DIR] [--only tables,levels,sounds,art,anim,ui]

The output depends on nothing but this code (fixed seeds, no clocks), apart from the music
encoder's stream serial numbers (see sounds.py)."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import util  # noqa: E402
import tables  # noqa: E402
import levels  # noqa: E402
import tutorials  # noqa: E402
import sounds  # noqa: E402

STAGES = ["tables", "levels", "sounds", "music", "art", "anim", "ui", "manifest", "sheet", "check"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(root, "assets"))
    ap.add_argument("--only", default=",".join(STAGES))
    ap.add_argument("--sheet", default=os.path.join(root, "docs", "contact_sheet.png"))
    ap.add_argument("--levels", default="", help="calibrate only these levels, e.g. 3,17")
    a = ap.parse_args()
    only = set(a.only.split(","))
    util.set_out(a.out)
    lv = levels.build_levels(calibrated="calibrate" not in only)
    if "calibrate" in only:
        import sim
        chosen = {int(x) for x in a.levels.split(",") if x}
        sim.calibrate(lv, os.path.join(here, "calibration.json"), only=chosen or None)
        return
    if "tables" in only:
        tables.write_tables(levels.level_count(lv), tutorials.TEXTS)
    if "levels" in only:
        levels.write_levels(lv)
        tutorials.write_tutorials(lv)
    if "sounds" in only:
        sounds.write_sounds(with_music="music" in only)
    if "art" in only:
        import art
        art.write_all()
    if "anim" in only:
        import armatures
        armatures.write_all()
    if "ui" in only:
        import layouts
        layouts.write_all()
    if "manifest" in only:
        import manifest
        manifest.write(os.path.join(here, "manifest.json"))
    if "sheet" in only:
        import sheet
        sheet.write(a.sheet)
    if "check" in only:
        import check
        check.run()


if __name__ == "__main__":
    main()

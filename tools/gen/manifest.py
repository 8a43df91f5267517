"""A machine-readable list of what the content provides, for the asset checker and for people:
every armature with its movements and their frame events, every layout with its widget names
and UI animations, the sound names, the level count and the tutorial levels."""
import json
import os

import util


def _armatures():
    out = {}
    base = util.OUT
    for dirpath, _dirs, files in os.walk(base):
        for f in sorted(files):
            if not f.endswith(".ExportJson") or dirpath == base:
                continue
            rel = os.path.relpath(os.path.join(dirpath, f), base).replace(os.sep, "/")
            doc = json.load(open(os.path.join(dirpath, f)))
            out[rel] = {a["name"]: {m["name"]: [e["name"] for e in m["events"]]
                                    for m in a["movements"]} for a in doc["armatures"]}
    return dict(sorted(out.items()))


def _layouts():
    import layouts
    out = {}
    for f in sorted(os.listdir(util.OUT)):
        if not f.endswith(".ExportJson"):
            continue
        doc = json.load(open(os.path.join(util.OUT, f)))
        out[f] = {"widgets": layouts.widget_names(doc["root"]),
                  "animations": [a["name"] for a in doc["animations"]]}
    return out


def write(dest):
    sounds = json.load(open(os.path.join(util.OUT, "vimo_GameJSON/sounds.json")))["soundUrl"]
    tut = json.load(open(os.path.join(util.OUT, "vimo_GameJSON/tutorial.json")))
    levels = sorted(int(f[:-5]) for f in os.listdir(os.path.join(util.OUT, "vimo_GuankaData")))
    doc = {
        "armatures": _armatures(),
        "layouts": _layouts(),
        "sounds": [list(e)[0] for e in sounds],
        "levels": len(levels),
        "tutorialLevels": tut["vimo_TutorialLevelID"],
    }
    with open(dest, "w", encoding="utf-8", newline="\n") as f:
        f.write(util.dumps(doc) + "\n")

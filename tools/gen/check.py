"""Consistency checks of a written asset folder, run at the end of every generation: every path
a table, layout, armature, sound table, particle file or tutorial names must exist, and every
tutorial board step must show a real swap."""
import json
import os
import re

import board as B
import util


def _exists(rel, where, problems):
    if not rel or rel == "N":
        return
    if ".." in rel.split("/") or rel.startswith("/"):
        problems.append("%s: path leaves the asset folder: %s" % (where, rel))
    elif not os.path.exists(os.path.join(util.OUT, rel)):
        problems.append("%s: missing file %s" % (where, rel))


def _walk_widgets(node, fn):
    fn(node)
    for ch in node.get("children", []):
        _walk_widgets(ch, fn)


def _csv(rel):
    rows = []
    for line in open(os.path.join(util.OUT, rel), encoding="utf-8").read().split("\n"):
        if line:
            rows.append(next(__import__("csv").reader([line])))
    return rows[1:]


def run():
    problems = []
    root = util.OUT
    for row in _csv("vimo_GameCSV/vimo_GameObject.csv"):
        if row[0] != "Z":
            _exists(row[18], "vimo_GameObject.csv " + row[0], problems)
    for row in _csv("vimo_GameCSV/vimo_Grid.csv"):
        _exists(row[6], "vimo_Grid.csv " + row[0], problems)
    if _csv("vimo_GameCSV/vimo_Grid.csv")[-1][2] == "Y":
        problems.append("vimo_Grid.csv: the last row is a hole")
    for row in _csv("vimo_GameCSV/vimo_Append.csv"):
        _exists(row[9], "vimo_Append.csv " + row[0], problems)
    for row in _csv("vimo_GameCSV/vimo_Action.csv"):
        _exists(row[3], "vimo_Action.csv " + row[0], problems)
    for dirpath, _d, files in os.walk(root):
        for f in files:
            full = os.path.join(dirpath, f)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            if f.endswith(".ExportJson"):
                doc = json.load(open(full))
                if "armatures" in doc:
                    for a in doc["armatures"]:
                        for b in a["bones"]:
                            _exists(b.get("image"), rel, problems)
                else:
                    def check(node, rel=rel):
                        for k in ("image", "normal", "pressed", "disabled", "background",
                                  "cross", "bar", "progressBar", "ball", "charMap", "font"):
                            if isinstance(node.get(k), str):
                                _exists(node[k], rel + " " + node["name"], problems)
                    _walk_widgets(doc["root"], check)
            elif f.endswith(".plist"):
                for m in re.findall(r"<string>([^<]+)</string>", open(full).read()):
                    _exists(m, rel, problems)
    for e in json.load(open(os.path.join(root, "vimo_GameJSON/sounds.json")))["soundUrl"]:
        _exists(list(e.values())[0], "sounds.json", problems)
    style = json.load(open(os.path.join(root, "vimo_GameJSON/tutorial.json")))
    for k in ("panelUrl", "boxUrl", "arrowUrl"):
        _exists(style[k], "tutorial.json", problems)
    for v in style["sprite"].values():
        _exists(v, "tutorial.json sprite", problems)
    for n in style["vimo_TutorialLevelID"]:
        _tutorial_swaps(n, problems)
    if problems:
        raise SystemExit("content problems:\n  " + "\n  ".join(problems))


def _tutorial_swaps(n, problems):
    root = util.OUT
    script = json.load(open(os.path.join(root, "vimo_GameJSON/tutorial_%04d.json" % n)))
    level = json.load(open(os.path.join(root, "vimo_GuankaData/%d.json" % n)))
    b = level["board"]
    cols, rows = b["visibleSize"]["width"], b["visibleSize"]["height"]
    bd = B.Board(cols, rows)
    bd.tiles = [r[:] for r in b["tiles"]]
    bd.pieces = [r[:] for r in b["pieces"]]
    for step in script["steps"]:
        if "disabledGemsArray" not in step:
            continue
        ones = [(r, c) for r, line in enumerate(step["disabledGemsArray"])
                for c, ch in enumerate(line) if ch == "1"]
        where = "tutorial_%04d.json" % n
        if len(ones) != 2 or abs(ones[0][0] - ones[1][0]) + abs(ones[0][1] - ones[1][1]) != 1:
            problems.append(where + ": the touchable cells are not two neighbours")
            continue
        if B.standing_runs(bd):
            problems.append(where + ": a run stands on the starting board")
        after = B.runs_after_swap(bd, ones[0], ones[1])
        if not (set(ones) & after):
            problems.append(where + ": the shown swap makes no run")
        break  # later board steps follow a cascade whose pieces nobody can know

"""Condenses playtest bot runs into the figures the level writer uses for its star scores.

    /usr/bin/python3 tools/gen/botcal.py runs.jsonl [more.jsonl ...]

reads the bot's per-game lines (tools/playtest/bot.py sweep --out) and writes
tools/gen/bot_calibration.json: for every level, the greedy games it won, their score when play
ended, their final score after the end bonus and the budget they had left.  Those figures come
from the real game, so they carry the bonus every move left is worth."""
import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bot_calibration.json")


def condense(lines):
    out = {}
    for r in lines:
        if r.get("strategy") != "greedy":
            continue
        lv = out.setdefault(str(r["level"]), {"budget": r.get("budgetStart"), "games": 0, "won": []})
        lv["games"] += 1
        if r.get("outcome") != "won":
            continue
        lv["won"].append({"seed": r["seed"], "play": r.get("scoreAtEnd", r["score"]),
                          "final": r["score"], "left": r.get("budgetLeftAtEnd", 0) or 0})
    for lv in out.values():
        lv["won"].sort(key=lambda w: w["seed"])
    return out


def main(paths):
    lines = []
    for p in paths:
        with open(p) as f:
            lines += [json.loads(l) for l in f if l.strip()]
    data = condense(lines)
    with open(OUT, "w") as f:
        json.dump(dict(sorted(data.items(), key=lambda kv: int(kv[0]))), f, indent=1, sort_keys=True)
        f.write("\n")
    print("%d levels, %d won games" % (len(data), sum(len(v["won"]) for v in data.values())))


if __name__ == "__main__":
    main(sys.argv[1:])

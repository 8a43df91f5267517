#!/usr/bin/python3
"""Playtest bot: drives `vimo --headless --script -` swap by swap.

It reads each dump, lists the swaps that would make a run (or set off a combination), picks one
(greedy by run length or at random with a seed), plays it, waits for the board to settle and checks
what must hold on a still board. It stops when the level leaves play, at a move cap, or on a fault.

Subcommands:
  play   one level, one seed; prints one JSON result line
  sweep  many levels and seeds in parallel; writes JSON lines and a summary table
  check  reads one dump (file or -) and prints the legal swaps and the faults it holds
"""

import argparse
import csv
import json
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

# A dump line arrives within this much wall time, or the game is taken as hung.
DUMP_WALL_TIMEOUT_S = 120.0
# `idle` stops after this many game seconds; using them all up means the board never settled.
IDLE_CAP_S = 30
# A board the game calls still is watched this long, in steps, before what is wrong on it counts.
SETTLE_STEP_S = 0.25
SETTLE_LIMIT_S = 5.0
# Game seconds given to the state check to end a level whose objective is met or budget spent.
LEVEL_END_WAIT_S = 5.0
# The level checks its objective and budget this often while the board is still.
STATE_CHECK_S = 0.5
# Swaps refused one after the other before the bot calls the board stuck.
MAX_REFUSALS = 3
# Game seconds watched after the level leaves play.
END_WAIT_S = 60
LEVEL_END_PHASES = ("completed", "losing", "won", "lost")


# ---------------------------------------------------------------- tables


def read_table(path):
    """Rows of a kind table by key, each row a list of its columns."""
    rows = {}
    last = None
    try:
        with open(path, newline="", encoding="utf-8") as f:
            reader = csv.reader(f)
            next(reader, None)
            for row in reader:
                if row and row[0]:
                    rows[row[0]] = row
                    last = row
    except OSError:
        pass
    return rows, last


class Tables:
    """The kind tables the bot needs to judge swaps, runs and falls."""

    def __init__(self, assets):
        base = os.path.join(assets, "vimo_GameCSV")
        self.objects, self.last_object = read_table(os.path.join(base, "vimo_GameObject.csv"))
        self.grids, self.last_grid = read_table(os.path.join(base, "vimo_Grid.csv"))
        self.appends, self.last_append = read_table(os.path.join(base, "vimo_Append.csv"))

    @staticmethod
    def col(row, i):
        return row[i] if row is not None and i < len(row) else ""

    def obj(self, kind):
        return self.objects.get(kind, self.last_object)

    def grid(self, code):
        # A cell code may carry a suffix after its kind letter; look the whole code up first.
        if code in self.grids:
            return self.grids[code]
        return self.grids.get(code[:1], self.last_grid)

    def append(self, code):
        return self.appends.get(code, self.appends.get(code[:1], self.last_append))

    def colour(self, kind):
        return self.col(self.obj(kind), 1)

    def removable(self, kind):
        return self.col(self.obj(kind), 3) == "Y"

    def swappable(self, kind):
        return self.col(self.obj(kind), 4) == "Y"

    def falls(self, kind):
        return self.col(self.obj(kind), 5) == "Y"

    def is_hole(self, cell):
        return cell is None or self.col(self.grid(cell), 2) == "Y"

    def cell_lets_through(self, cell):
        return self.col(self.grid(cell), 3) != "N"

    def overlay_swappable(self, overlay):
        return overlay is None or self.col(self.append(overlay), 2) == "Y"

    def overlay_lets_out(self, overlay):
        return overlay is None or self.col(self.append(overlay), 3) != "N"

    def overlay_catches(self, overlay):
        a = self.append(overlay)
        return overlay is not None and self.col(a, 3) != "Y" and self.col(a, 4) == "Y"


# ---------------------------------------------------------------- board


def parse_piece(text):
    """'D:V#T' -> ('D', 'V', 'T'); 'A' -> ('A', None, None); None -> None."""
    if text is None:
        return None
    charge = None
    if "#" in text:
        text, charge = text.split("#", 1)
    special = None
    if ":" in text:
        text, special = text.split(":", 1)
    return (text, special, charge)


class Board:
    def __init__(self, dump_board, tables):
        self.t = tables
        self.rows = dump_board["rows"]
        self.cols = dump_board["cols"]
        self.cells = dump_board["cells"]
        self.overlays = dump_board["overlays"]
        self.pieces = [[parse_piece(p) for p in row] for row in dump_board["pieces"]]
        # A tutorial step freezes every piece but the pair it teaches.
        self.frozen = dump_board.get("frozen") or [[""] * self.cols for _ in range(self.rows)]

    def inside(self, r, c):
        return 0 <= r < self.rows and 0 <= c < self.cols

    def piece(self, r, c):
        return self.pieces[r][c] if self.inside(r, c) else None

    def can_move(self, r, c):
        p = self.pieces[r][c]
        if self.frozen[r][c]:
            return False
        return p is not None and self.t.overlay_swappable(self.overlays[r][c]) and self.t.swappable(p[0])

    def run_through(self, pieces, r, c, dr, dc):
        """Length of the run through (r, c) along one axis, as the board's scan finds it from there."""
        p = pieces[r][c]
        if p is None or not self.t.removable(p[0]):
            return 1 if p is not None else 0
        colour = self.t.colour(p[0])
        n = 1
        for sign in (-1, 1):
            rr, cc = r + sign * dr, c + sign * dc
            while self.inside(rr, cc) and pieces[rr][cc] is not None and self.t.colour(pieces[rr][cc][0]) == colour:
                n += 1
                rr, cc = rr + sign * dr, cc + sign * dc
        return n

    def best_run_at(self, pieces, r, c):
        return max(self.run_through(pieces, r, c, 0, 1), self.run_through(pieces, r, c, 1, 0))

    def is_combination(self, a, b):
        a_special = a[1] not in (None, "")
        b_special = b[1] not in (None, "")
        if a_special and b_special:
            return True
        if a[1] == "Caiqiu":
            return self.t.removable(b[0])
        if b[1] == "Caiqiu":
            return self.t.removable(a[0])
        return False

    def legal_swaps(self):
        """Every swap the game would accept, with a value: the longest run it makes (combinations 6)."""
        swaps = []
        for r in range(self.rows):
            for c in range(self.cols):
                for r2, c2 in ((r, c + 1), (r + 1, c)):
                    if not self.inside(r2, c2) or not self.can_move(r, c) or not self.can_move(r2, c2):
                        continue
                    a, b = self.pieces[r][c], self.pieces[r2][c2]
                    if self.is_combination(a, b):
                        swaps.append(((r, c, r2, c2), 6))
                        continue
                    trial = [row[:] for row in self.pieces]
                    trial[r][c], trial[r2][c2] = b, a
                    value = max(self.best_run_at(trial, r, c), self.best_run_at(trial, r2, c2))
                    if value >= 3:
                        swaps.append(((r, c, r2, c2), value))
        return swaps

    # ------------------------------------------------------------ what holds on a still board

    def is_vacancy(self, r, c):
        return not self.t.is_hole(self.cells[r][c]) and self.pieces[r][c] is None

    def passable(self, r, c):
        p = self.pieces[r][c]
        return (
            self.t.cell_lets_through(self.cells[r][c])
            and (p is None or self.t.falls(p[0]))
            and self.t.overlay_lets_out(self.overlays[r][c])
        )

    def fillable_straight(self, r, c):
        """A vacancy that a straight fall or a new piece from the top must have filled."""
        if not (self.passable(r, c) or self.t.overlay_catches(self.overlays[r][c])):
            return None
        for rr in range(r - 1, -1, -1):
            if self.t.is_hole(self.cells[rr][c]) or not self.passable(rr, c):
                return None
            p = self.pieces[rr][c]
            if p is not None:
                return "the piece %s at (%d,%d) stands above it and falls" % (p[0], rr, c)
        return "its way up to the top edge is free, so a new piece drops in"

    def faults(self):
        out = []
        for r in range(self.rows):
            for c in range(self.cols):
                if self.t.is_hole(self.cells[r][c]) and self.pieces[r][c] is not None:
                    out.append("piece %s on the hole (%d,%d)" % (self.pieces[r][c][0], r, c))
                if self.is_vacancy(r, c):
                    why = self.fillable_straight(r, c)
                    if why:
                        out.append("empty cell (%d,%d) left on a still board: %s" % (r, c, why))
        out.extend(self.standing_runs())
        return out

    def standing_runs(self):
        out = []
        for dr, dc, name in ((0, 1, "row"), (1, 0, "column")):
            seen = set()
            for r in range(self.rows):
                for c in range(self.cols):
                    if (r, c) in seen:
                        continue
                    run = self.line_from(r, c, dr, dc)
                    seen.update(run)
                    if len(run) >= 3:
                        kind = self.pieces[r][c][0]
                        out.append("run of %d %s in a %s from (%d,%d) left standing" % (len(run), kind, name, r, c))
        return out

    def line_from(self, r, c, dr, dc):
        p = self.pieces[r][c]
        if p is None or not self.t.removable(p[0]):
            return [(r, c)]
        colour = self.t.colour(p[0])
        run = [(r, c)]
        rr, cc = r + dr, c + dc
        while self.inside(rr, cc):
            q = self.pieces[rr][cc]
            if q is None or not self.t.removable(q[0]) or self.t.colour(q[0]) != colour:
                break
            run.append((rr, cc))
            rr, cc = rr + dr, cc + dc
        return run


# ---------------------------------------------------------------- the game process


class GameError(Exception):
    pass


class Game:
    def __init__(self, vimo, assets, level, seed, data_dir, stderr_path, extra=()):
        self.script = []
        args = [vimo, "--headless", "--seed", str(seed), "--level", str(level), "--data-dir", data_dir]
        if assets:
            args += ["--assets", assets]
        args += list(extra) + ["--script", "-"]
        self.stderr_file = open(stderr_path, "wb")
        try:
            self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr_file)
        except OSError as e:
            self.stderr_file.close()
            raise GameError("the game did not start: %s" % e)
        self.buf = b""

    def send(self, line):
        self.script.append(line)
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise GameError("the game closed its input (exit status %s)" % self.proc.poll())

    def read_line(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buf:
            left = deadline - time.monotonic()
            if left <= 0:
                raise GameError("no answer within %.0f s of wall time (hang)" % timeout)
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                try:
                    self.proc.wait(timeout=max(0.0, deadline - time.monotonic()))
                except subprocess.TimeoutExpired:
                    raise GameError("the game closed its output but did not end (hang)")
                raise GameError("the game ended (exit status %s)" % self.proc.returncode)
            self.buf += chunk
        line, self.buf = self.buf.split(b"\n", 1)
        return line.decode("utf-8", "replace")

    def dump(self):
        self.send("dump -")
        while True:
            line = self.read_line(DUMP_WALL_TIMEOUT_S)
            if line.startswith("{"):
                try:
                    return json.loads(line)
                except ValueError as e:
                    raise GameError("a dump that is not JSON: %s" % e)

    def quit(self):
        """Ends the game with `quit`; answers its exit status."""
        try:
            self.send("quit")
            self.proc.stdin.close()
        except (GameError, OSError):
            pass
        try:
            self.proc.wait(timeout=max(5.0, min(60.0, DUMP_WALL_TIMEOUT_S)))
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return "killed"
        finally:
            self.stderr_file.close()
        return self.proc.returncode

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.stderr_file.close()


# ---------------------------------------------------------------- one level


def level_file(assets, level):
    try:
        with open(os.path.join(assets, "vimo_GuankaData", "%d.json" % level), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def sanitizer_report(stderr_text):
    for marker in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"):
        i = stderr_text.find(marker)
        if i >= 0:
            return stderr_text[max(0, stderr_text.rfind("\n", 0, i) + 1) :][:600]
    return None


def generic(text):
    """A fault text without its coordinates and kinds, to count the same kind of fault once."""
    import re

    text = re.sub(r"\(\d+,\d+\)", "(r,c)", text)
    text = re.sub(r"run of \d+ [A-Z]", "run of n", text)
    return re.sub(r"piece [A-Z]", "piece", text)


def settle(game, dump, tables):
    """Looks at a board the game called still; what is wrong is watched a while before it counts."""
    problems = set(Board(dump["board"], tables).faults()) if dump.get("board") else set()
    seen = set(problems)
    waited = 0.0
    # Counted in looks as well, so a game whose clock stands still cannot keep the bot here.
    looks = 0
    while problems and waited < SETTLE_LIMIT_S and looks < 4 * SETTLE_LIMIT_S / SETTLE_STEP_S:
        looks += 1
        # Looked at again only once the game calls the board still again: a reshuffle's deal may stand
        # with runs in it until its pieces have grown back.
        t0 = dump.get("time", 0)
        game.send("wait %.2f" % SETTLE_STEP_S)
        dump = idle_dump(game)
        waited += dump.get("time", t0) - t0
        if (dump.get("level") or {}).get("phase") != "playing" or not dump.get("board"):
            return dump, set(), seen, waited
        problems = set(Board(dump["board"], tables).faults())
        seen |= problems
    return dump, problems, seen - problems, waited


def objective_met(lv):
    if lv.get("objective") == "score":
        return lv.get("targetScore", 0) > 0 and lv.get("score", 0) >= lv.get("targetScore", 0)
    targets = lv.get("targets") or []
    return bool(targets) and all(t.get("arrived", 0) >= t.get("required", 0) for t in targets)


def budget_spent(lv):
    return (lv.get("moves") if lv.get("budget") == "moves" else lv.get("seconds")) == 0


def progress(lv):
    if lv.get("objective") == "score":
        return "score %s of %s" % (lv.get("score"), lv.get("targetScore"))
    return ", ".join("%s %s/%s" % (t["key"], t.get("arrived"), t.get("required")) for t in lv.get("targets") or [])


def wait_for_phase_change(game, dump):
    waited = 0.0
    while (dump.get("level") or {}).get("phase") == "playing" and waited < LEVEL_END_WAIT_S:
        game.send("wait 0.1")
        dump = game.dump()
        waited += 0.1
    return dump


def wait_for_board_change(game, dump):
    before = dump["board"]["pieces"]
    waited = 0.0
    while waited < LEVEL_END_WAIT_S:
        game.send("wait 0.5")
        dump = game.dump()
        waited += 0.5
        if (dump.get("level") or {}).get("phase") != "playing" or dump["board"]["pieces"] != before:
            break
    return dump


def idle_dump(game):
    game.send("idle %d" % IDLE_CAP_S)
    return game.dump()


def play_swap(game, move):
    game.send("swap %d %d %d %d" % move)
    game.send("idle %d" % IDLE_CAP_S)
    return game.dump()


def judge_swap(before, after, move):
    """None when the swap went as it should; "refused" when it was not taken; else the fault."""
    lv, lv2 = before.get("level") or {}, after.get("level") or {}
    if after.get("time", 0) - before.get("time", 0) >= IDLE_CAP_S - 0.1 and lv2.get("phase") == "playing":
        return "the board did not settle within %d s after swap %d %d %d %d" % ((IDLE_CAP_S,) + move)
    if lv2.get("score", 0) < lv.get("score", 0):
        return "score fell from %s to %s" % (lv.get("score"), lv2.get("score"))
    if lv.get("budget") == "moves" and lv2.get("moves") == lv.get("moves") and lv2.get("phase") == "playing":
        # A taken swap counts its move at once, so an unchanged count means it was not taken, even if a
        # cascade still under way changed the board meanwhile.
        return "refused"
    if lv.get("budget") == "moves" and lv2.get("moves") is not None and lv2.get("moves") < lv.get("moves", 0) - 1:
        return "one swap used %d moves" % (lv.get("moves") - lv2.get("moves"))
    return None


def choose(swaps, strategy, rng):
    if strategy == "random":
        return rng.choice(swaps)[0]
    best = max(v for _, v in swaps)
    return rng.choice([s for s, v in swaps if v == best])


def play(vimo, assets, level, seed, strategy="greedy", max_moves=150, keep_dir=None, extra=()):
    tables = Tables(assets)
    data = level_file(assets, level)
    thresholds = [data.get("levelMasteryScore%d" % i, 0) for i in (1, 2, 3)]
    work = tempfile.mkdtemp(prefix="vimo-bot-%d-%d-" % (level, seed))
    stderr_path = os.path.join(work, "stderr.txt")
    rng = random.Random(seed * 7919 + level)
    result = {
        "level": level, "seed": seed, "strategy": strategy, "outcome": None, "swaps": 0,
        "budget": None, "budgetStart": None, "budgetLeft": None, "score": 0, "stars": 0,
        "thresholds": thresholds, "objective": None, "targets": None, "faults": [], "notes": [],
    }
    try:
        game = Game(vimo, assets, level, seed, os.path.join(work, "data"), stderr_path, extra)
    except GameError as e:
        result["outcome"] = "fault"
        result["faults"].append(str(e))
        shutil.rmtree(work, ignore_errors=True)
        return result
    last = None
    prev = None
    refusals = 0
    first_seen = {}

    def fault(text):
        result["faults"].append(text)

    def note(text, line=None):
        if text and text not in first_seen:
            first_seen[text] = len(game.script) if line is None else line
            result["notes"].append("%s [first after script line %d]" % (text, first_seen[text]))

    try:
        game.send("idle %d" % IDLE_CAP_S)
        last = game.dump()
        lv = last.get("level") or {}
        if lv.get("phase") == "intro":
            game.send("idle %d" % IDLE_CAP_S)
            last = game.dump()
            lv = last.get("level") or {}
        if last.get("screen") != "level" or not lv:
            fault("the level did not open: screen %s, phase %s" % (last.get("screen"), lv.get("phase")))
        result["budget"] = lv.get("budget")
        result["budgetStart"] = lv.get("moves") if lv.get("budget") == "moves" else lv.get("seconds")
        result["objective"] = lv.get("objective")
        while not result["faults"]:
            lv = last.get("level") or {}
            phase = lv.get("phase")
            if phase in LEVEL_END_PHASES:
                result["outcome"] = "won" if phase in ("completed", "won") else "lost"
                result["endPhase"] = phase
                result["scoreAtEnd"] = lv.get("score", 0)
                result["starsAtEnd"] = lv.get("stars", 0)
                result["budgetLeftAtEnd"] = lv.get("moves") if lv.get("budget") == "moves" else lv.get("seconds")
                # The end of a level plays on: the bonus turns the budget left into specials that fire.
                game.send("wait %d" % END_WAIT_S)
                last = game.dump()
                result["phaseAfterWait"] = (last.get("level") or {}).get("phase")
                result["screenAfterWait"] = last.get("screen")
                break
            if phase != "playing":
                fault("phase %s after the board settled" % phase)
                break
            if result["swaps"] >= max_moves:
                result["outcome"] = "cap"
                break
            last, lasting, passing, waited = settle(game, last, tables)
            for p in sorted(passing):
                note("idle returned before the board had settled: " + generic(p))
            if passing:
                result["longestSettle"] = max(result.get("longestSettle", 0), waited)
            for p in lasting:
                fault("%s (still there %.1f s later)" % (p, waited))
            if lasting or (last.get("level") or {}).get("phase") != "playing":
                continue
            lv = last["level"]
            if objective_met(lv) or budget_spent(lv):
                why = "objective met" if objective_met(lv) else "budget spent"
                t0 = last.get("time", 0)
                last = wait_for_phase_change(game, last)
                took = last.get("time", 0) - t0
                if took > STATE_CHECK_S + 0.05:
                    # The board was still and the level took swaps all that time.
                    note("%s on a still board, yet the level stayed in play %.1f s longer" % (why, took),
                         len(game.script))
                if (last.get("level") or {}).get("phase") == "playing":
                    fault("%s (%s) but the level stays in play %.0f s later" % (why, progress(lv), LEVEL_END_WAIT_S))
                    break
                continue
            if last["board"].get("tapPage"):
                # A tutorial page takes the next touch and turns; the board is played once it closes.
                game.send("tap 360 640")
                last = idle_dump(game)
                continue
            board = Board(last["board"], tables)
            swaps = board.legal_swaps()
            if not swaps:
                before = last["board"]["pieces"]
                last = wait_for_board_change(game, last)
                if last["board"]["pieces"] == before and (last.get("level") or {}).get("phase") == "playing":
                    fault("no swap makes a run, yet the board is not reshuffled within %.0f s" % LEVEL_END_WAIT_S)
                else:
                    note("no swap made a run; the board changed or the level ended within %.0f s" % LEVEL_END_WAIT_S)
                last = idle_dump(game)
                continue
            move = choose(swaps, strategy, rng)
            prev = last
            last = play_swap(game, move)
            verdict = judge_swap(prev, last, move)
            if verdict == "refused":
                # Chosen again from a fresh look at the board: whatever kept the board busy may have
                # changed it meanwhile.
                refusals += 1
                if refusals >= MAX_REFUSALS:
                    fault("%d swaps in a row refused on a board the game called still; last %d %d %d %d"
                          % ((refusals,) + move))
                    break
                note("a swap offered right after idle was refused (the bot chose again after 0.5 s)", len(game.script))
                game.send("wait 0.5")
                last = idle_dump(game)
                continue
            refusals = 0
            result["swaps"] += 1
            if verdict:
                fault(verdict)
    except GameError as e:
        fault(str(e))
    finally:
        status = game.quit() if game.proc.poll() is None else game.proc.returncode
        game.kill() if game.proc.poll() is None else None
    if status not in (0, None):
        fault("exit status %s" % status)
    try:
        with open(stderr_path, encoding="utf-8", errors="replace") as f:
            stderr_text = f.read()
    except OSError:
        stderr_text = ""
    san = sanitizer_report(stderr_text)
    if san:
        fault("sanitizer: " + san.strip())
    lv = (last or {}).get("level") or {}
    result["score"] = lv.get("score", 0)
    result["stars"] = lv.get("stars", 0)
    result["budgetLeft"] = lv.get("moves") if lv.get("budget") == "moves" else lv.get("seconds")
    result["targets"] = lv.get("targets")
    result["time"] = (last or {}).get("time")
    if result["faults"] and result["outcome"] is None:
        result["outcome"] = "fault"
    result["script"] = game.script
    if keep_dir and (result["faults"] or result["notes"]):
        os.makedirs(keep_dir, exist_ok=True)
        stem = os.path.join(keep_dir, "level%d-seed%d-%s" % (level, seed, strategy))
        with open(stem + ".txt", "w") as f:
            f.write("# vimo --headless --level %d --seed %d --script %s.txt\n" % (level, seed, os.path.basename(stem)))
            f.write("\n".join(game.script) + "\n")
        with open(stem + ".stderr", "w") as f:
            f.write(stderr_text[-20000:])
        for name, d in (("before", prev), ("last", last)):
            if d:
                with open("%s.%s.json" % (stem, name), "w") as f:
                    json.dump(d, f)
        result["repro"] = stem + ".txt"
    shutil.rmtree(work, ignore_errors=True)
    return result


# ---------------------------------------------------------------- command line


def parse_levels(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        elif part:
            out.append(int(part))
    return out


def default_vimo():
    for name in ("Q", "lead"):
        path = os.path.join(REPO, "build", name, "vimo")
        if os.path.exists(path):
            return path
    return os.path.join(REPO, "build", "vimo")


def summary_table(results):
    """One row a level: how the runs ended, the budget they used and the scores against the stars."""
    lines = [
        "| level | objective | budget | won/lost/cap/fault | budget used (avg) | score when play ended min/avg/max "
        "| stars then | final score avg | star scores | stars got |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    by_level = {}
    for r in results:
        by_level.setdefault(r["level"], []).append(r)
    for level in sorted(by_level):
        rs = by_level[level]
        count = lambda o: sum(1 for r in rs if r["outcome"] == o)
        avg = lambda xs: sum(xs) / len(xs) if xs else 0
        ended = [r.get("scoreAtEnd", r["score"]) for r in rs]
        left = [r.get("budgetLeftAtEnd", r["budgetLeft"]) for r in rs]
        used = [start - end for start, end in zip((r["budgetStart"] for r in rs), left)
                if isinstance(start, int) and isinstance(end, int)]
        lines.append(
            "| %d | %s | %s %s | %d/%d/%d/%d | %.1f | %d/%d/%d | %s | %d | %s | %s |"
            % (
                level, rs[0]["objective"], rs[0]["budget"], rs[0]["budgetStart"], count("won"), count("lost"),
                count("cap"), count("fault"), avg(used), min(ended), avg(ended), max(ended),
                ",".join(str(r.get("starsAtEnd", r["stars"])) for r in rs),
                avg([r["score"] for r in rs]), "/".join(str(t) for t in rs[0]["thresholds"]),
                ",".join(str(r["stars"]) for r in rs),
            )
        )
    return "\n".join(lines)


def main(argv=None):
    global DUMP_WALL_TIMEOUT_S
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="cmd", required=True)
    common = argparse.ArgumentParser(add_help=False)
    common.add_argument("--vimo", default=None, help="the game binary (default build/Q/vimo)")
    common.add_argument("--assets", default=os.path.join(REPO, "assets"))
    common.add_argument("--strategy", choices=("greedy", "random"), default="greedy")
    common.add_argument("--max-moves", type=int, default=150)
    common.add_argument("--dump-timeout", type=float, default=DUMP_WALL_TIMEOUT_S,
                        help="wall seconds to wait for a dump before calling the game hung")
    common.add_argument("--keep", default=None, help="folder for the scripts, dumps and logs of runs with faults")
    p = sub.add_parser("play", parents=[common])
    p.add_argument("--level", type=int, required=True)
    p.add_argument("--seed", type=int, default=1)
    s = sub.add_parser("sweep", parents=[common])
    s.add_argument("--levels", default=None, help="e.g. 1-60 (default every level file)")
    s.add_argument("--seeds", default="1,2,3")
    s.add_argument("--jobs", type=int, default=6)
    s.add_argument("--out", default=None, help="JSON lines of every run")
    t = sub.add_parser("table", help="the summary table of a sweep's JSON lines")
    t.add_argument("jsonl", nargs="+")
    c = sub.add_parser("check")
    c.add_argument("dump", help="dump file, or - for standard input")
    c.add_argument("--assets", default=os.path.join(REPO, "assets"))
    args = ap.parse_args(argv)

    if args.cmd == "check":
        text = sys.stdin.read() if args.dump == "-" else open(args.dump).read()
        board = Board(json.loads(text)["board"], Tables(args.assets))
        print(json.dumps({"swaps": [list(m) + [v] for m, v in board.legal_swaps()], "faults": board.faults()}))
        return 0

    DUMP_WALL_TIMEOUT_S = getattr(args, "dump_timeout", DUMP_WALL_TIMEOUT_S)
    if args.cmd == "table":
        rows = [json.loads(line) for name in args.jsonl for line in open(name) if line.strip()]
        print(summary_table(rows))
        return 0

    vimo = args.vimo or default_vimo()
    if args.cmd == "play":
        r = play(vimo, args.assets, args.level, args.seed, args.strategy, args.max_moves, args.keep)
        print(json.dumps(r))
        return 1 if r["faults"] else 0

    levels = parse_levels(args.levels) if args.levels else sorted(
        int(n[:-5]) for n in os.listdir(os.path.join(args.assets, "vimo_GuankaData")) if n[:-5].isdigit()
    )
    seeds = parse_levels(args.seeds)
    jobs = [(lv, sd) for lv in levels for sd in seeds]
    results = []
    out = open(args.out, "w") if args.out else None
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(play, vimo, args.assets, lv, sd, args.strategy, args.max_moves, args.keep) for lv, sd in jobs]
        for fut in futures:
            r = fut.result()
            results.append(r)
            if out:
                out.write(json.dumps(r) + "\n")
                out.flush()
            print("level %d seed %d: %s, %d swaps, score %d, stars %d%s" % (
                r["level"], r["seed"], r["outcome"], r["swaps"], r["score"], r["stars"],
                ("; FAULTS: " + " | ".join(r["faults"])) if r["faults"] else ""), file=sys.stderr, flush=True)
    print(summary_table(results))
    return 1 if any(r["faults"] for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())

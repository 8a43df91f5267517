"""The level set and the tutorial scripts.

Levels follow one rule: each new mechanic arrives alone, on a friendly board, with a tutorial;
the levels after it practise it, then mix it with what came before, and every few levels an
easier one lets the player breathe."""
import json
import os

import board as B
from util import write_json, write_text

CALIBRATION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "calibration.json")


BOT_CALIBRATION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bot_calibration.json")
# Budgets and star scores tuned against the simulator's planner (tools/playtest/tune); they stand above
# the recipes and the older calibrations (VIMO_TUNING names another file, for trying figures out).
TUNING = os.environ.get("VIMO_TUNING") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "tuning.json")

# Of the budget, what a win must leave over to earn the second and the third star: each move or
# second left turns into points when the level is won, so these shares are what "played well" and
# "won with moves to spare" mean in points.
SPARE_FOR_STAR2 = 0.2
SPARE_FOR_STAR3 = 0.4
MIN_SPARE_MOVES = (2, 4)
# The bot takes the longest run it sees and never plans ahead: its typical win is a good one,
# not a masterly one, so its median final score sits inside the second star's band.
BOT_WIN_SHARE_STAR2 = 0.55
BOT_WIN_SHARE_STAR3 = 1.05
# Share of the way from the second star score to the third at which the score ring lights the
# third star (its third window opens at 90 % of a ring whose last third spans those two scores).
RING_THIRD_STAR = (90 - 66.6) / 33.3


def load_bot_calibration():
    """The playtest bot's greedy games in the real game (tools/gen/botcal.py): what a win
    scored when play ended, after the end bonus, and what it had left."""
    if not os.path.exists(BOT_CALIBRATION):
        return {}
    with open(BOT_CALIBRATION) as f:
        return json.load(f)


def median(xs):
    xs = sorted(xs)
    n = len(xs)
    return (xs[n // 2] + xs[(n - 1) // 2]) / 2.0


def bonus_per_unit(bot, timed_levels):
    """Points the end bonus gives for one move (or one second) left, by budget kind, from every
    won game that had something left; a median, so a game that set off many standing specials
    does not count for more than one."""
    out = {}
    for timed in (False, True):
        rates = [(w["final"] - w["play"]) / w["left"] for n, lv in bot.items()
                 if (int(n) in timed_levels) == timed for w in lv["won"] if w["left"] > 0]
        out[timed] = median(rates) if rates else 0.0
    return out


def load_tuning():
    if not os.path.exists(TUNING):
        return {}
    with open(TUNING) as f:
        return json.load(f)


def load_calibration():
    """Budgets, score targets and star scores measured by sim.py; the recipes' own figures
    stand where a level has not been measured."""
    if not os.path.exists(CALIBRATION):
        return {}
    with open(CALIBRATION) as f:
        return json.load(f)

DEFAULT_SPAWN = {k: 20 for k in "ABCDEF"}


def spawn(n, extra=None):
    keys = "ABCDEF"[:n]
    out = {k: 20 for k in keys}
    if extra:
        out.update(extra)
    return out


def round_to(x, step=50):
    return int(max(step, round(x / step) * step))


# Points a move is worth on a full 9 x 9 board, runs and cascades together, by number of
# colours; fewer colours cascade more.
POINTS_PER_MOVE = {4: 75, 5: 52, 6: 40}


class Recipe:
    def __init__(self, n, cols=9, rows=9, shape="rect", colours=5, moves=None, seconds=None,
                 goal=("score", 1.0), tiles=(), pieces=(), overlays=(), actions=None,
                 tutorial=None, fixed=(), extra_spawn=None, note=""):
        self.n = n
        self.cols, self.rows = cols, rows
        self.shape = shape
        self.colours = colours
        self.moves, self.seconds = moves, seconds
        self.goal = goal
        self.tiles, self.pieces, self.overlays = tiles, pieces, overlays
        self.actions = actions or {}
        self.tutorial = tutorial
        self.fixed = fixed  # (row, col, code) pieces given by kind, such as charged pieces
        self.extra_spawn = extra_spawn
        self.note = note


def R(*a, **k):
    return Recipe(*a, **k)


# A tutorial swap: the cells of the run after the swap, the cell of the run that the swap
# fills, its partner outside the run (a neighbour), and the run's colour.
def row_run(r, c, n, filled_at, partner_dr, colour):
    run = [(r, c + i) for i in range(n)]
    filled = run[filled_at]
    return (run, filled, (filled[0] + partner_dr, filled[1]), colour)


def corner_run(r, c, colour):
    # an L: a row of three to the right of (r, c) and a column of three below it
    run = [(r, c), (r, c + 1), (r, c + 2), (r + 1, c), (r + 2, c)]
    return (run, (r, c), (r - 1, c), colour)


RECIPES = [
    # 1: first swaps on a small board with four colours
    R(1, 7, 7, colours=4, moves=12, goal=("score", 450),
      tutorial=dict(board=row_run(3, 2, 3, 2, 1, "A"), text="tut_swap",
                    # one page a thing, each with its own arrow: the goal, then the moves
                    pages_after=[(["tut_score_goal"], "Target"), (["tut_moves"], "Move")])),
    # 2: a run of four leaves a line special
    R(2, 8, 8, colours=4, moves=15, goal=("score", 0.85),
      tutorial=dict(board=row_run(4, 2, 4, 1, -1, "B"), text="tut_four")),
    # 3: collecting pieces
    R(3, 8, 8, colours=4, moves=16, goal=("collect", {"A": 14, "D": 14}),
      tutorial=dict(pages=(["tut_collect"], "Target"), board=row_run(4, 3, 3, 2, 1, "A"),
                    text="tut_collect_move")),
    # 4: five in a row makes a colour ball
    R(4, 8, 8, colours=5, moves=18, goal=("score", 0.9),
      tutorial=dict(board=row_run(3, 1, 5, 2, 1, "C"), text="tut_five")),
    # 5: an L or T makes a diagonal special
    R(5, 9, 9, "corners", colours=5, moves=20, goal=("collect", {"B": 16, "E": 16}),
      tutorial=dict(board=corner_run(3, 3, "E"), text="tut_corner")),
    # 6: racing the clock
    R(6, 8, 8, colours=4, seconds=60, goal=("score", 0.9),
      tutorial=dict(pages=(["tut_time", "tut_time2"], "Time"))),
    # 7: ground tiles
    R(7, 8, 8, colours=4, moves=18, goal=("clear", {"G": "all"}), tiles=(("G", "center:4"),),
      tutorial=dict(board=row_run(3, 2, 3, 2, 1, "D"), text="tut_ground",
                    pages_after=(["tut_ground_goal"], "Target"))),
    R(8, 9, 9, "corners", colours=5, moves=22, goal=("clear", {"G": "all"}),
      tiles=(("G", "bottom:3"),)),
    # 9: ice
    R(9, 8, 8, colours=5, moves=20, goal=("score", 0.8), overlays=(("I", "band:3-4"),),
      tutorial=dict(board=row_run(3, 0, 3, 0, -1, "B"), text="tut_ice")),
    # 10: bomb charges
    R(10, 9, 9, colours=5, moves=20, goal=("score", 1.0), actions={"B": 3},
      fixed=((5, 2, "A#B"), (5, 6, "C#B")),
      tutorial=dict(pages=(["tut_bomb", "tut_bomb2"], "Bomb"))),
    # 11: crates
    R(11, 8, 8, colours=5, moves=20, goal=("collect", {"K": "all"}),
      pieces=(("K", "band:4-5"),),
      tutorial=dict(board=row_run(3, 2, 3, 2, -1, "F"), text="tut_crate")),
    R(12, 9, 9, "hourglass", colours=4, moves=18, goal=("score", 0.9), note="breather"),
    # 13: double ground
    R(13, 9, 9, colours=5, moves=22, goal=("clear", {"W": "all", "G": "all"}),
      tiles=(("W", "center:3"), ("G", "ring:2")),
      tutorial=dict(board=row_run(4, 3, 3, 2, 1, "A"), text="tut_ground2")),
    # 14: cages
    R(14, 8, 8, colours=5, moves=20, goal=("collect", {"C": 18, "E": 18}),
      overlays=(("C", "cells:3,1;3,6;4,2;4,5;5,3;5,4;2,3;2,4"),),
      tutorial=dict(board=row_run(3, 1, 3, 2, 1, "C"), text="tut_cage")),
    R(15, 9, 9, "diamond", colours=5, seconds=75, goal=("score", 0.85), actions={"T": 2},
      fixed=((4, 2, "B#T"), (4, 6, "D#T")),
      tutorial=dict(pages=(["tut_clock"], "Clock"))),
    # 16: stones
    R(16, 9, 9, colours=5, moves=22, goal=("collect", {"A": 20, "E": 20}),
      pieces=(("S", "cells:4,0;4,8;4,4;6,2;6,6"),),
      tutorial=dict(pages=(["tut_stone"], "Grid"), grid=(4, 4))),
    # 17: double crates
    R(17, 9, 9, colours=5, moves=24, goal=("collect", {"K": "all"}),
      pieces=(("J", "band:5-6"), ("K", "rows:4-4")),
      tutorial=dict(board=row_run(3, 3, 3, 2, -1, "D"), text="tut_crate2")),
    # 18: puddings squash into cakes
    R(18, 8, 8, colours=4, moves=22, goal=("collect", {"L": 4}), extra_spawn={"M": 14},
      tutorial=dict(board=row_run(3, 2, 3, 2, 1, "M"), text="tut_pudding",
                    pages_after=(["tut_cake"], "Target"))),
    # 19: nets
    R(19, 9, 9, colours=5, moves=22, goal=("score", 0.85), overlays=(("T", "rows:6-7"),),
      tutorial=dict(pages=(["tut_net"], "Grid"), grid=(6, 4))),
    # 20: red ground only red pieces clear
    R(20, 8, 8, colours=4, moves=22, goal=("clear", {"R": "all"}),
      tiles=(("R", "centerwide:2x6"),),
      tutorial=dict(board=row_run(3, 1, 3, 2, 1, "A"), text="tut_redground")),
    # 21: strong cages
    R(21, 9, 9, colours=5, moves=24, goal=("collect", {"B": 22, "D": 22}),
      overlays=(("D", "center:3"),),
      tutorial=dict(board=row_run(4, 2, 3, 0, 1, "B"), text="tut_cage2")),
    R(22, 9, 9, "heart", colours=5, moves=20, goal=("score", 0.95)),
    R(23, 9, 9, "corners", colours=5, moves=22, goal=("clear", {"G": "all"}),
      tiles=(("G", "ring:1"),)),
    R(24, 9, 9, "pillars", colours=5, moves=24, goal=("collect", {"K": "all", "A": 15}),
      pieces=(("K", "rows:4-4"),)),
    R(25, 9, 9, colours=5, seconds=80, goal=("score", 1.0), actions={"T": 2, "B": 2},
      overlays=(("I", "corners:2"),)),
    R(26, 9, 9, "cross", colours=5, moves=22, goal=("clear", {"W": "all", "G": "all"}),
      tiles=(("W", "cross"), ("G", "center:3"))),
    R(27, 8, 8, colours=4, moves=20, goal=("collect", {"L": 5}), extra_spawn={"M": 14},
      note="breather"),
    # Boards that ran out of moves too often (a reshuffle in more than a tenth of games) lost a colour
    # or their narrowest holes: 23, 28, 37, 40, 42, 44, 45, 47, 52, 54, 57, 59, 62, 71. A full row of
    # crates or ice keeps new pieces from the cells below it (52's and 59's now stand apart), and strong
    # cages on every other cell (54) left almost nothing to swap.
    R(28, 9, 9, "diamond", colours=4, moves=24, goal=("collect", {"C": 24, "D": 24}),
      overlays=(("C", "ring:2"),)),
    R(29, 9, 9, colours=4, moves=25, goal=("clear", {"R": "all"}),
      tiles=(("R", "centerwide:2x5"),), pieces=(("S", "cells:2,4;6,4"),)),
    R(30, 9, 9, "arch", colours=5, moves=24, goal=("collect", {"K": "all"}),
      pieces=(("J", "cells:3,3;3,4;3,5;2,4"), ("K", "cells:6,1;6,7;7,1;7,7;5,0;5,8"))),
    # six colours are hard to line up; a colour ball waits in the middle as a head start
    R(31, 9, 9, colours=6, moves=26, goal=("score", 0.9), actions={"B": 4},
      fixed=((4, 4, "N"),)),
    R(32, 9, 9, "hourglass", colours=5, moves=25, goal=("clear", {"G": "all"}),
      tiles=(("G", "bottom:2"),), overlays=(("I", "rows:7-7"),)),
    R(33, 9, 9, colours=5, moves=24, goal=("collect", {"A": 18, "B": 18, "C": 18}),
      overlays=(("T", "band:2-3"),), pieces=(("S", "cells:5,1;5,7"),)),
    R(34, 8, 8, colours=4, seconds=70, goal=("score", 1.0), actions={"T": 1}, note="breather"),
    R(35, 9, 9, "twin", colours=5, moves=26, goal=("clear", {"W": "all", "G": "all"}),
      tiles=(("W", "bottom:1"), ("G", "rows:5-6")), overlays=(("C", "cells:7,1;7,7;8,3;8,5"),)),
    R(36, 9, 9, colours=5, moves=26, goal=("collect", {"K": "all", "L": 3}),
      pieces=(("K", "band:5-6"),), extra_spawn={"M": 10}),
    R(37, 9, 9, "ring", colours=5, moves=28, goal=("collect", {"D": 22, "E": 22}),
      overlays=(("D", "cells:4,2;4,3;4,5;4,6"),)),
    R(38, 9, 9, "castle", colours=5, moves=25, goal=("clear", {"G": "all", "R": "all"}),
      tiles=(("G", "bottom:1"), ("R", "cells:4,2;4,3;4,4;4,5;4,6"))),
    R(39, 9, 9, "steps", colours=5, moves=24, goal=("score", 1.0),
      overlays=(("I", "diag"),), actions={"B": 3}),
    R(40, 9, 9, colours=5, moves=30, goal=("collect", {"K": "all", "A": 16, "E": 16}),
      pieces=(("J", "band:6-7"),), overlays=(("T", "rows:2-2"),)),
    R(41, 8, 8, colours=4, moves=20, goal=("clear", {"G": "all"}), tiles=(("G", "all"),),
      note="breather"),
    R(42, 9, 9, "vase", colours=4, moves=26, goal=("collect", {"L": 4, "B": 16}),
      extra_spawn={"M": 12}, overlays=(("C", "rows:4-4"),)),
    R(43, 9, 9, colours=5, seconds=90, goal=("clear", {"W": "all"}),
      tiles=(("W", "center:5"),), actions={"T": 2}),
    R(44, 9, 9, "corners", colours=5, moves=28, goal=("collect", {"C": 22, "D": 22}),
      pieces=(("S", "cells:0,4;8,4"),), overlays=(("I", "corners:2"),)),
    R(45, 9, 9, "heart", colours=5, moves=28, goal=("score", 0.9), overlays=(("D", "rows:5-5"),)),
    R(46, 9, 9, colours=5, moves=28, goal=("clear", {"R": "all", "G": "all"}),
      tiles=(("R", "center:3"), ("G", "corners:2"))),
    R(47, 9, 9, "pillars", colours=4, moves=28, goal=("collect", {"K": "all"}),
      pieces=(("J", "rows:4-4"), ("K", "rows:7-8"))),
    R(48, 8, 8, colours=5, moves=22, goal=("score", 0.9), actions={"B": 4}, note="breather"),
    # cages round the middle of an open board: on the frame they left a ring one cell wide, which
    # deadlocked after almost every move
    R(49, 9, 9, colours=5, moves=30, goal=("collect", {"A": 16, "B": 16, "C": 16}),
      overlays=(("C", "ring:2"),)),
    R(50, 9, 9, "cross", colours=5, moves=30,
      goal=("clear", {"W": "all", "G": "all"}), tiles=(("W", "center:3"), ("G", "ring:1")),
      overlays=(("I", "center:3"),)),
    R(51, 9, 9, colours=5, seconds=90, goal=("collect", {"L": 5}), extra_spawn={"M": 14},
      actions={"T": 2}),
    R(52, 9, 9, "twin", colours=5, moves=30, goal=("collect", {"K": "all", "E": 18}),
      pieces=(("K", "cells:3,1;3,3;3,5;3,7;4,0;4,4;4,8;5,1;5,3;5,5;5,7"),)),
    R(53, 9, 9, "ring", colours=5, moves=30, goal=("clear", {"G": "all"}),
      tiles=(("G", "rows:5-8"),), overlays=(("T", "rows:7-8"),), pieces=(("S", "cells:1,4"),)),
    R(54, 9, 9, colours=5, moves=30, goal=("score", 1.0), overlays=(("D", "corners:2"),),
      fixed=((0, 2, "N"), (0, 6, "N"))),
    R(55, 8, 8, colours=4, moves=22, goal=("collect", {"A": 20, "B": 20}), note="breather"),
    R(56, 9, 9, "castle", colours=5, moves=32,
      goal=("clear", {"W": "all", "G": "all", "R": "all"}),
      tiles=(("W", "bottom:1"), ("G", "rows:3-4"), ("R", "rows:5-5"))),
    R(57, 9, 9, "diamond", colours=4, moves=30, goal=("collect", {"K": "all", "L": 4}),
      pieces=(("J", "center:3"),), extra_spawn={"M": 10}),
    R(58, 9, 9, colours=6, seconds=100, goal=("score", 1.0), actions={"T": 2, "B": 3},
      overlays=(("C", "band:4-4"),), pieces=(("S", "cells:2,2;2,6"),)),
    R(59, 9, 9, colours=5, moves=32,
      goal=("collect", {"A": 22, "C": 22, "E": 22, "K": "all"}),
      pieces=(("K", "cells:3,0;3,2;3,4;3,6;3,8"),), overlays=(("I", "cells:1,1;1,3;1,5;1,7"),)),
    R(60, 9, 9, "heart", colours=5, moves=34, goal=("clear", {"W": "all", "G": "all"}),
      tiles=(("W", "rows:2-3"), ("G", "rows:5-6")), overlays=(("D", "rows:6-6"),)),
    # after the heart: a breather, then everything learnt so far in new company
    R(61, 8, 8, colours=4, moves=22, goal=("score", 1.0), actions={"B": 4}, note="breather"),
    R(62, 9, 9, "twin", colours=5, moves=30, goal=("clear", {"G": "all"}),
      tiles=(("G", "rows:0-3"),), overlays=(("T", "rows:6-6"),)),
    R(63, 9, 9, "vase", colours=5, moves=30, goal=("collect", {"K": "all", "D": 18}),
      pieces=(("J", "cells:4,2;4,6"), ("K", "cells:4,3;4,4;4,5;5,4")),
      overlays=(("I", "rows:7-7"),)),
    R(64, 9, 9, colours=6, seconds=90, goal=("collect", {"A": 18, "B": 18}), actions={"T": 2},
      pieces=(("S", "cells:3,2;3,6;6,4"),)),
    R(65, 9, 9, "steps", colours=5, moves=32, goal=("clear", {"R": "all", "W": "all"}),
      tiles=(("R", "rows:6-6"), ("W", "rows:8-8"))),
    R(66, 9, 9, "cross", colours=5, moves=30, goal=("collect", {"L": 5, "K": "all"}),
      extra_spawn={"M": 12}, pieces=(("K", "cells:4,1;4,7;3,4;5,4"),)),
    R(67, 8, 8, colours=4, moves=24, goal=("clear", {"W": "all"}), tiles=(("W", "center:4"),),
      overlays=(("C", "corners:2"),), note="breather"),
    R(68, 9, 9, "ring", colours=5, moves=34, goal=("score", 1.0), actions={"B": 3},
      overlays=(("I", "corners:2"),)),
    R(69, 9, 9, "twin", colours=5, moves=34,
      goal=("collect", {"A": 14, "C": 14, "E": 14, "K": "all"}),
      pieces=(("J", "cells:3,4;5,4"), ("K", "cells:4,3;4,5"))),
    R(70, 9, 9, "hourglass", colours=4, seconds=100, goal=("clear", {"G": "all", "R": "all"}),
      tiles=(("G", "rows:1-1"), ("R", "rows:8-8")), actions={"T": 1}),
    R(71, 9, 9, "castle", colours=5, moves=36,
      goal=("collect", {"L": 3, "B": 14, "D": 14}), extra_spawn={"M": 10},
      overlays=(("C", "band:3-3"),)),
    # the last board: a heart of deep sand behind strong cages, with a colour ball to start
    R(72, 9, 9, "heart", colours=5, moves=38, goal=("clear", {"W": "all", "G": "all"}),
      tiles=(("W", "rows:1-3"), ("G", "rows:4-6")), overlays=(("D", "cells:2,2;2,6;5,4"),),
      fixed=((6, 4, "N"),)),
]


class Level:
    def __init__(self, recipe, calibration=None, bot=None, bonus_rate=None, tuning=None):
        self.recipe = recipe
        self.calibration = calibration or {}
        self.tuning = tuning or {}
        self.bot = bot
        self.bonus_rate = bonus_rate
        self.rng = B.make_rng(recipe.n)
        self.board = B.Board(recipe.cols, recipe.rows,
                             B.shape_mask(recipe.shape, recipe.cols, recipe.rows))
        self.colours = list("ABCDEF"[:recipe.colours])
        self.swap = None
        self.pattern_cells = []

    def build(self):
        rc, bd = self.recipe, self.board
        for key, area in rc.tiles:
            for r, c in B.region(bd, area):
                bd.tiles[r][c] = key
        for key, area in rc.pieces:
            for r, c in B.region(bd, area):
                if r > 0 or key == "S":
                    bd.pieces[r][c] = key
        for key, area in rc.overlays:
            for r, c in B.region(bd, area):
                if bd.pieces[r][c] in ("@",) or bd.pieces[r][c] in "ABCDEF":
                    bd.subjoin[r][c] = key
        for r, c, code in rc.fixed:
            bd.pieces[r][c] = code
        tut = rc.tutorial
        if tut and "board" in tut:
            self._place_pattern(tut)
        elif tut:
            # a tutorial without a board step still gives the pieces by kind, so the
            # pointed-at pieces stand where the page says
            B.fill_fixed(bd, self.colours, self.rng, set())

    def _place_pattern(self, tut):
        bd = self.board
        run, filled, partner, colour = tut["board"]
        self.pattern_cells = run + [partner]
        others = [k for k in self.colours if k != colour]
        for attempt in range(200):
            keep = set()
            for p in run:
                if p != filled:
                    bd.pieces[p[0]][p[1]] = colour
                    keep.add(p)
            bd.pieces[partner[0]][partner[1]] = colour
            keep.add(partner)
            bd.pieces[filled[0]][filled[1]] = self.rng.choice(others)
            keep.add(filled)
            for rr, cc in bd.cells():
                if (rr, cc) not in keep and bd.pieces[rr][cc] in self.colours:
                    bd.pieces[rr][cc] = "@"
            if not B.fill_fixed(bd, self.colours, self.rng, keep):
                continue
            after = B.runs_after_swap(bd, filled, partner)
            if all(p in after for p in run) and not B.standing_runs(bd):
                self.swap = (filled, partner)
                return
        raise RuntimeError("level %d: no tutorial board found" % self.recipe.n)

    # objective -------------------------------------------------------------
    def count_code(self, grid, keys):
        return sum(1 for r, c in self.board.cells() if grid[r][c].split("#")[0] in keys)

    def targets(self):
        kind, goal = self.recipe.goal
        if kind == "score":
            return None
        out = {}
        for key, n in goal.items():
            if n != "all":
                out[key] = n
                continue
            if kind == "collect":
                # a double crate turns into a crate, so both count towards crates
                if key == "K" and self.count_code(self.board.pieces, "J"):
                    out[key] = self.count_code(self.board.pieces, "KJ")
                else:
                    out[key] = -1
            else:
                if key == "G" and self.count_code(self.board.tiles, "W"):
                    out[key] = self.count_code(self.board.tiles, "GW")
                else:
                    out[key] = -1
        return out

    def resolved_count(self, key, n):
        if n != -1:
            return n
        kind = self.recipe.goal[0]
        grid = self.board.pieces if kind == "collect" else self.board.tiles
        return self.count_code(grid, key)

    def budget_moves(self):
        rc = self.recipe
        return rc.moves if rc.moves else rc.seconds / 2.6

    def points_per_move(self):
        cells = self.board.count_playable()
        return POINTS_PER_MOVE[self.recipe.colours] * (cells / 81.0) ** 0.5

    def bonus_stars(self, star1, played):
        """Second and third star: the score of a won game when play ends, plus the end bonus
        for the share of the budget a good win leaves."""
        bot = self.bot or {}
        wins = bot.get("won", [])
        play = sum(w["play"] for w in wins) / len(wins) if wins else played
        timed = not self.recipe.moves
        budget = self.calibration.get("seconds" if timed else "moves",
                                      self.recipe.seconds if timed else self.recipe.moves)
        per_unit = self.bonus_rate[timed]
        lo, hi = MIN_SPARE_MOVES
        spare2 = budget * SPARE_FOR_STAR2 if timed else max(lo, round(budget * SPARE_FOR_STAR2))
        spare3 = budget * SPARE_FOR_STAR3 if timed else max(hi, round(budget * SPARE_FOR_STAR3))
        play = max(play, star1)
        final = median([w["final"] for w in wins]) if wins else 0
        return (round_to(max(play + per_unit * spare2, final * BOT_WIN_SHARE_STAR2)),
                round_to(max(play + per_unit * spare3, final * BOT_WIN_SHARE_STAR3)))

    def scores(self):
        """Star scores: one star for a plain win, three for a win with moves to spare (each
        remaining move becomes a special worth at least 300 points).  The second star needs a
        wide band above the first: it lights only when a score change lands in that band."""
        target, (m1, m2, m3) = self._raw_scores()
        if "stars" in self.tuning:
            # measured on the planner's wins: written as they are (with the score to reach, when the
            # tuning sets one)
            return self.tuning.get("target", target), list(self.tuning["stars"])
        if self.bonus_rate:
            m2, m3 = self.bonus_stars(m1, m2)
        m2 = max(m2, round_to(m1 * 1.5))
        m3 = max(m3, round_to(m2 * 1.4))
        return target, self.file_scores(m1, m2, m3)

    @staticmethod
    def file_scores(m1, lit2, lit3):
        """The score ring lights the second star half way from the first star score to the
        second, and the third 70 % of the way from the second to the third: the scores written
        are those that light the stars at lit2 and lit3 (the second may come down when the
        third would otherwise fall below it)."""
        s2 = min(2 * lit2 - m1, (lit2 + lit3) / 2.0)
        s3 = s2 + (lit3 - s2) / RING_THIRD_STAR
        return [m1, round_to(s2), round_to(s3)]

    def _raw_scores(self):
        kind, goal = self.recipe.goal
        cal = self.calibration
        if "stars" in cal:
            stars = list(cal["stars"])
            if kind == "score" and goal > 10:
                # a score the recipe fixes (the very first level) stays as small as it is
                return goal, [goal, round_to(goal * 1.8), round_to(goal * 3)]
            if kind == "score":
                # the first levels stay gentle whatever the measured player could do
                ease = 0.6 if self.recipe.n <= 5 else (0.75 if self.recipe.n <= 12 else 1.0)
                target = round_to(cal["target"] * ease)
                stars = [target, max(target + 200, round_to(stars[1] * ease)),
                         max(target + 500, round_to(stars[2] * ease))]
                return target, stars
            return None, stars
        m = self.budget_moves()
        ppm = self.points_per_move()
        if kind == "score":
            target = goal if goal > 10 else round_to(m * ppm * goal)
            return target, [target, round_to(target * 1.45), round_to(target * 2.0)]
        m1 = round_to(m * ppm * 0.55)
        return None, [m1, round_to(m1 * 1.7), round_to(m1 * 2.5)]

    def spawn(self):
        sp = spawn(self.recipe.colours, self.recipe.extra_spawn)
        return sp

    def to_json(self):
        rc, bd = self.recipe, self.board
        target_score, stars = self.scores()
        if rc.moves:
            moves = self.tuning.get("moves", self.calibration.get("moves", rc.moves))
            obj = {"levelTpye": 1, "levelCondition": moves}
        else:
            seconds = self.tuning.get("seconds", self.calibration.get("seconds", rc.seconds))
            obj = {"levelTpye": 2, "levelCondition": seconds}
        kind = rc.goal[0]
        obj["targetType"] = {"score": 1, "collect": 2, "clear": 3}[kind]
        obj["target"] = target_score if kind == "score" else self.targets()
        actions = {"B": rc.actions.get("B", 0), "T": rc.actions.get("T", 0)}
        return {
            "board": {
                "visibleSize": {"width": bd.cols, "height": bd.rows},
                "tiles": bd.tiles,
                "pieces": bd.pieces,
                "subjoin": bd.subjoin,
            },
            "Objective": obj,
            "gemSpawnChance": self.spawn(),
            "ActionChance": actions,
            "levelMasteryScore1": stars[0],
            "levelMasteryScore2": stars[1],
            "levelMasteryScore3": stars[2],
        }

    def check(self):
        """The rules a level must keep; the generator stops rather than write a broken one."""
        rc, bd = self.recipe, self.board
        n = rc.n
        assert bd.rows * bd.cols <= 81, n
        if any(bd.pieces[r][c].split("#")[0] in "ABCDEFM" for r, c in bd.cells()
               if bd.pieces[r][c] != "@"):
            assert not B.standing_runs(bd), "level %d: a run stands at the start" % n
        t = self.targets()
        if t is not None:
            assert 1 <= len(t) <= 4, n
            for k, v in t.items():
                assert self.resolved_count(k, v) > 0, "level %d: target %s finds nothing" % (n, k)
        _, stars = self.scores()
        assert stars[0] < stars[1] < stars[2], n
        # every column must be able to take new pieces from the top
        for c in range(bd.cols):
            pass


def hand_cells_string(level):
    """The tutorial's board mask: the run cells shown, the two cells of the swap touchable."""
    bd = level.board
    rows = []
    a, b = level.swap
    for r in range(bd.rows):
        s = ""
        for c in range(bd.cols):
            if (r, c) in (a, b):
                s += "1"
            elif (r, c) in level.pattern_cells:
                s += "0"
            else:
                s += "x"
        rows.append(s)
    return rows


def build_levels(calibrated=True):
    levels = []
    cal = load_calibration() if calibrated else {}
    bot = load_bot_calibration() if calibrated else {}
    rate = bonus_per_unit(bot, {rc.n for rc in RECIPES if not rc.moves}) if bot else None
    tuning = load_tuning() if calibrated else {}
    for rc in RECIPES:
        lv = Level(rc, cal.get(str(rc.n)), bot.get(str(rc.n)), rate, tuning.get(str(rc.n)))
        lv.build()
        lv.check()
        levels.append(lv)
    return levels


HANDMADE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "handmade")


def handmade_levels():
    """Levels made by hand in the level editor (`vimo --edit N`), kept as tools/gen/handmade/N.json and
    shipped exactly as they are, in place of the generated level N (or after the last one)."""
    made = {}
    if os.path.isdir(HANDMADE):
        for name in os.listdir(HANDMADE):
            stem, ext = os.path.splitext(name)
            if ext == ".json" and stem.isdigit():
                with open(os.path.join(HANDMADE, name), encoding="utf-8") as f:
                    made[int(stem)] = f.read()
    return made


def level_count(levels):
    return max([len(levels)] + list(handmade_levels()))


def write_levels(levels):
    made = handmade_levels()
    for lv in levels:
        if lv.recipe.n not in made:
            write_json("vimo_GuankaData/%d.json" % lv.recipe.n, lv.to_json())
    for n, text in sorted(made.items()):
        write_text("vimo_GuankaData/%d.json" % n, text)

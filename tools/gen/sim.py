"""A rough model of play used to tune the levels: a greedy player makes the swap that does the
most for the objective right now, then runs, specials, crates, ice, cages, sand, gravity and the
refill play out. It is simpler than the game (no combinations of two specials, straight-down
refill with diagonal slides), so its figures are a guide for budgets and star scores, not a
promise.

    /usr/bin/python3 tools/gen/main.py --only calibrate      # rewrites tools/gen/calibration.json
"""
import json
import os
import random

COLOURS = "ABCDEF"
MOVABLE = set(COLOURS) | {"M", "L", "N"}
FALLS = MOVABLE
HOLDING = {"I", "C", "D"}  # overlays that keep their piece in place


class Piece:
    __slots__ = ("k", "sp")

    def __init__(self, k, sp=None):
        self.k = k
        self.sp = sp  # None, "H", "V", "X", "N"


class Game:
    def __init__(self, level, rng):
        b = level["board"]
        self.C = b["visibleSize"]["width"]
        self.R = b["visibleSize"]["height"]
        self.rng = rng
        self.spawn = [(k, w) for k, w in level["gemSpawnChance"].items() if w > 0]
        self.total_w = sum(w for _, w in self.spawn)
        self.bomb_odds = level["ActionChance"].get("B", 0)
        self.tiles = [row[:] for row in b["tiles"]]
        self.over = [[None if o == "@" else o for o in row] for row in b["subjoin"]]
        self.p = [[None] * self.C for _ in range(self.R)]
        self.bomb = set()
        for r in range(self.R):
            for c in range(self.C):
                if self.tiles[r][c] == "O":
                    self.over[r][c] = None
                    continue
                code = b["pieces"][r][c]
                if code in ("@", ""):
                    self.p[r][c] = Piece(self.draw())
                elif code.strip() and code != "Z":
                    self.p[r][c] = Piece(code.split("#")[0])
                    if "#B" in code:
                        self.bomb.add((r, c))
        self.reroll()
        self.score = 0
        self.collected = {}
        self.cleared = {}

    def draw(self):
        x = self.rng.random() * self.total_w
        for k, w in self.spawn:
            x -= w
            if x < 0:
                return k
        return self.spawn[-1][0]

    def reroll(self):
        for _ in range(50):
            bad = [cell for cell in self.runs_cells() if self.p[cell[0]][cell[1]].k in COLOURS]
            if not bad:
                return
            for r, c in bad:
                self.p[r][c] = Piece(self.draw())

    def colour(self, r, c):
        q = self.p[r][c]
        if q is None or q.k not in COLOURS and q.k != "M":
            return None
        return q.k

    def runs(self):
        out = []
        for r in range(self.R):
            c = 0
            while c < self.C:
                k = self.colour(r, c)
                n = 1
                while k and c + n < self.C and self.colour(r, c + n) == k:
                    n += 1
                if k and n >= 3:
                    out.append([(r, c + i) for i in range(n)])
                c += n
        for c in range(self.C):
            r = 0
            while r < self.R:
                k = self.colour(r, c)
                n = 1
                while k and r + n < self.R and self.colour(r + n, c) == k:
                    n += 1
                if k and n >= 3:
                    out.append([(r + i, c) for i in range(n)])
                r += n
        return out

    def runs_cells(self):
        s = set()
        for run in self.runs():
            s.update(run)
        return s

    def swappable(self, r, c):
        q = self.p[r][c]
        return q is not None and q.k in MOVABLE and self.over[r][c] not in HOLDING

    # -- removal ---------------------------------------------------------------
    def count(self, table, key):
        table[key] = table.get(key, 0) + 1

    def strike_cell(self, r, c, kind):
        t = self.tiles[r][c]
        if t == "G":
            self.tiles[r][c] = "X"
            self.count(self.cleared, "G")
        elif t == "W":
            self.tiles[r][c] = "G"
            self.count(self.cleared, "W")
        elif t == "R" and kind == "A":
            self.tiles[r][c] = "X"
            self.count(self.cleared, "R")

    def remove(self, r, c, points, queue, by_special=False):
        q = self.p[r][c]
        if q is None:
            return
        if q.k == "S":
            return
        if q.k in ("K", "J", "L"):
            self.break_block(r, c)
            return
        o = self.over[r][c]
        if o in ("C", "D"):
            self.over[r][c] = "C" if o == "D" else None
            return
        if o in ("I", "T"):
            self.over[r][c] = None
        elif q.k != "N":
            self.strike_cell(r, c, q.k)
        self.p[r][c] = None
        self.score += points
        self.count(self.collected, q.k)
        for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            rr, cc = r + dr, c + dc
            if 0 <= rr < self.R and 0 <= cc < self.C:
                n = self.p[rr][cc]
                if n is not None and n.k in ("K", "J", "L"):
                    self.break_block(rr, cc)
        if (r, c) in self.bomb:
            self.bomb.discard((r, c))
            queue.append(("B", r, c, None))
        if q.sp:
            queue.append((q.sp, r, c, q.k))

    def break_block(self, r, c):
        q = self.p[r][c]
        if q.k == "J":
            q.k = "K"
            self.count(self.collected, "J")
            return
        self.p[r][c] = None
        self.count(self.collected, q.k)
        self.score += 10

    def fire(self, queue):
        while queue:
            sp, r, c, k = queue.pop()
            cells = []
            if sp in ("H", "HV"):
                cells += [(r, cc) for cc in range(self.C)]
            if sp in ("V", "HV"):
                cells += [(rr, c) for rr in range(self.R)]
            if sp == "X":
                for d in range(-9, 10):
                    cells += [(r + d, c + d), (r + d, c - d)]
            if sp == "B":
                cells += [(r + dr, c + dc) for dr in (-1, 0, 1) for dc in (-1, 0, 1)]
            if sp == "N":
                target = k if k in COLOURS else self.most_common()
                cells += [(rr, cc) for rr in range(self.R) for cc in range(self.C)
                          if self.p[rr][cc] is not None and self.p[rr][cc].k == target]
            pts = 55 if sp == "N" else (35 if sp == "B" else 25)
            for rr, cc in cells:
                if 0 <= rr < self.R and 0 <= cc < self.C and self.p[rr][cc] is not None:
                    self.remove(rr, cc, pts, queue, True)

    def most_common(self):
        n = {}
        for row in self.p:
            for q in row:
                if q is not None and q.k in COLOURS:
                    n[q.k] = n.get(q.k, 0) + 1
        return max(n, key=n.get) if n else "A"

    def resolve(self, swap=None):
        """Runs, specials, cascades; returns after the board is still."""
        first = True
        while True:
            runs = self.runs()
            if not runs:
                break
            cellcount = {}
            for run in runs:
                for cell in run:
                    cellcount[cell] = cellcount.get(cell, 0) + 1
            new_specials = {}
            queue = []
            kinds = [self.colour(*run[0]) for run in runs]
            for run, k in zip(runs, kinds):
                n = len(run)
                anchor = run[0]
                if first and swap:
                    for s in swap:
                        if s in run:
                            anchor = s
                cross = [cell for cell in run if cellcount[cell] > 1]
                if k == "M":
                    new_specials[anchor] = ("L", None)
                    for cell in run:
                        if self.p[cell[0]][cell[1]] is not None:
                            self.remove(cell[0], cell[1], 0, queue)
                    continue
                if cross:
                    new_specials[cross[0]] = (k, "N" if n >= 5 else "X")
                elif n >= 5:
                    new_specials[anchor] = ("N", "N")
                elif n == 4:
                    horizontal = run[0][0] == run[1][0]
                    new_specials[anchor] = (k, "V" if horizontal else "H")
                pts = 10 + (n - 3) * 5
                for cell in run:
                    if self.p[cell[0]][cell[1]] is not None:
                        self.remove(cell[0], cell[1], pts, queue)
            self.fire(queue)
            for (r, c), (k, sp) in new_specials.items():
                if self.p[r][c] is None and self.tiles[r][c] != "O":
                    self.p[r][c] = Piece(k, sp)
            self.gravity()
            first = False

    # -- gravity -------------------------------------------------------------
    def can_fall(self, r, c):
        q = self.p[r][c]
        return q is not None and q.k in FALLS and self.over[r][c] not in HOLDING and \
            self.over[r][c] != "T"

    def blocked(self, r, c):
        if self.tiles[r][c] == "O":
            return True
        q = self.p[r][c]
        if q is not None and not self.can_fall(r, c):
            return True
        return False

    def gravity(self):
        changed = True
        while changed:
            changed = False
            for c in range(self.C):
                for r in range(self.R - 1, -1, -1):
                    if self.tiles[r][c] == "O" or self.p[r][c] is not None:
                        continue
                    rr = r - 1
                    while rr >= 0 and self.p[rr][c] is None and self.tiles[rr][c] != "O":
                        rr -= 1
                    if rr < 0:
                        self.p[r][c] = Piece(self.draw())
                        changed = True
                    elif not self.blocked(rr, c):
                        self.p[r][c], self.p[rr][c] = self.p[rr][c], None
                        changed = True
            if changed:
                continue
            for r in range(self.R - 1, 0, -1):
                for c in range(self.C):
                    if self.tiles[r][c] == "O" or self.p[r][c] is not None:
                        continue
                    for dc in (-1, 1) if self.rng.random() < 0.5 else (1, -1):
                        cc = c + dc
                        if 0 <= cc < self.C and self.can_fall(r - 1, cc):
                            self.p[r][c], self.p[r - 1][cc] = self.p[r - 1][cc], None
                            changed = True
                            break
                    if changed:
                        break
                if changed:
                    break

    # -- the player ------------------------------------------------------------
    def moves(self):
        out = []
        for r in range(self.R):
            for c in range(self.C):
                for dr, dc in ((0, 1), (1, 0)):
                    rr, cc = r + dr, c + dc
                    if rr < self.R and cc < self.C and self.swappable(r, c) and \
                            self.swappable(rr, cc):
                        out.append(((r, c), (rr, cc)))
        return out

    def value(self, a, b, want):
        pa, pb = self.p[a[0]][a[1]], self.p[b[0]][b[1]]
        if pa.k == "N" or pb.k == "N" or (pa.sp and pb.sp):
            return 200
        self.p[a[0]][a[1]], self.p[b[0]][b[1]] = pb, pa
        runs = self.runs()
        self.p[a[0]][a[1]], self.p[b[0]][b[1]] = pa, pb
        if not runs:
            return None
        v = 0
        for run in runs:
            v += len(run) * 3 + (12 if len(run) >= 4 else 0) + (30 if len(run) >= 5 else 0)
            for r, c in run:
                q = self.p[r][c] if (r, c) not in (a, b) else (pb if (r, c) == a else pa)
                if q.k in want or self.tiles[r][c] in want:
                    v += 10
                if q.sp:
                    v += 15
                if self.over[r][c]:
                    v += 6
                for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    rr, cc = r + dr, c + dc
                    if 0 <= rr < self.R and 0 <= cc < self.C and self.p[rr][cc] is not None \
                            and self.p[rr][cc].k in ("K", "J", "L"):
                        v += 8 if self.p[rr][cc].k in want else 3
        return v + self.rng.random()

    def play(self, a, b):
        pa, pb = self.p[a[0]][a[1]], self.p[b[0]][b[1]]
        if pa.k == "N" or pb.k == "N":
            other = pb if pa.k == "N" else pa
            ball = a if pa.k == "N" else b
            queue = [("N", ball[0], ball[1], other.k)]
            self.p[ball[0]][ball[1]] = None
            self.fire(queue)
            self.gravity()
            self.resolve()
            return
        if pa.sp and pb.sp:
            # two specials swapped together both go off (the game's combinations are bigger)
            queue = []
            self.remove(a[0], a[1], 25, queue)
            self.remove(b[0], b[1], 25, queue)
            self.fire(queue)
            self.gravity()
            self.resolve()
            return
        self.p[a[0]][a[1]], self.p[b[0]][b[1]] = pb, pa
        self.resolve(swap=(a, b))

    def shuffle(self):
        cells = [(r, c) for r in range(self.R) for c in range(self.C) if self.swappable(r, c)]
        ps = [self.p[r][c] for r, c in cells]
        self.rng.shuffle(ps)
        for (r, c), q in zip(cells, ps):
            self.p[r][c] = q
        self.reroll()


def met(game, level):
    o = level["Objective"]
    if o["targetType"] == 1:
        return game.score >= o["target"]
    table = game.collected if o["targetType"] == 2 else game.cleared
    for k, n in o["target"].items():
        if n == -1:
            continue  # the level builder resolved these; see play_level
        if table.get(k, 0) < n:
            return False
    return True


def play_level(level, seed, resolved_targets, budget=None):
    """One greedy game: (won, final score with the end bonus, moves used, score after each
    move)."""
    rng = random.Random(seed)
    g = Game(level, rng)
    o = level["Objective"]
    lv = dict(level)
    lv["Objective"] = dict(o)
    if o["targetType"] in (2, 3):
        lv["Objective"]["target"] = resolved_targets
    if budget is None:
        budget = o["levelCondition"] if o["levelTpye"] == 1 else int(o["levelCondition"] / 2.6)
    want = set(resolved_targets) if isinstance(resolved_targets, dict) else set()
    used = 0
    trace = []
    shuffles = 0
    while used < budget and not met(g, lv) and shuffles < 20:
        best, bv = None, None
        for a, b in g.moves():
            v = g.value(a, b, want)
            if v is not None and (bv is None or v > bv):
                best, bv = (a, b), v
        if best is None:
            g.shuffle()
            shuffles += 1
            continue
        g.play(*best)
        used += 1
        trace.append(g.score)
    won = met(g, lv)
    if won:
        left = budget - used
        g.score += left * 300 + left * 6 * 25
    return won, g.score, used, trace


def quantile(xs, q):
    xs = sorted(xs)
    if not xs:
        return 0
    i = min(len(xs) - 1, max(0, int(round(q * (len(xs) - 1)))))
    return xs[i]


def hardness(recipe):
    """The share of greedy games the budget should allow to win: 1.0 is generous."""
    n = recipe.n
    if recipe.tutorial or recipe.note == "breather" or n <= 8:
        return 1.0
    return max(0.68, 0.95 - (n - 8) * 0.005)


def round5(x):
    return int(5 * round(x / 5.0))


def round50(x):
    return max(50, int(50 * round(x / 50.0)))


def calibrate(levels, out_path, runs=10, only=None):
    """Measures every level (or the numbers in `only`, keeping the other entries)."""
    result = {}
    if only and os.path.exists(out_path):
        with open(out_path) as f:
            result = json.load(f)
    for lv in levels:
        if only and lv.recipe.n not in only:
            continue
        rc = lv.recipe
        doc = lv.to_json()
        o = doc["Objective"]
        timed = o["levelTpye"] == 2
        base = rc.moves if rc.moves else int(rc.seconds / 2.6)
        q = hardness(rc)
        entry = {}
        if o["targetType"] == 1:
            # how many points the greedy player has after each move
            doc1 = json.loads(json.dumps(doc))
            doc1["Objective"]["target"] = 10 ** 9
            reach = []
            for i in range(runs):
                _, _, _, trace = play_level(doc1, rc.n * 100 + i, None, base)
                reach.append(trace[-1] if trace else 0)
            # the target is what most games reach in the budget
            # people find fewer cascades than a player who checks every swap
            target = round50(quantile(reach, 1.0 - q) * 0.6)
            entry["target"] = target
            doc["Objective"]["target"] = target
            budget = base
            targets = None
        else:
            targets = {k: lv.resolved_count(k, v) for k, v in o["target"].items()}
            need = []
            for i in range(runs):
                won, _, used, _ = play_level(doc, rc.n * 100 + i, targets, base * 3)
                need.append(used if won else base * 3)
            # people plan less than the model and see fewer of the swaps; the same level
            # played by the model in the game itself needed about as many moves as here
            budget = min(40, max(12, int(quantile(need, q) * 1.35 + 3)))
        if timed:
            entry["seconds"] = max(30, round5(budget * 2.6))
            doc["Objective"]["levelCondition"] = entry["seconds"]
            budget = int(entry["seconds"] / 2.6)
        else:
            entry["moves"] = budget
            doc["Objective"]["levelCondition"] = budget
        wins, finals = 0, []
        for i in range(runs):
            won, score, _, _ = play_level(doc, rc.n * 1000 + i, targets, budget)
            wins += won
            if won:
                finals.append(score)
        if not finals:
            finals = [doc["levelMasteryScore1"] * 2]
        m1 = round50(quantile(finals, 0.0) * 0.45)
        if o["targetType"] == 1:
            m1 = entry["target"]
        m2 = max(m1 + 100, round50(quantile(finals, 0.5) * 0.65))
        m3 = max(m2 + 100, round50(quantile(finals, 0.75) * 0.9))
        entry.update({"stars": [m1, m2, m3], "wins": wins, "runs": runs})
        result[str(rc.n)] = entry
        print("level %2d: %s" % (rc.n, entry), flush=True)
    with open(out_path, "w") as f:
        f.write(json.dumps(result, indent=1, sort_keys=True) + "\n")
    return result

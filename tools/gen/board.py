"""A level board while it is being designed: three grids of codes plus the checks that keep a
level playable (no standing run among fixed pieces, a tutorial swap that really makes a run)."""
import random

HOLE = "O"
PLAIN = "X"
RANDOM = "@"
NONE = "@"
COLOURS = "ABCDEF"


class Board:
    def __init__(self, cols, rows, mask=None):
        self.cols = cols
        self.rows = rows
        self.tiles = [[PLAIN] * cols for _ in range(rows)]
        self.pieces = [[RANDOM] * cols for _ in range(rows)]
        self.subjoin = [[NONE] * cols for _ in range(rows)]
        if mask:
            for r, line in enumerate(mask):
                for c, ch in enumerate(line):
                    if ch == ".":
                        self.tiles[r][c] = HOLE
                        self.pieces[r][c] = " "

    def playable(self, r, c):
        return 0 <= r < self.rows and 0 <= c < self.cols and self.tiles[r][c] != HOLE

    def cells(self):
        return [(r, c) for r in range(self.rows) for c in range(self.cols) if self.playable(r, c)]

    def count_playable(self):
        return len(self.cells())

    def colour_at(self, grid, r, c):
        code = grid[r][c]
        key = code.split("#")[0]
        return key if key in COLOURS or key == "M" else None


def runs(grid, rows, cols, colour_of):
    """Cells that stand in a straight run of three or more of one colour."""
    found = set()
    for r in range(rows):
        for c in range(cols):
            k = colour_of(grid, r, c)
            if k is None:
                continue
            for dr, dc in ((0, 1), (1, 0)):
                n = 1
                while True:
                    rr, cc = r + dr * n, c + dc * n
                    if 0 <= rr < rows and 0 <= cc < cols and colour_of(grid, rr, cc) == k:
                        n += 1
                    else:
                        break
                if n >= 3:
                    for i in range(n):
                        found.add((r + dr * i, c + dc * i))
    return found


def standing_runs(board):
    return runs(board.pieces, board.rows, board.cols, board.colour_at)


def runs_after_swap(board, a, b):
    grid = [row[:] for row in board.pieces]
    (r1, c1), (r2, c2) = a, b
    grid[r1][c1], grid[r2][c2] = grid[r2][c2], grid[r1][c1]
    return runs(grid, board.rows, board.cols, board.colour_at)


def fill_fixed(board, colours, rng, keep):
    """Gives every random cell a fixed colour so that no run stands at the start; cells in
    `keep` already hold their pattern colour."""
    for attempt in range(400):
        for r, c in board.cells():
            if (r, c) in keep or board.pieces[r][c] != RANDOM:
                continue
            choices = colours[:]
            rng.shuffle(choices)
            for k in choices:
                board.pieces[r][c] = k
                if not _makes_run_at(board, r, c):
                    break
        if not standing_runs(board):
            return True
        for r, c in board.cells():
            if (r, c) not in keep and board.colour_at(board.pieces, r, c) and \
                    board.pieces[r][c] in colours:
                board.pieces[r][c] = RANDOM
    return False


def _makes_run_at(board, r, c):
    k = board.colour_at(board.pieces, r, c)
    for dr, dc in ((0, 1), (1, 0)):
        n = 1
        for s in (1, -1):
            i = 1
            while True:
                rr, cc = r + dr * i * s, c + dc * i * s
                if 0 <= rr < board.rows and 0 <= cc < board.cols and \
                        board.colour_at(board.pieces, rr, cc) == k:
                    n += 1
                    i += 1
                else:
                    break
        if n >= 3:
            return True
    return False


def symmetric_random(board, n, rng, allowed, avoid_top=True):
    """n cells chosen in mirror pairs about the middle column, so blockers look designed."""
    cand = [(r, c) for r, c in board.cells() if allowed(r, c) and c <= (board.cols - 1) // 2
            and not (avoid_top and r == 0)]
    rng.shuffle(cand)
    out = []
    for r, c in cand:
        if len(out) >= n:
            break
        m = board.cols - 1 - c
        out.append((r, c))
        if m != c and len(out) < n and allowed(r, m):
            out.append((r, m))
    return out


def region(board, area, rng=None):
    """Named groups of playable cells used by the level recipes."""
    R, C = board.rows, board.cols
    cells = board.cells()
    kind, _, arg = area.partition(":")
    if kind == "all":
        return cells
    if kind == "rows":
        a, b = [int(x) for x in arg.split("-")]
        return [(r, c) for r, c in cells if a <= r <= b]
    if kind == "bottom":
        k = int(arg)
        return [(r, c) for r, c in cells if r >= R - k]
    if kind == "top":
        k = int(arg)
        return [(r, c) for r, c in cells if 1 <= r <= k]
    if kind == "cols":
        a, b = [int(x) for x in arg.split("-")]
        return [(r, c) for r, c in cells if a <= c <= b]
    if kind == "center":
        k = int(arg)
        r0, c0 = (R - k) // 2, (C - k) // 2
        return [(r, c) for r, c in cells if r0 <= r < r0 + k and c0 <= c < c0 + k]
    if kind == "centerwide":
        h, w = [int(x) for x in arg.split("x")]
        r0, c0 = (R - h) // 2, (C - w) // 2
        return [(r, c) for r, c in cells if r0 <= r < r0 + h and c0 <= c < c0 + w]
    if kind == "ring":
        k = int(arg or 0)
        return [(r, c) for r, c in cells
                if min(r, c, R - 1 - r, C - 1 - c) == k]
    if kind == "checker":
        return [(r, c) for r, c in cells if (r + c) % 2 == 0 and r > 0]
    if kind == "corners":
        k = int(arg)
        return [(r, c) for r, c in cells
                if (r < k or r >= R - k) and (c < k or c >= C - k)]
    if kind == "cross":
        return [(r, c) for r, c in cells if r == R // 2 or c == C // 2]
    if kind == "diag":
        return [(r, c) for r, c in cells if r == c or r == C - 1 - c]
    if kind == "sides":
        k = int(arg)
        return [(r, c) for r, c in cells if (c < k or c >= C - k) and r > 0]
    if kind == "band":
        a, b = [int(x) for x in arg.split("-")]
        return [(r, c) for r, c in cells if a <= r <= b and 0 < c < C - 1]
    if kind == "cells":
        out = []
        for part in arg.split(";"):
            r, c = [int(x) for x in part.split(",")]
            out.append((r, c))
        return [p for p in out if board.playable(*p)]
    raise ValueError("unknown region " + area)


SHAPES = {
    "corners": ["..#####..", ".#######.", "#########", "#########", "#########", "#########",
                "#########", ".#######.", "..#####.."],
    "diamond": ["...###...", "..#####..", ".#######.", "#########", "#########", "#########",
                ".#######.", "..#####..", "...###..."],
    "hourglass": ["#########", ".#######.", "..#####..", "...###...", "...###...",
                  "..#####..", ".#######.", "#########", "#########"],
    "frame": ["#########", "#########", "##.....##", "##.....##", "##.....##", "##.....##",
              "##.....##", "#########", "#########"],
    "pillars": ["#########", "#########", "#.#####.#", "#.#####.#", "#########", "#.#####.#",
                "#.#####.#", "#########", "#########"],
    "cross": ["..#####..", "..#####..", "#########", "#########", "#########", "#########",
              "#########", "..#####..", "..#####.."],
    "heart": [".###.###.", "#########", "#########", "#########", "#########", ".#######.",
              "..#####..", "...###...", "....#...."],
    "arch": ["#########", "#########", "#########", "#########", "###...###", "###...###",
             "###...###", "###...###", "###...###"],
    "twin": ["####.####", "####.####", "####.####", "#########", "#########", "#########",
             "####.####", "####.####", "####.####"],
    "ring": ["#########", "#########", "##.###.##", "##.###.##", "#########", "##.###.##",
             "##.###.##", "#########", "#########"],
    "steps": ["####.....", "#####....", "######...", "#######..", "########.", "#########",
              "#########", "#########", "#########"],
    "wide": ["#########", "#########", "#########", "#########", "#########", "#########",
             "#########"],
    "castle": ["#.#.#.#.#", "#########", "#########", "#########", "#########", "#########",
               "#########", "#########", "#########"],
    "islands": ["####.####", "####.####", "####.####", "####.####", ".........",
                "####.####", "####.####", "####.####", "####.####"],
    "vase": [".#######.", "..#####..", "..#####..", ".#######.", "#########", "#########",
             "#########", ".#######.", "..#####.."],
}


def shape_mask(name, cols, rows):
    if name == "rect":
        return None
    m = SHAPES[name]
    assert len(m) == rows and all(len(x) == cols for x in m), name
    return m


def make_rng(level):
    return random.Random(1000 + level * 7919)

"""Tutorial scripts, their style file and the texts they show."""
from util import write_json
import levels as LV

TEXTS = [
    ("tut_swap", "Drag a piece onto its neighbour to line up three of a kind!"),
    ("tut_score_goal", "Reach the target score shown here to win the level."),
    ("tut_moves", "Each swap uses one move. Spare moves become bonus points!"),
    ("tut_four", "Line up four to make a striped piece. It clears a whole line!"),
    ("tut_collect", "Collect the pieces shown here before your moves run out."),
    ("tut_collect_move", "Match red hearts to collect them."),
    ("tut_five", "Line up five to make a rainbow ball. It clears a whole colour!"),
    ("tut_corner", "Make an L or T shape for a cross piece that clears both diagonals."),
    ("tut_time", "This level runs against the clock."),
    ("tut_time2", "Score as much as you can before the time runs out!"),
    ("tut_ground", "Clear pieces on the sandy tiles to wash the sand away."),
    ("tut_ground_goal", "Clear every sandy tile to win."),
    ("tut_ice", "Ice holds a piece in place. Match it to break the ice!"),
    ("tut_bomb", "This piece carries a bomb."),
    ("tut_bomb2", "Clear it and the bomb blows up everything around it!"),
    ("tut_crate", "Crates break when you clear a piece next to them."),
    ("tut_ground2", "Dark tiles have two layers of sand. Clear them twice!"),
    ("tut_cage", "A caged piece cannot move. Match it to open the cage."),
    ("tut_clock", "Clear a piece with a clock to win extra seconds!"),
    ("tut_stone", "Stones never move and never break. Play around them!"),
    ("tut_crate2", "Strong crates need two hits: the first one leaves a plain crate."),
    ("tut_pudding", "Line up three puddings and they squash into one cake!"),
    ("tut_cake", "Clear pieces next to a cake to collect it."),
    ("tut_net", "A net catches the piece that falls into it. Match it to free it!"),
    ("tut_redground", "Red tiles can only be cleared by red hearts."),
    ("tut_cage2", "A strong cage takes two matches to open."),
]
TEXT_KEYS = {k for k, _ in TEXTS}
TEXT_BY_KEY = dict(TEXTS)

PIC = "UI/vimo_Tutorial/pic_%s.png"
# picture characters of the before-and-after boxes
SPRITES = {
    "A": PIC % "a", "B": PIC % "b", "C": PIC % "c", "D": PIC % "d", "E": PIC % "e",
    "F": PIC % "f", "M": PIC % "m", "L": PIC % "l", "K": PIC % "k", "J": PIC % "j",
    "N": PIC % "n", "o": PIC % "empty", "s": PIC % "square", "h": PIC % "mark_h",
    "v": PIC % "mark_v", "x": PIC % "mark_x", "g": PIC % "ground", "w": PIC % "ground2",
    "r": PIC % "redground", "i": PIC % "ice", "c": PIC % "cage", "d": PIC % "cage2",
    " ": "",
}

STYLE = {
    "panelUrl": "UI/vimo_Tutorial/hint_panel.png",
    "panelWidth": 600,
    "panelHeight": 250,
    "textColor": {"R": 92, "G": 52, "B": 24},
    "fontSize": 28,
    "boxUrl": "UI/vimo_Tutorial/pic_box.png",
    "boxHeight": 110,
    "arrowUrl": "UI/vimo_Tutorial/pic_arrow.png",
}

PAGE_TEXT_COLOUR = {"R": 255, "G": 246, "B": 220}


# A tap page's arrow hangs under what it points at: 30 points of gap, then the arrow picture's 90
# points (it bobs 10 more).
ARROW_GAP = 30
ARROW_LENGTH = 100
PAGE_HEIGHT = 220
# A page about a charge the board deals at random may point at any row: it sits low, over the props bar,
# under every row but the last.
LOW_PAGE = {"posY": 210, "height": 170}


def page_place(level, areas, grid):
    """Where a tap page stands (centre height and panel height): for one cell, just above it so
    neither the panel nor the arrow under the cell hide it; else in the middle of the board."""
    if areas == "Clock" or areas == "Bomb":
        return LOW_PAGE["posY"], LOW_PAGE["height"]
    if areas == "Grid" and grid is not None:
        lo, hi = cell_span(level, grid[0])
        above = hi + 12 + PAGE_HEIGHT / 2
        if above + PAGE_HEIGHT / 2 <= BOARD_TOP:
            return int(round(above)), PAGE_HEIGHT
        return int(round(lo - ARROW_GAP - ARROW_LENGTH - 10 - PAGE_HEIGHT / 2)), PAGE_HEIGHT
    return 560, PAGE_HEIGHT


def tap_page(keys, areas, level, grid=None):
    pos_y, height = page_place(level, areas, grid)
    page = {
        "tutorialText": list(keys),
        "panelPos": {"posX": 360, "posY": pos_y},
        "panelSize": {"width": 600, "height": height},
        "textColor": PAGE_TEXT_COLOUR,
        "fontSize": 28,
        "tutorialAreaType": areas,
    }
    if grid is not None:
        page["GridCoord"] = list(grid)
    return {"tapLayer": page}


CRATES = {"K": "o", "J": "K"}  # a crate beside the run: broken, or a strong crate down to a plain one


def _crates_beside(level):
    """Crate pieces next to a cell of the run (after the swap): the run's match strikes them."""
    bd = level.board
    a, b = level.swap
    run = [p for p in level.pattern_cells if p != b]
    found = set()
    for r, c in run:
        for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            rr, cc = r + dr, c + dc
            if 0 <= rr < bd.rows and 0 <= cc < bd.cols and bd.pieces[rr][cc].split("#")[0] in CRATES:
                found.add((rr, cc))
    return found


def _strong_crates_behind(level, struck):
    """Strong crates right behind the crates the run strikes (away from the run): a tutorial about
    strong crates shows them beside the plain ones that break at one hit."""
    if level.recipe.tutorial.get("text") != "tut_crate2":
        return set()
    bd = level.board
    run_rows = {r for r, _ in level.pattern_cells}
    found = set()
    for r, c in struck:
        rr = r + (1 if r > max(run_rows) else -1)
        if 0 <= rr < bd.rows and bd.pieces[rr][c].split("#")[0] == "J":
            found.add((rr, c))
    return found


def _window(level):
    """The part of the board the pictures show: the run and its partner, and the crates it strikes
    (with the strong crates behind them in a tutorial about those)."""
    struck = _crates_beside(level)
    cells = list(level.pattern_cells) + sorted(struck) + sorted(_strong_crates_behind(level, struck))
    r0 = max(0, min(r for r, _ in cells))
    r1 = max(r for r, _ in cells)
    c0 = max(0, min(c for _, c in cells))
    c1 = max(c for _, c in cells)
    return r0, r1, c0, c1


def _overlay_char(code):
    return {"I": "i", "C": "c", "D": "d"}.get(code, " ")


def _tile_char(code):
    return {"G": "g", "W": "w", "R": "r"}.get(code, "s")


def picture(level):
    bd = level.board
    r0, r1, c0, c1 = _window(level)
    a, b = level.swap
    run = [p for p in level.pattern_cells if p != b]
    grid_after = [row[:] for row in bd.pieces]
    grid_after[a[0]][a[1]], grid_after[b[0]][b[1]] = grid_after[b[0]][b[1]], grid_after[a[0]][a[1]]
    colour = bd.pieces[b[0]][b[1]].split("#")[0]
    special = _special_of(run, colour)
    struck = _crates_beside(level)

    def side(after):
        bottom, middle, top = [], [], []
        for r in range(r0, r1 + 1):
            bl, ml, tl = "", "", ""
            for c in range(c0, c1 + 1):
                code = (grid_after if after else bd.pieces)[r][c].split("#")[0]
                tile = bd.tiles[r][c]
                bl += _tile_char(tile) if tile != "O" else " "
                if tile == "O":
                    ml += " "
                    tl += " "
                    continue
                overlay = _overlay_char(bd.subjoin[r][c])
                if after and (r, c) in run:
                    if (r, c) == a and special:
                        ml += special[0]
                        tl += special[1]
                    elif overlay in "cd" and overlay != " ":
                        # a cage keeps its piece; the strong one is left as a plain cage
                        ml += code
                        tl += "c" if overlay == "d" else " "
                    else:
                        ml += "o"
                        tl += " "
                    continue
                if after and (r, c) in struck:
                    ml += CRATES[code]
                    tl += " "
                    continue
                ml += code if code in SPRITES else "o"
                tl += overlay
            bottom.append(bl)
            middle.append(ml)
            top.append(tl)
        return {"bottom": bottom, "middle": middle, "top": top}

    rows, cols = r1 - r0 + 1, c1 - c0 + 1
    return {"left": side(False), "right": side(True), "lhengCnt": rows, "lshuCnt": cols,
            "rhengCnt": rows, "rshuCnt": cols}


def _special_of(run, colour):
    """What the swap leaves in the filled cell: (main picture, mark on top), or None."""
    rows = {r for r, _ in run}
    cols = {c for _, c in run}
    if len(rows) > 1 and len(cols) > 1:
        longest = max(max(len([p for p in run if p[0] == r]) for r in rows),
                      max(len([p for p in run if p[1] == c]) for c in cols))
        return ("N", " ") if longest > 4 else (colour, "x")
    if len(run) >= 5:
        return ("N", " ")
    if len(run) == 4:
        # four across clears a column, four down clears a row
        return (colour, "v") if len(rows) == 1 else (colour, "h")
    if colour == "M":
        return ("L", " ")
    return None


# Where the game lays out a level on its 720 x 1280 design screen (y up): the goal and moves
# counters fill the top 300 points, the board hangs below them, and the tutorial's Skip button
# stands 220 points up from the bottom.
SCREEN_HEIGHT = 1280
BOARD_TOP = SCREEN_HEIGHT - 300
BOARD_SIDE = 632
SKIP_TOP = 250
# The hint panel grows upwards from a point 30 % up its height, one line per 20 letters of text
# past the first 44 (what the tutorial layer does when it builds the panel).
HINT_BELOW_ANCHOR = 0.3
HINT_LINE = 32


def hint_panel_height(text):
    return STYLE["panelHeight"] + HINT_LINE * (max(0, len(text.encode("utf-8")) - 44) // 20)


def cell_span(level, r):
    cell = BOARD_SIDE / level.board.cols
    return BOARD_TOP - cell * (r + 1), BOARD_TOP - cell * r


def hint_panel_pos(level, text):
    """Just above the Skip button or over the top rows of the board, whichever leaves the two
    pieces to swap (and as much of the run they make as it can) in sight; never over the
    counters."""
    height = hint_panel_height(text)
    below = height * HINT_BELOW_ANCHOR
    # bottom edges: just over Skip first, so the rows by the counters stay lit; else under them
    places = [SKIP_TOP + 5, BOARD_TOP - 5 - height]

    def covers(bottom, r):
        lo, hi = cell_span(level, r)
        return lo < bottom + height and bottom < hi

    fits = [b for b in places if not any(covers(b, r) for r, _ in level.swap)]
    assert fits, "level %d: no place for the hint panel" % level.recipe.n
    best = min(fits, key=lambda b: sum(1 for r, _ in level.pattern_cells if covers(b, r)))
    return {"posX": 360, "posY": int(round(best + below))}


def board_step(level, text):
    return {
        "disabledGemsArray": LV.hand_cells_string(level),
        "hintOverlay": {
            "tutorialText": text,
            "panelPos": hint_panel_pos(level, TEXT_BY_KEY[text]),
            "picInfo": picture(level),
        },
    }


def script(level):
    tut = level.recipe.tutorial
    steps = []
    if "pages" in tut:
        keys, areas = tut["pages"]
        steps.append(tap_page(keys, areas, level, tut.get("grid")))
    if "board" in tut:
        steps.append(board_step(level, tut["text"]))
    if "pages_after" in tut:
        # one tap step, or several in a row (each page pointing at its own part of the screen)
        after = tut["pages_after"]
        for keys, areas in after if isinstance(after, list) else [after]:
            steps.append(tap_page(keys, areas, level))
    for s in steps:
        if "tapLayer" in s:
            for k in s["tapLayer"]["tutorialText"]:
                assert k in TEXT_KEYS, k
        else:
            assert s["hintOverlay"]["tutorialText"] in TEXT_KEYS
    return {"steps": steps}


def write_tutorials(levels):
    ids = []
    for lv in levels:
        if not lv.recipe.tutorial:
            continue
        ids.append(lv.recipe.n)
        write_json("vimo_GameJSON/tutorial_%04d.json" % lv.recipe.n, script(lv))
    style = {"vimo_TutorialLevelID": ids}
    style.update(STYLE)
    style["sprite"] = SPRITES
    write_json("vimo_GameJSON/tutorial.json", style)
    return ids

"""The kind tables, the configuration and the tutorial texts.

Every other writer (art, armatures, levels, sounds) reads its names from here, so a kind is
described once."""
from util import write_csv

# The six colours: each has its own silhouette as well as its own hue, so players who
# cannot tell red from green still tell a heart from a triangle.
COLOURS = [
    # key, colour id, name, shape, base rgb, score label colour
    ("A", "1", "vimo_red", "heart", (232, 58, 70), "255;110;110"),
    ("B", "2", "vimo_orange", "square", (247, 142, 32), "255;170;70"),
    ("C", "3", "vimo_yellow", "star", (250, 212, 40), "255;230;90"),
    ("D", "4", "vimo_green", "triangle", (70, 190, 72), "120;230;120"),
    ("E", "5", "vimo_blue", "diamond", (48, 140, 235), "110;180;255"),
    ("F", "6", "vimo_purple", "circle", (160, 84, 220), "200;140;255"),
]
COLOUR_KEYS = [c[0] for c in COLOURS]


def piece_file(name):
    return "vimo_object/%s/%s.ExportJson" % (name, name)


def _piece(key, colour, name, removable, swappable, falls, after, neighbour_hit,
           strikes, strikes_by_special, strikes_ground, can_be_special, makes_special,
           hit_by_special, charges, merge, merge_into, sound, label):
    row = [""] * 23
    row[0] = key
    row[1] = colour
    row[2] = name
    row[3] = removable
    row[4] = swappable
    row[5] = falls
    row[6] = after
    row[8] = neighbour_hit
    row[9] = strikes
    row[10] = strikes_by_special
    row[11] = strikes_ground
    row[12] = can_be_special
    row[13] = makes_special
    row[14] = hit_by_special
    row[15] = charges
    row[16] = merge
    row[17] = merge_into
    row[18] = piece_file(name) if key != "Z" else ""
    row[19] = sound
    row[20] = label
    row[22] = name if key != "Z" else ""
    return row


def piece_rows():
    rows = []
    for i, (key, colour, name, _shape, _rgb, label) in enumerate(COLOURS):
        rows.append(_piece(key, colour, name, "Y", "Y", "Y", "N", "1", "Y", "Y", "Y", "Y", "Y",
                           "Y", "Y", "1", "N", "pop%d" % (i + 1), label))
    # Colour ball: swapped with any piece it clears that colour; never part of a run.
    rows.append(_piece("N", "100", "vimo_caiqiu", "N", "Y", "Y", "N", "1", "Y", "Y", "Y", "Y",
                       "N", "Y", "N", "1", "N", "pop_ball", "255;255;255"))
    # Pudding: three in a row squash into one cake instead of vanishing.
    rows.append(_piece("M", "7", "vimo_buding", "Y", "Y", "Y", "N", "1", "Y", "Y", "Y", "Y",
                       "N", "Y", "N", "2", "L", "pudding", "255;200;230"))
    # Cake: the merge result; eaten when a piece next to it is cleared, collected as a target.
    rows.append(_piece("L", "8", "vimo_cake", "N", "Y", "Y", "N", "2", "N", "N", "Y", "Y",
                       "N", "Y", "N", "1", "N", "cake_eat", "255;220;160"))
    # Crates stay where they stand and break when a neighbour is cleared.
    rows.append(_piece("K", "60", "vimo_crate", "N", "N", "N", "N", "2", "N", "N", "Y", "Y",
                       "N", "Y", "N", "1", "N", "crate_break", "230;190;130"))
    rows.append(_piece("J", "61", "vimo_crate2", "N", "N", "N", "K", "2", "N", "N", "N", "Y",
                       "N", "Y", "N", "1", "N", "crate_break", "230;190;130"))
    # Stone: a rock that nothing breaks; it shapes the board and pieces slide around it.
    rows.append(_piece("S", "50", "vimo_stone", "N", "N", "N", "N", "1", "N", "N", "N", "N",
                       "N", "N", "N", "1", "N", "", ""))
    # Never placed: the answer to a key the table lacks is this harmless empty kind.
    rows.append(_piece("Z", "0", "", "N", "N", "N", "N", "1", "N", "N", "N", "N", "N", "N",
                       "N", "1", "N", "", ""))
    return rows


PIECE_HEADER = ["key", "colour", "anim", "removable", "swappable", "falls", "after",
                "unused", "neighbourHit", "strikes", "strikesBySpecial", "strikesGround",
                "canBeSpecial", "makesSpecial", "hitBySpecial", "charges", "runRule",
                "mergeInto", "animFile", "sound", "scoreColor", "unused", "armature"]

GROUND_FILE = "vimo_grid/vimo_ground/vimo_ground.ExportJson"

# key, anim name, hole, fall through, cleared by piece, next kind, file, cleared by, sound,
# armature.  The plain cell comes last: a code the table lacks then reads as a plain cell,
# never as a hole.
GRID_KINDS = [
    ("O", "vimo_hole", "Y", "N", "N", "N", "N", "ALL", "", ""),
    ("G", "vimo_ground1", "N", "Y", "Y", "X", GROUND_FILE, "ALL", "ground_break", "vimo_ground1"),
    ("W", "vimo_ground2", "N", "Y", "Y", "G", GROUND_FILE, "ALL", "ground_break", "vimo_ground2"),
    ("R", "vimo_redground", "N", "Y", "Y", "X", GROUND_FILE, "A", "ground_break",
     "vimo_redground"),
    ("X", "vimo_plain", "N", "Y", "N", "N", "N", "ALL", "", ""),
]


def grid_rows():
    rows = []
    for k in GRID_KINDS:
        row = list(k[:9]) + ["", ""] + [k[9]]
        rows.append(row)
    return rows


def overlay_file(name):
    return "vimo_subjoin/%s/%s.ExportJson" % (name, name)


# key, anim, swappable, falls out, falls in, struck by removal, lets go, next, sound
OVERLAY_KINDS = [
    ("I", "vimo_ice", "N", "N", "N", "Y", "Y", "N", "ice_break"),
    ("C", "vimo_cage", "N", "N", "N", "Y", "N", "N", "cage_break"),
    ("D", "vimo_cage2", "N", "N", "N", "Y", "N", "C", "cage_break"),
    ("T", "vimo_net", "Y", "N", "Y", "Y", "Y", "N", "net_break"),
]


def overlay_rows():
    rows = []
    for key, name, swap, out, into, struck, go, nxt, sound in OVERLAY_KINDS:
        rows.append([key, name, swap, out, into, struck, "", go, nxt, overlay_file(name), sound,
                     "", "", name])
    return rows


ACTIONS = [
    ("B", "vimo_zhadan", "vimo_effect/vimo_zhadan/vimo_zhadan.ExportJson"),
    ("T", "vimo_jiashi", "vimo_effect/vimo_jiashi/vimo_jiashi.ExportJson"),
    ("LIUXING", "vimo_liuxing", "vimo_effect/vimo_liuxing/vimo_liuxing.ExportJson"),
    ("CaiqiuBoom", "vimo_caiqiuboom", "vimo_effect/vimo_caiqiuboom/vimo_caiqiuboom.ExportJson"),
]

PROPS = [
    ("chuizi", "Hammer: smashes one piece of your choice.", 30),
    ("chanzi", "Shovel: clears a 3 x 3 square.", 50),
    ("daodan", "Rocket: clears a whole column.", 40),
    ("pingzi", "Magic jar: clears every piece of one colour.", 60),
]

# Fall speed: a cell of 70 points falls in about 0.11 s on a 1280-point screen.
SPEED = 8


def write_tables(max_level, tutorial_texts):
    write_csv("vimo_GameCSV/vimo_GameObject.csv", [PIECE_HEADER] + piece_rows())
    write_csv("vimo_GameCSV/vimo_Grid.csv",
              [["key", "anim", "hole", "fallThrough", "clearedByPiece", "next", "animFile",
                "clearedBy", "sound", "unused", "unused", "armature"]] + grid_rows())
    write_csv("vimo_GameCSV/vimo_Append.csv",
              [["key", "anim", "swappable", "fallOut", "fallIn", "struck", "unused", "letsGo",
                "next", "animFile", "sound", "unused", "unused", "armature"]] + overlay_rows())
    write_csv("vimo_GameCSV/vimo_Action.csv",
              [["key", "armature", "unused", "animFile"]] +
              [[k, a, "", f] for k, a, f in ACTIONS])
    config = [["key", "value", "price"]]
    config += [[k, d, str(p)] for k, d, p in PROPS]
    config += [["max_level", str(max_level), ""], ["speed", str(SPEED), ""]]
    write_csv("vimo_GameCSV/vimo_config.csv", config)
    write_csv("vimo_GameCSV/vimo_Tutorial.csv",
              [["key", "text"]] + [[k, v] for k, v in tutorial_texts])


def table_sound_names():
    """Every sound name the tables ask for: removal sounds, the names of kinds broken by a
    neighbour (played under their animation name), cell and overlay sounds."""
    names = []
    for row in piece_rows():
        if row[19]:
            names.append(row[19])
        if row[8] == "2":
            names.append(row[2])
    for k in GRID_KINDS:
        if k[8]:
            names.append(k[8])
    for k in OVERLAY_KINDS:
        names.append(k[8])
    out = []
    for n in names:
        if n not in out:
            out.append(n)
    return out

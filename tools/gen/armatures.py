"""Skeletal animations of every piece, cell, overlay and effect.

Pieces breathe gently while they wait, stretch as they fall and squash as they land, and pop
with a ring and sparks when cleared; the "RemoveEnd" event comes while the pop is still
flying, so the next piece can already drop in."""
import math

import tables
from util import write_json

ARMATURES = {}  # file -> list of armature dicts (for the manifest)


def bone(name, image=None, parent="", z=0, x=0, y=0, sx=1, sy=1, rot=0, opacity=255, **kw):
    b = {"name": name, "parent": parent, "z": z, "x": x, "y": y, "scaleX": sx, "scaleY": sy,
         "rotation": rot, "opacity": opacity}
    if image:
        b["image"] = image
    b.update(kw)
    return b


def kf(t, **v):
    f = {"t": round(t, 3)}
    for k, val in v.items():
        f[k] = round(val, 3) if isinstance(val, float) else val
    return f


def move(name, duration, tracks, loop=False, events=()):
    return {"name": name, "duration": duration, "loop": loop,
            "tracks": [{"bone": b, "frames": fr} for b, fr in tracks],
            "events": [{"name": n, "t": t} for n, t in events]}


def write(file, armatures):
    ARMATURES[file] = armatures
    write_json(file, {"armatures": armatures})


SPARKS = 6


def piece_armature(name, image, kind="colour"):
    """Every piece kind shares one set of movements; crates and stones only differ in their
    removal debris."""
    folder = "vimo_object/common/"
    debris = folder + ("splinter.png" if kind == "crate" else "sparkle.png")
    bones = [
        bone("glow", folder + "select_glow.png", z=0, opacity=0),
        bone("body", image, z=1),
        bone("ring", folder + "pop_ring.png", z=2, opacity=0, sx=0.3, sy=0.3),
    ]
    for i in range(SPARKS):
        bones.append(bone("spark%d" % i, debris, z=3, opacity=0, rot=i * 60))
    n = name
    still = kf(0, y=0, scaleX=1.0, scaleY=1.0, rotation=0, opacity=255)
    moves = []
    if kind == "ball":
        moves.append(move(n + "_Static", 4.0, [("body", [
            kf(0, rotation=0), kf(4.0, rotation=360)]), ("glow", [
            kf(0, opacity=60), kf(2.0, opacity=140, ease="sineInOut"), kf(4.0, opacity=60)])],
            loop=True))
    elif kind in ("crate", "stone"):
        moves.append(move(n + "_Static", 2.0, [("body", [still, kf(2.0, y=0)])], loop=True))
    else:
        moves.append(move(n + "_Static", 1.8, [("body", [
            kf(0, y=0, scaleX=1.0, scaleY=1.0, ease="sineInOut"),
            kf(0.9, y=1.5, scaleX=1.025, scaleY=0.985, ease="sineInOut"),
            kf(1.8, y=0, scaleX=1.0, scaleY=1.0)])], loop=True))
    moves.append(move(n + "_SelectMe", 0.8, [
        ("body", [kf(0, scaleX=1.0, scaleY=1.0, ease="sineInOut"),
                  kf(0.4, scaleX=1.09, scaleY=1.09, ease="sineInOut"),
                  kf(0.8, scaleX=1.0, scaleY=1.0)]),
        ("glow", [kf(0, opacity=90, ease="sineInOut"), kf(0.4, opacity=220, ease="sineInOut"),
                  kf(0.8, opacity=90)])], loop=True))
    moves.append(move(n + "_UnSelectMe", 0.15, [
        ("body", [kf(0, scaleX=1.08, scaleY=1.08), kf(0.15, scaleX=1.0, scaleY=1.0)]),
        ("glow", [kf(0, opacity=120), kf(0.15, opacity=0)])]))
    moves.append(move(n + "_MoveDown", 0.12, [
        ("body", [kf(0, scaleX=1.0, scaleY=1.0), kf(0.12, scaleX=0.94, scaleY=1.07)])]))
    moves.append(move(n + "_MoveEnd", 0.28, [
        ("body", [kf(0, scaleX=0.94, scaleY=1.07, y=0),
                  kf(0.08, scaleX=1.12, scaleY=0.86, y=-3, ease="sineOut"),
                  kf(0.18, scaleX=0.97, scaleY=1.04, y=1, ease="sineInOut"),
                  kf(0.28, scaleX=1.0, scaleY=1.0, y=0)])]))
    spark_tracks = []
    for i in range(SPARKS):
        a = math.radians(i * 60 + 30)
        spark_tracks.append(("spark%d" % i, [
            kf(0, x=0, y=0, opacity=0, scaleX=0.6, scaleY=0.6),
            kf(0.05, opacity=255),
            kf(0.42, x=46 * math.cos(a), y=46 * math.sin(a), opacity=0, scaleX=0.2, scaleY=0.2,
               rotation=90, ease="sineOut")]))
    moves.append(move(n + "_Remove", 0.45, [
        ("body", [kf(0, scaleX=1.0, scaleY=1.0, opacity=255),
                  kf(0.08, scaleX=1.22, scaleY=1.22, opacity=255, ease="sineOut"),
                  kf(0.25, scaleX=0.2, scaleY=0.2, opacity=0, ease="sineIn")]),
        ("ring", [kf(0, scaleX=0.3, scaleY=0.3, opacity=0),
                  kf(0.06, opacity=230),
                  kf(0.4, scaleX=1.3, scaleY=1.3, opacity=0, ease="sineOut")]),
    ] + spark_tracks, events=[("RemoveEnd", 0.22)]))
    # cleared by a colour ball: the piece glows white, spins and vanishes
    moves.append(move(n + "_Remove2", 0.6, [
        ("body", [kf(0, scaleX=1.0, scaleY=1.0, rotation=0, opacity=255),
                  kf(0.2, scaleX=1.25, scaleY=1.25, rotation=-20, color=[255, 255, 200],
                     ease="sineOut"),
                  kf(0.55, scaleX=0.0, scaleY=0.0, rotation=180, opacity=0, ease="sineIn")]),
        ("glow", [kf(0, opacity=0), kf(0.2, opacity=255), kf(0.55, opacity=0)]),
    ], events=[("RemoveEnd", 0.45)]))
    moves.append(move(n + "_Removing", 0.5, [
        ("body", [kf(0, rotation=0, scaleX=1.1, scaleY=1.1),
                  kf(0.5, rotation=360, scaleX=1.1, scaleY=1.1)]),
        ("glow", [kf(0, opacity=200), kf(0.25, opacity=255), kf(0.5, opacity=200)])], loop=True))
    return {"name": name, "bones": bones, "movements": moves}


def write_pieces():
    for row in tables.piece_rows():
        key, name = row[0], row[2]
        if key == "Z":
            continue
        kind = {"N": "ball", "K": "crate", "J": "crate", "S": "stone"}.get(key, "colour")
        arm = piece_armature(name, "vimo_object/%s/%s.png" % (name, name), kind)
        write(row[18], [arm])


def cell_armature(name, image, debris):
    bones = [bone("tile", image, z=0)]
    for i in range(4):
        bones.append(bone("dust%d" % i, debris, z=1, opacity=0))
    dust = []
    for i in range(4):
        a = math.radians(45 + i * 90)
        dust.append(("dust%d" % i, [kf(0, x=0, y=0, opacity=0, scaleX=0.5, scaleY=0.5),
                                    kf(0.05, opacity=220),
                                    kf(0.45, x=38 * math.cos(a), y=38 * math.sin(a), opacity=0,
                                       scaleX=1.2, scaleY=1.2, ease="sineOut")]))
    return {"name": name, "bones": bones, "movements": [
        # a short settle, not a loop: restoring a finished cell waits for its end
        move(name + "_Static", 0.4, [("tile", [kf(0, scaleX=1.0, scaleY=1.0),
                                               kf(0.4, scaleX=1.0, scaleY=1.0)])],
             events=[("StaticEnd", 0.38)]),
        move(name + "_Remove", 0.5, [("tile", [kf(0, scaleX=1.0, scaleY=1.0, opacity=255),
                                               kf(0.1, scaleX=1.1, scaleY=1.1, ease="sineOut"),
                                               kf(0.4, scaleX=0.4, scaleY=0.4, opacity=0,
                                                  ease="sineIn")])] + dust,
             events=[("RemoveEnd", 0.3)]),
    ]}


def write_cells():
    arms = []
    g = "vimo_grid/vimo_ground/"
    for key, anim, _hole, _f, _c, _n, file, _by, _s, arm in tables.GRID_KINDS:
        if file == "N":
            continue
        image = {"G": "ground1.png", "W": "ground2.png", "R": "redground.png"}[key]
        arms.append(cell_armature(arm, g + image, g + "dust.png"))
    write(tables.GROUND_FILE, arms)


def overlay_armature(name, image, debris):
    bones = [bone("shine", image, z=0)]
    for i in range(6):
        bones.append(bone("bit%d" % i, debris, z=1, opacity=0, rot=i * 40))
    bits = []
    for i in range(6):
        a = math.radians(i * 60 + 15)
        bits.append(("bit%d" % i, [kf(0, x=0, y=0, opacity=0),
                                   kf(0.03, opacity=255),
                                   kf(0.5, x=50 * math.cos(a), y=50 * math.sin(a) - 20,
                                      opacity=0, rotation=200, ease="sineOut")]))
    return {"name": name, "bones": bones, "movements": [
        move(name + "_Static", 2.4, [("shine", [kf(0, opacity=255, ease="sineInOut"),
                                                kf(1.2, opacity=225, ease="sineInOut"),
                                                kf(2.4, opacity=255)])], loop=True),
        move(name + "_Remove", 0.5, [("shine", [kf(0, scaleX=1.0, scaleY=1.0, opacity=255),
                                                kf(0.08, scaleX=1.12, scaleY=1.12),
                                                kf(0.3, scaleX=1.3, scaleY=1.3, opacity=0,
                                                   ease="sineOut")])] + bits,
             events=[("RemoveEnd", 0.12)]),
    ]}


def write_overlays():
    images = {"I": ("ice.png", "shard.png"), "C": ("cage.png", None), "D": ("cage2.png", None),
              "T": ("net.png", None)}
    for key, name, *_rest in tables.OVERLAY_KINDS:
        pic, bit = images[key]
        folder = "vimo_subjoin/%s/" % name
        debris = folder + bit if bit else "vimo_object/common/sparkle.png"
        write(tables.overlay_file(name), [overlay_armature(name, folder + pic, debris)])


def skill_animation():
    e = "vimo_effect/vimo_skillAnimation/"
    marks = [("H", "mark_h"), ("V", "mark_v"), ("HV", "mark_hv"), ("X", "mark_x"),
             ("Bomb", "mark_bomb")]
    bones = [bone(m, e + m + ".png", z=i, opacity=0) for i, (_, m) in enumerate(marks)]
    moves = []
    for special, m in marks:
        moves.append(move("vimo_skillAnimation_" + special, 0.9, [(m, [
            kf(0, opacity=255, scaleX=1.0, scaleY=1.0, ease="sineInOut"),
            kf(0.45, opacity=190, scaleX=1.06, scaleY=1.06, ease="sineInOut"),
            kf(0.9, opacity=255, scaleX=1.0, scaleY=1.0)])], loop=True))
    write(e + "vimo_skillAnimation.ExportJson",
          [{"name": "vimo_skillAnimation", "bones": bones, "movements": moves}])


def light_skill():
    e = "vimo_effect/vimo_Light_skill/"
    bones = [bone("beam_h", e + "beam.png", z=1, opacity=0),
             bone("beam_v", e + "beam.png", z=1, opacity=0, rot=90),
             bone("beam_d1", e + "beam.png", z=1, opacity=0, rot=45),
             bone("beam_d2", e + "beam.png", z=1, opacity=0, rot=-45),
             bone("ring", e + "ring.png", z=2, opacity=0),
             bone("blast", e + "blast.png", z=3, opacity=0),
             bone("flash", e + "flash.png", z=4, opacity=0)]

    def sweep(b):
        return (b, [kf(0, scaleX=0.05, scaleY=1.4, opacity=255),
                    kf(0.15, scaleX=1.0, scaleY=1.0, opacity=255, ease="sineOut"),
                    kf(0.45, scaleX=1.05, scaleY=0.2, opacity=0, ease="sineIn")])

    flash = ("flash", [kf(0, scaleX=0.4, scaleY=0.4, opacity=255),
                       kf(0.3, scaleX=1.6, scaleY=1.6, opacity=0, ease="sineOut")])
    moves = [
        move("vimo_Light_skill_H", 0.5, [sweep("beam_h"), flash], events=[("End", 0.48)]),
        move("vimo_Light_skill_V", 0.5, [sweep("beam_v"), flash], events=[("End", 0.48)]),
        move("vimo_Light_skill_HV", 0.5, [sweep("beam_h"), sweep("beam_v"), flash],
             events=[("End", 0.48)]),
        move("vimo_Light_skill_X", 0.5, [sweep("beam_d1"), sweep("beam_d2"), flash],
             events=[("End", 0.48)]),
        move("vimo_Light_skill_zhadan", 0.6, [
            ("blast", [kf(0, scaleX=0.2, scaleY=0.2, opacity=255, rotation=0),
                       kf(0.35, scaleX=1.3, scaleY=1.3, opacity=200, rotation=30, ease="sineOut"),
                       kf(0.55, scaleX=1.4, scaleY=1.4, opacity=0, rotation=40)]),
            ("ring", [kf(0, scaleX=0.2, scaleY=0.2, opacity=255),
                      kf(0.5, scaleX=1.2, scaleY=1.2, opacity=0, ease="sineOut")]), flash],
            events=[("End", 0.58)]),
    ]
    write(e + "vimo_Light_skill.ExportJson",
          [{"name": "vimo_Light_skill", "bones": bones, "movements": moves}])


def charges():
    e = "vimo_effect/vimo_zhadan/"
    write(e + "vimo_zhadan.ExportJson", [{"name": "vimo_zhadan", "bones": [
        bone("bomb", e + "bomb.png", z=1, x=24, y=-24),
        bone("blast", e + "blast.png", z=2, opacity=0),
        bone("smoke", e + "smoke.png", z=0, opacity=0)], "movements": [
        move("vimo_zhadan_Static", 0.6, [("bomb", [
            kf(0, rotation=-8, ease="sineInOut"), kf(0.3, rotation=8, ease="sineInOut"),
            kf(0.6, rotation=-8)])], loop=True),
        move("vimo_zhadan_Remove", 0.7, [
            ("bomb", [kf(0, opacity=255), kf(0.05, opacity=0)]),
            ("blast", [kf(0, scaleX=0.2, scaleY=0.2, opacity=255),
                       kf(0.3, scaleX=1.2, scaleY=1.2, opacity=230, ease="sineOut"),
                       kf(0.6, scaleX=1.3, scaleY=1.3, opacity=0)]),
            ("smoke", [kf(0, scaleX=0.5, scaleY=0.5, opacity=0), kf(0.2, opacity=180),
                       kf(0.7, scaleX=2.2, scaleY=2.2, opacity=0, ease="sineOut")])],
            events=[("End", 0.68)])]}])
    e = "vimo_effect/vimo_jiashi/"
    write(e + "vimo_jiashi.ExportJson", [{"name": "vimo_jiashi", "bones": [
        bone("clock", e + "clock.png", z=1, x=46, y=-46),
        bone("plus", e + "plus.png", z=2, opacity=0, sx=1.6, sy=1.6)], "movements": [
        move("vimo_jiashi_Static", 1.0, [("clock", [
            kf(0, rotation=0), kf(0.1, rotation=-10), kf(0.2, rotation=10), kf(0.3, rotation=-6),
            kf(0.4, rotation=0), kf(1.0, rotation=0)])], loop=True),
        move("vimo_jiashi_Remove", 0.8, [
            ("clock", [kf(0, scaleX=1.0, scaleY=1.0, opacity=255),
                       kf(0.15, scaleX=1.5, scaleY=1.5, ease="sineOut"),
                       kf(0.4, scaleX=0.2, scaleY=0.2, opacity=0)]),
            ("plus", [kf(0, y=0, opacity=0), kf(0.1, opacity=255),
                      kf(0.8, y=90, opacity=0, ease="sineOut")])],
            events=[("End", 0.78)])]}])


def simple(file, name, bones, moves):
    write(file, [{"name": name, "bones": bones, "movements": moves}])


def effects():
    e = "vimo_effect/vimo_liuxing/"
    simple(e + "vimo_liuxing.ExportJson", "vimo_liuxing",
           [bone("glow", e + "glow.png", z=0, opacity=0), bone("star", e + "star.png", z=1)],
           [move("vimo_liuxing_remove", 0.6, [
               ("star", [kf(0, scaleX=0.4, scaleY=0.4, rotation=0, opacity=255),
                         kf(0.25, scaleX=1.3, scaleY=1.3, rotation=90, ease="sineOut"),
                         kf(0.6, scaleX=0.1, scaleY=0.1, rotation=200, opacity=0)]),
               ("glow", [kf(0, opacity=0), kf(0.2, opacity=255), kf(0.6, opacity=0)])],
               events=[("End", 0.58)])])
    e = "vimo_effect/vimo_caiqiuboom/"
    simple(e + "vimo_caiqiuboom.ExportJson", "vimo_caiqiuboom",
           [bone("rainbow", e + "rainbow.png", z=0, opacity=0),
            bone("ring", e + "ring.png", z=1, opacity=0)],
           [move("vimo_caiqiu_boom", 0.9, [
               ("rainbow", [kf(0, scaleX=0.2, scaleY=0.2, rotation=0, opacity=255),
                            kf(0.5, scaleX=1.6, scaleY=1.6, rotation=120, ease="sineOut"),
                            kf(0.9, scaleX=2.0, scaleY=2.0, rotation=180, opacity=0)]),
               ("ring", [kf(0, scaleX=0.2, scaleY=0.2, opacity=255),
                         kf(0.7, scaleX=2.4, scaleY=2.4, opacity=0, ease="sineOut")])],
               events=[("End", 0.88)])])
    props()
    e = "vimo_effect/vimo_complete/"
    simple(e + "vimo_complete.ExportJson", "vimo_complete",
           [bone("light", e + "light.png", z=0, opacity=0), bone("text", e + "text.png", z=1,
                                                                   opacity=0)],
           [move("vimo_Complete_light", 2.2, [
               ("light", [kf(0, rotation=0, opacity=0, scaleX=0.5, scaleY=0.5),
                          kf(0.4, opacity=200, scaleX=1.0, scaleY=1.0, ease="sineOut"),
                          kf(1.8, rotation=60, opacity=180),
                          kf(2.2, rotation=70, opacity=0)]),
               ("text", [kf(0, scaleX=0.2, scaleY=0.2, opacity=0),
                         kf(0.3, scaleX=1.2, scaleY=1.2, opacity=255, ease="sineOut"),
                         kf(0.45, scaleX=1.0, scaleY=1.0),
                         kf(1.8, scaleX=1.0, scaleY=1.0, opacity=255),
                         kf(2.2, scaleX=1.1, scaleY=1.1, opacity=0)])],
               events=[("End", 2.15)])])
    e = "vimo_effect/vimo_win_star/"
    sp = [bone("rays", e + "rays.png", z=0, opacity=0)]
    sp += [bone("spark%d" % i, e + "sparkle.png", z=1, opacity=0) for i in range(5)]
    tracks = [("rays", [kf(0, scaleX=0.3, scaleY=0.3, rotation=0, opacity=255),
                        kf(0.5, scaleX=1.2, scaleY=1.2, rotation=45, opacity=200, ease="sineOut"),
                        kf(0.9, scaleX=1.3, scaleY=1.3, rotation=60, opacity=0)])]
    for i in range(5):
        a = math.radians(90 + i * 72)
        tracks.append(("spark%d" % i, [kf(0, x=0, y=0, opacity=0, scaleX=0.3, scaleY=0.3),
                                       kf(0.1, opacity=255, scaleX=1.0, scaleY=1.0),
                                       kf(0.8, x=90 * math.cos(a), y=90 * math.sin(a),
                                          opacity=0, scaleX=0.4, scaleY=0.4, ease="sineOut")]))
    simple(e + "vimo_win_star.ExportJson", "vimo_win_star", sp,
           [move("vimo_win_star_Light", 0.9, tracks, events=[("End", 0.88)])])
    e = "vimo_effect/vimo_libaohe1/"
    bones = [bone("glow", e + "glow.png", z=0, opacity=120),
             bone("chest", e + "chest.png", z=1),
             bone("open", e + "chest_open.png", z=2, opacity=0)]
    bones += [bone("spark%d" % i, e + "sparkle.png", z=3, opacity=0) for i in range(8)]
    burst = []
    for i in range(8):
        a = math.radians(i * 45)
        burst.append(("spark%d" % i, [kf(0, x=0, y=20, opacity=0, scaleX=0.4, scaleY=0.4),
                                      kf(0.25, opacity=255, scaleX=1.2, scaleY=1.2),
                                      kf(1.0, x=150 * math.cos(a), y=20 + 150 * math.sin(a),
                                         opacity=0, scaleX=0.5, scaleY=0.5, ease="sineOut")]))
    ring = []
    for i in range(8):
        a = math.radians(i * 45)
        ring.append(("spark%d" % i, [kf(0, x=60 * math.cos(a), y=60 * math.sin(a), opacity=0),
                                     kf(0.2 + i * 0.05, opacity=255),
                                     kf(0.8, x=90 * math.cos(a), y=90 * math.sin(a), opacity=0)]))
    simple(e + "vimo_libaohe1.ExportJson", "vimo_libaohe1", bones, [
        move("vimo_libaohe_Static", 1.6, [
            ("chest", [kf(0, rotation=0, scaleX=1.0, scaleY=1.0),
                       kf(1.0, rotation=0), kf(1.1, rotation=-6), kf(1.2, rotation=6),
                       kf(1.3, rotation=-4), kf(1.4, rotation=0, scaleX=1.0, scaleY=1.0),
                       kf(1.6, rotation=0)]),
            ("glow", [kf(0, opacity=90, ease="sineInOut"), kf(0.8, opacity=200, ease="sineInOut"),
                      kf(1.6, opacity=90)])], loop=True),
        move("vimo_libaohe_Lizi", 1.0, [
            ("chest", [kf(0, opacity=0)]),
            ("open", [kf(0, opacity=255, scaleX=1.0, scaleY=1.0),
                      kf(0.15, scaleX=1.1, scaleY=0.92), kf(0.3, scaleX=1.0, scaleY=1.0),
                      kf(0.7, opacity=255), kf(1.0, opacity=0)]),
            ("glow", [kf(0, opacity=255, scaleX=1.0, scaleY=1.0),
                      kf(1.0, opacity=0, scaleX=2.0, scaleY=2.0)])] + burst,
            events=[("End", 0.98)]),
        move("vimo_libaohe_Shuaxin", 0.8, [("chest", [kf(0, opacity=0)]),
                                           ("glow", [kf(0, opacity=0), kf(0.3, opacity=160),
                                                     kf(0.8, opacity=0)])] + ring,
             events=[("End", 0.78)]),
    ])
    e = "vimo_effect/vimo_coin/"
    simple(e + "vimo_coin.ExportJson", "vimo_coin",
           [bone("shine", e + "shine.png", z=0, opacity=0), bone("coin", e + "coin.png", z=1,
                                                                   opacity=0)],
           [move("vimo_coin_add", 1.6, [
               ("shine", [kf(0, opacity=0, rotation=0), kf(0.3, opacity=220),
                          kf(1.6, opacity=0, rotation=90)]),
               ("coin", [kf(0, scaleX=0.2, scaleY=0.2, opacity=0, y=-40),
                         kf(0.3, scaleX=1.3, scaleY=1.3, opacity=255, y=10, ease="sineOut"),
                         kf(0.5, scaleX=-1.0, scaleY=1.0), kf(0.7, scaleX=1.0, scaleY=1.0),
                         kf(0.9, scaleX=-1.0), kf(1.1, scaleX=1.0),
                         kf(1.6, opacity=0, y=60)])],
               events=[("End", 1.58)])])


def props():
    e = "vimo_effect/vimo_daoju_danxiao/"
    simple(e + "vimo_daoju_danxiao.ExportJson", "vimo_daoju_danxiao",
           [bone("hit", e + "hit.png", z=0, opacity=0),
            bone("hammer", e + "hammer.png", z=1, x=40, y=60, rot=-40)],
           [move("vimo_daoju_danxiao_Remove", 0.9, [
               ("hammer", [kf(0, rotation=-40, opacity=0), kf(0.1, opacity=255),
                           kf(0.35, rotation=-70, ease="sineOut"),
                           kf(0.5, rotation=20, ease="sineIn"), kf(0.6, rotation=10),
                           kf(0.9, rotation=10, opacity=0)]),
               ("hit", [kf(0, opacity=0), kf(0.5, opacity=0, scaleX=0.3, scaleY=0.3),
                        kf(0.6, opacity=255, scaleX=1.2, scaleY=1.2, ease="sineOut"),
                        kf(0.9, opacity=0, scaleX=1.5, scaleY=1.5)])],
               events=[("hit", 0.5)])])
    e = "vimo_effect/vimo_daoju_fanweixiao/"
    simple(e + "vimo_daoju_fanweixiao.ExportJson", "vimo_daoju_fanweixiao",
           [bone("dust", e + "dust.png", z=0, opacity=0),
            bone("shovel", e + "shovel.png", z=1, x=0, y=80)],
           [move("vimo_daoju_fanweixiao_Remove", 0.9, [
               ("shovel", [kf(0, y=0, rotation=0, opacity=0), kf(0.1, opacity=255),
                           kf(0.3, y=30, rotation=-20, ease="sineOut"),
                           kf(0.45, y=-30, rotation=10, ease="sineIn"),
                           kf(0.9, y=-30, opacity=0)]),
               ("dust", [kf(0, opacity=0), kf(0.45, opacity=0, scaleX=0.3, scaleY=0.3),
                         kf(0.6, opacity=255, scaleX=1.1, scaleY=1.1, ease="sineOut"),
                         kf(0.9, opacity=0, scaleX=1.3, scaleY=1.3)])],
               events=[("hit", 0.45)])])
    e = "vimo_effect/vimo_daoju_shuxiao/"
    simple(e + "vimo_daoju_shuxiao.ExportJson", "vimo_daoju_shuxiao",
           [bone("trail", e + "trail.png", z=0, opacity=0),
            bone("rocket", e + "rocket.png", z=1)],
           [move("vimo_daoju_shuxiao_Remove", 0.8, [
               ("rocket", [kf(0, y=-420, opacity=255), kf(0.5, y=420, ease="sineIn"),
                           kf(0.6, y=480, opacity=0)]),
               ("trail", [kf(0, opacity=0, scaleY=0.1), kf(0.3, opacity=255, scaleY=1.0),
                          kf(0.8, opacity=0, scaleY=1.0)])],
               events=[("hit", 0.3)])])
    e = "vimo_effect/vimo_daoju_tongsexiao/"
    simple(e + "vimo_daoju_tongsexiao.ExportJson", "vimo_daoju_tongsexiao",
           [bone("magic", e + "magic.png", z=0, opacity=0, y=140),
            bone("jar", e + "jar.png", z=1, y=140)],
           [move("vimo_daoju_tongsexiao_Remove", 1.2, [
               ("jar", [kf(0, scaleX=0.2, scaleY=0.2, opacity=0, rotation=0),
                        kf(0.25, scaleX=1.1, scaleY=1.1, opacity=255, ease="sineOut"),
                        kf(0.35, rotation=-12), kf(0.45, rotation=12), kf(0.55, rotation=0),
                        kf(0.9, scaleX=1.0, scaleY=1.0, opacity=255),
                        kf(1.2, scaleX=0.6, scaleY=0.6, opacity=0)]),
               ("magic", [kf(0, opacity=0, rotation=0), kf(0.5, opacity=255, rotation=40),
                          kf(1.2, opacity=0, rotation=120)])],
               events=[("fly", 0.55)])])


def write_all():
    write_pieces()
    write_cells()
    write_overlays()
    skill_animation()
    light_skill()
    charges()
    effects()
    write_particles()


PARTICLE = [
    # the add-time bubble trails little bubbles and sparkles on its way to the clock
    ("maxParticles", "integer", 40), ("duration", "real", -1), ("particleLifespan", "real", 0.6),
    ("particleLifespanVariance", "real", 0.25), ("angle", "real", 90),
    ("angleVariance", "real", 180), ("speed", "real", 40), ("speedVariance", "real", 20),
    ("gravityx", "real", 0), ("gravityy", "real", 30), ("sourcePositionVariancex", "real", 14),
    ("sourcePositionVariancey", "real", 14), ("startParticleSize", "real", 18),
    ("startParticleSizeVariance", "real", 8), ("finishParticleSize", "real", 4),
    ("finishParticleSizeVariance", "real", 2), ("startColorRed", "real", 0.75),
    ("startColorGreen", "real", 0.95), ("startColorBlue", "real", 1.0),
    ("startColorAlpha", "real", 0.9), ("finishColorRed", "real", 1.0),
    ("finishColorGreen", "real", 1.0), ("finishColorBlue", "real", 1.0),
    ("finishColorAlpha", "real", 0.0), ("rotationStart", "real", 0), ("rotationEnd", "real", 180),
    ("textureFileName", "string", "vimo_effect/vimo_jiashipaopao/jiashipaopao.png"),
    ("blendAdditive", "bool", True),
]


def write_particles():
    from util import write_text
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for key, kind, value in PARTICLE:
        lines.append("  <key>%s</key>" % key)
        if kind == "bool":
            lines.append("  <true/>" if value else "  <false/>")
        else:
            lines.append("  <%s>%s</%s>" % (kind, value, kind))
    lines += ["</dict>", "</plist>"]
    write_text("vimo_effect/vimo_jiashipaopao/jiashipaopao.plist", "\n".join(lines) + "\n")

"""The contact sheet: every piece kind with its specials and charges, the cells and overlays,
the props and the main screens drawn roughly as the game lays them out, for review."""
import json
import os
import random

from PIL import Image, ImageDraw

import draw as D
import tables
import util

CELL = 84


def load(rel):
    return Image.open(os.path.join(util.OUT, rel)).convert("RGBA")


def centre(dst, im, x, y, scale=1.0, rotation=0, opacity=255):
    if scale != 1.0:
        im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))),
                       Image.LANCZOS)
    if rotation:
        im = im.rotate(-rotation, expand=True, resample=Image.BICUBIC)
    if opacity < 255:
        a = im.getchannel("A").point(lambda v: v * opacity // 255)
        im = im.copy()
        im.putalpha(a)
    dst.alpha_composite(im, (int(x - im.width / 2), int(y - im.height / 2)))


def piece_pic(key):
    row = [r for r in tables.piece_rows() if r[0] == key][0]
    return load("vimo_object/%s/%s.png" % (row[2], row[2]))


def label(dst, text, x, y, size=18, colour=(255, 255, 255)):
    d = ImageDraw.Draw(dst)
    f = D.font(size)
    w = d.textlength(text, font=f)
    d.text((x - w / 2, y), text, font=f, fill=colour)


def render_layout(file, w=720, h=1280, bg=None):
    """Draws a layout's visible pictures where the game would put them (design size)."""
    doc = json.load(open(os.path.join(util.OUT, file)))
    canvas = bg.copy() if bg is not None else Image.new("RGBA", (w, h), (0, 0, 0, 0))

    def walk(node, ox, oy, scale):
        if node.get("visible", True) is False:
            return
        t = node["type"]
        nw = node.get("width", 0)
        nh = node.get("height", 0)
        ax = node.get("anchorX", 0 if t == "Panel" else 0.5)
        ay = node.get("anchorY", 0 if t == "Panel" else 0.5)
        s = scale * node.get("scaleX", 1)
        x = ox + node["x"] * scale
        y = oy + node["y"] * scale
        pic = node.get("image") or node.get("normal") or node.get("background") or node.get("bar")
        if t == "TextAtlas":
            sheet = load(node["charMap"])
            gw, gh = node["itemWidth"], node["itemHeight"]
            text = node["text"]
            total = gw * len(text) * s
            for i, ch in enumerate(text):
                k = ord(ch) - ord("0")
                g = sheet.crop((k * gw, 0, (k + 1) * gw, gh))
                centre(canvas, g, x - total / 2 + (i + 0.5) * gw * s, h - y, s)
        elif pic:
            im = load(pic)
            cx = x + (0.5 - ax) * nw * s
            cy = y + (0.5 - ay) * nh * s
            centre(canvas, im, cx, h - cy, s, node.get("rotation", 0))
            if t == "Slider":
                ball = load(node["ball"])
                centre(canvas, ball, cx - nw * s / 2 + nw * s * node["percent"] / 100, h - cy, s)
        left = x - ax * nw * s
        bottom = y - ay * nh * s
        for ch in node.get("children", []):
            walk(ch, left, bottom, s)

    walk(doc["root"], 0, 0, 1.0)
    return canvas


def board_mock(level_no):
    """A level as the board would draw it: squares, ground, pieces, overlays."""
    lv = json.load(open(os.path.join(util.OUT, "vimo_GuankaData/%d.json" % level_no)))
    b = lv["board"]
    cols, rows = b["visibleSize"]["width"], b["visibleSize"]["height"]
    bg = load("vimo_Assets/bg_level.jpg").resize((720, 1280))
    available = 1280 - 300 - (208 + 140)
    cs = available / cols if 720 >= available else 720 / cols
    sc = cs / CELL
    rnd = random.Random(level_no)
    keys = list(lv["gemSpawnChance"])
    sq = [load("UI/vimo_Piece/game_map2.png"), load("UI/vimo_Piece/game_map.png")]
    ground = {"G": "ground1", "W": "ground2", "R": "redground"}
    over = {"I": "vimo_ice/ice", "C": "vimo_cage/cage", "D": "vimo_cage2/cage2",
            "T": "vimo_net/net"}
    for r in range(rows):
        for c in range(cols):
            x = (720 - cs * cols) / 2 + cs * c + cs / 2
            y = 300 + cs * r + cs / 2
            tile = b["tiles"][r][c]
            if tile == "O":
                continue
            centre(bg, sq[(r + c) % 2], x, y, sc)
            if tile in ground:
                centre(bg, load("vimo_grid/vimo_ground/%s.png" % ground[tile]), x, y, sc)
            code = b["pieces"][r][c]
            key = code.split("#")[0]
            if key in ("@", ""):
                key = rnd.choice([k for k in keys if k in "ABCDEF"])
            if key.strip():
                centre(bg, piece_pic(key), x, y, sc * 0.95)
                if "#B" in code:
                    centre(bg, load("vimo_effect/vimo_zhadan/bomb.png"), x + 24 * sc, y + 24 * sc,
                           sc)
                if "#T" in code:
                    centre(bg, load("vimo_effect/vimo_jiashi/clock.png"), x + 23 * sc,
                           y + 23 * sc, sc * 0.5)
            o = b["subjoin"][r][c]
            if o in over:
                centre(bg, load("vimo_subjoin/%s.png" % over[o]), x, y, sc)
    # props bar
    for i, f in enumerate((0.15, 0.38, 0.61, 0.84)):
        centre(bg, load("UI/vimo_Props/prop_bg.png"), 720 * f, 1280 - 208)
        centre(bg, load("UI/vimo_Props/item_%s.png" % "abcd"[i]), 720 * f, 1280 - 208)
        centre(bg, load("UI/vimo_Props/item_number.png"), 720 * f + 50, 1280 - 208 - 40, 0.7)
    return bg


def write(out):
    W = 1500
    sheet = Image.new("RGBA", (W, 2600), (46, 26, 62, 255))
    label(sheet, "Vimo contact sheet", W / 2, 10, 34)
    y = 70
    sq = [load("UI/vimo_Piece/game_map2.png"), load("UI/vimo_Piece/game_map.png")]
    marks = ["H", "V", "HV", "X", "Bomb"]
    # colours with every special and charge
    label(sheet, "colours: plain, row, column, row+column, diagonal, area, bomb, clock",
          400, y - 4, 18)
    y += 24
    for i, key in enumerate("ABCDEF"):
        for j in range(8):
            x = 40 + j * 90 + 45
            cy = y + i * 90 + 45
            centre(sheet, sq[(i + j) % 2], x, cy)
            centre(sheet, piece_pic(key), x, cy, 0.95)
            if 1 <= j <= 5:
                centre(sheet, load("vimo_effect/vimo_skillAnimation/mark_%s.png" %
                                   marks[j - 1].lower()), x, cy)
            if j == 6:
                centre(sheet, load("vimo_effect/vimo_zhadan/bomb.png"), x + 24, cy + 24)
            if j == 7:
                centre(sheet, load("vimo_effect/vimo_jiashi/clock.png"), x + 23, cy + 23, 0.5)
    # other kinds
    x0 = 800
    label(sheet, "other pieces: N M L K J S", x0 + 135, y - 28, 18)
    for j, key in enumerate("NMLKJS"):
        x = x0 + 45 + (j % 3) * 90
        cy = y + 45 + (j // 3) * 90
        centre(sheet, sq[j % 2], x, cy)
        centre(sheet, piece_pic(key), x, cy, 0.95)
    label(sheet, "cells G W R, overlays I C D T", x0 + 180, y + 186, 18)
    cells = ["vimo_grid/vimo_ground/ground1.png", "vimo_grid/vimo_ground/ground2.png",
             "vimo_grid/vimo_ground/redground.png"]
    overs = ["vimo_subjoin/vimo_ice/ice.png", "vimo_subjoin/vimo_cage/cage.png",
             "vimo_subjoin/vimo_cage2/cage2.png", "vimo_subjoin/vimo_net/net.png"]
    for j, p in enumerate(cells + overs):
        x = x0 + 45 + (j % 4) * 90
        cy = y + 260 + (j // 4) * 90
        centre(sheet, sq[j % 2], x, cy)
        if j >= 3:
            centre(sheet, piece_pic("ABCD"[j - 3]), x, cy, 0.95)
        centre(sheet, load(p), x, cy)
    y += 6 * 90 + 20
    label(sheet, "props, stars, fonts, tutorial", W / 2, y, 18)
    y += 30
    for j, k in enumerate("abcd"):
        centre(sheet, load("UI/vimo_Props/prop_bg.png"), 100 + j * 150, y + 70)
        centre(sheet, load("UI/vimo_Props/item_%s.png" % k), 100 + j * 150, y + 70)
    centre(sheet, load("UI/vimo_Props/item_number.png"), 700, y + 40)
    centre(sheet, load("UI/vimo_Props/item_add.png"), 760, y + 40)
    centre(sheet, load("vimo_Assets/game_star0.png"), 700, y + 100)
    centre(sheet, load("vimo_Assets/game_star1.png"), 760, y + 100)
    centre(sheet, load("vimo_Assets/complete.png"), 820, y + 100)
    centre(sheet, load("vimo_Assets/Fraction_1.png"), 900, y + 70)
    centre(sheet, load("UI/vimo_Guidother/finger.png"), 1010, y + 70)
    centre(sheet, load("UI/vimo_Tutorial/arrow.png"), 1110, y + 70)
    centre(sheet, load("UI/vimo_Tutorial/skip.png"), 1250, y + 70)
    centre(sheet, load("vimo_Assets/level_unlock.png"), 1400, y + 70, 0.8)
    y += 150
    fx = 40
    for f in ("UI/font/font_leve.png", "UI/font/font_score&buy.png",
              "UI/font/font_moves&time.png", "UI/vimo_golds_reward/golds_font.png"):
        im = load(f)
        sheet.alpha_composite(im, (fx, y))
        fx += im.width + 20
        if fx > 1100:
            fx = 40
            y += 90
    y += 100
    # screens
    bgg = load("vimo_Assets/bg_game.jpg").resize((720, 1280))
    screens = [
        render_layout("Main_UI.ExportJson", bg=bgg),
        render_layout("Game_UI.ExportJson", bg=board_mock(13)),
        render_layout("Win_UI.ExportJson", bg=dim(board_mock(22))),
        render_layout("Level_UI.ExportJson", bg=level_map()),
        render_layout("Paused_UI.ExportJson", bg=dim(board_mock(5))),
        render_layout("Reborn_UI.ExportJson", bg=dim(board_mock(9))),
    ]
    for i, s in enumerate(screens):
        sm = s.resize((360, 640), Image.LANCZOS)
        sheet.alpha_composite(sm, (20 + (i % 4) * 370, y + (i // 4) * 660))
    last = y + 2 * 660
    sheet = sheet.crop((0, 0, W, min(sheet.height, last)))
    sheet.convert("RGB").save(out, optimize=True)


def dim(im):
    over = Image.new("RGBA", im.size, (0, 0, 0, 200))
    return Image.alpha_composite(im, over)


def level_map():
    bg = load("vimo_Assets/bg_level.jpg").resize((720, 1280))
    w = 150
    g = (720 - 3 * w) / 4
    for i in range(1, 13):
        x = [3 * g + 5 * w / 2, g + w / 2, 2 * g + 3 * w / 2][i % 3]
        y = 1280 - 200 - 880 + ((12 - i) // 3) * 220 + 110
        face = "vimo_Assets/level_unlock_1.png" if i < 4 else (
            "vimo_Assets/level_unlock.png" if i < 8 else "vimo_Assets/level_lock.png")
        centre(bg, load(face), x, 1280 - y)
        if i < 8:
            stars = 3 if i < 4 else (i % 3)
            for k in range(3):
                star = load("vimo_Assets/game_star0.png" if k < stars else
                            "vimo_Assets/game_star1.png")
                centre(bg, star, x - w / 2 + w / 2 + (k - 1) * (44 * 1.3 + 5) * 0.6,
                       1280 - y + 80 - 20 - 44 * 0.6, 0.8)
            font = load("UI/font/font_leve.png")
            s = str(i)
            for k, ch in enumerate(s):
                d = ord(ch) - 48
                centre(bg, font.crop((d * 56, 0, d * 56 + 56, 80)),
                       x + (k - (len(s) - 1) / 2) * 45, 1280 - y - 16, 0.8)
    return bg

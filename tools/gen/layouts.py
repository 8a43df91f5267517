"""The UI layouts of every screen and dialog, with the pictures only they use.

Widget names are the ones the screens look up; a dialog's panel holds its content so the
"Add" and "Remove" animations can grow and shrink it as one."""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import art as A
import draw as D
from util import write_json

U = "UI/layout/"
LAYOUTS = {}  # file -> layout dict (for the manifest)

GREEN = (90, 200, 80)
ORANGE = (255, 150, 50)
BLUE = (70, 150, 240)
PINK = (240, 90, 140)
RED = (230, 70, 70)
PURPLE = (150, 100, 220)
BROWN_TEXT = [110, 60, 30]


def img(name, im):
    rel = U + name + ".png"
    A.save(rel, im)
    return rel


def btn_pics(name, im):
    return img(name, im), img(name + "_p", A.pressed(im))


def W(name, type_, x, y, children=(), **kw):
    w = {"name": name, "type": type_, "x": x, "y": y}
    w.update(kw)
    if children:
        w["children"] = list(children)
    return w


def size_of(pic):
    if pic not in A.IMAGES:
        with Image.open(A.path(pic)) as im:
            A.IMAGES[pic] = im.size
    return A.IMAGES[pic]


def image(name, x, y, pic, **kw):
    size = size_of(pic)
    return W(name, "ImageView", x, y, image=pic, width=size[0], height=size[1], **kw)


def button(name, x, y, pics, **kw):
    normal, press = pics
    size = size_of(normal)
    return W(name, "Button", x, y, normal=normal, pressed=press, disabled=normal,
             width=size[0], height=size[1], **kw)


def atlas(name, x, y, font, text, **kw):
    sizes = {"UI/font/font_leve.png": (56, 80), "UI/font/font_score&buy.png": (37, 53),
             "UI/font/font_moves&time.png": (31, 47),
             "UI/vimo_golds_reward/golds_font.png": (37, 53)}
    gw, gh = sizes[font]
    return W(name, "TextAtlas", x, y, charMap=font, itemWidth=gw, itemHeight=gh, startChar="0",
             text=text, **kw)


def holder(name, x, y, w, h, children=(), **kw):
    """A panel that only places its children; centred on its point like the other widgets."""
    return W(name, "Panel", x, y, width=w, height=h, anchorX=0.5, anchorY=0.5,
             children=children, **kw)


def root(children):
    return W("Panel_root", "Panel", 0, 0, width=720, height=1280, anchorX=0, anchorY=0,
             children=children)


def pop_in(widget, t0=0.0, d=0.45):
    return {"widget": widget, "frames": [
        {"t": 0.0, "scaleX": 0.3, "scaleY": 0.3, "opacity": 0},
        {"t": t0, "scaleX": 0.3, "scaleY": 0.3, "opacity": 0},
        {"t": t0 + d * 0.65, "scaleX": 1.08, "scaleY": 1.08, "opacity": 255, "ease": "sineOut"},
        {"t": t0 + d, "scaleX": 1.0, "scaleY": 1.0, "opacity": 255, "ease": "sineInOut"}]}


def shrink_out(widget, d=0.3):
    return {"widget": widget, "frames": [
        {"t": 0.0, "scaleX": 1.0, "scaleY": 1.0, "opacity": 255},
        {"t": d * 0.3, "scaleX": 1.06, "scaleY": 1.06, "opacity": 255, "ease": "sineOut"},
        {"t": d, "scaleX": 0.2, "scaleY": 0.2, "opacity": 0, "ease": "sineIn"}]}


def dialog_anims(panel):
    return [{"name": "Add", "duration": 0.45, "tracks": [pop_in(panel)]},
            {"name": "Remove", "duration": 0.3, "tracks": [shrink_out(panel)]}]


def write_layout(file, tree, animations=()):
    doc = {"designWidth": 720, "designHeight": 1280, "root": tree,
           "animations": list(animations)}
    LAYOUTS[file] = doc
    write_json(file, doc)


# --- shared pictures -----------------------------------------------------------

def coin_bar():
    w, h = 250, 84
    c = D.Canvas(w, h)
    m = D.rrect_mask(w, h, (34, 14, w - 8, h - 12), 26)
    c.shadow(m, dy=3, blur=3, opacity=120)
    c.fill(m, (60, 30, 80), 230)
    c.fill(D.erode(m, 3), (110, 60, 140), 230)
    c.paste(A.coin(72), 0, 4)
    return c.done()


def slider_parts():
    bar = D.Canvas(340, 34)
    m = D.rrect_mask(340, 34, (2, 4, 338, 30), 13)
    bar.fill(m, (90, 50, 40))
    bar.fill(D.erode(m, 3), (200, 170, 140))
    fill = D.Canvas(340, 34)
    fill.fill(m, (90, 50, 40))
    fill.fill(D.erode(m, 3), D.gradient(340, 34, (150, 240, 120), (70, 180, 60)))
    ball = D.Canvas(60, 60)
    ball.body(D.ellipse_mask(60, 60, (4, 4, 56, 56)), (255, 200, 60), outline=3)
    return bar.done(), fill.done(), ball.done()


def logo():
    w, h = 600, 300
    c = D.Canvas(w, h)
    c.glow(D.ellipse_mask(w, h, (60, 40, 540, 260)), (255, 240, 200), blur=30, opacity=160)
    c.text("Vimo", w / 2, h / 2 - 10, 150, colour=(255, 230, 110), outline=(170, 50, 90),
           stroke=9)
    # the six pieces dance along the bottom of the title
    for i, (_k, _c, _n, shape, rgb, _l) in enumerate(A.tables.COLOURS):
        piece = A.colour_piece(shape, rgb).resize((62, 62), Image.LANCZOS)
        x = 90 + i * 78
        y = 222 + 10 * math.sin(i * 1.3)
        c.paste(piece, x - 31, y - 31)
    return c.done()


def check_box(icon):
    s = 120
    bg = A.button(s, s, PURPLE, icon=icon, radius=34)
    cross = D.Canvas(s, s)
    S = D.SS
    m = D.mask(s, s)
    ImageDraw.Draw(m).line([(30 * S, 30 * S), (90 * S, 86 * S)], fill=255, width=12 * S)
    cross.fill(D.dilate(m, 2), (90, 10, 10))
    cross.fill(m, (240, 60, 60))
    return bg, cross.done()


def top_panel():
    w, h = 720, 240
    c = D.Canvas(w, h)
    # flat against the top of the screen, with a rounded lower edge and its rim of its own
    m = D.rrect_mask(w, h, (8, -60, w - 8, h - 10), 40)
    c.shadow(m, dy=5, blur=6, opacity=140)
    c.fill(m, (60, 30, 80), 225)
    c.fill(D.erode(m, 4), D.gradient(w, h, (120, 70, 150), (80, 40, 110)), 225)
    rim = ImageChops.subtract(D.erode(m, 4), D.erode(m, 8))
    c.fill(rim, (255, 200, 110), 200)
    return c.done()


def plate(w, h, col=(50, 25, 70)):
    c = D.Canvas(w, h)
    m = D.rrect_mask(w, h, (3, 3, w - 3, h - 3), min(w, h) * 0.28)
    c.fill(m, col, 200)
    c.fill(ImageChops.subtract(m, D.erode(m, 2.5)), (255, 210, 130), 180)
    return c.done()


def ring_bg():
    s = 130
    c = D.Canvas(s, s)
    m = D.ellipse_mask(s, s, (2, 2, s - 2, s - 2))
    c.fill(m, (40, 20, 60), 230)
    c.fill(ImageChops.subtract(D.ellipse_mask(s, s, (5, 5, s - 5, s - 5)),
                               D.ellipse_mask(s, s, (15, 15, s - 15, s - 15))), (90, 60, 110))
    return c.done()


def video_icon(c, w, h):
    x0 = 26
    m = D.rrect_mask(w, h, (x0, h * 0.3, x0 + 38, h * 0.66), 5)
    tri = D.poly_mask(w, h, [(x0 + 36, h * 0.48), (x0 + 52, h * 0.32), (x0 + 52, h * 0.64)])
    m = ImageChops.lighter(m, tri)
    c.fill(D.dilate(m, 2), (30, 40, 90))
    c.fill(m, (255, 255, 255))


def text_button(w, h, base, text, size=None, icon=None, coin=False):
    im = A.button(w, h, base)
    c = D.Canvas(w, h)
    c.paste(im, 0, 0)
    if icon:
        # the icon gets its own square at the left end, the text the rest
        k = int(h * 0.9)
        sq = D.Canvas(k, k)
        icon(sq, k, k)
        c.paste(sq.done(), h * 0.12, (h - k) / 2 - 3)
    cx = w / 2 + (h * 0.36 if icon else 0) - (40 if coin else 0)
    c.text(text, cx, h / 2 - 3, size or int(h * 0.38), outline=D.shade(base, -0.6))
    if coin:
        c.paste(A.coin(int(h * 0.5)), w - 40 - h * 0.5 - 60, h * 0.22)
    return c.done()


def two_line(w, h, lines, size, colour=(110, 60, 30), outline=(255, 245, 220)):
    c = D.Canvas(w, h)
    n = len(lines)
    for i, s in enumerate(lines):
        c.text(s, w / 2, h / 2 + (i - (n - 1) / 2) * size * 1.25, size, colour=colour,
               outline=outline, stroke=2, shadow=False)
    return c.done()


def coin_pile():
    w, h = 260, 170
    c = D.Canvas(w, h)
    spots = [(40, 100), (100, 110), (160, 100), (70, 60), (130, 66), (190, 60), (100, 20),
             (160, 26)]
    for x, y in spots:
        c.paste(A.coin(70), x - 10, y)
    return c.done()


def sad_face():
    s = 170
    c = D.Canvas(s, s)
    m = D.poly_mask(s, s, D.heart_points(s / 2, s / 2 + 4, 4.8))
    c.body(m, (232, 58, 70), outline=4)
    crack = D.mask(s, s)
    S = D.SS
    ImageDraw.Draw(crack).line([(p[0] * S, p[1] * S) for p in
                                ((85, 40), (75, 70), (95, 92), (80, 125), (88, 150))],
                               fill=255, width=6 * S)
    c.fill(crack, (90, 20, 30))
    return c.done()


# --- the layouts -----------------------------------------------------------------

def coins_counter(x, y, compact=False):
    """The coin balance with its "+" badge. Compact: the picture's empty rim trimmed to the coin and the
    shadow, so that it fits between the texts of the level's top panel (the dialogs of a level)."""
    pic = coin_bar()
    name = "coin_bar"
    lift = 0
    if compact:
        pic = pic.crop((0, 2, pic.width, 80))
        name = "coin_bar_compact"
        lift = -4  # the rows cut from the foot
    bar = img(name, pic)
    size = A.IMAGES[bar]
    return W("btn_coins", "Button", x, y, normal=bar, pressed=img(name + "_p", A.pressed(pic)),
             disabled=bar, width=size[0], height=size[1],
             children=[atlas("AtlasLabel_coins", 150, 40 + lift, "UI/font/font_score&buy.png", "0",
                             scaleX=0.7, scaleY=0.7),
                       image("btn_add", 236, 42 + lift, "UI/vimo_Props/item_add.png", scaleX=0.9,
                             scaleY=0.9, touchEnabled=False)])


def main_ui():
    logo_pic = img("logo", logo())
    play = btn_pics("btn_play", text_button(340, 140, GREEN, "Play", 64, icon=None))
    like = btn_pics("btn_like", A.button(130, 130, PINK, icon=A.icon_heart, radius=40))
    share = btn_pics("btn_share", A.button(130, 130, BLUE, icon=A.icon_share, radius=40))
    snd_bg, cross = check_box(A.icon_speaker)
    mus_bg, _ = check_box(A.icon_note)
    snd = img("check_sound", snd_bg)
    mus = img("check_music", mus_bg)
    off = img("check_off", cross)
    tree = root([
        image("Image_logo", 360, 1000, logo_pic),
        button("btn_play", 360, 620, play),
        button("btn_like", 250, 430, like),
        button("btn_share", 470, 430, share),
        W("CheckBox_sound", "CheckBox", 270, 190, background=snd, cross=off, selected=False,
          width=120, height=120),
        W("CheckBox_music", "CheckBox", 450, 190, background=mus, cross=off, selected=False,
          width=120, height=120),
    ])
    anims = [{"name": "on", "duration": 1.1, "tracks": [
        # the logo drops in by its scale, not its place: the menu stands where the screen's shape
        # puts it, so the animation must not move it back to the design canvas's place
        {"widget": "Image_logo", "frames": [
            {"t": 0.0, "scaleX": 1.6, "scaleY": 1.6, "opacity": 0},
            {"t": 0.5, "scaleX": 0.95, "scaleY": 0.95, "opacity": 255, "ease": "sineOut"},
            {"t": 0.7, "scaleX": 1.04, "scaleY": 1.04, "ease": "sineInOut"},
            {"t": 0.85, "scaleX": 1.0, "scaleY": 1.0, "ease": "sineInOut"}]},
        pop_in("btn_play", 0.35, 0.45),
        pop_in("btn_like", 0.55, 0.4), pop_in("btn_share", 0.6, 0.4),
        pop_in("CheckBox_sound", 0.7, 0.35), pop_in("CheckBox_music", 0.75, 0.35)]}]
    write_layout("Main_UI.ExportJson", tree, anims)


def map_marker():
    """The pin over the level to play next on the level map: points down at the button."""
    w, h = 58, 70  # small enough to bob in the gap between two rows of the map
    c = D.Canvas(w, h)
    head = D.ellipse_mask(w, h, (6, 4, w - 6, w - 8))
    tip = D.poly_mask(w, h, [(w * 0.26, w * 0.66), (w * 0.74, w * 0.66), (w / 2, h - 3)], radius=3)
    m = ImageChops.lighter(head, tip)
    c.shadow(m, dy=3, blur=3, opacity=120)
    c.body(m, ORANGE, outline=3)
    c.fill(D.poly_mask(w, h, [(w * 0.4, w * 0.26), (w * 0.4, w * 0.62), (w * 0.7, w * 0.44)], radius=2),
           (255, 255, 255))
    return c.done()


def level_ui():
    img("map_marker", map_marker())  # drawn by the map over the next level, not a layout widget
    bar = img("level_top", top_bar())
    back = btn_pics("btn_back", A.button(100, 100, ORANGE, icon=A.icon_home, radius=30))
    free = btn_pics("btn_FreeCoins", text_button(320, 100, BLUE, "Free coins", 30,
                                                 icon=video_icon))
    tree = root([
        image("Image_topbar", 360, 1215, bar),
        button("btn_back", 70, 1215, back),
        coins_counter(560, 1215),
        image("Image_bottombar", 360, 100, img("level_bottom", top_bar().rotate(180))),
        button("btn_FreeCoins", 360, 100, free),
    ])
    write_layout("Level_UI.ExportJson", tree)


def top_bar():
    w, h = 720, 130
    c = D.Canvas(w, h)
    m = D.rrect_mask(w, h, (-40, 10, w + 40, h + 60), 50)
    c.shadow(m, dy=-4, blur=6, opacity=120)
    c.fill(m, (80, 40, 110), 210)
    c.fill(ImageChops.subtract(m, D.erode(m, 4)), (255, 210, 130), 200)
    return c.done()


def game_ui():
    panel = img("game_top", top_panel())
    moves_plate = img("moves_plate", plate(150, 130))
    pause = btn_pics("btn_paused", A.button(70, 70, ORANGE, icon=A.icon_pause, radius=22))
    # wide enough for four targets with their counts
    targets_plate = img("targets_plate", plate(400, 112, (40, 20, 60)))
    hidden = {"visible": False}
    tree = root([
        W("Panel_game_UI", "Panel", 0, 1040, width=720, height=240, anchorX=0, anchorY=0,
          image=panel, children=[
              image("Image_21", 110, 120, moves_plate),
              image("game_move", 110, 165, img("cap_moves", A.text_pic(130, 40, "Moves", 28))),
              image("game_time", 110, 165, img("cap_time", A.text_pic(130, 40, "Time", 28)),
                    visible=False),
              atlas("AtlasLabel_move", 110, 108, "UI/font/font_moves&time.png", "0",
                    scaleX=1.2, scaleY=1.2),
              image("Image_levelcap", 318, 212, img("cap_level", A.text_pic(120, 40, "Level", 28))),
              atlas("AtlasLabel_gameLevel", 376, 211, "UI/font/font_score&buy.png", "1", anchorX=0,
                    scaleX=0.6, scaleY=0.6),
              # the goal plate hangs over the panel's lower edge, where the score target's
              # label stands (at the panel's own height)
              image("goal", 360, 92, img("cap_goal", A.text_pic(120, 36, "Goal", 26))),
              image("muban", 360, 8, targets_plate),
              W("it1", "Panel", 200, 12, width=2, height=2, **hidden),
              W("it2", "Panel", 290, 12, width=2, height=2, **hidden),
              W("it3", "Panel", 380, 12, width=2, height=2, **hidden),
              W("it4", "Panel", 470, 12, width=2, height=2, **hidden),
              image("game_Fraction_2", 612, 120, img("ring_bg", ring_bg()), children=[
                  # star marks sit on the ring at one, two and three thirds of its sweep,
                  # given as offsets from the ring's centre
                  W("game_1star_2", "Panel", -56, -32, width=2, height=2, **hidden),
                  W("game_2star_2", "Panel", 56, -32, width=2, height=2, **hidden),
                  W("game_3star_2", "Panel", 0, 64, width=2, height=2, **hidden)]),
              atlas("AtlasLabel_score", 612, 120, "UI/font/font_score&buy.png", "0",
                    scaleX=0.45, scaleY=0.45),
              button("btn_paused", 676, 200, pause),
          ]),
        atlas("AtlasLabel_28", 360, 1040, "UI/font/font_score&buy.png", "0;0", visible=False),
    ])
    write_layout("Game_UI.ExportJson", tree)


def big_panel(name, w, h):
    return img(name, A.panel(w, h))


def close_button():
    return btn_pics("btn_close", A.button(90, 90, RED, icon=A.icon_cross, radius=30))


def win_ui():
    pnl = big_panel("panel_win", 600, 760)
    slot = img("star_slot", A.star_pic(120, False))
    lit = img("star_big", A.star_pic(120, True))
    title = img("title_win", A.ribbon(540, 130, "Level complete!", (240, 110, 60), 46))
    nxt = btn_pics("btn_next", text_button(240, 110, GREEN, "Next", 46, icon=A.icon_play))
    menu = btn_pics("btn_menu", A.button(120, 110, ORANGE, icon=A.icon_home, radius=36))
    score_cap = img("cap_score", A.text_pic(200, 56, "Score", 40, (255, 240, 200), (120, 60, 30)))
    score_plate = img("score_plate", plate(300, 100, (110, 60, 40)))
    tree = root([
        image("win_panel", 360, 660, pnl, children=[
            image("Image_title", 300, 730, title),
            image("win_1star_2", 150, 540, slot, rotation=-15,
                  children=[image("win_1star", 60, 60, lit)]),
            image("win_2star_2", 300, 580, slot, children=[image("win_2star", 60, 60, lit)]),
            image("win_3star_2", 450, 540, slot, rotation=15,
                  children=[image("win_3star", 60, 60, lit)]),
            image("Image_scorecap", 300, 430, score_cap),
            image("Image_score", 300, 355, score_plate),
            atlas("score", 300, 355, "UI/font/font_score&buy.png", "0"),
            holder("Panel_btn_menu", 160, 150, 140, 130, [button("btn_menu", 70, 65, menu)]),
            holder("Panel_btn_next", 390, 150, 260, 130, [button("btn_next", 130, 65, nxt)]),
        ]),
    ])
    hide_stars = [{"widget": "win_%dstar" % k, "frames": [
        {"t": 0.0, "scaleX": 0.0, "scaleY": 0.0}, {"t": 0.45, "scaleX": 0.0, "scaleY": 0.0}]}
        for k in (1, 2, 3)]
    stars = []
    for k in (1, 2, 3):
        t0 = (k - 1) * 0.5
        stars.append({"widget": "win_%dstar" % k, "frames": [
            {"t": 0.0, "scaleX": 0.0, "scaleY": 0.0},
            {"t": t0, "scaleX": 0.0, "scaleY": 0.0},
            {"t": t0 + 0.2, "scaleX": 1.35, "scaleY": 1.35, "ease": "sineOut"},
            {"t": t0 + 0.35, "scaleX": 1.0, "scaleY": 1.0, "ease": "sineInOut"}]})
    anims = [
        {"name": "Add", "duration": 0.45, "tracks": [pop_in("win_panel")] + hide_stars},
        {"name": "star", "duration": 1.4, "tracks": stars},
        {"name": "on", "duration": 0.8, "tracks": [{"widget": "btn_next", "frames": [
            {"t": 0.0, "scaleX": 1.0, "scaleY": 1.0},
            {"t": 0.4, "scaleX": 1.1, "scaleY": 1.1, "ease": "sineInOut"},
            {"t": 0.8, "scaleX": 1.0, "scaleY": 1.0, "ease": "sineInOut"}]}]},
        {"name": "Remove", "duration": 0.3, "tracks": [shrink_out("win_panel")]},
    ]
    write_layout("Win_UI.ExportJson", tree, anims)


def lose_ui():
    pnl = big_panel("panel_lose", 600, 660)
    title = img("title_lose", A.ribbon(520, 130, "Level failed", (130, 110, 200), 48))
    retry = btn_pics("btn_restart", text_button(260, 110, GREEN, "Retry", 44, icon=A.icon_retry))
    menu = btn_pics("btn_menu", A.button(120, 110, ORANGE, icon=A.icon_home, radius=36))
    tree = root([
        image("lose_panel", 360, 660, pnl, children=[
            image("Image_title", 300, 630, title),
            image("Image_sad", 300, 440, img("sad_heart", sad_face())),
            image("lose_moves", 300, 300, img("txt_out_moves", two_line(520, 70,
                  ["Out of moves!"], 42))),
            image("lose_time", 300, 300, img("txt_out_time", two_line(520, 70,
                  ["Out of time!"], 42)), visible=False),
            holder("Panel_btn_menu", 160, 140, 140, 130, [button("btn_menu", 70, 65, menu)]),
            holder("Panel_btn_restart", 390, 140, 280, 130,
                   [button("btn_restart", 140, 65, retry)]),
        ]),
    ])
    write_layout("Lose_UI.ExportJson", tree, dialog_anims("lose_panel"))


def buy_button():
    return btn_pics("btn_buy", text_button(340, 110, GREEN, "Buy", 44, coin=True))


def reborn_ui():
    # The offer wall's button stays hidden on the revive offer (the game only ever hides it), so the
    # panel ends under the video button: with room kept for it, a third of the panel stood empty.
    pnl = big_panel("panel_reborn", 600, 640)
    title = img("title_reborn", A.ribbon(520, 130, "Keep going?", (240, 110, 60), 48))
    free = btn_pics("btn_free", text_button(340, 100, BLUE, "Watch video", 30, icon=video_icon))
    offer = btn_pics("btn_offer", text_button(340, 90, PURPLE, "Free offers", 34))
    tree = root([
        image("reborn_panel", 360, 640, pnl, children=[
            image("Image_title", 300, 610, title),
            image("reborn_moves", 300, 440, img("txt_plus_moves", two_line(520, 120,
                  ["+3 moves", "to finish the level"], 40))),
            image("reborn_time", 300, 440, img("txt_plus_time", two_line(520, 120,
                  ["+5 seconds", "to finish the level"], 40)), visible=False),
            button("reborn_btn_buy", 300, 280, buy_button(), children=[
                atlas("AtlasLabel_321", 262, 58, "UI/font/font_score&buy.png", "0",
                      scaleX=0.75, scaleY=0.75)]),
            button("btn_free", 300, 140, free),
            button("btn_offer", 300, 140, offer, visible=False),
            button("btn_close", 560, 610, close_button()),
        ]),
        # in the middle of the top, clear of the level's pause button in the corner and between the top
        # panel's level number and its goal caption
        coins_counter(360, 1191, compact=True),
    ])
    write_layout("Reborn_UI.ExportJson", tree, dialog_anims("reborn_panel"))


def rate_ui():
    pnl = big_panel("panel_rate", 600, 600)
    title = img("title_rate", A.ribbon(480, 130, "Rate Vimo", (240, 90, 140), 48))
    rate = btn_pics("btn_rate", text_button(300, 110, GREEN, "Rate now", 42))
    five = D.Canvas(400, 80)
    for i in range(5):
        five.paste(A.star_pic(72, True), 8 + i * 78, 4)
    tree = root([
        image("Panel_rate", 360, 640, pnl, children=[
            image("Image_title", 300, 580, title),
            image("Image_rate", 300, 400, img("txt_rate", two_line(540, 130,
                  ["Enjoying Vimo?", "Give us five stars!"], 38))),
            image("Image_fuhuo", 300, 400, img("txt_fuhuo", two_line(540, 130,
                  ["Rate Vimo and get", "3 more moves!"], 38)), visible=False),
            image("Image_fuhuo_time", 300, 400, img("txt_fuhuo_time", two_line(540, 130,
                  ["Rate Vimo and get", "5 more seconds!"], 38)), visible=False),
            image("Image_stars", 300, 250, img("five_stars", five.done())),
            button("btn_rate", 300, 110, rate),
            button("btn_close", 560, 580, close_button()),
        ]),
    ])
    write_layout("Rate_UI.ExportJson", tree, dialog_anims("Panel_rate"))


def item_ui():
    pnl = big_panel("panel_item", 600, 660)
    title = img("title_item", A.ribbon(480, 130, "Get a prop", (90, 170, 240), 46))
    close = btn_pics("item_btn_close", A.button(90, 90, RED, icon=A.icon_cross, radius=30))
    tree = root([
        image("item_panel", 360, 640, pnl, children=[
            image("Image_title", 300, 630, title),
            image("Image_itembg", 300, 450, img("item_plate", plate(200, 200, (110, 70, 150)))),
            image("item_a", 300, 450, "UI/vimo_Props/item_a.png", scaleX=1.5, scaleY=1.5),
            W("item_text", "TextLabel", 300, 290, text="", fontSize=30, textColor=BROWN_TEXT,
              areaWidth=520, areaHeight=110, hAlign="center", vAlign="center"),
            button("reborn_btn_buy", 300, 130, buy_button(), children=[
                atlas("AtlasLabel_321", 262, 58, "UI/font/font_score&buy.png", "0",
                      scaleX=0.75, scaleY=0.75)]),
            button("item_btn_close", 560, 630, close),
        ]),
        coins_counter(360, 1191, compact=True),  # as on the revive offer
    ])
    write_layout("Item_UI.ExportJson", tree, dialog_anims("item_panel"))


def paused_ui():
    pnl = big_panel("panel_paused", 600, 720)
    title = img("title_paused", A.ribbon(460, 130, "Paused", (150, 100, 220), 50))
    bar, fill, ball = slider_parts()
    bar, fill, ball = img("slider_bar", bar), img("slider_fill", fill), img("slider_ball", ball)
    resume = btn_pics("btn_resume", text_button(320, 110, GREEN, "Resume", 38, icon=A.icon_play))
    menu = btn_pics("btn_menu", A.button(120, 110, ORANGE, icon=A.icon_home, radius=36))
    retry = btn_pics("btn_restart_small", A.button(120, 110, BLUE, icon=A.icon_retry, radius=36))
    note = img("icon_music", A.button(90, 90, PURPLE, icon=A.icon_note, radius=28))
    voice = img("icon_voice", A.button(90, 90, PURPLE, icon=A.icon_speaker, radius=28))
    tree = root([
        image("paused_panel", 360, 660, pnl, children=[
            image("Image_title", 300, 690, title),
            image("Image_music", 100, 530, note),
            W("music_slider", "Slider", 350, 530, bar=bar, progressBar=fill, ball=ball,
              percent=87, width=340, height=34),
            image("Image_voice", 100, 410, voice),
            W("voice_slider", "Slider", 350, 410, bar=bar, progressBar=fill, ball=ball,
              percent=87, width=340, height=34),
            button("btn_resume", 300, 270, resume),
            holder("Panel_btn_menu", 170, 120, 140, 130, [button("btn_menu", 70, 65, menu)]),
            holder("Panel_btn_restart", 430, 120, 140, 130,
                   [button("btn_restart", 70, 65, retry)]),
        ]),
    ])
    write_layout("Paused_UI.ExportJson", tree, dialog_anims("paused_panel"))


def play_ui():
    pnl = big_panel("panel_play", 620, 760)
    # "Level" left of the middle, the number starting a space after it: two digits sit centred, three
    # still keep clear of the word
    title = img("title_gift", A.ribbon(440, 130, "Level", (240, 110, 60), 50, text_x=178))
    play = btn_pics("btn_ADplay", text_button(320, 120, GREEN, "Play", 54, icon=A.icon_play))
    tree = root([
        image("play_panel", 360, 640, pnl, children=[
            image("Image_title", 280, 720, title, children=[
                atlas("AtlasLabel_23", 268, 62, "UI/font/font_score&buy.png", "1", anchorX=0)]),
            image("Image_hint", 310, 575, img("txt_gift", two_line(540, 90,
                  ["Tap the chest for a gift!"], 34))),
            # once the chest has opened
            image("Image_hint_open", 310, 575, img("txt_gift_open", two_line(540, 90,
                  ["Your gift for this level!"], 34)), visible=False),
            button("btn_ADplay", 310, 110, play),
            button("btn_close", 570, 720, close_button()),
        ]),
    ])
    anims = dialog_anims("play_panel")
    write_layout("Play_UI.ExportJson", tree, anims)


def freecoins_ui():
    pnl = big_panel("panel_free", 600, 660)
    title = img("title_free", A.ribbon(480, 130, "Free coins", (255, 170, 40), 48))
    free = btn_pics("btn_free", text_button(360, 110, BLUE, "Watch video", 32, icon=video_icon))
    offer = btn_pics("btn_offer", text_button(360, 100, PURPLE, "Offer wall", 38))
    tree = root([
        image("Panel_free", 360, 640, pnl, children=[
            image("Image_title", 300, 630, title),
            image("Image_coins", 300, 440, img("coin_pile", coin_pile())),
            button("btn_free", 300, 260, free),
            button("btn_offer", 300, 130, offer),
            button("btn_close", 560, 630, close_button()),
        ]),
    ])
    write_layout("FreeCoins_UI.ExportJson", tree, dialog_anims("Panel_free"))


def write_all():
    main_ui()
    level_ui()
    game_ui()
    win_ui()
    lose_ui()
    reborn_ui()
    rate_ui()
    item_ui()
    paused_ui()
    play_ui()
    freecoins_ui()


def widget_names(node, out=None):
    out = [] if out is None else out
    out.append(node["name"])
    for ch in node.get("children", []):
        widget_names(ch, out)
    return out

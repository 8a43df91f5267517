"""Sound effects and the two music loops, synthesised from scratch.

Effects are written as WAV through the wave module, so they are byte-for-byte reproducible.
The music is synthesised the same way and encoded to OGG by sox; the encoder stamps a random
stream serial number, so the OGG files are the one part of the content that is not
byte-stable (the CI check compares their decoded length instead)."""
import array
import hashlib
import json
import math
import os
import random
import subprocess
import tempfile
import wave

import tables
import util
from util import path, write_json

RATE = 22050

VOCABULARY = [
    "btnClick", "elimate", "error", "tips", "drop1", "xiediao", "hecheng", "skillBomb",
    "skillH", "skillV", "skillHV", "skillX", "caiqiu", "prop1", "prop2", "prop3", "prop4",
    "showTarget", "showTargetClose", "collect", "complete", "targetComplete", "shock",
    "timeWarning", "addTime", "win", "ui_winstar1", "ui_winstar2", "ui_winstar3", "lose",
    "goldDeduction", "ui_open_chest",
]


def note(n):
    """Frequency of a note counted in semitones from A4."""
    return 440.0 * 2 ** (n / 12.0)


class Buf:
    def __init__(self, seconds):
        self.s = [0.0] * int(seconds * RATE)

    def tone(self, t0, dur, f0, f1=None, vol=0.5, attack=0.005, decay=None, wave_="sine",
             harmonics=(1.0,), vibrato=0.0):
        f1 = f0 if f1 is None else f1
        n0 = int(t0 * RATE)
        n = int(dur * RATE)
        decay = dur if decay is None else decay
        phase = 0.0
        for i in range(n):
            j = n0 + i
            if j >= len(self.s):
                break
            t = i / RATE
            f = f0 + (f1 - f0) * (i / max(1, n - 1))
            if vibrato:
                f *= 1 + 0.01 * vibrato * math.sin(2 * math.pi * 6 * t)
            phase += 2 * math.pi * f / RATE
            env = min(1.0, t / attack) if attack > 0 else 1.0
            env *= math.exp(-3.0 * t / decay)
            if i > n - 200:
                env *= (n - i) / 200.0
            if wave_ == "sine":
                v = sum(a * math.sin(phase * (k + 1)) for k, a in enumerate(harmonics))
            elif wave_ == "square":
                v = 0.6 if math.sin(phase) >= 0 else -0.6
            else:  # triangle
                x = (phase / (2 * math.pi)) % 1.0
                v = 4 * abs(x - 0.5) - 1
            self.s[j] += vol * env * v

    def noise(self, t0, dur, vol=0.5, seed=1, lowpass=0.3, decay=None, attack=0.002):
        rng = random.Random(seed)
        n0 = int(t0 * RATE)
        n = int(dur * RATE)
        decay = dur if decay is None else decay
        y = 0.0
        for i in range(n):
            j = n0 + i
            if j >= len(self.s):
                break
            t = i / RATE
            y += lowpass * (rng.uniform(-1, 1) - y)
            env = min(1.0, t / attack) * math.exp(-3.0 * t / decay)
            if i > n - 100:
                env *= (n - i) / 100.0
            self.s[j] += vol * env * y

    def write(self, rel, peak=0.8):
        m = max(1e-6, max(abs(x) for x in self.s))
        g = min(1.0, peak / m) if m > peak else 1.0
        data = array.array("h", (int(max(-1.0, min(1.0, x * g)) * 32000) for x in self.s))
        with wave.open(path(rel), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data.tobytes())


def chime(b, t, n, vol=0.35, dur=0.5):
    b.tone(t, dur, note(n), vol=vol, harmonics=(1.0, 0.3, 0.12), decay=dur * 0.6)


def effects():
    fx = {}

    def make(name, seconds, fn):
        b = Buf(seconds)
        fn(b)
        fx[name] = b

    make("btnClick", 0.07, lambda b: b.tone(0, 0.07, 1500, 900, vol=0.5, decay=0.03))
    make("elimate", 0.3, lambda b: (chime(b, 0, 15, 0.3, 0.3), chime(b, 0.04, 19, 0.25, 0.26)))
    make("error", 0.25, lambda b: b.tone(0, 0.25, 180, 120, vol=0.5, wave_="square", decay=0.2))
    make("tips", 0.4, lambda b: (chime(b, 0, 12, 0.25, 0.2), chime(b, 0.12, 19, 0.25, 0.28)))
    make("drop1", 0.09, lambda b: (b.tone(0, 0.09, 240, 110, vol=0.5, decay=0.04),
                                   b.noise(0, 0.03, 0.15, seed=3)))
    make("xiediao", 0.15, lambda b: b.noise(0, 0.15, 0.4, seed=4, lowpass=0.15, attack=0.03))
    make("hecheng", 0.4, lambda b: [chime(b, i * 0.05, 12 + i * 4, 0.22, 0.3) for i in range(5)])
    make("skillBomb", 0.7, lambda b: (b.noise(0, 0.7, 0.8, seed=5, lowpass=0.08, decay=0.35),
                                      b.tone(0, 0.5, 90, 40, vol=0.6, decay=0.3)))

    def zap(b, f0, f1, dur=0.4):
        b.tone(0, dur, f0, f1, vol=0.35, harmonics=(1.0, 0.5, 0.25), decay=dur * 0.7)
        b.noise(0, dur, 0.2, seed=int(f0), lowpass=0.5, decay=dur * 0.4)

    make("skillH", 0.4, lambda b: zap(b, 400, 1600))
    make("skillV", 0.4, lambda b: zap(b, 1600, 400))
    make("skillHV", 0.5, lambda b: (zap(b, 400, 1600, 0.5), zap(b, 1600, 400, 0.5)))
    make("skillX", 0.45, lambda b: (zap(b, 700, 1400, 0.45), zap(b, 1400, 700, 0.45)))
    make("caiqiu", 0.9, lambda b: [chime(b, i * 0.07, 7 + [0, 4, 7, 12, 16, 19, 24][i], 0.22, 0.5)
                                   for i in range(7)])
    make("prop1", 0.3, lambda b: (b.tone(0, 0.2, 160, 80, vol=0.6, decay=0.08),
                                  b.noise(0, 0.12, 0.5, seed=7, lowpass=0.4, decay=0.05)))
    make("prop2", 0.4, lambda b: (b.noise(0, 0.25, 0.4, seed=8, lowpass=0.2, attack=0.05),
                                  b.tone(0.2, 0.2, 200, 90, vol=0.5, decay=0.1)))
    make("prop3", 0.6, lambda b: (b.noise(0, 0.6, 0.4, seed=9, lowpass=0.25, attack=0.15),
                                  b.tone(0, 0.6, 300, 900, vol=0.2)))
    make("prop4", 0.8, lambda b: [chime(b, i * 0.09, 19 + (i % 3) * 5, 0.2, 0.4)
                                  for i in range(7)])
    make("showTarget", 0.35, lambda b: b.noise(0, 0.35, 0.35, seed=10, lowpass=0.1, attack=0.1))
    make("showTargetClose", 0.3, lambda b: b.noise(0, 0.3, 0.3, seed=11, lowpass=0.2,
                                                   attack=0.02, decay=0.15))
    make("collect", 0.2, lambda b: b.tone(0, 0.2, note(12), note(19), vol=0.35, decay=0.12))
    make("complete", 0.5, lambda b: (chime(b, 0, 15, 0.3, 0.25), chime(b, 0.1, 22, 0.3, 0.4)))
    make("targetComplete", 1.0, lambda b: [chime(b, t, n, 0.28, 0.6) for t, n in
                                           ((0, 3), (0.12, 7), (0.24, 10), (0.36, 15))])
    make("shock", 0.25, lambda b: b.tone(0, 0.25, 900, 1800, vol=0.3, decay=0.15))
    make("timeWarning", 0.12, lambda b: b.tone(0, 0.12, 1000, vol=0.45, wave_="square",
                                               decay=0.05))
    make("addTime", 0.5, lambda b: [chime(b, i * 0.06, 14 + i * 3, 0.25, 0.3) for i in range(4)])
    make("win", 1.6, lambda b: [chime(b, t, n, 0.3, d) for t, n, d in
                                ((0, 3, 0.3), (0.15, 7, 0.3), (0.3, 10, 0.3), (0.45, 15, 1.0),
                                 (0.45, 10, 1.0), (0.45, 7, 1.0))])
    for i in range(3):
        make("ui_winstar%d" % (i + 1), 0.6,
             lambda b, i=i: (chime(b, 0, 15 + 4 * i, 0.3, 0.5), chime(b, 0.05, 22 + 4 * i, 0.2, 0.4)))
    make("lose", 1.3, lambda b: [b.tone(t, 0.5, note(n), vol=0.3, wave_="triangle", decay=0.5)
                                 for t, n in ((0, 3), (0.3, 1), (0.6, -1), (0.9, -4))])
    make("goldDeduction", 0.35, lambda b: (chime(b, 0, 27, 0.25, 0.2), chime(b, 0.07, 31, 0.25, 0.3)))
    make("ui_open_chest", 0.9, lambda b: (b.noise(0, 0.3, 0.3, seed=12, lowpass=0.05),
                                          [chime(b, 0.25 + i * 0.08, 15 + i * 4, 0.2, 0.4)
                                           for i in range(5)]))
    # removal pops, one pitch per colour so a cascade sounds like a little tune
    for i, semis in enumerate((12, 14, 16, 19, 21, 24)):
        make("pop%d" % (i + 1), 0.16, lambda b, s=semis: (
            b.tone(0, 0.16, note(s) * 1.5, note(s), vol=0.35, harmonics=(1.0, 0.2), decay=0.08)))
    make("pop_ball", 0.3, lambda b: [chime(b, i * 0.04, 24 + i * 5, 0.2, 0.2) for i in range(3)])
    make("pudding", 0.22, lambda b: b.tone(0, 0.22, 260, 520, vol=0.45, vibrato=4, decay=0.12))
    make("cake_eat", 0.3, lambda b: (b.noise(0, 0.15, 0.3, seed=13, lowpass=0.3),
                                     chime(b, 0.08, 17, 0.25, 0.2)))
    make("crate_break", 0.35, lambda b: (b.noise(0, 0.35, 0.6, seed=14, lowpass=0.35, decay=0.12),
                                         b.tone(0, 0.15, 180, 90, vol=0.4, decay=0.06)))
    make("ground_break", 0.3, lambda b: b.noise(0, 0.3, 0.4, seed=15, lowpass=0.12, decay=0.15))
    make("ice_break", 0.4, lambda b: (b.noise(0, 0.2, 0.35, seed=16, lowpass=0.7, decay=0.06),
                                      [chime(b, 0.02 + i * 0.03, 30 + i * 3, 0.15, 0.2)
                                       for i in range(4)]))
    make("cage_break", 0.4, lambda b: (b.tone(0, 0.4, 620, vol=0.3, harmonics=(1.0, 0.6, 0.4, 0.3),
                                              decay=0.2), b.noise(0, 0.06, 0.3, seed=17)))
    make("net_break", 0.25, lambda b: (b.tone(0, 0.1, 500, 200, vol=0.35, decay=0.05),
                                       b.noise(0, 0.2, 0.25, seed=18, lowpass=0.4, decay=0.1)))
    return fx


# Sound names that share a file with another name.
ALIASES = {"vimo_crate": "crate_break", "vimo_crate2": "crate_break", "vimo_cake": "cake_eat"}


def music(bpm, bars, chords, melody, seed, bass_pattern, bright):
    beat = 60.0 / bpm
    total = bars * 4 * beat
    b = Buf(total)
    for bar, chord in enumerate(chords * (bars // len(chords))):
        t = bar * 4 * beat
        for n in chord:
            b.tone(t, 4 * beat - 0.02, note(n - 12), vol=0.06, attack=0.3, decay=8,
                   harmonics=(1.0, 0.2))
        for k, off in enumerate(bass_pattern):
            b.tone(t + off * beat, beat * 0.9, note(chord[0] - 24), vol=0.22, attack=0.01,
                   decay=beat * 1.5, harmonics=(1.0, 0.4, 0.1))
    rng = random.Random(seed)
    t = 0.0
    for n, d in melody:
        if n is not None:
            b.tone(t, d * beat * 0.95, note(n), vol=0.16, attack=0.01, decay=d * beat * 1.2,
                   harmonics=(1.0, bright, bright * 0.3), vibrato=1)
        t += d * beat
    # light percussion keeps the game track moving
    if bright > 0.3:
        for i in range(bars * 4):
            b.noise(i * beat + beat * 0.5, 0.05, 0.08, seed=rng.randint(0, 9999), lowpass=0.8,
                    decay=0.02)
    return b


HASHES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "music_hashes.json")


def _hashes():
    if os.path.exists(HASHES):
        with open(HASHES) as f:
            return json.load(f)
    return {}


def write_music(rel_ogg, buf):
    """Encodes a loop unless the asset folder already holds the OGG of exactly this sound, so
    regenerating in place leaves the committed files alone."""
    data = array.array("h", (int(max(-1.0, min(1.0, x)) * 30000) for x in buf.s)).tobytes()
    digest = hashlib.sha256(data).hexdigest()
    out = path(rel_ogg)
    known = _hashes()
    if os.path.exists(out) and known.get(rel_ogg) == digest:
        return
    tmp = tempfile.mkdtemp()
    wav = os.path.join(tmp, "m.wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    subprocess.run(["sox", "-q", wav, "-C", "3", out], check=True)
    os.remove(wav)
    os.rmdir(tmp)
    repo_assets = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(HASHES))),
                               "assets")
    if os.path.realpath(util.OUT) != os.path.realpath(repo_assets):
        return  # only the committed folder's encodings are remembered
    known[rel_ogg] = digest
    with open(HASHES, "w") as f:
        f.write(json.dumps(known, indent=1, sort_keys=True) + "\n")


def melody_line(scale, pattern):
    return [(None if i is None else scale[i], d) for i, d in pattern]


def write_sounds(with_music=True):
    table = []
    fx = effects()
    for name, buf in fx.items():
        buf.write("music/%s.wav" % name)
        table.append({name: "music/%s.wav" % name})
    for alias, target in ALIASES.items():
        table.append({alias: "music/%s.wav" % target})
    table.append({"bgm1": "music/bgm1.ogg"})
    table.append({"bgm2": "music/bgm2.ogg"})
    defined = {list(e)[0] for e in table}
    for n in VOCABULARY + tables.table_sound_names():
        assert n in defined, "sound %s has no file" % n
    write_json("vimo_GameJSON/sounds.json", {"soundUrl": table})
    if not with_music:
        return
    # C major: a calm 12-bar menu loop and a brisker 8-bar game loop
    c = [-9, -7, -5, -4, -2, 0, 2, 3, 5, 7, 8, 10, 12]
    chords = [[-9, -5, -2], [-4, 0, 3], [-7, -4, 0], [-2, 2, 5]]
    menu_mel = melody_line(c, [(7, 1), (9, 1), (11, 2), (9, 1), (7, 1), (4, 2), (5, 1), (7, 1),
                               (9, 2), (7, 2), (None, 2), (4, 1), (5, 1), (7, 2), (4, 1), (2, 1),
                               (0, 2), (2, 1), (4, 1), (5, 2), (4, 2), (None, 2), (7, 1), (9, 1),
                               (11, 2), (12, 1), (11, 1), (9, 2), (7, 4), (None, 4)])
    write_music("music/bgm1.ogg", music(96, 12, chords, menu_mel, 21, (0, 2), 0.2))
    game_mel = melody_line(c, [(7, 0.5), (9, 0.5), (11, 0.5), (9, 0.5), (7, 1), (4, 1),
                               (5, 0.5), (7, 0.5), (9, 1), (7, 1)] * 2 +
                           [(4, 0.5), (5, 0.5), (7, 0.5), (9, 0.5), (11, 1), (9, 1), (7, 1),
                            (5, 1), (4, 1), (None, 1)] * 2)
    write_music("music/bgm2.ogg", music(126, 8, chords, game_mel, 22, (0, 1, 2, 3), 0.45))

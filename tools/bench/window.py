#!/usr/bin/env python3
"""The real window's cost, measured from outside: Vimo and two open peers under one Xvfb.

Each case starts one program in a 405 x 720 window on a private Xvfb display, lets it settle, then for
a fixed span reads from /proc the CPU time of the whole process (all its threads), counts the frames the
X server received for the screen (XDamage notifications on the root window, re-armed after each one),
and reads the resident memory (and of it, the pages the process alone wrote) at the end. The peers are
run as black boxes: started, resized, clicked.

    tools/bench/window.py [--vimo build/release/vimo] [--seconds 20] [--settle 5] [--only NAME]
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 405, 720
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TICKS = os.sysconf("SC_CLK_TCK")


# ---------------------------------------------------------------- frames seen by the X server


class DamageCounter:
    """Counts how often anything on the screen was drawn: one XDamage 'non-empty' report per drawing,
    re-armed at once, polled every millisecond (so up to about 1,000 frames a second are told apart)."""

    REPORT_NON_EMPTY = 3

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xd = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                  ctypes.POINTER(ctypes.c_int)]
        self.xd.XDamageCreate.restype = ctypes.c_ulong
        self.xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.xd.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self.xd.XDamageQueryExtension(self.dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.notify = event_base.value
        root = self.x11.XDefaultRootWindow(self.dpy)
        self.damage = self.xd.XDamageCreate(self.dpy, root, self.REPORT_NON_EMPTY)
        self.event = ctypes.create_string_buffer(192)  # sizeof(XEvent)

    def drain(self):
        n = 0
        while self.x11.XPending(self.dpy):
            self.x11.XNextEvent(self.dpy, self.event)
            if ctypes.c_int.from_buffer(self.event).value == self.notify:
                n += 1
                self.xd.XDamageSubtract(self.dpy, self.damage, 0, 0)
        self.x11.XFlush(self.dpy)
        return n

    def count_for(self, seconds):
        self.x11.XSync(self.dpy, 0)
        self.drain()
        frames, end = 0, time.monotonic() + seconds
        while time.monotonic() < end:
            frames += self.drain()
            time.sleep(0.001)
        return frames


# ---------------------------------------------------------------- one measured program


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime of every thread


def cpu_ns_of_threads(pid):
    """CPU time of the threads alive now, in nanoseconds (the scheduler's own count, /proc/.../schedstat).
    /proc/PID/stat counts in clock ticks (10 ms): over 20 s a tick is 0.05 % of a core, too coarse for a
    screen at rest."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def cpu_span(pid, start, end):
    """CPU seconds between two readings of (stat seconds, {alive threads' ns}). Threads alive at both ends
    are counted to the nanosecond; when the coarse whole-process count is more than two ticks above that,
    threads that came and went carried the difference, and the coarse count is the figure."""
    fine = (end[1] - start[1]) / 1e9
    coarse = end[0] - start[0]
    return coarse if coarse > fine + 2.0 / TICKS else fine


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def private_mb(pid):
    """What this process alone holds: its written pages (heap, GL driver's copies of textures, relocated
    library data). The rest of the resident memory is clean pages of the programs and libraries (LLVM's
    code for llvmpipe), shared with every process that maps them and dropped by the kernel at need."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Private_Dirty:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return 0.0


def measure(pid, counter, seconds):
    c0, t0 = (cpu_seconds(pid), cpu_ns_of_threads(pid)), time.monotonic()
    frames = counter.count_for(seconds)
    c1, t1 = (cpu_seconds(pid), cpu_ns_of_threads(pid)), time.monotonic()
    return {"cpu": 100.0 * cpu_span(pid, c0, c1) / (t1 - t0), "fps": frames / (t1 - t0), "rss": resident_mb(pid),
            "private": private_mb(pid)}


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout.strip()


def window_of(env, pid, timeout=30, title=None):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        how = ["--name", title] if title else ["--pid", str(pid)]
        ids = [w for w in xdotool(env, "search", "--onlyvisible", *how).split() if w]
        if ids:
            return ids[-1]
        time.sleep(0.2)
    return None


def startup_ms(env, command, title=None, runs=3):
    """Median time from starting the program to its window being shown (polled every 5 ms)."""
    times = []
    for _ in range(runs):
        t0 = time.monotonic()
        proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            how = ["--name", title] if title else ["--pid", str(proc.pid)]
            while time.monotonic() - t0 < 30:
                if xdotool(env, "search", "--onlyvisible", *how):
                    times.append(1000.0 * (time.monotonic() - t0))
                    break
                time.sleep(0.005)
        finally:
            stop(proc)
            end = time.monotonic() + 10
            while title and time.monotonic() < end and xdotool(env, "search", "--onlyvisible", "--name", title):
                time.sleep(0.2)
        time.sleep(0.5)
    return sorted(times)[len(times) // 2] if times else None


# ---------------------------------------------------------------- the cases


# The player's settings with the music turned off (the settings store's own file format).
MUSIC_OFF = "vimo-settings 1\nb MUSIC_ON 0\nend 1\n"


def vimo_case(name, vimo, extra, script, driver=None, settings=None):
    def run(env, counter, args, data_dir):
        script_path = os.path.join(data_dir, name + ".script")
        game_data = os.path.join(data_dir, name)
        if settings:
            os.makedirs(game_data, exist_ok=True)
            with open(os.path.join(game_data, "settings.txt"), "w") as f:
                f.write(settings)
        cmd = [vimo, "--window", f"{WIDTH}x{HEIGHT}", "--assets", os.path.join(ROOT, "assets"),
               "--data-dir", game_data, "--seed", "7"]
        cmd += extra
        if driver:
            cmd += ["--script", "-"]
        else:
            with open(script_path, "w") as f:
                f.write(script)
            cmd += ["--script", script_path]
        proc = subprocess.Popen(cmd, env=env, stdin=subprocess.PIPE if driver else None,
                                stdout=subprocess.PIPE if driver else subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, text=True)
        try:
            if driver:
                driver(proc)
            if not window_of(env, proc.pid):
                return None
            time.sleep(args.settle)
            return measure(proc.pid, counter, args.seconds)
        finally:
            stop(proc)
    return name, run


def swap_every_two_seconds(proc):
    """Feeds the game one legal swap every 2 s of game time, found on the board of the last dump."""
    import threading

    def find_swap(board):
        pieces = board["pieces"]
        rows, cols = board["rows"], board["cols"]

        def colour(r, c):
            p = pieces[r][c] if 0 <= r < rows and 0 <= c < cols else None
            return p.split(":")[0].split("#")[0] if p else None

        def makes_run(g, r, c):
            k = g(r, c)
            if k is None:
                return False
            for dr, dc in ((0, 1), (1, 0)):
                n = 1
                for s in (1, -1):
                    i = 1
                    while g(r + s * dr * i, c + s * dc * i) == k:
                        n, i = n + 1, i + 1
                if n >= 3:
                    return True
            return False

        for r in range(rows):
            for c in range(cols):
                for r2, c2 in ((r, c + 1), (r + 1, c)):
                    if colour(r, c) is None or colour(r2, c2) is None:
                        continue

                    def g(rr, cc, a=(r, c), b=(r2, c2)):
                        if (rr, cc) == a:
                            return colour(*b)
                        if (rr, cc) == b:
                            return colour(*a)
                        return colour(rr, cc)
                    if makes_run(g, r, c) or makes_run(g, r2, c2):
                        return r, c, r2, c2
        return None

    def feed():
        try:
            proc.stdin.write("wait 3\n")
            while proc.poll() is None:
                proc.stdin.write("dump -\n")
                proc.stdin.flush()
                line = proc.stdout.readline()
                if not line:
                    return
                state = json.loads(line)
                move = find_swap(state["board"]) if state.get("board") else None
                if move:
                    proc.stdin.write("swap %d %d %d %d\n" % move)
                proc.stdin.write("wait 2\n")
                proc.stdin.flush()
        except (BrokenPipeError, ValueError, OSError):
            pass

    threading.Thread(target=feed, daemon=True).start()


def peer_case(name, command, title, animate):
    def run(env, counter, args, data_dir):
        home = os.path.join(data_dir, name + "-home")
        os.makedirs(home, exist_ok=True)
        # No sound card here: a null ALSA device keeps gweled from stopping at start.
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        penv = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
        # kdiamond (KDE) wants a session bus; the window's own process is the one measured.
        proc = subprocess.Popen(["dbus-run-session", *command] if shutil.which("dbus-run-session") else command,
                                env=penv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            pid = proc.pid
            wid = window_of(env, proc.pid, title=title)
            if not wid:
                return None
            pid = int(xdotool(env, "getwindowpid", wid) or proc.pid)
            xdotool(env, "windowsize", wid, str(WIDTH), str(HEIGHT))
            xdotool(env, "windowmove", wid, "0", "0")
            time.sleep(1)
            if animate:
                # A click on the board's middle: the peer starts or selects, and its pieces move.
                xdotool(env, "mousemove", "--window", wid, str(WIDTH // 2), str(HEIGHT // 2), "click", "1")
            time.sleep(args.settle)
            return measure(pid, counter, args.seconds)
        finally:
            if pid != proc.pid:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            stop(proc)
            # The next case must not find this one's window on its way out.
            end = time.monotonic() + 10
            while time.monotonic() < end and xdotool(env, "search", "--onlyvisible", "--name", title):
                time.sleep(0.2)
    return name, run


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--vimo", default=os.path.join(ROOT, "build/release/vimo"))
    ap.add_argument("--seconds", type=float, default=20.0, help="measured span of each case")
    ap.add_argument("--settle", type=float, default=5.0, help="wait after the window appears")
    ap.add_argument("--only", help="run only the cases whose name contains this")
    args = ap.parse_args()

    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"window bench: {tool} is missing (scripts/install-deps.sh installs it)")
    vimo = args.vimo
    # A level's first 2.2 s show its objective panel; the first hint comes 5 s after the level began.
    cases = [
        vimo_case("vimo main menu", vimo, [], "wait 3600\n"),
        # A still screen with nothing to hear: the sound device sleeps.
        vimo_case("vimo main menu, music off", vimo, [], "wait 3600\n", settings=MUSIC_OFF),
        vimo_case("vimo level map", vimo, [], "wait 1\ntap-widget btn_play\nwait 3600\n"),
        vimo_case("vimo level before the hint", vimo, ["--level", "12"], "wait 3600\n"),
        vimo_case("vimo level with the hint", vimo, ["--level", "12"], "wait 3600\n"),
        # The back key pauses only once the level takes moves (`idle` waits for that, about 3.7 s).
        vimo_case("vimo level paused", vimo, ["--level", "12"], "idle\nkey back\nwait 3600\n"),
        vimo_case("vimo level, a swap every 2 s", vimo, ["--level", "12"], "", swap_every_two_seconds),
    ]
    peers = []
    for game, binary, title in (("kdiamond", "/usr/games/kdiamond", "KDiamond"),
                                ("gweled", "/usr/games/gweled", "Gweled")):
        if os.path.exists(binary):
            peers.append(peer_case(game + " at rest", [binary], title, False))
            peers.append(peer_case(game + " animating", [binary], title, True))
        else:
            print(f"window bench: {binary} is not installed; its rows are skipped", file=sys.stderr)
    cases += peers
    if args.only:
        cases = [c for c in cases if args.only in c[0]]

    display = ":%d" % (90 + os.getpid() % 400)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    data_dir = tempfile.mkdtemp(prefix="vimo-window-bench-")
    try:
        time.sleep(1.5)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        counter = DamageCounter(display)
        print(f"{'case':34} {'CPU % of a core':>16} {'frames/s':>9} {'resident MB':>12} {'private MB':>11}")
        for name, run in cases:
            timing = dict(vars(args))
            if "before the hint" in name:
                # From the objective panel's end (2.2 s) to just before the first hint (5 s).
                timing.update(settle=2.4, seconds=min(args.seconds, 2.4))
            ns = argparse.Namespace(**timing)
            try:
                r = run(env, counter, ns, data_dir)
            except OSError as e:
                print(f"{name:34} failed: {e}", flush=True)
                continue
            if r is None:
                print(f"{name:34} {'no window':>16}")
                continue
            print(f"{name:34} {r['cpu']:16.3f} {r['fps']:9.1f} {r['rss']:12.1f} {r['private']:11.1f}", flush=True)
        if not args.only or "start" in args.only:
            print(f"\n{'start-up to the window (median of 3)':40} {'ms':>8}")
            starts = [("vimo", [vimo, "--window", f"{WIDTH}x{HEIGHT}", "--assets", os.path.join(ROOT, "assets"),
                                "--data-dir", os.path.join(data_dir, "startup")], None)]
            if os.path.exists("/usr/games/gweled"):
                home = os.path.join(data_dir, "gweled start-up-home")
                os.makedirs(home, exist_ok=True)
                with open(os.path.join(home, ".asoundrc"), "w") as f:
                    f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
                starts.append(("gweled", ["/usr/games/gweled"], "Gweled",
                               dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))))
            for game, command, title, *penv in starts:
                ms = startup_ms(penv[0] if penv else env, command, title)
                print(f"{game:40} {ms:8.0f}" if ms else f"{game:40} {'no window':>8}", flush=True)
    finally:
        stop(xvfb)
        shutil.rmtree(data_dir, ignore_errors=True)


if __name__ == "__main__":
    main()

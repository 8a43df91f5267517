#!/usr/bin/python3
"""The browser build in headless Chromium (`make web-test`).

Serves build/web as `make serve-web` does, opens it in Debian's Chromium (WebGL drawn by SwiftShader) at a
phone's shape (360 x 640 CSS pixels, 2 device pixels each: the 720 x 1280 frame of `vimo --headless`), and:
  1. shows the menu: prints how long after the page started loading its first playable frame was drawn;
  2. plays the README's example (seed 1, level 1) through the page's script hook and compares its dumps
     with the desktop build's run of the same script;
  3. plays a recorded win of level 2, compares every dump with the desktop build's, reloads the page and
     checks that the progress (the settings the win stored) is still there.
Screenshots go to the output folder (build/web-test by default): look at them.
Exit status 0 when every check holds, 1 otherwise. Figures are printed, never judged by a time limit.
"""
import argparse
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.dirname(os.path.abspath(__file__))
FIRST_FRAME_GOAL_MS = 3000
DOWNLOAD_GOAL_BYTES = 20 * 1000 * 1000
# Dump members that may differ between the browser and the desktop, with the reason. None today: both
# run the same code on the same virtual clock, with the same frame size, host bridge and request logs.
MAY_DIFFER = {}

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def readme_example():
    """The README's example script: the code block that names itself level1.txt."""
    text = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()
    for block in re.findall(r"```\n(.*?)```", text, re.S):
        if block.startswith("# level1.txt"):
            first = block.splitlines()[0]
            seed = re.search(r"--seed (\d+)", first)
            level = re.search(r"--level (\d+)", first)
            return block, int(seed.group(1)) if seed else 1, int(level.group(1)) if level else 1
    raise SystemExit("web-test: the README's example script (# level1.txt) is not there")


def bot_win(vimo, level):
    """A winning script of the level, played by the playtest bot on the desktop build (the first seed it
    wins), so that the test follows the level's content as it is retuned."""
    for seed in range(1, 9):
        r = subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools/playtest/bot.py"), "play", "--level",
                            str(level), "--seed", str(seed), "--vimo", vimo], capture_output=True, text=True,
                           timeout=300, cwd=ROOT)
        lines = [l for l in r.stdout.splitlines() if l.startswith("{")]
        game = json.loads(lines[-1]) if lines else {}
        if game.get("outcome") == "won":
            print("      level %d: the bot wins with seed %d in %d swaps (%s stars)" %
                  (level, seed, game.get("swaps"), game.get("stars")))
            return "# level %d won by the playtest bot, seed %d\n" % (level, seed) + "\n".join(game["script"]) + "\n", seed
    raise SystemExit("web-test: the playtest bot wins level %d with none of the seeds 1 to 8" % level)


def start_server(folder):
    proc = subprocess.Popen([sys.executable, os.path.join(ROOT, "engine/platform/web/serve.py"), "--port", "0",
                             "--quiet", folder], stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    m = re.search(r"http://[^/]+:(\d+)/", line)
    if not m:
        proc.kill()
        raise SystemExit("web-test: serve.py did not start: " + line)
    return proc, "http://127.0.0.1:%s/" % m.group(1)


def start_browser(profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    o = webdriver.ChromeOptions()
    o.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--autoplay-policy=no-user-gesture-required",
            "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
    for a in args:
        o.add_argument(a)
    o.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    d = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"), options=o)
    d.set_script_timeout(30)
    # A phone held upright: 360 x 640 CSS pixels at 2 device pixels, the frame of the desktop's headless run.
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True})
    return d


def wait_for(d, expr, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        v = d.execute_script("return " + expr)
        if v:
            return v
        time.sleep(0.05)
    console = [e["message"] for e in d.get_log("browser")][-15:]
    raise RuntimeError("%s: not within %d s; console ends with:\n  %s" % (what, timeout, "\n  ".join(console)))


def shot(d, out, name):
    path = os.path.join(out, name)
    d.save_screenshot(path)
    print("      screenshot " + os.path.relpath(path, ROOT))


def page_file(d, path):
    b64 = d.execute_script(
        "var b = vimo.readFile(arguments[0]); var s = '';"
        "for (var i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));"
        "return btoa(s);", path)
    return base64.b64decode(b64)


def desktop_run(vimo, script, seed, level, workdir, render=False):
    """The same script on the desktop build, headless on the virtual clock; dumps of `-` as a list. Only a
    script that takes screenshots needs --render (Mesa draws each frame on the CPU: slow)."""
    os.makedirs(workdir, exist_ok=True)
    with open(os.path.join(workdir, "script.txt"), "w") as f:
        f.write(script)
    r = subprocess.run([vimo, "--headless"] + (["--render"] if render else []) + ["--assets", os.path.join(ROOT, "assets"),
                        "--data-dir", os.path.join(workdir, "data"), "--seed", str(seed), "--level", str(level),
                        "--script", "script.txt"], cwd=workdir, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        raise RuntimeError("desktop run failed (%d): %s" % (r.returncode, r.stderr[-400:]))
    return [json.loads(l) for l in r.stdout.splitlines() if l.startswith("{")]


def compare_dumps(name, web, desktop):
    """Same game: every member equal but those MAY_DIFFER names. Prints the members that differ."""
    differing = sorted(k for k in set(web) | set(desktop) if web.get(k) != desktop.get(k))
    unexplained = [k for k in differing if k not in MAY_DIFFER]
    for k in differing:
        why = MAY_DIFFER.get(k, "unexplained")
        print("      %s: member %s differs (%s): browser %s / desktop %s" %
              (name, k, why, json.dumps(web.get(k))[:160], json.dumps(desktop.get(k))[:160]))
    level = web.get("level") or {}
    print("      %s: time %s, screen %s, score %s, moves %s, stars %s" %
          (name, web.get("time"), web.get("screen"), level.get("score"), level.get("moves"), level.get("stars")))
    return check(not unexplained, "%s: the browser's dump equals the desktop's%s" %
                 (name, "" if not unexplained else " (differs in " + ", ".join(unexplained) + ")"))


def run_script_page(d, base, script_name, seed, level, timeout=300):
    d.get("%sindex.html?seed=%d&level=%d&script=web-test/%s" % (base, seed, level, script_name))
    ended = wait_for(d, "vimo.scriptEnded", timeout, "the script %s ends" % script_name)
    check(ended["status"] == 0, "%s ran to its end in the browser (%s)" % (script_name, ended.get("error") or "status 0"))
    return [json.loads(l) for l in d.execute_script("return vimo.dumps")]


def download_sizes(web):
    sizes = {n: os.path.getsize(os.path.join(web, n)) for n in ("vimo.wasm", "vimo.js", "vimo.data")}
    total = sum(sizes.values())
    art = sound = other = 0
    for dirpath, _, files in os.walk(os.path.join(ROOT, "assets")):
        for f in files:
            size = os.path.getsize(os.path.join(dirpath, f))
            ext = f.rsplit(".", 1)[-1].lower()
            if ext in ("png", "jpg"):
                art += size
            elif ext in ("wav", "ogg"):
                sound += size
            elif not f.endswith(".md"):
                other += size
    mb = lambda n: "%.2f MB" % (n / 1e6)
    print("      download %s (goal %s): code %s (vimo.wasm %s, vimo.js %s), packed assets %s: art %s, sound %s, "
          "tables, layouts, animations and font %s" %
          (mb(total), mb(DOWNLOAD_GOAL_BYTES), mb(sizes["vimo.wasm"] + sizes["vimo.js"]), mb(sizes["vimo.wasm"]),
           mb(sizes["vimo.js"]), mb(sizes["vimo.data"]), mb(art), mb(sound), mb(other)))
    check(total <= DOWNLOAD_GOAL_BYTES, "download within %s" % mb(DOWNLOAD_GOAL_BYTES))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--web", default=os.path.join(ROOT, "build/web"))
    p.add_argument("--vimo", default=os.path.join(ROOT, "build/test/vimo"), help="the desktop build to compare with")
    p.add_argument("--out", default=os.path.join(ROOT, "build/web-test"))
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    scripts = os.path.join(a.web, "web-test")
    os.makedirs(scripts, exist_ok=True)
    readme, seed1, level1 = readme_example()
    with open(os.path.join(scripts, "readme.txt"), "w") as f:
        f.write(readme)
    win, win_seed = bot_win(a.vimo, 2)
    with open(os.path.join(scripts, "level2-win.txt"), "w") as f:
        f.write(win)

    began = time.time()
    download_sizes(a.web)
    server, base = start_server(a.web)
    work = tempfile.mkdtemp(prefix="vimo-web-test-")
    d = None
    try:
        # 1. The menu, from a fresh profile.
        d = start_browser(os.path.join(work, "profile-menu"))
        d.get(base + "index.html")
        first = wait_for(d, "vimo.firstFrameMs", 60, "the menu's first frame")
        screen = d.execute_script("return vimo.dump().screen")
        print("      first playable frame of the menu: %d ms after the page started loading (goal %d ms)" %
              (first, FIRST_FRAME_GOAL_MS))
        check(screen == "menu", "the first frame shows the menu (screen %s)" % screen)
        shot(d, a.out, "menu.png")
        d.quit()

        # 2. The README's example, in the browser and on the desktop.
        d = start_browser(os.path.join(work, "profile-readme"))
        run_script_page(d, base, "readme.txt", seed1, level1)
        shot(d, a.out, "readme-after.png")
        with open(os.path.join(a.out, "readme-after-script.png"), "wb") as f:
            f.write(page_file(d, "/after.png"))
        web_dumps = {n: json.loads(page_file(d, "/" + n)) for n in ("before.json", "after.json")}
        d.quit()
        desk = os.path.join(work, "desktop-readme")
        desktop_run(a.vimo, readme, seed1, level1, desk, render="screenshot" in readme)
        for n in ("before.json", "after.json"):
            compare_dumps("README example " + n, web_dumps[n], json.load(open(os.path.join(desk, n))))

        # 3. A win of level 2, then a reload.
        d = start_browser(os.path.join(work, "profile-win"))
        web = run_script_page(d, base, "level2-win.txt", win_seed, 2)
        shot(d, a.out, "level2-won.png")
        sound = d.execute_script(
            "var c = AL.currentCtx; return c ? {state: c.audioCtx.state, buffers: Object.keys(AL.buffers)"
            ".filter(function (k) { return AL.buffers[k] && AL.buffers[k].length > 0; }).length} : null")
        check(bool(sound) and sound["buffers"] > 1 and sound["state"] == "running",
              "sound: the level's sounds decoded into OpenAL buffers and Web Audio runs (%s)" % json.dumps(sound))
        desktop = desktop_run(a.vimo, win, win_seed, 2, os.path.join(work, "desktop-win"))
        check(len(web) == len(desktop) and len(web) > 0,
              "level 2: %d dumps in the browser, %d on the desktop" % (len(web), len(desktop)))
        same = all([compare_dumps("level 2 dump %d" % (i + 1), w, k) for i, (w, k) in enumerate(zip(web, desktop))])
        last = web[-1] if web else {}
        phase = (last.get("level") or {}).get("phase")
        check(phase in ("completed", "won"), "level 2 is won in the browser (phase %s)" % phase)
        stored = last.get("settings", {})
        check(stored.get("LEVEL_STAR_2", 0) > 0, "the win stored level 2's stars (%s)" % stored.get("LEVEL_STAR_2"))
        wait_for(d, "Module.vimoSaves > 0 && !Module.vimoSaving", 30, "the progress is copied to IndexedDB")
        d.get(base + "index.html")
        wait_for(d, "vimo.firstFrameMs", 60, "the menu after a reload")
        kept = d.execute_script("return vimo.dump().settings")
        lost = {k: v for k, v in stored.items() if kept.get(k) != v}
        check(not lost, "after a reload the progress is still there (%d settings%s)" %
              (len(stored), "" if not lost else "; changed: " + json.dumps(lost)[:200]))
        d.execute_script("vimo.runScript('tap-widget btn_play\\nidle 5')")
        wait_for(d, "vimo.scriptEnded", 60, "the map opens")
        shot(d, a.out, "map-after-reload.png")
        # A script typed into the console sees what the game asked for while it ran, as one given at start.
        heard = d.execute_script("return vimo.dump().sounds")
        check("btnClick" in (heard or []), "a console script's dump holds the Play button's click (%s)" % heard)
        print("      level 2 %s" % ("plays the same game as on the desktop" if same else "differs from the desktop"))
    finally:
        if d:
            d.quit()
        server.kill()
        shutil.rmtree(work, ignore_errors=True)
    print("web-test: %d check(s) failed, %.0f s" % (len(failures), time.time() - began) if failures else
          "web-test: every check holds, %.0f s" % (time.time() - began))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

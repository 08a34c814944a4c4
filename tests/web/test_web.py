#!/usr/bin/env python3
"""The browser build played in headless Chromium as a player would: the page loads its
data, the boot picture, intro, title and main menu show (screenshots), Space starts a
game, holding Up moves the player (read from the page), the pause menu's QUIT leads
back to the title, a setting changed survives a reload, and replays recorded by the
desktop build play back in the page with the same state on every frame and the other
way round. No error may reach the browser's console.

Usage: test_web.py SITE_DIR GAME_BINARY DATA_DIR AUTOPILOT SHOTS_DIR [PORT]"""

import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402


def log(text):
    print(f"[web] {text}", file=sys.stderr, flush=True)


def fail(text):
    raise AssertionError(text)


def mean_brightness(png):
    """Mean brightness 0-255 of a screenshot, by ImageMagick."""
    out = subprocess.run(["convert", png, "-colorspace", "Gray", "-format", "%[fx:int(255*mean)]", "info:"],
                         capture_output=True, text=True, check=True).stdout
    return int(out.strip())


def differing_pixels(a, b):
    out = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", a, b, "null:"], capture_output=True, text=True)
    return int(float(out.stderr.split()[0]))


class Server:
    """A static server on 127.0.0.1 for the page and the replays."""

    def __init__(self, folder, port):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def main():
    site, game, data, autopilot, shots = sys.argv[1:6]
    port = int(sys.argv[6]) if len(sys.argv) > 6 else 18710
    os.makedirs(shots, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="gorvalix-web-test-")
    served = os.path.join(scratch, "site")
    os.makedirs(served)
    for name in os.listdir(site):
        os.symlink(os.path.abspath(os.path.join(site, name)), os.path.join(served, name))
    server = Server(served, port)
    url = f"http://127.0.0.1:{port}/index.html"
    browser = Browser(port + 1, 640, 480)
    try:
        play(browser, url, shots)
        replays(browser, url, served, scratch, game, data, autopilot)
        errors = browser.errors()
        if errors:
            fail("errors in the browser console:\n  " + "\n  ".join(errors))
    except Exception:
        lines = browser.console()[-30:]
        log("the page's console (last lines):\n  " + "\n  ".join(lines))
        raise
    finally:
        browser.close()
        server.close()
        shutil.rmtree(scratch, ignore_errors=True)
    log("passed")


def shot(browser, shots, name):
    return browser.screenshot(os.path.join(shots, name + ".png"))


def wait_bright(browser, shots, name, level, timeout):
    deadline = time.time() + timeout
    while True:
        png = shot(browser, shots, name)
        if mean_brightness(png) > level:
            return png
        if time.time() > deadline:
            fail(f"the {name} screen stayed dark (brightness {mean_brightness(png)})")
        time.sleep(0.5)


def position(browser):
    return browser.evaluate("[Module._Web_PlayerX(), Module._Web_PlayerZ()]")


def load(browser, url):
    browser.call("Page.navigate", url=url)
    browser.wait_for("document.readyState === 'complete' && typeof Module === 'object' && "
                     "document.getElementById('loading').style.display === 'none'", 120, "the data to load")


def play(browser, url, shots):
    log("the page loads its data with the progress bar, then shows the boot picture")
    load(browser, url)
    size = browser.evaluate("[Module.canvas.width, Module.canvas.height]")
    log(f"canvas {size[0]} x {size[1]}")
    wait_bright(browser, shots, "boot", 5, 30)
    time.sleep(2.6)

    log("Space through the boot pictures and the intro to the title")
    browser.key("Space")
    time.sleep(1)
    shot(browser, shots, "intro")
    browser.key("Space")
    time.sleep(1.5)
    browser.key("Space")
    title = wait_bright(browser, shots, "title", 20, 20)

    log("the main menu opens on its first item")
    browser.key("Space")
    time.sleep(1.5)
    menu = shot(browser, shots, "menu")
    if differing_pixels(title, menu) < 1000:
        fail("the main menu did not open")
    if browser.evaluate("document.activeElement === Module.canvas") is not True:
        fail("the canvas does not keep the keyboard focus")
    browser.key("Tab")  # the page keeps Tab: the canvas stays focused
    if browser.evaluate("document.activeElement === Module.canvas") is not True:
        fail("Tab took the focus away from the canvas")

    log("the first item starts a game; holding Up walks the player forward once it has beamed in")
    browser.key("Space")
    start = browser.wait_for("(p => p[0] || p[1] ? p : null)([Module._Web_PlayerX(), Module._Web_PlayerZ()])", 60,
                             "the player to appear")
    log(f"the player appears at x, z = {start[0]:.0f}, {start[1]:.0f}")
    browser.key("Up", up=False)
    t0, f0 = time.time(), browser.evaluate("Module.framesShown")
    deadline = time.time() + 120
    dist = 0
    while time.time() < deadline and dist < 100:
        time.sleep(0.5)
        moved = position(browser)
        dist = ((moved[0] - start[0]) ** 2 + (moved[1] - start[1]) ** 2) ** 0.5
    shot(browser, shots, "play-area")
    f1, t1 = browser.evaluate("Module.framesShown"), time.time()
    browser.key("Up", down=False)
    log(f"now at x, z = {moved[0]:.0f}, {moved[1]:.0f}: moved {dist:.0f}; {(f1 - f0) / (t1 - t0):.1f} frames/s")
    if dist < 100:
        fail(f"the player moved only {dist:.0f}")
    if mean_brightness(os.path.join(shots, "play-area.png")) <= 10:
        fail("the play area is black")

    log("Escape pauses; QUIT in the pause menu ends the game, then the title (or the main menu after it) comes back")
    playing = shot(browser, shots, "playing")
    browser.key("Escape")
    deadline = time.time() + 30
    while differing_pixels(shot(browser, shots, "paused"), playing) < 1500:
        if time.time() > deadline:
            fail("Escape did not pause the game")
        time.sleep(0.5)
    browser.key("Down")
    time.sleep(1)
    browser.key("Enter")
    # The movie, the high scores and the intro each leave on Escape.
    # Escape only while the screen is not fading towards the title: an Escape during
    # the title's fade-in would skip it into the main menu.
    deadline = time.time() + 180
    last_escape, last_diff, was_like_menu = time.time(), None, False
    while True:
        time.sleep(0.5)
        png = shot(browser, shots, "title-again")
        diff = differing_pixels(png, title)
        # The menu is mostly black: a screen fading out matches it too, so it must be lit
        # as the menu was, on two shots in a row.
        like_menu = (differing_pixels(png, menu) < 0.2 * 640 * 480
                     and mean_brightness(png) >= mean_brightness(menu) - 1)
        at_menu = like_menu and was_like_menu
        was_like_menu = like_menu
        if diff < 0.2 * 640 * 480 or at_menu:
            break
        if time.time() > deadline:
            fail("the title screen did not come back after the game")
        if browser.evaluate("window.gorvalixEnded || null"):
            fail("the game ended instead of returning to the title")
        fading_in = last_diff is not None and diff < last_diff - 0.02 * 640 * 480
        if time.time() - last_escape > 3 and not fading_in:
            browser.key("Escape")
            last_escape = time.time()
        last_diff = diff

    log("settings: Game Difficulty set to EXTREME is saved and survives a reload")
    if not at_menu:
        browser.key("Space")
    time.sleep(1.5)
    browser.key("Right")
    time.sleep(0.8)
    browser.key("Space")
    time.sleep(1.5)
    browser.key("Down")
    browser.key("Right")
    browser.wait_for("document.title === 'Gorvalix Extreme 1.4.4'", 10, "the EXTREME window title")
    saves = browser.evaluate("window.gorvalixSaved || 0")
    browser.key("Escape")
    browser.wait_for(f"(window.gorvalixSaved || 0) > {saves}", 15, "the preferences to reach IndexedDB")
    load(browser, url)
    # The reloaded page reads IndexedDB back before the game starts; wait for the file
    # rather than read the one of a page still being replaced.
    byte = browser.wait_for("(() => { try { return String(FS.readFile('/home/web_user/.config/Gorvalix/Prefs')[42]); }"
                            " catch (e) { return null; } })()", 30, "the preferences after the reload")
    byte = int(byte)
    if byte != 1:
        fail(f"after the reload the difficulty byte of the preferences is {byte}, not 1")
    browser.wait_for("document.title === 'Gorvalix Extreme 1.4.4'", 30, "the reloaded game to start on EXTREME")


def replays(browser, url, served, scratch, game, data, autopilot):
    log("a game recorded by the desktop build plays back in the page with the same state on every frame")
    desktop = os.path.join(served, "desktop.replay")
    out = subprocess.run([autopilot, "--data", data, "--record", desktop], capture_output=True, text=True,
                         cwd=scratch, timeout=900)
    frames = re.search(r"^Recorded (\d+) frames", out.stdout, re.M)
    if out.returncode != 0 or not frames:
        fail(f"the autopilot did not record a game: {out.stdout}{out.stderr}")
    frames = frames.group(1)
    before = len(browser.console())
    browser.call("Page.navigate", url=url + "?replay=desktop.replay")
    browser.wait_for("window.gorvalixExitStatus !== undefined", 900, "the replay to end")
    printed = browser.console()[before:]
    status = browser.evaluate("window.gorvalixExitStatus")
    expected = f"replay matched: {frames} frames with the recorded game state"
    if status != 0 or expected not in printed:
        fail(f"the page's replay did not match (status {status}): " + " | ".join(printed[-5:]))
    log(expected)

    log("a game recorded by the page plays back in the desktop build with the same state")
    browser.call("Page.navigate", url=url + "?record=web.replay&seed=7")
    browser.wait_for("window.gorvalixExitStatus !== undefined", 900, "the recorded game to end")
    recording = browser.evaluate("window.gorvalixRecording || null")
    if not recording:
        fail("the page recorded no replay")
    web = os.path.join(scratch, "web.replay")
    with open(web, "wb") as f:
        f.write(bytes(recording))
    out = subprocess.run([game, "--headless", "--data", data, "--replay", web], capture_output=True, text=True,
                         cwd=scratch, timeout=900)
    matched = re.search(r"^replay matched: \d+ frames with the recorded game state$", out.stdout, re.M)
    if out.returncode != 0 or not matched:
        fail(f"the desktop build did not replay the page's game: {out.stdout}{out.stderr}")
    log(matched.group(0))


if __name__ == "__main__":
    try:
        main()
    except AssertionError as e:
        log(f"FAIL: {e}")
        sys.exit(1)

#!/usr/bin/env python3
"""End-to-end test of the browser build (scripts/web.sh --test): serves build/web from a loopback
HTTP server, opens it in headless Chromium and checks, against the desktop game run headless with
the same options:
  1. autoplay of three levels through the page's test fragment prints the same three JSON lines;
  2. after the browser is closed and opened again on the same profile, the store holds the same
     values as the desktop's (progress kept in IndexedDB);
  3. the level screen at the same moment looks the same (most pixels within a small difference).
It then plays the web app as a phone would, at 412 × 915 and a pixel ratio of 2.625, touch only:
  4. a link with ?utm_source=x&fbclid=y starts the game; the manifest reads, nothing keeps it from
     being installed, a service worker controls the page, and a touch tap starts the sound;
  5. with the server stopped, a reload starts from the cache and wins a level;
  6. with test options it cannot read the game starts as a plain link does; in landscape, touches
     open the settings dialog, toggle its switches and close it; back closes the dialog, and at the
     home screen leaves the game;
  7. a second build with one changed file is found while playing and taken at the next start, and
     only its cache is left;
  8. a page from another host takes no test option from its fragment and plays on;
  9. a picture chosen through the page's own file input (DevTools DOM.setFileInputFiles, as a
     phone's picker hands it over) becomes a puzzle with a tap on "Make puzzle", kept as the game's
     own reduced copy, and is still there after a reload.
It also reports the first-visit size, the first frame's time and the frame rate. Every wait has a
time limit; the server and every browser are stopped on the way out.

Usage: web-test.py WEB_DIR      (MOSIVO_BUILD_DIR: where the desktop game is built, default build/)
"""
import base64
import functools
import http.server
import json
import os
import re
import select
import shutil
import signal
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEED = "2"
NOW = "2026-12-23T10:00:00"
LEVELS = 3
SHOT_AT = 8.0          # game seconds: the first level is on screen
SIZE = (540, 960)      # the page's viewport and the desktop's headless surface
STEP_TIMEOUT = float(os.environ.get("MOSIVO_WEB_TEST_TIMEOUT", "300"))  # seconds for any one browser run
CONSOLE = re.compile(r'INFO:CONSOLE[^\]]*\] "(.*)", source: ')

failures = []


def fail(message):
    failures.append(message)
    print("web-test: FAIL " + message, flush=True)


def note(message):
    print("web-test: " + message, flush=True)


# ---------------------------------------------------------------- the loopback server

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass


def start_server(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Site:
    """A loopback web server for one origin whose folder can change (a new build) and which can be
    stopped and started again on the same port (the network gone and back)."""

    def __init__(self, folder):
        self.folder = folder
        self.port = 0
        self.server = None
        self.start()

    def start(self):
        site = self

        class Handler(QuietHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=site.folder, **kwargs)

        socketserver.ThreadingTCPServer.allow_reuse_address = True
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", self.port), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def url(self, rest=""):
        return f"http://127.0.0.1:{self.port}/index.html{rest}"


# ---------------------------------------------------------------- the browser

def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium_args(profile, extra=(), gesture_free=True):
    args = [chromium_binary(), "--headless=new", "--disable-gpu", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--no-first-run", "--no-default-browser-check",
            "--enable-unsafe-swiftshader", "--force-device-scale-factor=1",
            f"--window-size={SIZE[0]},{SIZE[1]}", "--user-data-dir=" + profile,
            "--enable-logging=stderr", "--v=0"]
    if gesture_free:
        args.append("--autoplay-policy=no-user-gesture-required")  # sound without a tap, as on the desktop
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium's sandbox cannot start as root
    return args + list(extra)


class Browser:
    """One Chromium process in its own process group; its console lines are collected as printed."""

    def __init__(self, profile, url, pipe=False, gesture_free=True, extra=()):
        self.lines = []
        self.cond = threading.Condition()
        self.done = False
        args = chromium_args(profile, list(extra) + (["--remote-debugging-pipe"] if pipe else []) + [url], gesture_free)
        if pipe:
            # DevTools over a pipe: the browser reads commands on fd 3 and answers on fd 4.
            cmd_read, self.cmd_write = os.pipe()
            self.ans_read, ans_write = os.pipe()

            def wire():  # copies first, so that neither end is overwritten by the other
                read_copy, write_copy = os.dup(cmd_read), os.dup(ans_write)
                os.dup2(read_copy, 3)
                os.dup2(write_copy, 4)
            self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=wire,
                                         pass_fds=(3, 4), start_new_session=True)
            os.close(cmd_read)
            os.close(ans_write)
            self.answers = b""
            self.next_id = 0
        else:
            self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                         start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stderr:
            match = CONSOLE.search(raw.decode("utf-8", "replace"))
            if match:
                with self.cond:
                    self.lines.append(match.group(1).replace('\\"', '"'))
                    self.cond.notify_all()
        with self.cond:
            self.done = True
            self.cond.notify_all()

    def wait_for(self, predicate, timeout):
        """The first console line for which predicate holds, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        seen = 0
        with self.cond:
            while True:
                for line in self.lines[seen:]:
                    if predicate(line):
                        return line
                seen = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0 or self.done:
                    return None
                self.cond.wait(min(left, 1.0))

    def devtools(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.cmd_write, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            while b"\0" in self.answers:
                raw, self.answers = self.answers.split(b"\0", 1)
                answer = json.loads(raw)
                if answer.get("id") == self.next_id:
                    if "error" in answer:
                        raise RuntimeError(f"{method}: {answer['error']}")
                    return answer.get("result", {})
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"{method}: no answer within {timeout} s")
            ready, _, _ = select.select([self.ans_read], [], [], left)
            if ready:
                chunk = os.read(self.ans_read, 1 << 20)
                if not chunk:
                    raise RuntimeError(f"{method}: the browser closed its DevTools pipe")
                self.answers += chunk

    def open_as_phone(self, url, width, height, scale=1):
        """Gives the page a phone's screen (exactly width × height at `scale`, touch) and then loads `url`."""
        targets = self.devtools("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.devtools("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True})["sessionId"]
        self.devtools("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True}, session=self.session)
        self.devtools("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5}, session=self.session)
        self.devtools("Page.navigate", {"url": url}, session=self.session)

    def evaluate(self, expression, timeout=60):
        """The value of a JavaScript expression in the page (promises awaited)."""
        answer = self.devtools("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                    "returnByValue": True}, session=self.session, timeout=timeout)
        if "exceptionDetails" in answer:
            raise RuntimeError(f"{expression}: {answer['exceptionDetails'].get('text')}")
        return answer.get("result", {}).get("value")

    def tap(self, x, y):
        """A finger's tap at (x, y) in CSS pixels: touch events only, no mouse."""
        self.devtools("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]},
                      session=self.session)
        self.devtools("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []}, session=self.session)

    def screenshot(self):
        shot = self.devtools("Page.captureScreenshot", {"format": "png"}, session=self.session)
        return base64.b64decode(shot["data"])

    def close(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(timeout=15)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.proc.wait(timeout=15)
        for name in ("cmd_write", "ans_read"):
            fd = self.__dict__.pop(name, None)
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass


# ---------------------------------------------------------------- pictures

def read_png(data):
    """(width, height, rows of RGB bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG (depth {depth}, colour {colour}, interlace {interlace})")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        rgb = bytearray(line)
        if channels == 4:
            del rgb[3::4]
        rows.append(bytes(rgb))
    return width, height, rows


def similarity(a, b, tolerance=48):
    """Share of pixels whose every channel differs by at most `tolerance` (0 for different sizes)."""
    (wa, ha, ra), (wb, hb, rb) = a, b
    if (wa, ha) != (wb, hb):
        return 0.0
    close = 0
    for row_a, row_b in zip(ra, rb):
        for x in range(0, len(row_a), 3):
            if (abs(row_a[x] - row_b[x]) <= tolerance and abs(row_a[x + 1] - row_b[x + 1]) <= tolerance
                    and abs(row_a[x + 2] - row_b[x + 2]) <= tolerance):
                close += 1
    return close / (wa * ha)


# ---------------------------------------------------------------- the desktop side

def desktop(binary, data_dir, *args):
    run = subprocess.run([binary, "--headless", "--data-dir", data_dir, "--seed", SEED, "--now", NOW.replace("T", " "),
                          *args], capture_output=True, text=True, timeout=STEP_TIMEOUT,
                         env={**os.environ, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
    if run.returncode != 0:
        raise RuntimeError(f"desktop game exited with {run.returncode}: {run.stderr[-2000:]}")
    return run.stdout


def desktop_store(binary, data_dir):
    run = subprocess.run([binary, "prefs", "dump", "--data-dir", data_dir], capture_output=True, text=True,
                         timeout=60)
    return json.loads(run.stdout)


# ---------------------------------------------------------------- the steps

def first_visit_bytes(web):
    """What the page needs before play (gzip): the page, the game and the first content."""
    total = 0
    for name in ("index.html", "packages.js", "content-base.js", "content-base.data", "mosivo.js", "mosivo.wasm"):
        with open(os.path.join(web, name), "rb") as f:
            total += len(zlib.compress(f.read(), 9)) + 18  # gzip's wrapper around the deflate stream
    return total


def is_win(line):
    return line.startswith('{"map":')


def ended(line):
    return line.startswith("Mosivo stopped") or line.startswith("page error")


def autoplay_step(base, profile, binary, scratch):
    desk_data = os.path.join(scratch, "desktop")
    expected = [l for l in desktop(binary, desk_data, "--autoplay", "--levels", str(LEVELS)).splitlines() if is_win(l)]
    started = time.monotonic()
    # With what sharing and advertising add, and a stop the address may not set: the game plays on.
    browser = Browser(profile, f"{base}?utm_source=share&fbclid=IwAR0&seconds=3#autoplay=1&levels={LEVELS}&seed={SEED}&now={NOW}")
    try:
        stopped = browser.wait_for(ended, STEP_TIMEOUT)
    finally:
        browser.close()
    lines = [l for l in browser.lines if is_win(l)]
    for line in browser.lines:
        if line.startswith("first frame drawn"):
            note(line)
        elif line.startswith("frames: "):
            note(line)
    if not stopped or not stopped.startswith("Mosivo stopped"):
        fail("autoplay in the browser did not finish: " + (stopped or f"no end within {STEP_TIMEOUT:.0f} s"))
        for line in [l for l in browser.lines if "error" in l.lower()][:5]:
            note("  console: " + line)
    note(f"autoplay in the browser: {len(lines)} wins in {time.monotonic() - started:.1f} s")
    if lines != expected:
        fail(f"the browser's autoplay lines differ from the desktop's:\n  web:     {lines}\n  desktop: {expected}")
    return desk_data


def reopen_step(base, profile, binary, desk_data):
    browser = Browser(profile, f"{base}#prefs=dump")
    try:
        line = browser.wait_for(lambda l: l.startswith("{") and not is_win(l), 120)
    finally:
        browser.close()
    want = desktop_store(binary, desk_data)
    got = json.loads(line) if line else None
    if got is None:
        fail("the reopened page printed no store")
    elif got != want:
        keys = sorted(k for k in set(got) | set(want) if got.get(k) != want.get(k))
        fail("the store after reopening differs from the desktop's in " +
             ", ".join(f"{k}: web {got.get(k)!r}, desktop {want.get(k)!r}" for k in keys[:10]))
    else:
        note(f"store kept over closing the browser: {len(got)} values, the desktop's (star {got.get('star')})")


def own_puzzle_step(base, scratch):
    """A player's photo through the page's file input becomes a puzzle that survives a reload."""
    profile = os.path.join(scratch, "profile-own")
    # A phone's photo: 4000 x 3000, as the game meets them.
    photo = os.path.join(ROOT, "tests", "fixtures", "photos", "altai-4000x3000.jpg")
    folder = "/data/mosivo/puzzles"
    browser = Browser(profile, "about:blank", pipe=True)
    try:
        browser.open_as_phone(base, *SIZE)
        # A first start opens the tutorial level once the home screen is up; the picture comes after.
        if not browser.wait_for(lambda l: l.startswith("level opened: collection 0"), STEP_TIMEOUT):
            fail("own puzzle: the page did not open its first level")
            return
        s = browser.session
        root = browser.devtools("DOM.getDocument", {}, session=s)["root"]["nodeId"]
        node = browser.devtools("DOM.querySelector", {"nodeId": root, "selector": "#mosivo-picture-input"}, session=s)
        if not node.get("nodeId"):
            fail("own puzzle: the page has no picture input")
            return
        if browser.evaluate("document.getElementById('mosivo-picture-input').accept") != "image/*":
            fail("own puzzle: the picture input does not ask for pictures")
        browser.devtools("DOM.setFileInputFiles", {"files": [photo], "nodeId": node["nodeId"]}, session=s)
        # "Make puzzle" on the creation panel, once it shows: the button's place on a 540 x 960 page.
        make = (SIZE[0] / 2, SIZE[1] / 2 + 310 * SIZE[0] / 1080)
        saved = None
        for _ in range(20):
            browser.tap(*make)
            saved = browser.wait_for(lambda l: l.startswith("own puzzle ") and l.endswith(" saved"), 2)
            if saved:
                break
        if not saved:
            fail("own puzzle: no puzzle was made from the chosen picture")
            return
        puzzle = saved.split()[2]
        time.sleep(4)
        # What it took (a figure to read, not a test): the photo read to the board's size, then the
        # puzzle cut, stored and opened.
        timings = [l.split("own puzzle: ", 1)[1] for l in browser.lines if l.startswith("own puzzle: ")]
        if timings:
            note("own puzzle from a 4000 x 3000 photo: " + "; ".join(timings))  # the store reaches the page's storage after the make
        mark = len(browser.lines)
        browser.devtools("Page.reload", {}, session=s)
        if not poll(lambda: any(l.startswith("catalogue:") for l in browser.lines[mark:]), STEP_TIMEOUT):
            fail("own puzzle: the page did not start again after the reload")
            return
        kept = browser.evaluate(f"JSON.stringify(FS.readdir('{folder}').filter(n => n[0] != '.'))")
        if json.loads(kept or "[]") != [puzzle]:
            fail(f"own puzzle: after a reload the page keeps {kept}, not [{puzzle!r}]")
            return
        original = os.path.getsize(photo)
        sizes = json.loads(browser.evaluate(
            f"JSON.stringify(FS.readdir('{folder}/{puzzle}').filter(n => n[0] != '.')"
            f".map(n => FS.stat('{folder}/{puzzle}/' + n).size))"))
        if original in sizes:
            fail("own puzzle: the chosen file itself was kept, not the game's own copy")
        note(f"own puzzle {puzzle} made from the page's file input and kept over a reload, "
             f"as the game's own copy ({max(sizes)} bytes at most, the chosen file {original})")
    finally:
        browser.close()


def screenshot_step(base, binary, scratch, keep):
    desk_png = os.path.join(scratch, "desktop.png")
    desktop(binary, os.path.join(scratch, "desktop-shot"), "--autoplay", "--window", f"{SIZE[0]}x{SIZE[1]}",
            "--screenshot", desk_png, "--at", str(SHOT_AT), "--seconds", str(SHOT_AT + 0.5))
    browser = Browser(os.path.join(scratch, "profile-shot"), "about:blank", pipe=True)
    try:
        browser.open_as_phone(f"{base}#autoplay=1&seed={SEED}&now={NOW}&seconds={SHOT_AT}", *SIZE)
        stopped = browser.wait_for(ended, STEP_TIMEOUT)
        if not stopped or not stopped.startswith("Mosivo stopped"):
            fail("the screenshot run did not reach its moment: " + (stopped or "timed out"))
            return
        png = browser.screenshot()
    finally:
        browser.close()
    with open(keep, "wb") as f:
        f.write(png)
    shutil.copy(desk_png, keep.replace(".png", "-desktop.png"))
    with open(desk_png, "rb") as f:
        share = similarity(read_png(png), read_png(f.read()))
    note(f"level screen at {SHOT_AT:g} s: {share * 100:.1f} % of the pixels as on the desktop ({keep})")
    if share < 0.9:
        fail(f"the browser's level screen differs from the desktop's ({share * 100:.1f} % alike, 90 % wanted)")


PHONE = (412, 915, 2.625)   # a phone's CSS size and pixel ratio, portrait
LANDSCAPE = (915, 412)
AUDIO_STATE = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"


def poll(what, timeout, step=0.5):
    """what()'s first true value within `timeout` seconds, else None."""
    deadline = time.monotonic() + timeout
    while True:
        value = what()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def started(line):
    return line.startswith("first frame drawn") or line.startswith("page error")


def app_step(site, profile):
    """A shared link on a phone: installable, cached for offline start, sound after a tap."""
    browser = Browser(profile, "about:blank", pipe=True, gesture_free=False)
    try:
        browser.open_as_phone(site.url("?utm_source=x&fbclid=y"), *PHONE)
        line = browser.wait_for(started, STEP_TIMEOUT)
        if not line or not line.startswith("first frame"):
            fail("a link with ?utm_source=x&fbclid=y did not start the game: " + (line or "no first frame"))
            return False
        note("a link with ?utm_source=x&fbclid=y starts the game: " + line)
        if not browser.wait_for(lambda l: l.startswith("app: ready for offline start"), 120):
            fail("the service worker did not get ready for an offline start")
        manifest = browser.devtools("Page.getAppManifest", session=browser.session)
        data = json.loads(manifest.get("data") or "{}")
        if manifest.get("errors") or data.get("name") != "Mosivo" or len(data.get("icons", [])) < 3:
            fail(f"the manifest is not the game's: errors {manifest.get('errors')}, name {data.get('name')!r}")
        else:
            note(f"manifest: {data['name']} {data.get('version')}, {data['display']}, {len(data['icons'])} icons")
        errors = browser.devtools("Page.getInstallabilityErrors", session=browser.session).get("installabilityErrors")
        if errors:
            fail(f"not installable: {[e.get('errorId') for e in errors]}")
        else:
            note("installable: no installability errors")
        state = poll(lambda: browser.evaluate("navigator.serviceWorker.controller ? "
                                              "navigator.serviceWorker.controller.state : ''"), 30)
        if state != "activated":
            fail(f"no active service worker controls the page after the first visit ({state!r})")
        ratio = browser.evaluate("Module.canvas.width / Module.canvas.getBoundingClientRect().width")
        if not ratio or abs(ratio - PHONE[2]) > 0.05:
            fail(f"the canvas is not drawn at the phone's pixel ratio ({ratio} pixels a CSS pixel, {PHONE[2]} wanted)")
        else:
            note(f"canvas at the phone's pixel ratio: {ratio:.3f} pixels a CSS pixel")
        before = browser.evaluate(AUDIO_STATE)
        browser.tap(PHONE[0] / 2, PHONE[1] * 0.9)
        after = poll(lambda: browser.evaluate(AUDIO_STATE) == "running" and "running", 10)
        if after != "running":
            fail(f"the sound did not start with a touch: {before} before the tap, {browser.evaluate(AUDIO_STATE)} after")
        else:
            note(f"sound after a touch tap: {before} -> running")
        kept = browser.evaluate("caches.keys()")
        note(f"cached for offline start: {kept}")
        return True
    finally:
        browser.close()


def offline_step(site, profile):
    """The network gone: the page starts from the cache and wins a level."""
    site.stop()
    try:
        browser = Browser(profile, site.url(f"#autoplay=1&levels=1&seed={SEED}&now={NOW}"))
        try:
            stopped = browser.wait_for(ended, STEP_TIMEOUT)
        finally:
            browser.close()
        wins = [l for l in browser.lines if is_win(l)]
        if not stopped or not stopped.startswith("Mosivo stopped") or len(wins) != 1:
            fail("offline, the game did not start and win a level: " + (stopped or "no end") + f", {len(wins)} wins")
        else:
            note("offline (server stopped): started from the cache and won " + wins[0])
    finally:
        site.start()


def bar_edges(shot):
    """The left and right edges of the game's viewport between the letterbox bars, in pixels."""
    width, height, rows = shot
    row = rows[height // 2]
    inside = [x for x in range(width) if abs(row[3 * x] - 0x1d) + abs(row[3 * x + 1] - 0x16) + abs(row[3 * x + 2] - 0x38) > 24]
    return (inside[0], inside[-1] + 1) if inside else (0, width)


def pixel(shot, x, y):
    row = shot[2][int(y)]
    return tuple(row[3 * int(x):3 * int(x) + 3])


def is_green(c):
    return c[1] > 150 and c[1] > c[0] + 40 and c[1] > c[2] + 40


def is_grey(c):
    return min(c) > 180 and max(c) - min(c) < 40


def landscape_step(site, profile):
    """By touch in landscape: the settings button opens the dialog and its switches toggle."""
    browser = Browser(profile, "about:blank", pipe=True)
    try:
        # Test options that cannot be read: the game starts as a plain link does.
        browser.open_as_phone(site.url("#autoplay=1&now=not-a-date"), *LANDSCAPE)
        if not browser.wait_for(lambda l: l.startswith("catalogue:"), STEP_TIMEOUT):
            fail("the landscape page (with test options it cannot read) did not read its catalogue")
            return
        if not any("test options were refused" in l for l in browser.lines):
            fail("test options that cannot be read were not reported")
        shoot = lambda: read_png(browser.screenshot())
        # The layout stands between the bars once the game draws (before, the page's splash fills it).
        edges = poll(lambda: (lambda e: e if e[1] - e[0] < LANDSCAPE[0] * 0.8 else None)(bar_edges(shoot())), 30)
        if not edges:
            fail("landscape: no letterboxed layout on screen")
            return
        left, right = edges
        w, h = right - left, LANDSCAPE[1]
        at = lambda fx, fy: (left + fx * w, fy * h)
        # The layout is 1080 units wide; the settings dialog stands in its middle, so its parts are
        # found by their units above the middle: the Sound switch's track 560, Vibration's 290, the
        # close button 696 (and their shares of the width). The settings button is pinned to the top.
        tall = 1080 * h / w
        mid = lambda fx, above: at(fx, (tall / 2 - above) / tall)
        settings, sound, vibration, close = at(0.909, 0.051), mid(0.782, 560), mid(0.782, 290), mid(0.935, 696)
        note(f"landscape: the layout is {w} px wide between bars at {left} and {right}")

        def tap_until(point, check, what):
            for _ in range(3):  # the map's opening curtain may still take the first tap
                browser.tap(*point)
                if poll(lambda: check(shoot()), 8, 0.5):
                    return True
            fail(f"landscape: tapping {what} at ({point[0]:.0f}, {point[1]:.0f}) did nothing")
            return False

        # The dialog is open once the switch's place shows a switch, which the home screen under it
        # (a white card face reads as grey) did not already show: the home screen is read once the
        # opening curtain has gone (the light settings button shows through).
        poll(lambda: is_grey(pixel(shoot(), *settings)), 30)
        time.sleep(1.5)
        home = pixel(shoot(), *sound)
        opened = lambda s: (is_green(pixel(s, *sound)) or is_grey(pixel(s, *sound))) and pixel(s, *sound) != home
        if not tap_until(settings, opened, "the settings button"):
            return
        sound_on = is_green(pixel(shoot(), *sound))
        vibration_on = is_green(pixel(shoot(), *vibration))
        ok = tap_until(sound, lambda s: is_green(pixel(s, *sound)) != sound_on, "the Sound switch")
        ok = tap_until(vibration, lambda s: is_green(pixel(s, *vibration)) != vibration_on, "the Vibration switch") and ok
        ok = tap_until(sound, lambda s: is_green(pixel(s, *sound)) == sound_on, "the Sound switch again") and ok
        ok = tap_until(close, lambda s: pixel(s, *sound) == home,
                       "the dialog's close button") and ok
        if ok:
            note("landscape: touches open settings, toggle Sound and Vibration and close the dialog")
        # Back: the gesture is the game's back key (it closes the dialog and the page stays); at the
        # bare home screen the game lets it go and the browser goes back, out of the game.
        home = pixel(shoot(), *sound)
        if not tap_until(settings, opened, "the settings button"):
            return
        browser.evaluate("history.back()")
        closed = poll(lambda: pixel(shoot(), *sound) == home, 8)
        here = browser.evaluate("location.pathname")
        if not closed or here != "/index.html":
            fail(f"back over the settings dialog: dialog closed {bool(closed)}, page {here!r}")
            return
        time.sleep(0.5)
        browser.evaluate("history.back()")
        def address():
            try:
                return browser.evaluate("location.href")
            except RuntimeError:  # between two pages
                return None
        left_game = poll(lambda: address() == "about:blank", 10)
        if not left_game:
            fail("back at the home screen did not leave the game: " + str(address()))
        else:
            note("back: closes the settings dialog, then at the home screen leaves the game")
    finally:
        browser.close()


def elsewhere_step(site, scratch):
    """A page from another host: no fragment sets a test option, so nothing in the address stops it."""
    rule = "--host-resolver-rules=MAP mosivo.example 127.0.0.1"
    url = f"http://mosivo.example:{site.port}/index.html#autoplay=1&levels=1&seconds=1"
    browser = Browser(os.path.join(scratch, "profile-elsewhere"), url, extra=[rule])
    try:
        line = browser.wait_for(lambda l: l.startswith("frames: ") or ended(l), STEP_TIMEOUT)
    finally:
        browser.close()
    if not line or not line.startswith("frames: ") or any(is_win(l) for l in browser.lines):
        fail("a page from another host took test options from its address: " + (line or "no frames"))
    else:
        note("a page from another host ignores #autoplay=1&levels=1&seconds=1 and plays on: " + line)


def update_step(site, web, profile, scratch):
    """A second build with one changed file: found while playing, used at the next start, the older
    cache dropped."""
    second = os.path.join(scratch, "second-build")
    shutil.copytree(web, second)
    with open(os.path.join(second, "index.html"), "a") as f:
        f.write("<!-- the second build -->\n")
    new_id = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "web-app.py"), "rehash", second],
                            capture_output=True, text=True, check=True).stdout.strip()
    site.folder = second
    browser = Browser(profile, site.url())
    try:
        found = browser.wait_for(lambda l: l.startswith("app: update ready"), 120)
    finally:
        browser.close()
    if not found:
        fail("the second build was not found while playing")
        return
    browser = Browser(profile, "about:blank", pipe=True)
    try:
        browser.open_as_phone(site.url(), *PHONE)
        if not browser.wait_for(lambda l: l.startswith("first frame") and "new version" not in l, STEP_TIMEOUT):
            fail("the game did not start with the second build")
            return
        keys = poll(lambda: (lambda k: k if k == ["mosivo-" + new_id] else None)(browser.evaluate("caches.keys()")), 20)
        took = any(l.startswith("app: starting the new version") for l in browser.lines)
        if keys != ["mosivo-" + new_id]:
            fail(f"after the next start the caches are {browser.evaluate('caches.keys()')}, not only mosivo-{new_id}")
        else:
            note(f"update: found while playing, taken at the next start ({'reloaded' if took else 'at once'}), "
                 f"old cache dropped: {keys}")
    finally:
        browser.close()
        site.folder = web


def main():
    web = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "web"))
    build = os.environ.get("MOSIVO_BUILD_DIR", os.path.join(ROOT, "build"))
    binary = os.path.join(build, "mosivo")
    if not os.path.exists(binary):
        subprocess.run([os.path.join(ROOT, "scripts", "build.sh"), "mosivo"], check=True, stdout=subprocess.DEVNULL)
    if not chromium_binary():
        print("web-test: no Chromium found (scripts/web.sh --test installs it)", file=sys.stderr)
        return 1

    size = first_visit_bytes(web)
    note(f"first visit: {size / 1048576:.2f} MB gzip before play (page, .js, .wasm and the first content)")
    if size > 2.5 * 1048576:
        fail("the first visit transfers more than 2.5 MB before play")

    scratch = tempfile.mkdtemp(prefix="mosivo-web-test.")
    server = start_server(web)
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = os.path.join(scratch, "profile")
    try:
        desk_data = autoplay_step(base, profile, binary, scratch)
        reopen_step(base, profile, binary, desk_data)
        screenshot_step(base, binary, scratch, os.path.join(os.path.dirname(web), "web-test-shot.png"))
        own_puzzle_step(base, scratch)
    except Exception as error:  # a step that broke is a failure with its reason, never a hang
        fail(f"{type(error).__name__}: {error}")
    finally:
        server.shutdown()
        server.server_close()
    # The web app: one origin of its own, one profile through a player's first visit and after.
    site = Site(web)
    app_profile = os.path.join(scratch, "profile-app")
    try:
        if app_step(site, app_profile):
            offline_step(site, app_profile)
            landscape_step(site, app_profile)
            update_step(site, web, app_profile, scratch)
        elsewhere_step(site, scratch)
    except Exception as error:
        fail(f"{type(error).__name__}: {error}")
    finally:
        site.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    if failures:
        note(f"{len(failures)} failure(s)")
        return 1
    note("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

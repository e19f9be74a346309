#!/usr/bin/env python3
"""End-to-end test of the browser build (scripts/web.sh --test): serves build/web from a loopback
HTTP server, opens it in headless Chromium and checks, against the desktop game run headless with
the same options:
  1. autoplay of three levels through the page's test fragment prints the same three JSON lines;
  2. after the browser is closed and opened again on the same profile, the store holds the same
     values as the desktop's (progress kept in IndexedDB);
  3. the level screen at the same moment looks the same (most pixels within a small difference).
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


# ---------------------------------------------------------------- the browser

def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium_args(profile, extra=()):
    args = [chromium_binary(), "--headless=new", "--disable-gpu", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--no-first-run", "--no-default-browser-check",
            "--enable-unsafe-swiftshader", "--force-device-scale-factor=1",
            f"--window-size={SIZE[0]},{SIZE[1]}", "--user-data-dir=" + profile,
            "--enable-logging=stderr", "--v=0", "--autoplay-policy=no-user-gesture-required"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium's sandbox cannot start as root
    return args + list(extra)


class Browser:
    """One Chromium process in its own process group; its console lines are collected as printed."""

    def __init__(self, profile, url, pipe=False):
        self.lines = []
        self.cond = threading.Condition()
        self.done = False
        args = chromium_args(profile, (["--remote-debugging-pipe"] if pipe else []) + [url])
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

    def open_as_phone(self, url, width, height):
        """Gives the page a phone's screen (exactly width × height, touch) and then loads `url`."""
        targets = self.devtools("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.devtools("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True})["sessionId"]
        self.devtools("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True}, session=self.session)
        self.devtools("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5}, session=self.session)
        self.devtools("Page.navigate", {"url": url}, session=self.session)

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
    browser = Browser(profile, f"{base}#autoplay=1&levels={LEVELS}&seed={SEED}&now={NOW}")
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
    note(f"first visit: {size / 1048576:.2f} MB gzip (page, .js, .wasm and the first collection)")
    if size >= 15 * 1048576:
        fail("the first visit transfers 15 MB or more")

    scratch = tempfile.mkdtemp(prefix="mosivo-web-test.")
    server = start_server(web)
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = os.path.join(scratch, "profile")
    try:
        desk_data = autoplay_step(base, profile, binary, scratch)
        reopen_step(base, profile, binary, desk_data)
        screenshot_step(base, binary, scratch, os.path.join(os.path.dirname(web), "web-test-shot.png"))
    except Exception as error:  # a step that broke is a failure with its reason, never a hang
        fail(f"{type(error).__name__}: {error}")
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(scratch, ignore_errors=True)

    if failures:
        note(f"{len(failures)} failure(s)")
        return 1
    note("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

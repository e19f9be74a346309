#!/usr/bin/env python3
"""The CPU an idle browser tab of the game costs: headless Chromium shows the browser build's home
screen and the page is left alone; the CPU time of all the browser's processes over the measured
seconds, as a share of one core, is printed.

  bench/idle-web.py [SECONDS]      (default 30; build the page first with scripts/web.sh)

MOSIVO_IDLE_WEB_SHOTS=FOLDER keeps a screenshot of the page before and after the measurement there.

Two first visits play, by the page's test options on this loopback address, what the window's
measurement (bench/idle-cpu.sh) has its player play: four levels of the first collection, then
today's daily puzzle. So the measured visit opens on a still home screen: no guide hand points, no
reward glows, and today's marker on the daily strip is a won one. Headless Chromium draws with its
software rasteriser (SwiftShader), so a drawn frame costs more here than on a phone's GPU.
"""
import importlib.util
import os
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The browser test's loopback site and Chromium driver.
_found = importlib.util.spec_from_file_location("webtest", os.path.join(ROOT, "scripts", "web-test.py"))
web = importlib.util.module_from_spec(_found)
_found.loader.exec_module(web)

TICKS = os.sysconf("SC_CLK_TCK")
# What the first visits play: a hand that points, a reward that glows or today's unplayed daily
# puzzle moves on the home screen, and a moving screen is drawn.
FIRST_VISITS = ("#autoplay=1&levels=4", "#autoplay=1&mode=daily-puzzle&levels=1")


def session_cpu_seconds(session):
    """User and system CPU of the processes in the session `session` (the browser's own), by the
    kind of Chromium process (browser, renderer, gpu-process, utility)."""
    kinds = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{pid}/cmdline") as f:
                words = f.read().replace("\0", " ").split()
        except OSError:
            continue
        # After the name: state ppid pgrp session ... utime (14th field overall) stime (15th).
        if int(fields[3]) == session:
            kind = next((w[len("--type="):] for w in words if w.startswith("--type=")), "browser")
            kinds[kind] = kinds.get(kind, 0) + (int(fields[11]) + int(fields[12])) / TICKS
    return kinds


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 30.0
    folder = os.path.join(ROOT, "build", "web")
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit("idle-web: no browser build in build/web: run scripts/web.sh first")
    if not web.chromium_binary():
        sys.exit("idle-web: no Chromium (apt-get install chromium)")
    site = web.Site(folder)
    scratch = tempfile.mkdtemp(prefix="mosivo-idle-web-")
    profile = os.path.join(scratch, "profile")
    try:
        for visit in FIRST_VISITS:
            first = web.Browser(profile, site.url(visit))
            try:
                if not first.wait_for(lambda l: l.startswith("Mosivo stopped"), web.STEP_TIMEOUT):
                    sys.exit(f"idle-web: the visit {visit} did not play its levels")
            finally:
                first.close()
        browser = web.Browser(profile, site.url(), pipe=True)
        try:
            browser.open_as_phone(site.url(), *web.SIZE)
            if not browser.wait_for(lambda l: l.startswith("catalogue:"), web.STEP_TIMEOUT):
                sys.exit("idle-web: the page did not start")
            time.sleep(10)  # the opening curtain and the first downloads settle
            shots = os.environ.get("MOSIVO_IDLE_WEB_SHOTS")
            if shots:
                with open(os.path.join(shots, "idle-web-before.png"), "wb") as f:
                    f.write(browser.screenshot())
            session = browser.proc.pid  # the browser leads a session of its own
            logged = len(browser.lines)
            start_cpu, start = session_cpu_seconds(session), time.monotonic()
            time.sleep(seconds)
            end_cpu, spent = session_cpu_seconds(session), time.monotonic() - start
            by_kind = {k: v - start_cpu.get(k, 0) for k, v in end_cpu.items()}
            used = sum(by_kind.values())
            if shots:
                with open(os.path.join(shots, "idle-web-after.png"), "wb") as f:
                    f.write(browser.screenshot())
            # The page's own frame reports (a line every 300 frames drawn) while it was left alone.
            for line in browser.lines[logged:]:
                if line.startswith("frames:"):
                    print(f"idle-web: page: {line}")
            print(f"idle-web: still home screen left alone for {spent:.0f} s: the browser's processes used "
                  f"{used:.2f} s of CPU, {100 * used / spent:.2f} % of one core ("
                  + ", ".join(f"{k} {100 * v / spent:.2f} %" for k, v in sorted(by_kind.items())) + ")")
        finally:
            browser.close()
    finally:
        site.stop()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The CPU an idle browser tab of the game costs: headless Chromium shows the browser build's home
screen and the page is left alone; the CPU time of all the browser's processes over the measured
seconds, as a share of one core, is printed.

  bench/idle-web.py [SECONDS]      (default 30; build the page first with scripts/web.sh)

A first visit plays the first collection through (by the page's test options, on this loopback
address), so that the measured visit opens on the home screen without the first hour's guide hand;
its collection reward is claimed (the panel's turning rays move), and the next collection's unlock
note stays on show: a still screen. Headless Chromium draws
with its software rasteriser (SwiftShader), so a drawn frame costs more here than on a phone's GPU.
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
# The first visit plays the first collection through: a player that far has no guide hand on the home
# screen (a hand that points moves, and a moving screen is drawn).
LEVELS = int(os.environ.get("MOSIVO_IDLE_WEB_LEVELS", "9"))


def session_cpu_seconds(session):
    """User and system CPU of every process in the session `session` (the browser's own)."""
    total = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # After the name: state ppid pgrp session ... utime (14th field overall) stime (15th).
        if int(fields[3]) == session:
            total += int(fields[11]) + int(fields[12])
    return total / TICKS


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
        first = web.Browser(profile, site.url(f"#autoplay=1&levels={LEVELS}"))
        try:
            if not first.wait_for(lambda l: l.startswith("Mosivo stopped"), web.STEP_TIMEOUT):
                sys.exit("idle-web: the first visit did not play its level")
        finally:
            first.close()
        browser = web.Browser(profile, site.url(), pipe=True)
        try:
            browser.open_as_phone(site.url(), *web.SIZE)
            if not browser.wait_for(lambda l: l.startswith("catalogue:"), web.STEP_TIMEOUT):
                sys.exit("idle-web: the page did not start")
            time.sleep(8)  # the opening curtain and the first downloads settle
            browser.tap(180 * web.SIZE[0] / 540, 650 * web.SIZE[1] / 960)  # "Claim" on the reward panel
            time.sleep(6)
            session = browser.proc.pid  # the browser leads a session of its own
            start_cpu, start = session_cpu_seconds(session), time.monotonic()
            time.sleep(seconds)
            used, spent = session_cpu_seconds(session) - start_cpu, time.monotonic() - start
            print(f"idle-web: still home screen left alone for {spent:.0f} s: the browser's processes used "
                  f"{used:.2f} s of CPU, {100 * used / spent:.2f} % of one core")
        finally:
            browser.close()
    finally:
        site.stop()


if __name__ == "__main__":
    main()

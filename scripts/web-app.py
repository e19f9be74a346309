#!/usr/bin/env python3
"""The web app's own files in a browser build's folder (scripts/web.sh writes the rest):
manifest.webmanifest, packages.js (what the page fetches after start-up and when) and sw.js (the
offline cache, named for the hashes of the build's files).

  web-app.py write OUT VERSION PACKAGES_JSON FIRST...   all three; PACKAGES_JSON lists the packages
                                                       fetched after start-up, FIRST those fetched
                                                       right after it
  web-app.py rehash OUT                                sw.js again, for files changed since
"""
import hashlib
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLACEHOLDER = '/*BUILD*/ { id: "dev", version: "", core: {}, content: {} }'
PAGE = ["index.html", "packages.js", "content-base.js", "content-base.data", "mosivo.js", "mosivo.wasm",
        "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-512.png", "favicon.ico"]
DESCRIPTION = "Picture puzzles, one piece at a time: drag hexagon pieces onto the board until the picture is whole."
COLOUR = "#5c8df2"  # the splash screen's blue


def digest(out, name):
    with open(os.path.join(out, name), "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:16]


def write_worker(out, version, core_names, content_names):
    files = {"core": {n: digest(out, n) for n in core_names},
             "content": {n: digest(out, n) for n in content_names}}
    files["id"] = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    files["version"] = version
    with open(os.path.join(ROOT, "web", "sw.js")) as f:
        template = f.read()
    if PLACEHOLDER not in template:
        raise SystemExit("web-app.py: web/sw.js has lost its BUILD placeholder")
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(template.replace(PLACEHOLDER, json.dumps(files)))
    return files["id"]


def write(out, version, packages, first):
    manifest = {
        "id": "./", "name": "Mosivo", "short_name": "Mosivo", "description": DESCRIPTION, "version": version,
        "start_url": "./", "scope": "./", "display": "fullscreen", "display_override": ["fullscreen", "standalone"],
        "orientation": "portrait", "theme_color": COLOUR, "background_color": COLOUR, "categories": ["games", "puzzle"],
        "icons": [{"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
                  {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
                  {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"}],
    }
    with open(os.path.join(out, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=1)
    build = {"version": version, "base": "content-base",
             "sizes": {"content-base": os.path.getsize(os.path.join(out, "content-base.data")),
                       "mosivo.wasm": os.path.getsize(os.path.join(out, "mosivo.wasm"))},
             "first": first, "packages": packages}
    with open(os.path.join(out, "packages.js"), "w") as f:
        f.write("window.MOSIVO_BUILD = " + json.dumps(build) + ";\n")
    # The installing worker keeps the page and the game (the page has just loaded them: the server
    # answers "not modified"); the content packages are kept as the page fetches them through it.
    core = PAGE
    content = [p["name"] + ext for p in packages for ext in (".js", ".data")]
    return write_worker(out, version, core, content)


def rehash(out):
    with open(os.path.join(out, "sw.js")) as f:
        text = f.read()
    start = text.index("const BUILD = ") + len("const BUILD = ")
    files, _ = json.JSONDecoder().raw_decode(text[start:])
    return write_worker(out, files["version"], list(files["core"]), list(files["content"]))


def main(args):
    if len(args) >= 4 and args[0] == "write":
        print(write(args[1], args[2], json.loads(args[3]), args[4:]))
    elif len(args) == 2 and args[0] == "rehash":
        print(rehash(args[1]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

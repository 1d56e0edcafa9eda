#!/usr/bin/env python3
"""The app's resident memory on the home screen in a window.

Usage: xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/app_rss.py BUILD_DIR [RUNS] [--map]

Each run starts a stand-in, makes a player there (nickname chosen, tutorial done, today's bonus taken) and leaves the
app's store saying that the last login was that device's guest login, so that `dozuzezo` in a window logs in at its
start and comes to the home screen. Once the stand-in has answered the home screen's requests and the app's memory
has kept still for 3 s, it reads /proc/PID/smaps_rollup (resident, proportional, private) and, with --map, the
largest resident mappings of /proc/PID/smaps. Prints each run and the medians in MiB.
"""

import json
import os
import re
import select
import signal
import subprocess
import sys
import time
import urllib.request

from app_runs import medians_in_window

# The home screen's own request, once it shows; the deadline of the whole login.
HOME_SIGN = "Load_on_load_welcome"
DEADLINE_S = 90


def rollup(pid):
    """Resident, proportional and private resident kB of the process."""
    figures = {}
    for line in open(f"/proc/{pid}/smaps_rollup"):
        parts = line.split()
        if len(parts) == 3 and parts[2] == "kB":
            figures[parts[0].rstrip(":")] = int(parts[1])
    private = figures.get("Private_Clean", 0) + figures.get("Private_Dirty", 0)
    return figures["Rss"], figures["Pss"], private


def mappings(pid):
    """Resident kB per mapped file (or [heap], [anon] ...), largest first."""
    sizes = {}
    name = None
    for line in open(f"/proc/{pid}/smaps"):
        parts = line.split()
        if not parts[0].endswith(":") or "-" in parts[0]:
            name = parts[5] if len(parts) > 5 else "[anon]"
            name = os.path.basename(name) if name.startswith("/") else name
        elif parts[0] == "Rss:":
            sizes[name] = sizes.get(name, 0) + int(parts[1])
    return sorted(sizes.items(), key=lambda item: -item[1])


def control(root, path, body):
    request = urllib.request.Request(root.rstrip("/") + path, data=json.dumps(body).encode(), method="POST",
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.load(answer)


def wait_for_line(stream, sign, deadline):
    """Reads the stand-in's request log until a line holds the sign."""
    pending = b""
    while time.monotonic() < deadline:
        if not select.select([stream], [], [], max(0.0, deadline - time.monotonic()))[0]:
            break
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            break
        pending += chunk
        if sign.encode() in pending:
            return True
        pending = pending[-len(sign):]
    return False


def settled(pid, deadline):
    """Waits until the resident size kept within 64 kB for 3 s; gives the rollup."""
    last, since = None, time.monotonic()
    while time.monotonic() < deadline:
        figures = rollup(pid)
        if last is None or abs(figures[0] - last[0]) > 64:
            last, since = figures, time.monotonic()
        elif time.monotonic() - since >= 3:
            return figures
        time.sleep(0.25)
    raise RuntimeError("the app's memory did not settle")


def run(build, work, show_map):
    with open(f"{work}/key", "w") as key:
        key.write("key-of-the-rss-bench\n")
    standin = subprocess.Popen([f"{build}/src/main/dozuzezo-standin", "--port", "0", "--data", work,
                                "--realtime-key-file", f"{work}/key"], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    app = None
    try:
        root = re.search(r"http://[^/ ]+/", standin.stdout.readline().decode()).group(0)
        device = "rss-bench-device"
        control(root, "/_control/players", {"device": device, "pseudo": "Measured", "tutoriel": None})
        os.makedirs(f"{work}/storage/stores")
        with open(f"{work}/storage/stores/TolmireVandroCache.json", "w") as store:
            json.dump({"autoLog": "mobile", "uuid2": device}, store)
        app = subprocess.Popen([f"{build}/src/main/dozuzezo", "--set", f"folders.storage={work}/storage", "--set",
                                f"folders.caches={work}/caches", "--set", f"config.gatewayURLRoot={root}"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + DEADLINE_S
        if not wait_for_line(standin.stderr, HOME_SIGN, deadline):
            raise RuntimeError("the app did not come to the home screen")
        figures = settled(app.pid, deadline)
        if show_map:
            for name, kb in mappings(app.pid)[:16]:
                print(f"    {kb / 1024:7.1f} MiB  {name}")
        return tuple(f / 1024 for f in figures)
    finally:
        if app is not None:
            app.send_signal(signal.SIGTERM)
            app.wait(timeout=30)
        standin.terminate()
        standin.wait()


def main():
    args = [a for a in sys.argv[1:] if a != "--map"]
    show_map = "--map" in sys.argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    build = args[0]
    runs = int(args[1]) if len(args) > 1 else 3
    return medians_in_window("app_rss", runs, lambda work: run(build, work, show_map),
                             "resident {:.1f} MiB, proportional {:.1f} MiB, private {:.1f} MiB")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The app at rest in a window: CPU and wake-ups per second, and the time from SIGTERM to its end.

Usage: xvfb-run -a python3 bench/app_idle.py BUILD_DIR [SECONDS] [RUNS]

Each run starts a stand-in and the app against it (the login page), lets it settle for 3 s, reads the app's
CPU time and its threads' context switches over SECONDS (20), then sends SIGTERM and times the exit. Prints
each run and the medians. The audio driver is whatever the environment gives SDL (SDL_AUDIODRIVER).
"""

import os
import signal
import subprocess
import sys
import time

from app_runs import medians_in_window


def usage(pid):
    ticks = sum(int(v) for v in open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[11:13])
    switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        for line in open(f"/proc/{pid}/task/{task}/status"):
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                switches += int(line.split()[1])
    return ticks / os.sysconf("SC_CLK_TCK"), switches


def run(build, seconds, work):
    with open(f"{work}/key", "w") as key:
        key.write("key-of-the-idle-bench\n")
    standin = subprocess.Popen([f"{build}/src/main/dozuzezo-standin", "--port", "0", "--data", work,
                                "--realtime-key-file", f"{work}/key"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    try:
        root = standin.stdout.readline().split()[-1]
        app = subprocess.Popen([f"{build}/src/main/dozuzezo", "--set", f"folders.storage={work}/storage", "--set",
                                f"folders.caches={work}/caches", "--set", f"config.gatewayURLRoot={root}"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(3)
        cpu0, woke0 = usage(app.pid)
        start = time.monotonic()
        time.sleep(seconds)
        cpu1, woke1 = usage(app.pid)
        elapsed = time.monotonic() - start
        sent = time.monotonic()
        app.send_signal(signal.SIGTERM)
        app.wait(timeout=30)
        ended = time.monotonic() - sent
        return 100 * (cpu1 - cpu0) / elapsed, (woke1 - woke0) / elapsed, ended * 1000
    finally:
        standin.terminate()
        standin.wait()


def main():
    build = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    return medians_in_window("app_idle", runs, lambda work: run(build, seconds, work),
                             "cpu {:.2f} %, {:.0f} wake-ups/s, ended {:.0f} ms after SIGTERM")


if __name__ == "__main__":
    sys.exit(main())

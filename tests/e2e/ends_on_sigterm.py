#!/usr/bin/env python3
"""The app in a window ends, cleanly, soon after SIGTERM.

Usage: ends_on_sigterm.py DOZUZEZO [GUARD_SECONDS]

Runs the program (SDL's offscreen and dummy drivers come from the environment) with folders of its own and a
gateway that refuses at once, waits until its loop has run an HTTP transfer, sends SIGTERM and waits for the
exit. The guard (1.5 s) is generous against the time it takes (bench/app_idle.py measures it); an exit status
other than 0 or a later end fails.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time


def main():
    program = sys.argv[1]
    guard = float(sys.argv[2]) if len(sys.argv) > 2 else 1.5
    with tempfile.TemporaryDirectory(prefix="doz-sigterm-") as work:
        app = subprocess.Popen(
            [program, "--set", f"folders.storage={work}/storage", "--set", f"folders.caches={work}/caches",
             "--set", "config.gatewayURLRoot=http://127.0.0.1:1/"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            # The first refused request is answered on the loop: the app is up and turning.
            for line in app.stderr:
                if "gateway: request failed" in line:
                    break
            else:
                print(f"ends_on_sigterm: the app ended first (status {app.wait()})", file=sys.stderr)
                return 1
            sent = time.monotonic()
            app.send_signal(signal.SIGTERM)
            try:
                status = app.wait(timeout=guard)
            except subprocess.TimeoutExpired:
                print(f"ends_on_sigterm: still running {guard} s after SIGTERM", file=sys.stderr)
                return 1
            took = time.monotonic() - sent
            print(f"ended {took * 1000:.0f} ms after SIGTERM, status {status}")
            if status != 0:
                print(f"ends_on_sigterm: the app ended with status {status}", file=sys.stderr)
                return 1
            return 0
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()


if __name__ == "__main__":
    sys.exit(main())

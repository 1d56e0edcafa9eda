#!/usr/bin/env python3
"""A headless run waits for the servers: its frames never outrun the answers.

Usage: headless_waits_for_answers.py DOZUZEZO STANDIN

Starts a stand-in, runs the app headless for 400 frames against it and keeps the last frame (the login page);
then delays every gateway answer by 700 ms and runs it again. The fake clock moves only once the answers are in, so
both runs draw the same frame; frames that ran on without them would end on the splash.
"""

import json
import subprocess
import sys
import tempfile
import urllib.request


def main():
    program, standin_program = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="doz-headless-") as work:
        with open(f"{work}/key", "w") as key:
            key.write("key-of-the-headless-test\n")
        standin = subprocess.Popen([standin_program, "--port", "0", "--data", work, "--realtime-key-file",
                                    f"{work}/key"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            root = standin.stdout.readline().split()[-1]

            def run(name):
                subprocess.run([program, "--headless", "--frames", "400", "--set",
                                f"folders.storage={work}/{name}-storage", "--set",
                                f"folders.caches={work}/{name}-caches", "--set", f"config.gatewayURLRoot={root}",
                                "--screenshot", f"{work}/{name}.png"], check=True, stderr=subprocess.DEVNULL,
                               timeout=120)
                with open(f"{work}/{name}.png", "rb") as png:
                    return png.read()

            prompt = run("prompt")
            fault = json.dumps({"path": "/gateway.php", "kind": "delay", "delayMs": 700}).encode()
            request = urllib.request.Request(root + "_control/faults", data=fault,
                                             headers={"Content-Type": "application/json"})
            urllib.request.urlopen(request, timeout=10).read()
            late = run("late")
            if late != prompt:
                print("headless_waits_for_answers: with answers 700 ms late the last frame differs", file=sys.stderr)
                return 1
            return 0
        finally:
            standin.terminate()
            standin.wait()


if __name__ == "__main__":
    sys.exit(main())

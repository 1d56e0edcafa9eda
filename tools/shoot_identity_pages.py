#!/usr/bin/env python3
"""Draws the identity stand-ins' browser pages for docs/screens: the Google authorisation page as the app's sign-in
opens it, and a Game Center leaderboard with a score. Starts its own stand-in on a free loopback port; needs
wkhtmltoimage (Debian's wkhtmltopdf), xvfb-run and ImageMagick.

    python3 tools/shoot_identity_pages.py [--build build] [--out docs/screens]
"""
import argparse
import json
import os
import socket
import subprocess
import tempfile
import time
import urllib.parse
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def shoot(url, path):
    subprocess.run(["xvfb-run", "-a", "wkhtmltoimage", "--quiet", "--width", "768", "--height", "900", url, path],
                   check=True)
    # wkhtmltoimage writes its PNGs uncompressed.
    subprocess.run(["convert", path, "-strip", "-define", "png:compression-level=9", path], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--out", default="docs/screens")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as data:
        key = os.path.join(data, "realtime.key")
        with open(key, "w") as f:
            f.write("shoot-identity-pages-key")
        os.chmod(key, 0o600)
        port = free_port()
        root = f"http://127.0.0.1:{port}/"
        standin = subprocess.Popen([os.path.join(args.build, "src/main/dozuzezo-standin"), "--port", str(port),
                                    "--data", data, "--realtime-key-file", key], stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                try:
                    urllib.request.urlopen(root + "check_connect.php", timeout=1)
                    break
                except OSError:
                    time.sleep(0.1)
            query = urllib.parse.urlencode({
                "client_id": "dozuzezo-desktop.apps.standin",
                "response_type": "code",
                "scope": "https://www.googleapis.com/auth/userinfo.profile",
                "redirect_uri": "http://127.0.0.1:49152/",
                "state": "c2hvb3Q",
                "code_challenge": "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
                "code_challenge_method": "S256",
            })
            shoot(root + "o/oauth2/auth?" + query, os.path.join(args.out, "google-authorisation-page.png"))
            for account, score in (("nora", 1016), ("otto", 984)):
                request = urllib.request.Request(root + "gamecenter/authenticate", data=json.dumps(
                    {"account": account, "secret": account + "-secret", "alias": account.title()}).encode(),
                    headers={"Content-Type": "application/json"})
                session = json.load(urllib.request.urlopen(request))["session"]
                request = urllib.request.Request(root + "gamecenter/scores", data=json.dumps(
                    {"session": session, "leaderboard": "DozuzeZO", "score": score}).encode(),
                    headers={"Content-Type": "application/json"})
                urllib.request.urlopen(request)
            shoot(root + "gamecenter/leaderboard?id=DozuzeZO", os.path.join(args.out, "gamecenter-leaderboard.png"))
        finally:
            standin.terminate()
            standin.wait()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the stand-in's social network pages as a browser shows them: the login dialog the app's Facebook login
opens, and the feed dialog of a post, into docs/screens/facebook-login-dialog.png and facebook-feed-dialog.png.

The stand-in runs as scripts/run starts it, on a free port in a folder of its own; a user of its social network is
made through its control routes and logged in by the login form, as a person would; the pages are drawn by
wkhtmltoimage (which needs an X server):

    xvfb-run -a python3 tools/shoot_social_pages.py [--build build] [--out docs/screens]
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

HERE = pathlib.Path(__file__).resolve().parent.parent


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def start_standin(program, work):
    err = open(work / "standin.log", "wb")
    key_file = work / "realtime.key"
    key_file.write_text("dozuzezo-local-realtime-key\n")
    key_file.chmod(0o600)
    process = subprocess.Popen([str(program), "--port", "0", "--data", str(work / "data"), "--realtime-key-file",
                                str(key_file)], stdout=subprocess.PIPE,
                               stderr=err, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        line = process.stdout.readline().decode().strip()
        if line.startswith("listening on "):
            return process, line[len("listening on "):].rstrip("/") + "/"
        if process.poll() is not None:
            break
    process.kill()
    raise SystemExit(f"the stand-in did not start; see {work / 'standin.log'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(HERE / "build"))
    parser.add_argument("--out", default=str(HERE / "docs/screens"))
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        work = pathlib.Path(folder)
        process, root = start_standin(pathlib.Path(args.build) / "src/main/dozuzezo-standin", work)
        try:
            control = urllib.request.Request(root + "_control/facebook/users", method="POST",
                                             data=json.dumps({"name": "Ana Lima", "email": "ana@social.test",
                                                              "password": "secret1"}).encode(),
                                             headers={"Content-Type": "application/json"})
            urllib.request.urlopen(control).read()
            success = root + "graph/connect/login_success.html"
            login = root + "graph/dialog/oauth?" + urllib.parse.urlencode(
                {"client_id": "100000000000000", "redirect_uri": success, "scope": "basic_info,email",
                 "response_type": "token", "display": "touch"})
            # The login, as the form sends it: its cookie opens the feed dialog.
            opener = urllib.request.build_opener(NoRedirect)
            form = urllib.parse.urlencode({"client_id": "100000000000000", "redirect_uri": success,
                                           "scope": "basic_info,email", "email": "ana@social.test",
                                           "pass": "secret1", "login": "1"}).encode()
            try:
                opener.open(urllib.request.Request(root + "graph/dialog/oauth", data=form))
                raise SystemExit("the login form did not redirect")
            except urllib.error.HTTPError as redirect:
                cookie = redirect.headers["Set-Cookie"].split(";")[0]
            feed = root + "graph/dialog/feed?" + urllib.parse.urlencode(
                {"app_id": "100000000000000", "name": "Victory on Tolmire Derav", "caption": "The card duel game",
                 "description": "Three rounds to none!", "link": root + "parrainage.php?parrain=ANA1",
                 "display": "touch", "redirect_uri": success})
            for address, name, extra in ((login, "facebook-login-dialog.png", []),
                                         (feed, "facebook-feed-dialog.png", ["--cookie", *cookie.split("=", 1)])):
                subprocess.run(["wkhtmltoimage", "--quiet", "--width", "768", "--height", "1024", *extra, address,
                                str(out / name)], check=True)
                print(out / name)
        finally:
            process.terminate()
            process.wait(timeout=10)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Plays the app's new-user path in a real window, as a person does, and writes a screenshot of the window at
each step.

The real-time server and the stand-in web services run as the programs scripts/run starts. The app runs in
dozuzezo-app-peer --window: the whole app in a real SDL window on the real clock, which answers where each object is
drawn in window coordinates. Every click and key goes through the X server into that window (xdotool), and every
screenshot is of the window itself (ImageMagick's import). Nothing waits a fixed time: each step waits for what it
needs (a screen, an object that shows and keeps still), with a deadline.

The full path: the login page, the sign-up form, the nickname, the tutorial step by step, the home screen, a whole
duel against the computer to its result and back home, then every entry of the player panel's menu opened and closed
by its close button, and again by the back key (Escape), and last the log-out. What a person would be stuck on (a
close button that does nothing, a back key that only offers to quit) is reported, and the path goes on.
--short: the login page, sign-up, nickname, home (the tutorial closed), one menu entry opened and closed both ways.

Run it under an X server:

    xvfb-run -a python3 tools/play_new_user.py [--short] [--build build] [--out docs/screens]

Exit status: 0 when every step worked, 1 when a step failed or a screen could not be left, 2 on wrong use.
"""

import argparse
import ctypes
import os
import pathlib
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = pathlib.Path(__file__).resolve().parent.parent

# The player panel's menu: each entry's icon, the screen it opens and how it reads on the screenshots.
MENU = [
    ("options", "options"),
    ("tutoriel", "tutoriel"),
    ("aide", "screenWebView"),
    ("classement", "classement"),
    ("historique", "history"),
    ("recrutement", "boutiqueSocial"),
    ("communaute", "community"),
    ("liaison", "liaisons"),
]
# The names the app gives its close buttons.
CLOSERS = ["btnClose", "btnFermer", "close"]
SHORT_ENTRY = "communaute"


class Failure(Exception):
    """A step that could not be done: the path stops."""


def log(text):
    print(text, flush=True)


def read_line(stream, deadline, what):
    """One line of a child's pipe, waiting at most until the deadline."""
    line = b""
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise Failure(f"{what}: no answer in time")
        byte = os.read(stream.fileno(), 1)
        if not byte:
            raise Failure(f"{what}: the program ended")
        line += byte
    return line.decode("utf-8", "replace").rstrip("\n")


def die_with_parent():
    """In the child before it runs: it ends when this script does, even killed (a test's time limit)."""
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def start_server(command, log_path, env=None):
    """A server that prints "listening on ADDRESS" first: the process and the address."""
    err = open(log_path, "wb")
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=err, stdin=subprocess.DEVNULL, env=env,
                               preexec_fn=die_with_parent)
    deadline = time.monotonic() + 20
    while True:
        line = read_line(process.stdout, deadline, pathlib.Path(command[0]).name)
        if line.startswith("listening on "):
            break
    # The rest of its standard output goes to its log.
    threading.Thread(target=lambda: shutil.copyfileobj(process.stdout, err), daemon=True).start()
    return process, line[len("listening on "):]


class Peer:
    """dozuzezo-app-peer in a window, driven by its command lines."""

    def __init__(self, program, gateway, log_path, env):
        self.err = open(log_path, "wb")
        self.log_path = log_path
        self.process = subprocess.Popen([program, "--gateway-root", gateway, "--window"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.err, env=env, preexec_fn=die_with_parent)
        ready = read_line(self.process.stdout, time.monotonic() + 30, "the app peer")
        if ready != "ready":
            raise Failure(f"the app peer said {ready!r} instead of ready; see {log_path}")

    def call(self, command, seconds=60):
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()
        answer = read_line(self.process.stdout, time.monotonic() + seconds, f"the app peer, on {command!r}")
        if answer.startswith("error "):
            raise PeerError(answer[len("error "):].replace("\\n", "\n").replace("\\\\", "\\"))
        if answer == "ok":
            return ""
        if answer.startswith("ok "):
            return answer[3:].replace("\\n", "\n").replace("\\\\", "\\")
        raise Failure(f"the app peer answered {answer!r} to {command!r}")

    def stop(self):
        try:
            self.call("quit", 10)
        except (Failure, OSError):
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class PeerError(Failure):
    """The peer refused or could not do a command."""


class Player:
    """A person at the window: clicks where things are drawn, types, presses keys, takes screenshots."""

    def __init__(self, peer, out, prefix):
        self.peer = peer
        self.out = out
        self.prefix = prefix
        self.shots = 0
        self.faults = []
        self.back_popup_shot = False
        self.window = peer.call("window")

    @staticmethod
    def run(*command):
        try:
            subprocess.run(command, check=True, timeout=30, stdout=subprocess.DEVNULL)
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as error:
            raise Failure(f"{' '.join(command)}: {error}") from error

    def xdotool(self, *args):
        self.run("xdotool", *args)

    def where(self, path, ms=10000):
        return self.where_any([path], ms)[0]

    def where_any(self, paths, ms=10000):
        """Where the first of the paths that is on the stage is drawn, and that path."""
        answer = self.peer.call(f"where {','.join(paths)} {ms}", ms / 1000 + 30).split()
        return tuple(int(v) for v in answer[:4]), (answer[4] if len(answer) > 4 else paths[0])

    def focus(self):
        # No window manager under Xvfb: the keyboard goes to the window once it has the input focus.
        try:
            self.xdotool("windowfocus", self.window)
        except Failure as error:
            # The keys still reach the window under the pointer.
            log(f"  (no input focus: {error})")

    def click_at(self, area):
        x, y, w, h = area
        cx, cy = x + w // 2, y + h // 2
        self.xdotool("mousemove", "--window", self.window, str(cx), str(cy), "click", "1")
        return cx, cy

    def click(self, path, ms=10000):
        """Clicks the middle of where the object is drawn; gives the point."""
        return self.click_at(self.where(path, ms))

    def type_into(self, path, text):
        self.click(path)
        self.xdotool("type", "--delay", "15", text)

    def key(self, name):
        self.xdotool("mousemove", "--window", self.window, "5", "5", "key", name)

    def wait(self, keys, seconds=30):
        """Waits until one of the screens (keys joined by ',') shows; gives its key."""
        shown = self.peer.call(f"wait {keys} {int(seconds * 10)}", seconds + 30)
        return shown or keys

    def popup(self):
        shown = self.peer.call("popup")
        return None if shown == "none" else shown

    def shoot(self, name, still=None):
        """A screenshot of the window, once the object of `still` (a path) shows and keeps still."""
        if still:
            self.where(still)
        self.shots += 1
        path = self.out / f"{self.prefix}-{self.shots:02d}-{name}.png"
        self.run("import", "-window", self.window, str(path))
        log(f"  screenshot {path.relative_to(HERE) if path.is_relative_to(HERE) else path}")

    def fault(self, text):
        if text not in self.faults:
            self.faults.append(text)
        log(f"  FAULT: {text}")

    def dismiss_popups(self, where_from):
        """Any popup that came: shot, reported, and closed by its first button."""
        for _ in range(5):
            shown = self.popup()
            if not shown:
                return
            log(f"  a popup on {where_from}: {shown}")
            self.shoot("popup", "@popup/0")
            self.click("@popup/0")
            self.peer.call("gone @popup/0 10000", 40)

    def leave(self, screen, home="welcome"):
        """Clicks the screen's close button; true when it led home."""
        try:
            area, path = self.where_any([f"{screen}/{name}" for name in CLOSERS])
        except PeerError:
            self.fault(f"{screen}: no close button ({', '.join(CLOSERS)}) shows")
            return False
        name = path.rsplit("/", 1)[-1]
        point = self.click_at(area)
        try:
            self.wait(home, 5)
            log(f"  closed {screen} by its {name} at {point}")
            return True
        except PeerError:
            self.fault(f"{screen}: its close button {name} (drawn at {area[0]},{area[1]} {area[2]}x{area[3]}) "
                       f"did nothing when clicked at {point}, where a click reaches "
                       f"{self.peer.call(f'hit {point[0]} {point[1]}')}")
            return False

    def back(self, screen, home="welcome"):
        """The back key (Escape on a desktop); true when it led home."""
        self.key("Escape")
        try:
            if self.wait(f"{home},@popup", 5) == home:
                log(f"  left {screen} by the back key")
                return True
        except PeerError:
            pass
        shown = self.popup()
        if shown:
            self.fault(f"{screen}: the back key shows a popup instead of going back: {shown}")
            # The same popup over every screen: one picture of it.
            if not self.back_popup_shot:
                self.back_popup_shot = True
                self.shoot(f"{screen}-back-popup")
            # The last button refuses to quit.
            self.click_at(self.where_any([f"@popup/{n}" for n in range(3, -1, -1)])[0])
            self.peer.call("gone @popup/0 10000", 40)
        else:
            self.fault(f"{screen}: the back key did nothing")
        return False


def sign_up(player, short):
    log("login page")
    player.wait("loginpage", 60)
    player.focus()
    player.shoot("login", "loginpage/btnInscription")
    player.click("loginpage/btnInscription")
    log("sign-up form")
    player.type_into("loginpage/formInscription/login", "Newcomer")
    player.type_into("loginpage/formInscription/password", "s3cret-pass")
    player.type_into("loginpage/formInscription/mail", "newcomer@mail.test")
    player.click("loginpage/formInscription/cgu")
    player.shoot("signup", "loginpage/formInscription/btnInscrire")
    player.click("loginpage/formInscription/btnInscrire")
    try:
        player.wait("choixPseudo", 30)
    except PeerError:
        player.shoot("signup-refused")
        raise Failure(f"the sign-up did not lead to the nickname: {player.popup() or player.peer.call('screen')}")
    log("nickname")
    player.shoot("nickname", "choixPseudo/btnContinuer")
    player.click("choixPseudo/btnContinuer")
    shown = player.wait("dgr,tutoriel,welcome", 30)
    if shown == "dgr":
        log("daily bonus")
        player.shoot("daily-bonus", "@action")
        player.click("@action")
        shown = player.wait("tutoriel,welcome", 30)
    if shown == "tutoriel":
        tutorial(player, short)
    player.wait("welcome", 30)
    player.dismiss_popups("the home screen")
    log("home")
    player.shoot("home", "@action")


def tutorial(player, short):
    log("tutorial")
    player.where("tutoriel/btnFermer", 20000)
    if short:
        player.shoot("tutorial", "tutoriel/btnFermer")
        if not player.leave("tutoriel"):
            player.back("tutoriel")
        return
    for step in range(1, 12):
        # A step has played once its button keeps still (the animation holds the button); past the last one the
        # tutorial ends on the home screen.
        area, path = player.where_any(["tutoriel/bouton_suivant", "@action"], 20000)
        if path == "@action":
            return
        player.shoot(f"tutorial-{step}")
        player.click_at(area)
    raise Failure("the tutorial did not end after 11 steps")


def duel(player):
    log("duel against the computer")
    player.click("@action")
    if player.wait("matchmaking,gameinterface", 30) == "matchmaking":
        player.shoot("matchmaking")
    player.wait("gameinterface", 60)
    player.shoot("duel-start")
    shot = set()
    names = {"choose": "duel-choose", "send": "duel-send", "keep": "duel-dice", "result": "duel-result",
             "next": "duel-result", "popup": "duel-popup"}
    moves = 0
    stuck = 0
    while True:
        answer = player.peer.call("duel 30000", 90).split()
        state = answer[0]
        if state == "none":
            break
        if state == "wait":
            stuck += 1
            player.dismiss_popups("the duel")
            if stuck > 3:
                player.shoot("duel-stuck")
                raise Failure("the duel asked for no move for 2 minutes")
            continue
        stuck = 0
        area = tuple(int(v) for v in answer[1:])
        if state in names and (state not in shot or state == "popup"):
            shot.add(state)
            player.shoot(names[state])
            if state == "popup":
                log(f"  a popup in the duel: {player.popup()}")
        player.click_at(area)
        moves += 1
        if state == "result":
            try:
                player.wait("welcome", 5)
            except PeerError:
                player.fault(f"the duel's result: its close button (drawn at {area}) did nothing")
                player.back("the duel's result")
            break
        if state == "next":
            # No close button: the result leads on (the chest).
            shown = player.wait("welcome,coffre,boutique,matchmaking", 20)
            if shown != "welcome":
                log(f"  the result led to {shown}")
                player.shoot(shown, shown)
                if not player.leave(shown) and not player.back(shown):
                    give_up(player, shown)
            break
        if moves > 300:
            raise Failure("the duel did not end after 300 moves")
    player.wait("welcome", 30)
    player.dismiss_popups("the home screen after the duel")
    log(f"  back home after {moves} moves")
    player.shoot("home-after-duel", "@action")


def open_menu(player):
    player.click("@panel/txt_info")
    player.where("@panel/menu_logout")


def menu(player, entries, shots):
    for entry, screen in entries:
        for way in ("close button", "back key"):
            log(f"menu: {entry}, left by its {way}")
            open_menu(player)
            if way == "close button" and shots:
                player.shoot("menu", "@panel/menu_logout")
            player.click(f"@panel/menu_{entry}")
            try:
                player.wait(screen, 20)
            except PeerError as error:
                player.fault(f"the menu entry {entry} did not open {screen}: {error}")
                player.shoot(f"{entry}-not-opened")
                continue
            player.dismiss_popups(screen)
            if way == "close button":
                # The panel's menu closes in 0.3 s: the shot waits for its tab to keep still, where it shows.
                try:
                    player.where("@panel/txt_info", 1500)
                except PeerError:
                    pass  # a screen without the panel
                player.shoot(entry, screen)
                if not player.leave(screen):
                    if not player.back(screen):
                        give_up(player, screen)
            elif not player.back(screen):
                if not player.leave(screen):
                    give_up(player, screen)
            player.wait("welcome", 20)
            player.dismiss_popups("the home screen")
            shots = False


def give_up(player, screen):
    """A dead end: home through the screen manager, which a person cannot do."""
    player.fault(f"{screen}: a dead end, neither its close button nor the back key leads back")
    player.peer.call("show welcome")


def log_out(player):
    log("menu: logout")
    open_menu(player)
    player.click("@panel/menu_logout")
    player.wait("loginpage", 30)
    player.shoot("logged-out", "loginpage/btnInscription")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--short", action="store_true", help="the short path the test suite runs")
    parser.add_argument("--build", default=str(HERE / "build"), help="the build folder (default: build)")
    parser.add_argument("--out", help="where the screenshots go (default: docs/screens; --short: a temporary folder)")
    parser.add_argument("--prefix", default="newuser", help="the screenshots' name prefix (default: newuser)")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("play_new_user: no X display; run it as xvfb-run -a python3 tools/play_new_user.py", file=sys.stderr)
        return 2
    for tool in ("xdotool", "import"):
        if not shutil.which(tool):
            print(f"play_new_user: {tool} is missing (scripts/setup installs it)", file=sys.stderr)
            return 2
    build = pathlib.Path(args.build).resolve()
    programs = {name: build / path for name, path in (("realtime", "src/main/dozuzezo-realtime"),
                                                     ("standin", "src/main/dozuzezo-standin"),
                                                     ("peer", "tests/dozuzezo-app-peer"))}
    for program in programs.values():
        if not program.exists():
            print(f"play_new_user: {program} is not built", file=sys.stderr)
            return 2

    work = pathlib.Path(tempfile.mkdtemp(prefix="doz-play-"))
    out = pathlib.Path(args.out).resolve() if args.out else (work / "screens" if args.short else HERE / "docs/screens")
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob(f"{args.prefix}-*.png"):
        old.unlink()
    children = []
    peer = None
    finished = False
    started = time.monotonic()
    try:
        key_file = work / "realtime.key"
        key_file.write_text("dozuzezo-local-realtime-key\n")
        key_file.chmod(0o600)
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            standin_port = probe.getsockname()[1]
        realtime, realtime_address = start_server(
            [str(programs["realtime"]), "--port", "0", "--content", str(HERE / "assets/content"), "--standin-port",
             str(standin_port), "--token-key-file", str(key_file)], work / "realtime.log")
        children.append(realtime)
        standin, standin_url = start_server(
            [str(programs["standin"]), "--port", str(standin_port), "--data", str(work),
             "--realtime-address", realtime_address, "--realtime-key-file", str(key_file)], work / "standin.log")
        children.append(standin)
        env = dict(os.environ, SDL_VIDEODRIVER="x11")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        peer = Peer(str(programs["peer"]), standin_url, work / "app.log", env)
        peer.call("launch")
        player = Player(peer, out, args.prefix)
        sign_up(player, args.short)
        if args.short:
            menu(player, [e for e in MENU if e[0] == SHORT_ENTRY], False)
        else:
            duel(player)
            menu(player, MENU, True)
            log_out(player)
        log(f"done in {time.monotonic() - started:.0f} s: {player.shots} screenshots in {out}")
        if player.faults:
            log(f"{len(player.faults)} faults a person meets:")
            for text in player.faults:
                log(f"  - {text}")
            log(f"  the programs' logs are in {work}")
            return 1
        finished = True
        return 0
    except Failure as error:
        log(f"play_new_user: {error}")
        if peer:
            try:
                screen = peer.call("screen", 10)
                log(f"  the screen is {screen!r}, popup: {peer.call('popup', 10)}")
                # What the screen holds, by name and where it is drawn, for finding the object that was missed.
                (work / "screen-tree.txt").write_text(peer.call(f"tree {screen}", 10))
            except Failure:
                pass
        log(f"  the programs' logs are in {work}")
        return 1
    finally:
        if peer:
            peer.stop()
        for child in children:
            child.terminate()
        for child in children:
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
        # The logs and the stand-in's data stay only when something went wrong.
        if finished:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Black-box tests of the real Linux buzzel's Wayland path on its own headless sway.

Usage: overlay_blackbox.py CASE.VARIANT BUZZEL WAYLAND_INPUT
Each test starts a private sway (headless backend, pixman renderer, no input devices) as nobody,
since sway refuses to run as root, and runs buzzel, grim, wev and the input client as nobody too,
in a fresh temporary folder; it stops everything it started. The outputs' background is white, so
anything else on a screenshot is a fly. Exit code 0 when the case passes.
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_checks import (Failure, blobs, check, check_flies, end_run, finish, finish_clean,  # noqa: E402
                           lines_of, log_messages, moved_flies, png, start_xvfb, stop_all, wait_for_flies,
                           wait_until)

NOBODY = 65534
OUTPUT = (1280, 720)
KEY_A = 30  # evdev code; wev shows it plus 8
# A share of half-covered pixels this large means the flies were magnified, not drawn at the scale.
MAX_SOFT_SHARE_AT_SCALE = 0.35


def as_nobody(args):
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + args


class Session:
    """One case's sway and every process started on it; stop() ends them all, sway last."""

    def __init__(self, workdir, exe, input_client):
        self.workdir, self.exe, self.input_client = workdir, exe, input_client
        self.rundir = os.path.join(workdir, "run")  # buzzel's current folder: the log goes here
        self.runtime = os.path.join(workdir, "xdg")
        for d in (self.rundir, self.runtime):
            os.mkdir(d, 0o700)
            os.chown(d, NOBODY, NOBODY)
        os.chmod(workdir, 0o755)
        self.procs = []
        self.sway = None
        self.xvfb = None
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK")}
        self.env["XDG_RUNTIME_DIR"] = self.runtime

    def start(self, outputs=1, scale=1, xwayland=False):
        config = os.path.join(self.workdir, "sway.conf")
        lines = ["xwayland " + ("enable" if xwayland else "disable"), "default_border none",
                 "output * bg #ffffff solid_color",
                 "output HEADLESS-1 mode %dx%d pos 0 0 scale %d" % (OUTPUT + (scale,))]
        if outputs > 1:
            lines.append("output HEADLESS-2 mode %dx%d pos %d 0" % (OUTPUT + (OUTPUT[0] // scale,)))
        with open(config, "w") as f:
            f.write("\n".join(lines) + "\n")
        os.chmod(config, 0o644)
        env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman",
                   WLR_HEADLESS_OUTPUTS=str(outputs))
        self.sway = subprocess.Popen(as_nobody(["sway", "-c", config]), env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.workdir, "sway.log"), "w"))
        def socket():
            check(self.sway.poll() is None, "sway ended: %s" % open(os.path.join(self.workdir, "sway.log")).read()[-2000:])
            names = [n for n in os.listdir(self.runtime) if re.fullmatch(r"wayland-\d+", n)]
            ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
            return names and ipc and (names[0], ipc[0])
        name, ipc = wait_until("sway's sockets", socket, 20)
        self.env["WAYLAND_DISPLAY"] = name
        self.env["SWAYSOCK"] = ipc
        # The outputs are configured once the IPC answers with them.
        wait_until("sway's outputs", lambda: len(self.outputs()) == outputs, 10)

    def start_xvfb(self):
        """An X display beside sway, as a desktop with both would have."""
        self.xvfb, self.env["DISPLAY"] = start_xvfb("640x480x24", ["-ac"])

    def spawn(self, args, env=None, **kwargs):
        proc = subprocess.Popen(as_nobody(args), env=env or self.env, stdin=kwargs.pop("stdin", subprocess.DEVNULL),
                                **kwargs)
        self.procs.append(proc)
        return proc

    def tool(self, *args):
        return subprocess.run(as_nobody(list(args)), env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              check=True, timeout=30).stdout

    def swaymsg(self, *args):
        return subprocess.run(["swaymsg"] + list(args), env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              check=True, timeout=30).stdout.decode()

    def outputs(self):
        """The active outputs by name: (x, y, width, height) in the layout, logical pixels."""
        import json
        try:
            data = json.loads(self.swaymsg("-t", "get_outputs", "-r"))
        except subprocess.CalledProcessError:
            return {}
        return {o["name"]: (o["rect"]["x"], o["rect"]["y"], o["rect"]["width"], o["rect"]["height"])
                for o in data if o["active"]}

    def layout(self):
        """Width and height of the bounding box of the outputs."""
        rects = self.outputs().values()
        return max(x + w for x, _, w, _ in rects), max(y + h for _, y, _, h in rects)

    def screenshot(self, output=None):
        """The outputs (or one) as (width, height, RGB bytes), composited, in buffer pixels."""
        data = self.tool(*(["grim", "-t", "ppm"] + (["-o", output] if output else []) + ["-"]))
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        check(m is not None, "unexpected screenshot format")
        width, height = int(m.group(1)), int(m.group(2))
        return width, height, data[m.end():m.end() + width * height * 3]

    def buzzel(self, args, env=None):
        return self.spawn([self.exe] + args, env=env, cwd=self.rundir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def wev(self):
        """wev, a native window under the flies (tiled over its output); returns what it prints."""
        proc = self.spawn(["stdbuf", "-oL", "wev"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        lines = lines_of(proc)
        wait_until("wev's window", lambda: any("xdg_toplevel" in l and "configure" in l for l in lines), 15)
        return lines

    def input(self):
        """The input client, with its keyboard made now; send(command) waits for its delivery."""
        return start_input_client(self.spawn, self.input_client)

    def stop(self):
        stop_all(list(reversed(self.procs)) + [p for p in (self.sway, self.xvfb) if p])


def read_log(session):
    with open(os.path.join(session.rundir, "buzzel_start.log"), "rb") as f:
        return f.read()


def start_input_client(spawn, path):
    """The tests' Wayland input client, started by spawn; send(command) waits until the client
    answers "ok" (delivered), and fails on any other answer."""
    proc = spawn([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    lines = lines_of(proc)
    wait_until("the input client", lambda: "ready" in lines or proc.poll() is not None, 10)
    if proc.poll() is not None:
        raise Failure("the input client failed: %s" % proc.stderr.read().decode())
    def send(command):
        count = len(lines)
        proc.stdin.write((command + "\n").encode())
        proc.stdin.flush()
        answer = wait_until("the input client to deliver " + command, lambda: lines[count:], 10)[0]
        check(answer == "ok", "the input client answered %r to %r" % (answer, command))
    return send


def write_red_fly(session):
    path = os.path.join(session.rundir, "fly")
    os.mkdir(path)
    with open(os.path.join(path, "fly.png"), "wb") as f:
        f.write(png(144, 144, (255, 0, 0)))
    os.chown(path, NOBODY, NOBODY)


def is_dark(p):
    return max(p) < 200 and max(p) - min(p) < 40


def is_red(p):
    return p[0] > 100 and p[0] - max(p[1], p[2]) > 60


def soft_share(groups):
    """The share of the flies' pixels that are neither white nor nearly black: their soft edges."""
    soft = total = 0
    for g in groups:
        for _, _, p in g["pixels"]:
            total += 1
            soft += 60 <= max(p) < 230
    return soft / max(total, 1)


def red_point(shot, left=0):
    """The middle of a red patch at least 41 pixels across, at or right of column left: a fly
    moves a few pixels at most between the screenshot and a click."""
    width, height, rgb = shot
    for y in range(20, height - 20, 10):
        for x in range(left + 20, width - 20, 10):
            if all(is_red(rgb[3 * (py * width + px):3 * (py * width + px) + 3])
                   for px in (x - 20, x, x + 20) for py in (y - 20, y, y + 20)):
                return x, y
    return None


def clicks(lines):
    """The serials of the left-button presses wev printed (it prints each once per binding)."""
    return {m.group(1) for m in (re.search(r"button: serial: (\d+);.*button: 272 .*pressed", l) for l in lines) if m}


def keys(lines, code):
    return {m.group(1) for m in (re.search(r"key: serial: (\d+);.*key: %d; state: 1" % (code + 8), l)
                                 for l in lines) if m}


def click_through(session, send, wev_lines, left=0):
    """Clicks the middle of a red fly at or right of column left; wev beneath gets the click."""
    x, y = wait_until("a red fly patch on screen", lambda: red_point(session.screenshot(), left), 20)
    before = clicks(wev_lines)
    send("click %d %d %d %d" % ((x, y) + session.layout()))
    wait_until("the click to reach wev beneath the fly", lambda: clicks(wev_lines) - before, 10)


# --- the cases ---------------------------------------------------------------------------------

def case_flies(session, variant):
    """Five flies on the white outputs, blended with soft edges, nothing else drawn; they move.
    With an X display as well (as on a desktop that has both), the Wayland path is still taken."""
    if variant == "with-x11":
        session.start_xvfb()
    proc = session.buzzel(["-n", "5", "-s", "48", "-t", "0"])
    first = wait_for_flies(session.screenshot, proc, 5, 15)
    check_flies(first, 48, is_dark, "dark", 0.7)
    share = soft_share(first)
    check(share > 0.05, "the flies have no soft edges (%.3f of their pixels)" % share)
    time.sleep(1.0)
    second = wait_for_flies(session.screenshot, proc, 5, 5)
    check(moved_flies(first, second) >= 4, "the flies did not move in 1 s")
    end_run(proc)


def case_log(session, variant):
    """The time limit ends the run: exit code 0, the flies gone, the log's older lines kept, then
    START with the joined argv and SHUTDOWN."""
    old = b"2020-01-01 00:00:00.000 - START cmd=old\nsome older line\n"
    path = os.path.join(session.rundir, "buzzel_start.log")
    with open(path, "wb") as f:
        f.write(old)
    os.chown(path, NOBODY, NOBODY)
    began = time.time()
    proc = session.buzzel(["-n", "5", "-t", "2", "it's here"])
    wait_for_flies(session.screenshot, proc, 5, 10)
    finish_clean(proc, 30)
    elapsed = time.time() - began
    check(2.0 <= elapsed < 12, "a 2 s run took %.1f s" % elapsed)
    check(blobs(session.screenshot()) == [], "flies outlived the run")
    data = read_log(session)
    check(data.startswith(old), "older lines were changed")
    messages = log_messages(data[len(old):])
    check(messages == ["START cmd=%s -n 5 -t 2 'it'\\''s here'" % session.exe, "SHUTDOWN"],
          "unexpected log lines %r" % messages)


def case_input(session, variant):
    """Clicks on a fly reach wev beneath, and keys typed on a keyboard that existed before the
    flies came still reach wev: the overlay takes neither."""
    send = session.input()
    wev_lines = session.wev()
    write_red_fly(session)
    before = keys(wev_lines, KEY_A)
    send("key %d" % KEY_A)
    wait_until("a key to reach wev before the flies", lambda: keys(wev_lines, KEY_A) - before, 10)
    proc = session.buzzel(["-n", "1", "-s", "300", "-t", "0"])
    click_through(session, send, wev_lines)
    click_through(session, send, wev_lines)
    before = keys(wev_lines, KEY_A)
    send("key %d" % KEY_A)
    wait_until("a key to reach wev while the flies run", lambda: keys(wev_lines, KEY_A) - before, 10)
    check(proc.poll() is None, "buzzel ended early")
    end_run(proc)


def xwayland_display(session):
    """The X display sway listens on for its Xwayland (started once a client connects): the
    X socket among sway's own open sockets."""
    inodes = set()
    fd_dir = "/proc/%d/fd" % session.sway.pid
    for fd in os.listdir(fd_dir):
        m = re.fullmatch(r"socket:\[(\d+)\]", os.readlink(os.path.join(fd_dir, fd)))
        if m:
            inodes.add(m.group(1))
    with open("/proc/net/unix") as f:
        for line in f:
            fields = line.split()
            m = re.fullmatch(r"@?/tmp/\.X11-unix/X(\d+)", fields[-1]) if len(fields) == 8 else None
            if m and fields[6] in inodes:
                return ":" + m.group(1)
    return None


def case_keyboard(session, variant):
    """The X11 path through sway's Xwayland: keys typed on a keyboard that existed before the flies
    came still reach wev, the native window beneath, once the flies show."""
    send = session.input()
    wev_lines = session.wev()
    write_red_fly(session)
    display = wait_until("sway's X display", lambda: xwayland_display(session), 10)
    env = dict(session.env, BUZZEL_BACKEND="x11", DISPLAY=display)
    proc = session.buzzel(["-n", "1", "-s", "300", "-t", "0"], env=env)
    wait_until("a red fly patch on screen", lambda: red_point(session.screenshot()) or proc.poll() is not None, 20)
    if proc.poll() is not None:
        raise Failure("buzzel ended: %r" % (finish(proc, 5),))
    for _ in range(3):
        before = keys(wev_lines, KEY_A)
        send("key %d" % KEY_A)
        wait_until("a key to reach wev while the flies run on X11", lambda: keys(wev_lines, KEY_A) - before, 10)
    end_run(proc)


def flies_on(session, output):
    return bool(blobs(session.screenshot(output)))


def case_outputs(session, variant):
    """two: both outputs get flies, and a fly crossing from one to the other is drawn on both.
    added: an output made mid-run gets flies, and clicks pass there. (Headless sway 1.7 can neither switch an output off nor remove one.)"""
    if variant == "added":
        write_red_fly(session)
    proc = session.buzzel(["-n", "40", "-s", "60" if variant == "added" else "24", "-t", "0"])
    if variant == "two":
        for name in ("HEADLESS-1", "HEADLESS-2"):
            wait_until("flies on " + name, lambda: flies_on(session, name), 15)
        # A fly on the seam is drawn by both surfaces: its pixels touch the seam from both sides.
        seam = OUTPUT[0]
        def fly_on_seam():
            return any({x for x, _, _ in g["pixels"]} >= {seam - 1, seam} for g in blobs(session.screenshot()))
        wait_until("a fly drawn across the seam of the outputs", fly_on_seam, 30)
    if variant == "added":
        wait_until("flies on HEADLESS-1", lambda: flies_on(session, "HEADLESS-1"), 15)
        session.swaymsg("create_output")
        wait_until("a second output", lambda: len(session.outputs()) == 2, 10)
        name = next(n for n in session.outputs() if n != "HEADLESS-1")
        wait_until("flies on the new output " + name, lambda: flies_on(session, name), 20)
        send = session.input()
        session.swaymsg("focus", "output", name)
        wev_lines = session.wev()
        click_through(session, send, wev_lines, left=session.outputs()[name][0])
    check(proc.poll() is None, "buzzel ended early")
    end_run(proc)


def case_scale(session, variant):
    """On an output at scale 2 the flies have their logical size (twice as many pixels) and are
    drawn at that scale: their edges as sharp as at scale 1, not a picture magnified."""
    proc = session.buzzel(["-n", "5", "-s", "48", "-t", "0"])
    groups = wait_for_flies(lambda: session.screenshot("HEADLESS-1"), proc, 5, 15)
    check_flies(groups, 96, is_dark, "dark", 0.6)
    share = soft_share(groups)
    check(0.05 < share < MAX_SOFT_SHARE_AT_SCALE, "%.3f of the flies' pixels are soft: magnified" % share)
    end_run(proc)


def case_signal(session, variant):
    """SIGTERM, SIGHUP, or SIGINT to a background job of a shell (started with SIGINT ignored),
    ends a run without time limit: exit code 0, SHUTDOWN, the flies gone."""
    if variant in ("term", "hup"):
        proc = session.buzzel(["-n", "3", "-t", "0"])
        pid, sig = proc.pid, signal.SIGTERM if variant == "term" else signal.SIGHUP
    else:
        proc = session.spawn(["sh", "-c", '"$@" & echo $! > pid; wait $!', "sh", session.exe, "-n", "3", "-t", "0"],
                             cwd=session.rundir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        pid_file = os.path.join(session.rundir, "pid")
        wait_until("the background job's pid", lambda: os.path.exists(pid_file) and open(pid_file).read().strip(), 10)
        pid, sig = int(open(pid_file).read()), signal.SIGINT
    wait_for_flies(session.screenshot, proc, 3, 15)
    time.sleep(1)
    check(proc.poll() is None, "a run without time limit ended by itself")
    os.kill(pid, sig)
    began = time.time()
    finish_clean(proc, 10)
    check(time.time() - began < 3, "the run took %.1f s to end" % (time.time() - began))
    check(blobs(session.screenshot()) == [], "flies outlived the run")
    check(log_messages(read_log(session))[-1] == "SHUTDOWN", "no SHUTDOWN line")


def case_gone(session, variant):
    """The compositor goes away mid-run: one line on stderr, an ERROR line, exit code 1, promptly."""
    proc = session.buzzel(["-n", "3", "-t", "0"])
    wait_for_flies(session.screenshot, proc, 3, 15)
    session.sway.kill()
    session.sway.wait()
    code, err = finish(proc, 5)
    check(code == 1, "exit code %d, stderr %r" % (code, err))
    check(err == "buzzel: lost the connection to the Wayland compositor\n", "stderr %r" % err)
    messages = log_messages(read_log(session))
    check(messages[-1] == "ERROR: lost the connection to the Wayland compositor", "log lines %r" % messages)


# The display cases: the environment's changes, what is started, and the outcome: the exit code
# 1 with this one stderr line (and an ERROR line in the log), or "x11" for the X11 window.
NO_SOCKET = "wayland-buzzel-none"
DISPLAY_CASES = {
    # No compositor at WAYLAND_DISPLAY and no X display: nothing to show the flies on.
    "none": ({"WAYLAND_DISPLAY": NO_SOCKET}, (), 'cannot open display: DISPLAY is not set'),
    # No compositor at WAYLAND_DISPLAY but an X display: the X11 path.
    "x11": ({"WAYLAND_DISPLAY": NO_SOCKET}, ("xvfb",), "x11"),
    # The Wayland path asked for where there is no compositor.
    "forced-wayland": ({"WAYLAND_DISPLAY": NO_SOCKET, "BUZZEL_BACKEND": "wayland"}, ("xvfb",),
                       'cannot connect to the Wayland display "%s"' % NO_SOCKET),
    # The X11 path asked for beside a compositor, without an X display.
    "forced-x11": ({"BUZZEL_BACKEND": "x11"}, ("sway",), "cannot open display: DISPLAY is not set"),
    "bad-backend": ({"BUZZEL_BACKEND": "gtk"}, ("sway",), 'BUZZEL_BACKEND is "gtk": use wayland or x11'),
}


def case_display(session, variant):
    changes, started, outcome = DISPLAY_CASES[variant]
    if "sway" in started:
        session.start()
    if "xvfb" in started:
        session.start_xvfb()
    env = dict(session.env, **changes)
    if outcome == "x11":
        proc = session.buzzel(["-n", "2", "-t", "0"], env=env)
        def x11_window():
            tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True).stdout.decode()
            return '"Buzzel": ("buzzel" "Buzzel")' in tree or proc.poll() is not None
        wait_until("the X11 overlay window", x11_window, 15)
        if proc.poll() is not None:
            raise Failure("buzzel ended: %r" % (finish(proc, 5),))
        end_run(proc)
        return
    code, err = finish(session.buzzel(["-n", "2"], env=env), 30)
    check(code == 1, "exit code %d, stderr %r" % (code, err))
    check(err == "buzzel: %s\n" % outcome, "stderr %r" % err)
    messages = log_messages(read_log(session))
    check(messages == ["START cmd=%s -n 2" % session.exe, "ERROR: " + outcome], "log lines %r" % messages)


# Each case with its variants and the sway it needs: (outputs, scale[, with Xwayland]), or None for none.
CASES = {
    "flies": (case_flies, ("wayland", "with-x11"), (1, 1)),
    "log": (case_log, ("limit",), (1, 1)),
    "input": (case_input, ("wev",), (1, 1)),
    "keyboard": (case_keyboard, ("xwayland",), (1, 1, True)),
    "outputs": (case_outputs, ("two", "added"), None),
    "scale": (case_scale, ("2",), (1, 2)),
    "signal": (case_signal, ("term", "hup", "int"), (1, 1)),
    "gone": (case_gone, ("compositor",), (1, 1)),
    "display": (case_display, tuple(DISPLAY_CASES), None),
}


def main():
    name = sys.argv[1] if len(sys.argv) == 4 else ""
    case, _, variant = name.rpartition(".")
    if case not in CASES or variant not in CASES[case][1]:
        print(__doc__)
        print("cases: " + " ".join("%s.%s" % (c, v) for c, (_, vs, _) in CASES.items() for v in vs))
        return 2
    exe, input_client = (os.path.abspath(a) for a in sys.argv[2:])
    workdir = tempfile.mkdtemp(prefix="buzzel-wayland-%s-" % name)
    session = Session(workdir, exe, input_client)
    try:
        func, _, sway = CASES[case]
        if case == "outputs":
            sway = (1 if variant == "added" else 2, 1)
        if sway:
            session.start(*sway)
        func(session, variant)
    except Failure as e:
        print("FAIL %s: %s" % (name, e))
        return 1
    finally:
        session.stop()
        shutil.rmtree(workdir, ignore_errors=True)
    print("PASS %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())

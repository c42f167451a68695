#!/usr/bin/python3
"""Black-box tests of the real Linux buzzel on GNOME's compositor: headless mutter 43 with its
Xwayland, so buzzel gets both WAYLAND_DISPLAY and DISPLAY as in a GNOME session.

Usage: mutter_blackbox.py CASE BUZZEL X11_PROBE
mutter offers no layer shell, so buzzel takes the X11 path through Xwayland. Runs with Debian's
python3 (python3-dbus). Each test starts its own session bus, pipewire, wireplumber and mutter (with
one virtual monitor), types and clicks through mutter's remote-desktop D-Bus interface (real
Wayland input, not XTEST, which never leaves Xwayland), takes screenshots through its screen-cast
interface (a pipewire stream, read with gst-launch-1.0), and stops everything it started. wev,
maximised over the monitor, is the native window beneath: a grey checkerboard. The flies are
drawn from a half-transparent red fly/fly.png, so each shows the checkerboard through it. Exit
code 0 on a pass.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from overlay_blackbox import KEY_A, clicks, end_run, finish_clean, is_red, keys, log_messages, red_point  # noqa: E402
from screen_checks import (Failure, changed_pixels, check, check_flies, lines_of, moved_flies, png,  # noqa: E402
                           stop_all, wait_for_flies, wait_until)

OUTPUT = (1280, 720)
MONITOR = "Meta-0"  # mutter's name for its first virtual monitor
REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
SCREEN_CAST = "org.gnome.Mutter.ScreenCast"
KEY_LEFTSHIFT, KEY_LEFTMETA, KEY_UP = 42, 125, 103  # evdev codes
BUTTON_LEFT = 0x110
FLY_ALPHA = 128  # of the red fly: about half of what is beneath shows through
CHECKERBOARD = b"\x66\xee"  # wev's two greys, the only bytes of a screen it covers
BLEND_TOLERANCE = 3  # per channel, for rounding in the scaling and the compositing
FLY_SIZE = 96


class Session:
    """One case's session bus, pipewire, wireplumber and mutter, mutter's remote-desktop and
    screen-cast sessions, and every process started on them; stop() ends them all."""

    def __init__(self, workdir, exe, probe):
        self.workdir, self.exe, self.probe = workdir, exe, probe
        self.rundir = os.path.join(workdir, "run")  # buzzel's current folder: the log goes here
        self.runtime = os.path.join(workdir, "xdg")
        os.mkdir(self.rundir)
        os.mkdir(self.runtime, 0o700)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, HOME=workdir)
        self.procs = []  # stopped in reverse order: what runs on mutter first, the session bus last
        self.bus = self.remote = self.node = None

    def log(self, name):
        return os.path.join(self.workdir, name + ".log")

    def daemon(self, args, name):
        proc = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=open(self.log(name), "w"))
        self.procs.append(proc)
        def alive():
            check(proc.poll() is None, "%s ended: %s" % (name, open(self.log(name)).read()[-2000:]))
        return alive

    def start(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.procs.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        # mutter's screen cast streams through the session's pipewire, whose session manager links them.
        pipewire = self.daemon(["pipewire"], "pipewire")
        wait_until("pipewire's socket", lambda: pipewire() or os.path.exists(os.path.join(self.runtime, "pipewire-0")),
                   20)
        self.daemon(["wireplumber"], "wireplumber")
        mutter = self.daemon(["mutter", "--headless", "--wayland", "--virtual-monitor", "%dx%d" % OUTPUT], "mutter")
        def display():
            mutter()
            m = re.search(r"Using public X11 display (:\d+)", open(self.log("mutter")).read())
            auth = [n for n in os.listdir(self.runtime) if n.startswith(".mutter-Xwaylandauth.")]
            return m and auth and os.path.exists(os.path.join(self.runtime, "wayland-0")) and (m.group(1), auth[0])
        name, auth = wait_until("mutter's Xwayland", display, 30)
        self.env.update(DISPLAY=name, WAYLAND_DISPLAY="wayland-0", XAUTHORITY=os.path.join(self.runtime, auth))
        # A main loop for the screen-cast stream's signal, run by hand while waiting for it.
        self.bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"],
                                          mainloop=dbus.mainloop.glib.DBusGMainLoop())
        wait_until("mutter's remote-desktop and screen-cast interfaces",
                   lambda: mutter() or all(self.bus.name_has_owner(n) for n in (REMOTE_DESKTOP, SCREEN_CAST)), 30)

    def start_input(self):
        """A remote-desktop session; mutter adds its pointer and keyboard to the seat at their
        first event, so one of each now, before any client binds the seat."""
        path = self.bus.get_object(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop").CreateSession(
            dbus_interface=REMOTE_DESKTOP)
        self.remote = dbus.Interface(self.bus.get_object(REMOTE_DESKTOP, path), REMOTE_DESKTOP + ".Session")
        self.remote.Start()
        self.pointer_to(0, 0)
        self.key(KEY_LEFTSHIFT)

    def start_screen_cast(self):
        """A screen-cast stream of the monitor, without the pointer; every client that connects to
        its pipewire node gets a frame of the screen as it is then."""
        path = self.bus.get_object(SCREEN_CAST, "/org/gnome/Mutter/ScreenCast").CreateSession(
            dbus.Dictionary({}, signature="sv"), dbus_interface=SCREEN_CAST)
        cast = dbus.Interface(self.bus.get_object(SCREEN_CAST, path), SCREEN_CAST + ".Session")
        stream = cast.RecordMonitor(MONITOR, dbus.Dictionary({"cursor-mode": dbus.UInt32(0)}, signature="sv"))
        nodes = []
        self.bus.add_signal_receiver(lambda node: nodes.append(int(node)), "PipeWireStreamAdded",
                                     SCREEN_CAST + ".Stream", path=stream)
        cast.Start()
        context = GLib.MainContext.default()
        def added():
            while context.iteration(False):
                pass
            return nodes
        self.node = wait_until("the screen-cast stream's pipewire node", added, 20)[0]

    def screenshot(self):
        """The monitor as (width, height, RGB bytes)."""
        def frame():
            try:
                out = subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % self.node, "num-buffers=1",
                                      "!", "videoconvert", "!", "video/x-raw,format=RGB", "!", "fdsink", "fd=1"],
                                     env=self.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=20).stdout
            except subprocess.TimeoutExpired:  # killed by run(): another try
                return None
            return len(out) == 3 * OUTPUT[0] * OUTPUT[1] and out
        return OUTPUT + (wait_until("a frame of the screen cast", frame, 60),)

    def pointer_to(self, x, y):
        """Relative motion only (absolute motion needs a stream of the session's own): far up and
        left stops the pointer at the corner, then on to the point, unaccelerated."""
        self.remote.NotifyPointerMotionRelative(-2.0 * OUTPUT[0], -2.0 * OUTPUT[1])
        self.remote.NotifyPointerMotionRelative(float(x), float(y))

    def click(self, x, y):
        self.pointer_to(x, y)
        self.remote.NotifyPointerButton(BUTTON_LEFT, True)
        self.remote.NotifyPointerButton(BUTTON_LEFT, False)

    def key(self, *codes):
        """Presses the keys in order, then lets them go in reverse (a chord)."""
        for code in codes:
            self.remote.NotifyKeyboardKeycode(dbus.UInt32(code), True)
        for code in reversed(codes):
            self.remote.NotifyKeyboardKeycode(dbus.UInt32(code), False)

    def spawn(self, args, **kwargs):
        proc = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, **kwargs)
        self.procs.append(proc)
        return proc

    def wev(self):
        """wev, focused and maximised over the monitor (Super+Up): what it prints, and a screenshot
        once it covers the monitor and its animation is over, nothing but its checkerboard. (An X11
        window mapped while mutter 43.8 animates another one, mapped or maximised, may take the
        pointer for good, empty input shape or not: so the flies come once the screen is still.)"""
        proc = self.spawn(["stdbuf", "-oL", "wev"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        lines = lines_of(proc)
        wait_until("wev's keyboard focus", lambda: any("wl_keyboard" in l and "enter" in l for l in lines), 15)
        self.key(KEY_LEFTMETA, KEY_UP)
        size = "configure: width: %d; height: %d" % OUTPUT
        wait_until("wev maximised", lambda: any(size in l for l in lines), 15)
        def bare():
            shot = self.screenshot()
            return not shot[2].translate(None, CHECKERBOARD) and shot
        return lines, wait_until("wev's checkerboard over the whole monitor", bare, 20)

    def buzzel(self, args):
        with_fly = os.path.join(self.rundir, "fly")
        if not os.path.isdir(with_fly):
            os.mkdir(with_fly)
            with open(os.path.join(with_fly, "fly.png"), "wb") as f:
                f.write(png(144, 144, (255, 0, 0, FLY_ALPHA)))
        return self.spawn([self.exe] + args, cwd=self.rundir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def stop(self):
        stop_all(reversed(self.procs))


def blend(under):
    """The red fly's colour over a pixel, as its alpha mixes them."""
    a = FLY_ALPHA / 255
    return (255 * a + under[0] * (1 - a), under[1] * (1 - a), under[2] * (1 - a))


# --- the cases ---------------------------------------------------------------------------------

def case_x11_path(session):
    """The X11 window on mutter's Xwayland, over the whole screen, with an empty input shape (which
    mutter reads when it is mapped); the time limit ends the run cleanly."""
    began = time.time()
    proc = session.buzzel(["-n", "3", "-t", "4"])
    def window():
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=session.env, capture_output=True).stdout.decode()
        m = re.search(r"^\s*(0x[0-9a-f]+) \"Buzzel\": \(\"buzzel\" \"Buzzel\"\)\s+%dx%d\+0\+0" % OUTPUT, tree, re.M)
        return m and m.group(1)
    overlay = wait_until("the X11 overlay window on mutter's Xwayland", window, 15)
    shape = subprocess.run([session.probe, "shape", overlay], env=session.env,
                           capture_output=True).stdout.decode().split()
    check(len(shape) > 3 and shape[3] == "0", "the window takes input: shape %r" % shape)
    finish_clean(proc, 30)
    check(time.time() - began >= 4, "the run ended before its time limit")
    with open(os.path.join(session.rundir, "buzzel_start.log"), "rb") as f:
        messages = log_messages(f.read())
    check(messages == ["START cmd=%s -n 3 -t 4" % session.exe, "SHUTDOWN"], "log lines %r" % messages)


def case_flies(session):
    """Three flies over wev, each blended with what is beneath it (both greys of the checkerboard
    show through), the rest of the screen as wev drew it; they move."""
    session.start_input()
    session.start_screen_cast()
    _, bare = session.wev()
    proc = session.buzzel(["-n", "3", "-s", str(FLY_SIZE), "-t", "0"])
    # Whatever differs from the bare screen is drawn by buzzel: exactly three fly-sized patches.
    take = lambda: changed_pixels(session.screenshot(), bare)
    first = wait_for_flies(take, proc, 3, 30)
    check_flies(first, FLY_SIZE, is_red, "red", 0.7)
    width = OUTPUT[0]
    for g in first:
        blended = {under: 0 for under in CHECKERBOARD}
        for x, y, p in g["pixels"]:
            under = bare[2][3 * (y * width + x):3 * (y * width + x) + 3]
            if all(abs(c - e) <= BLEND_TOLERANCE for c, e in zip(p, blend(under))):
                blended[under[0]] += 1
        check(sum(blended.values()) >= 0.5 * len(g["pixels"]) and min(blended.values()) > 0,
              "the fly at %s is not blended with wev beneath: %d of %d pixels, over each grey %r"
              % (g["box"], sum(blended.values()), len(g["pixels"]), blended))
    time.sleep(1.0)
    second = wait_for_flies(take, proc, 3, 15)
    check(moved_flies(first, second) >= 2, "the flies did not move in 1 s")
    end_run(proc)


def case_input(session):
    """Clicks where a fly is reach wev beneath, and keys typed while the flies run reach wev too:
    the overlay takes neither the pointer nor the keyboard focus."""
    session.start_input()
    session.start_screen_cast()
    wev_lines, _ = session.wev()
    before = keys(wev_lines, KEY_A)
    session.key(KEY_A)
    wait_until("a key to reach wev before the flies", lambda: keys(wev_lines, KEY_A) - before, 10)
    proc = session.buzzel(["-n", "3", "-s", "200", "-t", "0"])
    for _ in range(2):
        x, y = wait_until("a red fly on screen", lambda: red_point(session.screenshot()), 30)
        before = clicks(wev_lines)
        session.click(x, y)
        wait_until("the click to reach wev beneath the fly", lambda: clicks(wev_lines) - before, 10)
    before = keys(wev_lines, KEY_A)
    session.key(KEY_A)
    wait_until("a key to reach wev while the flies run", lambda: keys(wev_lines, KEY_A) - before, 10)
    check(proc.poll() is None, "buzzel ended early")
    end_run(proc)


CASES = {"x11-path": case_x11_path, "flies": case_flies, "input": case_input}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__)
        print("cases: " + " ".join(CASES))
        return 2
    name = sys.argv[1]
    exe, probe = (os.path.abspath(a) for a in sys.argv[2:])
    workdir = tempfile.mkdtemp(prefix="buzzel-mutter-%s-" % name)
    session = Session(workdir, exe, probe)
    try:
        session.start()
        CASES[name](session)
    except Failure as e:
        print("FAIL gnome.%s: %s" % (name, e))
        return 1
    finally:
        session.stop()
        shutil.rmtree(workdir, ignore_errors=True)
    print("PASS gnome.%s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Black-box tests of the real Linux buzzel on KDE's compositor: KWin 5.27 on its virtual backend,
with its Xwayland, so buzzel gets both WAYLAND_DISPLAY and DISPLAY as in a Plasma session.

Usage: kwin_blackbox.py CASE BUZZEL WAYLAND_INPUT
Runs with Debian's python3 (python3-dbus). Each test starts its own session bus and KWin (as root,
from a plain copy of kwin_wayland: the installed one carries a file capability a container may
refuse), takes screenshots through KWin's ScreenShot2 D-Bus interface, clicks and types through
KWin's fake input and switches outputs off and on through KWin's output management (both by the
input client), and stops everything it started. KWin paints no wallpaper, so the flies are
drawn from a solid red fly/fly.png over black or over wev. Exit code 0 on a pass.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from overlay_blackbox import (KEY_A, clicks, end_run, keys, log_messages, read_log, red_point,  # noqa: E402
                              start_input_client)
from screen_checks import Failure, check, lines_of, png, stop_all, wait_until  # noqa: E402

OUTPUT = (1280, 720)  # logical
SOCKET = "wayland-buzzel-kwin"
# Half-covered pixels in this share or more of a red fly mean it was magnified, not drawn at the
# output's scale (drawn at 1.5 about 0.08, drawn at 1 and magnified about 0.17).
MAX_SOFT_SHARE_AT_SCALE = 0.12


class Session:
    """One case's session bus, KWin and every process started on it."""

    def __init__(self, workdir, exe, input_client):
        self.workdir, self.exe, self.input_client = workdir, exe, input_client
        self.rundir = os.path.join(workdir, "run")
        self.runtime = os.path.join(workdir, "xdg")
        home = os.path.join(workdir, "home")
        for d in (self.rundir, self.runtime, os.path.join(home, ".config")):
            os.makedirs(d, 0o700)
        # New windows (wev) cover the output.
        with open(os.path.join(home, ".config", "kwinrc"), "w") as f:
            f.write("[Windows]\nPlacement=Maximizing\n")
        os.mkdir(os.path.join(self.rundir, "fly"))
        with open(os.path.join(self.rundir, "fly", "fly.png"), "wb") as f:
            f.write(png(144, 144, (255, 0, 0)))
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(XDG_RUNTIME_DIR=self.runtime, HOME=home)
        self.procs = []
        self.bus_daemon = self.kwin = self.bus = None

    def start(self, scale, outputs):
        self.bus_daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_daemon.stdout.readline().decode().strip()
        kwin = os.path.join(self.workdir, "kwin", "kwin_wayland")
        os.mkdir(os.path.dirname(kwin))
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", kwin)
        env = dict(self.env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1", KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1")
        self.kwin = subprocess.Popen([kwin, "--virtual", "--xwayland", "--width", str(OUTPUT[0]), "--height",
                                      str(OUTPUT[1]), "--scale", str(scale), "--output-count", str(outputs), "--socket", SOCKET,
                                      "--no-lockscreen", "--no-kactivities"], env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.workdir, "kwin.log"), "w"))
        def ready():
            check(self.kwin.poll() is None, "KWin ended: %s" % open(os.path.join(self.workdir, "kwin.log")).read()[-2000:])
            return os.path.exists(os.path.join(self.runtime, SOCKET)) and self.xwayland_display()
        display = wait_until("KWin's socket and Xwayland", ready, 30)
        self.env["WAYLAND_DISPLAY"] = SOCKET
        self.env["DISPLAY"] = display
        self.bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        wait_until("KWin's screenshots", self.try_screenshot, 20)

    def xwayland_display(self):
        """Xwayland is KWin's child; its first argument is the display."""
        out = subprocess.run(["ps", "--ppid", str(self.kwin.pid), "-o", "args="], capture_output=True).stdout.decode()
        m = re.search(r"Xwayland (:\d+)", out)
        return m and m.group(1)

    def try_screenshot(self):
        try:
            return self.screenshot()
        except dbus.exceptions.DBusException:
            return None

    def screenshot(self, screen="Virtual-0"):
        """An output (Virtual-0 is the first) in device pixels as (width, height, RGB bytes)."""
        screenshots = self.bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
        read_end, write_end = os.pipe()
        data = []
        reader = threading.Thread(target=lambda: data.append(os.fdopen(read_end, "rb").read()))
        reader.start()
        try:
            info = screenshots.CaptureScreen(screen, {"native-resolution": True}, dbus.types.UnixFd(write_end),
                                             dbus_interface="org.kde.KWin.ScreenShot2")
        finally:
            os.close(write_end)
            reader.join()
        width, height, stride = int(info["width"]), int(info["height"]), int(info["stride"])
        raw = data[0]
        check(len(raw) >= stride * height, "a short screenshot")
        # 32-bit pixels, blue first in memory.
        rgb = bytearray(width * height * 3)
        for y in range(height):
            row = raw[y * stride:y * stride + 4 * width]
            line = memoryview(rgb)[3 * width * y:3 * width * (y + 1)]
            line[0::3], line[1::3], line[2::3] = row[2::4], row[1::4], row[0::4]
        return width, height, bytes(rgb)

    def spawn(self, args, **kwargs):
        proc = subprocess.Popen(args, env=kwargs.pop("env", self.env), stdin=kwargs.pop("stdin", subprocess.DEVNULL),
                                **kwargs)
        self.procs.append(proc)
        return proc

    def wev(self):
        proc = self.spawn(["stdbuf", "-oL", "wev"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        lines = lines_of(proc)
        wait_until("wev's keyboard focus", lambda: any("wl_keyboard" in l and "enter" in l for l in lines), 15)
        return lines

    def input(self):
        return start_input_client(self.spawn, self.input_client)

    def buzzel(self, args):
        return self.spawn([self.exe] + args, cwd=self.rundir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def x11_overlay_window(self):
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, capture_output=True).stdout.decode()
        return '"Buzzel": ("buzzel" "Buzzel")' in tree

    def stop(self):
        stop_all(list(reversed(self.procs)) + [p for p in (self.kwin, self.bus_daemon) if p])


def red_flies(shot):
    """The red patches' boxes and their pixels' redness: [(box, full, soft)], grouped by rows of
    red pixels that touch (enough for a few flies kept apart)."""
    width, height, rgb = shot
    reds = rgb[0::3]
    greens = rgb[1::3]
    found = []
    for y in range(height):
        row = reds[y * width:(y + 1) * width]
        if max(row) < 20:
            continue
        for x in range(width):
            r = row[x]
            if r >= 20 and greens[y * width + x] < 20:
                found.append((x, y, r))
    groups = []
    for x, y, r in found:
        for g in groups:
            x0, y0, x1, y1 = g["box"]
            if x0 - 2 <= x <= x1 + 2 and y0 - 2 <= y <= y1 + 2:
                g["box"] = (min(x0, x), y0, max(x1, x), y)
                g["full" if r >= 250 else "soft"] += 1
                break
        else:
            groups.append({"box": (x, y, x, y), "full": int(r >= 250), "soft": int(r < 250)})
    return groups


# --- the cases ---------------------------------------------------------------------------------

def case_native(session):
    """With both WAYLAND_DISPLAY and DISPLAY set, buzzel takes the native path (no X11 window on
    KWin's Xwayland), the flies show, clicks on them reach wev and keys typed before and during the
    run reach wev too."""
    send = session.input()
    wev_lines = session.wev()
    before = keys(wev_lines, KEY_A)
    send("key %d" % KEY_A)
    wait_until("a key to reach wev before the flies", lambda: keys(wev_lines, KEY_A) - before, 10)
    proc = session.buzzel(["-n", "1", "-s", "300", "-t", "0"])
    for _ in range(2):
        x, y = wait_until("a red fly on screen", lambda: red_point(session.screenshot()), 20)
        before = clicks(wev_lines)
        send("click %d %d %d %d" % (x, y, OUTPUT[0], OUTPUT[1]))
        wait_until("the click to reach wev beneath the fly", lambda: clicks(wev_lines) - before, 10)
    before = keys(wev_lines, KEY_A)
    send("key %d" % KEY_A)
    wait_until("a key to reach wev while the flies run", lambda: keys(wev_lines, KEY_A) - before, 10)
    check(not session.x11_overlay_window(), "buzzel made an X11 window beside the compositor's layer shell")
    check(proc.poll() is None, "buzzel ended early")
    end_run(proc)


def case_scale(session):
    """At fractional scale 1.5 the flies have 1.5 times the pixels of their logical size, drawn at
    that scale: edges as sharp as the image allows, not a picture magnified."""
    proc = session.buzzel(["-n", "4", "-s", "48", "-t", "0"])
    def four_flies():
        groups = red_flies(session.screenshot())
        apart = [g for g in groups if g["full"] > 200]
        return len(apart) == 4 and len(groups) == 4 and groups
    groups = wait_until("four separate red flies", four_flies, 20)
    for g in groups:
        x0, y0, x1, y1 = g["box"]
        extent = max(x1 - x0 + 1, y1 - y0 + 1)
        check(0.9 * 72 <= extent <= 1.5 * 72, "a fly spans %d pixels, expected 72 to 102" % extent)
    soft = sum(g["soft"] for g in groups) / sum(g["soft"] + g["full"] for g in groups)
    check(soft < MAX_SOFT_SHARE_AT_SCALE, "%.3f of the flies' pixels are soft: magnified" % soft)
    end_run(proc)


def whole_flies(shot, size):
    """The centres of the red flies shown whole (about size x size pixels, turned or not)."""
    whole = []
    for g in red_flies(shot):
        x0, y0, x1, y1 = g["box"]
        if g["full"] > 0.7 * size * size and x1 - x0 < 2 * size and y1 - y0 < 2 * size:
            whole.append(((x0 + x1) / 2, (y0 + y1) / 2))
    return whole


def case_output_off(session):
    """Two outputs side by side; the second is switched off mid-run: KWin closes its layer surface
    and removes its wl_output. buzzel runs on, its flies all walk the first output (those that were
    on the second come over), and when the output is switched on again flies come back to it. Ends
    cleanly on SIGTERM."""
    count, size = 8, 40
    send = session.input()
    proc = session.buzzel(["-n", str(count), "-s", str(size), "-t", "0"])
    # Flies well inside the second output, where the first output's edge cannot hide them: were the
    # flies' area kept, they would stay out of sight for many seconds after the switch.
    wait_until("flies on both outputs, two deep in the second",
               lambda: whole_flies(session.screenshot("Virtual-0"), size) and
               len([c for c in whole_flies(session.screenshot("Virtual-1"), size) if c[0] > 5 * size]) >= 2, 60)
    send("output Virtual-1 off")
    wait_until("all %d flies whole on the first output" % count,
               lambda: len(whole_flies(session.screenshot(), size)) == count, 30)
    check(proc.poll() is None, "buzzel ended when the output went away")
    # A fly more than a few pixels from every fly of a second before has moved.
    def moved():
        before = whole_flies(session.screenshot(), size)
        time.sleep(1)
        after = whole_flies(session.screenshot(), size)
        return sum(1 for a in after if all(abs(a[0] - b[0]) + abs(a[1] - b[1]) > 4 for b in before)) >= 2
    wait_until("the flies moving on the first output", moved, 20)
    send("output Virtual-1 on")
    wait_until("flies back on the second output", lambda: whole_flies(session.screenshot("Virtual-1"), size), 60)
    check(proc.poll() is None, "buzzel ended when the output came back")
    end_run(proc)
    messages = log_messages(read_log(session))
    check(messages[-1] == "SHUTDOWN" and not any(m.startswith("ERROR") for m in messages),
          "log lines %r" % messages)


# Each case with KWin's scale and number of outputs.
CASES = {"native": (case_native, 1, 1), "scale-1.5": (case_scale, 1.5, 1), "output-off": (case_output_off, 1, 2)}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__)
        print("cases: " + " ".join(CASES))
        return 2
    name = sys.argv[1]
    exe, input_client = (os.path.abspath(a) for a in sys.argv[2:])
    workdir = tempfile.mkdtemp(prefix="buzzel-kwin-%s-" % name)
    session = Session(workdir, exe, input_client)
    try:
        func, scale, outputs = CASES[name]
        session.start(scale, outputs)
        func(session)
    except Failure as e:
        print("FAIL kde.%s: %s" % (name, e))
        return 1
    finally:
        session.stop()
        shutil.rmtree(workdir, ignore_errors=True)
    print("PASS kde.%s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Black-box tests of the real Linux buzzel on its own Xvfb, with or without xcompmgr.

Usage: overlay_blackbox.py CASE.VARIANT BUZZEL X11_PROBE BUZZEL_UNSANITIZED
Each test starts a private Xvfb on a free display (-displayfd), runs in a fresh temporary current
directory and stops everything it started. For the screen cases the variant is "plain" (no
compositing manager: the window is shaped to the flies) or "composited" (xcompmgr runs: the window
is blended). A full-screen white probe window stands for the desktop: xcompmgr paints the root grey.
Exit code 0 when the case passes.
"""
import os
import re
import glob
import resource
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_checks import (Failure, blobs, check, check_flies, end_run, finish, finish_clean,  # noqa: E402
                           log_messages, moved_flies, png, screenshot, start_xvfb, stop_all, wait_for_flies,
                           wait_until)

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCREEN = (800, 600)
SMALL_SCREEN = (400, 300)
COVER_CELL = 128  # side of the grid cells the blended window's shape is made of
WIDE_SCREEN = (3840, 1080)


class Session:
    """One case's Xvfb and every process started on it; stop() ends them all, Xvfb last."""

    def __init__(self, workdir, exe, probe, unsanitized):
        self.workdir, self.exe, self.probe, self.unsanitized = workdir, exe, probe, unsanitized
        self.procs = []
        self.xvfb = None
        self.compositor = None
        self.env = dict(os.environ)

    def start(self, screen, composited, options=()):
        """A fresh Xvfb of that size (24 bits unless options say otherwise), with xcompmgr when
        composited; options are more Xvfb arguments (an extension taken away)."""
        depth = "x16" if "16-bit" in options else "x24"
        extra = [o for o in options if o != "16-bit"]
        self.xvfb, self.env["DISPLAY"] = start_xvfb("%dx%d" % screen + depth, ["-wr", "-noreset"] + extra)
        if composited:
            self.start_compositor()

    def spawn(self, args, **kwargs):
        proc = subprocess.Popen(args, env=kwargs.pop("env", self.env), stdin=subprocess.DEVNULL, **kwargs)
        self.procs.append(proc)
        return proc

    def tool(self, *args):
        return subprocess.run(list(args), env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                              check=True, timeout=30).stdout.decode(errors="replace")

    def compositor_running(self):
        return self.tool(self.probe, "compositor").strip() == "1"

    def start_compositor(self):
        self.compositor = self.spawn(["xcompmgr"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("xcompmgr to own the compositing selection", self.compositor_running, 15)

    def stop_compositor(self):
        self.compositor.terminate()
        self.compositor.wait(10)
        wait_until("the compositing selection to lose its owner", lambda: not self.compositor_running(), 15)

    def buzzel(self, args, **kwargs):
        return self.spawn([self.exe] + args, cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          **kwargs)

    def white_window(self):
        """A normal white window over the whole screen; returns the clicks it gets, as they come."""
        w, h = self.screen_size()
        proc = self.spawn([self.probe, "window", "0", "0", str(w), str(h)], stdout=subprocess.PIPE)
        lines = []
        def read():
            for line in proc.stdout:
                lines.append(line.decode().strip())
        threading.Thread(target=read, daemon=True).start()
        wait_until("the probe window to map", lambda: "mapped" in lines, 30)
        return lines

    def screen_size(self):
        m = re.search(r"Width: (\d+)\s+Height: (\d+)", self.tool("xwininfo", "-root"))
        return int(m.group(1)), int(m.group(2))

    def overlay_window(self):
        """The id of the overlay's window, or None while there is none."""
        m = re.search(r"^\s*(0x[0-9a-f]+) \"Buzzel\": \(\"buzzel\" \"Buzzel\"\)", self.tool("xwininfo", "-root", "-children"),
                      re.M)
        return m.group(1) if m else None

    def screenshot(self):
        return screenshot(self.env)

    def shape_rects(self, window):
        return [tuple(int(v) for v in line.split()) for line in self.tool(self.probe, "rects", window).splitlines()]

    def shape_kind(self, window):
        """"cells" while blended (whole grid cells of COVER_CELL pixels around the flies), "outline"
        while shaped to the flies' pixels, "empty" when nothing shows."""
        rects = self.shape_rects(window)
        if not rects:
            return "empty"
        return "cells" if all(x % COVER_CELL == 0 and y % COVER_CELL == 0 for x, y, _, _ in rects) else "outline"

    def stop(self):
        stop_all(list(reversed(self.procs)) + ([self.xvfb] if self.xvfb else []))


def end_busy_run(session, proc):
    """SIGTERM ends a run of many flies under the sanitizers, whose ticks are slow: cleanly, or
    where the shut-down would take too long, by the signal after its ERROR line."""
    proc.terminate()
    code, err = finish(proc, 10)
    check(code in (0, -signal.SIGTERM) and err == "", "exit code %d, stderr %r" % (code, err))
    last = log_messages(read_log(session.workdir))[-1]
    check(last == "SHUTDOWN" if code == 0 else last.startswith("ERROR: SIGTERM"), "last log line %r" % last)


def write_fly_png(workdir, data):
    os.makedirs(os.path.join(workdir, "fly"), exist_ok=True)
    with open(os.path.join(workdir, "fly", "fly.png"), "wb") as f:
        f.write(data)


def disc_png(side, rgb):
    """The bytes of a PNG of a disc of one colour filling the image, soft-edged over transparency."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b""
    centre = (side - 1) / 2
    for y in range(side):
        rows += b"\x00"
        for x in range(side):
            distance = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            alpha = max(0, min(255, int(round((side / 2 - distance) * 255))))
            rows += bytes(rgb) + bytes([alpha])
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def read_log(workdir):
    with open(os.path.join(workdir, "buzzel_start.log"), "rb") as f:
        return f.read()


def is_dark(p):
    """Black or grey: the built-in fly, whose thin legs blend to grey over white."""
    return max(p) < 200 and max(p) - min(p) < 40


def is_red(p):
    return p[0] > 100 and p[0] - max(p[1], p[2]) > 60


def check_swarm(session, colour_test=is_dark, colour_name="dark"):
    """Five flies of size 48 on the white desktop: seen as separate blobs of that colour, then seen
    moved; SIGTERM then ends the run."""
    session.white_window()
    proc = session.buzzel(["-n", "5", "-s", "48", "-t", "0"])
    first = wait_for_flies(session.screenshot, proc, 5, 15)
    check_flies(first, 48, colour_test, colour_name, 0.7)
    time.sleep(1.0)
    second = wait_for_flies(session.screenshot, proc, 5, 5)
    check_flies(second, 48, colour_test, colour_name, 0.7)
    moved = moved_flies(first, second)
    check(moved >= 4, "only %d of 5 flies moved in 1 s" % moved)
    end_run(proc)


def dark_share(shot):
    """About the share of pure black pixels: near 1 when the overlay blacks out the screen."""
    width, height, rgb = shot
    return rgb.count(b"\x00\x00\x00") / (width * height)


# --- the cases ---------------------------------------------------------------------------------

def case_log(session, variant):
    """Exit code, the time limit and the log: older lines kept, START with the joined argv, SHUTDOWN."""
    old = b"2020-01-01 00:00:00.000 - START cmd=old\nsome older line\n"
    with open(os.path.join(session.workdir, "buzzel_start.log"), "wb") as f:
        f.write(old)
    began = time.time()
    proc = session.buzzel(["-n", "5", "-t", "2", "it's here"])
    wait_until("the overlay window", session.overlay_window, 30)
    finish_clean(proc, 30)
    elapsed = time.time() - began
    # A lower bound that holds however slow the machine; the upper one only catches a limit ignored.
    check(2.0 <= elapsed < 12, "a 2 s run took %.1f s" % elapsed)
    check(session.overlay_window() is None, "the overlay window outlived the run")
    data = read_log(session.workdir)
    check(data.startswith(old), "older lines were changed")
    messages = log_messages(data[len(old):])
    check(messages == ["START cmd=%s -n 5 -t 2 'it'\\''s here'" % session.exe, "SHUTDOWN"],
          "unexpected log lines %r" % messages)


def case_window(session, variant):
    """Override-redirect, over the whole root, depth 32, named, no input region; shaped to the
    flies' outline without a compositing manager, to the grid cells around them with one."""
    proc = session.buzzel(["-n", "3", "-t", "0"])
    window = wait_until("the overlay window", session.overlay_window, 30)
    time.sleep(0.5)  # a few frames, so the shape is the flies'
    info = session.tool("xwininfo", "-id", window)
    for field, value in (("Override Redirect State", "yes"), ("Absolute upper-left X", "0"),
                         ("Absolute upper-left Y", "0"), ("Width", str(SCREEN[0])), ("Height", str(SCREEN[1])),
                         ("Depth", "32"), ("Map State", "IsViewable")):
        m = re.search(r"^\s*%s:\s*(\S+)" % field, info, re.M)
        check(m and m.group(1) == value, "%s is %s, expected %s" % (field, m and m.group(1), value))
    props = session.tool("xprop", "-id", window, "WM_CLASS", "WM_NAME")
    check('WM_CLASS(STRING) = "buzzel", "Buzzel"' in props and 'WM_NAME(STRING) = "Buzzel"' in props,
          "unexpected names: %s" % props)
    shape = session.tool(session.probe, "shape", window).split()
    check(shape[3] == "0", "the window takes input in %s rectangles" % shape[3])
    kind = "outline" if variant == "plain" else "cells"
    check(shape[1] == "1" and session.shape_kind(window) == kind,
          "the window's shape is %s under %s, expected %s" % (session.shape_kind(window), variant, kind))
    end_run(proc)


def case_flies(session, variant):
    check_swarm(session)


def case_image(session, variant):
    """A solid red fly/fly.png replaces the built-in fly: red squares."""
    write_fly_png(session.workdir, png(144, 144, (255, 0, 0)))
    check_swarm(session, is_red, "red")


def huge_header_png():
    """A PNG whose header claims 30000 by 30000 pixels (3.6 GB decoded) over one pixel of data."""
    data = bytearray(png(1, 1, (255, 0, 0)))
    ihdr = bytes(data[12:16]) + struct.pack(">II", 30000, 30000) + bytes(data[24:29])
    data[12:33] = ihdr + struct.pack(">I", zlib.crc32(ihdr))
    return bytes(data)


BAD_IMAGES = {
    "text": b"this is not a PNG file\n",
    "huge-header": huge_header_png(),
    "truncated": png(144, 144, (255, 0, 0))[:100],
}


def case_bad_image(session, variant):
    """A fly/fly.png that does not decode: the built-in (dark) fly instead."""
    write_fly_png(session.workdir, BAD_IMAGES[variant])
    check_swarm(session)


def case_log_dir(session, variant):
    """A log that cannot be written (a directory in its place): the flies fly all the same."""
    os.mkdir(os.path.join(session.workdir, "buzzel_start.log"))
    check_swarm(session)


def case_above(session, variant):
    """A normal window mapped after the start does not hide the flies."""
    proc = session.buzzel(["-n", "3", "-s", "48", "-t", "0"])
    wait_until("the overlay window", session.overlay_window, 30)
    time.sleep(0.5)
    session.white_window()
    time.sleep(0.5)
    check_flies(wait_for_flies(session.screenshot, proc, 3, 10), 48, is_dark, "dark", 0.7)
    end_run(proc)


def case_stacking(session, variant):
    """raised: a normal window raised later (not only mapped later) leaves the flies above it.
    override: an override-redirect window mapped later (a menu, a tooltip) stays above the flies.
    two: two overlays leave each other alone instead of raising over each other without end."""
    if variant == "two":
        first = session.buzzel(["-n", "3", "-t", "0"])
        second = session.buzzel(["-n", "3", "-t", "0"])
        time.sleep(2)
        restacks = int(session.tool(session.probe, "restacks", "2").strip())
        check(restacks < 20, "%d restacks in 2 s" % restacks)
        end_run(first)
        end_run(second)
        return
    if variant == "raised":
        session.white_window()
    proc = session.buzzel(["-n", "3", "-s", "48", "-t", "0"])
    wait_until("the overlay window", session.overlay_window, 30)
    if variant == "raised":
        wait_for_flies(session.screenshot, proc, 3, 15)
        beneath = re.findall(r"^\s*(0x[0-9a-f]+) \(has no name\)", session.tool("xwininfo", "-root", "-children"), re.M)
        for window in beneath:
            session.tool("xdotool", "windowraise", window)
        time.sleep(0.5)
        check_flies(wait_for_flies(session.screenshot, proc, 3, 10), 48, is_dark, "dark", 0.7)
    else:
        time.sleep(0.5)
        w, h = session.screen_size()
        menu = session.spawn([session.probe, "window", "0", "0", str(w), str(h), "override"], stdout=subprocess.PIPE)
        check(menu.stdout.readline().strip() == b"mapped", "the override-redirect window did not map")
        deadline = time.time() + 1.5
        while time.time() < deadline:
            check(blobs(session.screenshot()) == [], "flies over a later override-redirect window")
    end_run(proc)


def case_start(session, variant):
    """Without a compositing manager the window is already shaped empty when it is mapped: its
    first frame shows nothing black."""
    watcher = session.spawn([session.probe, "first-shape"], stdout=subprocess.PIPE)
    check(watcher.stdout.readline().strip() == b"ready", "the probe is not watching")
    proc = session.buzzel(["-n", "3", "-t", "0"])
    shape = watcher.stdout.readline().decode().split()
    check(shape[:2] == ["bounding_shaped", "1"], "the window was mapped unshaped: %r" % shape)
    end_run(proc)


def case_sizes(session, variant):
    """With size variation each fly is drawn at its own size: round red flies of visibly different
    extents."""
    session.white_window()
    write_fly_png(session.workdir, disc_png(144, (255, 0, 0)))
    proc = session.buzzel(["-n", "6", "-s", "50", "-v", "60", "-t", "0"])
    def spread():
        extents = [max(g["box"][2] - g["box"][0], g["box"][3] - g["box"][1]) + 1
                   for g in blobs(session.screenshot()) if not g["edge"]]
        return len(extents) >= 3 and max(extents) - min(extents) >= 8
    wait_until("flies of different sizes", spread, 15)
    end_run(proc)


def case_sprite_cache(session, variant):
    """300 turning flies of many sizes (-s 200 -v 100) keep the turned copies within their cap:
    the program (built without sanitizers, so its memory is its own) stays far below what copies
    of every size and angle would take."""
    proc = session.spawn([session.unsanitized, "-n", "300", "-s", "200", "-v", "100", "-t", "0"], cwd=session.workdir,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    wait_until("the overlay window", session.overlay_window, 30)
    time.sleep(8)
    with open("/proc/%d/status" % proc.pid) as f:
        peak = int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1)) // 1024
    check(peak < 300, "the program's memory peaked at %d MB" % peak)
    end_busy_run(session, proc)


def case_edges(session, variant):
    """Flies larger than a quarter of a small screen cross its edges every frame: a clean run under
    the sanitizers, to its time limit."""
    proc = session.buzzel(["-n", "4", "-s", "300", "-v", "50", "-t", "3"])
    finish_clean(proc, 60)


def case_click(session, variant):
    """A click on an opaque fly pixel goes to the window beneath the overlay."""
    clicks = session.white_window()
    write_fly_png(session.workdir, png(144, 144, (255, 0, 0)))
    proc = session.buzzel(["-n", "1", "-s", "300", "-t", "0"])
    # The middle of a red patch at least 41 pixels across: the fly moves a few pixels at most
    # between the screenshot and the click.
    def red_point():
        width, height, rgb = session.screenshot()
        for y in range(20, height - 20, 10):
            for x in range(20, width - 20, 10):
                if all(is_red(rgb[3 * (py * width + px):3 * (py * width + px) + 3])
                       for px in (x - 20, x, x + 20) for py in (y - 20, y, y + 20)):
                    return x, y
        return None
    x, y = wait_until("a red fly patch on screen", red_point, 15)
    session.tool("xdotool", "mousemove", str(x), str(y), "click", "1")
    wait_until("the click to reach the window beneath", lambda: "press %d %d" % (x, y) in clicks, 10)
    check(proc.poll() is None, "buzzel ended early")
    end_run(proc)


def case_signal(session, variant):
    """SIGTERM, SIGHUP (the terminal closed), or SIGINT to a background job of a shell (which
    starts with SIGINT ignored), ends a run without time limit: exit code 0, SHUTDOWN, the window
    gone."""
    if variant in ("term", "hup"):
        proc = session.buzzel(["-n", "3", "-t", "0"])
        pid, sig = proc.pid, signal.SIGTERM if variant == "term" else signal.SIGHUP
    else:
        proc = session.spawn(["sh", "-c", '"$@" & echo $! > pid; wait $!', "sh", session.exe, "-n", "3", "-t", "0"],
                             cwd=session.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        pid_file = os.path.join(session.workdir, "pid")
        wait_until("the background job's pid", lambda: os.path.exists(pid_file) and open(pid_file).read().strip(), 10)
        pid, sig = int(open(pid_file).read()), signal.SIGINT
    wait_until("the overlay window", session.overlay_window, 30)
    time.sleep(2)
    check(proc.poll() is None, "a run without time limit ended by itself")
    os.kill(pid, sig)
    began = time.time()
    finish_clean(proc, 10)
    check(time.time() - began < 3, "the run took %.1f s to end" % (time.time() - began))
    check(session.overlay_window() is None, "the overlay window outlived the run")
    check(log_messages(read_log(session.workdir))[-1] == "SHUTDOWN", "no SHUTDOWN line")


def case_no_display(session, variant):
    """No display to open: one stderr line naming it, an ERROR line in the log, exit code 1."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    if variant == "unset":
        expected = "cannot open display: DISPLAY is not set"
    else:
        number = next(n for n in range(4000, 5000)
                      if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n))
        env["DISPLAY"] = ":%d" % number
        expected = 'cannot open display ":%d"' % number
    code, err = finish(session.buzzel(["-n", "2"], env=env), 30)
    check(code == 1, "exit code %d" % code)
    check(err == "buzzel: %s\n" % expected, "stderr %r" % err)
    messages = log_messages(read_log(session.workdir))
    check(messages == ["START cmd=%s -n 2" % session.exe, "ERROR: " + expected], "log lines %r" % messages)


def limit_address_space():
    limit = 1536 << 20
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def case_too_many(session, variant):
    """More flies than memory allows: one line on stderr, one ERROR line, exit code 1, no window
    left behind. count: 2,000,000,000 flies (the fly array fails); limit: 20,000,000 flies under a
    1.5 GB address-space limit (the fly array fits, what the frame keeps for each fly does not),
    with the build without sanitizers, since ASan reserves more than any such limit."""
    if variant == "count":
        env = dict(session.env)
        # ASan aborts on an allocation it cannot serve; told so, it returns null as the C library
        # does, which is the path a release build takes.
        env["ASAN_OPTIONS"] = "allocator_may_return_null=1"
        proc = session.buzzel(["-n", "2000000000"], env=env)
    else:
        proc = session.spawn([session.unsanitized, "-n", "20000000", "-t", "5"], cwd=session.workdir,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=limit_address_space)
    code, err = finish(proc, 60)
    check(code == 1, "exit code %d, stderr %r" % (code, err))
    check(re.fullmatch(r"buzzel: [^\n]+\n", err), "stderr is not one line: %r" % err)
    check(session.overlay_window() is None, "a window was left behind")
    messages = log_messages(read_log(session.workdir))
    check(len(messages) == 2 and messages[1].startswith("ERROR: "), "log lines %r" % messages)
    if variant == "count":
        check(messages[1] == "ERROR: malloc(flies) failed", "log lines %r" % messages)


def check_switch(session, switch, kind):
    """The flies on the white desktop; then, once the compositing manager has started or stopped,
    the window follows it (shaped to the flies' outline without one, blended with one) and every
    screenshot for a while shows the white desktop, never the window's black, with the flies
    still seen."""
    session.white_window()
    proc = session.buzzel(["-n", "5", "-s", "48", "-t", "0"])
    wait_until("the overlay window", session.overlay_window, 30)
    wait_for_flies(session.screenshot, proc, 5, 15)
    switch()
    # A new manager gets a new window a second after it takes over: the window is looked up each time.
    wait_until("the window's shape to be the flies' %s" % kind,
               lambda: session.shape_kind(session.overlay_window()) == kind, 5)
    deadline = time.time() + 2
    while time.time() < deadline:
        share = dark_share(session.screenshot())
        check(share < 0.05, "%.0f %% of the screen is black" % (100 * share))
    wait_for_flies(session.screenshot, proc, 5, 10)
    end_run(proc)


def case_compositor_stops(session, variant):
    check_switch(session, session.stop_compositor, "outline")


def case_compositor_starts(session, variant):
    check_switch(session, session.start_compositor, "cells")


def case_compositor_idle(session, variant):
    """A compositing manager that owns its selection but does not composite (yet, or ever): the
    window stays shaped to the flies' outline and the screen never turns black."""
    session.white_window()
    proc = session.buzzel(["-n", "5", "-s", "48", "-t", "0"])
    wait_until("the overlay window", session.overlay_window, 30)
    wait_for_flies(session.screenshot, proc, 5, 15)
    owner = session.spawn([session.probe, "cm-selection"], stdout=subprocess.PIPE)
    check(owner.stdout.readline().strip() == b"owned", "the probe did not take the selection")
    deadline = time.time() + 2
    while time.time() < deadline:
        share = dark_share(session.screenshot())
        check(share < 0.05, "%.0f %% of the screen is black" % (100 * share))
    window = session.overlay_window()  # made anew for the new manager
    check(session.shape_kind(window) == "outline", "the window is %s" % session.shape_kind(window))
    wait_for_flies(session.screenshot, proc, 5, 10)
    end_run(proc)


def case_compositor_leaves(session, variant):
    """The program is stopped (Ctrl+Z) when the compositing manager goes away: black shows only
    inside the window's shape, the grid cells the flies have walked lately, never on the rest of
    the screen; once continued, the flies show again and no black is left."""
    session.white_window()
    proc = session.buzzel(["-n", "5", "-s", "48", "-t", "0"])
    window = wait_until("the overlay window", session.overlay_window, 30)
    wait_for_flies(session.screenshot, proc, 5, 15)
    proc.send_signal(signal.SIGSTOP)
    try:
        session.stop_compositor()
        time.sleep(0.5)
        width, height, rgb = session.screenshot()
        rects = session.shape_rects(window)
        area = sum(w * h for _, _, w, h in rects)
        check(0 < area < 0.75 * width * height, "the window shows %d of %d pixels" % (area, width * height))
        inside = bytearray(width * height)
        for x, y, w, h in rects:
            for row in range(max(y, 0), min(y + h, height)):
                inside[row * width + max(x, 0):row * width + min(x + w, width)] = b"\x01" * (min(x + w, width) - max(x, 0))
        outside = sum(1 for i in range(width * height) if not inside[i] and rgb[3 * i:3 * i + 3] == b"\x00\x00\x00")
        check(outside == 0, "%d black pixels outside the window's shape" % outside)
    finally:
        proc.send_signal(signal.SIGCONT)
    wait_for_flies(session.screenshot, proc, 5, 10)
    check(dark_share(session.screenshot()) < 0.01, "black is left on screen")
    end_run(proc)


def case_xfwm4(session, variant):
    """xfwm4 composites the flies; then a new xfwm4 takes over while they run (restarted: the first
    one ended, then a new one started; replaced: a new one started with --replace). A new xfwm4
    never takes up windows made before it was ready, so the old window would stay frozen or hidden
    for good: within a few seconds the flies show again and keep moving."""
    # A session bus of its own: without one xfwm4 would autolaunch a bus that no one stops. The bus
    # starts xfwm4's settings service, which ends with it but may save as it ends, even after this
    # case's folder is gone: so its folders are ones that cannot be made, and it keeps the settings
    # in memory only (the user's are never touched). No accessibility bus, which GTK would start.
    home = "/dev/null/xfce"
    env = dict(session.env, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_DATA_HOME=os.path.join(home, "data"), NO_AT_BRIDGE="1")
    env.pop("SESSION_MANAGER", None)
    bus = session.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    check(select.select([bus.stdout], [], [], 30)[0], "the session bus did not start")
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()

    def start_xfwm4(*options):
        return session.spawn(["xfwm4", "--compositor=on", "--vblank=off"] + list(options), env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_for_xfwm4():
        # xfwm4 takes the selection only once it redirects the screen's windows.
        wait_until("xfwm4 to own the compositing selection", session.compositor_running, 60)

    def composited():
        window = session.overlay_window()
        return window and session.shape_kind(window) == "cells"

    def sighting(since=None):
        """The four red flies on the white screen (three of them moved since an earlier sighting,
        when given), or None: a new xfwm4's first frames may show a black screen in part."""
        groups = blobs(session.screenshot())
        if len(groups) != 4 or (since and moved_flies(since, groups) < 3):
            return None
        try:
            check_flies(groups, 64, is_red, "red", 0.7)
        except Failure:
            return None
        return groups

    def flies_moving():
        """The flies seen, then seen again moved: a frozen window never passes."""
        first = wait_until("the four red flies", sighting, 30)
        wait_until("the four red flies to move", lambda: sighting(first), 30)

    # Compositors paint the root black unless it has a pixmap: hsetroot gives it a white one.
    session.tool("hsetroot", "-solid", "white")
    first = start_xfwm4()
    wait_for_xfwm4()
    write_fly_png(session.workdir, png(144, 144, (255, 0, 0)))
    proc = session.buzzel(["-n", "4", "-s", "64", "-t", "0"])
    wait_until("the window to be composited", composited, 60)
    flies_moving()
    if variant == "restarted":
        first.terminate()
        first.wait(30)
        wait_until("the compositing selection to lose its owner", lambda: not session.compositor_running(), 30)
        start_xfwm4()
    else:
        start_xfwm4("--replace")
        wait_until("the first xfwm4 to end", lambda: first.poll() is not None, 60)
    # From here on only the new xfwm4 can own the selection: once it does, it composites, and an
    # old window taken up by no one never shows the flies moving again.
    wait_for_xfwm4()
    # A second after the new xfwm4 took the selection, the program's window is one it takes up.
    wait_until("the window to be composited again", composited, 60)
    flies_moving()
    end_run(proc)
    check(log_messages(read_log(session.workdir))[-1] == "SHUTDOWN", "no SHUTDOWN line")


def case_wide(session, variant):
    """Many flies on a 3840 x 1080 screen show on both halves: the window spans the whole root."""
    session.white_window()
    proc = session.buzzel(["-n", "60", "-s", "24", "-t", "0"])
    half = WIDE_SCREEN[0] // 2
    def both_halves():
        width, height, rgb = session.screenshot()
        white = b"\xff" * (3 * half)
        rows = [rgb[3 * y * width:3 * (y + 1) * width] for y in range(height)]
        return (any(r[:3 * half] != white for r in rows) and any(r[3 * half:] != white for r in rows)
                and dark_share((width, height, rgb)) < 0.05)
    wait_until("flies on both halves of the screen", both_halves, 15)
    end_run(proc)


def case_crowd(session, variant):
    """Many flies without a compositing manager. black: 500 red discs on the white desktop never
    show black (a pixel a fly covers less than half would). budget: 200 flies keep the window's
    shape within its 1,000 rectangles, frame after frame. rate: the shape of 4 flies changes with
    every tick, 60 times a second; once the outline passes its budget (100 flies), every second
    tick (built without sanitizers, whose slow ticks would pass for that)."""
    session.white_window()
    if variant == "rate":
        for count, low, high in ((4, 40, 70), (100, 15, 42)):
            proc = session.spawn([session.unsanitized, "-n", str(count), "-t", "0"], cwd=session.workdir,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            window = wait_until("the overlay window", session.overlay_window, 30)
            time.sleep(1)
            rate = float(session.tool(session.probe, "reshapes", window, "3").strip())
            check(low <= rate <= high, "%d flies reshape %.1f times a second" % (count, rate))
            end_busy_run(session, proc)
        return
    write_fly_png(session.workdir, disc_png(72, (255, 0, 0)))
    count = 500 if variant == "black" else 200
    proc = session.buzzel(["-n", str(count), "-t", "0"])
    window = wait_until("the overlay window", session.overlay_window, 30)
    time.sleep(2)
    for _ in range(4):
        if variant == "black":
            width, height, rgb = session.screenshot()
            dark = sum(1 for i in range(0, len(rgb), 3) if max(rgb[i:i + 3]) < 60)
            check(dark == 0, "%d dark pixels on screen" % dark)
        else:
            check(0 < stopped_shape_size(session, proc, window) <= 1000,
                  "the shape has %d rectangles" % stopped_shape_size(session, proc, window))
        time.sleep(0.3)
    end_busy_run(session, proc)


def stopped_shape_size(session, proc, window):
    """The rectangles of the window's shape between frames: read while the program is stopped. A
    frame is sent in steps, so a stop may fall between them: the fewest of three stops counts."""
    sizes = []
    for _ in range(3):
        proc.send_signal(signal.SIGSTOP)
        try:
            time.sleep(0.1)
            sizes.append(len(session.shape_rects(window)))
        finally:
            proc.send_signal(signal.SIGCONT)
        time.sleep(0.05)
    return min(sizes)


# picom as its users run it, with a slow fade so that a fade shows on screenshots. "shadows":
# every window shadowed and faded in (picom --shadow --fading); "rules": no shadow or fade for
# windows at large, but shadow, fade and opacity for tooltips and menus, as users' configurations
# give them (picom's sample gives tooltips all three and menus an opacity).
PICOM_CONFIGS = {
    "shadows": "shadow = true;\nfading = true;\n",
    "rules": ("shadow = false;\nfading = false;\nwintypes: {\n"
              "  tooltip = { fade = true; shadow = true; opacity = 0.75; };\n"
              "  popup_menu = { fade = true; shadow = true; opacity = 0.8; };\n"
              "  dropdown_menu = { fade = true; shadow = true; opacity = 0.8; };\n};\n"),
}


def picom_look(shot):
    """(solid, faint, shaded): pixels of the red flies drawn solid; red pixels drawn translucent,
    as when faded in or given an opacity (a solid fly has a few on its edges); grey pixels darker
    than any anti-aliasing of red on white, as a shadow draws them."""
    _, _, rgb = shot
    solid = faint = shaded = 0
    for i in range(0, len(rgb), 3):
        r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
        if r > 200 and g < 40 and b < 40:
            solid += 1
        elif max(r, g, b) - min(r, g, b) < 20:
            shaded += max(r, g, b) < 230
        elif r > 200 and g < 250 and abs(g - b) < 25:
            faint += 1
    return solid, faint, shaded


def case_picom(session, variant):
    """Under picom, the window gets no shadow, and no fade or opacity beyond what every window
    gets: its flies are solid red over a white desktop with nothing darkened around them."""
    session.white_window()
    config = os.path.join(session.workdir, "picom.conf")
    with open(config, "w") as f:
        f.write(PICOM_CONFIGS[variant] + "fade-in-step = 0.03;\nfade-delta = 30;\n")
    session.compositor = session.spawn(["picom", "--backend", "xrender", "--no-vsync", "--config", config],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until("picom to own the compositing selection", session.compositor_running, 15)
    wait_until("the white desktop", lambda: blobs(session.screenshot()) == [], 15)
    write_fly_png(session.workdir, png(144, 144, (255, 0, 0)))
    proc = session.buzzel(["-n", "3", "-s", "100", "-t", "0"])
    def flies_seen():
        check(proc.poll() is None, "buzzel ended early")
        look = picom_look(session.screenshot())
        return (look[0] or look[1]) and look
    first = wait_until("the flies", flies_seen, 15)
    if variant == "rules":
        check(first[0] > 4 * first[1], "the flies faded in: (solid, faint, shaded) %r" % (first,))
    time.sleep(2)  # past any fade
    look = picom_look(session.screenshot())
    check(look[0] > 4 * look[1], "the flies are translucent: (solid, faint, shaded) %r" % (look,))
    check(look[2] < 500, "a shadow darkens the desktop: (solid, faint, shaded) %r" % (look,))
    end_run(proc)


def case_beneath(session, variant):
    """A full-screen xterm of blue text beneath 200 flies keeps its text: the flies hide some of it,
    but its window is never made to repaint more than the flies' own boxes."""
    term = session.spawn(["xterm", "-fg", "blue", "-bg", "white", "-fn", "fixed", "-geometry", "132x46+0+0",
                          "-e", "sh", "-c", "for i in $(seq 46); do printf '%s' " + "Buzzel" * 22 + "; done; sleep 600"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    def blue():
        _, _, rgb = session.screenshot()
        return sum(1 for i in range(0, len(rgb), 3) if rgb[i + 2] > 150 and rgb[i] < 100 and rgb[i + 1] < 100)
    wait_until("the xterm's text", lambda: blue() > 50000, 15)
    before = blue()
    proc = session.buzzel(["-n", "200", "-t", "0"])
    wait_until("the overlay window", session.overlay_window, 30)
    time.sleep(2)
    for _ in range(4):
        during = blue()
        check(during >= 0.85 * before, "%d of %d blue text pixels left" % (during, before))
        time.sleep(0.3)
    end_busy_run(session, proc)
    check(term.poll() is None, "the xterm ended")


def check_ends_on_signal(session, proc, sig):
    """The run ends within a second of sig: cleanly (exit code 0, SHUTDOWN last) where it can,
    otherwise killed by that signal, as a shell reports it, after a log line saying so."""
    began = time.time()
    proc.send_signal(sig)
    code, err = finish(proc, 10)
    elapsed = time.time() - began
    check(elapsed < 1.5, "the run took %.1f s to end after %s" % (elapsed, sig.name))
    messages = log_messages(read_log(session.workdir))
    check(len(messages) >= 2, "no line after START: %r" % messages)
    if code == 0:
        check(messages[-1] == "SHUTDOWN", "exit code 0 without SHUTDOWN: %r" % messages)
    else:
        check(code == -sig, "exit code %d, stderr %r" % (code, err))
        check(messages[-1].startswith("ERROR: "), "killed by %s without a log line: %r" % (sig.name, messages))


def free_display_number():
    return next(n for n in range(4000, 5000)
                if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n))


def case_stalled(session, variant):
    """A stop signal ends the run within a second while the program waits on a display that does
    not answer. server: the X server is stopped mid-run, then SIGTERM; connect: the display's
    socket accepts and never replies, then SIGINT."""
    if variant == "server":
        proc = session.buzzel(["-n", "3", "-t", "0"])
        wait_until("the overlay window", session.overlay_window, 30)
        time.sleep(0.5)
        session.xvfb.send_signal(signal.SIGSTOP)
        time.sleep(0.5)  # the next frame now waits on the server
        check_ends_on_signal(session, proc, signal.SIGTERM)
        return
    number = free_display_number()
    path = "/tmp/.X11-unix/X%d" % number
    silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    silent.bind(path)
    try:
        silent.listen(4)
        proc = session.buzzel(["-n", "3"], env=dict(session.env, DISPLAY=":%d" % number))
        time.sleep(1.0)
        check(proc.poll() is None, "the program did not wait for the display")
        check_ends_on_signal(session, proc, signal.SIGINT)
    finally:
        silent.close()
        os.unlink(path)


def case_fifo(session, variant):
    """A FIFO as fly/fly.png, which no one writes: never opened for reading, so the built-in fly
    shows."""
    os.makedirs(os.path.join(session.workdir, "fly"))
    os.mkfifo(os.path.join(session.workdir, "fly", "fly.png"))
    check_swarm(session)


def case_server_gone(session, variant):
    """The X server goes away mid-run: one line on stderr, an ERROR line, exit code 1, promptly."""
    proc = session.buzzel(["-n", "3", "-t", "0"])
    wait_until("the overlay window", session.overlay_window, 30)
    time.sleep(0.5)
    session.xvfb.kill()
    session.xvfb.wait()
    code, err = finish(proc, 5)
    check(code == 1, "exit code %d, stderr %r" % (code, err))
    check(re.fullmatch(r"buzzel: [^\n]+\n", err), "stderr is not one line: %r" % err)
    messages = log_messages(read_log(session.workdir))
    check(messages[-1].startswith("ERROR: "), "no ERROR line: %r" % messages)


def case_taken(session, variant):
    """Another client unmaps the overlay window: it is mapped again and the flies show; or destroys
    it: one line on stderr, an ERROR line, exit code 1."""
    session.white_window()
    proc = session.buzzel(["-n", "3", "-s", "48", "-t", "0"])
    window = wait_until("the overlay window", session.overlay_window, 30)
    wait_for_flies(session.screenshot, proc, 3, 15)
    if variant == "unmapped":
        session.tool("xdotool", "windowunmap", "--sync", window)
        wait_until("the window to be mapped again",
                   lambda: "IsViewable" in session.tool("xwininfo", "-id", window), 5)
        wait_for_flies(session.screenshot, proc, 3, 10)
        end_run(proc)
        return
    session.tool(session.probe, "destroy", window)
    code, err = finish(proc, 5)
    check(code == 1, "exit code %d, stderr %r" % (code, err))
    check(re.fullmatch(r"buzzel: [^\n]+\n", err), "stderr is not one line: %r" % err)
    messages = log_messages(read_log(session.workdir))
    check(messages[-1].startswith("ERROR: "), "no ERROR line: %r" % messages)


def case_shm(session, variant):
    """A server without MIT-SHM, as a remote one: the flies show and nothing is printed."""
    check_swarm(session)


def case_depth16(session, variant):
    """A 16-bit screen without a 32-bit visual: the flies are drawn right (the frame converted to
    the screen's format), not as garbage, and the run is clean."""
    check_swarm(session)


def case_resize(session, variant):
    """The screen changes size under the flies (a nested Xephyr whose host window is resized, as a
    monitor plugged in or a new resolution would): the window follows the root within a few
    frames, the flies walk the new area, and none is lost outside a smaller screen."""
    host = session.env["DISPLAY"]
    nested = ":%d" % free_display_number()
    session.spawn(["Xephyr", nested, "-screen", "800x600", "-resizeable", "-wr", "-nolisten", "tcp"],
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    search = lambda: subprocess.run(["xdotool", "search", "--class", "Xephyr"], env=session.env,
                                    capture_output=True).stdout.split()
    host_window = wait_until("Xephyr's window", search, 15)[0].decode()
    session.env["DISPLAY"] = nested
    wait_until("the nested display", lambda: subprocess.run(["xdpyinfo"], env=session.env, capture_output=True).returncode == 0, 15)
    proc = session.buzzel(["-n", "5", "-s", "48", "-t", "0"])
    window = wait_until("the overlay window", session.overlay_window, 30)
    wait_for_flies(session.screenshot, proc, 5, 15)

    def resize(width, height):
        subprocess.run(["xdotool", "windowsize", host_window, str(width), str(height)],
                       env=dict(session.env, DISPLAY=host), check=True, timeout=30)
        wait_until("the root to be %dx%d" % (width, height), lambda: session.screen_size() == (width, height), 10)
        info = lambda: session.tool("xwininfo", "-id", window)
        wait_until("the window to be %dx%d" % (width, height),
                   lambda: re.search(r"Width: %d\s+Height: %d" % (width, height), info()), 5)

    resize(1000, 700)
    def in_new_area():
        width, height, rgb = session.screenshot()
        return any(g["box"][2] >= 800 or g["box"][3] >= 600 for g in blobs((width, height, rgb)))
    wait_until("a fly in the new part of the screen", in_new_area, 30)
    resize(500, 400)
    check_flies(wait_for_flies(session.screenshot, proc, 5, 10), 48, is_dark, "dark", 0.7)
    end_run(proc)


def case_run_script(session, variant):
    """scripts/run-linux.sh on a display: it runs the flies and leaves no temporary folder behind."""
    before = set(glob.glob("/tmp/buzzel-run.*"))
    run = subprocess.run(["bash", os.path.join(REPO, "scripts", "run-linux.sh"), "-n", "2", "-t", "1"],
                         env=session.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=900)
    check(run.returncode == 0, "exit code %d: %r" % (run.returncode, run.stderr[-2000:]))
    left = set(glob.glob("/tmp/buzzel-run.*")) - before
    check(not left, "left behind: %s" % " ".join(sorted(left)))


# Each case with its variants; the screen cases run with and without a compositing manager.
BOTH = ("plain", "composited")
CASES = {
    "log": (case_log, ("plain",)),
    "window": (case_window, BOTH),
    "flies": (case_flies, BOTH),
    "image": (case_image, BOTH),
    "bad-image": (case_bad_image, tuple(BAD_IMAGES)),
    "log-dir": (case_log_dir, ("plain",)),
    "above": (case_above, BOTH),
    "click": (case_click, BOTH),
    "stacking": (case_stacking, ("raised", "override", "two")),
    "start": (case_start, ("plain",)),
    "sizes": (case_sizes, ("plain",)),
    "sprite-cache": (case_sprite_cache, ("plain",)),
    "edges": (case_edges, ("small",)),
    "signal": (case_signal, ("term", "int", "hup")),
    "stalled": (case_stalled, ("server", "connect")),
    "fifo": (case_fifo, ("plain",)),
    "server-gone": (case_server_gone, ("plain",)),
    "taken": (case_taken, ("unmapped", "destroyed")),
    "shm": (case_shm, ("missing",)),
    "depth16": (case_depth16, ("shm", "no-shm")),
    "resize": (case_resize, ("xephyr",)),
    "run-script": (case_run_script, ("plain",)),
    "no-display": (case_no_display, ("unset", "wrong")),
    "too-many": (case_too_many, ("count", "limit")),
    "compositor-stops": (case_compositor_stops, ("composited",)),
    "compositor-starts": (case_compositor_starts, ("plain",)),
    "compositor-idle": (case_compositor_idle, ("plain",)),
    "compositor-leaves": (case_compositor_leaves, ("composited",)),
    "xfwm4": (case_xfwm4, ("restarted", "replaced")),
    "wide": (case_wide, BOTH),
    "crowd": (case_crowd, ("black", "budget", "rate")),
    "beneath": (case_beneath, ("xterm",)),
    "picom": (case_picom, tuple(PICOM_CONFIGS)),
}

# Servers that differ from the plain 24-bit Xvfb with MIT-SHM, listening on a local socket only.
SERVER_OPTIONS = {
    "shm.missing": ("-extension", "MIT-SHM"),
    # With Composite, Xvfb offers a 32-bit visual even at depth 16.
    "depth16.shm": ("16-bit", "-extension", "Composite", "-extension", "GLX"),
    "depth16.no-shm": ("16-bit", "-extension", "Composite", "-extension", "GLX", "-extension", "MIT-SHM"),
}


def main():
    name = sys.argv[1] if len(sys.argv) == 5 else ""
    case, _, variant = name.rpartition(".")
    if case not in CASES or variant not in CASES[case][1]:
        print(__doc__)
        print("cases: " + " ".join("%s.%s" % (c, v) for c, (_, vs) in CASES.items() for v in vs))
        return 2
    exe, probe, unsanitized = (os.path.abspath(a) for a in sys.argv[2:])
    workdir = tempfile.mkdtemp(prefix="buzzel-x11-%s-" % name)
    session = Session(workdir, exe, probe, unsanitized)
    try:
        screen = (None if case == "no-display" else WIDE_SCREEN if case == "wide" else
                  SMALL_SCREEN if case == "edges" else SCREEN)
        if screen:
            session.start(screen, variant == "composited", SERVER_OPTIONS.get(name, ()))
        CASES[case][0](session, variant)
    except Failure as e:
        print("FAIL %s: %s" % (name, e))
        return 1
    finally:
        session.stop()
        subprocess.run(["rm", "-rf", workdir])
    print("PASS %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())

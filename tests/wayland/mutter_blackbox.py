#!/usr/bin/env python3
"""Black-box test of the real Linux buzzel on GNOME's compositor: headless mutter 43 with its
Xwayland, so buzzel gets both WAYLAND_DISPLAY and DISPLAY as in a GNOME session.

Usage: mutter_blackbox.py x11-path BUZZEL X11_PROBE
mutter offers no layer shell, so buzzel takes the X11 path through Xwayland: its window appears
there, over the whole screen, with an empty input shape (which mutter reads when it is mapped);
the time limit ends the run cleanly. Starts its own session bus and mutter, stops them. Exit code 0
on a pass.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from overlay_blackbox import finish_clean, log_messages  # noqa: E402
from screen_checks import Failure, check, wait_until  # noqa: E402


def case_x11_path(workdir, exe, probe):
    runtime = os.path.join(workdir, "xdg")
    rundir = os.path.join(workdir, "run")
    os.mkdir(runtime, 0o700)
    os.mkdir(rundir)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(XDG_RUNTIME_DIR=runtime, HOME=workdir, DBUS_SESSION_BUS_ADDRESS=bus.stdout.readline().decode().strip())
    log_path = os.path.join(workdir, "mutter.log")
    mutter = subprocess.Popen(["mutter", "--headless", "--wayland", "--virtual-monitor", "1280x720"], env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=open(log_path, "w"))
    try:
        def display():
            check(mutter.poll() is None, "mutter ended: %s" % open(log_path).read()[-2000:])
            m = re.search(r"Using public X11 display (:\d+)", open(log_path).read())
            auth = [n for n in os.listdir(runtime) if n.startswith(".mutter-Xwaylandauth.")]
            return m and auth and os.path.exists(os.path.join(runtime, "wayland-0")) and (m.group(1), auth[0])
        name, auth = wait_until("mutter's Xwayland", display, 30)
        env.update(DISPLAY=name, WAYLAND_DISPLAY="wayland-0", XAUTHORITY=os.path.join(runtime, auth))
        began = time.time()
        proc = subprocess.Popen([exe, "-n", "3", "-t", "4"], env=env, cwd=rundir, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        def window():
            tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True).stdout.decode()
            m = re.search(r"^\s*(0x[0-9a-f]+) \"Buzzel\": \(\"buzzel\" \"Buzzel\"\)\s+1280x720\+0\+0", tree, re.M)
            return m and m.group(1)
        overlay = wait_until("the X11 overlay window on mutter's Xwayland", window, 15)
        shape = subprocess.run([probe, "shape", overlay], env=env, capture_output=True).stdout.decode().split()
        check(len(shape) > 3 and shape[3] == "0", "the window takes input: shape %r" % shape)
        finish_clean(proc, 30)
        check(time.time() - began >= 4, "the run ended before its time limit")
        with open(os.path.join(rundir, "buzzel_start.log"), "rb") as f:
            messages = log_messages(f.read())
        check(messages == ["START cmd=%s -n 3 -t 4" % exe, "SHUTDOWN"], "log lines %r" % messages)
    finally:
        for p in (mutter, bus):
            p.terminate()
            p.wait(10)


def main():
    if len(sys.argv) != 4 or sys.argv[1] != "x11-path":
        print(__doc__)
        return 2
    exe, probe = (os.path.abspath(a) for a in sys.argv[2:])
    workdir = tempfile.mkdtemp(prefix="buzzel-mutter-")
    try:
        case_x11_path(workdir, exe, probe)
    except Failure as e:
        print("FAIL gnome.x11-path: %s" % e)
        return 1
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    print("PASS gnome.x11-path")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Black-box test of the real Linux buzzel on GNOME's compositor: headless mutter 43 with its
Xwayland, so buzzel gets both WAYLAND_DISPLAY and DISPLAY as in a GNOME session.

Usage: mutter_blackbox.py x11-path BUZZEL X11_PROBE
mutter offers no layer shell, so buzzel takes the X11 path through Xwayland: its window appears
there, over the whole screen, with an empty input shape (which mutter reads when it is mapped);
keys typed through mutter's remote desktop still reach wev, the native window beneath; the time
limit ends the run cleanly. Starts its own session bus and mutter, stops them. Runs with Debian's
python3 (python3-dbus). Exit code 0 on a pass.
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
from overlay_blackbox import KEY_A, finish_clean, keys, log_messages  # noqa: E402
from screen_checks import Failure, check, wait_until  # noqa: E402


def keyboard(env, procs):
    """wev on mutter and a remote desktop keyboard: returns type(what), which presses a key and
    waits for wev to print it."""
    bus = dbus.bus.BusConnection(env["DBUS_SESSION_BUS_ADDRESS"])
    name = "org.gnome.Mutter.RemoteDesktop"
    wait_until("mutter's remote desktop", lambda: bus.name_has_owner(name), 20)
    path = bus.get_object(name, "/org/gnome/Mutter/RemoteDesktop").CreateSession(dbus_interface=name)
    session = dbus.Interface(bus.get_object(name, path), name + ".Session")
    session.Start()
    wev = subprocess.Popen(["stdbuf", "-oL", "wev"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    procs.append(wev)
    lines = []
    threading.Thread(target=lambda: [lines.append(l.decode(errors="replace")) for l in wev.stdout],
                     daemon=True).start()
    wait_until("wev's window", lambda: any("xdg_toplevel" in l and "configure" in l for l in lines), 15)
    def press():
        session.NotifyKeyboardKeycode(dbus.UInt32(KEY_A), True)
        session.NotifyKeyboardKeycode(dbus.UInt32(KEY_A), False)
    def type_key(what):
        before = keys(lines, KEY_A)
        press()
        wait_until(what, lambda: keys(lines, KEY_A) - before, 10)
    # The seat gets its keyboard with the first key, and wev its focus after: press until one arrives.
    before = keys(lines, KEY_A)
    def arrived():
        press()
        time.sleep(0.3)
        return keys(lines, KEY_A) - before
    wait_until("a key to reach wev before the flies", arrived, 15)
    return type_key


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
    procs = []
    try:
        def display():
            check(mutter.poll() is None, "mutter ended: %s" % open(log_path).read()[-2000:])
            m = re.search(r"Using public X11 display (:\d+)", open(log_path).read())
            auth = [n for n in os.listdir(runtime) if n.startswith(".mutter-Xwaylandauth.")]
            return m and auth and os.path.exists(os.path.join(runtime, "wayland-0")) and (m.group(1), auth[0])
        name, auth = wait_until("mutter's Xwayland", display, 30)
        env.update(DISPLAY=name, WAYLAND_DISPLAY="wayland-0", XAUTHORITY=os.path.join(runtime, auth))
        type_key = keyboard(env, procs)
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
        type_key("a key to reach wev while the flies run")
        finish_clean(proc, 30)
        check(time.time() - began >= 4, "the run ended before its time limit")
        with open(os.path.join(rundir, "buzzel_start.log"), "rb") as f:
            messages = log_messages(f.read())
        check(messages == ["START cmd=%s -n 3 -t 4" % exe, "SHUTDOWN"], "log lines %r" % messages)
    finally:
        for p in procs + [mutter, bus]:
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

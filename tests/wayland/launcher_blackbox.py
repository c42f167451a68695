#!/usr/bin/env python3
"""Black-box test of the Linux launcher buzzel-gui on a Wayland desktop: headless sway, GTK's
Wayland backend, keys typed from a virtual keyboard, and the real buzzel that the launcher starts.

Usage: launcher_blackbox.py BUZZEL_GUI BUZZEL WAYLAND_INPUT
The launcher and buzzel are copied into a folder of their own, so the launcher starts the buzzel
beside it; both run as nobody, like sway, with a session bus of their own. The arrows set the
count, Tab and Home take the time limit away, Enter flies: the launcher closes, buzzel takes its
Wayland path with those settings, its flies show, and `buzzel --stop` ends it cleanly. Stops
everything it starts. Exit code 0 on a pass.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from overlay_blackbox import NOBODY, Session, as_nobody, log_messages, read_log  # noqa: E402
from screen_checks import Failure, check, wait_for_flies, wait_until  # noqa: E402

KEY_RIGHT, KEY_TAB, KEY_HOME, KEY_ENTER = 106, 15, 102, 28  # evdev codes
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gtk", "lsan-gtk.supp")


class Running:
    """The buzzel the launcher started (not this script's child): poll() as for a child."""

    def __init__(self, exe):
        found = subprocess.run(["pgrep", "-n", "-f", "^" + exe + " "], capture_output=True).stdout.split()
        check(found, "no buzzel runs")
        self.pid = int(found[0])

    def poll(self):
        return None if os.path.exists("/proc/%d" % self.pid) else 0


def app_id_shown(session):
    return '"app_id": "org.buzzel.Buzzel"' in session.swaymsg("-t", "get_tree")


def case_launch(session, gui, buzzel):
    appdir = os.path.join(session.workdir, "app")
    config = os.path.join(session.workdir, "config")
    for d in (appdir, config):
        os.mkdir(d, 0o755)
        os.chown(d, NOBODY, NOBODY)
    for path in (gui, buzzel):
        shutil.copy(path, appdir)
    # Made before the launcher maps, so its window gets the keyboard as a typing user's would.
    send = session.input()
    typist = session.procs[-1]
    env = dict(session.env, GDK_BACKEND="wayland", GSK_RENDERER="cairo", XDG_CONFIG_HOME=config,
               HOME=session.workdir, LSAN_OPTIONS="suppressions=%s:print_suppressions=0" % SUPPRESSIONS)
    # Into a file, not a pipe: the buzzel it starts keeps what it inherits open.
    output_path = os.path.join(session.workdir, "launcher.out")
    with open(output_path, "w") as output:
        launcher = session.spawn(["dbus-run-session", "--", os.path.join(appdir, os.path.basename(gui))], env=env,
                                 cwd=session.rundir, stdout=output, stderr=subprocess.STDOUT)
    printed = lambda: open(output_path).read()[-2000:]
    wait_until("the launcher's window on sway", lambda: launcher.poll() is not None or app_id_shown(session), 90)
    check(launcher.poll() is None, "the launcher ended: %s" % printed())
    for key in (KEY_RIGHT, KEY_RIGHT, KEY_TAB, KEY_HOME, KEY_ENTER):  # count 1 -> 3, no time limit, fly
        send("key %d" % key)
    # Its pointer would leave a cursor on the screenshots among the flies.
    typist.stdin.close()
    typist.wait(10)
    wait_until("the launcher to close", lambda: launcher.poll() is not None, 30)
    check(launcher.returncode == 0, "the launcher ended with %d: %s" % (launcher.returncode, printed()))
    log = os.path.join(session.rundir, "buzzel_start.log")
    wait_until("buzzel's log", lambda: os.path.exists(log) and read_log(session).endswith(b"\n"), 20)
    started = os.path.join(appdir, os.path.basename(buzzel))
    check(log_messages(read_log(session)) == ["START cmd=%s -n 3 -t 0 -s 36" % started],
          "log lines %r" % log_messages(read_log(session)))
    run = Running(started)
    wait_for_flies(session.screenshot, run, 3, 20)
    stop = subprocess.run(as_nobody([started, "--stop"]), env=session.env, capture_output=True, timeout=30)
    check(stop.returncode == 0, "buzzel --stop: %d %r" % (stop.returncode, stop.stderr))
    wait_until("buzzel to end", lambda: run.poll() is not None, 10)
    check(log_messages(read_log(session))[1:] == ["SHUTDOWN"], "log lines %r" % log_messages(read_log(session)))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    gui, buzzel, input_client = (os.path.abspath(a) for a in sys.argv[1:])
    workdir = tempfile.mkdtemp(prefix="buzzel-wayland-launcher-")
    session = Session(workdir, buzzel, input_client)
    try:
        session.start()
        case_launch(session, gui, buzzel)
    except Failure as e:
        print("FAIL wayland.launcher: %s" % e)
        return 1
    finally:
        # The buzzel the launcher started is no child of this script: it goes first.
        subprocess.run(["pkill", "-KILL", "-f", "^" + os.path.join(workdir, "app") + "/"])
        session.stop()
        shutil.rmtree(workdir, ignore_errors=True)
    print("PASS wayland.launcher")
    return 0


if __name__ == "__main__":
    sys.exit(main())

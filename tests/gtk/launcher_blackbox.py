#!/usr/bin/env python3
"""Black-box tests of the Linux launcher buzzel-gui and of buzzel's words (--stop, --help,
--version), each on its own Xvfb with GTK's X11 backend and the cairo renderer.

Usage: launcher_blackbox.py CASE BUZZEL_GUI BUZZEL
The case runs in a session bus of its own (dbus-run-session) with a private $XDG_RUNTIME_DIR,
where the accessibility bus puts its socket, so cases can run side by side. The launcher's controls
are read through that accessibility bus (AT-SPI, as a screen reader sees them); keys and clicks are
real X events from xdotool. The launcher runs from a fresh folder of its own, beside a stand-in "buzzel" script that
records its arguments and current folder, with a private $XDG_CONFIG_HOME. Every process started
is stopped. Exit code 0 when the case passes.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_checks import Failure, check, finish, start_xvfb, stop_all, wait_until  # noqa: E402

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as e:
    print("FAIL: the AT-SPI bindings are missing (python3-gi, gir1.2-atspi-2.0): %s" % e)
    sys.exit(1)

STAND_IN = """#!/bin/sh
# Stands in for buzzel: records its arguments, one a line, and where it was started.
{ pwd; for a in "$@"; do printf '%s\\n' "$a"; done; } > "$(dirname "$0")/launched.tmp"
mv "$(dirname "$0")/launched.tmp" "$(dirname "$0")/launched"
"""
SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan-gtk.supp")
STARTUP_WAIT = 90
SLIDERS = ("Number of flies:", "Timeout (seconds):", "Fly size:", "Size variation (%):")


class Session:
    """One case's Xvfb, folders and processes; stop() ends them all, Xvfb last."""

    def __init__(self, gui, buzzel):
        self.root = tempfile.mkdtemp(prefix="buzzel-gtk-")
        self.appdir = os.path.join(self.root, "app")
        self.workdir = os.path.join(self.root, "work")
        self.config = os.path.join(self.root, "config")
        self.runtime = os.path.join(self.root, "runtime")
        for d in (self.appdir, self.workdir, self.config, self.runtime):
            os.mkdir(d, 0o700)
        self.gui = os.path.join(self.appdir, "buzzel-gui")
        shutil.copy(gui, self.gui)
        self.buzzel = buzzel
        self.procs = []
        self.xvfb = None
        self.env = dict(os.environ, GSK_RENDERER="cairo", GDK_BACKEND="x11", XDG_CONFIG_HOME=self.config,
                        XDG_RUNTIME_DIR=self.runtime,
                        LSAN_OPTIONS="suppressions=%s:print_suppressions=0" % SUPPRESSIONS)

    def start_display(self):
        self.xvfb, self.env["DISPLAY"] = start_xvfb("1024x768x24", ["-noreset"])

    def add_stand_in(self):
        path = os.path.join(self.appdir, "buzzel")
        with open(path, "w") as f:
            f.write(STAND_IN)
        os.chmod(path, 0o755)

    def launched(self):
        """The stand-in's record: [its folder, arguments...], or None when it has not run."""
        path = os.path.join(self.appdir, "launched")
        if not os.path.exists(path):
            return None
        with open(path) as f:
            return f.read().splitlines()

    def spawn(self, args, **kwargs):
        proc = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, **kwargs)
        self.procs.append(proc)
        return proc

    def start_gui(self):
        """Starts the launcher and waits for its window on the accessibility bus; (process, window).
        A launcher whose registration on the test's session bus timed out (a loaded machine can
        hold the bus past GApplication's 25 s) is started once more: that is the bus, not the case."""
        try:
            return self.start_gui_once()
        except Failure as e:
            if "Unable to register the application" not in str(e):
                raise
            return self.start_gui_once()

    def start_gui_once(self):
        proc = self.spawn([self.gui], cwd=self.workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # Generous: a loaded machine can hold a bus call for its whole 25 s timeout.
        try:
            wait_until("the launcher's X window", lambda: proc.poll() is None and self.x_window(), STARTUP_WAIT)
            frame = wait_until("the launcher window", lambda: proc.poll() is None and self.frame(proc.pid),
                               STARTUP_WAIT)
        except Failure as e:
            proc.terminate()
            code, out = finish(proc, 10)
            raise Failure("%s (launcher exit code %d, output %r)" % (e, code, out))
        self.xdotool("windowfocus", "--sync", self.x_window())
        return proc, frame

    def frame(self, pid):
        # The bus's news of applications coming and going is read by the main loop; without it the
        # desktop's list of applications would stay as first seen.
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                for j in range(app.get_child_count()):
                    child = app.get_child_at_index(j)
                    if child is not None and child.get_role() == Atspi.Role.FRAME and child.get_name() == "Buzzel Launcher":
                        return child
        return None

    def x_window(self):
        out = subprocess.run(["xdotool", "search", "--name", "^Buzzel Launcher$"], env=self.env,
                             capture_output=True, timeout=30).stdout.split()
        return out[0].decode() if out else None

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.env, check=True, capture_output=True, timeout=30)

    def keys(self, *keys):
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.05)

    def stop(self):
        stop_all(list(reversed(self.procs)) + ([self.xvfb] if self.xvfb else []))
        shutil.rmtree(self.root, ignore_errors=True)


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child
            yield from descendants(child)


def controls(frame):
    """{name: node} of the sliders and buttons, and the texts of the labels, in window order."""
    frame.clear_cache()
    found, labels = {}, []
    for node in descendants(frame):
        role = node.get_role()
        if role in (Atspi.Role.SLIDER, Atspi.Role.PUSH_BUTTON):
            found[(role, node.get_name())] = node
        elif role == Atspi.Role.LABEL:
            labels.append(node.get_name())
    return found, labels


def value_labels(frame):
    """The four value labels' texts: each label that follows a slider's caption."""
    _, labels = controls(frame)
    return [labels[labels.index(caption) + 1] for caption in SLIDERS]


def click(session, frame, name):
    """A real mouse click in the middle of the named button."""
    found, _ = controls(frame)
    button = found.get((Atspi.Role.PUSH_BUTTON, name))
    check(button is not None, "no button %r" % name)
    box = button.get_extents(Atspi.CoordType.WINDOW)
    session.xdotool("mousemove", "--window", session.x_window(), str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "1")


def ended(proc, what):
    code, out = finish(proc, 30)
    check(code == 0, "%s: exit code %d, output %r" % (what, code, out))
    return out


def case_window(session):
    """Four sliders named by their captions, two buttons, the value labels at the starts."""
    session.add_stand_in()
    proc, frame = session.start_gui()
    found, _ = controls(frame)
    sliders = sorted(n for (r, n) in found if r == Atspi.Role.SLIDER)
    buttons = sorted(n for (r, n) in found if r == Atspi.Role.PUSH_BUTTON)
    check(sliders == sorted(SLIDERS), "sliders %r" % sliders)
    check(buttons == ["Let's Fly", "Quit"], "buttons %r" % buttons)
    ranges = [(found[(Atspi.Role.SLIDER, c)].get_minimum_value(), found[(Atspi.Role.SLIDER, c)].get_maximum_value())
              for c in SLIDERS]
    check(ranges == [(1, 50), (0, 600), (5, 30), (0, 100)], "ranges %r" % (ranges,))
    check(value_labels(frame) == ["1", "15", "2.0", "0"], "value labels %r" % value_labels(frame))
    check(any(n.get_role() == Atspi.Role.IMAGE and n.get_name() for n in descendants(frame)), "no header image")
    session.keys("Escape")
    ended(proc, "launcher")
    check(session.launched() is None, "Escape started buzzel")


def case_keys(session):
    """Tab and the arrows reach every slider; the value labels follow; Enter flies and closes."""
    session.add_stand_in()
    proc, frame = session.start_gui()
    session.keys("Right", "Right")                      # count 1 -> 3
    session.keys("Tab", "Home")                         # timeout -> 0
    wait_until("the timeout label", lambda: value_labels(frame)[:2] == ["3", "No timeout"], 30)
    session.keys("Right")                               # timeout 0 -> 1
    wait_until("the timeout label to leave 'No timeout'", lambda: value_labels(frame)[1] == "1", 30)
    session.keys("Tab", "End", "Tab", "Page_Up", "Page_Up")   # size 30, variation two pages up
    wait_until("the labels", lambda: value_labels(frame) == ["3", "1", "3.0", "40"], 30)
    session.keys("Shift+Tab", "Left", "Left", "Left")   # back to size: 27 shows as 2.7
    wait_until("the size label", lambda: value_labels(frame)[2] == "2.7", 30)
    session.keys("Return")
    ended(proc, "launcher after Enter")
    check(session.launched() == [session.workdir, "-n", "3", "-t", "1", "-s", "48", "-v", "40"],
          "buzzel started with %r" % session.launched())


def case_fly_click(session):
    """A click on "Let's Fly" starts buzzel with the starting settings and closes the launcher."""
    session.add_stand_in()
    proc, frame = session.start_gui()
    click(session, frame, "Let's Fly")
    ended(proc, "launcher after Let's Fly")
    check(session.launched() == [session.workdir, "-n", "1", "-t", "15", "-s", "36"],
          "buzzel started with %r" % session.launched())


def case_quit(session):
    """"Quit" closes the launcher and starts nothing."""
    session.add_stand_in()
    proc, frame = session.start_gui()
    click(session, frame, "Quit")
    ended(proc, "launcher after Quit")
    time.sleep(0.5)
    check(session.launched() is None, "Quit started buzzel")


def case_missing(session):
    """Without a buzzel to start, a dialog says why and the launcher stays open."""
    proc, frame = session.start_gui()
    session.keys("Return")

    def dialog():
        for app_child in descendants(frame.get_application()):
            if app_child.get_role() in (Atspi.Role.DIALOG, Atspi.Role.ALERT) and app_child.get_name() == "Error":
                return app_child
        return None
    box = wait_until("the error dialog", dialog, 30)
    texts = [n.get_name() for n in descendants(box) if n.get_role() == Atspi.Role.LABEL]
    check(any(t.startswith("Failed to launch: /") and t.endswith("/buzzel") for t in texts), "dialog says %r" % texts)
    check(any("No such file" in t for t in texts), "dialog gives no reason: %r" % texts)
    session.keys("Escape")  # the dialog goes, the launcher stays
    wait_until("the dialog to close", lambda: dialog() is None, 30)
    time.sleep(0.5)
    check(proc.poll() is None, "the launcher closed after a failed start")
    check(session.frame(proc.pid) is not None, "the launcher window has gone")
    # With no window manager, no one gives the focus back to the launcher when the dialog goes.
    session.xdotool("windowfocus", "--sync", session.x_window())
    session.keys("Escape")
    ended(proc, "launcher after the dialog")


def settings_file(session):
    return os.path.join(session.config, "buzzel", "launcher.conf")


def case_settings(session):
    """Positions survive a restart; a broken file gives the starts and is kept, not overwritten."""
    session.add_stand_in()
    proc, frame = session.start_gui()
    session.keys("End", "Tab", "Home", "Tab", "Left", "Tab", "Right")
    wait_until("the labels", lambda: value_labels(frame) == ["50", "No timeout", "1.9", "1"], 30)
    session.keys("Escape")
    ended(proc, "launcher")
    proc, frame = session.start_gui()
    check(value_labels(frame) == ["50", "No timeout", "1.9", "1"], "after a restart: %r" % value_labels(frame))
    session.keys("Escape")
    ended(proc, "launcher")

    broken = b"count=7\ncolour=green\n\x00\xff"
    with open(settings_file(session), "wb") as f:
        f.write(broken)
    proc, frame = session.start_gui()
    check(value_labels(frame) == ["1", "15", "2.0", "0"], "with a broken file: %r" % value_labels(frame))
    session.keys("Right", "Escape")
    out = ended(proc, "launcher")
    check("launcher.conf" in out, "nothing said about the broken file: %r" % out)
    with open(settings_file(session) + ".broken", "rb") as f:
        check(f.read() == broken, "the broken file was not kept whole")
    with open(settings_file(session)) as f:
        check("count=2\n" in f.read(), "the new settings were not saved")


def overlay_log(workdir):
    try:
        with open(os.path.join(workdir, "buzzel_start.log")) as f:
            return f.read()
    except FileNotFoundError:
        return ""


def case_stop(session):
    """--stop ends two runs cleanly and nothing else: not a process named buzzel that never
    registered, not one whose record was forged."""
    runs = []
    for n in ("a", "b"):
        workdir = os.path.join(session.root, n)
        os.mkdir(workdir)
        runs.append((session.spawn([session.buzzel, "-n", "3", "-t", "0"], cwd=workdir, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE), workdir))
    # A program named buzzel that is not ours, and a record naming it.
    other = os.path.join(session.root, "other", "buzzel")
    os.mkdir(os.path.dirname(other))
    shutil.copy(shutil.which("sleep"), other)
    stranger = session.spawn([other, "300"])
    registry = os.path.join(session.runtime, "buzzel")
    wait_until("both runs to register", lambda: os.path.isdir(registry) and
               all(os.path.exists(os.path.join(registry, str(p.pid))) for p, _ in runs), 30)
    wait_until("both runs to start", lambda: all("START" in overlay_log(w) for _, w in runs), 30)
    with open("/proc/%d/stat" % stranger.pid) as f:
        start = f.read().rpartition(")")[2].split()[19]
    with open(os.path.join(registry, str(stranger.pid)), "w") as f:
        f.write("buzzel-run 1\nstart %s\nexe %s\n" % (start, os.path.realpath(session.buzzel)))

    stop = subprocess.run([session.buzzel, "--stop"], env=session.env, capture_output=True, timeout=30)
    check(stop.returncode == 0, "--stop exit code %d: %r" % (stop.returncode, stop.stderr))
    check(stop.stdout == b"buzzel: stopped 2 runs of buzzel\n", "--stop said %r" % stop.stdout)
    for proc, workdir in runs:
        code, err = finish(proc, 10)
        check(code == 0 and err == "", "a stopped run: exit code %d, stderr %r" % (code, err))
        check(overlay_log(workdir).rstrip().endswith("- SHUTDOWN"), "log: %r" % overlay_log(workdir))
    check(stranger.poll() is None, "the other process named buzzel was ended")
    check(os.listdir(registry) == [], "records left: %r" % os.listdir(registry))
    again = subprocess.run([session.buzzel, "--stop"], env=session.env, capture_output=True, timeout=30)
    check(again.returncode == 0 and again.stdout == b"buzzel: no flies to stop\n", "a second --stop: %r" % (again,))


def case_words(session):
    """--help and --version of both programs; a word among other arguments starts nothing."""
    for exe, name in ((session.gui, "buzzel-gui"), (session.buzzel, "buzzel")):
        version = subprocess.run([exe, "--version"], env=session.env, capture_output=True, timeout=30)
        check(version.returncode == 0 and version.stdout.decode().startswith(name + " ") and
              version.stdout.decode().strip().split()[-1].count(".") == 2, "%s --version: %r" % (name, version))
        usage = subprocess.run([exe, "--help"], env=session.env, capture_output=True, timeout=30)
        check(usage.returncode == 0 and usage.stdout.startswith(b"Usage: " + name.encode() + b" "),
              "%s --help: %r" % (name, usage))
    for exe, args in ((session.buzzel, ["--stop", "-n", "3"]), (session.buzzel, ["-t", "0", "--help"]),
                      (session.gui, ["--bogus"]), (session.gui, ["-n", "3"])):
        misused = subprocess.run([exe] + args, env=session.env, cwd=session.workdir, capture_output=True, timeout=30)
        check(misused.returncode == 2 and b"Usage:" in misused.stderr, "%r: %r" % (args, misused))
    check(not os.path.exists(os.path.join(session.workdir, "buzzel_start.log")), "a misused word started a run")


CASES = {
    "window": case_window,
    "keys": case_keys,
    "fly-click": case_fly_click,
    "quit": case_quit,
    "missing": case_missing,
    "settings": case_settings,
    "stop": case_stop,
    "words": case_words,
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__)
        print("cases: " + " ".join(CASES))
        return 2
    name = sys.argv[1]
    if os.environ.get("BUZZEL_CASE_BUS") != "1":
        runtime = tempfile.mkdtemp(prefix="buzzel-gtk-bus-")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, BUZZEL_CASE_BUS="1")
        try:
            return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                                   env=env, stdin=subprocess.DEVNULL)
        finally:
            shutil.rmtree(runtime, ignore_errors=True)
    session = Session(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
    try:
        session.start_display()
        CASES[name](session)
    except Failure as e:
        print("FAIL %s: %s" % (name, e))
        return 1
    finally:
        session.stop()
    print("PASS %s" % name)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())

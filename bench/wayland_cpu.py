#!/usr/bin/env python3
"""What the flies cost on Wayland, beside X11 in the same run: CPU of the Linux buzzel plus the
compositor, in % of one core. Wayland: a fresh headless sway (pixman renderer, one 1920x1080
output) with the program on its native path; X11: a fresh 1920x1080 Xvfb with xcompmgr
(bench/overlay_cpu.py's case), the program plus the X server plus xcompmgr.

Usage: wayland_cpu.py LINUX_BUZZEL [--seconds S] [--flies N ...]
Run as root: sway refuses to, so it and the program run as nobody. CPU is read from /proc over
S seconds after a second of warm-up. Prints a table and the target; stops everything it starts.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import overlay_cpu  # noqa: E402
from overlay_cpu import Group, stop  # noqa: E402

NOBODY = 65534
OUTPUT = "1920x1080"


def as_nobody(args):
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + args


def measure_wayland(program, flies, seconds, workdir):
    runtime = tempfile.mkdtemp(dir=workdir)
    os.chown(runtime, NOBODY, NOBODY)
    config = os.path.join(workdir, "sway.conf")
    with open(config, "w") as f:
        f.write("xwayland disable\noutput HEADLESS-1 mode %s bg #3a6ea5 solid_color\n" % OUTPUT)
    os.chmod(config, 0o644)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
               WLR_RENDERER="pixman", WLR_HEADLESS_OUTPUTS="1")
    env.pop("DISPLAY", None)
    sway = subprocess.Popen(as_nobody(["sway", "-c", config]), env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    run = None
    try:
        deadline = time.time() + 20
        while not any(n.startswith("wayland-") and not n.endswith(".lock") for n in os.listdir(runtime)):
            if time.time() > deadline or sway.poll() is not None:
                raise SystemExit("bench: sway did not start")
            time.sleep(0.1)
        env["WAYLAND_DISPLAY"] = next(n for n in os.listdir(runtime) if n.startswith("wayland-") and not n.endswith(".lock"))
        rundir = tempfile.mkdtemp(dir=workdir)
        os.chown(rundir, NOBODY, NOBODY)
        run = subprocess.Popen(as_nobody([program, "-n", str(flies), "-t", str(seconds + 30)]), env=env, cwd=rundir,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        groups = (Group(lambda: [run.pid]), Group(lambda: [sway.pid]))
        for g in groups:
            g.begin()
        time.sleep(seconds)
        return [g.used() / seconds * 100.0 for g in groups], run.poll() is None
    finally:
        stop(run)
        stop(sway)
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("linux")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--flies", type=int, nargs="+", default=[1, 10, 50])
    parser.add_argument("--runs", type=int, default=3, help="runs of each case; the median is shown")
    opts = parser.parse_args()
    program = os.path.abspath(opts.linux)
    overlay_cpu.LINUX = program

    rows = []
    with tempfile.TemporaryDirectory() as workdir:
        os.chmod(workdir, 0o755)
        for flies in opts.flies:
            (prog, comp), alive = overlay_cpu.median_run(
                lambda: measure_wayland(program, flies, opts.seconds, workdir), opts.runs)
            rows.append(("wayland", "sway", flies, prog, comp, 0.0, alive))
            print(f"bench: wayland {flies} flies: {prog + comp:.1f}%", file=sys.stderr)
            (prog, xsrv, mgr), alive = overlay_cpu.median_run(
                lambda: overlay_cpu.measure("linux", flies, True, opts.seconds, None, None, workdir), opts.runs)
            rows.append(("x11", "Xvfb+xcompmgr", flies, prog, xsrv, mgr, alive))
            print(f"bench: x11 {flies} flies: {prog + xsrv + mgr:.1f}%", file=sys.stderr)

    print(f"CPU in % of one core, {opts.seconds:g} s per case ({overlay_cpu.runs_phrase(opts.runs)}), 60 Hz, "
          f"one {OUTPUT} output, the Linux buzzel")
    print("  Wayland: headless sway 1.7 (pixman); X11: Xvfb with xcompmgr")
    print(f"{'path':>8} {'display':>14} {'flies':>5} {'program':>8} {'server':>8} {'xcompmgr':>8} {'total':>7}")
    totals = {}
    for path, display, flies, prog, srv, mgr, alive in rows:
        if not alive:
            print(f"{path:>8} {display:>14} {flies:>5} {'-':>8} {'-':>8} {'-':>8} {'-':>7}  (ended early)")
            continue
        totals[(path, flies)] = prog + srv + mgr
        mgr_text = f"{mgr:8.1f}" if path == "x11" else f"{'':>8}"
        print(f"{path:>8} {display:>14} {flies:>5} {prog:8.1f} {srv:8.1f} {mgr_text} {prog + srv + mgr:7.1f}")
    print()
    print("Target (50 flies, program and compositor together)")
    for path in ("wayland", "x11"):
        value = totals.get((path, 50))
        if value is not None:
            print(f"  {path:<8} {value:6.1f}% <= 10%  {'PASS' if value <= 10.0 else 'MISS'}")


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Measures what the flies cost on Wayland beside X11 in the same run (bench/wayland_cpu.py): the
# Linux buzzel (release build, no sanitizers) on headless sway, and on Xvfb with xcompmgr, each
# with one 1920x1080 output, for 1, 10 and 50 flies. Run as root (sway and the program run as nobody).
# Prints one table with the target; stops everything it starts.
#   BUZZEL_BENCH_QUICK=1   one run of 2 s a case instead of the median of three of 10: checks that the
#                          rig works, figures are rough
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/bench.sh
seconds=$(case_seconds)
bench_build release buzzel_linux

machine=$(machine_summary "sway $(dpkg-query -W -f='${Version}' sway)")
python3 bench/wayland_cpu.py build/release/linux/overlay/buzzel --seconds "$seconds" --runs "$(case_runs)"
print_machine "$machine"

#!/usr/bin/env bash
# Measures what the flies cost on Wayland beside X11 in the same run (bench/wayland_cpu.py): the
# Linux buzzel (release build, no sanitizers) on headless sway, and on Xvfb with xcompmgr, each
# with one 1920x1080 output, for 1, 10 and 50 flies. Run as root (sway and the program run as nobody).
# Prints one table with the target; stops everything it starts.
#   BUZZEL_BENCH_QUICK=1   2 s a case instead of 10: checks that the rig works, figures are rough
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
seconds=10
[ "${BUZZEL_BENCH_QUICK:-0}" = 1 ] && seconds=2

echo "bench: building" >&2
cmake --preset bench-native >/dev/null
cmake --build --preset bench-native -j 2 --target buzzel_linux >/dev/null

machine="$(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores, $(uname -sr), sway $(dpkg-query -W -f='${Version}' sway)"
python3 bench/wayland_cpu.py build/bench-native/linux/overlay/buzzel --seconds "$seconds"
echo
echo "Machine: $machine; load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"

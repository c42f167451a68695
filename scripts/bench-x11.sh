#!/usr/bin/env bash
# Measures what the flies cost on an X display (bench/overlay_cpu.py): the Linux buzzel (release
# build, no sanitizers) and buzzel.exe under Wine, each on a fresh 1920x1080 Xvfb with and without
# xcompmgr, for 1, 50 and 500 flies. Prints one table with the targets; stops everything it starts.
#   BUZZEL_BENCH_QUICK=1   one run of 2 s a case instead of the median of three of 10: checks that the
#                          rig works, figures are rough
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source scripts/lib/bench.sh
seconds=$(case_seconds)
bench_build windows buzzel
bench_build release buzzel_linux

# A prefix of its own with Wine's default settings: the Windows program as a user would run it.
export BUZZEL_WINEPREFIX=${BUZZEL_BENCH_X11_WINEPREFIX:-$repo/build/bench-x11-wineprefix}
source scripts/lib/wine-env.sh
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
wine_prefix_ready

machine=$(machine_summary "$("$WINE" --version)")
python3 bench/overlay_cpu.py build/release/linux/overlay/buzzel build/windows/win32/overlay/buzzel.exe \
  "$WINE" "$WINESERVER" --prefix "$WINEPREFIX" --seconds "$seconds" --runs "$(case_runs)"
print_machine "$machine"

#!/usr/bin/env bash
# Photographs the Linux launcher on a virtual display for the README: docs/launcher-linux.png.
# GTK draws with cairo (no GPU); there is no window manager, so the window has no frame. The
# launcher runs in a session bus of its own with fresh settings; everything it starts is stopped.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
setup
preset_build release buzzel_linux buzzel_gtk_gui >/dev/null
export BUZZEL_SCREEN=1024x600x24
source scripts/lib/xvfb.sh

scratch=$(mktemp -d)
trap 'xvfb_stop; rm -rf "$scratch"' EXIT
xvfb_start
XDG_CONFIG_HOME=$scratch GSK_RENDERER=cairo dbus-run-session -- bash -c '
  cd "$1" && "$2" & gui=$!
  window=$(xdotool search --sync --name "^Buzzel Launcher$" | head -n 1)
  sleep 2  # the first frame reaches the server
  import -window "$window" "$3"
  kill "$gui"; wait "$gui" || true' _ "$scratch" "$repo/build/release/linux/overlay/buzzel-gui" "$repo/docs/launcher-linux.png" \
  2>/dev/null
echo "saved: docs/launcher-linux.png"

# Sourced by the scripts that need an X display of their own: starting and stopping Xvfb, by its PID.

# Starts Xvfb on a free display number (white root, 1920x1080 unless BUZZEL_SCREEN says otherwise)
# and exports DISPLAY; XVFB_PID holds its PID.
xvfb_start() {
  local geometry=${BUZZEL_SCREEN:-1920x1080x24} fifo
  fifo=$(mktemp -u /tmp/buzzel-xvfb.XXXXXX)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$geometry" -wr -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n
  read -r -t 20 n <"$fifo" || { rm -f "$fifo"; echo "Xvfb did not start" >&2; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$n"
}

xvfb_stop() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

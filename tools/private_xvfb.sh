# Sourced by the benchmarks that time the window: starts Xvfb on the first
# free display number, waits until it answers, sets PRIVATE_DISPLAY (":99")
# and stops the server when the script exits.
start_private_xvfb() {
  local n=99
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  local pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  until DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; do sleep 0.1; done
  PRIVATE_DISPLAY=":$n"
}

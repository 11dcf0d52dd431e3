#!/bin/sh
# Starts the window under a private Xvfb display with the given parameters,
# waits until it is shown, saves a PNG of the screen and stops everything.
#
#   tools/screenshot.sh OUT.png [quillsed parameters...]
#
# QUILLSED names the binary (default: build/quillsed beside this script's
# repository); SCREENSHOT_DELAY the seconds to wait after the window appeared
# (default 1), e.g. to let a batch run show its counts; SCREENSHOT_CLICKS
# "x,y x,y ..." points inside the window to click before the picture is taken
# (e.g. "698,464" ticks "show command line options"); SCREENSHOT_KEYS keys
# to press after the clicks (xdotool names, e.g. "alt+p" opens the preview);
# SCREENSHOT_SCREEN the
# screen's size (default 1024x768); SCREENSHOT_WM a window manager to start
# first (e.g. openbox), so windows are placed and framed as on a desktop.
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 OUT.png [quillsed parameters...]" >&2
  exit 2
fi
out=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${QUILLSED:-$root/build/quillsed}
delay=${SCREENSHOT_DELAY:-1}
screen=${SCREENSHOT_SCREEN:-1024x768}
[ -x "$bin" ] || { echo "$0: no program at $bin (set QUILLSED)" >&2; exit 1; }

# Xvfb picks a free display itself and writes its number once it is ready.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
app=
wm=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$fifo"
}
trap cleanup EXIT INT TERM
read -r n <"$fifo" || { echo "$0: Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$n" QUILLSED_UI=window
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

if [ -n "${SCREENSHOT_WM:-}" ]; then
  $SCREENSHOT_WM >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi

"$bin" "$@" &
app=$!
i=0
until win=$(xdotool search --onlyvisible --name QUILLSED 2>/dev/null | head -n 1) && [ -n "$win" ]; do
  i=$((i + 1))
  if ! kill -0 "$app" 2>/dev/null; then
    echo "$0: the program ended before its window appeared" >&2
    exit 1
  fi
  if [ $i -ge 300 ]; then
    echo "$0: the window did not appear within 30 s" >&2
    exit 1
  fi
  sleep 0.1
done
sleep "$delay"
for point in ${SCREENSHOT_CLICKS:-}; do
  xdotool mousemove --window "$win" "${point%,*}" "${point#*,}" click 1
  sleep 0.5
done
for key in ${SCREENSHOT_KEYS:-}; do
  xdotool key --window "$win" "$key"
  sleep 1
done
/usr/bin/import -window root "$out"
echo "$out"

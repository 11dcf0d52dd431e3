#!/bin/sh
# The real binary in window mode under xvfb-run: a batch run with "/Q" on a
# shipped example must end by itself with status 0 and write the same output
# as the console mode.
#   tools/window_batch_check.sh QUILLSED_BINARY
set -eu
bin=${1:?usage: $0 QUILLSED_BINARY}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
example=$root/examples/wordlist.txt
# For sanitized builds: what Qt's display libraries leave behind is not ours.
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The user's settings (the recent files) in the scratch folder.
export XDG_CONFIG_HOME="$work/config"

status=0
QUILLSED_UI=window timeout 60 xvfb-run -a "$bin" "$example" "$work/window.txt" /D /E /RS /RC '/A:;' /Q \
  >"$work/stdout" 2>"$work/stderr" || status=$?
if [ "$status" != 0 ]; then
  echo "window run ended with status $status" >&2
  cat "$work/stderr" >&2
  exit 1
fi
# The console mode prints its counter report; the window shows it instead.
if grep -q "Input lines" "$work/stdout"; then
  echo "the run did not use the window" >&2
  exit 1
fi
QUILLSED_UI=console "$bin" "$example" "$work/console.txt" /D /E /RS /RC '/A:;' /Q >/dev/null
[ -s "$work/window.txt" ] || { echo "no output written" >&2; exit 1; }
if ! cmp "$work/console.txt" "$work/window.txt"; then
  echo "window and console outputs differ" >&2
  exit 1
fi
# The input is the first of the recent files, with its whole name.
if ! grep -q "^recentFiles=$example" "$work/config/quillsed/quillsed.conf" 2>/dev/null; then
  echo "the input is not listed first among the recent files" >&2
  cat "$work/config/quillsed/quillsed.conf" >&2 || true
  exit 1
fi
echo "window batch run: status 0, output as in console mode, input kept as a recent file"

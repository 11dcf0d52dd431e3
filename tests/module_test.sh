#!/bin/sh
# The window is a module the program loads only to show a window: the program
# names no Qt library, a console run maps none, and a tree without the module
# (or with a broken one) still works in the console.
#
#   tests/module_test.sh QUILLSED_BINARY
set -eu
bin=$(cd "$(dirname "${1:?usage: $0 QUILLSED_BINARY}")" && pwd)/$(basename "$1")
module=$(dirname "$bin")/lib/quillsed/quillsed-window.so
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset QUILLSED_UI DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
printf 'apple\n\npear\n' >"$work/in.txt"
printf 'apple\npear\n' >"$work/expected.txt"

# The executable's dynamic section: the C and C++ libraries, nothing of Qt or X.
readelf -d "$bin" | grep NEEDED >"$work/needed"
grep -q 'libstdc++' "$work/needed" || fail "readelf shows no NEEDED entries: $(cat "$work/needed")"
if grep -Eiq 'qt|xcb|libX' "$work/needed"; then fail "the program links $(cat "$work/needed")"; fi
readelf -d "$module" | grep -q 'NEEDED.*libQt6Widgets' || fail "the module does not link Qt Widgets"

# What the dynamic loader loads for runs that show no window.
for run in "--version" "--help" "$work/in.txt $work/out.txt /E" "- - /E"; do
  # shellcheck disable=SC2086
  QUILLSED_UI=console LD_DEBUG=libs "$bin" $run <"$work/in.txt" >/dev/null 2>"$work/libs" || true
  grep -q 'calling init: .*libstdc++' "$work/libs" || fail "LD_DEBUG shows no libraries for: $run"
  if grep -q 'libQt\|libxcb' "$work/libs"; then
    fail "'quillsed $run' loads: $(grep -o '[^/]*libQt[^ ]*\|[^/]*libxcb[^ ]*' "$work/libs" | sort -u | tr '\n' ' ')"
  fi
done

# A tree without the module: the console, with one line saying so; a forced
# window is an error.
mkdir -p "$work/tree/bin" "$work/tree/lib/quillsed"
cp "$bin" "$work/tree/bin/quillsed"
moved=$work/tree/bin/quillsed
check_console_fallback() {  # $1: what the tree holds
  status=0
  DISPLAY=:4711 "$moved" "$work/in.txt" "$work/out.txt" /E >"$work/stdout" 2>"$work/stderr" || status=$?
  [ $status = 0 ] || fail "$1: exit status $status"
  cmp -s "$work/out.txt" "$work/expected.txt" || fail "$1: the console run wrote the wrong output"
  grep -q '^Input lines: 3$' "$work/stdout" || fail "$1: no counter report"
  [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q 'working without it' "$work/stderr" ||
    fail "$1: expected one line on stderr, got: $(cat "$work/stderr")"
  status=0
  QUILLSED_UI=window "$moved" "$work/in.txt" "$work/out.txt" /E >"$work/stdout" 2>"$work/stderr" ||
    status=$?
  [ $status = 1 ] || fail "$1: QUILLSED_UI=window gave exit status $status"
  grep -q 'QUILLSED_UI=window' "$work/stderr" || fail "$1: no message for QUILLSED_UI=window"
}
check_console_fallback "no module"
grep -q "no window module at $work/tree/lib/quillsed/quillsed-window.so" "$work/stderr" ||
  fail "the message does not say where the module was looked for: $(cat "$work/stderr")"
echo 'not a library' >"$work/tree/lib/quillsed/quillsed-window.so"
check_console_fallback "a broken module"

# The module in the installed layout (lib/quillsed beside bin/) opens the window.
cp "$module" "$work/tree/lib/quillsed/quillsed-window.so"
status=0
QUILLSED_UI=window QT_QPA_PLATFORM=offscreen timeout 60 "$moved" "$work/in.txt" "$work/window.txt" \
  /E /Q >"$work/stdout" 2>"$work/stderr" || status=$?
[ $status = 0 ] || fail "the window run from the moved tree: status $status; $(cat "$work/stderr")"
cmp -s "$work/window.txt" "$work/expected.txt" || fail "the window run wrote the wrong output"
if grep -q 'Input lines' "$work/stdout"; then fail "the moved tree did not use the window"; fi

if [ $failures = 0 ]; then
  echo "module check passed"
else
  echo "$failures module check(s) failed" >&2
  exit 1
fi

#!/usr/bin/env bash
# Start-up and memory of a console run, beside sed, and the window's start-up.
#  - start-up: a two-line file, `quillsed two.txt out.txt` and `quillsed two.txt -`
#    against `sed -e s/a/b/ two.txt`, in ROUNDS rounds of hyperfine (the order
#    of the commands alternates from round to round); the median of the
#    rounds' medians. Target: at most 1.5 x sed.
#  - peak RSS (/usr/bin/time) of console runs on the two-line file and on a
#    SIZE_MB file, file to file and through standard streams. Target: < 4 MiB.
#  - window start-up: the same batch run with /Q in the window on a private
#    Xvfb display, for BINARY and, when given, BEFORE (an older build), so
#    that loading the window module is measured against linking Qt; and its
#    peak RSS on both files beside a bare Qt window's.
# Usage: bench/startup_bench.sh [BINARY] [BEFORE] [WORK_DIR] [SIZE_MB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$root/build/quillsed}")
before=${2:+$(realpath "$2")}
work=${3:-/tmp/quill-bench}
size=${4:-200}
rounds=${ROUNDS:-10}
mkdir -p "$work"
cd "$work"
printf 'a\nb\n' >two.txt
export QUILLSED_UI=console
unset DISPLAY WAYLAND_DISPLAY

# Runs hyperfine ROUNDS times on the given commands, alternating their order,
# and prints each command's median of medians in ms.
rounds() {
  local i
  rm -f rounds-*.json
  for ((i = 0; i < rounds; i++)); do
    local cmds=("$@")
    if ((i % 2)); then
      local rev=() j
      for ((j = ${#cmds[@]} - 1; j >= 0; j--)); do rev+=("${cmds[j]}"); done
      cmds=("${rev[@]}")
    fi
    hyperfine -N -w 5 -r "${RUNS:-40}" --export-json "rounds-$i.json" "${cmds[@]}" >/dev/null
  done
  python3 - "$@" <<'PY'
import glob, json, statistics, sys
meds = {c: [] for c in sys.argv[1:]}
for f in glob.glob("rounds-*.json"):
    for r in json.load(open(f))["results"]:
        meds[r["command"]].append(r["median"])
base = None
for c in sys.argv[1:]:
    m = statistics.median(meds[c]) * 1000
    base = base or m
    print(f"  {m:7.2f} ms  {m / base:5.2f} x first   {c}")
PY
}

echo "start-up on a two-line file (median of $rounds rounds' medians):"
# Writing a file costs what the file system takes to empty it (O_TRUNC), so
# sed writes one too for the file-to-file run to compare with.
cmds=("sed -e s/a/b/ two.txt" "$bin two.txt -" "sed -n -e 's/a/b/;w sed-out.txt' two.txt"
      "$bin two.txt out.txt")
[ -z "$before" ] || cmds+=("$before two.txt out-before.txt")
rounds "${cmds[@]}"

"$root/bench/make_input.sh" in.txt "$size"
rss() {  # peak RSS in KiB of the command line
  /usr/bin/time -f %M -o rss.txt "$@" >/dev/null 2>&1 || true
  cat rss.txt
}
echo "peak RSS (KiB):"
echo "  $(rss sed -e s/a/b/ two.txt)  sed -e s/a/b/ two.txt"
echo "  $(rss "$bin" two.txt out.txt)  quillsed two.txt out.txt"
echo "  $(rss "$bin" in.txt out.txt /E)  quillsed in.txt out.txt /E ($size MB)"
echo "  $(rss sh -c "exec '$bin' - - /E <in.txt >out.txt")  quillsed - - /E <in.txt >out.txt"
echo "  $(rss sh -c "exec '$bin' in.txt out.txt /D /E /RS /RC /T /CI")  quillsed in.txt out.txt /D /E /RS /RC /T /CI"
[ -z "$before" ] || echo "  $(rss "$before" two.txt out.txt)  before: quillsed two.txt out.txt"

if command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null; then
  . "$root/tools/private_xvfb.sh"
  start_private_xvfb
  export QUILLSED_UI=window DISPLAY="$PRIVATE_DISPLAY"
  echo "window start-up, batch run with /Q on a two-line file:"
  cmds=("$bin two.txt out-window.txt /Q")
  [ -z "$before" ] || cmds+=("$before two.txt out-window-before.txt /Q")
  RUNS=${WINDOW_RUNS:-10} rounds "${cmds[@]}"
  # The window's memory is mostly Qt's: a bare window of the same size beside it.
  echo "peak RSS with the window (KiB):"
  [ ! -x "$root/build/bench/bare_window" ] ||
    echo "  $(rss "$root/build/bench/bare_window")  bare Qt window"
  echo "  $(rss "$bin" two.txt out-window.txt /E /Q)  quillsed two.txt out.txt /E /Q"
  echo "  $(rss "$bin" in.txt out-window.txt /E /Q)  quillsed in.txt out.txt /E /Q ($size MB)"
fi

#!/usr/bin/env bash
# The cost of the window: the same batch run with "/Q" in console mode and in
# window mode under a private Xvfb display, timed by hyperfine. The window
# run must take at most 1.3 times the console run.
# Usage: tools/window_bench.sh [BINARY] [WORK_DIR] [SIZE_MB] [options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$root/build/quillsed}")
work=${2:-/tmp/quill-bench}
size=${3:-200}
shift $(($# < 3 ? $# : 3))
opts=("$@")
[ ${#opts[@]} -gt 0 ] || opts=(/D /E /RS /RC "/A:;")
mkdir -p "$work"
cd "$work"
"$root/bench/make_input.sh" in.txt "$size"

. "$root/tools/private_xvfb.sh"
start_private_xvfb

q() { printf "'%s' " "$@"; }
hyperfine -N -w 1 -r "${RUNS:-5}" --export-json window.json \
  "env QUILLSED_UI=console $bin in.txt console.txt $(q "${opts[@]}") /Q" \
  "env QUILLSED_UI=window DISPLAY=$PRIVATE_DISPLAY $bin in.txt window.txt $(q "${opts[@]}") /Q" >/dev/null
cmp -s console.txt window.txt || echo "warning: the two outputs differ" >&2
python3 - <<'PY'
import json
r = json.load(open("window.json"))["results"]
c, w = r[0]["mean"], r[1]["mean"]
print(f"console {c*1000:8.1f} ms ± {r[0]['stddev']*1000:5.1f}")
print(f"window  {w*1000:8.1f} ms ± {r[1]['stddev']*1000:5.1f}")
print(f"window / console = {w/c:.2f}  (target at most 1.3)")
PY

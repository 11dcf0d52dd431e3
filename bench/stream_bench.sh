#!/usr/bin/env bash
# Standard streams against files: `quillsed - - OPTIONS <in >out` and the
# same through a pipe, against `quillsed in out OPTIONS`, on a SIZE_MB file
# (bench/make_input.sh), in ROUNDS rounds of hyperfine with the order of the
# commands alternating; the median of the rounds' medians. Target: the
# stream run at most 1.1 x the file run.
# Usage: bench/stream_bench.sh [BINARY] [WORK_DIR] [SIZE_MB] [options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$root/build/quillsed}")
work=${2:-/tmp/quill-bench}
size=${3:-200}
shift $(($# < 3 ? $# : 3))
opts="$*"
[ -n "$opts" ] || opts=/E
rounds=${ROUNDS:-6}
mkdir -p "$work"
cd "$work"
"$root/bench/make_input.sh" in.txt "$size"
export QUILLSED_UI=console
cmds=("'$bin' in.txt file.txt $opts"
      "'$bin' - - $opts <in.txt >stream.txt"
      "cat in.txt | '$bin' - - $opts >pipe.txt")
rm -f rounds-*.json
for ((i = 0; i < rounds; i++)); do
  if ((i % 2)); then order=("${cmds[2]}" "${cmds[1]}" "${cmds[0]}"); else order=("${cmds[@]}"); fi
  hyperfine -w 1 -r "${RUNS:-5}" --export-json "rounds-$i.json" "${order[@]}" >/dev/null 2>&1
done
cmp file.txt stream.txt && cmp file.txt pipe.txt
python3 - "${cmds[@]}" <<'PY'
import glob, json, statistics, sys
meds = {c: [] for c in sys.argv[1:]}
for f in glob.glob("rounds-*.json"):
    for r in json.load(open(f))["results"]:
        meds[r["command"]].append(r["median"])
base = None
for c in sys.argv[1:]:
    m = statistics.median(meds[c]) * 1000
    base = base or m
    print(f"  {m:8.1f} ms  {m / base:5.2f} x file run   {c}")
PY

#!/usr/bin/env bash
# CPU and wall time of runs against the minimal line scanner
# (bench/line_scanner.cpp): a plain copy on varied lines (bench/make_input.sh)
# and on uniform 40-byte lines, and the operations on varied lines; each by
# default and pinned to one core (taskset -c 0), side by side in interleaved
# rounds (bench/interleave.py). BUSY=1 keeps both cores busy: every command
# handles four copies of its input two at a time (xargs -P 2). BEFORE=DIR adds
# the program of another build (DIR/quillsed), default and pinned, to the
# same rounds. PINNED=0 leaves out the pinned runs; SSE2=1 adds the program
# with its scans held to SSE2 (QUILLSED_SIMD=sse2). "/CA" is also timed
# against tr with the same table, and ops on uniform lines with UNIFORM_OPS=1.
# Usage: bench/cpu_bench.sh [BUILD_DIR] [WORK_DIR] [SIZE_MB]   (ROUNDS=7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
work=${2:-/tmp/quill-cpu-bench}
size=${3:-200}
rounds=${ROUNDS:-7}
bin=$build/quillsed
scanner=$build/bench/line_scanner
before_bin=${BEFORE:+$(realpath "$BEFORE")/quillsed}
mkdir -p "$work"
cd "$work"
"$root/bench/make_input.sh" varied.txt "$size"
[ -s uniform.txt ] || awk -v n=$((size * 1000000 / 40)) \
  'BEGIN { for (i = 0; i < n; i++) printf "%-38s\r\n", "line " i " of forty bytes" }' >uniform.txt
export QUILLSED_UI=console
source "$root/bench/ca_table.sh"

# The command COMMAND INPUT OUTPUT [OPTIONS] as it runs in this mode.
each() {
  local command=$1 input=$2 output=$3
  shift 3
  if [ "${BUSY:-0}" = 1 ]; then
    echo "printf '%s\\n' 1 2 3 4 | xargs -P 2 -I@ sh -c \"$command $input $output.@ $*\""
  else
    echo "$command $input $output $*"
  fi
}

compare() {  # INPUT OPTIONS...
  local input=$1
  shift
  local before=()
  if [ -n "$before_bin" ]; then
    before=("before=$(each "'$before_bin'" "$input" before.txt "$@")"
      "before pinned=$(each "taskset -c 0 '$before_bin'" "$input" before-pin.txt "$@")")
  fi
  if [ "${PINNED:-1}" = 0 ]; then
    before=("${before[@]:0:1}")
  fi
  local extra=()
  [ "${PINNED:-1}" = 0 ] || extra+=("pinned=$(each "taskset -c 0 '$bin'" "$input" pin.txt "$@")")
  [ "${SSE2:-0}" = 0 ] || extra+=("sse2=$(each "env QUILLSED_SIMD=sse2 '$bin'" "$input" sse2.txt "$@")")
  if [ "$*" = /CA ]; then
    extra+=("tr=tr '\\200-\\377' '$ca_table' < $input > tr.txt")
  fi
  echo "### $input ${*:-(copy)}${BUSY:+, both cores busy}, load $(cut -d' ' -f1-3 /proc/loadavg)"
  "$root/bench/interleave.py" "$rounds" \
    "scanner=$(each "'$scanner'" "$input" scan.txt)" \
    "default=$(each "'$bin'" "$input" out.txt "$@")" \
    "${extra[@]}" "${before[@]}"
}

compare varied.txt
compare uniform.txt
# Quoted for the shell that runs them: ";" would end the command.
for ops in "/E /RS /D" "'/A:;'" "/RC" "/CA" "/CE" "/RW:alpha" "/RA"; do
  compare varied.txt "$ops"
  [ "${UNIFORM_OPS:-0}" = 0 ] || compare uniform.txt "$ops"
done

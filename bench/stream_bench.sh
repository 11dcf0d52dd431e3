#!/usr/bin/env bash
# Standard streams against files: `quillsed - - OPTIONS <in >out` and the
# same through a pipe, against `quillsed in out OPTIONS`, on a SIZE_MB file
# (bench/make_input.sh), in ROUNDS rounds of one run each; medians and the
# median ratio to the file run. Target: the stream run at most 1.1 x the
# file run.
# Usage: bench/stream_bench.sh [BINARY] [WORK_DIR] [SIZE_MB] [options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$root/build/quillsed}")
work=${2:-/tmp/quill-bench}
size=${3:-200}
shift $(($# < 3 ? $# : 3))
opts="$*"
[ -n "$opts" ] || opts=/E
rounds=${ROUNDS:-15}
mkdir -p "$work"
cd "$work"
"$root/bench/make_input.sh" in.txt "$size"
export QUILLSED_UI=console
# Side by side, round by round (bench/interleave.py), so the load of a shared
# machine falls on all three alike.
"$root/bench/interleave.py" "$rounds" \
  "file='$bin' in.txt file.txt $opts" \
  "stream='$bin' - - $opts <in.txt >stream.txt" \
  "pipe=cat in.txt | '$bin' - - $opts >pipe.txt"
cmp file.txt stream.txt && cmp file.txt pipe.txt

#!/usr/bin/env bash
# One run over a big file against the same job split by GNU parallel:
# --pipe (parallel reads the input and hands each block to a run of
# "quillsed - -" through a pipe) and --pipepart (each run reads its own part
# of the file). Each in turn, ROUNDS times: wall-clock time, and the CPU time
# of all its processes (user + system), which the load of a shared machine
# changes much less. The split outputs must equal the single run's.
# Usage: bench/split_bench.sh [BINARY] [WORK_DIR] [SIZE_MB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$root/build/quillsed}")
work=${2:-/tmp/quill-bench}
size=${3:-1000}
rounds=${ROUNDS:-1}
block=${BLOCK:-10M}
mkdir -p "$work"
cd "$work"
"$root/bench/make_input.sh" big.txt "$size"
cat big.txt >/dev/null  # into the page cache
export QUILLSED_UI=console
# Options that look at one line at a time, so that a split run gives the same
# bytes; "/A:;" needs parallel -q, or the shell that parallel starts ends the
# command at the ";".
opts="/E /RS /RC '/A:;'"
split="parallel --will-cite -q -k"
runs=(
  "one run|'$bin' big.txt one.txt $opts >/dev/null"
  "--pipe --block $block|$split --pipe --block $block '$bin' - - $opts <big.txt >pipe.txt 2>/dev/null"
  "--pipepart --block $block|$split --pipepart -a big.txt --block $block '$bin' - - $opts >part.txt 2>/dev/null"
  # One part for each job slot (core): the fewest runs.
  "--pipepart --block -1|$split --pipepart -a big.txt --block -1 '$bin' - - $opts >part1.txt 2>/dev/null"
)
echo "$(stat -c %s big.txt) bytes, $(wc -l <big.txt) lines; nproc $(nproc)"
echo "| run | wall s | user s | system s | CPU s | load average before |"
echo "|---|---:|---:|---:|---:|---|"
for ((round = 0; round < rounds; round++)); do
  for run in "${runs[@]}"; do
    name=${run%%|*}
    load=$(cut -d' ' -f1 /proc/loadavg)
    /usr/bin/time -f '%e %U %S' -o time.txt sh -c "${run#*|}"
    read -r wall user system <time.txt
    cpu=$(echo "$user + $system" | bc)
    echo "| $name | $wall | $user | $system | $cpu | $load |"
  done
  cmp one.txt pipe.txt
  cmp one.txt part.txt
  cmp one.txt part1.txt
done

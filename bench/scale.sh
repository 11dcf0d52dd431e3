#!/usr/bin/env bash
# A file larger than 2 GiB (past every 32-bit byte offset) in console mode:
# peak memory must stay below 20 MB whatever the size, and the plain copy's
# throughput is set beside `dd bs=1M` copying the same file in the same run.
# Needs about three times SIZE_MB of free disk in WORK_DIR.
# Usage: bench/scale.sh [BINARY] [WORK_DIR] [SIZE_MB]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../build/quillsed}")
work=${2:-/tmp/quill-scale}
size=${3:-2200}
limit_kib=$((20 * 1000))
mkdir -p "$work"
cd "$work"

need_kib=$((size * 1000 * 3))
free_kib=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "$free_kib" -lt "$need_kib" ]; then
  echo "scale: need $((need_kib / 1000000)) GB free in $work, have $((free_kib / 1000000)) GB" >&2
  exit 1
fi

"$here/make_input.sh" in.txt "$size"
bytes=$(stat -c %s in.txt)
cat in.txt >/dev/null  # every run reads from the page cache alike
export QUILLSED_UI=console

# measure KEY LABEL BYTES COMMAND...: elapsed seconds, BYTES per second and
# peak RSS (KiB) from time -v, kept in KEY.result; the command must succeed.
measure() {
  local key=$1 label=$2 size=$3
  shift 3
  if ! /usr/bin/time -v -o "$key.time" "$@" >"$key.stdout" 2>"$key.stderr"; then
    echo "scale: $label failed:" >&2
    cat "$key.stderr" >&2
    exit 1
  fi
  local secs rss
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
           for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$key.time")
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$key.time")
  awk -v l="$label" -v s="$secs" -v b="$size" -v r="$rss" \
    'BEGIN { printf "%-34s %7.2f s %6.0f MB/s   peak RSS %7.2f MiB\n", l, s, b / s / 1e6, r / 1024 }'
  echo "$secs $rss" >"$key.result"
}

echo "input: $bytes bytes, $(wc -l <in.txt) lines; binary: $bin"
measure dd "dd bs=1M" "$bytes" dd if=in.txt of=out.txt bs=1M status=none
rm -f out.txt
measure copy "quillsed (plain copy)" "$bytes" "$bin" in.txt out.txt
cmp -s in.txt out.txt || { echo "scale: the copy differs from its input" >&2; exit 1; }
rm -f out.txt
measure ops "quillsed /D /E /RS /RC /CA /A:;" "$bytes" "$bin" in.txt out.txt /D /E /RS /RC /CA '/A:;'
rm -f out.txt
# The same program on a one-line file: what is resident whatever the size.
printf 'one line\r\n' >tiny.txt
measure tiny "quillsed (one-line file)" 10 "$bin" tiny.txt out.txt
rm -f out.txt tiny.txt

read -r dd_s _ <dd.result
read -r copy_s copy_rss <copy.result
read -r _ ops_rss <ops.result
awk -v c="$copy_s" -v d="$dd_s" 'BEGIN { printf "plain copy time / dd time = %.2f\n", c / d }'
status=0
for rss in "$copy_rss" "$ops_rss"; do
  if [ "$rss" -ge "$limit_kib" ]; then
    echo "scale: peak RSS $rss KiB is not below $limit_kib KiB" >&2
    status=1
  fi
done
if [ $status = 0 ]; then echo "peak RSS below 20 MB: yes"; fi
exit $status

#!/usr/bin/env bash
# CPU of Unicode runs, interleaved (bench/interleave.py): a mostly-ASCII
# UTF-8 glossary (one accented letter in about ten words) read as UTF-8
# against the same bytes read with --encoding=ansi, and the same text as
# UTF-16 LE against its UTF-8 run; a copy and "/E /RS /D /A:;" each. The
# figures to compare are the CPU ratios (user + system) to the first command.
# Usage: bench/unicode_bench.sh [BUILD_DIR] [WORK_DIR] [SIZE_MB]   (ROUNDS=7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
work=${2:-/tmp/quill-unicode-bench}
size=${3:-100}
rounds=${ROUNDS:-7}
bin=$build/quillsed
mkdir -p "$work"
cd "$work"
if [ ! -s utf8.txt ]; then
  # Words of 3 to 10 letters, one in ten with an "é", 1 to 8 words a line.
  awk -v bytes=$((size * 1000000)) 'BEGIN {
    srand(31); n = 0
    while (n < bytes) {
      line = ""; words = 1 + int(rand() * 8)
      for (w = 0; w < words; w++) {
        word = ""; len = 3 + int(rand() * 8)
        for (k = 0; k < len; k++) word = word sprintf("%c", 97 + int(rand() * 26))
        if (rand() < 0.1) word = word "\303\251"
        line = line (w ? " " : "") word
      }
      if (rand() < 0.05) line = ""
      printf "%s\r\n", line; n += length(line) + 2
    }
  }' >utf8.txt
  iconv -f UTF-8 -t UTF-16LE utf8.txt | { printf '\xff\xfe'; cat; } >utf16le.txt
fi
export QUILLSED_UI=console
load() { cut -d' ' -f1-3 /proc/loadavg; }
for ops in "" "/E /RS /D '/A:;'"; do
  echo "### UTF-8 against the same bytes as 8-bit ${ops:-(copy)}, load $(load)"
  "$root/bench/interleave.py" "$rounds" \
    "ansi='$bin' --quiet --encoding=ansi utf8.txt ansi.out $ops" \
    "utf-8='$bin' --quiet utf8.txt utf8.out $ops"
  echo "### UTF-16 LE against UTF-8 ${ops:-(copy)}, load $(load)"
  "$root/bench/interleave.py" "$rounds" \
    "utf-8='$bin' --quiet utf8.txt utf8.out $ops" \
    "utf-16='$bin' --quiet utf16le.txt utf16.out $ops"
done

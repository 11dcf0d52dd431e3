#!/bin/sh
# One input split into small blocks by GNU parallel (--pipe -k), each block run
# through "quillsed - -" with options that look at one line at a time, gives
# the same bytes as one run on the whole input, and counts that add up to the
# one run's counts. In both line-end styles.
#
#   tests/split_test.sh QUILLSED_BINARY
set -eu
bin=${1:?usage: $0 QUILLSED_BINARY}
command -v parallel >/dev/null || { echo "GNU parallel is not installed (Debian: parallel)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export QUILLSED_UI=console LC_ALL=C
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Lines of every kind the options below act on: empty, blank, quoted fields,
# numbers, "term=definition", trailing spaces in columns, bytes above 127,
# lines to remove by word or start.
awk 'BEGIN {
  srand(7)
  for (i = 0; i < 12000; i++) {
    k = int(rand() * 10)
    if (k == 0) print ""
    else if (k == 1) print "  \t "
    else if (k == 2) printf "\"field %d\"\t\"b\"\tc  \n", i
    else if (k == 3) printf "%s%d.%d   item %d\n", i % 2 ? "  " : "", i % 9, i % 7, i
    else if (k == 4) printf "term%d=definition %d\n", i, i
    else if (k == 5) printf "col %d   \tcol   \t  end  \n", i
    else if (k == 6) printf "caf\202 na\xefve %c%c\n", 176 + i % 3, 219
    else if (k == 7) printf "skip this line %d\n", i
    else if (k == 8) printf "#comment %d\n", i
    else if (i % 2) printf "%c\t%d %d letter mode\n", 97 + i % 26, i % 10, i % 7
    else printf "plain line %d with some words\n", i
  }
}' >"$work/unix.txt"
sed 's/$/\r/' "$work/unix.txt" >"$work/windows.txt"

# Sums each "name: count" line of the reports on standard input.
sum_reports() { awk -F': ' '/: [0-9]+$/ { n[$1] += $2 } END { for (k in n) print k ": " n[k] }' | sort; }

for style in unix windows; do
  for options in "/E /RS /RC /RA /N /CE /CT /CA /RW:skip /RT:# /A:." "/I /L /RFn2 /R:s /RL3"; do
    in=$work/$style.txt
    # shellcheck disable=SC2086
    "$bin" - - $options <"$in" >"$work/whole" 2>"$work/whole.report" ||
      { fail "$style $options: the single run failed: $(cat "$work/whole.report")"; continue; }
    # parallel hands the command to a shell: the options hold no character it
    # would take for its own.
    parallel --will-cite --pipe -k --block 8k "'$bin' - - $options" <"$in" >"$work/split" \
      2>"$work/split.report" || { fail "$style $options: the split run failed"; continue; }
    blocks=$(grep -c '^Input lines:' "$work/split.report" || true)
    [ "$blocks" -ge 20 ] || fail "$style $options: only $blocks blocks"
    cmp -s "$work/whole" "$work/split" || fail "$style $options: split output differs ($blocks blocks)"
    [ -s "$work/whole" ] || fail "$style $options: no output"
    sum_reports <"$work/whole.report" >"$work/whole.sum"
    sum_reports <"$work/split.report" >"$work/split.sum"
    cmp -s "$work/whole.sum" "$work/split.sum" ||
      fail "$style $options: counts differ: $(diff "$work/whole.sum" "$work/split.sum" | tr '\n' ' ')"
    echo "$style $options: $blocks blocks, $(wc -c <"$work/whole") bytes, as one run"
  done
done

# And the reason the table in the README marks "/D" as not for splitting:
# a repeat across a block border is not seen.
printf 'same\n' >"$work/repeat.txt"
for i in $(seq 3000); do echo same; done >>"$work/repeat.txt"
"$bin" - - /D <"$work/repeat.txt" >"$work/whole" 2>/dev/null
parallel --will-cite --pipe -k --block 4k "'$bin' - - /D" <"$work/repeat.txt" >"$work/split" 2>/dev/null
if cmp -s "$work/whole" "$work/split"; then fail "/D split over blocks gave the single run's output"; fi

if [ $failures = 0 ]; then
  echo "split check passed"
else
  echo "$failures split check(s) failed" >&2
  exit 1
fi

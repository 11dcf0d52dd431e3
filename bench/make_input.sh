#!/usr/bin/env bash
# Writes a CRLF text file of about SIZE_MB megabytes (default 200) to $1: word
# list and table lines with repeats, empty and blank lines, tabs, quotes,
# "=" lines and DOS bytes, so that every operation finds work.
set -euo pipefail
out=${1:?usage: make_input.sh FILE [SIZE_MB]}
size_mb=${2:-200}
[ -s "$out" ] && [ "$(stat -c %s "$out")" -ge $((size_mb * 1000000)) ] && exit 0
awk -v target=$((size_mb * 1000000)) 'BEGIN {
  srand(7); n = 0
  split("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda", w, " ")
  while (n < target) {
    r = int(rand() * 12)
    a = w[1 + int(rand() * 11)]; b = w[1 + int(rand() * 11)]
    if (r == 0) line = ""
    else if (r == 1) line = "   \t  "
    else if (r == 2) line = int(rand() * 256) "\t" int(rand() * 256) "\t" int(rand() * 256) "\t" a
    else if (r == 3) line = a "=" toupper(b) " definition of " b
    else if (r == 4) line = "\"" a " " b "\"\t\"" b "\"\t" a "  "
    else if (r == 5) line = "1." int(rand() * 9) "   " a " " b
    else if (r == 6) line = "\t" b " continued definition"
    else if (r == 7) line = a "\t" toupper(b)
    else if (r == 8) line = sprintf("%c%c%c box %s", 218, 196, 191, a)
    else line = a " " b " some ordinary words for a line;"
    printf "%s\r\n", line
    if (r == 9) { printf "%s\r\n", line; n += length(line) + 2 }
    n += length(line) + 2
  }
}' > "$out"

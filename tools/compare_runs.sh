#!/usr/bin/env bash
# Runs two builds of the program in console mode over the same inputs under
# many option sets and reports every run whose output file, second output,
# standard output, standard error or exit status differ. For checking that a
# change of the code changes no behaviour:
#   tools/compare_runs.sh [--crlf-reports] OLD_BINARY NEW_BINARY [INPUT...]
# Without inputs it takes examples/* and a generated input (bench/make_input.sh).
# --crlf-reports: NEW writes its reports and messages with CR LF line ends (a
# Windows console program does); they are compared without the CRs.
# Exit status 0 when every run agrees, 1 when one differs.
set -euo pipefail
crlf=false
if [ "${1:-}" = --crlf-reports ]; then
  crlf=true
  shift
fi
old=$(realpath "${1:?usage: compare_runs.sh OLD_BINARY NEW_BINARY [INPUT...]}")
new=$(realpath "${2:?usage: compare_runs.sh OLD_BINARY NEW_BINARY [INPUT...]}")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

inputs=("$@")
if [ ${#inputs[@]} -eq 0 ]; then
  inputs=("$root"/examples/*)
  bash "$root/bench/make_input.sh" "$work/generated.txt" 2
  # Unix line ends, a Ctrl-Z and a line longer than the engine's limit too.
  head -c 300000 "$work/generated.txt" | tr -d '\r' >"$work/unix.txt"
  { head -c 20000 "$work/generated.txt"; printf 'tail\r\n\032after\r\n'; } >"$work/ctrlz.txt"
  { printf 'k\tv\r\n'; head -c 12000 /dev/zero | tr '\0' x; printf '\t\r\n\tshort\r\n'; } \
    >"$work/long.txt"
  inputs+=("$work/generated.txt" "$work/unix.txt" "$work/ctrlz.txt" "$work/long.txt")
fi

# One option set a line, as the shell would split it.
option_sets=(
  ""
  "/E" "/D" "/DI" "/T" "/N" "/L" "/I" "/RS" "/RA" "/RC" "/CA" "/CE" "/CI" "/CT" "/S"
  "/A:;" "/R:;" "/A:%41%%" "/RW:alpha" "/RW:a" "/RT:beta" "/RP:alpha" "/RL3" "/RL0" "/RF2"
  "/RF0" "/CC65:66" "/CC5:7" "/CC97:0" "/CC300" "/DF:alpha" "/DF:" "/Q"
  "/D /E /RS /RC /A:; /CA /RW:alpha"
  "/N /L /I /A:x /R:y /E /D /DI /T /RF2 /DF:s /RS /RW:w /RL4 /RT:t /RA /RP:p /RC /CA /CE /CI /CT /CC1:2 /S /Q"
  "/CE /CI /CT" "/DF:gamma /T" "/di/t/q" "/X" "/RL99999999999" "/CC5:6 /CC5:6"
  "/DF:'beta gamma' /A:'; '" "/RT:'a b /E"
)

status=0
runs=0
for input in "${inputs[@]}"; do
  for options in "${option_sets[@]}"; do
    for which in old new; do
      dir="$work/$which"
      rm -rf "$dir" && mkdir -p "$dir"
      cp "$input" "$dir/in.txt"
      binary=$old
      [ "$which" = new ] && binary=$new
      # shellcheck disable=SC2086 # the option set is split on purpose
      (cd "$dir" && QUILLSED_UI=console "$binary" in.txt out.txt $options \
        >stdout.txt 2>stderr.txt </dev/null; echo $? >status.txt) || true
      if $crlf && [ "$which" = new ]; then
        for text in stdout stderr; do
          sed -i 's/\r$//' "$dir/$text.txt"
        done
      fi
    done
    runs=$((runs + 1))
    if ! diff -r "$work/old" "$work/new" >"$work/diff.txt" 2>&1; then
      echo "DIFFERENT: $(basename "$input") $options"
      head -20 "$work/diff.txt"
      status=1
    fi
  done
  # Standard input and output as the streams.
  for options in "" "/E /D /RC" "/T"; do
    for which in old new; do
      binary=$old
      [ "$which" = new ] && binary=$new
      # shellcheck disable=SC2086
      QUILLSED_UI=console "$binary" - - $options <"$input" >"$work/$which.out" \
        2>"$work/$which.err" && echo 0 >>"$work/$which.out" || echo $? >>"$work/$which.out"
      if $crlf && [ "$which" = new ]; then sed -i 's/\r$//' "$work/$which.err"; fi
    done
    runs=$((runs + 1))
    if ! cmp -s "$work/old.out" "$work/new.out" || ! cmp -s "$work/old.err" "$work/new.err"; then
      echo "DIFFERENT: $(basename "$input") - - $options"
      status=1
    fi
  done
done
echo "$runs runs compared, $([ $status = 0 ] && echo 'all the same' || echo 'some differ')"
exit $status

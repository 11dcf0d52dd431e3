#!/usr/bin/env bash
# Drives the bash completion of quillsed as bash does on Tab: the words of a
# command line up to the cursor in COMP_WORDS (split at blanks, and at ":" and
# "=" as readline splits them), COMP_CWORD, COMP_LINE and COMP_POINT, then
# _quillsed with the command, the text after the last break and the word
# before. Each row gives the line, the replies (sorted) and whether bash is
# told not to add a blank (compopt -o nospace). The switches expected are
# those the program's help lists.
#
#   tests/completion_test.sh COMPLETION_SCRIPT PROGRAM
set -u
usage="usage: $0 COMPLETION_SCRIPT PROGRAM"
script=$(realpath "${1:?$usage}") || exit 1
program=$(realpath "${2:?$usage}") || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch in.txt notes.txt ./--odd.txt 'log:1.txt'
mkdir dir
# The switches stand where /e could also begin a path (/etc).
[ -d /etc ] || { echo "no /etc on this system" >&2; exit 1; }

# shellcheck source=/dev/null
. "$script" || exit 1
declare -F _quillsed >/dev/null || { echo "FAIL: $script defines no _quillsed" >&2; exit 1; }
[[ $(complete -p quillsed) == *'-F _quillsed quillsed' ]] ||
  { echo "FAIL: $script does not complete quillsed with _quillsed" >&2; exit 1; }
# compopt only works inside a real completion: record what it is asked.
compopt() { options+=" $*"; }

failures=0
check() {  # LINE EXPECTED_REPLIES NOSPACE(yes|no)
  local line=$1 expected=$2 nospace=$3 words=() w
  read -ra blanks <<<"$line"
  for w in "${blanks[@]}"; do
    while [[ $w =~ ^([^:=]*)([:=]+)(.*)$ ]]; do
      [[ -n ${BASH_REMATCH[1]} ]] && words+=("${BASH_REMATCH[1]}")
      words+=("${BASH_REMATCH[2]}")
      w=${BASH_REMATCH[3]}
    done
    [[ -n $w ]] && words+=("$w")
  done
  [[ $line == *' ' ]] && words+=("")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  local last=${line##*[[:space:]:=]}
  options=
  COMPREPLY=()
  _quillsed quillsed "$last" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
  got=${got% }
  got=${got# }
  local gotNospace=no
  [[ $options == *nospace* ]] && gotNospace=yes
  if [[ $got != "$expected" || $gotNospace != "$nospace" ]]; then
    echo "FAIL: '$line': got [$got] nospace=$gotNospace, expected [$expected] nospace=$nospace" >&2
    failures=$((failures + 1))
  fi
}

# A switch's help line: three blanks, the switch, a blank.
all=$(QUILLSED_UI=console "$program" --help | sed -n 's|^   \(/[^ ]*\) .*|\1|p' | LC_ALL=C sort | tr '\n' ' ')
all=${all% }
[[ $all == /* ]] || { echo "FAIL: no switch in the help of $program" >&2; exit 1; }
# The switches that begin with $1, in any case, as the replies are sorted.
starting() {
  local w out= ws
  read -ra ws <<<"$all"
  for w in "${ws[@]}"; do [[ ${w^^} == "${1^^}"* ]] && out+=" $w"; done
  echo "${out# }"
}
files='--odd.txt dir in.txt log:1.txt notes.txt'

# The two names, then the switches.
check 'quillsed '                         "$files" no
check 'quillsed n'                        'notes.txt' no
check 'quillsed in.txt '                  "$files" no
check 'quillsed in.txt /et'               '/etc' no
# A name that bash splits at ":" is still one name, and completes after it.
check 'quillsed log:1.txt '               "$files" no
check 'quillsed log:'                     '1.txt' no
check 'quillsed in.txt out.txt '          "$all" no
check 'quillsed in.txt out.txt /'         "$all" no
check 'quillsed in.txt out.txt /e'        '/E' no
check 'quillsed in.txt out.txt /rs'       '/RS' no
check 'quillsed in.txt out.txt /R'        "$(starting /R)" no
check 'quillsed in.txt out.txt /D'        "$(starting /D)" no
check 'quillsed in.txt out.txt /E /D'     "$(starting /D)" no
check 'quillsed - - /C'                   "$(starting /C)" no
# A switch with an argument is completed up to it, with no blank after.
check 'quillsed in.txt out.txt /A'        '/A:' yes
check 'quillsed in.txt out.txt /dF'       '/DF:' yes
check 'quillsed in.txt out.txt /RF'       '' no
check 'quillsed in.txt out.txt /CC'       '' no
# The argument itself is free text.
check 'quillsed in.txt out.txt /A:'       '' no
check 'quillsed in.txt out.txt /A:x'      '' no
check 'quillsed in.txt out.txt /RF2'      '' no
check 'quillsed in.txt out.txt /CC5:7'    '' no
check 'quillsed in.txt out.txt x'         '' no
check 'quillsed in.txt out.txt --'        '' no
# After "--" the names may begin with "-".
check 'quillsed -- '                      "$files" no
check 'quillsed -- --o'                   '--odd.txt' no
check 'quillsed -- in.txt out.txt /T'     '/T' no

# Long options before the names; "--" among them.
check 'quillsed -'                        '-- --console --encoding= --help --in-place --in-place= --quiet --version' no
check 'quillsed --e'                      '--encoding=' yes
check 'quillsed --encoding=utf-8 '        "$files" no
check 'quillsed --encoding=utf-8 in.txt out.txt /T' '/T' no
check 'quillsed --q'                      '--quiet' no
check 'quillsed --in'                     '--in-place --in-place=' no
check 'quillsed --in-place='              '' no
check 'quillsed --in-place=.b'            '' no
check 'quillsed --quiet '                 "$files" no
check 'quillsed --quiet --c'              '--console' no
check 'quillsed --quiet in.txt '          "$files" no
check 'quillsed --quiet in.txt out.txt /T' '/T' no
check 'quillsed in.txt --q'               '' no
check 'quillsed in.txt out.txt --q'       '' no
# In place: the switches, "--", then only files.
check 'quillsed --in-place '              "-- $all" no
check 'quillsed --in-place /E '           "-- $all" no
check 'quillsed --in-place=.orig /R'      "$(starting /R)" no
check 'quillsed --in-place /E -'          '--' no
check 'quillsed --in-place /E -- '        "$files" no
check 'quillsed --in-place /E -- in.txt ' "$files" no
check 'quillsed --in-place /E -- in.txt /et' '/etc' no
check 'quillsed --in-place -- n'          'notes.txt' no
check 'quillsed --quiet --in-place /A'    '/A:' yes

if [ $failures = 0 ]; then
  echo "completion check passed"
else
  echo "$failures completion check(s) failed" >&2
  exit 1
fi

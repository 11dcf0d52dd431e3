#!/bin/bash
# What only the Windows program has: names in full Unicode, switch texts in
# the ANSI code page for an 8-bit input (Windows-1252 in the test prefix),
# "\" in names, wildcards.
#   console_test.sh QUILLSED_WINE QUILLSED.COM
set -u
q=${1:?usage: console_test.sh QUILLSED_WINE QUILLSED.COM}
com=${2:?usage: console_test.sh QUILLSED_WINE QUILLSED.COM}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

printf 'one\r\n\r\ntwo\r\n' >'Ångström 日本.txt'
"$q" 'Ångström 日本.txt' 'out 日本.txt' /E >report.txt 2>&1 || fail "Unicode names: status $?"
[ "$(cat 'out 日本.txt' 2>/dev/null)" = $'one\r\ntwo\r' ] || fail "Unicode names: output"

# For an 8-bit input the switches' texts are the ANSI code page's: "é" is
# byte 0xE9 in Windows-1252, "日" has no place there: refused, and nothing is
# written. A Unicode input takes any character.
printf 'a\r\n' >in.txt
"$q" in.txt e.txt '/A:é' >/dev/null 2>&1 || fail "/A:é: status $?"
[ "$(od -An -tx1 e.txt | tr -d ' \n')" = 61e90d0a ] || fail "/A:é: $(od -An -tx1 e.txt)"
"$q" in.txt cjk.txt '/A:日' >/dev/null 2>err.txt
status=$?
[ $status = 1 ] || fail "/A:日: status $status"
[ ! -e cjk.txt ] && [ ! -e cjk.txt.TXT ] || fail "/A:日: a file was written"
grep -q '"/A:c" holds "日"' err.txt || fail "/A:日: $(cat err.txt)"
printf '\xc3\xa9\r\n' >utf8.txt
"$q" utf8.txt cjk8.txt '/A:日' >/dev/null 2>&1 || fail "/A:日 on UTF-8: status $?"
[ "$(od -An -tx1 cjk8.txt | tr -d ' \n')" = c3a9e697a50d0a ] || fail "/A:日 on UTF-8: $(od -An -tx1 cjk8.txt)"
printf '\xff\xfea\0\r\0\n\0' >utf16.txt
"$q" utf16.txt cjk16.txt '/A:日' >/dev/null 2>&1 || fail "/A:日 on UTF-16: status $?"
[ "$(od -An -tx1 cjk16.txt | tr -d ' \n')" = fffe6100e5650d000a00 ] || fail "/A:日 on UTF-16: $(od -An -tx1 cjk16.txt)"

# A "." in a folder's name is no extension, after "\" as after "/".
mkdir -p a.d
"$q" in.txt 'a.d\out' /DF:a >/dev/null 2>&1 || fail "backslash: status $?"
[ -e a.d/out.TXT ] && [ -e a.d/out2.TXT ] || fail "backslash: $(ls a.d)"

# A reader that goes away ends the program at once and quietly.
yes abc | head -c 3000000 >big.txt
"$q" - - /E <big.txt 2>quiet.txt | head -c 10 >/dev/null
[ ! -s quiet.txt ] || fail "reader gone: $(cat quiet.txt)"

# Wildcards, which cmd leaves to the program: every matching file (no folder)
# edited in place, in name order; an input that matches one file is read,
# one that matches several is refused.
mkdir -p wild/sub.txt
for f in b.txt A.txt c.dat; do printf '%s\r\n\r\n' "$f" >"wild/$f"; done
(cd wild && wine cmd /c "$(winepath -w "$com") --in-place /E -- *.txt" >../wild.out 2>&1) ||
  fail "cmd in place *.txt: status $?"
[ "$(cat wild/A.txt wild/b.txt)" = $'A.txt\r\nb.txt\r' ] || fail "cmd in place *.txt: $(cat wild/*.txt)"
[ "$(cat wild/c.dat)" = $'c.dat\r\n\r' ] || fail "cmd in place *.txt edited c.dat"
grep -q 'A.txt.*b.txt' <(tr -d '\r\n' <wild.out) || fail "cmd in place *.txt: order: $(cat wild.out)"
(cd wild && "$q" 'c.*' one.txt /E >/dev/null 2>&1) || fail "input c.*: status $?"
[ "$(cat wild/one.txt)" = $'c.dat\r' ] || fail "input c.*: $(cat wild/one.txt)"
(cd wild && "$q" '*.txt' two.txt /E >/dev/null 2>../wild.err)
status=$?
[ $status = 2 ] && [ ! -e wild/two.txt ] || fail "input *.txt: status $status"
grep -q '\*.txt matches 3 files' wild.err || fail "input *.txt: $(cat wild.err)"

[ $failed = 0 ] && echo "all cases passed"
exit $failed

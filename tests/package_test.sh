#!/bin/sh
# Builds the Debian package from a configured and built tree, checks its
# fields and contents, unpacks it into a scratch root, runs the unpacked
# program in the console on an unpacked example, and removes it all again.
#
#   tests/package_test.sh BUILD_DIR
set -eu

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
}
set -- "$work"/pkg/*.deb
[ $# = 1 ] && [ -f "$1" ] || { echo "FAIL: expected one .deb, found: $*" >&2; exit 1; }
deb=$1
echo "built $(basename "$deb")"

# Fields: the dependencies come from the libraries the program really loads.
[ "$(dpkg-deb --field "$deb" Package)" = quillsed ] || fail "package name"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6; do
  echo "$depends" | grep -q "\\b$lib\\b" || fail "Depends lacks $lib"
done
if objdump -p "$build/quillsed" | grep -q 'NEEDED.*libQt6Widgets'; then
  echo "$depends" | grep -q 'libqt6widgets6' || fail "Depends lacks libqt6widgets6"
fi
# Every dependency is met on this machine, where the program was built and runs.
echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ *|.*//' | while read -r name op version; do
  installed=$(dpkg-query -W -f='${Status} ${Version}\n' "$name" 2>/dev/null | grep '^install ok installed' |
              awk '{ print $4 }' | head -n 1)
  if [ -z "$installed" ]; then
    echo "FAIL: dependency $name is not installed" >&2
    echo x >>"$work/unmet"
  elif [ -n "$op" ]; then
    op=${op#(}; version=${version%)}
    case $op in '>=') rel=ge ;; '<=') rel=le ;; '>>') rel=gt ;; '<<') rel=lt ;; *) rel=eq ;; esac
    dpkg --compare-versions "$installed" "$rel" "$version" ||
      { echo "FAIL: $name $installed is not $op $version" >&2; echo x >>"$work/unmet"; }
  fi
done
[ ! -e "$work/unmet" ] || fail "unmet dependencies"

# Contents, under the prefix the program was built for.
dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./||' >"$work/contents"
bin=$(grep '/bin/quillsed$' "$work/contents" | head -n 1)
[ -n "$bin" ] || { echo "FAIL: no bin/quillsed in the package" >&2; exit 1; }
prefix=${bin%/bin/quillsed}
echo "prefix: /$prefix"
for f in bin/quillsed share/man/man1/quillsed.1.gz share/applications/quillsed.desktop \
         share/icons/hicolor/16x16/apps/quillsed.png share/icons/hicolor/48x48/apps/quillsed.png \
         share/icons/hicolor/256x256/apps/quillsed.png share/icons/hicolor/scalable/apps/quillsed.svg \
         share/quillsed/logo.jpg share/quillsed/docs/manual.html share/quillsed/docs/images/window.png \
         share/quillsed/examples/wordlist.txt share/quillsed/examples/export.txt \
         share/quillsed/examples/glossary.txt share/quillsed/examples/colours.txt \
         share/quillsed/examples/dos-menu.txt; do
  grep -qx "$prefix/$f" "$work/contents" || fail "package lacks /$prefix/$f"
done

# Unpack into a scratch root and use what was installed.
root=$work/root
dpkg -x "$deb" "$root"
inst=$root/$prefix
export QUILLSED_UI=console LC_ALL=C
unset DISPLAY WAYLAND_DISPLAY

out=$("$inst/bin/quillsed" --version) || fail "--version exit status $?"
[ "$out" = "quillsed $(dpkg-deb --field "$deb" Version)" ] || fail "--version printed '$out'"

status=0
"$inst/bin/quillsed" "$inst/share/quillsed/examples/export.txt" "$work/clean.txt" /RA /RC \
  >"$work/report" 2>"$work/errors" || status=$?
[ $status = 0 ] || fail "cleaning the example: exit status $status; $(cat "$work/errors")"
printf 'Item\tPrice\tUnit\r\nApple, red\t0.40\tpiece\r\nBanana\t0.25\tpiece\r\nFlour\t1.10\tkg\r\nMilk\t0.95\tlitre\r\nEggs\t2.20\t\r\n' \
  >"$work/expected.txt"
cmp -s "$work/expected.txt" "$work/clean.txt" || {
  fail "cleaned example differs from what is expected"
  od -c "$work/clean.txt" | head -20 >&2
}
printf 'Input lines: 6\nOutput lines: 6\n/RA: 13\n/RC: 71\n' >"$work/expected.report"
cmp -s "$work/expected.report" "$work/report" || { fail "report:"; cat "$work/report" >&2; }
[ ! -s "$work/errors" ] || fail "unexpected messages: $(cat "$work/errors")"

# An error is not success: the output may not be the input.
status=0
cp "$inst/share/quillsed/examples/wordlist.txt" "$work/in.txt"
"$inst/bin/quillsed" "$work/in.txt" "$work/./in.txt" /E >/dev/null 2>&1 || status=$?
[ $status = 1 ] || fail "output = input gave exit status $status"
cmp -s "$work/in.txt" "$inst/share/quillsed/examples/wordlist.txt" || fail "the input was changed"

# The installed man page and menu entry are well formed.
gzip -dc "$inst/share/man/man1/quillsed.1.gz" | groff -man -Tutf8 -ww -z 2>"$work/groff.log" &&
  [ ! -s "$work/groff.log" ] || fail "man page warnings: $(cat "$work/groff.log")"
desktop-file-validate "$inst/share/applications/quillsed.desktop" || fail "desktop file"

rm -rf "$root"
[ ! -e "$root" ] || fail "scratch root not removed"
if [ $failures = 0 ]; then
  echo "package check passed"
else
  echo "$failures package check(s) failed" >&2
  exit 1
fi

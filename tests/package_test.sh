#!/bin/sh
# Builds the Debian packages (quillsed, and quillsed-window when the build has
# the window) from a configured and built tree, checks their fields and
# contents, unpacks the console program alone into a scratch root and runs it
# on an unpacked example and in a pipe, checks that the manual the man page
# names and the bash completion work without the window, adds the window
# package and opens the window, runs lintian on both, and removes it all again.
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

# Under /usr, as the packages are shipped, whatever prefix the tree was
# configured for: an installed tree works wherever it is unpacked.
(cd "$build" && cpack -G DEB -B "$work/pkg" -D CPACK_PACKAGING_INSTALL_PREFIX=/usr \
   >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
}
# The console program, and the window module when the build has one.
deb=$(ls "$work"/pkg/quillsed_*.deb 2>/dev/null) || { echo "FAIL: no quillsed .deb" >&2; exit 1; }
windowDeb=
if [ -e "$build/lib/quillsed/quillsed-window.so" ]; then
  windowDeb=$(ls "$work"/pkg/quillsed-window_*.deb 2>/dev/null) ||
    { echo "FAIL: no quillsed-window .deb" >&2; exit 1; }
fi
echo "built $(cd "$work/pkg" && echo *.deb)"
version=$(dpkg-deb --field "$deb" Version)

# Fields: the dependencies come from the libraries the files really load.
# The program needs the C and C++ libraries only (libgcc-s1 is the C++
# library's own unwinder); the window needs the program of its version and Qt.
[ "$(dpkg-deb --field "$deb" Package)" = quillsed ] || fail "package name"
depends=$(dpkg-deb --field "$deb" Depends)
echo "quillsed Depends: $depends"
for lib in libc6 libstdc++6; do
  echo "$depends" | grep -q "\\b$lib\\b" || fail "Depends lacks $lib"
done
# A sanitized build links the sanitizers' libraries and keeps source paths
# for its reports: what it ships is not checked for either.
sanitized=
if readelf -d "$build/quillsed" | grep -q 'NEEDED.*lib[a-z]*san'; then
  sanitized=1
  echo "sanitized build: its Depends and paths are not checked"
fi
allowed='libc6\|libstdc++6\|libgcc-s1'
[ -z "$sanitized" ] || allowed="$allowed\\|libasan[0-9]*\\|libubsan[0-9]*"
others=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -vx "$allowed" || true)
[ -z "$others" ] || fail "the console program depends on more: $others"
all_depends=$depends
if [ -n "$windowDeb" ]; then
  [ "$(dpkg-deb --field "$windowDeb" Package)" = quillsed-window ] || fail "window package name"
  [ "$(dpkg-deb --field "$windowDeb" Version)" = "$version" ] || fail "window package version"
  windowDepends=$(dpkg-deb --field "$windowDeb" Depends)
  echo "quillsed-window Depends: $windowDepends"
  echo "$windowDepends" | grep -q "quillsed (= $version)" || fail "quillsed-window lacks quillsed (= $version)"
  echo "$windowDepends" | grep -q '\blibqt6widgets6\b' || fail "quillsed-window lacks libqt6widgets6"
  all_depends="$depends, $windowDepends"
fi
# Every other dependency is met on this machine, where the program was built and runs.
echo "$all_depends" | tr ',' '\n' | sed 's/^ *//; s/ *|.*//' | while read -r name op version; do
  [ "$name" != quillsed ] || continue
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

# Contents.
contents() { dpkg-deb --contents "$1" | awk '{ print $NF }' | sed 's|^\./||'; }
contents "$deb" >"$work/contents"
bin=$(grep '/bin/quillsed$' "$work/contents" | head -n 1)
[ -n "$bin" ] || { echo "FAIL: no bin/quillsed in the package" >&2; exit 1; }
prefix=${bin%/bin/quillsed}
echo "prefix: /$prefix"
for f in bin/quillsed share/man/man1/quillsed.1.gz share/bash-completion/completions/quillsed \
         share/doc/quillsed/copyright share/doc/quillsed/changelog.gz \
         share/quillsed/docs/manual.html share/quillsed/docs/images/window.png \
         share/quillsed/examples/wordlist.txt share/quillsed/examples/export.txt \
         share/quillsed/examples/glossary.txt share/quillsed/examples/colours.txt \
         share/quillsed/examples/dos-menu.txt; do
  grep -qx "$prefix/$f" "$work/contents" || fail "quillsed lacks /$prefix/$f"
done
if [ -n "$windowDeb" ]; then
  contents "$windowDeb" >"$work/window-contents"
  for f in lib/quillsed/quillsed-window.so share/applications/quillsed.desktop \
           share/icons/hicolor/16x16/apps/quillsed.png share/icons/hicolor/48x48/apps/quillsed.png \
           share/icons/hicolor/256x256/apps/quillsed.png share/icons/hicolor/scalable/apps/quillsed.svg \
           share/quillsed/logo.jpg share/doc/quillsed-window/copyright \
           share/doc/quillsed-window/changelog.gz; do
    grep -qx "$prefix/$f" "$work/window-contents" || fail "quillsed-window lacks /$prefix/$f"
  done
  # No file is in both packages.
  both=$(sort "$work/contents" "$work/window-contents" | uniq -d | grep -v '/$' || true)
  [ -z "$both" ] || fail "files in both packages: $both"
fi

# An install under another prefix keeps every file under it, the completion
# too, whatever the machine has installed (bash-completion's pkg-config file
# names /usr/share outright).
DESTDIR=$work/destdir cmake --install "$build" --prefix /opt/quill --component program \
  >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
outside=$(cd "$work/destdir" && find . -type f ! -path './opt/quill/*')
[ -z "$outside" ] || fail "installed outside the prefix /opt/quill: $outside"
[ -f "$work/destdir/opt/quill/share/bash-completion/completions/quillsed" ] ||
  fail "the completion is not under the prefix's share/bash-completion/completions"

# Unpack the console program alone into a scratch root and use what was
# installed; a display is named, so the missing window is reported.
root=$work/root
dpkg -x "$deb" "$root"
inst=$root/$prefix
export LC_ALL=C
unset QUILLSED_UI WAYLAND_DISPLAY QT_QPA_PLATFORM
export DISPLAY=:4711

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
[ "$(cat "$work/errors")" = "quillsed: cannot open the window (no window module at $inst/lib/quillsed/quillsed-window.so); working without it" ] ||
  fail "unexpected messages: $(cat "$work/errors")"
export QUILLSED_UI=console

# In a pipe.
out=$(printf 'b\n\na\n' | "$inst/bin/quillsed" - - /E 2>"$work/errors") || fail "- -: status $?"
[ "$out" = "$(printf 'b\na')" ] || fail "- - printed '$out'"
grep -q '^Input lines: 3$' "$work/errors" || fail "- -: no report on stderr: $(cat "$work/errors")"

# An error is not success: the output may not be the input.
status=0
cp "$inst/share/quillsed/examples/wordlist.txt" "$work/in.txt"
"$inst/bin/quillsed" "$work/in.txt" "$work/./in.txt" /E >/dev/null 2>&1 || status=$?
[ $status = 1 ] || fail "output = input gave exit status $status"
cmp -s "$work/in.txt" "$inst/share/quillsed/examples/wordlist.txt" || fail "the input was changed"

# The installed man page is well formed, and the manual it names is there
# without the window, with every picture the manual shows.
gzip -dc "$inst/share/man/man1/quillsed.1.gz" | groff -man -Tutf8 -ww -z 2>"$work/groff.log" &&
  [ ! -s "$work/groff.log" ] || fail "man page warnings: $(cat "$work/groff.log")"
manual=$(gzip -dc "$inst/share/man/man1/quillsed.1.gz" | grep -o 'prefix/share/[^ ]*manual\.html' | sort -u)
[ -n "$manual" ] || fail "the man page names no manual"
for m in $manual; do
  [ -s "$inst/${m#prefix/}" ] || fail "the man page names /$prefix/${m#prefix/}, which is not installed"
done
pictures=$(grep -o 'src="[^"]*"' "$inst/share/quillsed/docs/manual.html" | sed 's/^src="//; s/"$//')
[ -n "$pictures" ] || fail "the manual shows no picture"
for p in $pictures; do
  [ -s "$inst/share/quillsed/docs/$p" ] || fail "the manual's picture $p is not installed"
done

# The completion loads in bash and completes the switches.
out=$(bash -c '. "$1"; COMP_WORDS=(quillsed in out /D); COMP_CWORD=3; COMP_LINE="quillsed in out /D"
               COMP_POINT=${#COMP_LINE}; _quillsed quillsed /D out; echo "${COMPREPLY[*]}"' _ \
        "$inst/share/bash-completion/completions/quillsed" 2>&1)
[ "$out" = "/D /DF:s /DI" ] || fail "the installed completion of /D gave '$out'"

# Each package has a machine-readable copyright file and a changelog whose
# newest entry is the package's version.
check_doc() {  # PACKAGE, unpacked under $inst
  doc=$inst/share/doc/$1
  head -n 1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$1: the copyright file is not in the machine-readable format"
  grep -q '^Files: \*$' "$doc/copyright" || fail "$1: the copyright file covers no files"
  gzip -dc "$doc/changelog.gz" >"$work/changelog" || fail "$1: changelog.gz is not gzip"
  logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1) || fail "$1: changelog: $logged"
  [ "$logged" = "$version" ] || fail "$1: the changelog's newest entry is $logged, not $version"
}
check_doc quillsed

if [ -n "$windowDeb" ]; then
  # With the window package beside it, the installed program opens its window.
  dpkg -x "$windowDeb" "$root"
  check_doc quillsed-window
  desktop-file-validate "$inst/share/applications/quillsed.desktop" || fail "desktop file"
  # Offered by a file manager's "Open With" for text files.
  grep -qx 'MimeType=text/plain;' "$inst/share/applications/quillsed.desktop" ||
    fail "desktop file: no text/plain"
  status=0
  QUILLSED_UI=window QT_QPA_PLATFORM=offscreen timeout 60 "$inst/bin/quillsed" \
    "$inst/share/quillsed/examples/export.txt" "$work/window.txt" /RA /RC /Q \
    >"$work/report" 2>"$work/errors" || status=$?
  [ $status = 0 ] || fail "the window run: exit status $status; $(cat "$work/errors")"
  cmp -s "$work/expected.txt" "$work/window.txt" || fail "the window run wrote another output"
  [ ! -s "$work/report" ] || fail "the window run printed a report: it used the console"
fi

# Lintian finds nothing that is not explained in the packages' overrides.
# A sanitized build is no package to ship.
if [ -z "$sanitized" ]; then
  if lintian --fail-on error,warning "$deb" $windowDeb >"$work/lintian.log" 2>&1; then
    echo "lintian: clean"
  else
    fail "lintian: $(grep -v '^running with root' "$work/lintian.log")"
  fi
fi

# No path of the build machine in what was shipped.
[ -n "$sanitized" ] || for dir in "$build" "$(cd "$(dirname "$0")/.." && pwd)"; do
  found=$(grep -rl -- "$dir" "$root" || true)
  [ -z "$found" ] || fail "$dir named in: $found"
done

rm -rf "$root"
[ ! -e "$root" ] || fail "scratch root not removed"
if [ $failures = 0 ]; then
  echo "package check passed"
else
  echo "$failures package check(s) failed" >&2
  exit 1
fi

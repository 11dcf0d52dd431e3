#!/bin/sh
# The Windows window under Wine, on a virtual display of its own:
#   window_test.sh PREFIX WINDOW-TESTS.exe QUILLSED.exe LINUX-QUILLSED EXAMPLES-DIR
# 1. the window tests at 96 dots per inch, then the layout ones at 144;
# 2. the window program's batch run (the window shows while it works) gives
#    the Linux program's bytes for the same switches;
# 3. "quillsed" typed in cmd runs the console program beside the window one.
set -eu
if [ -z "${QUILL_UNDER_XVFB:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1440x900x24" env QUILL_UNDER_XVFB=1 sh "$0" "$@"
fi
prefix=$1 tests=$2 program=$3 linux=$4 examples=$5
export WINEPREFIX="$prefix" WINEDEBUG=-all
status=0

# A wineserver of an earlier display cannot show windows on this one.
restart() { wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; }
restart
mkdir -p "$prefix"
# With a display Wine would offer to download its .NET and HTML engines and
# wait for an answer; the programs need neither.
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
# Without a window manager Wine frames the windows itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  restart
}

dpi 96
QUILL_WINDOW_PROGRAM=$(winepath -w "$program") wine "$tests" || status=1
dpi 144
QUILL_TEST_DPI=144 wine "$tests" \
  --gtest_filter='WindowWinTest.LaidOut*:WindowWinTest.StartState*:WindowWinTest.NoCaption*:WindowWinTest.Fits*:WindowWinTest.TabScrolls*:PreviewWinTest.Opens*:PreviewWinTest.Scales*:PreviewWinTest.LinesShare*' \
  || status=1
dpi 96

work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT
# One batch run of the window program and the Linux program's for the same
# switches; true when both agree. Wine's own errors are kept in wine.err.
batch() {
  rm -f "$work/win.out" "$work/linux.out" "$work/WIN.002" "$work/LINUX.002"
  # The window shows while the run goes on and ends with the program (/Q).
  # shellcheck disable=SC2086
  (cd "$work" && WINEDEBUG=err+all wine "$program" "$name" win.out $switches /Q 2>wine.err)
  win_status=$?
  # shellcheck disable=SC2086
  (cd "$work" && QUILLSED_UI=console "$linux" "$name" linux.out $switches /Q >/dev/null 2>&1) || true
  [ "$win_status" = 0 ] && cmp -s "$work/win.out" "$work/linux.out"
}
# Under Wine a batch run once ended with status 1 and no box, no message
# and no fault of its own that hundreds of runs here could show again. A
# failed run is told in full and tried once more; it fails the test only if
# it fails again.
for switches in "/E /RS /D" "/A:; /RC" "/CE /CT" "/DF:- /E"; do
  for input in "$examples"/*.txt; do
    name=$(basename "$input")
    cp "$input" "$work/$name"
    batch && continue
    echo "NOTE: quillsed.exe $name win.out $switches /Q: status $win_status," \
      "$(wc -c 2>/dev/null <"$work/win.out" || echo no) bytes written of $(wc -c <"$work/linux.out");" \
      "Wine said:"
    grep -v 'wine32\|multiarch\|dpkg --add\|apt-get install\|fixme:' "$work/wine.err" || true
    batch && { echo "NOTE: ... and the second try passed"; continue; }
    echo "FAIL: quillsed.exe $name win.out $switches /Q: status $win_status," \
      "or the window program's output differs from Linux's"
    status=1
  done
done
# cmd looks for a ".com" before an ".exe": with a stand-in for the window
# program beside it, only the console program answers "--version".
mkdir -p "$work/both"
cp "$(dirname "$program")/quillsed.com" "$work/both/"
cp "$prefix/drive_c/windows/system32/hostname.exe" "$work/both/quillsed.exe"
expected=$(wine "$work/both/quillsed.com" --version 2>/dev/null | tr -d '\r')
answer=$(cd "$work/both" && wine cmd /c "quillsed --version" 2>/dev/null | tr -d '\r')
if [ -z "$expected" ] || [ "$answer" != "$expected" ]; then
  echo "FAIL: \"quillsed\" in cmd ran something else: $answer"
  status=1
fi

[ "$status" = 0 ] && echo "window tests, batch runs and cmd's choice: passed"
exit "$status"

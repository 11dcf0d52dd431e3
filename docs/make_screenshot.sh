#!/bin/sh
# Takes the manual's picture of the window (docs/images/window.png): a batch
# run cleaning the example word list, cropped to the window. Best taken with
# the installed program, so that the window shows its installed path.
#
#   docs/make_screenshot.sh [QUILLSED]      (default: quillsed on the PATH)
set -eu
docs=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$docs")
bin=${1:-$(command -v quillsed)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cp "$root/examples/wordlist.txt" "$work/"
cd "$work"
QUILLSED=$bin SCREENSHOT_DELAY=2 sh "$root/tools/screenshot.sh" "$work/screen.png" \
  wordlist.txt clean.txt /D /E /RS /RC '/A:;' >/dev/null
# The screen around the window is black: trimming leaves the window.
/usr/bin/convert "$work/screen.png" -trim +repage -strip "$docs/images/window.png"
echo "$docs/images/window.png"

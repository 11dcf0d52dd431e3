#!/bin/sh
# Makes the Wine prefix the Windows tests run in, and starts a wineserver
# that stays while the tests run (and two minutes after the last program),
# so that each run of the program starts in a fraction of a second and a
# piped run does not wait for Wine's services.
#   wine_prefix.sh PREFIX
set -eu
prefix=${1:?usage: wine_prefix.sh PREFIX}
export WINEPREFIX="$prefix" WINEDEBUG=-all
mkdir -p "$prefix"
# Already running from an earlier run: that one stays.
wineserver -p120 >/dev/null 2>&1 || true
wineboot -i >/dev/null 2>&1
echo "Wine prefix ready: $prefix ($(wine --version 2>/dev/null))"

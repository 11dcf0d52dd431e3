#!/bin/sh
# The files built for AVX2 define nothing that does not name AVX2: an
# inline function or template emitted there as well as elsewhere could be
# the copy the linker keeps for the whole program, which would then stop
# with an illegal instruction on a processor without AVX2.
#
#   tests/avx2_symbols_test.sh OBJECT...
set -eu
failures=0
checked=0
for object in "$@"; do
  case "$object" in *_avx2.cpp.o) ;; *) continue ;; esac
  checked=$((checked + 1))
  others=$(nm -C --defined-only --extern-only "$object" | cut -d' ' -f3- | grep -v -e 'Avx2' -e '^DW\.ref\.' || true)
  if [ -n "$others" ]; then
    echo "FAIL: $object defines more than its AVX2 entry points:"
    echo "$others"
    failures=$((failures + 1))
  fi
done
if [ "$checked" = 0 ]; then
  echo "FAIL: no *_avx2.cpp.o among the objects"
  exit 1
fi
echo "$checked objects, $failures with other symbols"
[ "$failures" = 0 ]

#!/usr/bin/env bash
# A plain copy (no option) of a generated 200 MB CRLF file, timed against
# `dd bs=1M` in the same hyperfine run; `cat` for reference only (it copies
# inside the kernel). Also the peak memory of the copy.
# Usage: bench/copy_bench.sh [BINARY] [WORK_DIR] [SIZE_MB]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../build/quillsed}")
work=${2:-/tmp/quill-bench}
size=${3:-200}
mkdir -p "$work"
cd "$work"
"$here/make_input.sh" in.txt "$size"
export QUILLSED_UI=console
hyperfine -N -w 1 -r "${RUNS:-7}" --export-json copy.json \
  "dd if=in.txt of=dd.txt bs=1M status=none" \
  "$bin in.txt out.txt" \
  "cat in.txt" >/dev/null
cmp -s in.txt out.txt || echo "warning: the copy differs from its input" >&2
python3 - <<'PY'
import json
r = {x["command"].split()[0].split("/")[-1]: x for x in json.load(open("copy.json"))["results"]}
dd, q = r["dd"]["mean"], r["quillsed"]["mean"]
for name, x in r.items():
    print(f"{name:10s} {x['mean']*1000:8.1f} ms  ± {x['stddev']*1000:5.1f}  user {x['user']*1000:6.1f}  system {x['system']*1000:6.1f}")
print(f"quillsed / dd = {q/dd:.2f}  (target at most 1.5)")
PY
/usr/bin/time -f "peak memory of the copy: %M KiB" "$bin" in.txt out.txt >/dev/null

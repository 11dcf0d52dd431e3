#!/usr/bin/env bash
# CPU time (user + system) of a run in the window against the same run in the
# console, per byte: "/E /Q" on a SIZE_MB file and on a 12-line file, whose
# difference leaves out the window's start-up. Interleaved ROUNDS rounds,
# medians; for BINARY and, when given, BEFORE (an older build).
# Target: the window's run at most 1.1 x the console's.
# Usage: bench/window_run_bench.sh BINARY [BEFORE] [WORK_DIR] [SIZE_MB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:?usage: window_run_bench.sh BINARY [BEFORE] [WORK_DIR] [SIZE_MB]}")
before=${2:+$(realpath "$2")}
work=${3:-/tmp/quill-bench}
size=${4:-200}
mkdir -p "$work"
cd "$work"
"$root/bench/make_input.sh" in.txt "$size"
head -12 in.txt >twelve.txt
. "$root/tools/private_xvfb.sh"
start_private_xvfb
export DISPLAY="$PRIVATE_DISPLAY"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "${ROUNDS:-9}" "$bin" ${before:+"$before"} <<'PY'
import os, resource, statistics, subprocess, sys
rounds, binaries = int(sys.argv[1]), sys.argv[2:]
def cpu(binary, ui, name):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([binary, name, "out.txt", "/E", "/Q"], env=dict(os.environ, QUILLSED_UI=ui),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
times = {}
for r in range(rounds):
    for binary in (binaries if r % 2 == 0 else binaries[::-1]):
        for ui in ("console", "window"):
            for name in ("twelve.txt", "in.txt"):
                times.setdefault((binary, ui, name), []).append(cpu(binary, ui, name))
for binary in binaries:
    med = {k[1:]: statistics.median(v) for k, v in times.items() if k[0] == binary}
    run = {ui: med[(ui, "in.txt")] - med[(ui, "twelve.txt")] for ui in ("console", "window")}
    print(f"{binary}: console {run['console'] * 1000:.0f} ms, window {run['window'] * 1000:.0f} ms "
          f"(start-up {med[('window', 'twelve.txt')] * 1000:.0f} ms left out), "
          f"window / console {run['window'] / run['console']:.3f}")
PY
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

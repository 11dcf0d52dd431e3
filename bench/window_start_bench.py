#!/usr/bin/env python3
"""Start-up of the window against a bare Qt window, side by side.

Runs `quillsed tiny.txt out.txt /E /Q` with the window and `bare_window` (a
QLabel of the main window's size, shown and closed) on one private Xvfb
display, alternating the two in every round, and prints each command's median
wall time and their ratio. Target: the program within 1.2 x the bare window.

With --parts it also times the console run of the same job (no window, no
module), the part of the program's start that is not the window's.

Usage: bench/window_start_bench.py [--rounds N] [--parts] [--no-wm] [BUILD_DIR]
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("build", nargs="?", default=os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "build"))
parser.add_argument("--rounds", type=int, default=40)
parser.add_argument("--parts", action="store_true")
parser.add_argument("--no-wm", action="store_true")
args = parser.parse_args()
build = os.path.abspath(args.build)
quillsed = os.path.join(build, "quillsed")
bare = os.path.join(build, "bench", "bare_window")
for program in (quillsed, bare):
    if not os.access(program, os.X_OK):
        sys.exit(f"{program}: not built")

work = tempfile.mkdtemp(prefix="quill-window-start-")
tiny = os.path.join(work, "tiny.txt")
with open(tiny, "w") as f:
    f.write("one\n\ntwo\n")

# A private Xvfb on the first free display from :99 on, as the other window
# benchmarks use (tools/private_xvfb.sh).
n = 99
while os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
    n += 1
display = str(n)
xvfb = subprocess.Popen(
    ["Xvfb", ":" + display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while subprocess.run(["xdpyinfo"], env=dict(os.environ, DISPLAY=":" + display),
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
    time.sleep(0.1)
wm = None
if not args.no_wm:
    wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=":" + display),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)  # openbox has taken the screen

# As a user starts it: the window because a display is named, after the
# program has probed that display.
env = dict(os.environ, DISPLAY=":" + display)
for name in ("QUILLSED_UI", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"):
    env.pop(name, None)

commands = {
    "bare Qt window": ([bare], env),
    "quillsed tiny.txt out.txt /E /Q": ([quillsed, tiny, os.path.join(work, "out.txt"), "/E", "/Q"],
                                        env),
}
if args.parts:
    commands["console run (no module)"] = (
        [quillsed, tiny, os.path.join(work, "console.txt"), "/E"],
        dict(env, QUILLSED_UI="console"))

times = {name: [] for name in commands}
cpu = {name: [] for name in commands}
try:
    for name, (argv, e) in commands.items():  # warm the caches
        subprocess.run(argv, env=e, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for i in range(args.rounds):
        order = list(commands.items())
        if i % 2:
            order.reverse()
        for name, (argv, e) in order:
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.perf_counter()
            subprocess.run(argv, env=e, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            times[name].append(time.perf_counter() - start)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu[name].append(after.ru_utime - before.ru_utime +
                             after.ru_stime - before.ru_stime)
finally:
    if wm:
        wm.terminate()
        wm.wait()
    xvfb.terminate()
    xvfb.wait()

base = statistics.median(times["bare Qt window"])
cpu_base = statistics.median(cpu["bare Qt window"])
print(f"median of {args.rounds} runs each, alternating, "
      f"{'no window manager' if args.no_wm else 'openbox'}; load average "
      f"{os.getloadavg()[0]:.1f}")
print("     wall            CPU")
for name, t in times.items():
    m = statistics.median(t)
    c = statistics.median(cpu[name])
    print(f"  {m * 1000:7.1f} ms {m / base:5.2f} x  {c * 1000:6.1f} ms {c / cpu_base:5.2f} x   {name}")

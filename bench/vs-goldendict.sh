#!/bin/sh
# The window's start against GoldenDict's on the same idioms: whole processes, paired and
# alternated, from the start of the process to the mapping of its first top-level window on an
# Xvfb display of this script's own (no window manager, so a window is mapped the moment its
# program shows it); medians, and the median of the pairs' ratios.
#
#   bench/vs-goldendict.sh CATALOGUE_DIR [QUORVEL] [ROUNDS]
#
# CATALOGUE_DIR holds vestri.dat and vestri.ini; the program starts in a copy of it, so nothing
# there changes. GoldenDict gets the StarDict dictionary of the same idioms
# (bench/stardict-dictionary.sh) as its one source, in a home folder of its own; one warm-up start
# of each fills the caches, and GoldenDict's is left running 20 s to build its indexes. Needs the Debian packages goldendict,
# xvfb, sqlcipher, stardict-tools and python3; installs nothing.
set -eu
catalogue=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
quorvel=$(realpath "${2:-$source_dir/build/quorvel}")
rounds="${3:-15}"
for tool in goldendict Xvfb python3 "$quorvel"; do
    command -v "$tool" >/dev/null || { echo "vs-goldendict: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/quorvel" "$work/home/.goldendict" "$work/run"
chmod 0700 "$work/run"
cp "$catalogue/vestri.dat" "$catalogue/vestri.ini" "$work/quorvel/"
"$source_dir/bench/stardict-dictionary.sh" "$catalogue" "$work/stardict"
cat >"$work/home/.goldendict/config" <<XML
<config><paths><path recursive="1">$work/stardict</path></paths></config>
XML

display=":$((50 + $$ % 200))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

python3 - "$quorvel" "$work" "$display" "$rounds" <<'PY'
import ctypes, os, select, signal, statistics, subprocess, sys, time

quorvel, work, display, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
for name in ("XDefaultRootWindow", "XConnectionNumber", "XPending"):
    getattr(x, name).argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
dpy = x.XOpenDisplay(display.encode())
if not dpy:
    sys.exit("vs-goldendict: cannot open the display " + display)
SubstructureNotifyMask, MapNotify = 1 << 19, 19
x.XSelectInput(dpy, x.XDefaultRootWindow(dpy), SubstructureNotifyMask)
x.XSync(dpy, 1)

class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]

event = ctypes.create_string_buffer(192)
env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=work + "/home",
           XDG_RUNTIME_DIR=work + "/run")

def first_window(command, cwd, linger=0.0):
    """Milliseconds from the start of the process to its first top-level window mapped; the
    process is then ended (after linger seconds)."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        child = subprocess.Popen(command, cwd=cwd, env=env, stdout=null, stderr=null,
                                 stdin=subprocess.DEVNULL)
        shown = None
        while shown is None and time.perf_counter() - start < 60:
            while shown is None and x.XPending(dpy):
                x.XNextEvent(dpy, event)
                mapped = MapEvent.from_buffer(event)
                if mapped.type == MapNotify and not mapped.override_redirect:
                    shown = (time.perf_counter() - start) * 1000.0
            if shown is None:
                select.select([x.XConnectionNumber(dpy)], [], [], 0.05)
        time.sleep(linger)
        child.send_signal(signal.SIGTERM)
        try:
            child.wait(10)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
    x.XSync(dpy, 1)
    if shown is None:
        sys.exit("vs-goldendict: no window from " + command[0])
    return shown

a = ([quorvel], work + "/quorvel")
b = (["goldendict"], work + "/home")
# GoldenDict builds its indexes of the dictionary in the background at its first start.
first_window(*a), first_window(*b, linger=20.0)
times_a, times_b, ratios = [], [], []
for i in range(rounds):
    if i % 2:
        tb = first_window(*b); ta = first_window(*a)
    else:
        ta = first_window(*a); tb = first_window(*b)
    times_a.append(ta); times_b.append(tb); ratios.append(ta / tb)
print("| start to first window | quorvel ms | GoldenDict ms | ratio (median of pairs) |")
print("|---|---:|---:|---:|")
print("| %d rounds | %.0f | %.0f | %.2f |" % (rounds, statistics.median(times_a),
                                         statistics.median(times_b), statistics.median(ratios)))
PY

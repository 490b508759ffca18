#!/bin/sh
# quorvel-lookup against sdcv on the same idioms: whole processes, paired and alternated, the
# medians of wall time and peak memory, and the median of the pairs' ratios.
#
#   bench/vs-sdcv.sh CATALOGUE_DIR [QUORVEL_LOOKUP] [ROUNDS]
#
# CATALOGUE_DIR holds vestri.dat and vestri.ini (for instance the bundled catalogue that
# quorvel-catalog makes from the npm packages). A StarDict dictionary of the same idioms is made
# from it in a temporary folder by bench/stardict-dictionary.sh. Needs the Debian packages sdcv,
# stardict-tools, sqlcipher and python3; installs nothing. Each row runs both commands ROUNDS times (default 15)
# after one warm-up each, A B then B A in turn, output thrown away.
set -eu
catalogue=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
lookup="${2:-$source_dir/build/tools/lookup/quorvel-lookup}"
rounds="${3:-15}"
for tool in sdcv python3 "$lookup"; do
    command -v "$tool" >/dev/null || { echo "vs-sdcv: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stardict/dic"

"$source_dir/bench/stardict-dictionary.sh" "$catalogue" "$work/stardict/dic"
longtail=$(tail -n 1 "$work/stardict/dic/idioms.txt" | cut -f 1)
echo "vs-sdcv: $(wc -l <"$work/stardict/dic/idioms.txt") idioms; long-tail idiom $longtail"

python3 - "$lookup" "$catalogue" "$work/stardict" "$rounds" "$longtail" <<'PY'
import os, statistics, subprocess, sys, time

lookup, catalogue, stardict, rounds, longtail = sys.argv[1:6]
rounds = int(rounds)
q = [lookup, "--out", catalogue]
s = ["sdcv", "-n", "-x", "--data-dir", stardict]
rows = [
    ("exact, 一心一意", q + ["一心一意"], s + ["-e", "一心一意"]),
    ("a long-tail idiom", q + [longtail], s + ["-e", longtail]),
    ("not found", q + ["不在词典里的词"], s + ["-e", "不在词典里的词"]),
    ("prefix 一心", q + ["--all", "一心"], s + ["一心*"]),
    ("pinyin yixin (sdcv: exact)", q + ["--pinyin", "yixin"], s + ["-e", "一心一意"]),
    ("initials yxyy (sdcv: exact)", q + ["--pinyin", "yxyy"], s + ["-e", "一心一意"]),
    ("meaning 坚持 (sdcv: full text)", q + ["--all", "--meaning", "坚持"], s + ["|坚持"]),
]

def run(command):
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        child = subprocess.Popen(command, stdout=null, stderr=null, stdin=subprocess.DEVNULL)
        _, _, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    return wall * 1000.0, usage.ru_maxrss / 1024.0

print("| look-up | quorvel-lookup ms | sdcv ms | ratio (median of pairs) | peak MiB quorvel / sdcv |")
print("|---|---:|---:|---:|---:|")
for label, a, b in rows:
    run(a), run(b)
    times_a, times_b, ratios, mem_a, mem_b = [], [], [], [], []
    for i in range(rounds):
        order = [(a, times_a, mem_a), (b, times_b, mem_b)]
        if i % 2:
            order.reverse()
        pair = {}
        for command, times, mem in order:
            wall, peak = run(command)
            times.append(wall)
            mem.append(peak)
            pair[id(times)] = wall
        ratios.append(pair[id(times_a)] / pair[id(times_b)])
    print("| %s | %.1f | %.1f | %.2f | %.1f / %.1f |" % (
        label, statistics.median(times_a), statistics.median(times_b),
        statistics.median(ratios), statistics.median(mem_a), statistics.median(mem_b)))
PY

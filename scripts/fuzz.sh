#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (AddressSanitizer and UBSan) in build-fuzz/ and runs
# each for the given time on a working copy of its committed corpus (fuzz/corpus/<target>).
# Prints the executions and minutes of each target and the faults found. A fault stops its
# target and leaves the input in build-fuzz/artifacts/<target>/: once it is fixed, add that
# input to fuzz/corpus/<target>/, where the test suite replays it.
#
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET (default 60)] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build=build-fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(ls fuzz/corpus)
fi

# The rest of the tools and libraries come with scripts/bootstrap.sh test.
if ! command -v clang++ >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y clang; else sudo apt-get install -y clang; fi
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON \
    -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF -DQUORVEL_BUILD_HELP=OFF >/dev/null
cmake --build "$build" --target fuzz_all

printf '%-22s %14s %8s %s\n' target executions minutes faults
faults=0
for target in "${targets[@]}"; do
    work="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$work" "$artifacts"
    cp -n fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
    log="$build/fuzz-$target.log"
    status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -rss_limit_mb=4096 -timeout=20 -artifact_prefix="$artifacts/" "$work" >"$log" 2>&1 ||
        status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    found=$(find "$artifacts" -type f | wc -l)
    [ "$status" -ne 0 ] && [ "$found" -eq 0 ] && found=1
    faults=$((faults + found))
    printf '%-22s %14s %8s %s\n' "$target" "${runs:-?}" "$(awk "BEGIN{printf \"%.1f\", $seconds/60}")" \
        "$found$([ "$found" -gt 0 ] && echo " (see $log)")"
done
[ "$faults" -eq 0 ]

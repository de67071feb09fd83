#!/usr/bin/env bash
# The whole test suite: a warnings-as-errors build and its tests, the same under AddressSanitizer
# and UndefinedBehaviorSanitizer, then every fuzz target for 60 seconds from its generated seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
bash scripts/check-format.sh

# KROMEDIT_JOBS: how many compile jobs, tests and fuzz targets run at once (default: one per core).
jobs=${KROMEDIT_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "KROMEDIT_JOBS must be a number of jobs, not \"$jobs\"" >&2
    exit 2
fi
export KROMEDIT_JOBS=$jobs
summary=()
total=0

run_ctest() {
    local dir=$1 label=$2 log
    log=$(mktemp)
    if ! (cd "$dir" && ctest --output-on-failure -j"$jobs" 2>&1 | tee "$log"; exit "${PIPESTATUS[0]}"); then
        echo "FAILED: tests of $label"
        exit 1
    fi
    local n
    n=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    rm -f "$log"
    total=$((total + ${n:-0}))
    summary+=("$label: ${n:-0} passed")
}

# The test builds keep their settings in trees of their own, so build/ stays as the user left it.
build_type=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKROMEDIT_TESTS=REQUIRED)

echo "== build (warnings are errors)"
cmake -S . -B build-test "${build_type[@]}" -DKROMEDIT_WERROR=ON
cmake --build build-test -j"$jobs"
run_ctest build-test "plain"

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan "${build_type[@]}" -DKROMEDIT_WERROR=ON -DKROMEDIT_SANITIZE=ON -DKROMEDIT_BENCH=OFF
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_ctest build-asan "sanitized"

echo "== fuzz targets, 60 seconds each"
cmake -S . -B build-fuzz "${build_type[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKROMEDIT_FUZZ=ON -DKROMEDIT_WERROR=ON
cmake --build build-fuzz -j"$jobs"
fuzz_seconds=${KROMEDIT_FUZZ_SECONDS:-60}
pids=()
names=()
failed=0
# Waits for every fuzz target started so far, counting those that found something.
wait_for_fuzzers() {
    local i
    for i in "${!pids[@]}"; do
        if wait "${pids[$i]}"; then
            echo "${names[$i]}: no crash in ${fuzz_seconds} s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/${names[$i]}.log" | grep -o '[0-9]*$') runs)"
            total=$((total + 1))
        else
            echo "FAILED: ${names[$i]}"
            tail -n 60 "build-fuzz/${names[$i]}.log"
            failed=$((failed + 1))
        fi
    done
    fuzzers=$((fuzzers + ${#pids[@]}))
    pids=()
    names=()
}
fuzzers=0
for target in build-fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    # At most $jobs of them at once.
    [ ${#pids[@]} -lt "$jobs" ] || wait_for_fuzzers
    name=$(basename "$target")
    base=${name#fuzz_}
    corpus=build-fuzz/corpus/$base
    artifacts=build-fuzz/artifacts/$base/
    mkdir -p "$corpus" "$artifacts"
    if [ -x "build-fuzz/seed_$base" ]; then
        "build-fuzz/seed_$base" "$corpus"
    fi
    # Without -max_len libFuzzer stays below 4 KB; the map targets must reach a 128 x 128 map
    # with units (about 85 KB), the edit scripts a long session. Where the seeds are that long,
    # -len_control=0 lets mutations use the whole length at once instead of growing to it from
    # a few bytes over hours.
    max_len=()
    case $base in
    mapfile | render) max_len=(-max_len=131072 -len_control=0) ;;
    editscript) max_len=(-max_len=8192 -len_control=0) ;;
    esac
    "$target" -max_total_time="$fuzz_seconds" -timeout=20 -rss_limit_mb=4096 "${max_len[@]}" \
        -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" \
        >"build-fuzz/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
done
wait_for_fuzzers
summary+=("fuzz: $((fuzzers - failed)) passed")
printf '%s\n' "${summary[@]}"
echo "tests: $total passed, $failed failed"
[ "$failed" -eq 0 ]

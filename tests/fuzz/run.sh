#!/bin/sh
# Builds the loaders with clang, libFuzzer and AddressSanitizer and runs each fuzz target for a while
# (FUZZ_SECONDS, default 60) from seeds of the shipped files. Exits non-zero on the first crash.
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$repo/build/fuzz}
seconds=${FUZZ_SECONDS:-60}
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVIMO_FUZZ=ON -DVIMO_WITH_JNI=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_csv fuzz_level fuzz_sounds fuzz_settings

corpus=$build/fuzz-corpus
rm -rf "$corpus"
mkdir -p "$corpus/csv" "$corpus/level" "$corpus/sounds" "$corpus/settings"
cp "$repo"/assets/vimo_GameCSV/*.csv "$corpus/csv/" 2>/dev/null || true
cp "$repo"/assets/vimo_GuankaData/*.json "$corpus/level/" 2>/dev/null || true
cp "$repo"/assets/vimo_GameJSON/sounds.json "$corpus/sounds/" 2>/dev/null || true
cp "$repo"/tests/fuzz/seeds/settings/* "$corpus/settings/"
status=0
for target in csv level sounds settings; do
    echo "fuzzing $target for ${seconds}s"
    log=$build/fuzz-$target.log
    if ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$build/crash-$target-" "$corpus/$target" >"$log" 2>&1; then
        grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units)' "$log" | tail -2
    else
        echo "fuzz_$target FAILED (log: $log)"
        tail -40 "$log"
        status=1
    fi
done
exit $status

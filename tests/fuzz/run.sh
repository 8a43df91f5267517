#!/bin/sh
# Builds the loaders with clang, libFuzzer and AddressSanitizer and runs fuzz targets from seeds of the
# shipped files. Exits non-zero when a target finds a crash.
#   tests/fuzz/run.sh [SECONDS] [TARGET...]
# SECONDS per target (default FUZZ_SECONDS, else 60); no TARGET: every target. FUZZ_PARALLEL=1 runs the
# targets at once (each at nice 19) instead of one after another; FUZZ_TIMEOUT is the seconds one input may
# take (default 20; raise it when the machine is busy).
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$repo/build/fuzz}
seconds=${1:-${FUZZ_SECONDS:-60}}
[ $# -gt 0 ] && shift
all="csv level sounds settings settings_write tables armature particles png font layout level_scene"
targets=${*:-$all}
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVIMO_FUZZ=ON -DVIMO_WITH_JNI=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address" >/dev/null
build_targets=""
for t in $targets; do build_targets="$build_targets fuzz_$t"; done
# shellcheck disable=SC2086
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-$(nproc)}" --target $build_targets

# Seeds: the shipped files each target reads; a leading byte picks the table or the mode where a target
# reads more than one kind of file.
seed() {  # target, leading byte (octal, or "" for none), files...
    dir=$corpus/$1 lead=$2
    shift 2
    for f in "$@"; do
        [ -f "$f" ] || continue
        out=$dir/$(basename "$f")
        if [ -n "$lead" ]; then
            { printf "\\$lead"; cat "$f"; } >"$out"
        else
            cp "$f" "$out"
        fi
    done
}
corpus=$build/fuzz-corpus
a=$repo/assets
for t in $targets; do
    rm -rf "${corpus:?}/$t"
    mkdir -p "$corpus/$t"
    case $t in
        csv) seed csv "" "$a"/vimo_GameCSV/*.csv ;;
        level) seed level "" "$a"/vimo_GuankaData/*.json ;;
        sounds) seed sounds "" "$a"/vimo_GameJSON/sounds.json ;;
        settings | settings_write) cp "$repo"/tests/fuzz/seeds/settings/* "$corpus/$t/" ;;
        tables)
            seed tables 000 "$a"/vimo_GameCSV/vimo_GameObject.csv
            seed tables 001 "$a"/vimo_GameCSV/vimo_Grid.csv
            seed tables 002 "$a"/vimo_GameCSV/vimo_Append.csv
            seed tables 003 "$a"/vimo_GameCSV/vimo_Action.csv
            seed tables 004 "$a"/vimo_GameCSV/vimo_config.csv ;;
        armature) seed armature "" $(find "$a"/vimo_object "$a"/vimo_effect -name '*.ExportJson' -size -64k | head -20) ;;
        particles) seed particles "" $(find "$a" -name '*.plist') ;;
        png) seed png "" $(find "$a" -name '*.png' -size -16k | head -20) ;;
        font)
            # Edits to the shipped font: none; one byte in the directory; with checksums recomputed.
            printf '\000' >"$corpus/font/none"
            printf '\000\000\000\040\001' >"$corpus/font/directory"
            printf '\002\000\000\100\377' >"$corpus/font/repaired" ;;
        layout) seed layout "" "$a"/*_UI.ExportJson ;;
        level_scene)
            seed level_scene 000 "$a"/vimo_GuankaData/1.json "$a"/vimo_GuankaData/2.json
            seed level_scene 001 "$a"/vimo_GameJSON/tutorial_0001.json "$a"/vimo_GameJSON/tutorial_0002.json ;;
    esac
done

run_one() {
    t=$1
    log=$build/fuzz-$t.log
    if ASAN_OPTIONS=detect_leaks=1 nice -n 19 "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 \
        -timeout="${FUZZ_TIMEOUT:-20}" -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crash-$t-" "$corpus/$t" \
        >"$log" 2>&1; then
        echo "fuzz_$t: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') executions in ${seconds}s, no finding"
    else
        echo "fuzz_$t FAILED (log: $log)"
        tail -40 "$log"
        return 1
    fi
}

status=0
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
    pids=""
    for t in $targets; do
        run_one "$t" >"$build/fuzz-$t.summary" 2>&1 &
        pids="$pids $!"
    done
    for p in $pids; do wait "$p" || status=1; done
    for t in $targets; do cat "$build/fuzz-$t.summary"; done
else
    for t in $targets; do
        echo "fuzzing $t for ${seconds}s"
        run_one "$t" || status=1
    done
fi
exit $status

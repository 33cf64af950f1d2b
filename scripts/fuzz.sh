#!/usr/bin/env bash
# Runs fuzz targets one after another, each for the given seconds, from its seeds in fuzz/corpus
# and what earlier runs learnt; says how many inputs each tried and stops with a failure status if
# any found a problem.
#   scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
set -euo pipefail

build=$1
seconds=$2
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < "$build/fuzz/targets.txt"
fi

status=0
for name in "${targets[@]}"; do
    [ -n "$name" ] || continue
    exe="$build/fuzz/fuzz_$name"
    if [ ! -x "$exe" ]; then
        echo "no fuzz target '$name' (there are: $(tr '\n' ' ' < "$build/fuzz/targets.txt"))" >&2
        exit 2
    fi
    learnt="$build/fuzz/corpus/$name"
    findings="$build/fuzz/findings"
    log="$build/fuzz/$name.log"
    mkdir -p "$learnt" "$findings"
    # A slow input counts as a finding too.
    if "$exe" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$findings/$name-" "$learnt" "fuzz/corpus/$name" >"$log" 2>&1; then
        result="nothing found"
    else
        result="A FINDING: see $log and $findings/"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "$name: ${runs:-?} inputs in $seconds s, $result"
done
exit $status

# Builds the libFuzzer targets in build-fuzz/ and runs them. Sourced after setup.sh.

RPS_FUZZ_BUILD=${RPS_FUZZ_BUILD:-$RPS_ROOT/build-fuzz}
RPS_FUZZERS=(fuzz_player_data fuzz_solo_history fuzz_preferences fuzz_script fuzz_online_message
    fuzz_online_handshake)

rps_build_fuzzers() {
    RPS_BUILD=$RPS_FUZZ_BUILD rps_build -DRPS_BUILD_FUZZERS=ON -DCMAKE_CXX_COMPILER=clang++
}

# The options each target runs with: its dictionary, and for scripts an input size that keeps
# one run short.
rps_fuzzer_options() {
    case $1 in
    fuzz_player_data) echo "-dict=$RPS_ROOT/tests/fuzz/player_data.dict" ;;
    fuzz_script) echo "-dict=$RPS_ROOT/tests/fuzz/script.dict -max_len=2048" ;;
    fuzz_online_message) echo "-max_len=600" ;;
    fuzz_online_handshake) echo "-max_len=2048" ;;
    esac
}

# Runs every target at once for SECONDS each; prints a line per target with its executions per
# second and in total. Returns non-zero if any target found a crash, a leak or a hang, and then
# prints that target's report.
rps_fuzz() {
    local seconds=$1 target failed=0
    local -A pids
    for target in "${RPS_FUZZERS[@]}"; do
        local work=$RPS_FUZZ_BUILD/corpus/$target
        mkdir -p "$work" "$RPS_FUZZ_BUILD/artifacts"
        # shellcheck disable=SC2046
        "$RPS_FUZZ_BUILD/tests/fuzz/$target" $(rps_fuzzer_options "$target") \
            -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$RPS_FUZZ_BUILD/artifacts/$target-" \
            "$work" "$RPS_ROOT/tests/fuzz/corpus/$target" >"$RPS_FUZZ_BUILD/$target.log" 2>&1 &
        pids[$target]=$!
    done
    for target in "${RPS_FUZZERS[@]}"; do
        local log=$RPS_FUZZ_BUILD/$target.log
        if ! wait "${pids[$target]}"; then
            failed=1
            echo "$target: FAILED (full report: $log)" >&2
            # From the first line of the report on: the exception, the sanitizer or the hang.
            sed -n '/terminate called\|ERROR\|runtime error\|ALARM/,$p' "$log" | head -80 >&2
            continue
        fi
        local runs speed
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        printf '%-18s %8s exec/s %12s executions in %s s\n' "$target:" "$speed" "$runs" "$seconds"
    done
    return $failed
}

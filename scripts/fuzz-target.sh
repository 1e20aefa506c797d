# Sourced by scripts/fuzz.sh (and the runner's own test): one libFuzzer
# target's run, and the verdict on it.
#
#   fuzz_target_run <binary> <dir> <seconds> <option...>
#       fuzzes the corpus <dir>/corpus for about <seconds>, artifacts into
#       <dir>/artifacts/; writes the output to <dir>/log and the exit code
#       to <dir>/rc
#   fuzz_target_replay <binary> <dir> <seconds> <option...>
#       runs every input of <dir>/replay once (inputs too large to keep in
#       the tree, made at each run), each in a process of its own (so the
#       memory it holds is its own, not what the inputs before it left),
#       all within <seconds> and a minute, artifacts into
#       <dir>/replay-artifacts/; output to <dir>/replay.log, the first
#       failing exit code (or 0) to <dir>/replay.rc
#   fuzz_replay_verdict <name> <dir> [option...]
#       returns 0 only when that replay ended with code 0 after running
#       every one of its inputs (their count in fuzz_replayed), and, given
#       its -rss_limit_mb, each within it (libFuzzer samples the memory of
#       an input run as a file once a second: a shorter peak passes it);
#       else sets fuzz_result to why
#   fuzz_target_verdict <name> <dir> <option...>
#       sets fuzz_result to one line on the run ("<name> N inputs, ..." or
#       "<name> FAILED ...") and fuzz_found to the findings' paths, and
#       returns 0 only for a run that finished with no finding
#
# A run finished when libFuzzer printed its own end ("Done N runs in ...",
# or in fork mode "INFO: exiting: 0") after at least one input: a target
# whose code ends the process with code 0 leaves neither, and an exit code
# of 0 alone would read as a clean run.

fuzz_target_run() { # <binary> <dir> <seconds> <option...>
  local binary=$1 dir=$2 seconds=$3 rc=0
  shift 3
  timeout -k 10 $((seconds + 60)) "$binary" "$@" -timeout_exitcode=70 \
    -max_total_time="$seconds" -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1 || rc=$?
  echo "$rc" >"$dir/rc"
}

fuzz_target_replay() { # <binary> <dir> <seconds> <option...>
  local binary=$1 dir=$2 end=$((SECONDS + $3 + 60)) rc=0 input
  shift 3
  : >"$dir/replay.log"
  for input in "$dir/replay"/*; do
    if [ "$SECONDS" -ge "$end" ]; then
      rc=124
      break
    fi
    timeout -k 10 $((end - SECONDS)) "$binary" "$@" -timeout_exitcode=70 -print_final_stats=1 \
      -artifact_prefix="$dir/replay-artifacts/" "$input" >>"$dir/replay.log" 2>&1 || rc=$?
    [ "$rc" = 0 ] || break
  done
  echo "$rc" >"$dir/replay.rc"
}

fuzz_replay_verdict() { # <name> <dir> [option...]
  local name=$1 dir=$2 rc inputs option limit="" peak
  shift 2
  for option in "$@"; do
    case "$option" in -rss_limit_mb=*) limit=${option#-rss_limit_mb=} ;; esac
  done
  rc=$(cat "$dir/replay.rc" 2>/dev/null || echo "no exit code")
  inputs=$(find "$dir/replay" -type f | wc -l)
  # libFuzzer says "Executed <file> in N ms" after each input it ran.
  fuzz_replayed=$(grep -c '^Executed ' "$dir/replay.log" 2>/dev/null || true)
  if [ "$rc" != 0 ]; then
    fuzz_result="$name FAILED on a generated regression (exit $rc)"
    return 1
  fi
  if [ "$inputs" = 0 ] || [ "${fuzz_replayed:-0}" != "$inputs" ]; then
    fuzz_result="$name FAILED: exit code 0, but ${fuzz_replayed:-0} of $inputs generated regressions ran"
    return 1
  fi
  peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$dir/replay.log" | sort -n | tail -n 1)
  if [ -n "$limit" ] && { [ -z "$peak" ] || [ "$peak" -gt "$limit" ]; }; then
    fuzz_result="$name FAILED: the generated regressions peaked at ${peak:-an unknown} MiB, over their $limit MiB"
    return 1
  fi
}

fuzz_target_verdict() { # <name> <dir> <option...>
  local name=$1 dir=$2 rc slow runs done_runs note largest slowest peak
  shift 2
  local options=" $* "
  rc=$(cat "$dir/rc" 2>/dev/null || echo "no exit code")
  slow=$(find "$dir/artifacts" -name 'timeout-*' | wc -l)
  fuzz_found=$(find "$dir/artifacts" -type f ! -name 'timeout-*' ! -name 'slow-unit-*' | sort)
  runs=$(grep -oE '^#[0-9]+' "$dir/log" | tail -n 1 | tr -d '#' || true)
  # Fork mode ends with the timeout exit code when slow inputs were skipped.
  if [ "$rc" = 70 ] && [ "$slow" -gt 0 ] && [[ "$options" == *" -ignore_timeouts=1 "* ]]; then
    rc=0
  elif [ "$slow" -gt 0 ] && [[ "$options" != *" -ignore_timeouts=1 "* ]]; then
    fuzz_found="$fuzz_found $(find "$dir/artifacts" -name 'timeout-*' | sort)"
  fi
  if [[ "$options" == *" -fork="* ]]; then
    grep -q '^INFO: exiting: 0 ' "$dir/log" && done_runs=${runs:-0} || done_runs=
  else
    done_runs=$(sed -n 's/^Done \([0-9]*\) runs in .*/\1/p' "$dir/log" | tail -n 1)
  fi
  if [ "$rc" != 0 ] || [ -n "${fuzz_found//[[:space:]]/}" ]; then
    fuzz_result="$name FAILED after ${runs:-0} inputs (exit $rc)"
    return 1
  fi
  if [ -z "$done_runs" ]; then
    fuzz_result="$name FAILED: exit code 0, but libFuzzer never finished its run (after ${runs:-0} inputs)"
    return 1
  fi
  if [ "$done_runs" = 0 ]; then
    fuzz_result="$name FAILED: it ran no input"
    return 1
  fi
  note=""
  [ "$slow" -gt 0 ] && note=", $slow slow skipped"
  # Fork mode logs no input lengths: nothing to say there.
  largest=$(grep -oE ' L: [0-9]+' "$dir/log" | tr -dc '0-9\n' | sort -n | tail -n 1 || true)
  [ -z "$largest" ] || note="$note, largest new input $largest bytes"
  slowest=$(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$dir/log" | tail -n 1)
  peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$dir/log" | tail -n 1)
  # libFuzzer counts whole seconds.
  [ "$slowest" != 0 ] || slowest="under 1"
  [ -z "$slowest" ] || note="$note, slowest input $slowest s, peak $peak MiB"
  fuzz_result="$name ${done_runs} inputs$note"
}

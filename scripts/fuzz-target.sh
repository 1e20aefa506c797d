# Sourced by scripts/fuzz.sh (and the runner's own test): the fuzz step's
# targets, one target's run, and the verdict on it.
#
#   fuzz_read_targets <list> [target...]
#       reads the targets CMake declared (pondra_fuzz_target writes the list
#       <build>/pondra-fuzz-targets.list, "<name> | <seeder> | <options>" a
#       line) into the arrays fuzz_names, fuzz_seeders and fuzz_options:
#       all of them, or those named (a name not on the list fails)
#   fuzz_run_targets <bin folder> <work folder> <seconds> <slots> <regressions folder>
#       runs every target read, at most <slots> at a time, each in a turn of
#       <seconds>: first its kept regressions (<regressions folder>/<name>/)
#       whole, then the ones the `replays` table's generators make, then it
#       fuzzes for what is left of the turn; sets fuzz_results to a line a
#       target and returns 0 only when every target passed (findings are
#       printed and kept in <bin folder>/../findings/<name>/)
#   fuzz_target_run <binary> <dir> <seconds> <option...>
#       fuzzes the corpus <dir>/corpus for about <seconds>, artifacts into
#       <dir>/artifacts/; writes the output to <dir>/log and the exit code
#       to <dir>/rc
#   fuzz_target_replay <binary> <dir> <what> <inputs folder> <seconds> <option...>
#       runs every input of the folder once, whole, each in a process of
#       its own (so the memory it holds is its own, not what the inputs
#       before it left), all within <seconds> and a minute, artifacts into
#       <dir>/<what>-artifacts/; output to <dir>/<what>.log, the first
#       failing exit code (or 0) to <dir>/<what>.rc
#   fuzz_replay_verdict <name> <dir> <what> <inputs folder> [option...]
#       returns 0 only when that replay ended with code 0 after running
#       every one of its inputs (their count in fuzz_kept or
#       fuzz_replayed), and, given its -rss_limit_mb, each within it by the
#       peak its process reports (libFuzzer samples the memory of an input
#       run as a file once a second: a shorter peak passes it); else sets
#       fuzz_result to why
#   fuzz_target_verdict <name> <dir> <option...>
#       sets fuzz_result to one line on the run ("<name> N inputs, ..." or
#       "<name> FAILED ...") and fuzz_found to the findings' paths, and
#       returns 0 only for a run that finished with no finding
#
# A run finished when libFuzzer printed its own end ("Done N runs in ...",
# or in fork mode "INFO: exiting: 0") after at least one input: a target
# whose code ends the process with code 0 leaves neither, and an exit code
# of 0 alone would read as a clean run.
#
# A replay is libFuzzer given the inputs as files: it runs each once and
# says "Executed <file>". A file longer than -max_len is cut to it there,
# as it is in a corpus, so a replay never gets -max_len: a kept regression
# longer than its target's inputs are (a crash at its end) runs whole.

fuzz_trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; printf '%s' "${s%"${s##*[![:space:]]}"}"; }

fuzz_read_targets() { # <list> [target...]
  local list=$1 line name seeder opts asked
  shift
  fuzz_names=() fuzz_seeders=() fuzz_options=()
  if [ ! -f "$list" ]; then
    echo "fuzz: FAILED: no list of fuzz targets ($list): the build was not configured with PONDRA_FUZZ=ON"
    return 1
  fi
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    IFS='|' read -r name seeder opts <<<"$line"
    name=$(fuzz_trim "$name")
    if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
    fuzz_names+=("$name"); fuzz_seeders+=("$(fuzz_trim "$seeder")"); fuzz_options+=("$(fuzz_trim "$opts")")
  done <"$list"
  for asked in "$@"; do
    if [[ " ${fuzz_names[*]} " != *" $asked "* ]]; then
      echo "fuzz: no such target: $asked (CMake declares: $(cut -d'|' -f1 "$list" | tr -d ' ' | tr '\n' ' '))"
      return 2
    fi
  done
  if [ ${#fuzz_names[@]} = 0 ]; then
    echo "fuzz: FAILED: CMake declares no fuzz target ($list)"
    return 1
  fi
}

fuzz_run_targets() { # <bin folder> <work folder> <seconds> <slots> <regressions folder>
  local bin=$1 work=$2 seconds=$3 slots=$4 regressions=$5
  local turns each running=0 i name dir generator replay_opts replay replay_name replay_generator replay_given
  local status=0 stopped what inputs options f
  local generators=() replay_options=() kept_options=() target_generators=()
  # A replay for a target that is not there (a renamed target) would never run.
  for replay in "${replays[@]}"; do
    IFS='|' read -r replay_name _ <<<"$replay"
    replay_name=$(fuzz_trim "$replay_name")
    if [[ " ${fuzz_names[*]} " != *" $replay_name "* ]]; then
      fuzz_results=("FAILED: replays are given for $replay_name, which is no target")
      return 1
    fi
  done
  for i in "${!fuzz_names[@]}"; do
    name=${fuzz_names[$i]} generator="" replay_opts=""
    for replay in "${replays[@]}"; do
      IFS='|' read -r replay_name replay_generator replay_given <<<"$replay"
      [ "$(fuzz_trim "$replay_name")" = "$name" ] || continue
      # A target's lines make one replay: its inputs share the options.
      if [ -n "$generator" ] && [ "$replay_opts" != "$(fuzz_trim "$replay_given")" ]; then
        fuzz_results=("FAILED: the replays of $name differ in their options")
        return 1
      fi
      generator="$generator${generator:+;}$(fuzz_trim "$replay_generator")" replay_opts=$(fuzz_trim "$replay_given")
    done
    generators+=("$generator"); replay_options+=("$replay_opts")
    # shellcheck disable=SC2086 # options are words
    kept_options+=("$(printf '%s\n' ${fuzz_options[$i]} | sed '/^-max_len=/d' | tr '\n' ' ')")
  done

  # At most one target a processor runs at a time, and the budget is
  # shared out among the turns this takes: on two cores seven targets side
  # by side gave each a seventh of a core, and an input that takes a second
  # alone passed the 10 s timeout. Each target gets about the same
  # processor time either way.
  [ "$slots" -ge 1 ] || slots=1
  turns=$(( (${#fuzz_names[@]} + slots - 1) / slots ))
  each=$(( seconds / turns ))
  # A turn is 10 s at least, so a slow input does not pass the 10 s
  # timeout for want of time; a budget below that (the runner's own test
  # of the step) is shared as it is.
  [ "$each" -ge 10 ] || [ "$seconds" -lt 10 ] || each=10
  [ "$each" -ge 1 ] || each=1
  fuzz_each=$each

  for i in "${!fuzz_names[@]}"; do
    name=${fuzz_names[$i]}
    dir="$work/$name"
    mkdir -p "$dir/corpus" "$dir/artifacts"
    if [ -n "${PONDRA_FUZZ_CORPUS:-}" ]; then
      mkdir -p "$PONDRA_FUZZ_CORPUS/$name"
      rmdir "$dir/corpus"
      ln -s "$(cd "$PONDRA_FUZZ_CORPUS/$name" && pwd)" "$dir/corpus"
    fi
    # shellcheck disable=SC2086 # a seeder is a command with its words
    ${fuzz_seeders[$i]} "$dir/corpus" || { echo "fuzz: the seeder of $name failed: ${fuzz_seeders[$i]}"; return 1; }
    if [ "$running" -ge "$slots" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    # The exit codes go to files: wait -n above may collect any target's.
    (
      started=$SECONDS
      # Every input that once failed is kept in the tree and replayed whole.
      if [ -n "$(ls -A "$regressions/$name" 2>/dev/null)" ]; then
        # shellcheck disable=SC2086 # options are words
        fuzz_target_replay "$bin/$name" "$dir" kept "$regressions/$name" "$each" ${kept_options[$i]}
        [ "$(cat "$dir/kept.rc")" = 0 ] || exit 0
      fi
      if [ -n "${generators[$i]}" ]; then
        mkdir -p "$dir/replay"
        : >"$dir/replay.log"
        IFS=';' read -r -a target_generators <<<"${generators[$i]}"
        for generator in "${target_generators[@]}"; do
          # shellcheck disable=SC2086 # a generator is a command with its words
          if ! $generator "$dir/replay" >>"$dir/replay.log" 2>&1; then
            # The replay's verdict reads this log: nothing was run.
            echo "fuzz: the generator of the replays failed: $generator" >>"$dir/replay.log"
            echo 1 >"$dir/replay.rc"
            exit 0
          fi
        done
        # shellcheck disable=SC2086 # options are words
        fuzz_target_replay "$bin/$name" "$dir" replay "$dir/replay" "$each" ${replay_options[$i]}
        # A failed replay is the finding: the fuzzing would only bury it.
        [ "$(cat "$dir/replay.rc")" = 0 ] || exit 0
      fi
      left=$((each - (SECONDS - started)))
      [ "$left" -ge 1 ] || left=1
      # shellcheck disable=SC2086 # options are words
      fuzz_target_run "$bin/$name" "$dir" "$left" ${fuzz_options[$i]}
    ) &
    running=$((running + 1))
  done
  wait

  fuzz_results=()
  for i in "${!fuzz_names[@]}"; do
    name=${fuzz_names[$i]} dir="$work/${fuzz_names[$i]}"
    for what in kept replay; do
      [ -f "$dir/$what.rc" ] || continue
      if [ $what = kept ]; then
        inputs=$regressions/$name options=${kept_options[$i]}
      else
        inputs=$dir/replay options=${replay_options[$i]}
      fi
      # shellcheck disable=SC2086 # options are words
      fuzz_replay_verdict "$name" "$dir" "$what" "$inputs" $options && continue
      # The input the replay stopped on: the one it ran last.
      stopped=$(sed -n 's/^Running: //p' "$dir/$what.log" | tail -n 1)
      echo "== $name: a $([ $what = kept ] && echo kept || echo generated) regression failed ($(basename "${stopped:-?}")); the end of the replay's log:"
      tail -n 30 "$dir/$what.log"
      [ $what = kept ] || echo "== $name: made again by: ${generators[$i]//;/ <folder>; } <folder>"
      mkdir -p "$bin/../findings/$name"
      cp "$dir/$what-artifacts/"* "$bin/../findings/$name/" 2>/dev/null || true
      fuzz_results+=("$fuzz_result")
      status=1
      continue 2
    done
    # shellcheck disable=SC2086 # options are words
    if fuzz_target_verdict "$name" "$dir" ${fuzz_options[$i]}; then
      [ ! -f "$dir/kept.rc" ] || fuzz_result="$fuzz_result, $fuzz_kept kept regressions replayed first"
      [ ! -f "$dir/replay.rc" ] || fuzz_result="$fuzz_result, $fuzz_replayed generated regressions replayed first"
      fuzz_results+=("$fuzz_result")
      continue
    fi
    echo "== $name: exit $(cat "$dir/rc" 2>/dev/null); the end of its log:"
    tail -n 60 "$dir/log" 2>/dev/null || echo "(no log)"
    mkdir -p "$bin/../findings/$name"
    for f in $fuzz_found; do
      cp "$f" "$bin/../findings/$name/"
      echo "== $name: $(basename "$f") ($(stat -c %s "$f") bytes):"
      od -An -c "$f" | head -n 20 || true
    done
    fuzz_results+=("$fuzz_result")
    status=1
  done
  return $status
}

fuzz_target_run() { # <binary> <dir> <seconds> <option...>
  local binary=$1 dir=$2 seconds=$3 rc=0
  shift 3
  timeout -k 10 $((seconds + 60)) "$binary" "$@" -timeout_exitcode=70 \
    -max_total_time="$seconds" -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1 || rc=$?
  echo "$rc" >"$dir/rc"
}

fuzz_target_replay() { # <binary> <dir> <what> <inputs folder> <seconds> <option...>
  local binary=$1 dir=$2 what=$3 inputs=$4 end=$((SECONDS + $5 + 60)) rc=0 input
  shift 5
  mkdir -p "$dir/$what-artifacts"
  : >"$dir/$what.log"
  for input in "$inputs"/*; do
    if [ "$SECONDS" -ge "$end" ]; then
      rc=124
      break
    fi
    timeout -k 10 $((end - SECONDS)) "$binary" "$@" -timeout_exitcode=70 -print_final_stats=1 \
      -artifact_prefix="$dir/$what-artifacts/" "$input" >>"$dir/$what.log" 2>&1 || rc=$?
    [ "$rc" = 0 ] || break
  done
  echo "$rc" >"$dir/$what.rc"
}

fuzz_replay_verdict() { # <name> <dir> <what> <inputs folder> [option...]
  local name=$1 dir=$2 what=$3 inputs count label rc option limit="" peak
  inputs=$(find "$4" -type f | wc -l)
  shift 4
  for option in "$@"; do
    case "$option" in -rss_limit_mb=*) limit=${option#-rss_limit_mb=} ;; esac
  done
  rc=$(cat "$dir/$what.rc" 2>/dev/null || echo "no exit code")
  # libFuzzer says "Executed <file> in N ms" after each input it ran.
  count=$(grep -c '^Executed ' "$dir/$what.log" 2>/dev/null || true)
  if [ "$what" = kept ]; then fuzz_kept=$count label="kept"; else fuzz_replayed=$count label="generated"; fi
  if [ "$rc" != 0 ]; then
    fuzz_result="$name FAILED on a $label regression (exit $rc)"
    return 1
  fi
  if [ "$inputs" = 0 ] || [ "${count:-0}" != "$inputs" ]; then
    fuzz_result="$name FAILED: exit code 0, but ${count:-0} of $inputs $label regressions ran"
    return 1
  fi
  peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$dir/$what.log" | sort -n | tail -n 1)
  if [ -n "$limit" ] && { [ -z "$peak" ] || [ "$peak" -gt "$limit" ]; }; then
    fuzz_result="$name FAILED: the $label regressions peaked at ${peak:-an unknown} MiB, over their $limit MiB"
    return 1
  fi
}

fuzz_target_verdict() { # <name> <dir> <option...>
  local name=$1 dir=$2 rc slow runs done_runs note largest slowest peak held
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
  # Targets with an allowance for each input (FuzzInputMemory.c) print the
  # most one input held.
  held=$(sed -n 's/^stat::input_peak_mb: *//p' "$dir/log" | tail -n 1)
  [ -z "$held" ] || note="$note, one input held $held MiB at most"
  fuzz_result="$name ${done_runs} inputs$note"
}

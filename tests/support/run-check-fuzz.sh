# Sourced by run-checked-test.sh, natively (clang, libFuzzer): the fuzz
# step's rows. The targets are declared by the project's own CMake function
# (pondra_fuzz_target) in small projects around FuzzProbe.c, and run by the
# fuzz step's own functions (scripts/fuzz-target.sh) as scripts/fuzz.sh runs
# them: the targets CMake lists, their kept regressions whole, the
# generated ones, then the fuzzing, with the verdict on each.
. "$repo/scripts/fuzz-target.sh"

fuzz_project() { # <key> [cmake line...]: a built project of fuzz targets
  local key=$1
  shift
  small_project "fuzz-$key" --build -DCMAKE_C_COMPILER=clang -DPONDRA_FUZZ=ON -DPONDRA_SANITIZE=ON -- \
    "project(FuzzRows C)" "set(CMAKE_RUNTIME_OUTPUT_DIRECTORY \${CMAKE_BINARY_DIR}/bin)" \
    "include($repo/cmake/PondraTargets.cmake)" "$@"
  fuzz_folder=$project_folder
}

# One row: <label> <pass|fail> <mode> <regressions folder>; the replays
# table is the caller's.
fuzz_row() {
  local label=$1 want=$2 mode=$3 regressions=$4 work got
  work=$(mktemp -d "$scratch/fuzz-work.XXXXXX")
  if fuzz_read_targets "$fuzz_folder/pondra-fuzz-targets.list" >"$work/out" 2>&1 &&
     PONDRA_PROBE_MODE=$mode fuzz_run_targets "$fuzz_folder/bin" "$work" 2 2 "$regressions" >>"$work/out" 2>&1; then
    got=pass
  else
    got=fail
  fi
  last_output="$(cat "$work/out"; printf '%s\n' "${fuzz_results[@]}")"
  if [ "$got" = "$want" ]; then
    echo "ok: $label: the fuzz step reports $got (${fuzz_results[*]})"
  else
    failed "$label: the fuzz step reports $got, expected $want; its output:"
    printf '%s\n' "$last_output"
    tail -n 20 "$work"/*/log "$work"/*/*.log 2>/dev/null
  fi
}

replays=()
no_regressions=$scratch/no-regressions
mkdir -p "$no_regressions"
fuzz_project one 'pondra_fuzz_target(FuzzProbe SOURCES '"$repo"'/tests/support/FuzzProbe.c SEEDER true OPTIONS -timeout=10 -max_len=1024)'
fuzz_row "a fuzz target that runs its time" pass "" "$no_regressions"
says "its inputs counted" 'FuzzProbe [0-9]+ inputs'
fuzz_row "a fuzz target that ends with code 0 on its first input" fail exit-first "$no_regressions"
says "the early end" 'libFuzzer never finished its run'

# Every target CMake declares runs, with its own options.
fuzz_project two 'pondra_fuzz_target(FuzzProbe SOURCES '"$repo"'/tests/support/FuzzProbe.c SEEDER true OPTIONS -timeout=10 -max_len=1024)' \
  'pondra_fuzz_target(FuzzProbeCrashing SOURCES '"$repo"'/tests/support/FuzzProbe.c SEEDER true OPTIONS -timeout=10)' \
  'target_compile_definitions(FuzzProbeCrashing PRIVATE FUZZ_PROBE_CRASHES)'
fuzz_row "a second target CMake declares, which crashes" fail "" "$no_regressions"
says "the crashing target" 'FuzzProbeCrashing FAILED'

# A kept regression runs whole, however long the target's inputs are.
fuzz_project one
kept=$scratch/kept
mkdir -p "$kept/FuzzProbe"
head -c 1100 /dev/zero | tr '\0' . >"$kept/FuzzProbe/long-input"
fuzz_row "a kept regression longer than -max_len, nothing at its end" pass "" "$kept"
says "the regression replayed" '1 kept regressions replayed first'
printf X | dd of="$kept/FuzzProbe/long-input" bs=1 seek=1080 conv=notrunc 2>/dev/null
fuzz_row "a kept regression longer than -max_len, a crash at byte 1080" fail "" "$kept"
says "the kept regression named" 'a kept regression failed \(long-input\)'
fuzz_row "kept regressions that end with code 0 on the first" fail exit-first "$kept"
says "the regressions not all run" 'FuzzProbe FAILED: exit code 0, but 0 of 1 kept regressions ran|FuzzProbe FAILED on a kept'

# The regressions a generator makes at each run.
cat >"$scratch/make-replays.sh" <<'EOS'
printf one >"$1/one"
printf two >"$1/two"
EOS
replays=("FuzzProbe | sh $scratch/make-replays.sh | -timeout=3")
fuzz_row "a replay of generated inputs" pass "" "$no_regressions"
says "both replayed" '2 generated regressions replayed first'
fuzz_row "a replay that ends with code 0 on its first input" fail exit-first "$no_regressions"
says "the regressions not all run" '0 of 2 generated regressions ran'
# libFuzzer watches no memory of inputs given as files: the verdict reads
# the peak each input's process reports.
replays=("FuzzProbe | sh $scratch/make-replays.sh | -timeout=3 -rss_limit_mb=200")
fuzz_row "a replay that holds 64 MiB, within 200 MiB" pass hold-64mib "$no_regressions"
replays=("FuzzProbe | sh $scratch/make-replays.sh | -timeout=3 -rss_limit_mb=40")
fuzz_row "a replay that holds 64 MiB, over 40 MiB" fail hold-64mib "$no_regressions"
says "the peak over the limit" 'generated regressions peaked at [0-9]+ MiB, over their 40 MiB'
# A target's generators make one replay together.
cat >"$scratch/make-more-replays.sh" <<'EOS'
printf three >"$1/three"
EOS
replays=("FuzzProbe | sh $scratch/make-replays.sh | -timeout=3"
         "FuzzProbe | sh $scratch/make-more-replays.sh | -timeout=3")
fuzz_row "two generators of one target" pass "" "$no_regressions"
says "all three replayed" '3 generated regressions replayed first'
replays=("FuzzProbe | sh $scratch/make-replays.sh | -timeout=3"
         "FuzzProbe | sh $scratch/make-more-replays.sh | -timeout=3 -rss_limit_mb=40")
fuzz_row "two generators of one target with options of their own" fail "" "$no_regressions"
says "the options named" 'the replays of FuzzProbe differ in their options'
replays=()

# What one input holds at once, against its target's allowance, whatever
# the process holds of the inputs before it; and the most any input held
# in the summary.
fuzz_project allowance-100 'pondra_fuzz_target(FuzzProbe SOURCES '"$repo"'/tests/support/FuzzProbe.c SEEDER true OPTIONS -timeout=10 -max_len=1024 -print_final_stats=1 INPUT_MIB 100)'
fuzz_row "inputs that hold 64 MiB each, within an allowance of 100 MiB" pass hold-64mib "$no_regressions"
says "the most one input held" 'one input held 6[45] MiB at most'
fuzz_project allowance-40 'pondra_fuzz_target(FuzzProbe SOURCES '"$repo"'/tests/support/FuzzProbe.c SEEDER true OPTIONS -timeout=10 -max_len=1024 INPUT_MIB 40)'
fuzz_row "inputs that hold 64 MiB each, over an allowance of 40 MiB" fail hold-64mib "$no_regressions"
says "the input over its allowance" 'one input held 64\.[0-9] MiB at once, over its allowance of 40 MiB'
kept_input=$scratch/kept-input
mkdir -p "$kept_input/FuzzProbe"
printf one >"$kept_input/FuzzProbe/one"
fuzz_row "a kept regression that holds 64 MiB, over an allowance of 40 MiB" fail hold-64mib "$kept_input"
says "the kept regression named" 'a kept regression failed \(one\)'

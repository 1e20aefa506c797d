# Sourced by the scripts through which ctest starts a test (wine-run.sh,
# run-checked.sh): a command whose output goes to a file, which tail copies
# to the script's own output as it grows and stops copying when the
# command ends. No process the command leaves behind (a Wine service
# started on demand) then holds ctest's pipe, which ctest waits for, and
# the output can be read again once the command ended.
#   run_through_file <file> <command...>
#       sets through_status to the command's exit status; TERM or INT end
#       the command, remove the file and exit 143
run_through_file() {
  through_out=$1
  shift
  "$@" >"$through_out" 2>&1 &
  through_program=$!
  trap 'kill $through_program 2>/dev/null; rm -f "$through_out"; exit 143' TERM INT
  tail -n +1 -s 0.2 -f --pid=$through_program "$through_out" &
  through_copier=$!
  through_status=0
  wait $through_program || through_status=$?
  wait $through_copier || true
}

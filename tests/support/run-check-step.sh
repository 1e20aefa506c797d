#!/usr/bin/env bash
# One step of the test command, for the rows of its own test
# (run-checked-test.sh): from the command's start, whatever environment its
# caller gave it, through what the command sets itself, to the step.
#   run-check-step.sh <repo> <scratch> ctest <build folder> <probe mode> [ctest args...]
#   run-check-step.sh <repo> <scratch> build <build folder>
# <scratch>/command.env holds what the command sets itself besides (the
# run's Wine environment); the skip report goes to <scratch>/skips.
set -u
. "$1/scripts/test-environment.sh"
pondra_own_environment "$0" "$@"
repo=$1 scratch=$2 what=$3 folder=$4
shift 4
. "$scratch/command.env"
pondra_test_environment
case "$what" in
  ctest)
    export PONDRA_PROBE_MODE=$1 PONDRA_SKIP_REPORT=$scratch/skips
    shift
    pondra_ctest_step "$folder" "$@" ;;
  build) cmake --build "$folder" ;;
  *) echo "run-check-step: no step $what in $repo" >&2; exit 2 ;;
esac

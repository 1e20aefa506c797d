# Sourced by scripts/test.sh and scripts/run.sh: the CMake arguments of each
# build folder build/<kind>. Both commands configure a folder with exactly
# these arguments, so one build of the Windows program serves both and
# running one after the other compiles nothing again (a changed build type
# or option would recompile every file).
#
#   pondra_build_args <kind>   sets the array build_args
#   pondra_debian_python       puts Debian's python3 first in PATH
#
# Release: optimised as shipped, without debug information, which costs a
# quarter of the compile time and nobody reads from a test run.
# PONDRA_WERROR: our own sources compile without warnings, and stay so.
pondra_build_args() { # <kind>
  local repo
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  case "$1" in
    # The tests are pinned on: a folder whose cache once had them off would
    # otherwise build no test and run none.
    native) build_args=(-DCMAKE_BUILD_TYPE=Debug -DPONDRA_SANITIZE=ON -DPONDRA_WERROR=ON -DPONDRA_TESTS=ON) ;;
    win64) build_args=(-DCMAKE_BUILD_TYPE=Release -DPONDRA_WERROR=ON -DPONDRA_TESTS=ON
                       -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-x86_64.cmake") ;;
    # The shipping programs only: the tests cannot run on these kernels.
    # Compiled file by file (no unity batches), so each file is seen to
    # include what it uses.
    win32) build_args=(-DCMAKE_BUILD_TYPE=Release -DPONDRA_WERROR=ON -DPONDRA_TESTS=OFF -DPONDRA_UNITY=OFF
                       -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake") ;;
    *) echo "pondra_build_args: unknown build kind '$1'" >&2; return 1 ;;
  esac
}

# The scripts, stand-ins and tests start python3 hundreds of times. They run
# on Debian's interpreter (scripts/setup.sh installs it): a version manager's
# shim ahead of it in PATH (pyenv's is a shell script that starts another)
# costs seconds per start on a busy machine, and turned a 2-minute test into
# a time-out. build/tools/python3 points at Debian's, first in PATH.
pondra_debian_python() {
  local repo tools
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  tools=$repo/build/tools
  mkdir -p "$tools"
  ln -sfn /usr/bin/python3 "$tools/python3"
  case ":$PATH:" in *":$tools:"*) ;; *) export PATH="$tools:$PATH" ;; esac
}

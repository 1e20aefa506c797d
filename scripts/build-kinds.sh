# Sourced by scripts/test.sh and scripts/run.sh: the CMake arguments of each
# build folder build/<kind>. Both commands configure a folder with exactly
# these arguments, so one build of the Windows program serves both and
# running one after the other compiles nothing again (a changed build type
# or option would recompile every file).
#
#   pondra_build_args <kind>   sets the array build_args
#
# Release: optimised as shipped, without debug information, which costs a
# quarter of the compile time and nobody reads from a test run.
# PONDRA_WERROR: our own sources compile without warnings, and stay so.
pondra_build_args() { # <kind>
  local repo
  repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  case "$1" in
    native) build_args=(-DCMAKE_BUILD_TYPE=Debug -DPONDRA_SANITIZE=ON -DPONDRA_WERROR=ON) ;;
    win64) build_args=(-DCMAKE_BUILD_TYPE=Release -DPONDRA_WERROR=ON
                       -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-x86_64.cmake") ;;
    # The shipping programs only: the tests cannot run on these kernels.
    win32) build_args=(-DCMAKE_BUILD_TYPE=Release -DPONDRA_WERROR=ON -DPONDRA_TESTS=OFF
                       -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake") ;;
    *) echo "pondra_build_args: unknown build kind '$1'" >&2; return 1 ;;
  esac
}

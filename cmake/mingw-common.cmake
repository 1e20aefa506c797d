# Shared part of the two MinGW-w64 toolchain files (posix thread model).
set(CMAKE_C_COMPILER   ${PONDRA_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PONDRA_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${PONDRA_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PONDRA_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests of the x86_64 build run under Wine; the i686 build cannot run here.
if(PONDRA_TRIPLE STREQUAL "x86_64-w64-mingw32")
  # wine64 through a script that gives programs needing a screen of their
  # own the display ctest chose for them.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine-run.sh)
endif()

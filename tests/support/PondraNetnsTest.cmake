# pondra_netns_test(<test name> TARGET <test program> [IFACES <iface> ...] [FILTER <gtest filter>] [ARGS <arg> ...] [TIMEOUT s])
# One ctest entry that runs a Windows test program under Wine inside a
# network namespace of its own holding exactly the interfaces given (syntax
# at the top of tests/support/netns-run.sh; no IFACES: loopback only). The
# program is not run outside the namespace, so give it with add_executable,
# not pondra_test. FILTER makes the entry one part of the program's split
# (cmake/PondraTests.cmake): its entries together select each of its tests.
# Needs root, or sudo (netns-run.sh makes the namespace through sudo and
# runs the program in it as the user); without either the entry fails.
function(pondra_netns_test name)
  cmake_parse_arguments(A "" "TARGET;TIMEOUT;FILTER" "IFACES;ARGS" ${ARGN})
  set(filter)
  if(DEFINED A_FILTER)
    set(filter FILTER "${A_FILTER}")
  endif()
  pondra_test_entries(${A_TARGET} NAME ${name} ${filter}
    LAUNCHER bash ${CMAKE_SOURCE_DIR}/tests/support/netns-run.sh ${A_IFACES} --
    ARGS ${A_ARGS} TIMEOUT ${A_TIMEOUT} LABELS netns)
endfunction()

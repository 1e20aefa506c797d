# pondra_netns_test(<test name> TARGET <test program> [IFACES <iface> ...] [ARGS <arg> ...] [TIMEOUT s])
# One ctest entry that runs a Windows test program under Wine inside a
# network namespace of its own holding exactly the interfaces given (syntax
# at the top of tests/support/netns-run.sh; no IFACES: loopback only). The
# program is not run outside the namespace, so give it with add_executable,
# not pondra_test. Needs root, or sudo (netns-run.sh makes the namespace
# through sudo and runs the program in it as the user); without either the
# entry fails.
function(pondra_netns_test name)
  cmake_parse_arguments(A "" "TARGET;TIMEOUT" "IFACES;ARGS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  pondra_checked_run(run ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/netns-run.sh ${A_IFACES} -- $<TARGET_FILE:${A_TARGET}> ${A_ARGS})
  add_test(NAME ${name} COMMAND ${run})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS netns)
endfunction()

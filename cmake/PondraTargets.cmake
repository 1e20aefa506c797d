# Compiler settings shared by every target of the project, and the helpers
# that declare libraries, programs and tests.

add_library(pondra_options INTERFACE)
# Compiler flags only: resource scripts (RC) take none of them.
target_compile_options(pondra_options INTERFACE "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wno-unused-parameter>")
# The test command builds with PONDRA_WERROR=ON, so a warning in our own
# sources fails the build instead of scrolling by. The libraries of others
# (third_party/) do not link these options and are not affected.
if(PONDRA_UNITY)
  # In a unity batch every source but the first is an included file, and GCC
  # then warns about a test fixture in an anonymous namespace that a TEST_F
  # derives from, which is sound within the one program.
  target_compile_options(pondra_options INTERFACE "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>")
endif()
if(PONDRA_WERROR)
  target_compile_options(pondra_options INTERFACE "$<$<COMPILE_LANGUAGE:C,CXX>:-Werror>")
endif()

if(WIN32)
  # Formats follow Microsoft printf rules (in a wide format %s is a wide
  # string, %S a narrow one); see msvcrt_printf.h for why a define alone
  # does not hold in C++.
  target_compile_options(pondra_options INTERFACE
    "$<$<COMPILE_LANGUAGE:C,CXX>:-include;${CMAKE_SOURCE_DIR}/cmake/msvcrt_printf.h>")
  target_compile_definitions(pondra_options INTERFACE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN
    _WIN32_WINNT=0x0601 WINVER=0x0601 _CRT_SECURE_NO_WARNINGS)
  # No MinGW runtime DLL has to sit beside a program.
  target_link_options(pondra_options INTERFACE -static -static-libgcc -static-libstdc++)
else()
  if(PONDRA_SANITIZE)
    target_compile_options(pondra_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(pondra_options INTERFACE -fsanitize=address,undefined)
  endif()
  if(PONDRA_FUZZ)
    # Every library feeds libFuzzer's coverage; the fuzz targets link the fuzzer itself.
    target_compile_options(pondra_options INTERFACE -fsanitize=fuzzer-no-link)
  endif()
  find_package(Threads REQUIRED)
  target_link_libraries(pondra_options INTERFACE Threads::Threads)
endif()

# pondra_library(<name> SOURCES ... [WIN32_SOURCES ...] [POSIX_SOURCES ...] [LIBS ...])
# The platform split lives in the source lists: one file per side.
function(pondra_library name)
  cmake_parse_arguments(A "" "" "SOURCES;WIN32_SOURCES;POSIX_SOURCES;LIBS" ${ARGN})
  set(srcs ${A_SOURCES})
  if(WIN32)
    list(APPEND srcs ${A_WIN32_SOURCES})
  else()
    list(APPEND srcs ${A_POSIX_SOURCES})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC pondra_options ${A_LIBS})
endfunction()

# pondra_checked_run(<out var> <entry name> [MAY_SKIP_ALL] COMMAND <command...>)
# The command line that runs a test program so that it passes only when
# gtest selected at least one test, ran every selected test and all passed,
# not every one of them skipped itself (unless MAY_SKIP_ALL), and its exit
# code is 0 (tests/support/run-checked.sh): a program that ends early with
# code 0, crashes after its summary, selects nothing or skips everything
# fails.
function(pondra_checked_run out entry)
  cmake_parse_arguments(A "MAY_SKIP_ALL" "" "COMMAND" ${ARGN})
  set(run sh ${PROJECT_SOURCE_DIR}/tests/support/run-checked.sh --name ${entry})
  if(WIN32)
    list(APPEND run --windows)
  endif()
  if(A_MAY_SKIP_ALL)
    list(APPEND run --may-skip-all)
  endif()
  set(${out} ${run} ${A_COMMAND} PARENT_SCOPE)
endfunction()

# pondra_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [RESOURCE_LOCK name ...] [MAY_SKIP_ALL])
# One test program is one ctest entry; under cross-compilation ctest runs
# it through Wine (CMAKE_CROSSCOMPILING_EMULATOR). Programs that share a
# RESOURCE_LOCK never run at the same time. RESOURCE_LOCK display marks a
# program that needs a screen and pointer of its own (it moves the mouse,
# types, reads the screen): it gets one of the run's displays to itself.
# MAY_SKIP_ALL: the program passes even when every test skipped itself (the
# test command's summary then says so); without it that fails.
function(pondra_test name)
  cmake_parse_arguments(A "MAY_SKIP_ALL" "TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE pondra_options pondra_testmain ${A_LIBS})
  if(WIN32)
    # The code under test is compiled as shipped, in its libraries; the
    # test's own sources are not optimised, which saves a third of their
    # compile time in the cross build.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  set(may_skip_all)
  if(A_MAY_SKIP_ALL)
    set(may_skip_all MAY_SKIP_ALL)
  endif()
  pondra_checked_run(run ${name} ${may_skip_all} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
  add_test(NAME ${name} COMMAND ${run})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
  if(NOT WIN32)
    # Native tests keep their data folders (log files, settings) in the build tree.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/testdata")
  endif()
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
  # "display" is not a lock: the test run offers several displays (each in
  # a Wine environment of its own) and ctest gives the program one of them
  # (tests/support/wine-run.sh).
  if("display" IN_LIST A_RESOURCE_LOCK)
    list(REMOVE_ITEM A_RESOURCE_LOCK display)
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "display:1")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "PONDRA_NEEDS_DISPLAY=1")
  endif()
  if(A_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${A_RESOURCE_LOCK}")
  endif()
endfunction()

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

include(${CMAKE_CURRENT_LIST_DIR}/PondraTests.cmake)

# pondra_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [RESOURCE_LOCK name ...] [MAY_SKIP_ALL]
#             [SHARDS <n> | FILTERS <filter>...])
# A GoogleTest program and its ctest entries (PondraTests.cmake): one entry
# running all of its tests, or the split given (SHARDS, FILTERS). Under
# cross-compilation ctest runs it through Wine
# (CMAKE_CROSSCOMPILING_EMULATOR). Programs that share a RESOURCE_LOCK never
# run at the same time. RESOURCE_LOCK display marks a program that needs a
# screen and pointer of its own (it moves the mouse, types, reads the
# screen): it gets one of the run's displays to itself.
function(pondra_test name)
  # The entries' arguments are named too, so that none of them is taken
  # for a source or a library; they go on to pondra_test_entries as given.
  cmake_parse_arguments(A "MAY_SKIP_ALL" "TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;FILTERS" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pondra_test(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE pondra_options pondra_testmain ${A_LIBS})
  if(WIN32)
    # The code under test is compiled as shipped, in its libraries; the
    # test's own sources are not optimised, which saves a third of their
    # compile time in the cross build.
    target_compile_options(${name} PRIVATE -O0)
    set(environment)
  else()
    # Native tests keep their data folders (log files, settings) in the build tree.
    set(environment ENVIRONMENT "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/testdata")
  endif()
  set(entries)
  if(A_MAY_SKIP_ALL)
    list(APPEND entries MAY_SKIP_ALL)
  endif()
  foreach(key TIMEOUT SHARDS)
    if(A_${key})
      list(APPEND entries ${key} ${A_${key}})
    endif()
  endforeach()
  foreach(key LABELS RESOURCE_LOCK FILTERS)
    if(DEFINED A_${key})
      list(APPEND entries ${key} ${A_${key}})
    endif()
  endforeach()
  pondra_test_entries(${name} ${entries} ${environment})
endfunction()

# pondra_fuzz_target(<name> SOURCES ... [LIBS ...] SEEDER <command> OPTIONS <libFuzzer option>...
#                    [INPUT_MIB <n>])
# A libFuzzer target (PONDRA_FUZZ builds only; scripts/fuzz.sh builds them
# with clang): the fuzz step builds and runs every target declared here,
# with its options, from the list <build>/pondra-fuzz-targets.list
# ("<name> | <seeder> | <options>" a line). SEEDER fills the corpus folder
# it is given (a function of scripts/fuzz.sh, or a command run from the
# repository). INPUT_MIB is the most one input may hold at once, counted
# by the allocator's hooks (tests/support/FuzzInputMemory.c, which wraps
# the target's LLVMFuzzerTestOneInput): an input past it is a crash.
function(pondra_fuzz_target name)
  cmake_parse_arguments(A "" "INPUT_MIB" "SOURCES;LIBS;SEEDER;OPTIONS" ${ARGN})
  if(NOT PONDRA_FUZZ)
    return()
  endif()
  if(NOT A_SEEDER OR NOT A_OPTIONS)
    message(FATAL_ERROR "pondra_fuzz_target(${name}): SEEDER and OPTIONS are needed")
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_INPUT_MIB)
    # The wrapper takes the name back (#undef) for its own definition.
    get_filename_component(support "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/support" ABSOLUTE)
    target_sources(${name} PRIVATE "${support}/FuzzInputMemory.c")
    target_compile_definitions(${name} PRIVATE LLVMFuzzerTestOneInput=PondraFuzzOneInput
                               PONDRA_FUZZ_INPUT_MIB=${A_INPUT_MIB})
  endif()
  target_link_libraries(${name} PRIVATE pondra_options ${A_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  list(JOIN A_SEEDER " " seeder)
  list(JOIN A_OPTIONS " " options)
  set_property(GLOBAL APPEND_STRING PROPERTY PONDRA_FUZZ_TARGETS "${name} | ${seeder} | ${options}\n")
endfunction()
function(_pondra_write_fuzz_list)
  get_property(lines GLOBAL PROPERTY PONDRA_FUZZ_TARGETS)
  file(WRITE "${CMAKE_BINARY_DIR}/pondra-fuzz-targets.list" "${lines}")
endfunction()
if(PONDRA_FUZZ)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _pondra_write_fuzz_list)
endif()

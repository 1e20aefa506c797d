# How ctest entries are declared, and the list of them that CMake writes
# for the test command (included by PondraTargets.cmake).
#
# Every entry runs through tests/support/run-checked.sh, which gives its
# verdict, and is declared through one of these functions only:
#
#   pondra_test_entries(<target> ...)   the entries of a GoogleTest program
#                                       (pondra_test and pondra_netns_test
#                                       call it)
#   pondra_script_test(<name> ...)      a test that is not a GoogleTest
#                                       program: a script, run to its end
#
# Each records the entry in <build>/pondra-ctest-entries.json: its name, its
# exact command and environment, its program and how the entry narrows that
# program's tests. Before its run the test command holds ctest's own listing
# (ctest --show-only=json-v1) against that file, and after it ctest's
# verdicts (tests/support/ctest-entries.py): an entry made by a plain
# add_test, one whose command or environment was changed after it was
# declared, one with a property that changes the verdict (WILL_FAIL,
# DISABLED, SKIP_RETURN_CODE, the *_REGULAR_EXPRESSION ones, ...), a program
# whose entries together leave some of its tests out, and an entry of the
# list that ctest did not run all fail the run, naming the entry.
#
# Splitting a program over several entries (they run on ctest's parallel
# jobs): pondra_test(<name> ... SHARDS <n>) makes the entries
# <name>.1of<n> ... <name>.<n>of<n>, the i-th running GoogleTest's shard
# i-1 of n (a complete partition by construction), and
# pondra_test(<name> ... FILTERS <filter>...) makes one entry per GoogleTest
# filter (named the same way; one filter keeps the name <name>). A filter
# part may also be an entry that runs the program elsewhere (a network
# namespace, pondra_netns_test(... TARGET <program> FILTER <filter>)). The
# check lists the program's tests (--gtest_list_tests) and fails when a
# test is selected by none of its entries.

get_filename_component(PONDRA_REPO "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(PONDRA_RUNNER ${PONDRA_REPO}/tests/support/run-checked.sh)

function(_pondra_json_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(_pondra_json_array out)
  set(items)
  foreach(word IN LISTS ARGN)
    _pondra_json_string(item "${word}")
    list(APPEND items "${item}")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

# _pondra_entry(<entry> KIND gtest|script COMMAND <words...> [PROGRAM <target>]
#               [PART <json>] [ENVIRONMENT <NAME=value>...] [TIMEOUT s]
#               [LABELS ...] [RESOURCE_LOCK ...])
# Adds the ctest entry and records it for the list.
function(_pondra_entry name)
  cmake_parse_arguments(A "" "KIND;PROGRAM;PART;TIMEOUT" "COMMAND;ENVIRONMENT;LABELS;RESOURCE_LOCK" ${ARGN})
  add_test(NAME ${name} COMMAND ${A_COMMAND})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
  # "display" is not a lock: the test run offers several displays (each in
  # a Wine environment of its own) and ctest gives the program one of them
  # (tests/support/wine-run.sh).
  if("display" IN_LIST A_RESOURCE_LOCK)
    list(REMOVE_ITEM A_RESOURCE_LOCK display)
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "display:1")
    list(APPEND A_ENVIRONMENT "PONDRA_NEEDS_DISPLAY=1")
  endif()
  if(A_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${A_RESOURCE_LOCK}")
  endif()
  if(A_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${A_ENVIRONMENT}")
  endif()

  _pondra_json_string(json_name "${name}")
  _pondra_json_string(json_kind "${A_KIND}")
  _pondra_json_array(json_command ${A_COMMAND})
  _pondra_json_array(json_environment ${A_ENVIRONMENT})
  set(object "{\"name\": ${json_name}, \"kind\": ${json_kind}, \"command\": ${json_command}, \"environment\": ${json_environment}")
  if(A_PROGRAM)
    # How the check lists the program's tests: as ctest would start it.
    _pondra_json_string(json_program "$<TARGET_FILE:${A_PROGRAM}>")
    _pondra_json_array(json_start ${CMAKE_CROSSCOMPILING_EMULATOR} "$<TARGET_FILE:${A_PROGRAM}>")
    string(APPEND object ", \"program\": ${json_program}, \"start\": ${json_start}")
    if(WIN32)
      string(APPEND object ", \"windows\": true")
    endif()
  endif()
  if(A_PART)
    string(APPEND object ", \"part\": ${A_PART}")
  endif()
  string(APPEND object "}")
  set_property(GLOBAL APPEND PROPERTY PONDRA_ENTRIES "${name}")
  set_property(GLOBAL PROPERTY "PONDRA_ENTRY_${name}" "${object}")
endfunction()

# pondra_test_entries(<target> [MAY_SKIP_ALL] [SHARDS <n> | FILTERS <filter>... | FILTER <filter>]
#                     [NAME <entry>] [LAUNCHER <words>...] [ARGS <args>...]
#                     [ENVIRONMENT <NAME=value>...] [TIMEOUT s] [LABELS ...] [RESOURCE_LOCK ...])
# The ctest entries of a GoogleTest program. Without a split one entry,
# named NAME (default: the target), runs all of its tests. LAUNCHER goes
# before the program (default: CMAKE_CROSSCOMPILING_EMULATOR); ARGS after
# it, and never chooses tests (the check refuses a gtest flag there).
# MAY_SKIP_ALL: the entry passes even when every test skipped itself (the
# test command's summary then says so); without it that fails.
function(pondra_test_entries target)
  cmake_parse_arguments(A "MAY_SKIP_ALL" "NAME;SHARDS;FILTER;TIMEOUT"
    "FILTERS;LAUNCHER;ARGS;ENVIRONMENT;LABELS;RESOURCE_LOCK" ${ARGN})
  if(NOT A_NAME)
    set(A_NAME ${target})
  endif()
  if(NOT DEFINED A_LAUNCHER)
    set(A_LAUNCHER ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  if(DEFINED A_FILTER)
    list(APPEND A_FILTERS "${A_FILTER}")
  endif()
  set(runner /bin/sh ${PONDRA_RUNNER})
  if(WIN32)
    list(APPEND runner --windows)
  endif()
  if(A_MAY_SKIP_ALL)
    list(APPEND runner --may-skip-all)
  endif()
  # Each part: <entry name>, the runner's arguments that choose it, and its
  # description in the list.
  set(parts)
  if(A_SHARDS AND A_FILTERS)
    message(FATAL_ERROR "pondra_test_entries(${target}): SHARDS or FILTERS, not both")
  elseif(A_SHARDS)
    foreach(i RANGE 1 ${A_SHARDS})
      math(EXPR index "${i} - 1")
      list(APPEND parts "${A_NAME}.${i}of${A_SHARDS}")
      set(part_args_${i} --shard ${index}/${A_SHARDS})
      set(part_json_${i} "{\"shard\": ${index}, \"of\": ${A_SHARDS}}")
    endforeach()
  elseif(A_FILTERS)
    list(LENGTH A_FILTERS count)
    set(i 0)
    foreach(filter IN LISTS A_FILTERS)
      math(EXPR i "${i} + 1")
      if(count EQUAL 1)
        list(APPEND parts "${A_NAME}")
      else()
        list(APPEND parts "${A_NAME}.${i}of${count}")
      endif()
      set(part_args_${i} --filter "${filter}")
      _pondra_json_string(json_filter "${filter}")
      set(part_json_${i} "{\"filter\": ${json_filter}}")
    endforeach()
  else()
    set(parts "${A_NAME}")
    set(part_args_1)
    set(part_json_1)
  endif()
  set(i 0)
  foreach(entry IN LISTS parts)
    math(EXPR i "${i} + 1")
    set(part)
    if(part_json_${i})
      set(part PART "${part_json_${i}}")
    endif()
    _pondra_entry(${entry} KIND gtest PROGRAM ${target} ${part}
      COMMAND ${runner} --name ${entry} ${part_args_${i}} ${A_LAUNCHER} $<TARGET_FILE:${target}> ${A_ARGS}
      ENVIRONMENT ${A_ENVIRONMENT} TIMEOUT ${A_TIMEOUT} LABELS ${A_LABELS} RESOURCE_LOCK ${A_RESOURCE_LOCK})
  endforeach()
endfunction()

# pondra_script_test(<name> COMMAND <command...> [TIMEOUT s] [LABELS ...] [RESOURCE_LOCK ...])
# A test that is not a GoogleTest program (a shell or Python script). It
# passes only when it exits with code 0 and the last line it prints is the
# runner's end line ("test script: ran to its end"), which it prints as its
# very last step: a script that ends early with code 0 (an exit in a
# branch, a command that ended the shell) prints none.
function(pondra_script_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "COMMAND;LABELS;RESOURCE_LOCK" ${ARGN})
  _pondra_entry(${name} KIND script
    COMMAND /bin/sh ${PONDRA_RUNNER} --name ${name} --script ${A_COMMAND}
    TIMEOUT ${A_TIMEOUT} LABELS ${A_LABELS} RESOURCE_LOCK ${A_RESOURCE_LOCK})
endfunction()

# The list, written once every directory has declared its entries; its
# program paths are known only when the build is generated.
function(_pondra_write_entry_list)
  get_property(names GLOBAL PROPERTY PONDRA_ENTRIES)
  # Joined as text: an object may hold a ';', which a CMake list would split.
  set(joined)
  set(separator)
  foreach(name IN LISTS names)
    get_property(object GLOBAL PROPERTY "PONDRA_ENTRY_${name}")
    string(APPEND joined "${separator}  ${object}")
    set(separator ",\n")
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/pondra-ctest-entries.json"
    CONTENT "{\"entries\": [\n${joined}\n]}\n")
endfunction()
get_property(pondra_list_deferred GLOBAL PROPERTY PONDRA_ENTRY_LIST_DEFERRED)
if(NOT pondra_list_deferred)
  set_property(GLOBAL PROPERTY PONDRA_ENTRY_LIST_DEFERRED ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _pondra_write_entry_list)
endif()

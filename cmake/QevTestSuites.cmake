# Script mode (cmake -P), after a test executable is linked: lists its GoogleTest tests and writes the CTest file
# that runs them. A test suite is one CTest test, its tests in one process, so that the executable starts once per
# suite instead of once per test (a sanitizer build spends a good part of a short test starting). A test runs in a
# process of its own when its suite is an instantiation (a parameterised or typed suite: "Prefix/Suite", whose
# tests are long or many) or when the list file names it (the slow tests, which CTest starts first).
#
# A test that the locked list names takes CTest's resource lock "tcp_memory", so that no two of them run at once.
#
#   -D EXECUTABLE=path -D CTEST_FILE=path -D LABEL=name -D WORKING_DIR=path -D OWN_LIST=path -D LOCKED_LIST=path
#   -D TIMEOUT=seconds
cmake_minimum_required(VERSION 3.21)

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT ${TIMEOUT})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${output}${errors}")
endif()

set(own)
if(EXISTS "${OWN_LIST}")
  file(STRINGS "${OWN_LIST}" lines REGEX "^[^# ]")
  foreach(line ${lines})
    string(REGEX REPLACE " .*" "" name "${line}")
    list(APPEND own "${name}")
  endforeach()
endif()

set(locked)
if(EXISTS "${LOCKED_LIST}")
  file(STRINGS "${LOCKED_LIST}" locked REGEX "^[^# ]")
endif()

# Bracket arguments: the names hold no "]==]".
set(script "")
function(add_one name filter)
  set(extra "${ARGN}")
  string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABEL}]==] "
                       "WORKING_DIRECTORY [==[${WORKING_DIR}]==]${extra})\n")
  set(script "${script}" PARENT_SCOPE)
  set(tests ${tests} "${name}" PARENT_SCOPE)
endfunction()
set(skip_rule [==[ SKIP_REGULAR_EXPRESSION [=[\[  SKIPPED \]]=]]==])

set(tests)
set(suite "")
set(shared)
set(alone)
# The tests of the suite read so far, written when the next suite starts (and once after the last).
macro(flush_suite)
  if(shared)
    if(alone)
      list(JOIN alone ":" excluded)
      add_one("${suite}" "${suite}.*-${excluded}")
    else()
      add_one("${suite}" "${suite}.*")
    endif()
  endif()
  set(shared)
  set(alone)
endmacro()

# The comments after a name (a parameter's value, which may hold any character) are not part of it.
string(REGEX REPLACE "  +#[^\n]*" "" output "${output}")
string(REPLACE ";" "\\;" output "${output}")
string(REPLACE "\n" ";" output "${output}")
foreach(line ${output})
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    flush_suite()
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND suite)
    set(test "${suite}.${CMAKE_MATCH_1}")
    if(suite MATCHES "/" OR test IN_LIST own)
      # A test whose output says it was skipped counts as skipped (in a suite, a skip counts as passed).
      set(properties "${skip_rule}")
      if(test IN_LIST locked)
        string(APPEND properties " RESOURCE_LOCK tcp_memory")
      endif()
      add_one("${test}" "${test}" "${properties}")
      list(APPEND alone "${test}")
    else()
      if(test IN_LIST locked)
        message(FATAL_ERROR "${test} is in the locked list but runs in its suite's process: list it in slow-tests.txt")
      endif()
      list(APPEND shared "${test}")
    endif()
  endif()
endforeach()
flush_suite()

if(NOT tests)
  message(FATAL_ERROR "${EXECUTABLE} lists no tests:\n${output}")
endif()
# The names, for the check that no two executables name a test alike (cmake/QevLibrary.cmake).
set(names "")
foreach(test ${tests})
  string(APPEND names " [==[${test}]==]")
endforeach()
string(APPEND script "set(qev_listed_tests${names})\n")
file(WRITE "${CTEST_FILE}" "${script}")

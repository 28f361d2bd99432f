# Warnings that hold for all of our own code; errors when QEV_WERROR is on (CI).
set(QEV_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(QEV_WERROR)
  list(APPEND QEV_WARNINGS -Werror)
endif()
# GCC 12 at -O3 reports a false overlap inside libstdc++ for `"text" + std::string` (fixed in GCC 13).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND QEV_WARNINGS -Wno-restrict)
endif()

# Sanitizers apply to every target of the build (libraries, tests, binaries, benchmarks).
if(QEV_SANITIZE)
  if(QEV_SANITIZE STREQUAL "address;undefined" OR QEV_SANITIZE STREQUAL "address,undefined")
    set(QEV_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  elseif(QEV_SANITIZE STREQUAL "thread")
    set(QEV_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  else()
    message(FATAL_ERROR "QEV_SANITIZE must be empty, \"address;undefined\" or \"thread\", not \"${QEV_SANITIZE}\"")
  endif()
  add_compile_options(${QEV_SANITIZE_FLAGS})
  add_link_options(${QEV_SANITIZE_FLAGS})
endif()

# Unity builds: the sources of a target compiled in groups of neighbours, each group as one unit, so that the
# templates they share are instantiated once per group instead of once per file. A group holds up to
# QEV_UNITY_SIZE files of one subtree (the first four folders of the path below src/ or tests/), in name order, so
# that a file added or removed moves the groups of its own subtree only. Files that must see the headers first
# (macros set before an include) carry SKIP_UNITY_BUILD_INCLUSION; files with compile settings of their own stay out
# too. With QEV_ALONE_CHECK (the test build, `make test`), every grouped file but the first of its group (which sees
# nothing before it) is also compiled on its own for its diagnostics, so that a file missing an include still fails.
#
# The group files are written here (not by CMake's UNITY_BUILD) and include their members by paths relative to the
# group file: a clone in another folder compiles the same text, so the compiler cache finds its objects.
option(QEV_UNITY "Compile the sources of each target in groups (unity build)" OFF)
set(QEV_UNITY_SIZE 10 CACHE STRING "Files per unity group")
# With groups, every grouped file is also compiled on its own for its diagnostics only (cmake/syntax-only): a file
# that misses an include still fails the build, for about half the work of compiling it on its own.
option(QEV_ALONE_CHECK "In a unity build, also check every grouped file on its own (syntax only)" OFF)

function(qev_unity target root)
  if(NOT QEV_UNITY)
    return()
  endif()
  # GCC takes a file-local type used by a named type of a later file in the group for one of a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(groups)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH relative ${root} ${source})
    string(REPLACE "/" ";" parts "${relative}")
    list(LENGTH parts depth)
    math(EXPR depth "${depth} - 1")
    if(depth GREATER 4)
      set(depth 4)
    endif()
    set(key "${target}")
    if(depth GREATER 0)
      list(SUBLIST parts 0 ${depth} folders)
      string(JOIN "_" key "${target}" ${folders})
    endif()
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    # A file kept out still counts, so that the groups after it stay as they are.
    math(EXPR group "${count_${key}} / ${QEV_UNITY_SIZE}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set(own FALSE)
    foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${source} ${property})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    if(own)
      continue()
    endif()
    if(NOT DEFINED members_${key}_${group})
      list(APPEND groups ${key}_${group})
    endif()
    list(APPEND members_${key}_${group} ${source})
  endforeach()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(grouped)
  set(checked)
  set(unity_sources)
  foreach(group ${groups})
    list(LENGTH members_${group} size)
    if(size LESS 2)
      continue()
    endif()
    set(text "// Generated: the files below, compiled as one unit.\n")
    foreach(member ${members_${group}})
      file(RELATIVE_PATH path ${folder} ${member})
      string(APPEND text "#include \"${path}\"\n")
    endforeach()
    # Written only when it changes, so that a new configuration compiles nothing again.
    file(CONFIGURE OUTPUT ${folder}/${group}.cpp CONTENT "${text}" @ONLY)
    list(APPEND grouped ${members_${group}})
    # The first member compiles in its group as it would alone (nothing comes before it): only the others are
    # checked on their own.
    list(SUBLIST members_${group} 1 -1 later)
    list(APPEND checked ${later})
    list(APPEND unity_sources ${folder}/${group}.cpp)
  endforeach()
  # The members leave this target only (another target may compile one of them on its own).
  if(grouped)
    get_target_property(all ${target} SOURCES)
    list(REMOVE_ITEM all ${grouped})
    list(APPEND all ${unity_sources})
    set_property(TARGET ${target} PROPERTY SOURCES ${all})
    if(QEV_ALONE_CHECK)
      qev_alone_check(${target} ${root} ${checked})
    endif()
  endif()
endfunction()

# The files of `target` compiled each on its own with the target's settings, for diagnostics only: the objects of
# ${target}_alone are empty files, and nothing links them. The third-party headers that most files read (the
# standard library's common ones, Boost.JSON and Boost.Describe; GoogleTest, GoogleMock and cpp-httplib in the
# tests) come precompiled, once per target: more than half of a file's check went to reading them. A file or header
# of ours that misses an include of these few still passes the check (it sees them from the start); one that misses
# an include of ours, or of any other header, fails as before.
set(QEV_CHECK_HEADERS <algorithm> <array> <atomic> <chrono> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <sstream> <stdexcept> <string> <string_view> <system_error> <tuple> <unordered_map> <utility> <variant>
    <vector> <boost/describe.hpp> <boost/json.hpp>)
set(QEV_TEST_CHECK_HEADERS <gtest/gtest.h> <gmock/gmock.h> <httplib.h>)
function(qev_alone_check target root)
  add_library(${target}_alone OBJECT ${ARGN})
  target_include_directories(${target}_alone PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target}_alone PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_compile_options(${target}_alone PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
  set(headers ${QEV_CHECK_HEADERS})
  if(root STREQUAL "${PROJECT_SOURCE_DIR}/tests")
    list(APPEND headers ${QEV_TEST_CHECK_HEADERS})
  endif()
  target_precompile_headers(${target}_alone PRIVATE ${headers})
  set(launcher ${PROJECT_SOURCE_DIR}/cmake/syntax-only)
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  set_target_properties(${target}_alone PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
endfunction()

# qev_library(NAME DIRS dir... DEPS target...)
# A static library of every .cpp below the given folders (relative to src/); an interface
# library while a layer has no sources yet, so that later layers can link to it already.
# EXCLUDE names sources below the DIRS (relative to src/) that another target compiles instead.
function(qev_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${QEV_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    qev_unity(${name} ${PROJECT_SOURCE_DIR}/src)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The CTest tests of a test executable (cmake/QevTestSuites.cmake): one per test suite, one per test that runs on
# its own, each with its executable's name as a label (`ctest -L qev_base_tests`). CTest lists them again when the
# executable, the list of tests that run on their own or the listing script is newer than the last listing.
function(qev_test_suites name)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(own_list ${PROJECT_SOURCE_DIR}/tests/slow-tests.txt)
  set(locked_list ${PROJECT_SOURCE_DIR}/tests/tcp-memory-tests.txt)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(NOT EXISTS [==[$<TARGET_FILE:${name}>]==])
  # Not built (a tree that builds some test executables only): a test that fails says so.
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS [==[${tests_file}]==] OR
   NOT [==[${tests_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${name}>]==] OR
   NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${own_list}]==] OR
   NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${locked_list}]==] OR
   NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${PROJECT_SOURCE_DIR}/cmake/QevTestSuites.cmake]==])
  execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -D [==[EXECUTABLE=$<TARGET_FILE:${name}>]==]
                          -D [==[CTEST_FILE=${tests_file}]==] -D LABEL=${name}
                          -D [==[WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}]==] -D [==[OWN_LIST=${own_list}]==]
                          -D [==[LOCKED_LIST=${locked_list}]==]
                          -D TIMEOUT=60 -P [==[${PROJECT_SOURCE_DIR}/cmake/QevTestSuites.cmake]==]
                  RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR \"The tests of ${name} could not be listed\")
  endif()
endif()
include([==[${tests_file}]==])
# A suite name that two executables share would make two tests of one name.
foreach(test IN LISTS qev_listed_tests)
  list(FIND qev_all_listed_tests \"\${test}\" seen)
  if(NOT seen EQUAL -1)
    message(FATAL_ERROR \"Two test executables have a test (or test suite) named \${test}: give one a name of its own\")
  endif()
endforeach()
list(APPEND qev_all_listed_tests \${qev_listed_tests})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# qev_test(NAME [E2E] DIRS dir... DEPS target...)
# One GoogleTest executable of every .cpp below the given folders (relative to tests/).
function(qev_test name)
  cmake_parse_arguments(ARG "E2E" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(QEV_WINDOWS_EXCLUDED_TESTS)
    list(REMOVE_ITEM sources ${QEV_WINDOWS_EXCLUDED_TESTS})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QEV_WARNINGS})
  # The main is tests/support/TestMain.cpp: GoogleTest's, with a home folder of the program's own.
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock qev_test_main)
  qev_unity(${name} ${PROJECT_SOURCE_DIR}/tests)
  qev_test_suites(${name})
  if(ARG_E2E)
    # End-to-end tests run the real binaries.
    add_dependencies(${name} qev)
    if(TARGET qev_testcli)
      add_dependencies(${name} qev_testcli)
    endif()
  endif()
endfunction()

# Helpers for test, benchmark and fuzz binaries.
include(GoogleTest)
find_package(GTest REQUIRED)

# Code that only tests run is never fuzzed, so the fuzzer's coverage hooks would only cost time;
# clang 14 also fails to assemble them around some coroutines ("Cannot represent a difference
# across sections").
function(orvix_test_only_code target)
  if(ORVIX_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# The headers nearly every test file includes (GoogleTest and the standard library's), compiled once
# per tree into a precompiled header that every test binary reuses: a cold build of the main tree's
# test code took 651 s of compile steps against 888 s, the thread tree's 187 s against 285 s. It
# must have the test code's options (unoptimised, position-independent as an executable's code), so
# a file with an optimisation level of its own compiles without it (orvix_collector_test_sources).
# Only system headers, so no change to the engine's own headers rebuilds every test. Only with g++:
# clang's header is made and used with its path behind -Xclang, which the compiler cache cannot
# make relative to the checkout, so a new clone would miss the cache on every test file.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_library(orvix_test_headers OBJECT ${PROJECT_SOURCE_DIR}/tests/Support/PrecompiledTestHeaders.cpp)
  target_link_libraries(orvix_test_headers PRIVATE orvix_build_flags GTest::gtest GTest::gmock)
  orvix_test_only_code(orvix_test_headers)
  target_compile_options(orvix_test_headers PRIVATE -O0)
  if(CMAKE_POSITION_INDEPENDENT_CODE)
    # An object library's code would be compiled as a shared library's (-fPIC); the test binaries
    # are executables.
    set_target_properties(orvix_test_headers PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(orvix_test_headers PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  endif()
  target_precompile_headers(orvix_test_headers PRIVATE <gtest/gtest.h> <algorithm> <atomic> <chrono> <cmath>
    <cstdint> <cstdio> <cstdlib> <cstring> <fstream> <functional> <limits> <map> <memory> <mutex> <set>
    <string> <thread> <utility> <vector>)
endif()

# One GoogleTest binary per subsystem. Folders below add their sources with target_sources().
# LABELS marks what the sanitizer configurations run ("tsan": safe and useful under ThreadSanitizer;
# "gc": uses the script runtime's collector).
function(orvix_add_test_binary name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  add_executable(${name})
  orvix_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} orvix_test_main GTest::gtest GTest::gmock)
  orvix_test_only_code(${name})
  # The test code itself compiles unoptimised, which halves its compile time (more than half of every
  # tree's); the engine code it calls keeps its optimisation, so what is tested is what ships. The
  # test files that run the collector themselves and check what it freed compile at -O1 (see
  # orvix_collector_test_sources).
  target_compile_options(${name} PRIVATE -O0)
  if(TARGET orvix_test_headers)
    target_precompile_headers(${name} REUSE_FROM orvix_test_headers)
  endif()
  # Registered once every folder has added its sources and named its isolated tests.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL orvix_register_tests [[${name}]])")
  set_property(GLOBAL APPEND PROPERTY ORVIX_TEST_BINARIES ${name})
  foreach(label IN LISTS ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY ORVIX_TEST_BINARIES_${label} ${name})
  endforeach()
endfunction()

# Unoptimised frames hold stale copies of pointers, which the collector (it scans stacks
# conservatively) takes for live references: a test that drops its last reference, collects and
# checks that the object went away would then find it kept. The test files of the binaries labelled
# "gc" that call the collector themselves (their text names `Collect()`) compile at -O1, which keeps
# locals in registers as the engine's optimised code does; each gets that option as its own, so it
# shares batches only with files that have it too. Every other test file stays unoptimised: before,
# the whole of these binaries compiled at -O1, and their test code took 798 s of a cold asan build's
# 1,453 s of test compile. Called once every folder has added its sources, before the batching.
function(orvix_collector_test_sources)
  get_property(binaries GLOBAL PROPERTY ORVIX_TEST_BINARIES_gc)
  foreach(binary IN LISTS binaries)
    get_target_property(sources ${binary} SOURCES)
    get_target_property(source_dir ${binary} SOURCE_DIR)
    foreach(source IN LISTS sources)
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
      if(NOT path MATCHES "\\.(cpp|cc|cxx)$" OR NOT EXISTS "${path}")
        continue()
      endif()
      file(READ "${path}" text)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
      if(text MATCHES "[^A-Za-z0-9_]Collect\\(\\)")
        # The test code's precompiled header is unoptimised, which g++ will not mix with -O1.
        set_source_files_properties("${path}" TARGET_DIRECTORY ${binary} PROPERTIES COMPILE_OPTIONS -O1
          SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# Test code that binaries of several folders share (fixtures, stand-in engine classes, test data), as
# a library of the folder that holds it: the binaries link it instead of listing another folder's
# files. An object library, so that what registers itself statically (engine classes for tests, test
# cases) reaches every binary that links it, as a listed source did. It compiles as the test code does
# (unoptimised), except with OPTIMISED, for code that binaries running the collector link (their
# unoptimised frames would hold stale pointers, see orvix_add_test_binary) or benchmarks time.
function(orvix_add_test_support name)
  cmake_parse_arguments(ARG "OPTIMISED" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  orvix_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} OrvixTestClasses GTest::gtest GTest::gmock)
  orvix_test_only_code(${name})
  if(NOT ARG_OPTIMISED)
    target_compile_options(${name} PRIVATE -O0)
  endif()
endfunction()

# How CTest runs a binary's tests. Every tree runs each binary's tests in one process, as one CTest
# test named after the binary: a process per test spent most of the main tree's test time starting
# processes (and a sanitized one takes a tenth of a second and more to start and to check for leaks
# at exit), and one process shows a test that breaks the ones after it. Tests that need a process of
# their own are named with orvix_isolated_tests(). ORVIX_TESTS_PER_BINARY=OFF makes one CTest test
# of each GoogleTest test instead (for `ctest -R`), each in a fresh process.
option(ORVIX_TESTS_PER_BINARY "Run each test binary's tests in one process" ON)

# Tests of a binary that rely on a fresh process (counters or devices that start fresh with it,
# process-wide set-up done once): GoogleTest filter patterns, each run in a process of its own when
# the binary's other tests share one.
function(orvix_isolated_tests binary)
  set_property(GLOBAL APPEND PROPERTY "ORVIX_ISOLATED_TESTS ${binary}" ${ARGN})
endfunction()

# A binary whose tests take long enough to hold up the whole run on their own: its shared process is
# split into `count` CTest tests, each running every count-th of its tests (GoogleTest's sharding),
# so they spread over the cores like the other binaries.
function(orvix_test_shards binary count)
  set_property(GLOBAL PROPERTY "ORVIX_TEST_SHARDS ${binary}" ${count})
endfunction()

# A binary whose tests spend their time waiting on the wall clock (the engine's own timeouts and
# retry intervals, a peer program's seconds of silence) rather than computing. Its CTest tests take
# no processor: tools/run-tests hands CTest a resource file with one "processors" slot per job and
# every other test takes one, so the waiting binaries run beside the busy ones instead of holding a
# job idle for their half minute. CTest run without the resource file ignores it.
function(orvix_wall_clock_tests binary)
  set_property(GLOBAL PROPERTY "ORVIX_WALL_CLOCK_TESTS ${binary}" ON)
endfunction()

# Each CTest test carries its binary's name as its label; the configurations pick binaries by label
# (a list-valued property would not survive the discovery script).
function(orvix_register_tests binary)
  if(NOT ORVIX_TESTS_PER_BINARY)
    gtest_discover_tests(${binary} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${binary} TIMEOUT 300)
    return()
  endif()
  get_target_property(directory ${binary} BINARY_DIR)
  get_property(isolated GLOBAL PROPERTY "ORVIX_ISOLATED_TESTS ${binary}")
  set(filter "*")
  if(isolated)
    list(JOIN isolated ":" excluded)
    set(filter "*-${excluded}")
  endif()
  foreach(pattern IN LISTS isolated)
    add_test(NAME "${binary}: ${pattern}" COMMAND ${binary} "--gtest_filter=${pattern}" --gtest_also_run_disabled_tests)
    set_tests_properties("${binary}: ${pattern}" PROPERTIES WORKING_DIRECTORY "${directory}" LABELS ${binary} TIMEOUT 300)
    orvix_test_processors(${binary} "${binary}: ${pattern}")
  endforeach()
  # CTest starts the costliest tests first; until it has timed a run, a binary's number of source
  # batches stands for its cost, so the large binaries do not start last and run on alone.
  get_target_property(sources ${binary} SOURCES)
  list(LENGTH sources cost)
  get_property(shards GLOBAL PROPERTY "ORVIX_TEST_SHARDS ${binary}")
  if(NOT shards)
    add_test(NAME ${binary} COMMAND ${binary} "--gtest_filter=${filter}" --gtest_also_run_disabled_tests)
    set_tests_properties(${binary} PROPERTIES WORKING_DIRECTORY "${directory}" LABELS ${binary} TIMEOUT 1500 COST ${cost})
    orvix_test_processors(${binary} ${binary})
    return()
  endif()
  # A binary is split into shares because its tests outlast every other binary's, so its shares start
  # before the unsplit binaries: started by their number of batches, the game's player shares began
  # behind a dozen others in the address tree, and the share holding its 80 s duel ran on alone.
  math(EXPR last "${shards} - 1")
  math(EXPR cost "${cost} + 1000")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${binary} (share ${number} of ${shards})")
    add_test(NAME "${name}" COMMAND ${binary} "--gtest_filter=${filter}" --gtest_also_run_disabled_tests)
    set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${directory}" LABELS ${binary} TIMEOUT 1500 COST ${cost}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    orvix_test_processors(${binary} "${name}")
  endforeach()
endfunction()

# The processor slot a CTest test of the binary takes (see orvix_wall_clock_tests).
function(orvix_test_processors binary test)
  get_property(waits GLOBAL PROPERTY "ORVIX_WALL_CLOCK_TESTS ${binary}")
  if(NOT waits)
    set_tests_properties("${test}" PROPERTIES RESOURCE_GROUPS "processors:1")
  endif()
endfunction()

# Test files that run threads without naming them in their text (code under test that starts its own
# threads, such as a software rasteriser): the ThreadSanitizer tree builds them like the test files
# that do name threads.
function(orvix_threaded_test_sources)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY ORVIX_THREADED_TEST_SOURCES "${path}")
  endforeach()
endfunction()

function(orvix_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  orvix_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark orvix_bench_main)
  set_property(GLOBAL APPEND PROPERTY ORVIX_BENCHMARKS ${name})
endfunction()

# The fuzz targets of one folder are linked into one libFuzzer program of that folder
# (orvix-fuzz-<folder>, made by fuzz/CMakeLists.txt), since a link of the sanitized engine per target
# cost far more than all the fuzzing, while one program for every target made libFuzzer clear and scan
# the coverage counters of the whole engine on every input, which slowed the quick targets down many
# times. A folder's targets fuzz one reader and mostly reach the same part of the engine. Where they
# do not (the rule: a target's own binary would have more than 1.5 times fewer counters than its
# program; libFuzzer prints the count at start-up, "inline 8-bit counters"), targets name a program
# of their own in the folder with PROGRAM <word> (orvix-fuzz-<folder>-<word>), shared by the
# folder's targets that name the same word. The objects a target pulls out of the static libraries
# decide its counters, so its LIBS cannot tell: two targets with the same LIBS can differ threefold.
# The sources of a program's targets compile as one file, which includes each target's sources with
# its libFuzzer entry points renamed to names of that target (the engine headers they share are
# parsed once: three targets' harnesses compiled in 40 to 50% of their time apart); as in any batch,
# the targets' file-local names must differ; a target whose file-local names meet another's of its
# program (a shared fuzz helper's usual names, a `using` of script classes) says APART and
# compiles in a file of its own. The program picks the target from the name it was started under,
# and each target's name is a symlink to its program where that target's binary would be
# (ORVIX_FUZZER_PATHS lists them).
function(orvix_add_fuzzer name)
  cmake_parse_arguments(ARG "APART" "PROGRAM" "SOURCES;LIBS" ${ARGN})
  if(ARG_APART)
    set_property(GLOBAL APPEND PROPERTY ORVIX_FUZZERS_APART ${name})
  endif()
  set(sources "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${path}")
    list(APPEND sources "${rel}")
  endforeach()
  set_property(GLOBAL PROPERTY "ORVIX_FUZZER_SOURCES ${name}" ${sources})
  set_property(GLOBAL APPEND PROPERTY ORVIX_FUZZERS ${name})
  set_property(GLOBAL APPEND PROPERTY ORVIX_FUZZER_PATHS ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "-" program "orvix-fuzz-${folder}")
  if(ARG_PROGRAM)
    string(APPEND program "-${ARG_PROGRAM}")
  endif()
  get_property(programs GLOBAL PROPERTY ORVIX_FUZZ_PROGRAMS)
  if(NOT program IN_LIST programs)
    set_property(GLOBAL APPEND PROPERTY ORVIX_FUZZ_PROGRAMS ${program})
    set_property(GLOBAL PROPERTY "ORVIX_FUZZ_PROGRAM_DIR ${program}" ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY "ORVIX_FUZZ_PROGRAM_TARGETS ${program}" ${name})
  set_property(GLOBAL PROPERTY "ORVIX_FUZZER_PROGRAM ${name}" ${program})
  # The program links what its targets link; an imported library found in the target's folder is
  # seen from fuzz/ only once it is global.
  foreach(lib IN LISTS ARG_LIBS)
    if(TARGET ${lib})
      get_target_property(imported ${lib} IMPORTED)
      get_target_property(global ${lib} IMPORTED_GLOBAL)
      if(imported AND NOT global)
        set_target_properties(${lib} PROPERTIES IMPORTED_GLOBAL TRUE)
      endif()
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY "ORVIX_FUZZ_PROGRAM_LIBS ${program}" ${ARG_LIBS})
endfunction()

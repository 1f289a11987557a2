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
  # tree's); the engine code it calls keeps its optimisation, so what is tested is what ships.
  # Binaries that run the collector keep the tree's level: unoptimised frames hold stale pointers that
  # keep alive objects the tests expect to be collected.
  if(NOT "gc" IN_LIST ARG_LABELS)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # Each test carries its binary's name as its label; the configurations pick binaries by label
  # (a list-valued property would not survive the discovery script).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${name} TIMEOUT 300)
  set_property(GLOBAL APPEND PROPERTY ORVIX_TEST_BINARIES ${name})
  foreach(label IN LISTS ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY ORVIX_TEST_BINARIES_${label} ${name})
  endforeach()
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

function(orvix_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orvix_target_defaults(${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY ORVIX_FUZZERS ${name})
endfunction()

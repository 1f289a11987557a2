# Helpers for test, benchmark and fuzz binaries.
include(GoogleTest)
find_package(GTest REQUIRED)

# One GoogleTest binary per subsystem. Folders below add their sources with target_sources().
# LABELS marks what the sanitizer configurations run ("tsan": safe and useful under ThreadSanitizer).
function(orvix_add_test_binary name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  add_executable(${name})
  orvix_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} orvix_test_main GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${name};${ARG_LABELS}" TIMEOUT 300)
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

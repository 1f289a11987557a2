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

# Test files compile in batches (jumbo builds): a generated file includes a few of them, so the
# headers they share (GoogleTest, the engine's) are parsed once per batch instead of once per file,
# which takes most of the test code's compile time away. CMake's own batching writes absolute
# paths into its batch files, so a checkout in another folder would miss the compiler cache; these
# batch files include their test files by their path below the project root (an include folder of
# every target), the same text in every checkout and build tree.
# Batches should not shift when a file is added, or every batch after it would miss the cache: the
# files of a binary are taken in the order of their paths, and a batch ends where a file's path hashes
# to a boundary (once the batch holds half the batch size) or at the batch size. A new file mostly
# changes its own batch only (now about 1.4 batches on average, where cutting the list into equal
# parts changes 2.3, and up to 16 in the largest binary); every other batch keeps its text, its name
# (that of its first file) and its cache entry.
# In a batch the anonymous namespaces of its files are one namespace, and a `using namespace` or a
# macro of one file reaches the files after it. A clash of file-local names is best mended by
# renaming in one of the files; a file that cannot share a batch (a `using namespace` at namespace
# scope whose names meet the engine's, headers that cannot be included together) is named in its
# folder's CMakeLists with orvix_unbatched_test_sources(), or with orvix_test_batch_group() beside
# the files it can share a batch with. Files with their own compile options or definitions batch
# only with files that have the same ones. ORVIX_TEST_BATCH_SIZE=1 compiles every file on its own.
set(ORVIX_TEST_BATCH_SIZE 8 CACHE STRING "Test files compiled together in one batch (1: each on its own)")

# Test files that compile on their own, never in a batch.
function(orvix_unbatched_test_sources)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL PROPERTY "ORVIX_TEST_BATCH_GROUP ${path}" "-")
  endforeach()
endfunction()

# Test files that share batches only with each other (other files of the same group name).
function(orvix_test_batch_group group)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL PROPERTY "ORVIX_TEST_BATCH_GROUP ${path}" "${group}")
  endforeach()
endfunction()

# Called once every folder has added its test files (and the ThreadSanitizer tree has picked its own).
function(orvix_group_test_sources target)
  if(ORVIX_TEST_BATCH_SIZE LESS_EQUAL 1)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  math(EXPR min_size "(${ORVIX_TEST_BATCH_SIZE} + 1) / 2")
  set(kept "")
  set(streams "")
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${path}")
    set(batchable FALSE)
    get_property(group GLOBAL PROPERTY "ORVIX_TEST_BATCH_GROUP ${path}")
    if(path MATCHES "\\.(cpp|cc|cxx)$" AND NOT rel MATCHES "^\\.\\./")
      set(batchable TRUE)
      foreach(prop COMPILE_FLAGS INCLUDE_DIRECTORIES GENERATED HEADER_FILE_ONLY)
        get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${prop})
        if(value)
          set(batchable FALSE)
        endif()
      endforeach()
      if(group STREQUAL "-")
        set(batchable FALSE)
      endif()
    endif()
    if(NOT batchable)
      list(APPEND kept "${path}")
      continue()
    endif()
    # Files with the same own options share a stream; each stream is cut into batches on its own.
    get_source_file_property(options "${path}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(definitions "${path}" TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    if(NOT options)
      set(options "")
    endif()
    if(NOT definitions)
      set(definitions "")
    endif()
    string(MD5 key "${group}|${options}|${definitions}")
    if(NOT key IN_LIST streams)
      list(APPEND streams ${key})
      set(stream_${key}_options "${options}")
      set(stream_${key}_definitions "${definitions}")
      set(stream_${key}_files "")
    endif()
    list(APPEND stream_${key}_files "${rel}")
  endforeach()

  set(batch_dir "${CMAKE_BINARY_DIR}/test-batches/${target}")
  foreach(key IN LISTS streams)
    set(files ${stream_${key}_files})
    list(REMOVE_DUPLICATES files)
    list(SORT files)
    set(batches "")
    set(batch "")
    set(count 0)
    foreach(rel IN LISTS files)
      if(count GREATER 0)
        string(MD5 hash "${rel}")
        string(SUBSTRING "${hash}" 0 6 hash)
        math(EXPR cut "0x${hash} % ${min_size}")
        if(count GREATER_EQUAL ORVIX_TEST_BATCH_SIZE OR (count GREATER_EQUAL min_size AND cut EQUAL 0))
          string(REPLACE ";" "|" batch "${batch}")
          list(APPEND batches "${batch}")
          set(batch "")
          set(count 0)
        endif()
      endif()
      list(APPEND batch "${rel}")
      math(EXPR count "${count} + 1")
    endforeach()
    string(REPLACE ";" "|" batch "${batch}")
    list(APPEND batches "${batch}")
    foreach(batch IN LISTS batches)
      string(REPLACE "|" ";" batch "${batch}")
      list(LENGTH batch size)
      if(size EQUAL 1)
        list(APPEND kept "${PROJECT_SOURCE_DIR}/${batch}")
        continue()
      endif()
      list(GET batch 0 first)
      string(REGEX REPLACE "^tests/(.*)\\.[a-z]+$" "\\1" name "${first}")
      string(REGEX REPLACE "[^A-Za-z0-9]" "_" name "${name}")
      set(text "// Generated: test files compiled together (ORVIX_TEST_BATCH_SIZE in cmake/OrvixTesting.cmake).\n")
      foreach(rel IN LISTS batch)
        string(APPEND text "#include \"${rel}\"\n")
      endforeach()
      set(batch_file "${batch_dir}/${name}.cpp")
      file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${text}" @ONLY)
      list(APPEND kept "${batch_file}")
      # g++ warns of a fixture in an anonymous namespace that its tests derive from when the fixture
      # is not in the file being compiled, as if it were in a header; in a batch that is every fixture.
      set_source_files_properties("${batch_file}" TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "${stream_${key}_options};$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>"
        COMPILE_DEFINITIONS "${stream_${key}_definitions}")
    endforeach()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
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

# Source files compile in batches (jumbo builds): a generated file includes a few of them, so the
# headers they share (the standard library's, GoogleTest's, the engine's) are parsed once per batch
# instead of once per file, which takes about half of their compile time away. Test binaries batch
# their test files (ORVIX_TEST_BATCH_SIZE); the engine's libraries and the other executables their
# own sources (ORVIX_BATCH_SIZE).
# A binary takes from a static library only the objects it uses, and a batch's object holds all of
# its files: what links one file of a batch links its batch-mates, what they use, and their static
# registrations (callbacks, script classes). A test's stand-in for an engine class must hold with
# the real class linked beside it (the real class's callbacks take whatever has its class ID for one
# of theirs, and a second C++ definition of a script class breaks the one-definition rule); where it
# cannot, the stand-in gets a class of its own or the test uses the real class.
# CMake's own batching writes absolute paths into its batch files, so a checkout in another folder
# would miss the compiler cache; these batch files include their sources by their path below the
# project root (an include folder of every target), the same text in every checkout and build tree.
# Batches should not shift when a file is added, or every batch after it would miss the cache: the
# files of a target are taken in the order of their paths, and a batch ends where a file's path hashes
# to a boundary (once the batch holds half the batch size) or at the batch size. A new file mostly
# changes its own batch only (about 1.4 batches on average, where cutting the list into equal parts
# changes 2.3); every other batch keeps its text, its name (that of its first file) and its cache
# entry.
# In a batch the anonymous namespaces of its files are one namespace, and a `using namespace` or a
# macro of one file reaches the files after it. A clash of file-local names is best mended by
# renaming in one of the files (tools/check-batches finds file-local functions that share a name in
# a batch, which could otherwise overload each other silently), and a file whose `using namespace`
# would meet the engine's names keeps it in a namespace of the file's own; a file that cannot share
# a batch (headers that cannot be included together) is named in its folder's CMakeLists with
# orvix_unbatched_sources(), or with orvix_batch_group() beside the files it can share a batch with.
# Files with their own compile options or definitions batch only with files that have the same ones.
# A batch size of 1 compiles every file on its own.
set(ORVIX_BATCH_SIZE 16 CACHE STRING "Source files of a library or an executable compiled together in one batch (1: each on its own)")
set(ORVIX_TEST_BATCH_SIZE 64 CACHE STRING "Test files compiled together in one batch (1: each on its own)")

# Sources that use script classes compile in larger batches. Each class's own table is compiled once
# (TARMIC_EXTERN_TABLE / TARMIC_DEFINE_TABLE in Platform/Tarmic/TarmicDeclare.h), but every batch
# still parses the script headers and builds the generic collections closed over the types it uses
# (a list of each element type, with its methods' invokers): the three script libraries took 252 s of
# compile in 34 batches of up to 8 files and 165 s in 10 of up to 32. Before the tables were compiled
# once, one batch of the game's menus took 35 s, a neighbouring one 28 s, and the two as one 30 s.
set(ORVIX_SCRIPT_BATCH_SIZE 32 CACHE STRING "Source files compiled together in one batch in the targets that use script classes")
function(orvix_script_batches)
  foreach(target IN LISTS ARGN)
    set_property(TARGET ${target} PROPERTY ORVIX_BATCH_SIZE ${ORVIX_SCRIPT_BATCH_SIZE})
  endforeach()
endfunction()

# Source files that compile on their own, never in a batch.
function(orvix_unbatched_sources)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL PROPERTY "ORVIX_BATCH_GROUP ${path}" "-")
  endforeach()
endfunction()

# Source files that share batches only with each other (other files of the same group name).
function(orvix_batch_group group)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL PROPERTY "ORVIX_BATCH_GROUP ${path}" "${group}")
  endforeach()
endfunction()

# Called once every folder has added its sources (and the ThreadSanitizer tree has picked its test
# files). Batch files go to <build>/<folder>/<target>/, named after their first file.
function(orvix_group_sources target batch_size folder)
  if(batch_size LESS_EQUAL 1)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  math(EXPR min_size "(${batch_size} + 1) / 2")
  set(kept "")
  set(streams "")
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${path}")
    set(batchable FALSE)
    get_property(group GLOBAL PROPERTY "ORVIX_BATCH_GROUP ${path}")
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
    get_source_file_property(no_pch "${path}" TARGET_DIRECTORY ${target} SKIP_PRECOMPILE_HEADERS)
    if(NOT no_pch)
      set(no_pch OFF)
    endif()
    if(NOT options)
      set(options "")
    endif()
    if(NOT definitions)
      set(definitions "")
    endif()
    string(MD5 key "${group}|${options}|${definitions}|${no_pch}")
    if(NOT key IN_LIST streams)
      list(APPEND streams ${key})
      set(stream_${key}_options "${options}")
      set(stream_${key}_definitions "${definitions}")
      set(stream_${key}_no_pch "${no_pch}")
      set(stream_${key}_files "")
    endif()
    list(APPEND stream_${key}_files "${rel}")
  endforeach()

  set(batch_dir "${CMAKE_BINARY_DIR}/${folder}/${target}")
  set(batch_list "")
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
        if(count GREATER_EQUAL batch_size OR (count GREATER_EQUAL min_size AND cut EQUAL 0))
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
      string(REGEX REPLACE "^tests/" "" name "${first}")
      string(REGEX REPLACE "\\.[a-z]+$" "" name "${name}")
      string(REGEX REPLACE "[^A-Za-z0-9]" "_" name "${name}")
      set(text "// Generated: source files compiled together (cmake/OrvixBatching.cmake).\n")
      foreach(rel IN LISTS batch)
        string(APPEND text "#include \"${rel}\"\n")
      endforeach()
      set(batch_file "${batch_dir}/${name}.cpp")
      file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${text}" @ONLY)
      list(APPEND kept "${batch_file}")
      string(REPLACE ";" " " members "${batch}")
      string(APPEND batch_list "${batch_file} ${members}\n")
      # g++ warns of a type in an anonymous namespace that a type of the file uses (a test fixture
      # its tests derive from, a member of a class) when the type is not in the file being
      # compiled, as if it were in a header; in a batch that is every such type.
      set_source_files_properties("${batch_file}" TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "${stream_${key}_options};$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>"
        COMPILE_DEFINITIONS "${stream_${key}_definitions}")
      if(stream_${key}_no_pch)
        set_source_files_properties("${batch_file}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  # One line per batch (the batch file, then its members) for tools/check-batches.
  set_property(GLOBAL APPEND_STRING PROPERTY ORVIX_BATCH_LIST "${batch_list}")
endfunction()

# Absolute paths (of the build tree, of the checkout, of a built program) reach a binary as constants
# of one small generated source, never as compile definitions: a path differs in every checkout, and
# as a definition it changes the compile command of every file that carries it (and of its whole
# batch), so a new clone would miss the compiler cache on all of them. The generated file holds only
# the paths, so in a new clone it is the one compile that misses. Each name is a constant of the
# namespace BuildPaths that a header declares for its readers (tests/Support/BuildPaths.h for the
# tests and benchmarks); a binary that reads a name its paths do not define fails to link. Once per
# target; the paths may hold generator expressions ($<TARGET_FILE:...>).
#   orvix_build_paths(<target> <name> <path> [<name> <path>]...)
# The file lies apart from the target's sources, in an object library the target links, so the
# ThreadSanitizer tree's pick of test files (which reads them while configuring, before this file is
# written) and the batching never see it.
function(orvix_build_paths target)
  set(text "// Generated by orvix_build_paths() (cmake/OrvixBatching.cmake): the absolute paths ${target} reads.\n")
  string(APPEND text "namespace BuildPaths\n{\n")
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "orvix_build_paths(${target}): give a name and a path for each constant")
  endif()
  while(pairs)
    list(POP_FRONT pairs name path)
    # A raw string, so that a checkout whose path holds quotes or backslashes still reads right.
    string(APPEND text "extern const char* const ${name};\nconstinit const char* const ${name} = R\"orvix_path(${path})orvix_path\";\n")
  endwhile()
  string(APPEND text "}\n")
  set(source "${CMAKE_BINARY_DIR}/build-paths/${target}.cpp")
  file(GENERATE OUTPUT "${source}" CONTENT "${text}")
  add_library(${target}-build-paths OBJECT "${source}")
  set_source_files_properties("${source}" PROPERTIES GENERATED TRUE)
  orvix_target_defaults(${target}-build-paths)
  target_link_libraries(${target} PRIVATE ${target}-build-paths)
endfunction()

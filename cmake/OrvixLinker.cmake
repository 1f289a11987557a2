# Every binary links with lld: with the default linker the links were most of a warm build's time
# (a relink of six large test binaries took 13 s at four jobs, 5 s with lld). mold links about as
# fast and can be chosen; "default" leaves the compiler's own linker.
set(ORVIX_LINKER "lld" CACHE STRING "Linker of every binary: lld, mold or default (the compiler's own)")
if(NOT ORVIX_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=${ORVIX_LINKER}" ORVIX_LINKER_${ORVIX_LINKER}_WORKS)
  if(ORVIX_LINKER_${ORVIX_LINKER}_WORKS)
    add_link_options(-fuse-ld=${ORVIX_LINKER})
  else()
    message(WARNING "The ${ORVIX_LINKER} linker is not installed (tools/install-deps installs lld); linking with the compiler's own")
  endif()
endif()

# Debug information in .dwo files beside the objects (-gsplit-dwarf): the linker reads and copies
# only the line tables, which took a relink of six large test binaries from 16 s to 9 s of link time
# (at four jobs, with lld). ccache keeps each .dwo with its object, and tools/check-batches reads it.
# The sanitizer trees keep their debug information in the binaries: their reports are symbolized
# from it, and a cached object's .dwo is named by the folder of the checkout that compiled it first.
if(ORVIX_SANITIZE OR ORVIX_BUILD_FUZZ)
  set(_orvix_split_dwarf_default OFF)
else()
  set(_orvix_split_dwarf_default ON)
endif()
option(ORVIX_SPLIT_DWARF "Keep debug information in .dwo files beside the objects, out of the links" ${_orvix_split_dwarf_default})
if(ORVIX_SPLIT_DWARF)
  add_compile_options(-gsplit-dwarf)
endif()

# The sanitizer trees are the largest on disk (a hundred binaries of about 120 MB in the address
# tree), and CI builds them on a shared disk. The address tree links position-dependent
# executables, which drops the dynamic relocations of the sanitizer's tables; the thread sanitizer
# keeps its position-independent executables. The thread tree compresses its debug sections at link
# time. The address tree does not: its leak checker symbolizes the stacks of the leaks it matches
# against the suppressions at every exit of a process that holds one (every player program the
# tests start that runs scripts, every fuzz target), and llvm-symbolizer took 0.65 s to open a
# compressed player and 0.3 s a plain one, a quarter larger.
if(ORVIX_SANITIZE OR ORVIX_BUILD_FUZZ)
  if("thread" IN_LIST ORVIX_SANITIZE)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" ORVIX_LINKER_COMPRESSES_DEBUG)
    if(ORVIX_LINKER_COMPRESSES_DEBUG)
      add_link_options(-Wl,--compress-debug-sections=zlib)
    endif()
  else()
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  endif()
endif()

# The static libraries are thin archives: an index and the paths of their objects, which stay where
# the compiler wrote them. A full archive copied every object once more (about 110 MB for the
# game's data library alone), and the copies took a warm build's archive steps to a minute of disk
# traffic in the main tree; lld reads the objects through the index as it reads a full archive.
# Nothing installs or ships these libraries, so they never leave their build folder.
foreach(_orvix_lang C CXX)
  set(CMAKE_${_orvix_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${_orvix_lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# Compiles go through ccache when it is installed. The launcher carries the settings that let a
# checkout in another folder reuse the same entries (paths below the checkout rewritten relative,
# the build folder left out of the hash), so a hand-run `cmake --build` hits the cache the same way
# the scripts do; and the sloppiness ccache needs to cache compiles that use a precompiled header
# (the test code's, see cmake/OrvixTesting.cmake) and the compile that makes it: no source of ours
# uses the date or time macros. A launcher given on the command line (even an empty one) is left
# alone.
option(ORVIX_CCACHE "Compile through ccache when it is installed" ON)
if(ORVIX_CCACHE AND NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED CMAKE_C_COMPILER_LAUNCHER)
  find_program(ORVIX_CCACHE_PROGRAM ccache)
  if(ORVIX_CCACHE_PROGRAM)
    set(_orvix_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
      ${ORVIX_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${_orvix_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_orvix_launcher})
  endif()
endif()

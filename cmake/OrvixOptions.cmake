# Compiler flags shared by every Orvix target. Targets opt in through orvix_target_defaults().
add_library(orvix_build_flags INTERFACE)
target_compile_options(orvix_build_flags INTERFACE -Wall -Wextra)
if(ORVIX_WERROR)
  target_compile_options(orvix_build_flags INTERFACE -Werror)
endif()
target_include_directories(orvix_build_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(ORVIX_MEMORY_PASSTHROUGH)
  target_compile_definitions(orvix_build_flags INTERFACE ORVIX_MEMORY_PASSTHROUGH=1)
endif()

if(ORVIX_SANITIZE)
  string(REPLACE ";" "," _orvix_san "${ORVIX_SANITIZE}")
  # -O1 keeps sanitizer builds quick to compile and their reports readable. g++'s -Og (the thread
  # tree) compiles its libraries in a sixth less time than -O1 and runs about as fast; clang's -Og is
  # its -O1.
  if("thread" IN_LIST ORVIX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(_orvix_san_opt -Og)
  else()
    set(_orvix_san_opt -O1)
  endif()
  add_compile_options(-fsanitize=${_orvix_san} -fno-omit-frame-pointer -fno-sanitize-recover=all ${_orvix_san_opt})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang's fast instruction selector, which -O0 uses, for the optimised code too: the IR
    # optimisations that make the tests quick still run, and the code it selects ran the asan tests
    # in the same time (191 s) while the engine's -O1 libraries compiled in a tenth less.
    add_compile_options("SHELL:-mllvm -fast-isel")
    if("address" IN_LIST ORVIX_SANITIZE)
      # Use-after-return detection is off at run time unless the environment asks for it (clang 14's
      # default), so its fake-stack code in every function would be compiled for nothing.
      add_compile_options(-fsanitize-address-use-after-return=never)
    endif()
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports false maybe-uninitialized warnings inside the standard library when instrumented.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=${_orvix_san})
  if("thread" IN_LIST ORVIX_SANITIZE)
    add_compile_definitions(ORVIX_TSAN=1)
  endif()
  if("address" IN_LIST ORVIX_SANITIZE)
    add_compile_definitions(ORVIX_ASAN=1)
  endif()
endif()

# The environment of the tools the build itself runs (the data builder, the fuzz targets writing
# their seeds): under the address sanitizer their leak check at exit knows what the tests' does.
set(ORVIX_TOOL_RUN_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/Support/lsan.supp")

if(ORVIX_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORVIX_BUILD_FUZZ needs clang (libFuzzer)")
  endif()
  if("thread" IN_LIST ORVIX_SANITIZE)
    message(FATAL_ERROR "ORVIX_BUILD_FUZZ goes with AddressSanitizer, not ThreadSanitizer")
  endif()
  # Every library carries the fuzzer's coverage hooks, so the AddressSanitizer tree serves the
  # tests and the fuzz targets alike; only the fuzz executables link libFuzzer itself.
  add_compile_options(-fsanitize=fuzzer-no-link)
  if(NOT ORVIX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# In the sanitizer trees the script code, the data tools and the fuzz targets' own code compile
# unoptimised. The script libraries are thousands of small generated functions (each method's
# member entry and direct-call trampoline, each class's table), so their compile is mostly the
# optimiser's and the instruction selector's per-function work, which -O0 skips: in one cold asan
# build they took 550 s of compile at -O1 and 227 s at -O0, while the tests' processor time grew
# from 459 s to 551 s (the game's and the host's player tests run the scripts). The engine's other
# libraries stay at -O1: at -O0 they too compile in half the time, but the tests then took twice
# theirs (1,019 s), as much as the compile saved. That time is not spread evenly, though: sampled
# with perf over a whole asan test run, the folders below took under 0.6% of its processor time each
# even unoptimised, together about 4% (some 20 processor-seconds), while the sixteen added last
# compile in 230 processor-seconds at -O0 against 450 at -O1; so in the clang tree (where -O0
# compiles in about half the time of -O1; g++'s -Og of the thread tree already compiles as fast as
# its -O0) they compile unoptimised too. A folder whose unoptimised code costs the tests more than
# its optimisation costs the compile leaves the list. The fuzz targets of these folders then run at
# a half to nine tenths of their rate, so the engine's readers of network data (the legacy network's
# messages and transport, the host's HTTP, downloads, web streams, the download cache's streams and
# downloaded bundles) keep their optimisation although the tests spend little time in them: at -O0
# their fuzz targets ran at a third to a half. The tools run once per build or test; the fuzz
# targets' own code is a thin harness around the engine code whose coverage guides them.
set(ORVIX_SANITIZER_COLD_FOLDERS Classes Plugins/ForceTouch
  Platform/FontKit Platform/KitLoader Platform/LzmaDecoder Platform/Metal Platform/PhysicsKit
  Platform/Tessellator Platform/Services/AdMediation Platform/Services/Analytics
  Platform/Services/Backend Platform/Services/Capture Platform/Services/Delivery Platform/Services/GameService
  Platform/Services/Interstitial Platform/Services/Media Platform/Services/PlatformAds
  Platform/Services/Social Platform/Services/Transport
  Runtime/AnimationBindings Runtime/AnimationClips Runtime/Files Runtime/GameService Runtime/GfxDevice
  Runtime/GfxDeviceGLES Runtime/GfxDeviceMetal Runtime/GfxDeviceThreaded Runtime/GI Runtime/GUIElement
  Runtime/IMGUI Runtime/IMGUIModule Runtime/Image Runtime/Kinetra Runtime/Lighting Runtime/Meshes
  Runtime/Particles Runtime/Physics Runtime/Physics2D Runtime/Platform/iOS Runtime/PlatformBridge
  Runtime/ProceduralTextures Runtime/RealtimeGIInput Runtime/Renderers Runtime/Rendering Runtime/Sprites
  Runtime/Text Runtime/Textures Runtime/Vertex)
function(orvix_sanitizer_unoptimised_code)
  if(NOT ORVIX_SANITIZE AND NOT ORVIX_BUILD_FUZZ)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY ORVIX_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${source_dir}")
    if(rel MATCHES "^(Scripts|tools|fuzz)(/|$)")
      target_compile_options(${target} PRIVATE -O0)
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND rel IN_LIST ORVIX_SANITIZER_COLD_FOLDERS)
      target_compile_options(${target} PRIVATE -O0)
    endif()
  endforeach()
endfunction()

# Every Orvix library and executable links this for the shared warnings and include root; the top
# level batches their sources once every folder has added them.
function(orvix_target_defaults target)
  target_link_libraries(${target} PRIVATE orvix_build_flags)
  set_property(GLOBAL APPEND PROPERTY ORVIX_TARGETS ${target})
endfunction()

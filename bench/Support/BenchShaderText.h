// The vertex and fragment programs of a benchmark's pass, as string-literal text to splice into a
// shader's source. They are tagged as OpenGL ES text, so the null device the benchmarks draw on
// builds no program for them and says nothing, as it does in batch mode; untagged text would log
// "Failed to create a shader variant" on every draw.
#pragma once

#define ORVIX_BENCH_PASS_PROGRAMS "Program \"vp\" { SubProgram { \"!!GLES\" } } Program \"fp\" { SubProgram { \"!!GLES\" } }"

// The fuzz targets' table in the one fuzz program (generated from the build's list of targets).
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzTarget
{
    const char* name;
    int (*testOneInput)(const uint8_t* data, size_t size);
    // Null for a target without its own.
    int (*initialize)(int* argc, char*** argv);
    size_t (*customMutator)(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
};

extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;

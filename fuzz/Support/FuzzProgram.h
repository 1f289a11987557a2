// The table of a fuzz program's targets (generated from the build's list of the targets of its folder).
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

// The GI fuzz targets' input file: the bytes as a memory file, opened for a stream over it.
#pragma once

#include <cstddef>
#include <cstdint>

class FileAccessor;

// Mounts the memory file system once.
void StartGIFuzzing();
// Replaces "mem:/gi/input" with the bytes and opens it; false when it cannot be opened.
bool OpenGIFuzzInput(FileAccessor& file, const uint8_t* data, size_t size);

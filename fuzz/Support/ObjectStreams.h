// An object's stored bytes as the streamed write produces them, for the seeds of the targets that
// read objects from bytes.
#pragma once

#include <cstdint>
#include <vector>

class Object;

// In the machine's byte order, or reversed as a big-endian machine would have written it.
std::vector<uint8_t> WriteObjectStream(Object& object, bool swapped);

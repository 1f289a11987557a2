// FNV1aHash: the engine's 32-bit hash of NUL-terminated names.
#pragma once

#include <cstdint>

// FNV-1a over the characters taken as signed bytes, then a final avalanche; any thread may call it.
uint32_t FNV1aHash(const char* text);

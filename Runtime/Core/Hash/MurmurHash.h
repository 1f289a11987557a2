// MurmurHash2A (32-bit) and MurmurHash64A (64-bit), the engine's lookup-table hashes.
#pragma once

#include <cstddef>
#include <cstdint>

// Seeds the engine hashes with; changing one changes every stored key built with it.
const uint32_t kShaderPropertyHashSeed = 0x9747b28c;
const uint32_t kScriptCacheHashSeed = 0xd00dd00d;
const uint32_t kPlaneCacheSeedLow = 0x186726fe;
const uint32_t kPlaneCacheSeedHigh = 0xdeadbeef;

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);

// The 64-bit seed is (seedHigh << 32) | seedLow.
uint64_t MurmurHash64A(const void* data, size_t length, uint32_t seedLow, uint32_t seedHigh);

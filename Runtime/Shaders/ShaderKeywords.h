// Shader keywords: every keyword name the process meets gets a small index, fixed for the run, so
// a set of enabled keywords is a 128-bit set. The built-in keywords are registered first.
#pragma once

#include <cstdint>

enum { kMaxShaderKeywords = 128, kBuiltinShaderKeywordCount = 31 };

struct ShaderKeywordSet
{
    uint32_t bits[4] = { 0, 0, 0, 0 };

    void Enable(int32_t index) { bits[index / 32] |= 1u << (index % 32); }
    bool IsEnabled(int32_t index) const { return (bits[index / 32] & (1u << (index % 32))) != 0; }
};

// Creates the registry with the built-in keywords; nothing when it exists.
void InitShaderKeywords();
void CleanupShaderKeywords();
bool AreShaderKeywordsInitialized();
// The index of the name, registering it when new. Past 128 names the limit is logged once and
// 127 answered. The registry must exist (-1, logged, otherwise).
int32_t GetShaderKeywordIndex(const char* name);
// The name of an index; "" when no name has it. Creates the registry when missing.
const char* GetShaderKeywordName(int32_t index);
int32_t GetShaderKeywordCount();

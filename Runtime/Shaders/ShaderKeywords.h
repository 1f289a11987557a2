// Shader keywords: every keyword name the process meets gets a small index, fixed for the run, so
// a set of enabled keywords is a 128-bit set. The built-in keywords are registered first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum { kMaxShaderKeywords = 128, kBuiltinShaderKeywordCount = 31 };

struct ShaderKeywordSet
{
    uint32_t bits[4] = { 0, 0, 0, 0 };

    // Indices outside 0..127 (a refused keyword is -1) belong to no set.
    void Enable(int32_t index)
    {
        if (index >= 0 && index < 128)
            bits[index / 32] |= 1u << (index % 32);
    }
    void Disable(int32_t index)
    {
        if (index >= 0 && index < 128)
            bits[index / 32] &= ~(1u << (index % 32));
    }
    bool IsEnabled(int32_t index) const { return index >= 0 && index < 128 && (bits[index / 32] & (1u << (index % 32))) != 0; }
    bool operator==(const ShaderKeywordSet& other) const
    {
        return bits[0] == other.bits[0] && bits[1] == other.bits[1] && bits[2] == other.bits[2] && bits[3] == other.bits[3];
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }
};

// Creates the registry with the built-in keywords; nothing when it exists.
void InitShaderKeywords();
void CleanupShaderKeywords();
bool AreShaderKeywordsInitialized();
// The index of the name, registering it when new. Past 128 names the limit is logged once and -1
// answered, so the refused keyword joins no set (sharing bit 127 would switch on another
// keyword's variants). The registry must exist (-1, logged, otherwise).
int32_t GetShaderKeywordIndex(const char* name);
// The name of an index; "" when no name has it. Creates the registry when missing.
const char* GetShaderKeywordName(int32_t index);
int32_t GetShaderKeywordCount();

// Splits at single spaces (tabs and line breaks belong to names); empty pieces are skipped.
void ParseShaderKeywords(const char* text, ShaderKeywordSet& out);
// The names of the set bits, sorted byte-wise.
void GetShaderKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& out);
// The sorted names joined by single spaces; "" for the empty set.
void ShaderKeywordsToString(const ShaderKeywordSet& set, std::string& out);
int32_t CountShaderKeywords(const ShaderKeywordSet& set);

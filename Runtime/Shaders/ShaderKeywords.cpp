// The keyword registry: names to dense indices in registration order, the built-in keywords first.
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Orders keys by their characters. The default order for const char* compares addresses, so a
    // lookup with a caller's string would miss the registry's copy.
    struct KeywordLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };

    // Keys are the registry's own copies of the names.
    typedef std::map<const char*, int32_t, KeywordLess, LabelAllocator<std::pair<const char* const, int32_t>, kMemShader>> KeywordMap;

    // Null means that there is no registry.
    KeywordMap* s_Keywords = nullptr;

    // Other code relies on these indices (the shadow keywords mark shadow variants), so they are
    // registered first and in this order.
    const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
        "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE",
        "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
        "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_OFF", "LIGHTMAP_ON",
        "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON",
        "FOG_LINEAR", "FOG_EXP", "FOG_EXP2", "_EMISSION", "VERTEXLIGHT_ON",
        "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON", "ENABLE_LOD_FADE", "ORVIX_HDR_ON", "LOD_FADE_PERCENTAGE",
        "LOD_FADE_CROSSFADE",
    };

    // Copies the name because the key must outlive the caller's buffer. The name must be new: for
    // a known one the insert would do nothing, and the index returned here would be given again to
    // the next name.
    int32_t Register(const char* name)
    {
        const size_t length = std::strlen(name);
        char* copy = static_cast<char*>(ORVIX_MALLOC(kMemShader, length + 1));
        std::memcpy(copy, name, length + 1);
        // The size before the insert is the next free index: the built-ins take 0 to 30 and the
        // first other keyword gets 31.
        const int32_t index = static_cast<int32_t>(s_Keywords->size());
        s_Keywords->insert(std::make_pair(copy, index));
        return index;
    }
}

void InitShaderKeywords()
{
    if (s_Keywords != nullptr)
        return;
    s_Keywords = ORVIX_NEW(KeywordMap, kMemShader)();
    for (const char* name : kBuiltinKeywords)
        Register(name);
}

// Ends the validity of every index and name pointer handed out. After a new InitShaderKeywords the
// built-ins get their old indices back, but other keywords are numbered by the new order of
// registration.
void CleanupShaderKeywords()
{
    if (s_Keywords == nullptr)
        return;
    // The keys are freed first, while the map can still be walked; destroying the map does not
    // compare keys, so it never reads the freed text.
    for (const auto& entry : *s_Keywords)
        ORVIX_FREE(kMemShader, const_cast<char*>(entry.first));
    ORVIX_DELETE(s_Keywords, kMemShader);
    s_Keywords = nullptr;
}

bool AreShaderKeywordsInitialized()
{
    return s_Keywords != nullptr;
}

int32_t GetShaderKeywordIndex(const char* name)
{
    if (s_Keywords == nullptr || name == nullptr)
    {
        ErrorString("Shader keywords are looked up before the keyword registry exists");
        return -1;
    }
    KeywordMap::const_iterator found = s_Keywords->find(name);
    if (found != s_Keywords->end())
        return found->second;
    // The last index given out is 127, the highest bit a ShaderKeywordSet holds. Names already
    // known are found above even when the registry is full.
    if (s_Keywords->size() < kMaxShaderKeywords)
        return Register(name);

    std::string message = Format("Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to delete some shaders or make them use less keywords.\nKeywords used in project now:", static_cast<int>(kMaxShaderKeywords), name);
    for (const auto& entry : *s_Keywords)
    {
        message += ' ';
        message += entry.first;
    }
    LogMessageOnce(message, kError, 0);
    return -1;
}

// The map is ordered by name, so finding an index takes a walk over all entries. The pointer is
// the registry's own copy and lasts until CleanupShaderKeywords.
const char* GetShaderKeywordName(int32_t index)
{
    InitShaderKeywords();
    for (const auto& entry : *s_Keywords)
    {
        if (entry.second == index)
            return entry.first;
    }
    return "";
}

int32_t GetShaderKeywordCount()
{
    return s_Keywords != nullptr ? static_cast<int32_t>(s_Keywords->size()) : 0;
}

// Replaces the contents of out and registers names not met before. "FOG_EXP  SPOT" sets bits 21
// and 0; the empty piece between the two spaces is skipped.
void ParseShaderKeywords(const char* text, ShaderKeywordSet& out)
{
    out = ShaderKeywordSet();
    if (text == nullptr)
        return;
    std::string piece;
    for (const char* cursor = text;; ++cursor)
    {
        // The terminator takes the same branch as a space, so the last name is enabled before the
        // return.
        if (*cursor == ' ' || *cursor == '\0')
        {
            // A refused keyword comes back as -1, which Enable ignores.
            if (!piece.empty())
                out.Enable(GetShaderKeywordIndex(piece.c_str()));
            piece.clear();
            if (*cursor == '\0')
                return;
        }
        else
        {
            piece += *cursor;
        }
    }
}

void GetShaderKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& out)
{
    out.clear();
    for (int32_t i = 0; i < kMaxShaderKeywords; ++i)
    {
        if (set.IsEnabled(i))
            out.push_back(GetShaderKeywordName(i));
    }
    // Sorting makes the result independent of registration order, which can differ from run to
    // run.
    std::sort(out.begin(), out.end());
}

void ShaderKeywordsToString(const ShaderKeywordSet& set, std::string& out)
{
    std::vector<std::string> names;
    GetShaderKeywordNames(set, names);
    // Counts one separator per name, one more than needed, so the appends below do not reallocate:
    // "A" and "BC" reserve 5 for the 4 characters of "A BC".
    size_t length = 0;
    for (const std::string& name : names)
        length += name.size() + 1;
    out.clear();
    out.reserve(length);
    for (const std::string& name : names)
    {
        if (!out.empty())
            out += ' ';
        out += name;
    }
}

// Adds up the set bits of the four words, without needing the registry.
int32_t CountShaderKeywords(const ShaderKeywordSet& set)
{
    int32_t count = 0;
    for (uint32_t word : set.bits)
        count += std::popcount(word);
    return count;
}

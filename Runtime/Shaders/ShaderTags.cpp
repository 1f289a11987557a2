// The tag registry and the render-queue texts.
#include "Runtime/Shaders/ShaderTags.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Interns tag texts in one map and turns render-queue texts into numbers. The map's ordering
    // folds ASCII letters, so spellings that differ only in case share one entry and one ID.
    // InitShaderTags has to run before GetShaderTagID; CleanupShaderTags drops the map, and a
    // later start numbers from 0 again. The queue and dimension helpers read constant tables and
    // need no registry.
    struct TagLess
    {
        bool operator()(const std::string& a, const std::string& b) const
        {
            const size_t n = a.size() < b.size() ? a.size() : b.size();
            for (size_t i = 0; i < n; ++i)
            {
                // Only A to Z are folded, whatever the locale. The unsigned cast gives bytes from
                // 128 up the same order whether or not char is signed.
                const unsigned char ca = static_cast<unsigned char>(a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i]);
                const unsigned char cb = static_cast<unsigned char>(b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i]);
                if (ca != cb)
                    return ca < cb;
            }
            // With an equal common part the shorter text sorts first, "Vertex" before "VertexLM".
            // Equal lengths make neither less, which the map treats as the same key.
            return a.size() < b.size();
        }
    };

    typedef std::map<std::string, int32_t, TagLess, LabelAllocator<std::pair<const std::string, int32_t>, kMemShader>> TagMap;
    TagMap* s_Tags = nullptr;

    // A text's position is its ID, so the order must match BuiltinShaderTag: "QUEUE" is at 7, as
    // is kTagQueue. Two texts equal but for case would shift every later ID.
    const char* const kBuiltinTags[PassForge::kBuiltinShaderTagCount] = {
        "LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM",
        "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
    };

    struct QueueName
    {
        const char* name;
        int32_t queue;
    };
    // Names are in upper case because ParseRenderQueue compares them with upper-cased text. None
    // is a prefix of another, so their order does not matter.
    const QueueName kQueueNames[] = {
        { "BACKGROUND", 1000 }, { "GEOMETRY", 2000 }, { "ALPHATEST", 2450 }, { "TRANSPARENT", 3000 }, { "OVERLAY", 4000 },
    };

    const char* const kDimensionNames[] = { "NONE", "1D", "2D", "3D", "cubemap", "any" };
}

namespace PassForge
{
    void InitShaderTags()
    {
        if (s_Tags != nullptr)
            return;
        s_Tags = ORVIX_NEW(TagMap, kMemShader)();
        // The map is still empty, so these take IDs 0 to 11 in array order.
        for (const char* text : kBuiltinTags)
            GetShaderTagID(text);
    }

    void CleanupShaderTags()
    {
        ORVIX_DELETE(s_Tags, kMemShader);
        s_Tags = nullptr;
    }

    int32_t GetShaderTagID(const char* text)
    {
        if (s_Tags == nullptr || text == nullptr)
        {
            ErrorString("Shader tags are looked up before the tag registry exists");
            return -1;
        }
        const std::string key(text);
        TagMap::const_iterator found = s_Tags->find(key);
        if (found != s_Tags->end())
            return found->second;
        // The size before the insertion is the next free ID: 12 for the first text after the
        // built-in ones. This stays unique because entries are never erased singly.
        const int32_t id = static_cast<int32_t>(s_Tags->size());
        s_Tags->insert(std::make_pair(key, id));
        return id;
    }

    std::string GetShaderTagName(int32_t id)
    {
        if (s_Tags != nullptr)
        {
            // The map is ordered by text, so finding an ID means walking it.
            for (const auto& entry : *s_Tags)
            {
                if (entry.second == id)
                    return entry.first;
            }
        }
        return "<unknown tag>";
    }

    std::string MakeUpperCase(const char* text)
    {
        // std::string must not be built from null, so null counts as empty text.
        std::string result(text != nullptr ? text : "");
        for (char& c : result)
        {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        }
        return result;
    }

    bool ParseRenderQueue(const char* text, int32_t& queue)
    {
        const std::string upper = MakeUpperCase(text);
        for (const QueueName& entry : kQueueNames)
        {
            const size_t length = std::strlen(entry.name);
            // compare stops at the end of a shorter text, so "GEO" does not match "GEOMETRY", and
            // empty text matches nothing.
            if (upper.compare(0, length, entry.name) != 0)
                continue;
            if (upper.size() == length)
            {
                queue = entry.queue;
                return true;
            }
            const char* start = upper.c_str() + length;
            char* end = nullptr;
            // The sign belongs to the number: "TRANSPARENT-5" leaves "-5" and gives 2995,
            // "GEOMETRY+10" gives 2010.
            const long offset = std::strtol(start, &end, 10);
            // strtol reports no digits by leaving end at the start.
            if (end != start)
            {
                queue = entry.queue + static_cast<int32_t>(offset);
                return true;
            }
        }
        return false;
    }

    const char* GetTextureDimensionName(int32_t dimension)
    {
        return dimension >= 0 && dimension <= 5 ? kDimensionNames[dimension] : "NONE";
    }
}

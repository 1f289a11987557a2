// Interning shader property names and naming their indices.
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstring>
#include <mutex>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"

namespace
{
    const char* const kNotInitializedName = "<noninit>";
    constexpr int32_t kInitialPendingCapacity = 500;

    // The queue is a plain array that starts at 500 entries and doubles when full, so the 501st
    // request grows it to 1000. Each entry keeps the two pointers as given, without copying the
    // text, so both the object and its text must outlive the wait.
    void AppendPending(ShaderPropertyNameRegistry& registry, FastPropertyName* object, const char* name)
    {
        if (registry.pendingCount == registry.pendingCapacity)
        {
            const int32_t capacity = registry.pendingCapacity == 0 ? kInitialPendingCapacity : registry.pendingCapacity * 2;
            registry.pending = static_cast<PendingPropertyName*>(ORVIX_REALLOC(kMemShader, registry.pending, sizeof(PendingPropertyName) * static_cast<size_t>(capacity)));
            registry.pendingCapacity = capacity;
        }
        registry.pending[registry.pendingCount++] = PendingPropertyName{ object, name };
    }

    int32_t Tagged(int32_t index, uint32_t tag)
    {
        // The tag fills the top two bits and the index keeps the lower 30: matrix 5 becomes
        // 0x80000005, which is negative as an int32_t.
        return static_cast<int32_t>(static_cast<uint32_t>(index) | tag);
    }
}

// The caller must hold the property name lock. This function doesn't take it, because a std::mutex
// can't be locked again by the thread that holds it.
void InternPropertyNameLocked(FastPropertyName& object, const char* name)
{
    ShaderPropertyNameRegistry& registry = GetShaderPropertyNameRegistry();
    if (registry.nameMap == nullptr)
    {
        AppendPending(registry, &object, name);
        return;
    }
    // A null text leaves the object's index as it was, which is -1 for a fresh object.
    if (name == nullptr)
        return;
    PropertyNameMap::const_iterator found = registry.nameMap->find(name);
    if (found != registry.nameMap->end())
    {
        object.index = found->second;
        return;
    }

    const size_t length = std::strlen(name);
    // The registry keeps its own copy of the text, so once it has started the caller may pass a
    // temporary string.
    char* copy = static_cast<char*>(ORVIX_MALLOC(kMemShader, length + 1));
    std::memcpy(copy, name, length + 1);

    // Built-in parameters are tried before a plain index is given out. Their tagged index goes
    // into the map only, since their names are read from the built-in tables and not from the name
    // table.
    int32_t builtin = FindBuiltinVectorParam(copy);
    if (builtin >= 0)
    {
        object.index = Tagged(builtin, FastPropertyName::kBuiltinVectorTag);
    }
    else if ((builtin = FindBuiltinMatrixParam(copy)) >= 0)
    {
        object.index = Tagged(builtin, FastPropertyName::kBuiltinMatrixTag);
    }
    else if ((builtin = FindBuiltinTextureParam(copy)) >= 0)
    {
        object.index = Tagged(builtin, FastPropertyName::kBuiltinTextureTag);
    }
    else
    {
        // The table is indexed by the plain index and grows with null entries: for index 7 and a
        // table of 5, it is resized to 8 and entry 7 gets the text.
        object.index = registry.nextFreeIndex++;
        const size_t position = static_cast<size_t>(object.index);
        PropertyNameTable& table = *registry.nameTable;
        if (table.size() <= position)
            table.resize(position + 1, nullptr);
        table[position] = copy;
    }
    // The find above and this insert run under one hold of the lock, so the key is new and the
    // map keeps the copy (it is freed at clean-up with the map).
    registry.nameMap->emplace(static_cast<const char*>(copy), object.index);
}

void FastPropertyName::Init(const char* name)
{
    std::lock_guard<std::mutex> lock(GetShaderPropertyNameLock());
    InternPropertyNameLocked(*this, name);
}

FastPropertyName MakePropertyName(const char* name)
{
    std::lock_guard<std::mutex> lock(GetShaderPropertyNameLock());
    // Start and interning share one hold of the lock, so the index is settled before the copy is
    // returned.
    if (GetShaderPropertyNameRegistry().nameMap == nullptr)
        StartPropertyNamesLocked();
    FastPropertyName result;
    InternPropertyNameLocked(result, name);
    return result;
}

const char* FastPropertyName::GetName() const
{
    // This test must come before the switch: all bits of -1 are set, so it would otherwise pass
    // for a built-in texture at position 0x3FFFFFFF.
    if (index == -1)
        return kNotInitializedName;
    const uint32_t bits = static_cast<uint32_t>(index);
    const int32_t position = static_cast<int32_t>(bits & kIndexMask);
    const char* name = nullptr;
    switch (bits & kTagMask)
    {
        case kBuiltinVectorTag:
            name = GetBuiltinVectorParamName(position);
            break;
        case kBuiltinMatrixTag:
            name = GetBuiltinMatrixParamName(position);
            break;
        case kBuiltinTextureTag:
            name = GetBuiltinTextureParamName(position);
            break;
        default:
        {
            // An insert on another thread may grow the table and move its storage.
            std::lock_guard<std::mutex> lock(GetShaderPropertyNameLock());
            // The lock guards the table's storage only. The text found is a separate allocation
            // that doesn't move when the table grows, so it can be returned after the lock is
            // gone.
            const PropertyNameTable* table = GetShaderPropertyNameRegistry().nameTable;
            if (table != nullptr && static_cast<size_t>(position) < table->size())
                name = (*table)[static_cast<size_t>(position)];
            break;
        }
    }
    return name != nullptr ? name : kNotInitializedName;
}

uint32_t FastPropertyName::ComputeNameHash(const char* name)
{
    if (name == nullptr)
        return Crc32(nullptr, 0) & 0x0FFFFFFFu;
    // The mask drops the top four bits: a CRC of 0xCBF43926 gives the hash 0x0BF43926.
    return Crc32(name, std::strlen(name)) & 0x0FFFFFFFu;
}

int32_t FastPropertyName::FindByHash(uint32_t hash)
{
    std::lock_guard<std::mutex> lock(GetShaderPropertyNameLock());
    const PropertyNameMap* map = GetShaderPropertyNameRegistry().nameMap;
    if (map == nullptr)
        return -1;
    int32_t result = -1;
    // The map is ordered by text and not by hash, so this hashes each interned name while holding
    // the lock. The loop runs to its end even after a match.
    for (const auto& entry : *map)
    {
        if (ComputeNameHash(entry.first) == hash)
            result = entry.second;
    }
    return result;
}

// The process-wide map from texture IDs to API texture objects.
#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    typedef IntHashMap<intptr_t, kMemGfxDevice> Map;

    // Written by device start-up and clean-up on the main thread; the device thread reads it.
    Map* s_Map = nullptr;

    const int32_t kEmptyKey = -1;
    const int32_t kDeletedKey = -2;
}

void TextureIdMap::Create()
{
    if (s_Map != nullptr)
        return;
    s_Map = ORVIX_NEW(Map, kMemGfxDevice)();
    s_Map->set_empty_key(kEmptyKey);
    s_Map->set_deleted_key(kDeletedKey);
    // Rebuilds the table once with its final settings, as every other table of the engine does.
    RehashIntHashMap(*s_Map);
}

void TextureIdMap::Destroy()
{
    ORVIX_DELETE(s_Map, kMemGfxDevice);
    s_Map = nullptr;
}

bool TextureIdMap::Exists()
{
    return s_Map != nullptr;
}

void TextureIdMap::Update(TextureID id, intptr_t nativeTexture)
{
    if (s_Map == nullptr || id == kEmptyKey || id == kDeletedKey)
    {
        ErrorString(Format("Texture ID %d cannot be registered with a native texture", id));
        return;
    }
    (*s_Map)[id] = nativeTexture;
}

intptr_t TextureIdMap::Query(TextureID id)
{
    if (s_Map == nullptr || id == kEmptyKey || id == kDeletedKey)
        return 0;
    Map::const_iterator found = s_Map->find(id);
    return found != s_Map->end() ? found->second : 0;
}

void TextureIdMap::Remove(TextureID id)
{
    if (s_Map == nullptr || id == kEmptyKey || id == kDeletedKey)
        return;
    s_Map->erase(id);
}

size_t TextureIdMap::GetCount()
{
    return s_Map != nullptr ? s_Map->size() : 0;
}

size_t TextureIdMap::GetBucketCount()
{
    return s_Map != nullptr ? s_Map->bucket_count() : 0;
}

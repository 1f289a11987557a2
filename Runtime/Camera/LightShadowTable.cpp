/*
 * Keeps shadow data by light instance ID and owns the shadow map in each entry. Insert takes over
 * the texture it is given, Find lends out a pointer to the stored entry, and Clear returns every
 * map to the render buffer pool, which Destroy relies on before deleting the table.
 */
#include "Runtime/Camera/LightShadowTable.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Textures/RenderBufferManager.h"

namespace
{
    int32_t LightKey(const Object* light)
    {
        // Every null light shares key 0.
        return light != nullptr ? light->GetInstanceID() : 0;
    }

    void ReleaseShadowMap(RenderTexture* texture)
    {
        if (texture == nullptr)
            return;
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(texture);
    }
}

LightShadowTable* LightShadowTable::Create()
{
    return ORVIX_NEW(LightShadowTable, kMemShadow)();
}

void LightShadowTable::Destroy(LightShadowTable* table)
{
    if (table == nullptr)
        return;
    table->Clear();
    ORVIX_DELETE(table, kMemShadow);
}

void LightShadowTable::Clear()
{
    for (Entry& entry : m_Entries)
        ReleaseShadowMap(entry.second.shadowMap);
    m_Entries.clear();
}

CachedShadowData* LightShadowTable::Find(const Object* light)
{
    auto it = m_Entries.find(LightKey(light));
    return it != m_Entries.end() ? &it->second : nullptr;
}

void LightShadowTable::Insert(const CachedShadowData& data, const Object* light)
{
    // emplace keeps an existing entry: if the light holds map A, inserting B sends B back to the
    // pool and Find still yields A.
    const bool inserted = m_Entries.emplace(LightKey(light), data).second;
    // The same texture stored twice must not go back twice.
    if (!inserted && data.shadowMap != m_Entries.find(LightKey(light))->second.shadowMap)
        ReleaseShadowMap(data.shadowMap);
}

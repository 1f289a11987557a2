// One camera's shadow maps for the length of one render: a light's rendered map and the receiver
// data that goes with it, found again by the next pass of the same render that needs the light.
// The table owns the maps between Insert and Clear and gives them back to the temporary pool.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class Object;
class RenderTexture;

// Copied in and out as a whole; the table reads only the map.
struct CachedShadowData
{
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
    int32_t cascadeCount = 0;
};

class LightShadowTable
{
public:
    static LightShadowTable* Create();
    // Gives back the remaining entries' maps, as Clear does, then frees the table.
    static void Destroy(LightShadowTable* table);

    // Gives every cached map back to the temporary pool and empties the table.
    void Clear();
    // The light's entry (key: its instance ID, 0 for null), or null.
    CachedShadowData* Find(const Object* light);
    // Stores a copy under the light's key. A light already present keeps its entry; the rejected
    // copy's map goes back to the pool, since nothing else would ever give it back.
    void Insert(const CachedShadowData& data, const Object* light);
    int32_t GetSize() const { return int32_t(m_Entries.size()); }

private:
    typedef std::pair<const int32_t, CachedShadowData> Entry;
    std::map<int32_t, CachedShadowData, std::less<int32_t>, LabelAllocator<Entry, kMemShadow>> m_Entries;
};

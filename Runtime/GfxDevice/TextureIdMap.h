// The process-wide map from texture IDs to API texture objects, shared by every device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace TextureIdMap
{
    // Created by device start-up: 32 buckets, empty key -1, deleted key -2, growth above half load
    // and shrinking below a fifth. A second call keeps the map.
    void Create();
    void Destroy();
    bool Exists();

    // Ignored (logged) before Create or for the two reserved keys.
    void Update(TextureID id, intptr_t nativeTexture);
    // 0 when the ID is not in the map.
    intptr_t Query(TextureID id);
    void Remove(TextureID id);
    size_t GetCount();
    size_t GetBucketCount();
}

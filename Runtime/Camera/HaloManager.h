// The light halos: one list of glowing discs, one entry a light, rewritten by handle. The rendering
// library's HaloRenderer draws them among the transparent geometry (render queue 3000).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

struct HaloEntry
{
    Vector3f position;
    ColorRGBA32 color;
    float size;
    int32_t handle;
    uint32_t layerMask;
};

class HaloManager
{
public:
    typedef std::vector<HaloEntry, LabelAllocator<HaloEntry, kMemRenderer>> HaloList;
    // One draw holds at most this many halos: 3120 × 21 vertices stay below 65536.
    static constexpr size_t kMaxHalosPerDraw = 3120;
    static constexpr int32_t kVerticesPerHalo = 21;
    static constexpr int32_t kRenderQueue = 3000;

    HaloManager();
    ~HaloManager();
    HaloManager(const HaloManager&) = delete;
    HaloManager& operator=(const HaloManager&) = delete;

    // A new entry at the origin, black and opaque, size 1, layer mask 1; its handle is the last
    // entry's plus one (1 for an empty list).
    int32_t AddHalo();
    // Erases the first entry with the handle, keeping the others' order; an unknown handle changes
    // nothing.
    void DeleteHalo(int32_t handle);
    // Rewrites the values of the first entry with the handle (the handle stays); an unknown handle
    // changes nothing. Never allocates.
    void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask);

    const HaloList& GetHalos() const { return m_Halos; }

private:
    HaloList m_Halos;
};

// Null before the graphics settings' post-registration hook and after its shut-down hook.
HaloManager* GetHaloManager();
void SetHaloManager(HaloManager* manager);

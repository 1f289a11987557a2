// The halo manager: the list of light halos the render manager draws for every camera. Lights keep
// one entry each and rewrite it by handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Camera/Renderable.h"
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

class HaloManager : public Renderable
{
public:
    typedef std::vector<HaloEntry, LabelAllocator<HaloEntry, kMemRenderer>> HaloList;
    // The most halos handed to one draw.
    static constexpr size_t kMaxHalosPerDraw = 3120;
    // Draws a run of halos; drawing lives with the graphics device.
    typedef void (*DrawFunction)(const HaloEntry* halos, size_t count, void* userData);

    HaloManager();
    ~HaloManager() override;

    // A new entry at the origin, black and opaque, size 1, layer mask 1; its handle is the last
    // entry's plus one (1 for an empty list).
    int32_t AddHalo();
    // Erases the first entry with the handle, keeping the others' order; an unknown handle changes
    // nothing.
    void DeleteHalo(int32_t handle);
    // Rewrites the values of the first entry with the handle (the handle stays); an unknown handle
    // changes nothing. Never allocates.
    void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask);

    // Hands the entries whose layer mask shares a bit with the camera's culling mask to the draw
    // function, at most kMaxHalosPerDraw at a time.
    void RenderRenderable(uint32_t cameraCullingMask) override;
    void SetDrawFunction(DrawFunction draw, void* userData);

    const HaloList& GetHalos() const { return m_Halos; }

private:
    HaloList m_Halos;
    HaloList m_Visible;
    DrawFunction m_Draw;
    void* m_DrawUserData;
};

// Null before the graphics settings' post-registration hook and after its shut-down hook.
HaloManager* GetHaloManager();
void SetHaloManager(HaloManager* manager);

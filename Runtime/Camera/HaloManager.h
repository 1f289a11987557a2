// The light halos: one list of glowing discs that the render loops draw among the transparent
// geometry (render queue 3000), all in one draw from the dynamic vertex buffer. Lights keep one
// entry each and rewrite it by handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Camera/Renderable.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

namespace Orvix { class Material; }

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
    // One draw holds at most this many halos: 3120 × 21 vertices stay below 65536.
    static constexpr size_t kMaxHalosPerDraw = 3120;
    static constexpr int32_t kVerticesPerHalo = 21;
    static constexpr int32_t kRenderQueue = 3000;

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

    // Draws the halos the current camera sees; nothing with a replacement shader or without the
    // "Hidden/Internal-Halo" shader.
    void RenderRenderable(CullOutput& output, ShaderPassContext& passContext) override;

    const HaloList& GetHalos() const { return m_Halos; }

private:
    Orvix::Material* GetMaterial();

    HaloList m_Halos;
    Orvix::Material* m_Material;
    bool m_MaterialTried;
};

// Writes the 21 strip vertices of one halo in view space (24 bytes each: position, colour,
// texture coordinates); false when the halo is too near or behind the camera. The colour fades
// to black within two sizes of the camera; linear says whether to convert it to linear space.
bool WriteHaloVertices(const HaloEntry& halo, const float viewPosition[3], bool linear, uint8_t* out);

// Null before the graphics settings' post-registration hook and after its shut-down hook.
HaloManager* GetHaloManager();
void SetHaloManager(HaloManager* manager);

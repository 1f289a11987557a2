// The light halos' draw: among the transparent geometry (render queue 3000), every halo the
// camera sees in one strip draw from the dynamic vertex buffer.
#pragma once

#include <cstdint>

#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Renderable.h"

namespace Orvix { class Material; }

class HaloRenderer : public Renderable
{
public:
    explicit HaloRenderer(const HaloManager& halos);
    ~HaloRenderer() override;
    HaloRenderer(const HaloRenderer&) = delete;
    HaloRenderer& operator=(const HaloRenderer&) = delete;

    // Draws the halos the draw's camera sees; nothing with a replacement shader or without the
    // "Hidden/Internal-Halo" shader.
    void RenderRenderable(const DrawContext& draw, CullOutput& output, ShaderPassContext& passContext) override;
    const HaloManager& GetHalos() const { return m_Halos; }

private:
    Orvix::Material* GetMaterial();

    const HaloManager& m_Halos;
    Orvix::Material* m_Material;
    bool m_MaterialTried;
};

// Writes the 21 strip vertices of one halo in view space (24 bytes each: position, colour,
// texture coordinates); false when the halo is too near or behind the camera. The colour fades
// to black within two sizes of the camera; linear says whether to convert it to linear space.
bool WriteHaloVertices(const HaloEntry& halo, const float viewPosition[3], bool linear, uint8_t* out);

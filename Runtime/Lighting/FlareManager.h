// The lens flares of every light that carries a flare asset: one entry per light, a brightness per
// entry for every camera with a flare layer, faded towards what that camera sees; the rendering
// library draws them (FlareRendering.h).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
class Flare;
struct ShaderPassContext;
namespace Orvix { class Material; }

struct FlareEntry
{
    // The light's colour times its intensity.
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    // World position, or for a directional flare the light's forward direction.
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t flareAsset = 0;
    int32_t layerMask = -1;
    int32_t ignoreLayers = -1;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    uint8_t directional = 0;
    uint8_t used = 1;
};

struct FlareVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24, "flare vertices are 24 bytes");

class FlareManager
{
public:
    typedef std::vector<float> BrightnessList;

    FlareManager();
    ~FlareManager();
    FlareManager(const FlareManager&) = delete;
    FlareManager& operator=(const FlareManager&) = delete;

    // Reuses the first unused entry (its brightness 0 for every camera), else appends one.
    int32_t AddFlare();
    void UpdateFlare(int32_t index, const Flare* flare, const Vector3f& position, bool directional, float brightness, const ColorRGBAf& color,
        float fadeSpeed, int32_t layerMask, int32_t ignoreLayers);
    void DeleteFlare(int32_t index);

    void AddCamera(const Camera& camera);
    void RemoveCamera(const Camera& camera);

    // Fades the current camera's brightness of each entry towards what it sees; nothing for a
    // camera without an array.
    void UpdateVisibility(Camera& camera, float deltaTime);

    const std::vector<FlareEntry>& GetFlares() const { return m_Flares; }
    // Null for a camera without a flare layer.
    const BrightnessList* GetCameraBrightness(const Camera& camera) const;

    // The "Hidden/Internal-Flare" material, looked up once (null without the shader).
    Orvix::Material* GetMaterial();

private:

    std::map<const Camera*, BrightnessList> m_CameraBrightness;
    std::vector<FlareEntry> m_Flares;
    Orvix::Material* m_Material;
    bool m_MaterialTried;
};

// Created on first use, freed by ReleaseFlareManager.
FlareManager& GetFlareManager();
FlareManager* GetFlareManagerPtr();
void ReleaseFlareManager();

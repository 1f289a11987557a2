// The light stage of the deferred paths: each light once into the light buffer, as a screen quad
// or its volume, stencil-marked first when the volume lies inside the depth range, restricted by
// stencil to the layers it lights and, for lightmapped lights, to the pixels still needing it.
#pragma once

#include <cstdint>

#include "Runtime/Rendering/LightVolumes.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Camera;
class GfxDevice;
class Light;
class RenderTexture;
struct ShaderPassContext;
namespace Orvix { class Material; }

// 0 realtime, 1 baked with lightmapping mode 1, 2 other lightmapped lights and area lights.
int32_t LightLightmapKind(const Light& light);

// The stencil state of one light pass.
struct LightPassStencil
{
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t operation;
    int32_t reference;
};
// Pass i (0 or 1) of a light of kind k with excluded bits X, after marking or not.
LightPassStencil ComputeLightPassStencil(int32_t kind, int32_t passIndex, uint32_t excludedBits, bool marked);
// How many passes a kind draws (1, 1, 2) and pass i's stencil offset (64 then 0 for kind 2).
int32_t LightPassCount(int32_t kind);
int32_t LightPassStencilOffset(int32_t kind, int32_t passIndex);

// The state one light stage shares between its lights.
struct DeferredLightStage
{
    Camera* camera = nullptr;
    GfxDevice* device = nullptr;
    ShaderPassContext* passContext = nullptr;
    Orvix::Material* material = nullptr;
    // Deferred shading: pass 0 with "_SrcBlend"/"_DstBlend" per HDR. Light prepass: pass 1 with
    // HDR, 0 without, blending as the pass says.
    bool prepass = false;
    bool hdr = false;
    RenderTexture* lightBuffer = nullptr;
    RenderSurfaceHandle lightColorSurface = nullptr;
    RenderSurfaceHandle depthSurface = nullptr;
    const LightLayerStencilMap* layers = nullptr;
    Vector4f fade;
    const DeviceStencilState* disabledStencil = nullptr;
};

void RenderDeferredLight(DeferredLightStage& stage, const DeferredLightRecord& record);
RenderTexture* SetupDeferredLightShadows(DeferredLightStage& stage, const DeferredLightRecord& record);
// Camera event 6, every light then the main light, camera event 7; sRGB writes off and the
// device matrices saved around it.
void RenderDeferredLights(DeferredLightStage& stage, const DeferredLightList& lights, const DeferredLightRecord& mainLight);

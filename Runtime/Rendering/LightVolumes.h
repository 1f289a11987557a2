// What the deferred shading and light prepass paths share around their lights: the map from the
// layers lights exclude to four stencil bits, a light's excluded stencil bits, the built-in light
// volume meshes and their draw, the stencil marking draw, the light cookie property and the list
// of lights (with their shadow maps) the light stages walk.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class Camera;
class GfxDevice;
class LightShadowTable;
class ShadowMapJobHeader;
struct CachedShadowData;
struct MinMaxAABB;
class Light;
class Mesh;
class RenderTexture;
class Texture;
struct ActiveLight;
struct ActiveLights;
struct CullOutput;
struct DeviceStencilState;
struct ShaderPassContext;
struct VertexChannelBindings;
namespace Orvix { class Material; }

enum : int32_t
{
    kLightLayerStencilBitCount = 4,
    // Stencil bits of a deferred pixel: 7 deferred object, 6 neither lightmapped nor probe-lit,
    // 5 beyond the shadow distance, 4 volume marking, 0-3 the light layer.
    kStencilDeferredObject = 128,
    kStencilRealtimeOnly = 64,
    kStencilBeyondShadows = 32,
    kStencilVolumeMark = 16,
    kStencilGBufferWriteMask = 0xEF,
};

struct LightLayerStencilMap
{
    uint32_t excludedLayers = 0;
    int32_t stencilBit[32];
    int32_t layerCount = 0;
};

// The first four layers of the mask, ascending, get stencil bits 3, 2, 1, 0; later ones none.
void BuildLightLayerStencilMap(LightLayerStencilMap& map, uint32_t excludedLayers);
// The stencil bits of the layers the light's culling mask leaves out (0 for an all-ones mask).
uint32_t LightLayerStencilMask(uint32_t cullingMask, const LightLayerStencilMap& map);
// The layers at least one enabled light leaves out (lights with mask 0 do not count).
uint32_t LayersExcludedByLights();

// One light of a light stage: its shadow map job, or the camera's cached map it reuses.
struct DeferredLightRecord
{
    const ActiveLight* light = nullptr;
    ShadowMapJobHeader* job = nullptr;
    CachedShadowData* reused = nullptr;
};
typedef std::vector<DeferredLightRecord, LabelAllocator<DeferredLightRecord, kMemTempAlloc>> DeferredLightList;

// The lights visible on screen, the main light apart (drawn last; left null without one); each
// shadowed light reuses the camera's cached map or gets its shadow map job (with shadows on). The
// jobs keep a pointer to the receiver bounds: they must outlive the records' jobs.
void PrepareDeferredLightShadows(DeferredLightList& list, DeferredLightRecord& mainLight, const ActiveLights& lights, CullOutput* output,
    LightShadowTable* table, const MinMaxAABB& receiverBounds);
// Hands every prepared job back.
void ReleaseDeferredLightShadows(DeferredLightList& list, DeferredLightRecord& mainLight);

// "_LightTexture0" on the material: the light's cookie, else the render settings' spot cookie.
Texture* SetLightCookieProperty(const Light& light, Orvix::Material& material);

// The three volume meshes, loaded once by name from the built-in resources.
struct LightVolumeMeshes
{
    Mesh* icosahedron = nullptr;
    Mesh* icosphere = nullptr;
    Mesh* pyramid = nullptr;
};
const LightVolumeMeshes& LoadLightVolumeMeshes();
// Forgets the meshes (their objects belong to the resource file).
void ForgetLightVolumeMeshes();
// Which volume a light is drawn with.
enum LightVolumeKind : int32_t
{
    kLightVolumeQuad = 0,
    kLightVolumeIcosahedron = 1,
    kLightVolumeIcosphere = 2,
    kLightVolumePyramid = 3,
};
LightVolumeKind ChooseLightVolume(const ActiveLight& light, bool quadOnly);
// Whether the light's sphere or cone mesh is loaded (directional lights have none).
bool HasLightVolumeMesh(const ActiveLight& light);
// The object matrix placing the unit volume mesh over the light.
Matrix4x4f LightVolumeMatrix(const ActiveLight& light, LightVolumeKind kind);

// Draws the light's sphere or cone, or a screen quad over its screen rectangle at the camera's near
// plane (directional lights, quadOnly, a missing mesh).
void DrawLightVolume(GfxDevice& device, Camera& camera, const ActiveLight& light, const VertexChannelBindings& channels, bool quadOnly);
// A quad over the viewport rectangle (x, y, width, height in 0..1) at the view depth.
void DrawLightScreenQuad(GfxDevice& device, Camera& camera, const float rect[4], float viewDepth, const VertexChannelBindings& channels);

// Pass 0 of the default material with colour writes off, no culling, depth test Less-or-equal
// without writes and a stencil that inverts bit 4 where the volume's depth test fails (compare
// Not-equal against the excluded bits X when X is not 0); reference X | R. The applied channels.
const VertexChannelBindings* SetupLightVolumeStencilPass(GfxDevice& device, ShaderPassContext& context, uint32_t excludedBits, uint32_t reference);
// Colour writes back on (One/Zero, mask 15).
void RestoreFullColorWrites(GfxDevice& device);
// Stencil test off (masks 0xFF, Always, Keep).
const DeviceStencilState* DisabledStencilState(GfxDevice& device);

// A built-in vector or matrix by its interned name (nothing for a plain name).
void SetBuiltinVectorByName(GfxDevice& device, const char* name, const Vector4f& value);
void SetBuiltinMatrixByName(GfxDevice& device, const char* name, const Matrix4x4f& value);

// The forward loop's shadow steps: receivers gathered per node, a shadow map prepared (or found in
// the camera's light shadow table) per shadowed light, the maps rendered and directional ones
// collected in screen space before the object passes, and the shadow values set per pass.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Meshes/BoundsGeometry.h"

class Camera;
class GfxDevice;
class RenderTexture;
class ShadowMapJobHeader;
struct ActiveLight;
struct CullOutput;
struct ForwardLightsBlock;
struct ShaderPassContext;
struct ShadowCullData;

struct ForwardShadowRecord
{
    const ActiveLight* light = nullptr;
    RenderTexture* texture = nullptr;
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;
    CachedShadowData* cached = nullptr;
    ShadowMapJobHeader* job = nullptr;
    uint8_t ownsTexture = 0;
};

struct ForwardShadowState
{
    typedef std::vector<ForwardShadowRecord, LabelAllocator<ForwardShadowRecord, kMemTempAlloc>> RecordList;

    // The device the loop draws on (BeginForwardShadows sets it).
    GfxDevice* device = nullptr;
    bool gather = false;
    const ShadowCullData* cullData = nullptr;
    Matrix4x4f worldToCamera;
    float shadowDistance = 0.0f;
    float fadeDistance = 0.0f;
    ForwardShadowRecord main;
    // The main shadowed light handed to the drawing (null: none).
    const ActiveLight* mainLight = nullptr;
    RecordList additional;
    bool soft = false;
};

// Receivers are gathered for opaque queues of cameras that use screen-space shadows.
void BeginForwardShadows(ForwardShadowState& state, GfxDevice& device, CullOutput* output, Camera* camera, bool opaque, const Matrix4x4f& worldToCamera);
// One node's receivers, right after its lights were assigned.
void GatherForwardShadowReceivers(ForwardShadowState& state, const AABB& worldBounds, bool receivesShadows, const ForwardLightsBlock& lights,
    bool additiveShadows);
void AddShadowReceiver(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& worldToCamera, ForwardShadowState::RecordList& records,
    float shadowDistance);
void PrepareForwardShadows(ForwardShadowState& state, CullOutput& output, Camera& camera);
// Before the object passes: fade values, every prepared map rendered (and collected), the camera's
// set-up restored when shadows were used.
void RenderForwardShadows(ForwardShadowState& state, Camera& camera, ShaderPassContext& passContext);
// The shadow values of a light for a receiving pass; false when it has no shadows there.
bool SetForwardLightShadows(ForwardShadowState& state, const ActiveLight& light, bool mainRecordAllowed, bool baseScreenSpace,
    ShaderPassContext& passContext, Camera& camera);
void SetForwardShadowProperties(ForwardShadowState& state, const ActiveLight& light, RenderTexture* texture, const Matrix4x4f& worldToShadow,
    ShaderPassContext& passContext, Camera& camera);
void ReleaseForwardShadowJobs(ForwardShadowState& state);

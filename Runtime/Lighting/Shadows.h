// Shadows of one camera's lights: caster culling on jobs during the cull, the shadow map job header
// that PrepareShadowMap fills and the shadow map job completes, the keywords, fade and cascade
// values receivers read, drawing the casters into the map and resolving directional shadows into
// a screen-space texture.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class Camera;
class GfxDevice;
class Light;
class RenderTexture;
class Shader;
struct CullLightData;
struct ShaderPassContext;
namespace Orvix { class Material; }

// ---- Caster culling -------------------------------------------------------------------------

enum : int32_t
{
    kMaxShadowCasterPlanes = 10,
    kMinNodesPerShadowCullJob = 4096,
};

struct ShadowCasterCullPlanes
{
    Plane planes[kMaxShadowCasterPlanes];
    int32_t count = 0;
};

// The per-light result of caster culling: one index list per node list, preallocated to the list's
// node count so the jobs never allocate.
struct ShadowedLight
{
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemTempJobAlloc>> IndexStorage;

    int32_t activeLightIndex = -1;
    CullIndexList casterLists[kCullListCount];
    IndexStorage storage[kCullListCount];
    JobFence cullFence;
    CullParams lightCullParams;
    Vector3f directionToLight;
    uint32_t occlusionQuery = 0;
};

// What a cull keeps of shadows: the camera data and the shadowed lights, directional ones first.
struct CullShadowData
{
    ShadowCullData cullData;
    std::vector<ShadowedLight, LabelAllocator<ShadowedLight, kMemTempJobAlloc>> lights;
    int32_t directionalCount = 0;
};

// The optional occlusion module's side of caster culling; without one the jobs use the plane test
// only.
// Not an upward call: the slot an occlusion-culling module would fill for shadow casters; no
// library of ours does.
struct ShadowOcclusionInterface
{
    // Writes the visible indices of [start, end) of the node list for the light's query into list.
    void (*queryRange)(uint32_t query, const SceneNode* nodes, const AABB* bounds, int32_t start, int32_t end, CullIndexList& list) = nullptr;
    uint32_t (*createQuery)(const Light& light) = nullptr;
    void (*freeQuery)(uint32_t query) = nullptr;
    // Appends the static occluders' bounds.
    void (*gatherStaticOccluderBounds)(std::vector<AABB>& out) = nullptr;
};
void SetShadowOcclusionInterface(const ShadowOcclusionInterface& occlusion);
const ShadowOcclusionInterface& GetShadowOcclusionInterface();

void PrepareShadowCullData(Camera& camera, const Vector3f& cameraPosition, const void* replacementShader, int32_t replacementTag,
    const CullParams& params, ShadowCullData& out);
// Planes a caster must touch to throw a shadow into the frustum: the planes facing away from the
// light and the silhouette edges between facing and non-facing planes. skip may be null.
void CalculateShadowCasterCullPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
    float nearFactor, float farFactor, int32_t lightType, const Vector3f& lightVector, ShadowCasterCullPlanes& out, const bool* skip);
void CalculateLightCasterCullPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
    float nearFactor, float farFactor, const Light& light, ShadowCasterCullPlanes& out);
void SetupShadowedLightCullParams(const ActiveLight& light, const ShadowCullData& data, CullParams& params, ShadowedLight& shadowed);
// The per-node caster test of both job kinds.
bool PassesShadowCasterTest(const SceneNode& node, const AABB& bounds, const ShadowCullData& data, bool excludeLightmapped, uint32_t layerMask);
void ScheduleDirectionalShadowCasterCulling(int32_t count, const CullParams& params, CullOutput& output);
void ScheduleLocalShadowCasterCulling(int32_t first, int32_t end, bool isForwardPath, CullOutput& output);
// After light culling: one ShadowedLight per shadow-casting active light, then both job kinds.
void ScheduleShadowCasterCulling(const CullParams& params, CullOutput& output);
// Waits for the caster jobs and frees the cull's shadow data.
void ReleaseShadowCullData(CullLightData& lights);
// The cull's shadow data (null when the cull made none).
CullShadowData* GetCullShadowData(const CullOutput& output);
ShadowedLight* GetShadowedLight(const CullOutput& output, const ActiveLight& light);

// ---- Shadow maps ----------------------------------------------------------------------------

enum ShadowKeyword : int32_t
{
    kKeywordShadowsOff = 5,
    kKeywordShadowsDepth = 6,
    kKeywordShadowsScreen = 7,
    kKeywordShadowsCube = 8,
    kKeywordShadowsSoft = 9,
    kKeywordShadowsSplitSpheres = 10,
    kKeywordShadowsNative = 11,
    kKeywordShadowsSingleCascade = 12,
};

// Built-in value slots shadows write (their names are the built-in parameter tables').
enum ShadowBuiltinSlot : int32_t
{
    kShadowVecWorldSpaceLightPos0 = 34,
    kShadowVecLightPositionRange = 42,
    kShadowVecLightmapFade = 44,
    kShadowVecShadowOffsets0 = 45,
    kShadowVecLightShadowData = 49,
    kShadowVecLightShadowBias = 50,
    kShadowVecLightSplitsNear = 51,
    kShadowVecLightSplitsFar = 52,
    kShadowVecSplitSpheres0 = 53,
    kShadowVecSplitSqRadii = 57,
    kShadowVecCascadeScales = 58,
    kShadowVecFadeCenterAndType = 59,
    kShadowMatWorld2Shadow = 5,
};

struct FastPropertyName;
// "_ShadowMapTexture" and "_ShadowProjectionParams".
const FastPropertyName& GetShadowMapTextureName();
const FastPropertyName& GetShadowProjectionParamsName();

struct ShadowCascadeInfo
{
    uint8_t valid = 0;
    Matrix4x4f lightToWorld;
    Matrix4x4f view;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadow;
    Vector3f sphereCentre;
    float sphereRadius = -1e9f;
    float texelSizeX = 0.0f, texelSizeY = 0.0f;
    float nearDistance = 0.0f, farDistance = 0.0f;
    float projNear = 0.0f, projFar = 0.0f;
};

struct ShadowCaster
{
    BaseRenderer* renderer = nullptr;
    int32_t nodeList = 0;
    int32_t nodeIndex = 0;
    int32_t materialCount = 0;
    int32_t materialOffset = 0;
};

struct ShadowCasterMaterial
{
    Orvix::Material* material = nullptr;
    Shader* shader = nullptr;
    // The renderer's subset this slot draws, read with the material so that the job does not touch
    // the renderer again.
    int32_t subsetIndex = 0;
};

struct ShadowCasterPass
{
    int32_t subsetIndex = 0;
    int32_t subShaderIndex = 0;
    Shader* shader = nullptr;
    Orvix::Material* material = nullptr;
};

struct ShadowCasterData
{
    const AABB* bounds = nullptr;
    float lodFade = 0.0f;
    int32_t casterIndex = 0;
    uint32_t visibleMask = 1;
    int32_t firstPass = 0, endPass = 0;
};

// One light's shadow map for one camera render. Reference counted so a threaded device can keep it
// while its commands are pending; released through the device (ReleaseShadowMapJobHeader).
class ShadowMapJobHeader : public ThreadSharedObject
{
public:
    ShadowMapJobHeader();
    ~ShadowMapJobHeader() override;

    CullOutput* cullOutput = nullptr;
    const ActiveLight* activeLight = nullptr;
    ShadowCullData cullData;
    const MinMaxAABB* receiverBounds = nullptr;
    int32_t width = 0, height = 0;
    uint8_t isCube = 0;
    int32_t resolutionShift = 0;
    int32_t format = 3;
    MinMaxAABB casterBounds;
    std::vector<ShadowCasterData, LabelAllocator<ShadowCasterData, kMemShadow>> casterData;
    std::vector<ShadowCasterPass, LabelAllocator<ShadowCasterPass, kMemShadow>> casterPasses;
    int32_t lightType = 0;
    float lightRange = 0.0f;
    int32_t shadowType = 0;
    float shadowBias = 0.0f;
    float shadowNormalBias = 0.0f;
    Vector3f lightPosition;
    Vector3f lightDirection = Vector3f(0.0f, 0.0f, 1.0f);
    Quaternionf lightRotation;
    Matrix4x4f lightWorldToLocal;
    float lightCotanHalfSpotAngle = 1.0f;
    std::vector<ShadowCaster, LabelAllocator<ShadowCaster, kMemShadow>> casters;
    std::vector<ShadowCasterMaterial, LabelAllocator<ShadowCasterMaterial, kMemShadow>> casterMaterials;
    Matrix4x4f worldToShadow[4];
    RenderTexture* renderTexture = nullptr;
    // The pass context's keywords and global sheet as the map's drawing found them; the sheet goes
    // back when the map is done, so values set for the casters do not reach the receivers.
    ShaderKeywordSet passKeywords;
    PassForge::PropertySheet properties;
    JobFence jobFence;
    ShadowCascadeInfo cascades[4];
    Vector4f splitSpheres[4];
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    int32_t cascadeColumns = 1, cascadeRows = 1, cellWidth = 0, cellHeight = 0, cascadesDone = 0, cascadeCount = 1;
    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjections[6];
    Vector3f faceDirections[6];
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;
    // The quality values the job reads, taken on the main thread.
    int32_t shadowProjection = 1;
    float shadowNearPlaneOffset = 2.0f;
};

// Gives the header back through the device (waiting for its job first); null is ignored.
void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header);

// What modules add to a light's casters before they are collected: (the light's five caster index
// lists, the camera's five node lists); with none the casters are the plane test's.
typedef TypedCallbackArray<void(CullIndexList*, const CullNodeList*)> ShadowCasterCallbacks;
ShadowCasterCallbacks& GetShadowCasterCallbacks();

// Null when the light gets no shadow map (no receivers, no casters, no format, no memory). The job
// keeps a pointer to the receiver bounds and reads them when the map is drawn: they must live until
// the job is rendered.
ShadowMapJobHeader* PrepareShadowMap(CullOutput& output, const ActiveLight& light, const MinMaxAABB& receiverBounds);
void ShadowMapJob(ShadowMapJobHeader& header);
void CalculateCasterCascadeMasks(ShadowMapJobHeader& header, const Vector3f axes[3]);

void SetLightKeywordBits(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowType, bool screenSpace, bool softAllowed);
void ResetLightKeywordBits(ShaderKeywordSet& keywords);
bool AreSoftShadowsAllowed();
float GetShadowCenterFactor(Camera& camera);
bool CalculateSphereShadowCenter(Camera& camera, Vector3f& centre, float& fadeDistance);
void GetShadowFadeCenterAndType(Camera& camera, Vector4f& out, float& shadowDistance, float& fadeDistance);
Vector4f ComputeShadowFadeParams(Camera& camera, float strength, float shadowDistance, float fadeDistance);
void SetupCascadeReceiverParams(GfxDevice& device, const Matrix4x4f worldToShadow[4], int32_t cascadeCount, const float splitDistances[5],
    const Vector4f splitSpheres[4], ShaderPassContext& passContext);

// ---- Screen-space collection ---------------------------------------------------------------

// Whether a camera can collect directional shadows into a screen-space texture (the device renders
// to textures and cube textures, and the quality settings have shadows within a distance).
bool ScreenSpaceShadowsSupported();

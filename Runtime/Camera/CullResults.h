// One camera's cull: the parameters the camera fills, the five node lists walked on worker jobs,
// and the results the render loops read (visible index lists, one entry per visible renderer, the
// per-type lists of renderers whose type asked for visibility callbacks).
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Meshes/BoundsGeometry.h"

class Camera;

enum CullFlags : uint8_t
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

enum LayerCullMode : int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

enum CullNodeListIndex : int32_t
{
    kCullListStatic = 0,
    kCullListDynamic,
    kCullListSceneIntermediate,
    kCullListCameraIntermediate,
    kCullListExtension,
    kCullListCount,
};

enum : int32_t
{
    kRendererTypeCount = 11,
    kMaxCullingPlanes = 10,
    kCullPackedPlaneGroups = 3,
    kMinNodesPerCullJob = 256,
    kCullLayerCount = 32,
};

struct CullNodeList
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int32_t count = 0;
};

struct CullIndexList
{
    int32_t* indices = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

struct CullParams
{
    uint8_t isOrthographic = 0;
    Vector3f lodPosition;
    float lodFieldOfView = 60.0f;
    float lodOrthographicSize = 5.0f;
    int32_t lodScreenHeight = 0;
    Plane planes[kMaxCullingPlanes];
    int32_t planeCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerCullDistances[kCullLayerCount] = {};
    int32_t layerCullMode = kLayerCullNone;
    PackedPlanes packedPlanes[kCullPackedPlaneGroups];
    int32_t packedPlaneCount = 0;
    Matrix4x4f worldToClip;
    Vector3f cameraPosition;
    CullNodeList nodeLists[kCullListCount];
    const LODDataView* lodData = nullptr;
    uint8_t isForwardPath = 0;
    uint8_t cullLightsAndShadows = 0;
    int32_t renderingPath = 1;
    CullIndexList* visibleIndexLists = nullptr;
    const void* occlusionData = nullptr;
    const void* occlusionVisibility = nullptr;
    int32_t singleOcclusionJob = 0;
};

// What the render loops copy of a renderer, taken on the main thread after the jobs.
struct RendererTransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    // Bit 2: an odd negative scale.
    uint32_t transformType = 0;
};

struct VisibleRenderer
{
    RendererTransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    uint8_t hasOffscreenLights = 0;
};

// An extra per-range test a caller may set; it may shorten the range's index list.
typedef void (*CullRangeCallback)(const SceneNode* nodes, const AABB* bounds, CullIndexList& list, void* userData);

// A camera's culling request: the camera, the replacement shader and tag (-1: none), the cull
// flags and an optional per-range test.
struct CullRequest
{
    Camera* camera = nullptr;
    const void* replacementShader = nullptr;
    int32_t replacementTag = -1;
    uint8_t flags = 0;
    CullRangeCallback cullCallback = nullptr;
    void* cullUserData = nullptr;
};

// What a library above the camera attaches to a cull (the lighting library's lights); the
// output deletes it, waiting first for the output's jobs.
struct CullAttachment
{
    virtual ~CullAttachment();
};

struct CullOutput
{
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemTempAlloc>> IndexArray;
    typedef std::vector<VisibleRenderer, LabelAllocator<VisibleRenderer, kMemTempJobAlloc>> VisibleRendererArray;
    typedef std::vector<BaseRenderer*, LabelAllocator<BaseRenderer*, kMemTempJobAlloc>> RendererArray;
    typedef std::vector<LODDataView, LabelAllocator<LODDataView, kMemTempAlloc>> LODDataArray;
    typedef std::vector<SceneNode, LabelAllocator<SceneNode, kMemTempAlloc>> NodeArray;
    typedef std::vector<AABB, LabelAllocator<AABB, kMemTempAlloc>> BoundsArray;

    CullOutput();
    ~CullOutput();
    CullOutput(const CullOutput&) = delete;
    CullOutput& operator=(const CullOutput&) = delete;

    // Sizes list i's index storage to capacity (the node count) and points the list at it.
    void AllocateIndexList(int32_t list, int32_t capacity);
    // Waits for the occlusion, per-object light and shadow-caster occlusion jobs, in this order.
    void WaitForJobs();

    JobFence occlusionFence;
    JobFence sceneCullJobs;
    CullIndexList visibleIndices[kCullListCount];
    uint8_t useOcclusion = 0;
    void* occlusionQuery = nullptr;
    JobFence buildJobFence;
    // Set by BeginCullScene: the visible renderers are built in FinishCullScene, not on a job.
    uint8_t buildOnMainThread = 0;
    VisibleRendererArray visibleRenderers;
    RendererArray willRenderRenderers;
    RendererArray visibleByType[kRendererTypeCount];
    JobFence objectLightFence;
    CullParams params;
    int32_t occlusionParameter = 0;
    CullRangeCallback cullCallback = nullptr;
    void* cullUserData = nullptr;
    LODDataArray lodData;
    NodeArray extensionNodes;
    BoundsArray extensionBounds;
    JobFence shadowOcclusionFence;
    const void* replacementShader = nullptr;
    int32_t replacementTag = -1;
    uint8_t valid = 0;
    // Whether the cull found lights; read by the render paths.
    uint8_t hasMainLight = 0;
    uint8_t dirLightsCastShadows = 0;
    // The lighting library's lights of this cull (active lights, per-object lists), or null;
    // deleted with the output.
    CullAttachment* lightData = nullptr;

private:
    IndexArray m_IndexStorage[kCullListCount];
};

// Culls the params' five node lists into the output on worker jobs, then, on the main thread, the
// after-cull callbacks, the per-type visibility callbacks, "OnWillRenderObject" under the scene's
// lock, and the visible renderers' transform info.
void CullScene(CullParams& params, Camera* camera, CullOutput& output);
// CullScene in three steps, so a library above can cull lights while the scene's jobs run and
// after the visible renderers are known: Begin locks the scene and starts the jobs, Finish waits
// for them and runs the main-thread steps, End unlocks the scene.
void BeginCullScene(CullParams& params, CullOutput& output);
void FinishCullScene(CullParams& params, Camera* camera, CullOutput& output);
void EndCullScene();

// The culling scene's and others' view of every cull: (visible index lists, node lists), after the
// jobs and before any script runs.
typedef TypedCallbackArray<void(const CullIndexList*, const CullNodeList*)> AfterCullCallbacks;
AfterCullCallbacks& GetAfterCullJobsCallbacks();
// Per renderer type: (visible renderers of the type, count, camera).
typedef TypedCallbackArray<void(BaseRenderer* const*, int32_t, Camera*)> VisibleRenderersCallbacks;
VisibleRenderersCallbacks& GetVisibleRenderersCallbacks(int32_t rendererType);

// The layer's bit is in the mask (layers of 32 and above never match), the node has a renderer
// and is not waiting for removal, and its LOD group shows one of its levels.
bool NodePassesBasicTest(const SceneNode& node, const CullParams& params);
bool NodePassesLayerDistance(const SceneNode& node, const AABB& bounds, const CullParams& params);
// Keeps, in place, the indices whose node passes the basic and layer-distance tests.
void FilterVisibleIndices(const CullParams& params, const SceneNode* nodes, const AABB* bounds, CullIndexList& list);
// Copies the planes (at most kMaxCullingPlanes) and packs them for the four-wide test.
void CopyCullingPlanes(CullParams& params, const Plane* planes, int32_t count);
// Sends "OnWillRenderObject" to each listed renderer's component with the scene locked.
void SendWillRenderObject(const BaseRenderer* const* renderers, size_t count);

// How the script messages of renderers reach their game objects; the renderer library installs
// it (null: nothing is sent).
typedef void (*RendererMessageFunction)(BaseRenderer& renderer);
void SetWillRenderObjectFunction(RendererMessageFunction function);

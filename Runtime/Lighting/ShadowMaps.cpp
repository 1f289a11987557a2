// Shadow maps: the job header, PrepareShadowMap (size, cascades, format, memory budget, the job),
// and the receiver side: SHADOWS_* keywords, fade values and cascade parameters.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // Marks empty bounds: a minimum of +infinity with a maximum of -infinity, so the first point
    // merged in by min and max replaces both. PrepareShadowMap tests the receiver bounds for the
    // same pair.
    const float kInfinity = std::numeric_limits<float>::infinity();

    // Interned at start-up (in place, so the index is valid).
    struct ShadowPropertyNames
    {
        FastPropertyName shadowMapTexture;
        FastPropertyName shadowProjectionParams;
        ShadowPropertyNames()
        {
            shadowMapTexture.Init("_ShadowMapTexture");
            shadowProjectionParams.Init("_ShadowProjectionParams");
        }
    };

    ShadowPropertyNames s_Names;
    ShadowCasterCallbacks s_CasterCallbacks;

    // The device gives the header back under its own label, so it is made under that label.
    constexpr MemLabelId kShadowHeaderLabel = kMemGfxDevice;

    // Adapts the scheduler's untyped callback to ShadowMapJob. userData is the header itself, not
    // a copy, so the header must stay alive until its jobFence has completed.
    void ShadowMapJobFunc(void* userData)
    {
        ShadowMapJob(*static_cast<ShadowMapJobHeader*>(userData));
    }

    // (s - 1) with every lower bit set, plus 1.
    int32_t NextPowerOfTwoSize(int32_t s)
    {
        // Subtracting 1 first keeps exact powers as they are: 1024 becomes 1023, fills to 1023 and
        // returns 1024, while 1000 becomes 999, fills to 1023 and also returns 1024. Zero and
        // negative sizes count as 1 and return 1.
        uint32_t v = uint32_t(std::max(s, 1)) - 1u;
        v |= v >> 1;
        v |= v >> 2;
        v |= v >> 4;
        v |= v >> 8;
        v |= v >> 16;
        return int32_t(v + 1u);
    }

    Transform* LightTransform(const Light& light)
    {
        GameObject* gameObject = light.GetGameObjectPtr();
        return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformPtr()) : nullptr;
    }
}

ShadowCasterCallbacks& GetShadowCasterCallbacks()
{
    return s_CasterCallbacks;
}

const FastPropertyName& GetShadowMapTextureName()
{
    return s_Names.shadowMapTexture;
}

const FastPropertyName& GetShadowProjectionParamsName()
{
    return s_Names.shadowProjectionParams;
}

ShadowMapJobHeader::ShadowMapJobHeader()
{
    casterBounds.m_Min = Vector3f(kInfinity, kInfinity, kInfinity);
    casterBounds.m_Max = Vector3f(-kInfinity, -kInfinity, -kInfinity);
    for (Matrix4x4f& m : worldToShadow)
        m.SetZero();
    // The w component is later sent to the receivers as a squared radius. At -infinity no squared
    // distance is below it, so a cascade that was never filled in cannot contain a point.
    for (Vector4f& s : splitSpheres)
        s = Vector4f(0.0f, 0.0f, 0.0f, -kInfinity);
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    // The job works on this object's memory, so the members must not be destroyed while it may
    // still run.
    SyncFence(jobFence);
}

void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header)
{
    if (header == nullptr)
        return;
    // The wait comes before either way of letting go, because the job still writes into the
    // header. Without a device the reference is dropped directly, under the label the header was
    // allocated with.
    SyncFence(header->jobFence);
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ReleaseAsyncCommandHeader(header);
    else
        header->Release(kShadowHeaderLabel);
}

// Builds the header on the calling thread and hands it to the shadow map job. The cheap rejections
// come before the allocation; every later failure has to release the header before returning null.
// On success the caller owns the result and gives it back with ReleaseShadowMapJobHeader.
ShadowMapJobHeader* PrepareShadowMap(CullOutput& output, const ActiveLight& active, const MinMaxAABB& receiverBounds)
{
    // 1. No receivers.
    if (receiverBounds.m_Min == Vector3f(kInfinity, kInfinity, kInfinity) || receiverBounds.m_Max == Vector3f(-kInfinity, -kInfinity, -kInfinity))
        return nullptr;
    CullShadowData* shadows = GetCullShadowData(output);
    ShadowedLight* shadowed = static_cast<ShadowedLight*>(active.shadowedLight);
    if (shadows == nullptr || shadowed == nullptr || active.light == nullptr)
        return nullptr;
    const Light& light = *active.light;
    const ShadowQuality quality = GetShadowQuality();
    const GraphicsCaps& caps = GetGraphicsCaps();

    // 2. The header with the camera's data.
    ShadowMapJobHeader* header = ORVIX_NEW(ShadowMapJobHeader, kShadowHeaderLabel)();
    // The header borrows the cull output and the active light by address, so both must outlive the
    // job. The light and quality values below are copied instead, which spares the job from
    // reading the Light or the settings.
    header->cullOutput = &output;
    header->activeLight = &active;
    header->cullData = shadows->cullData;
    header->receiverBounds = &receiverBounds;
    header->shadowProjection = quality.shadowProjection;
    header->shadowNearPlaneOffset = quality.shadowNearPlaneOffset;
    header->lightType = light.GetType();
    header->lightRange = light.GetRange();
    header->shadowType = light.GetShadowType();
    header->shadowBias = light.GetShadows().m_Bias;
    header->shadowNormalBias = light.GetShadows().m_NormalBias;
    header->lightPosition = light.GetWorldPosition();
    header->lightWorldToLocal = light.GetWorldToLocalMatrix();
    header->lightCotanHalfSpotAngle = light.GetCotanHalfSpotAngle();
    if (Transform* transform = LightTransform(light))
        header->lightRotation = transform->GetRotation();
    header->lightDirection = light.GetWorldDirection();

    // 3. Resolution.
    header->resolutionShift = 3 - light.GetShadowResolution();

    // 4. Cascades and their borders.
    Camera* camera = header->cullData.camera;
    // A missing camera is treated as orthographic, which leaves a directional light with a single
    // cascade and a near distance of 0.
    const bool orthographic = camera == nullptr || camera->GetOrthographic();
    int32_t count = 1;
    if (header->lightType == kLightDirectional && !orthographic)
        count = caps.hasCascadedShadowMaps ? quality.shadowCascades : 1;
    // Only 1, 2 and 4 cascades have split settings, so another value, such as 3, falls back to 1.
    // From here on count is a valid index into the five-entry split arrays.
    count = count == 4 || count == 2 ? count : 1;
    header->cascadeCount = count;
    const float nearClip = camera != nullptr ? camera->GetNear() : 0.0f;
    const float distance = header->cullData.shadowDistance;
    header->splitDistances[0] = nearClip;
    header->splitDistances[count] = distance;
    header->splitFractions[0] = 0.0f;
    header->splitFractions[count] = 1.0f;
    if (count == 4)
        std::copy(quality.shadowCascade4Split, quality.shadowCascade4Split + 3, header->splitFractions + 1);
    else if (count == 2)
        header->splitFractions[1] = quality.shadowCascade2Split;
    // Fractions run from the near plane to the shadow distance, not from the camera. With near
    // 0.3, distance 15 and the default four-cascade fractions, the inner splits are 1.28, 3.24 and
    // 7.16.
    for (int32_t i = 1; i < count; ++i)
        header->splitDistances[i] = nearClip + (distance - nearClip) * header->splitFractions[i];
    // The receivers are sent all five entries whatever the count, so the unused ones continue 1 %
    // apart and stay in rising order beyond the last cascade. One cascade ending at 15 is followed
    // by about 15.15, 15.30 and 15.45.
    for (int32_t i = count + 1; i <= 4; ++i)
    {
        header->splitDistances[i] = header->splitDistances[i - 1] * 1.01f;
        header->splitFractions[i] = header->splitFractions[i - 1] * 1.01f;
    }
    // 5. The constructor zeroed the matrices and reset the spheres.

    // 6. The caster jobs, then the modules' casters.
    SyncFence(shadowed->cullFence);
    s_CasterCallbacks.Invoke(shadowed->casterLists, output.params.nodeLists);

    // 7. Casters and their material slots, node list after node list. A scene has far fewer
    // materials than casters: the lookups of recent ones are kept, by instance ID.
    const CullParams& params = output.params;
    size_t casterCount = 0;
    for (int32_t l = 0; l < kCullListCount; ++l)
        casterCount += size_t(std::max(shadowed->casterLists[l].count, 0));
    // One material slot per caster is a starting guess; casterMaterials grows when renderers have
    // more.
    header->casters.reserve(casterCount);
    header->casterMaterials.reserve(casterCount);
    enum { kRecentMaterials = 16 };
    // A direct-mapped cache: an ID has one possible entry, its value modulo 16, so IDs 20 and 36
    // share entry 4 and evict each other. ID 0 marks an empty entry.
    int32_t recentIDs[kRecentMaterials] = {};
    ShadowCasterMaterial recent[kRecentMaterials];
    for (int32_t l = 0; l < kCullListCount; ++l)
    {
        const CullIndexList& list = shadowed->casterLists[l];
        for (int32_t k = 0; k < list.count; ++k)
        {
            const SceneNode& node = params.nodeLists[l].nodes[list.indices[k]];
            BaseRenderer* renderer = node.renderer;
            ShadowCaster caster;
            caster.renderer = renderer;
            caster.nodeList = l;
            caster.nodeIndex = list.indices[k];
            caster.materialCount = renderer->GetMaterialCount();
            // Taken before this caster's slots are pushed, so its materials are the materialCount
            // entries starting here. Nothing else may be pushed to casterMaterials in between.
            caster.materialOffset = int32_t(header->casterMaterials.size());
            for (int32_t m = 0; m < caster.materialCount; ++m)
            {
                const int32_t materialID = renderer->GetMaterial(m);
                // Instance IDs can be negative; the unsigned cast keeps the index within 0 to 15.
                // For example, -2 gives entry 14.
                const size_t entry = size_t(uint32_t(materialID)) % kRecentMaterials;
                ShadowCasterMaterial slot;
                if (materialID != 0 && recentIDs[entry] == materialID)
                    slot = recent[entry];
                else
                {
                    // A material that does not resolve still gets a slot with null pointers, which
                    // keeps slot m in step with the renderer's material m. It is not cached: its
                    // entry is marked empty again.
                    slot.material = PPtr<Orvix::Material>(materialID).Dereference();
                    slot.shader = slot.material != nullptr ? slot.material->GetShader() : nullptr;
                    recentIDs[entry] = slot.material != nullptr ? materialID : 0;
                    recent[entry] = slot;
                }
                // Set after the cache copy because the subset belongs to this renderer and slot,
                // while the cached material and shader are shared between renderers.
                slot.subsetIndex = renderer->GetSubsetIndex(m);
                header->casterMaterials.push_back(slot);
            }
            header->casters.push_back(caster);
        }
    }
    // No job has been scheduled yet, so the header can be released without waiting on its fence.
    if (header->casters.empty())
    {
        header->Release(kShadowHeaderLabel);
        return nullptr;
    }

    // 8. Size.
    const float viewportW = header->cullData.viewportWidth;
    const float viewportH = header->cullData.viewportHeight;
    const bool large = caps.videoMemoryMB >= 480.0f;
    int32_t size = 128;
    int32_t limit = 0, minimum = 0;
    const float* rect = active.screenRect;
    switch (header->lightType)
    {
    case kLightSpot:
        // rect[2] and rect[3] scale the viewport's width and height to the light's extent on
        // screen. A spot light covering a quarter of a 1920-pixel width asks for 960 texels, which
        // is rounded up to 1024 below.
        size = int32_t(2.0f * std::max(rect[2] * viewportW, rect[3] * viewportH));
        limit = std::min(large ? 2048 : 1024, caps.maxRenderTextureSize);
        minimum = 16;
        break;
    case kLightDirectional:
        size = int32_t(float(int32_t(std::max(viewportW, viewportH))) * 3.8f);
        limit = std::min(large ? 4096 : 2048, caps.maxRenderTextureSize);
        minimum = 32;
        break;
    case kLightPoint:
        size = int32_t(std::max(rect[2] * viewportW, rect[3] * viewportH));
        limit = std::min(large ? 1024 : 512, caps.maxCubeMapSize);
        minimum = 16;
        break;
    // Other light types keep 128; their minimum stays 0, so the rounding, shift and limits below
    // are skipped.
    default:
        break;
    }
    if (minimum > 0)
    {
        // Rounding comes before the shift, so the result is still a power of two: 960 becomes
        // 1024, and shift 1 makes it 512. The clamp keeps the shift count valid for resolutions
        // outside 0 to 3.
        size = NextPowerOfTwoSize(size) >> std::clamp(header->resolutionShift, 0, 30);
        size = size < minimum ? minimum : std::min(size, limit);
    }
    header->width = header->height = size;

    // 9. Format.
    if (header->lightType == kLightPoint)
    {
        int32_t format = -1;
        if (caps.hasCubeRenderTextures)
        {
            // Cube maps store distance in a colour format. If the device needs plain colour, only
            // ARGB32 will do; otherwise the first supported candidate wins, since later ones are
            // tried only while format is negative. With none, the light gets no shadow map.
            if (caps.needsColorCubeShadowMap)
                format = caps.supportsRenderTextureFormat[kRTFormatARGB32] ? int32_t(kRTFormatARGB32) : -1;
            else
                for (int32_t candidate : { int32_t(kRTFormatRFloat), int32_t(kRTFormatRGFloat), int32_t(kRTFormatRHalf) })
                    if (format < 0 && caps.supportsRenderTextureFormat[candidate])
                        format = candidate;
        }
        if (format < 0)
        {
            header->Release(kShadowHeaderLabel);
            return nullptr;
        }
        header->format = format;
        header->isCube = 1;
    }
    else
    {
        // Two cascades need half the area: 2048 by 1024 has room for two square 1024 tiles. This
        // precedes the budget loop so that the real height is measured.
        if (count == 2)
            header->height = size / 2;
        header->format = caps.hasShadowMaps ? int32_t(kRTFormatShadowMap) : int32_t(kRTFormatDepth);
        header->isCube = 0;
    }

    // 10. 30 % of the video memory the device has not taken yet.
    GfxDevice* device = GetGfxDevicePtr();
    const int64_t allocated = device != nullptr ? device->GetRenderTextureMemoryCounter() : 0;
    // The counter is in bytes and the budget in KB. With 512 MB of video memory and 112 MB
    // allocated, 409600 KB remain and the budget is 122880 KB. It turns negative when more is
    // allocated than the caps report, and then no size fits.
    const int64_t budgetKB = int64_t(double(int64_t(caps.videoMemoryMB * 1024.0f) - allocated / 1024) * 0.3);
    for (;;)
    {
        const int64_t bytes = GetRenderTextureMemorySize(header->width, header->height, 1, header->format, kDepthFormat16,
            header->isCube ? kTexDimCube : kTexDim2D, false);
        if (bytes / 1024 < budgetKB)
            break;
        // Halving both sides keeps the aspect ratio. Once a side is below 10 the map is halved a
        // last time and the loop ends without another check; that side is then at most 4, so the
        // test after the loop rejects the map.
        const bool again = header->width >= 10 && header->height >= 10;
        header->width /= 2;
        header->height /= 2;
        if (!again)
            break;
    }

    // 11. The job.
    if (header->width <= 4 || header->height <= 4)
    {
        header->Release(kShadowHeaderLabel);
        return nullptr;
    }
    // The header must be complete by now, since the job may start at once. Without a scheduler the
    // job runs here, before the function returns.
    if (JobSchedulerExists())
        ScheduleJob(header->jobFence, &ShadowMapJobFunc, header);
    else
        ShadowMapJob(*header);
    return header;
}

void ResetLightKeywordBits(ShaderKeywordSet& keywords)
{
    // Relies on the shadow keywords being numbered without gaps from Off to SingleCascade; a new
    // one has to stay inside that range to be cleared.
    for (int32_t k = kKeywordShadowsOff; k <= kKeywordShadowsSingleCascade; ++k)
        keywords.Disable(k);
    keywords.Enable(kKeywordShadowsOff);
}

// Leaves exactly one of Screen, Cube and Depth enabled, whatever was set before. SingleCascade is
// not touched here; SetupCascadeReceiverParams decides it.
void SetLightKeywordBits(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowType, bool screenSpace, bool softAllowed)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    keywords.Disable(kKeywordShadowsOff);
    if (shadowType == 2 && softAllowed)
        keywords.Enable(kKeywordShadowsSoft);
    else
        keywords.Disable(kKeywordShadowsSoft);
    // Sphere splits go with stable fit (projection 1) and apply only to directional lights that
    // cast shadows.
    if (lightType == kLightDirectional && shadowType != 0 && GetShadowQuality().shadowProjection == 1)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
        keywords.Disable(kKeywordShadowsSplitSpheres);
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Disable(kKeywordShadowsNative);
    if (screenSpace)
    {
        keywords.Enable(kKeywordShadowsScreen);
        if (caps.hasShadowMaps && !caps.hasCascadedShadowMaps)
            keywords.Enable(kKeywordShadowsNative);
    }
    else if (lightType == kLightPoint)
    {
        keywords.Enable(kKeywordShadowsCube);
    }
    else
    {
        keywords.Enable(kKeywordShadowsDepth);
        if (caps.hasShadowMaps)
            keywords.Enable(kKeywordShadowsNative);
    }
}

bool AreSoftShadowsAllowed()
{
    const ShadowQuality quality = GetShadowQuality();
    return !GetGraphicsCaps().noSoftShadows && quality.shadows >= 2 && quality.shadowDistance > 0.0f;
}

// How far ahead of the camera the shadow sphere's centre lies, as a fraction of the shadow
// distance. A wider view pulls it back: 60 degrees gives 0.4 * 0.667 = 0.267, 180 degrees gives 0.
float GetShadowCenterFactor(Camera& camera)
{
    if (camera.GetOrthographic())
        return 0.4f;
    const float t = 1.0f - camera.GetFieldOfView() / 180.0f;
    return 0.4f * std::clamp(t, 0.0f, 1.0f);
}

// Returns false under close fit and leaves both outputs untouched, so callers must fill them
// first. Under stable fit, a 60 degree camera with distance 15 gets a centre 4 units ahead and a
// fade distance of 11, so the sphere still reaches 15 straight ahead.
bool CalculateSphereShadowCenter(Camera& camera, Vector3f& centre, float& fadeDistance)
{
    if (GetShadowQuality().shadowProjection == 0)
        return false;
    const float k = GetShadowCenterFactor(camera);
    const float distance = std::min(camera.GetFar(), camera.GetShadowDistance());
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The camera looks down its negative Z axis, hence the sign.
    const Vector3f forward = NormalizeSafe(-cameraToWorld.GetAxisZ());
    centre = cameraToWorld.GetPosition() + forward * (k * distance);
    fadeDistance = (1.0f - k) * distance;
    return true;
}

void GetShadowFadeCenterAndType(Camera& camera, Vector4f& out, float& shadowDistance, float& fadeDistance)
{
    // These are the close-fit values: fading is measured from the camera position over the full
    // distance. The sphere call replaces the centre and fade distance only when it applies, and w
    // records which case holds.
    shadowDistance = fadeDistance = std::min(camera.GetFar(), camera.GetShadowDistance());
    Vector3f centre = camera.GetCameraToWorldMatrix().GetPosition();
    const bool sphere = CalculateSphereShadowCenter(camera, centre, fadeDistance);
    out = Vector4f(centre.x, centre.y, centre.z, sphere ? 1.0f : 0.0f);
}

Vector4f ComputeShadowFadeParams(Camera& camera, float strength, float shadowDistance, float fadeDistance)
{
    // For a distance d, d * z + w climbs from 0 to 1 over the last fifth of shadowDistance. With
    // both distances 15, z is 1/3 and w is -4, giving 0 at 12 and 1 at 15.
    if (fadeDistance > 0.0f)
        return Vector4f(1.0f - strength, camera.GetFar() / shadowDistance, 5.0f / shadowDistance,
            -(fadeDistance - 0.2f * shadowDistance) * 5.0f / shadowDistance);
    // With z 0 and w 1 the same expression is 1 at every distance. This branch also avoids
    // dividing by a shadowDistance of zero.
    return Vector4f(1.0f - strength, kInfinity, 0.0f, 1.0f);
}

// Sends four cascades' worth of values whatever cascadeCount is, so unused entries must hold the
// header's defaults rather than garbage. World-to-shadow matrix 0 is not written here.
void SetupCascadeReceiverParams(GfxDevice& device, const Matrix4x4f worldToShadow[4], int32_t cascadeCount, const float splitDistances[5],
    const Vector4f splitSpheres[4], ShaderPassContext& passContext)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int32_t i = 1; i < 4; ++i)
        values.SetMatrix(kShadowMatWorld2Shadow + i, worldToShadow[i]);
    values.SetVector(kShadowVecLightSplitsNear, Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    // The same array shifted by one: each cascade's far distance is the next one's near distance,
    // which leaves no gap between them.
    values.SetVector(kShadowVecLightSplitsFar, Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int32_t i = 0; i < 4; ++i)
        values.SetVector(kShadowVecSplitSpheres0 + i, splitSpheres[i]);
    values.SetVector(kShadowVecSplitSqRadii, Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    float lengths[4];
    for (int32_t i = 0; i < 4; ++i)
        lengths[i] = Magnitude(worldToShadow[i].GetAxisX()) + 1e-6f;
    // Size of each cascade relative to the first. A cascade covering twice the width has an X axis
    // half as long, so its scale is 2.
    values.SetVector(kShadowVecCascadeScales, Vector4f(1.0f, lengths[0] / lengths[1], lengths[0] / lengths[2], lengths[0] / lengths[3]));
    if (cascadeCount <= 1)
        passContext.keywords.Enable(kKeywordShadowsSingleCascade);
    else
        passContext.keywords.Disable(kKeywordShadowsSingleCascade);
}

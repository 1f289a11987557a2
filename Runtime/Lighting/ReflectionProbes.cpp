// The reflection probe manager: records, per-renderer blends, requests and time slicing, pooled
// render data and the hidden probe camera.
#include "Runtime/Lighting/ReflectionProbes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/LookRotation.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/TextureDecodeValues.h"

namespace
{
    // Put on both the capture textures and the hidden probe camera, so the two kinds of helper
    // object carry the same flags.
    constexpr uint32_t kProbeObjectHideFlags = 61;
    // One bit per cube face: 1 + 2 + 4 + 8 + 16 + 32 = 63, matching the 1 << face masks built in
    // RequestRender.
    constexpr int32_t kAllFaces = 63;
    // Serves as the floor for overlap and renderer volumes, which keeps the blend divisions away
    // from zero, and as the threshold on squared weight differences in CandidateBefore.
    constexpr float kMinWeight = 0.00001f;

    ReflectionProbes* s_Manager = nullptr;
    // A count and not a flag, so that captures may nest.
    int32_t s_RenderCounter = 0;

    bool IsLinear()
    {
        return GetActiveColorSpace() == 1;
    }

    // A null texture takes the plain decode values and drops the intensity. The sRGB flag is
    // raised only when both the project and the texture's stored colour space call for it.
    Vector4f DecodeValues(const Texture* texture, float intensity)
    {
        if (texture == nullptr)
            return GetTextureDecodeValues(0, false);
        const bool srgb = IsLinear() && texture->GetStoredColorSpace() == 1;
        return GetTextureDecodeValuesWithIntensity(texture->GetUsageMode(), srgb, intensity);
    }

    int32_t FrameCount()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }

    // Without the quality settings (a level change, a tool) realtime probes are on.
    bool RealtimeProbesOn()
    {
        const QualitySettings* settings = GetQualitySettingsPtr();
        return settings == nullptr || settings->GetCurrent().realtimeReflectionProbes;
    }

    int32_t ReflectionBounces()
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        return settings != nullptr ? settings->GetReflectionBounces() : 1;
    }

    // AABB extents are half sizes, hence the 8: an extent of (1, 2, 3) is a box of 2 x 4 x 6 = 48.
    float Volume(const Vector3f& extent)
    {
        return 8.0f * extent.x * extent.y * extent.z;
    }

    // Volume of the overlap of two boxes, 0 when they only touch or are apart.
    float IntersectionVolume(const AABB& a, const AABB& b)
    {
        // The overlap runs from the larger minimum to the smaller maximum on each axis: [0, 2]
        // against [1, 4] gives [1, 2], length 1.
        const Vector3f lo = Vector3f(std::max(a.GetMin().x, b.GetMin().x), std::max(a.GetMin().y, b.GetMin().y), std::max(a.GetMin().z, b.GetMin().z));
        const Vector3f hi = Vector3f(std::min(a.GetMax().x, b.GetMax().x), std::min(a.GetMax().y, b.GetMax().y), std::min(a.GetMax().z, b.GetMax().z));
        if (hi.x <= lo.x || hi.y <= lo.y || hi.z <= lo.z)
            return 0.0f;
        return (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
    }

    // The comparisons are inclusive, so two identical boxes each count as inside the other, and
    // the caller's order of tests decides which case applies.
    bool BoxInside(const AABB& inner, const AABB& outer)
    {
        const Vector3f a = inner.GetMin(), b = inner.GetMax(), c = outer.GetMin(), d = outer.GetMax();
        return a.x >= c.x && a.y >= c.y && a.z >= c.z && b.x <= d.x && b.y <= d.y && b.z <= d.z;
    }

    float SqrDistance(const Vector3f& a, const Vector3f& b)
    {
        const Vector3f d = a - b;
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }

    // A cube probe competing for a renderer's two slots. The index points into the cube boxes and
    // records, the weight is an overlap volume, and the distance is squared, which is enough for
    // comparing.
    struct Candidate
    {
        int32_t index;
        float weight;
        int32_t importance;
        float distance;
    };

    // Higher importance wins outright, then the larger overlap, then the nearer box centre.
    // Overlaps count as equal while their squared difference is at most 0.00001, about 0.003
    // apart: 2.000 and 2.002 are decided by distance, 2.00 and 2.01 by weight.
    bool CandidateBefore(const Candidate& a, const Candidate& b)
    {
        if (a.importance != b.importance)
            return a.importance > b.importance;
        const float d = a.weight - b.weight;
        if (d * d > kMinWeight)
            return a.weight > b.weight;
        return a.distance < b.distance;
    }

    // The capture's working texture: colour only, mipmapped where the device can sample levels.
    RenderTexture* MakeProbeTexture(const ReflectionProbe& probe)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateNormal));
        if (texture == nullptr)
            return nullptr;
        texture->Reset();
        texture->SetHideFlags(kProbeObjectHideFlags);
        texture->SetName(probe.GetGameObjectPtr() != nullptr ? probe.GetGameObject().GetName() : "ReflectionProbe");
        texture->SetWidth(probe.m_Resolution);
        texture->SetHeight(probe.m_Resolution);
        GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
        // Without a graphics device there is no default HDR format to ask for, so even an HDR
        // probe gets the plain one.
        int32_t format = kRTFormatARGB32;
        if (device != nullptr)
            format = probe.m_HDR ? device->GetDefaultHDRRenderTextureFormat() : kRTFormatARGB32;
        texture->SetColorFormat(format);
        texture->SetDepthFormat(kDepthFormatNone);
        texture->SetDimension(probe.m_Type == kReflectionProbeCube ? kTexDimCube : kTexDim2D);
        // GetOrCreateRenderData hashes this same condition into the pool key; change both
        // together, or a probe could be handed pooled textures with the wrong colour conversion.
        texture->SetSRGBReadWrite(IsLinear() && !probe.m_HDR);
        // The blurred chain is drawn and read level by level: a device that cannot render into
        // levels above 0, or an OpenGL ES 2.0 one, whose shaders cannot pick the level they read,
        // would smear every level over the first, so it gets one level.
        const GraphicsCaps& caps = GetGraphicsCaps();
        texture->SetMipMap(caps.shaderLevel > 20 && caps.hasRenderToMipLevels && !caps.isES20Level);
        texture->SetGenerateMips(false);
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        texture->Create();
        return texture;
    }

    // The probe camera's cull when there is no probe: nothing is visible, so only the background draws.
}

void ReflectionProbeBlend::Clear()
{
    // Writing raw bytes also zeroes any padding, which assigning member by member need not do, and
    // a byte comparison would see the difference.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// The -1 stands for "BeginUpdate has not run yet"; afterwards the switch holds 0 or 1.
ReflectionProbes::ReflectionProbes()
    : m_DefaultReflectionIntensity(1.0f)
    , m_ProbeCameraID(0)
    , m_LastRealtimeSwitch(-1)
{
    m_DefaultBlend.Clear();
}

ReflectionProbes::~ReflectionProbes()
{
    // The manager does not own the probes. Their links into the pool are cut first, because the
    // next loop deletes the entries they point to.
    for (ReflectionProbe* probe : m_Probes)
    {
        probe->m_RenderData = nullptr;
        probe->m_RecordIndex = -1;
    }
    // Either texture can be null when its creation failed, so each is tested on its own.
    for (ProbeRenderData* data : m_RenderData)
    {
        if (data->renderTexture != nullptr)
            DestroySingleObject(data->renderTexture);
        if (data->workTexture != nullptr)
            DestroySingleObject(data->workTexture);
        ORVIX_DELETE(data, kMemRenderer);
    }
    // The camera is kept by instance ID, not by pointer, so one that was already destroyed
    // elsewhere is not touched here. Destroying its GameObject takes the component with it.
    if (Object* camera = Object::IDToPointer(m_ProbeCameraID))
        if (Camera* c = dynamic_cast<Camera*>(camera))
            DestroyObjectImmediately(c->GetGameObjectPtr());
}

void ReflectionProbes::SetDefaultReflection(Texture* texture, float intensity)
{
    m_DefaultReflection = PPtr<Texture>(texture);
    m_DefaultReflectionIntensity = intensity;
    // The default blend is a copy of the texture ID and decode values, so it has to be rebuilt for
    // the new default to show.
    RebuildRecords();
}

Texture* ReflectionProbes::GetDefaultReflectionTexture() const
{
    return m_DefaultReflection.Dereference();
}

TextureID ReflectionProbes::GetDefaultReflectionTextureID() const
{
    const Texture* texture = GetDefaultReflectionTexture();
    return texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
}

Vector4f ReflectionProbes::GetDefaultReflectionDecodeValues() const
{
    // The missing-texture case is handled here and not left to DecodeValues, which would lose the
    // default intensity.
    const Texture* texture = GetDefaultReflectionTexture();
    return texture != nullptr ? DecodeValues(texture, m_DefaultReflectionIntensity)
                              : GetTextureDecodeValuesWithIntensity(0, false, m_DefaultReflectionIntensity);
}

// Fills both slots with the default reflection. The infinite extent puts every point inside the
// box, and the cleared position leaves the box-projection flag in w at 0. GetBlendData copies this
// blend whole, or one slot of it, wherever probes are lacking.
void ReflectionProbes::BuildDefaultBlend()
{
    m_DefaultBlend.Clear();
    const float inf = std::numeric_limits<float>::infinity();
    for (ReflectionProbeBlendSlot& slot : m_DefaultBlend.probes)
    {
        slot.boxExtent = Vector3f(inf, inf, inf);
        slot.textureID = GetDefaultReflectionTextureID();
        slot.hdrDecode = GetDefaultReflectionDecodeValues();
    }
}

// The result can be null for a custom or baked probe whose texture does not resolve, and for an
// unknown mode; callers substitute black. A realtime probe shows the black cube until
// RealtimeTextureWritten has marked its texture valid, so an unfinished capture is not displayed.
Texture* ReflectionProbes::GetProbeTexture(const ReflectionProbe& probe) const
{
    switch (probe.m_Mode)
    {
    case kReflectionProbeCustom:
        return probe.m_CustomBakedTexture.Dereference();
    case kReflectionProbeBaked:
        return probe.m_BakedTexture.Dereference();
    case kReflectionProbeRealtime:
        if (probe.m_RealtimeTexture != nullptr && probe.m_RealtimeTextureValid)
            return probe.m_RealtimeTexture;
        return GetBlackCubeTexture();
    default:
        ErrorString(Format("Unknown probe mode: %d", probe.m_Mode));
        return nullptr;
    }
}

Vector4f ReflectionProbes::GetProbeDecodeValues(const ReflectionProbe& probe) const
{
    return DecodeValues(GetProbeTexture(probe), probe.m_IntensityMultiplier);
}

// The box is axis aligned and ignores the object's rotation and scale. Negative sizes are folded
// to positive: (4, -2, 6) gives the extent (2, 1, 3).
AABB ReflectionProbes::GetProbeBox(const ReflectionProbe& probe)
{
    const Vector3f size = probe.m_BoxSize;
    return AABB(probe.GetPosition() + probe.m_BoxOffset, Vector3f(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)) * 0.5f);
}

// Adding a listed probe again does nothing. A new probe has no record of its own until the next
// RebuildRecords, which BeginUpdate runs.
void ReflectionProbes::AddProbe(ReflectionProbe* probe)
{
    if (!Contains(probe))
        m_Probes.push_back(probe);
}

// A probe that is not in the list is accepted. The index is reset to -1 because the rebuild visits
// only listed probes; GetBlendData and the fill methods read -1 as "no record".
void ReflectionProbes::RemoveProbe(ReflectionProbe* probe)
{
    m_Probes.erase(std::remove(m_Probes.begin(), m_Probes.end(), probe), m_Probes.end());
    probe->m_RecordIndex = -1;
    // Records point at textures by ID only; a disabled probe must not stay selectable this frame.
    RebuildRecords();
}

void ReflectionProbes::ProbeDestroyed(ReflectionProbe* probe)
{
    RemoveProbe(probe);
    // Requests hold raw probe pointers, so each one naming this probe has to leave both queues
    // before the object goes away.
    const auto same = [probe](const ReflectionProbeRequest& r) { return r.probe == probe; };
    m_ImmediateRequests.erase(std::remove_if(m_ImmediateRequests.begin(), m_ImmediateRequests.end(), same), m_ImmediateRequests.end());
    m_QueuedRequests.erase(std::remove_if(m_QueuedRequests.begin(), m_QueuedRequests.end(), same), m_QueuedRequests.end());
    if (probe->m_RenderData != nullptr)
    {
        // The entry is only marked free: the pool keeps its textures for the next probe with the
        // same key.
        probe->m_RenderData->free = 1;
        probe->m_RenderData = nullptr;
    }
    probe->m_RenderPending = false;
}

bool ReflectionProbes::Contains(const ReflectionProbe* probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), probe) != m_Probes.end();
}

Camera* ReflectionProbes::GetProbeCamera() const
{
    return dynamic_cast<Camera*>(Object::IDToPointer(m_ProbeCameraID));
}

// Works in two passes: the first numbers the probes and gives the array sizes, the second fills
// the records. Indices from before the call are void afterwards, since removing one probe shifts
// those behind it.
void ReflectionProbes::RebuildRecords()
{
    m_CubeBoxes.clear();
    m_CubeRecords.clear();
    m_CardTransforms.clear();
    m_CardRecords.clear();
    m_CubeBoxes.reserve(m_Probes.size());
    m_CubeRecords.reserve(m_Probes.size());
    BuildDefaultBlend();
    int32_t cubes = 0;
    int32_t cards = 0;
    // Cubes and cards are numbered separately, in list order: cube, card, cube receive 0, 0 and 1.
    // The 0 given to other types is never used, as RefreshProbeRecord skips them.
    for (ReflectionProbe* probe : m_Probes)
    {
        if (probe->m_Type == kReflectionProbeCube)
            probe->m_RecordIndex = cubes++;
        else if (probe->m_Type == kReflectionProbeCard)
            probe->m_RecordIndex = cards++;
        else
            probe->m_RecordIndex = 0;
    }
    m_CubeBoxes.resize(size_t(cubes));
    m_CubeRecords.resize(size_t(cubes));
    m_CardTransforms.resize(size_t(cards));
    m_CardRecords.resize(size_t(cards));
    for (ReflectionProbe* probe : m_Probes)
        RefreshProbeRecord(*probe);
}

// Rewrites one record in place without renumbering, which lets CompleteRender publish a new
// capture without a full rebuild.
void ReflectionProbes::RefreshProbeRecord(ReflectionProbe& probe)
{
    if (probe.m_Type == kReflectionProbeCube)
        FillCubeRecord(probe, probe.m_RecordIndex);
    else if (probe.m_Type == kReflectionProbeCard)
        FillCardRecord(probe, probe.m_RecordIndex);
}

void ReflectionProbes::FillCubeRecord(ReflectionProbe& probe, int32_t index)
{
    // Covers the -1 of a removed probe and an index beyond the current arrays. Boxes and records
    // are resized together, so one test serves both.
    if (index < 0 || size_t(index) >= m_CubeRecords.size())
        return;
    m_CubeBoxes[size_t(index)] = GetProbeBox(probe);
    ReflectionProbeCubeRecord& record = m_CubeRecords[size_t(index)];
    const Texture* texture = GetProbeTexture(probe);
    record.textureID = texture != nullptr ? texture->GetTextureID() : GetBlackCubeTextureID();
    record.hdrDecode = DecodeValues(texture, probe.m_IntensityMultiplier);
    record.position = probe.GetPosition();
    // Stored as a float because GetBlendData packs it into the w of the slot's probe position.
    record.boxProjection = probe.m_BoxProjection ? 1.0f : 0.0f;
    record.importance = probe.m_Importance;
}

// Cards take rotation and scale from the transform, unlike cubes; without a transform they count
// as unrotated and of unit scale.
void ReflectionProbes::FillCardRecord(ReflectionProbe& probe, int32_t index)
{
    if (index < 0 || size_t(index) >= m_CardRecords.size())
        return;
    const GameObject* object = probe.GetGameObjectPtr();
    const Transform* transform = object != nullptr ? static_cast<const Transform*>(object->GetTransformPtr()) : nullptr;
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::Identity();
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    ReflectionProbeCardTransform& card = m_CardTransforms[size_t(index)];
    card.position = probe.GetPosition();
    card.forward = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f));
    ReflectionProbeCardRecord& record = m_CardRecords[size_t(index)];
    // Dividing by the scale makes a dot product with the axis yield card units: at scale 4 the
    // axis is 0.25 long, so an offset of 2 along it gives 0.5. Scales below 0.01, zero included,
    // count as 0.01, which limits the length to 100.
    record.axisX = RotateVectorByQuat(rotation, Vector3f(1.0f, 0.0f, 0.0f)) / std::max(0.01f, scale.x);
    record.axisY = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f)) / std::max(0.01f, scale.y);
    const Texture* texture = GetProbeTexture(probe);
    record.textureID = texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
    record.hdrDecode = DecodeValues(texture, probe.m_IntensityMultiplier);
}

// Replaces only the texture IDs; boxes, decode values and the default blend stay. The effect lasts
// until the records are refilled, by RebuildRecords or, for a single probe, by CompleteRender.
void ReflectionProbes::BlackOutRecords()
{
    for (ReflectionProbeCubeRecord& record : m_CubeRecords)
        record.textureID = GetBlackCubeTextureID();
    for (ReflectionProbeCardRecord& record : m_CardRecords)
        record.textureID = GetBlackTextureID();
}

// Picks up to two cube probes for a renderer, copies their records into the slots, then works out
// the weight of the first. It reads only the arrays RebuildRecords made, so probe changes since
// then are not seen. Card probes take no part. Usage 3 gives the first probe full weight, and
// usage 2 lets a lone probe fade into the default reflection.
void ReflectionProbes::GetBlendData(const AABB& rendererBounds, const PPtr<Transform>& anchor, int32_t usage, ReflectionProbeBlend& out) const
{
    if (m_CubeRecords.empty())
    {
        // Copied as raw bytes so that padding matches too, and renderers on the default compare
        // equal.
        std::memcpy(static_cast<void*>(&out), &m_DefaultBlend, sizeof(out));
        return;
    }
    AABB bounds = rendererBounds;
    Candidate candidates[2];
    int32_t count = 0;
    bool anchored = false;
    if (const Transform* anchorTransform = anchor.Dereference())
    {
        const GameObject* object = anchorTransform->GetGameObjectPtr();
        const ReflectionProbe* probe = object != nullptr ? object->QueryComponent<ReflectionProbe>() : nullptr;
        // An anchor that carries a listed cube probe selects that probe outright, even if its box
        // does not reach the renderer. A removed probe has index -1 and falls through to the
        // position-only case.
        if (probe != nullptr && probe->m_Type == kReflectionProbeCube && probe->m_RecordIndex != -1
            && size_t(probe->m_RecordIndex) < m_CubeRecords.size())
        {
            candidates[0] = Candidate{ probe->m_RecordIndex, 1.0f, probe->m_Importance, 0.0f };
            count = 1;
            anchored = true;
            // Forces the full-weight branch below, so the placeholder weight of 1 above is never
            // measured against a volume.
            usage = 3;
        }
        else
        {
            // Any other anchor lends its position only.
            bounds.m_Center = anchorTransform->GetPosition();
        }
    }
    if (!anchored)
    {
        // Keep the best two in sorted order; the rest never reach a slot.
        for (size_t i = 0; i < m_CubeBoxes.size(); ++i)
        {
            const AABB& box = m_CubeBoxes[i];
            if (!AABBOverlap(box, bounds))
                continue;
            // Boxes that merely touch, and flat renderer bounds, have an overlap volume of 0. The
            // floor keeps such candidates usable and the sum w0 + w1 above zero.
            const Candidate c{ int32_t(i), std::max(kMinWeight, IntersectionVolume(box, bounds)), m_CubeRecords[i].importance,
                SqrDistance(box.m_Center, bounds.m_Center) };
            if (count < 2)
            {
                candidates[count++] = c;
                if (count == 2 && CandidateBefore(candidates[1], candidates[0]))
                    std::swap(candidates[0], candidates[1]);
            }
            else if (CandidateBefore(c, candidates[1]))
            {
                // The previous second drops out. The newcomer may outrank the first as well, so
                // one swap restores the order.
                candidates[1] = c;
                if (CandidateBefore(candidates[1], candidates[0]))
                    std::swap(candidates[0], candidates[1]);
            }
        }
    }
    if (count == 0)
    {
        std::memcpy(static_cast<void*>(&out), &m_DefaultBlend, sizeof(out));
        return;
    }
    out.Clear();
    for (int32_t s = 0; s < 2; ++s)
    {
        ReflectionProbeBlendSlot& slot = out.probes[s];
        if (s >= count)
        {
            // A lone probe is paired with the default, so any weight below 1 fades towards the
            // default reflection and not towards black.
            std::memcpy(static_cast<void*>(&slot), &m_DefaultBlend.probes[s], sizeof(slot));
            continue;
        }
        const AABB& box = m_CubeBoxes[size_t(candidates[s].index)];
        const ReflectionProbeCubeRecord& record = m_CubeRecords[size_t(candidates[s].index)];
        slot.boxCenter = box.m_Center;
        slot.boxExtent = box.m_Extent;
        slot.textureID = record.textureID;
        slot.hdrDecode = record.hdrDecode;
        slot.probePosition = Vector4f(record.position.x, record.position.y, record.position.z, record.boxProjection);
    }
    // A flat quad has volume 0. With the floor here and on the overlap, the ratio becomes 0.00001
    // / 0.00001 = 1, not a division by zero.
    const float volume = std::max(kMinWeight, Volume(bounds.m_Extent));
    const float w0 = candidates[0].weight;
    if (usage == 3)
        out.blend = 1.0f;
    else if (count == 1)
        out.blend = usage == 2 ? std::clamp(w0 / volume, 0.0f, 1.0f) : 1.0f;
    else
    {
        // With unequal importance the more important probe takes the share of the renderer it
        // covers and the other fills the rest: an overlap of 2 in a volume of 8 gives it 0.25.
        const float w1 = candidates[1].weight;
        const int32_t i0 = candidates[0].importance, i1 = candidates[1].importance;
        if (i0 > i1)
            out.blend = w0 / volume;
        else if (i1 > i0)
            out.blend = 1.0f - w1 / volume;
        else
        {
            // At equal importance a box nested in the other is treated as the more specific one
            // and takes its covered share. If the second is nested with overlap 2 in volume 8, the
            // first is left with 1 - 0.25 = 0.75. Otherwise the overlaps are weighed against each
            // other: 3 and 1 also give 0.75.
            const AABB& b0 = m_CubeBoxes[size_t(candidates[0].index)];
            const AABB& b1 = m_CubeBoxes[size_t(candidates[1].index)];
            if (BoxInside(b0, b1))
                out.blend = w0 / volume;
            else if (BoxInside(b1, b0))
                out.blend = 1.0f - w1 / volume;
            else
                out.blend = w0 / (w0 + w1);
        }
    }
    // Box projection needs the shaded points inside the probe's box, so the box is stretched over
    // the renderer: [0, 4] with bounds [3, 6] becomes [0, 6]. This comes after the weights, which
    // use the unstretched boxes, and stops at count so that the default's infinite box is left
    // alone.
    for (int32_t s = 0; s < count; ++s)
    {
        ReflectionProbeBlendSlot& slot = out.probes[s];
        if (slot.probePosition.w <= 0.0f)
            continue;
        AABB grown(slot.boxCenter, slot.boxExtent);
        grown.Encapsulate(bounds.GetMin());
        grown.Encapsulate(bounds.GetMax());
        slot.boxCenter = grown.m_Center;
        slot.boxExtent = grown.m_Extent;
    }
}

// Returns the frame of the last accepted request. A pending probe without force, or a probe that
// is not listed, gets its earlier frame back and nothing is queued.
int32_t ReflectionProbes::RequestRender(ReflectionProbe& probe, int32_t timeSlicingMode, RenderTexture* target, bool force)
{
    if (probe.m_RenderPending && !force)
        return probe.m_RequestFrame;
    if (!Contains(&probe))
        return probe.m_RequestFrame;
    probe.m_RenderPending = false;
    // A forced request can arrive in the middle of a render, so the working textures held for that
    // one go back to the pool.
    if (probe.m_RenderData != nullptr)
    {
        probe.m_RenderData->free = 1;
        probe.m_RenderData = nullptr;
    }
    probe.m_TargetTexture = PPtr<RenderTexture>(target);
    switch (timeSlicingMode)
    {
    case kReflectionProbeAllFacesAtOnce:
        // The queue is first in, first out, and PopQueuedRequest hands out one entry per call, so
        // these must be pushed in the order they depend on each other. This mode takes three pops.
        m_QueuedRequests.push_back({ &probe, kAllFaces, ReflectionProbeRequest::kRenderFaces });
        m_QueuedRequests.push_back({ &probe, kAllFaces, ReflectionProbeRequest::kBlurFirstLevel });
        m_QueuedRequests.push_back({ &probe, kAllFaces, ReflectionProbeRequest::kFinish });
        probe.m_RenderPending = true;
        break;
    case kReflectionProbeIndividualFaces:
        // Masks 1, 2, 4, 8, 16 and 32, one face per pop. With the blur and the finish this mode
        // takes eight pops, and probes queued later wait behind them.
        for (int32_t face = 0; face < 6; ++face)
            m_QueuedRequests.push_back({ &probe, 1 << face, ReflectionProbeRequest::kRenderFaces });
        m_QueuedRequests.push_back({ &probe, kAllFaces, ReflectionProbeRequest::kBlurFirstLevel });
        m_QueuedRequests.push_back({ &probe, kAllFaces, ReflectionProbeRequest::kFinish });
        probe.m_RenderPending = true;
        break;
    default:
        probe.m_Immediate = true;
        if (probe.m_Mode == kReflectionProbeRealtime)
        {
            const ReflectionProbeRequest request{ &probe, kAllFaces, ReflectionProbeRequest::kRenderCompletely };
            // A forced request can repeat one that is still waiting; a second entry would render
            // the probe twice in the same update.
            if (std::find(m_ImmediateRequests.begin(), m_ImmediateRequests.end(), request) == m_ImmediateRequests.end())
                m_ImmediateRequests.push_back(request);
            probe.m_RenderPending = true;
        }
        break;
    }
    probe.m_RequestFrame = FrameCount();
    return probe.m_RequestFrame;
}

// Requests are made without force, so a time-sliced probe still at work is left alone and starts
// again only after it has finished. The records are rebuilt even when realtime probes are off,
// since baked and custom probes still need them.
bool ReflectionProbes::BeginUpdate()
{
    for (size_t i = 0; i < m_Probes.size(); ++i)
    {
        ReflectionProbe& probe = *m_Probes[i];
        if (probe.m_Mode == kReflectionProbeRealtime && probe.m_RefreshMode == ReflectionProbe::kRefreshEveryFrame)
            RequestRender(probe, probe.m_TimeSlicingMode, nullptr, false);
    }
    RebuildRecords();
    m_LastRealtimeSwitch = RealtimeProbesOn() ? 1 : 0;
    return m_LastRealtimeSwitch != 0;
}

void ReflectionProbes::TakeImmediateRequests(std::vector<ReflectionProbeRequest>& requests)
{
    // The swap leaves the member list empty before the caller executes anything, so requests added
    // meanwhile wait for the next call and do not disturb the caller's loop.
    requests.clear();
    requests.swap(m_ImmediateRequests);
}

bool ReflectionProbes::PopQueuedRequest(ReflectionProbeRequest& request)
{
    if (m_QueuedRequests.empty())
        return false;
    request = m_QueuedRequests.front();
    m_QueuedRequests.pop_front();
    return true;
}

// The probe keeps its entry between calls, so every step of a time-sliced render works on the same
// textures until CompleteRender or AbandonRender lets go of them.
void ReflectionProbes::EnsureRenderData(ReflectionProbe& probe)
{
    if (probe.m_RenderData == nullptr)
        probe.m_RenderData = GetOrCreateRenderData(probe);
}

// Ends a render without refreshing the record, so the probe's previous reflection stays in use.
void ReflectionProbes::AbandonRender(ReflectionProbe& probe)
{
    probe.m_RenderPending = false;
    probe.m_Immediate = false;
    if (probe.m_RenderData != nullptr)
    {
        probe.m_RenderData->free = 1;
        probe.m_RenderData = nullptr;
    }
}

// An existing texture is returned without comparing it to the probe's current resolution or HDR
// setting; ForgetRealtimeTexture has to drop it before new settings take effect. The result is
// null when creation fails, and the next call tries again.
RenderTexture* ReflectionProbes::EnsureRealtimeTexture(ReflectionProbe& probe)
{
    if (probe.m_RealtimeTexture == nullptr)
        probe.m_RealtimeTexture = MakeProbeTexture(probe);
    return probe.m_RealtimeTexture;
}

void ReflectionProbes::ForgetRealtimeTexture(ReflectionProbe& probe)
{
    if (probe.m_RealtimeTexture != nullptr)
    {
        DestroySingleObject(probe.m_RealtimeTexture);
        probe.m_RealtimeTexture = nullptr;
    }
    // With the flag cleared, GetProbeTexture falls back to the black cube. Records already built
    // keep the old texture ID until they are refreshed.
    probe.m_RealtimeTextureValid = false;
}

// The completion frame is stored even when nothing was written. The valid flag is never lowered
// here, so earlier contents remain in use.
void ReflectionProbes::RealtimeTextureWritten(ReflectionProbe& probe, bool written)
{
    if (written)
        probe.m_RealtimeTextureValid = true;
    probe.m_CompletionFrame = FrameCount();
}

void ReflectionProbes::CompleteRender(ReflectionProbe& probe)
{
    // Both ways of finishing end the render: a pending flag left set here would make every later
    // request for the probe return without queuing anything.
    probe.m_RenderPending = false;
    // The refresh reads the valid flag through GetProbeTexture, so RealtimeTextureWritten must
    // come first for the record to pick up a first capture.
    RefreshProbeRecord(probe);
    probe.m_Immediate = false;
    if (probe.m_RenderData != nullptr)
    {
        probe.m_RenderData->free = 1;
        probe.m_RenderData = nullptr;
    }
}

// Finds a free pair of textures of the same kind or makes one. Busy entries are passed over, so
// two like probes rendering at once get separate pairs. Entries are deleted only with the manager,
// so the pool grows to the peak demand for each key.
ProbeRenderData* ReflectionProbes::GetOrCreateRenderData(const ReflectionProbe& probe)
{
    uint8_t bytes[4 + 4 + 4 + 1 + 4 + 1];
    size_t at = 0;
    // Packing the values one after another keeps struct padding out of the hash, where stray bytes
    // would make equal probes miss each other. The buffer is 18 bytes; a new key field must
    // enlarge it too. Any setting that changes MakeProbeTexture's result belongs in the key.
    const auto put = [&bytes, &at](const void* value, size_t size) {
        std::memcpy(bytes + at, value, size);
        at += size;
    };
    const uint32_t deviceValue = 0;
    const int32_t colorSpace = GetActiveColorSpace();
    const uint8_t hdr = probe.m_HDR ? 1 : 0;
    const uint8_t srgb = IsLinear() && !probe.m_HDR ? 1 : 0;
    put(&deviceValue, 4);
    put(&probe.m_Type, 4);
    put(&probe.m_Resolution, 4);
    put(&hdr, 1);
    put(&colorSpace, 4);
    put(&srgb, 1);
    Hash128 key;
    SpookyHash128(bytes, at, &key.m_First, &key.m_Second);
    for (ProbeRenderData* data : m_RenderData)
        if (data->free != 0 && data->key == key)
        {
            data->free = 0;
            return data;
        }
    ProbeRenderData* data = ORVIX_NEW(ProbeRenderData, kMemRenderer)();
    data->key = key;
    data->free = 0;
    data->renderTexture = MakeProbeTexture(probe);
    data->workTexture = MakeProbeTexture(probe);
    m_RenderData.push_back(data);
    return data;
}

// Creates the camera on first use, and again if the stored ID no longer resolves to one.
Camera& ReflectionProbes::GetOrCreateProbeCamera()
{
    if (Camera* camera = GetProbeCamera())
        return *camera;
    GameObject* object = CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kProbeObjectHideFlags, "Camera", nullptr);
    Camera* camera = object->QueryComponent<Camera>();
    camera->SetHideFlags(kProbeObjectHideFlags);
    // Disabled, so the camera is not among those drawn in the normal course of a frame and serves
    // only explicit probe renders.
    camera->SetEnabled(false);
    m_ProbeCameraID = camera->GetInstanceID();
    return *camera;
}

// Calling it again keeps the existing manager and its registered probes.
void CreateReflectionProbes()
{
    if (s_Manager == nullptr)
        s_Manager = ORVIX_NEW(ReflectionProbes, kMemRenderer)();
}

void DestroyReflectionProbes()
{
    ORVIX_DELETE(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

ReflectionProbes* GetReflectionProbesPtr()
{
    return s_Manager;
}

// Valid only between CreateReflectionProbes and DestroyReflectionProbes, as there is no null
// check; use GetReflectionProbesPtr where the manager may be absent.
ReflectionProbes& GetReflectionProbes()
{
    return *s_Manager;
}

// Both comparisons are strict, so equivalent probes yield false either way round, as a sort
// predicate must. A missing probe has extent 0 and thus comes after any real box of importance 1.
bool CompareReflectionProbes(const ReflectionProbe* a, const ReflectionProbe* b)
{
    const int32_t ia = a != nullptr ? a->m_Importance : 1;
    const int32_t ib = b != nullptr ? b->m_Importance : 1;
    if (ia != ib)
        return ia < ib;
    const auto extentSq = [](const ReflectionProbe* p) {
        if (p == nullptr)
            return 0.0f;
        const Vector3f e = ReflectionProbes::GetProbeBox(*p).m_Extent;
        return e.x * e.x + e.y * e.y + e.z * e.z;
    };
    return extentSq(a) > extentSq(b);
}

int32_t GetReflectionProbeRenderCounter()
{
    return s_RenderCounter;
}

// Each call needs a matching EndReflectionProbeRender on every way out, or the counter stays above
// zero after the capture.
void BeginReflectionProbeRender()
{
    ++s_RenderCounter;
}

void EndReflectionProbeRender()
{
    --s_RenderCounter;
}

int32_t GetReflectionBounces()
{
    return ReflectionBounces();
}

float GetProbeSettingsShadowDistance()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentLevelValue() : 0.0f;
}

// This changes the shared quality level itself, so a caller must read the old distance first and
// put it back after the capture.
void SetProbeSettingsShadowDistance(float distance)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentLevelValue(distance);
}

// The reflection probe manager: the probe list, the flat per-probe records rebuilt every frame, the
// per-renderer choice and blend of two probes, and realtime probe renders, time sliced over frames,
// with pooled working textures and a hidden camera.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Camera;
class ReflectionProbe;
class RenderTexture;
class Texture;
class Transform;

// One probe's part of a renderer's blend record.
struct ReflectionProbeBlendSlot
{
    Vector3f boxCenter;
    Vector3f boxExtent;
    TextureID textureID;
    Vector4f hdrDecode;
    // Position in xyz, the box-projection flag in w.
    Vector4f probePosition;
};

// A renderer's two probes and the weight of the first; compared byte for byte by the render loops,
// so it is cleared whole before it is filled.
struct ReflectionProbeBlend
{
    ReflectionProbeBlendSlot probes[2];
    float blend;

    void Clear();
};

struct ReflectionProbeRequest
{
    enum Kind : int32_t
    {
        kRenderFaces = 0,
        kBlurFirstLevel = 1,
        kFinish = 2,
        kRenderCompletely = 3,
    };

    ReflectionProbe* probe;
    int32_t faceMask;
    int32_t kind;

    bool operator==(const ReflectionProbeRequest& o) const { return probe == o.probe && faceMask == o.faceMask && kind == o.kind; }
};

struct ProbeRenderData
{
    Hash128 key;
    uint8_t free;
    RenderTexture* renderTexture;
    RenderTexture* workTexture;
};

struct ReflectionProbeCubeRecord
{
    TextureID textureID;
    Vector4f hdrDecode;
    Vector3f position;
    float boxProjection;
    int32_t importance;
};

struct ReflectionProbeCardTransform
{
    Vector3f position;
    Vector3f forward;
};

struct ReflectionProbeCardRecord
{
    Vector3f axisX;
    Vector3f axisY;
    TextureID textureID;
    Vector4f hdrDecode;
};

class ReflectionProbes
{
public:
    typedef std::vector<ReflectionProbe*> ProbeList;

    ReflectionProbes();
    ~ReflectionProbes();
    ReflectionProbes(const ReflectionProbes&) = delete;
    ReflectionProbes& operator=(const ReflectionProbes&) = delete;

    void SetDefaultReflection(Texture* texture, float intensity);
    Texture* GetDefaultReflectionTexture() const;
    float GetDefaultReflectionIntensity() const { return m_DefaultReflectionIntensity; }
    // The default texture, or the built-in black cube when it does not resolve.
    TextureID GetDefaultReflectionTextureID() const;
    Vector4f GetDefaultReflectionDecodeValues() const;

    // The update the rendering library runs after the off-screen cameras (UpdateReflectionProbes):
    // BeginUpdate requests the probes that refresh every frame and rebuilds the records (false when
    // realtime probes are off: nothing renders); then the immediate requests, taken at once (an
    // executed request may queue more), and one queued request.
    bool BeginUpdate();
    void TakeImmediateRequests(std::vector<ReflectionProbeRequest>& requests);
    bool PopQueuedRequest(ReflectionProbeRequest& request);
    void GetBlendData(const AABB& rendererBounds, const PPtr<Transform>& anchor, int32_t usage, ReflectionProbeBlend& out) const;
    const ReflectionProbeBlend& GetDefaultBlend() const { return m_DefaultBlend; }
    Texture* GetProbeTexture(const ReflectionProbe& probe) const;
    Vector4f GetProbeDecodeValues(const ReflectionProbe& probe) const;
    // Centre = world position + box offset, extent = |box size| / 2.
    static AABB GetProbeBox(const ReflectionProbe& probe);
    int32_t RequestRender(ReflectionProbe& probe, int32_t timeSlicingMode, RenderTexture* target, bool force);

    // Registration on enable and disable; a destroyed probe also loses its queued work and its
    // working textures go back to the pool.
    void AddProbe(ReflectionProbe* probe);
    void RemoveProbe(ReflectionProbe* probe);
    void ProbeDestroyed(ReflectionProbe* probe);

    const ProbeList& GetProbes() const { return m_Probes; }
    size_t GetQueuedRequestCount() const { return m_QueuedRequests.size(); }
    size_t GetImmediateRequestCount() const { return m_ImmediateRequests.size(); }
    const std::vector<ProbeRenderData*>& GetRenderDataList() const { return m_RenderData; }
    const std::vector<AABB>& GetCubeBoxes() const { return m_CubeBoxes; }
    const std::vector<ReflectionProbeCubeRecord>& GetCubeRecords() const { return m_CubeRecords; }
    const std::vector<ReflectionProbeCardTransform>& GetCardTransforms() const { return m_CardTransforms; }
    const std::vector<ReflectionProbeCardRecord>& GetCardRecords() const { return m_CardRecords; }
    Camera* GetProbeCamera() const;

    void RebuildRecords();
    // Records drawn black while a probe renders with one bounce, so it does not see itself.
    void BlackOutRecords();

    // A request's steps around the rendering library's draws (the blur of the first mip level and
    // the convolution into the target or the realtime texture): the probe's working textures
    // (shared by probes of one kind), the realtime texture made on first use or dropped for a
    // target, and the end of the render (its record refreshed, its working textures free); a render
    // of no bounce is abandoned, leaving the probe free for later requests.
    void EnsureRenderData(ReflectionProbe& probe);
    RenderTexture* EnsureRealtimeTexture(ReflectionProbe& probe);
    void ForgetRealtimeTexture(ReflectionProbe& probe);
    // The realtime texture holds this frame's convolution (written: false when it could not be made).
    void RealtimeTextureWritten(ReflectionProbe& probe, bool written);
    void CompleteRender(ReflectionProbe& probe);
    void AbandonRender(ReflectionProbe& probe);
    // The hidden, disabled camera probes render with.
    Camera& GetOrCreateProbeCamera();

private:
    void RefreshProbeRecord(ReflectionProbe& probe);
    void FillCubeRecord(ReflectionProbe& probe, int32_t index);
    void FillCardRecord(ReflectionProbe& probe, int32_t index);
    void BuildDefaultBlend();
    bool Contains(const ReflectionProbe* probe) const;
    ProbeRenderData* GetOrCreateRenderData(const ReflectionProbe& probe);

    PPtr<Texture> m_DefaultReflection;
    float m_DefaultReflectionIntensity;
    int32_t m_ProbeCameraID;
    ProbeList m_Probes;
    int32_t m_LastRealtimeSwitch;
    std::vector<ProbeRenderData*> m_RenderData;
    std::vector<ReflectionProbeRequest> m_ImmediateRequests;
    std::deque<ReflectionProbeRequest> m_QueuedRequests;
    std::vector<AABB> m_CubeBoxes;
    std::vector<ReflectionProbeCubeRecord> m_CubeRecords;
    std::vector<ReflectionProbeCardTransform> m_CardTransforms;
    std::vector<ReflectionProbeCardRecord> m_CardRecords;
    ReflectionProbeBlend m_DefaultBlend;
};

void CreateReflectionProbes();
void DestroyReflectionProbes();
// Null outside the render settings' class start-up and clean-up.
ReflectionProbes* GetReflectionProbesPtr();
ReflectionProbes& GetReflectionProbes();

// The deferred reflection pass's order: true when a is drawn before b (importance ascending, a
// missing probe counting 1; equal importance: the larger squared box extent first).
bool CompareReflectionProbes(const ReflectionProbe* a, const ReflectionProbe* b);

// While above zero the skybox gives its light zero colour: a probe's capture must not see the sun's
// disc as a light source twice.
int32_t GetReflectionProbeRenderCounter();
// Around a cube probe's capture.
void BeginReflectionProbeRender();
void EndReflectionProbeRender();
// The render settings' reflection bounces (1 without them).
int32_t GetReflectionBounces();
// The quality settings' shadow distance, which a probe's render replaces with its own for the
// capture (0, and left alone, without the settings).
float GetProbeSettingsShadowDistance();
void SetProbeSettingsShadowDistance(float distance);

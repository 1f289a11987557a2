// The reflection probe component: a cube (or planar card) capture of its surroundings, baked,
// custom or rendered at run time, with the influence box renderers are matched against. Enabled
// probes are in the manager's list.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"

// Declares a probe whose settings and render progress are public fields, so other code can read
// and write them directly. Reset supplies the stored defaults, Transfer reads or writes them, and
// CheckConsistency brings resolution and clip planes into range. The manager hooks list and unlist
// the probe, and CleanupBeforeDestroy ends its tie to the manager and frees its realtime texture.
class ClassRegistry;
class RenderTexture;
class Texture;
struct ProbeRenderData;

// The values are stored as plain integers through m_Type, so renumbering them would change the
// meaning of saved probes. The same holds for the mode and time-slicing enums.
enum ReflectionProbeType : int32_t
{
    kReflectionProbeCube = 0,
    kReflectionProbeCard = 1,
};

enum ReflectionProbeMode : int32_t
{
    kReflectionProbeBaked = 0,
    kReflectionProbeRealtime = 1,
    kReflectionProbeCustom = 2,
};

enum ReflectionProbeTimeSlicing : int32_t
{
    kReflectionProbeAllFacesAtOnce = 0,
    kReflectionProbeIndividualFaces = 1,
    kReflectionProbeNoTimeSlicing = 2,
};

class ReflectionProbe : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 215;
    static constexpr const char* kClassName = "ReflectionProbe";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kVersion = 1;
    // A value of m_RefreshMode; Reset picks 0, so a new probe does not start with this one.
    static constexpr int32_t kRefreshEveryFrame = 1;

    explicit ReflectionProbe(MemLabelId label);
    ~ReflectionProbe() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Vector3f GetPosition() const;

    // Stored fields.
    int32_t m_Type;
    int32_t m_Mode;
    int32_t m_RefreshMode;
    int32_t m_TimeSlicingMode;
    int32_t m_Resolution;
    int32_t m_Importance;
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    // Kept at 0.01 or more and below m_FarClip by CheckConsistency; code that writes either field
    // directly must keep that order itself.
    float m_NearClip;
    float m_FarClip;
    float m_ShadowDistance;
    uint32_t m_CullingMask;
    int32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    PPtr<Texture> m_BakedTexture;
    PPtr<Texture> m_CustomBakedTexture;
    float m_IntensityMultiplier;
    float m_BlendDistance;
    bool m_HDR;
    bool m_BoxProjection;
    bool m_UseOcclusionCulling;

    // Run-time state of realtime renders (not stored).
    bool m_RenderPending;
    int32_t m_CompletionFrame;
    int32_t m_RequestFrame;
    int32_t m_RecordIndex;
    bool m_Immediate;
    // Owned by the probe, unlike m_TargetTexture, and null until one is assigned.
    RenderTexture* m_RealtimeTexture;
    ProbeRenderData* m_RenderData;
    PPtr<RenderTexture> m_TargetTexture;
    // Cleared along with the texture in CleanupBeforeDestroy.
    bool m_RealtimeTextureValid;
};

void RegisterReflectionProbeClass(ClassRegistry& registry);

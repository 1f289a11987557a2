// The reflection probe component and its stored form.
#include "Runtime/Lighting/ReflectionProbe.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    // Larger probes would ask the device for cube textures no device here can make.
    constexpr int32_t kMaxProbeResolution = 2048;
    // Caps the near plane. Floats near 1e7 are 1 apart, so a far plane can still be placed above
    // it.
    constexpr float kMaxProbeClip = 1e7f;
}

// Sets the run-time fields itself because Reset covers only the stored ones. The -1 values stand
// for no frame and no record yet, as 0 could be a real one.
ReflectionProbe::ReflectionProbe(MemLabelId label)
    : Super(label)
{
    m_RenderPending = false;
    m_CompletionFrame = -1;
    m_RequestFrame = -1;
    m_RecordIndex = -1;
    m_Immediate = false;
    m_RealtimeTexture = nullptr;
    m_RenderData = nullptr;
    m_RealtimeTextureValid = false;
    Reset();
}

// Releases nothing: the realtime texture goes in CleanupBeforeDestroy, which has to run before the
// probe is deleted.
ReflectionProbe::~ReflectionProbe()
{
}

// Puts every stored field back to its default and leaves the run-time render state alone, so a
// render in progress is not cancelled by it. A new stored field needs a default here, since the
// constructor relies on this call for it.
void ReflectionProbe::Reset()
{
    Super::Reset();
    m_Type = kReflectionProbeCube;
    m_Mode = kReflectionProbeBaked;
    m_RefreshMode = 0;
    m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    m_Resolution = 128;
    m_Importance = 1;
    m_BoxSize = Vector3f(10.0f, 10.0f, 10.0f);
    m_BoxOffset = Vector3f(0.0f, 0.0f, 0.0f);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_CullingMask = 0xFFFFFFFFu;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(0.192157f, 0.301961f, 0.47451f, 0.0f);
    m_BakedTexture = PPtr<Texture>();
    m_CustomBakedTexture = PPtr<Texture>();
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_UseOcclusionCulling = true;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    // Zero and negative sizes become 1, and 4096 becomes 2048.
    m_Resolution = std::clamp(m_Resolution, 1, kMaxProbeResolution);
    // The capture camera needs 0 < near < far, both finite; near is kept where a step above it
    // still exists in float.
    if (!std::isfinite(m_NearClip) || m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Runs after the finite check, so an infinite near plane has already become 0.01, while a
    // finite 5e8 is lowered to 1e7 here.
    m_NearClip = std::min(m_NearClip, kMaxProbeClip);
    // Needs the corrected near plane, so it must come last. The larger of the two steps wins: near
    // 0.3 with far 0.2 gives 0.31, near 100 gives 100.1. At 1e7 adding 0.01 would round away, and
    // the factor gives 10010000 instead. A far plane that is not finite also lands just above
    // near.
    if (!std::isfinite(m_FarClip) || m_FarClip <= m_NearClip)
        m_FarClip = std::max(m_NearClip * 1.001f, m_NearClip + 0.01f);
}

template<class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    Super::Transfer(transfer);
    // A remap pass needs only the object references, so the plain values are skipped at compile
    // time. A new stored PPtr has to be added to both branches, or its reference would be missed
    // when references are remapped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_BakedTexture, "m_BakedTexture");
        transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
        return;
    }
    else
    {
        // The call order is the order of the stored fields, so moving, adding or removing one
        // changes the stored form.
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_RefreshMode, "m_RefreshMode");
        transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Importance, "m_Importance");
        transfer.Transfer(m_BoxSize, "m_BoxSize");
        transfer.Transfer(m_BoxOffset, "m_BoxOffset");
        transfer.Transfer(m_NearClip, "m_NearClip");
        transfer.Transfer(m_FarClip, "m_FarClip");
        transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
        transfer.Transfer(m_CullingMask, "m_CullingMask");
        transfer.Transfer(m_ClearFlags, "m_ClearFlags");
        transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
        transfer.Transfer(m_BakedTexture, "m_BakedTexture");
        transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
        transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
        transfer.Transfer(m_BlendDistance, "m_BlendDistance");
        transfer.Transfer(m_HDR, "m_HDR");
        transfer.Transfer(m_BoxProjection, "m_BoxProjection");
        transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
        // Pads after the three bools so that whatever follows starts aligned.
        transfer.Align();
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ReflectionProbe)

Vector3f ReflectionProbe::GetPosition() const
{
    // Without a game object or transform the result is the origin, which callers can't tell from a
    // probe placed there. The box offset is not added.
    const GameObject* object = GetGameObjectPtr();
    const Transform* transform = object != nullptr ? static_cast<const Transform*>(object->GetTransformPtr()) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void ReflectionProbe::AddToManager()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->AddProbe(this);
}

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->RemoveProbe(this);
}

void ReflectionProbe::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    // The manager is told before the texture is destroyed, so the probe is still intact during the
    // call.
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->ProbeDestroyed(this);
    // The probe owns this texture. Clearing the pointer makes a second call harmless;
    // m_TargetTexture is not destroyed here.
    if (m_RealtimeTexture != nullptr)
    {
        DestroySingleObject(m_RealtimeTexture);
        m_RealtimeTexture = nullptr;
    }
    m_RealtimeTextureValid = false;
}

void RegisterReflectionProbeClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(ReflectionProbe::kClassID, &RegisterObjectClass<ReflectionProbe>, nullptr, nullptr, nullptr);
}

// The light component.
#include "Runtime/Lighting/Light.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Holds a light's stored settings and keeps what rendering needs derived from them. Loading,
    // many setters and transform changes of a listed light lead to Precalc, which rebuilds the
    // final colour, spot values and light texture and pushes the halo and flare to their managers.
    // Position and world-to-light matrix come from CacheTransform, which must run before the halo
    // and flare are updated. Vertex-light data is rebuilt lazily behind m_VertexDataDirty.
    // AddToManager puts the light in the light manager's list; RemoveFromManager takes it out and
    // gives back the halo and flare handles.
    constexpr int32_t kCubemapClassID = 89;
    constexpr float kDegToRad = 3.14159265358979f / 180.0f;

    Transform* TransformOf(const Component& component)
    {
        GameObject* gameObject = component.GetGameObjectPtr();
        return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformPtr()) : nullptr;
    }

    void HandleTransformChanged(Component* receiver, int32_t, MessageData&)
    {
        static_cast<Light*>(receiver)->TransformChanged();
    }

    float LinearToGammaClamped(float x)
    {
        if (x <= 0.0f)
            return 0.0f;
        return LinearToGammaSpace(x);
    }
}

namespace
{
    LightCommandBufferRelease s_CommandBufferRelease = nullptr;
}

float AttenuationTextureValue(float x)
{
    return LightAttenuate(x);
}

// Handles start at their empty values: 0 for the halo, -1 for the flare. The texture, cookie kind
// and keyword keep these starting values until the first Precalc.
Light::Light(MemLabelId label)
    : Super(label)
    , m_ListNode(this)
    , m_FinalColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_CotanHalfSpotAngle(0.0f)
    , m_InvCosHalfSpotAngle(0.0f)
    , m_LightTexture(0)
    , m_CookieKind(kCookieNoneDirectional)
    , m_KeywordIndex(1)
    , m_CommandBuffers(nullptr)
    , m_HaloHandle(0)
    , m_FlareHandle(-1)
    , m_VertexDataDirty(1)
{
    m_WorldToLocal.SetIdentity();
    Reset();
}

Light::~Light()
{
    SetCommandBuffers(nullptr);
    m_ListNode.RemoveFromList();
}

void Light::CleanupBeforeDestroy()
{
    SetCommandBuffers(nullptr);
    Super::CleanupBeforeDestroy();
}

// Takes ownership: the list held before is released through the registered hook. Passing the same
// list again must do nothing, or it would be released while still in use.
void Light::SetCommandBuffers(CommandBufferEventLists* lists)
{
    if (m_CommandBuffers == lists)
        return;
    if (m_CommandBuffers != nullptr && s_CommandBufferRelease != nullptr)
        s_CommandBufferRelease(m_CommandBuffers);
    m_CommandBuffers = lists;
}

void SetLightCommandBufferRelease(LightCommandBufferRelease release)
{
    s_CommandBufferRelease = release;
}

void Light::Reset()
{
    Super::Reset();
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    // Cotangent and inverse cosine of 15 degrees, half the 30-degree default, written out because
    // Reset does not run Precalc.
    m_CotanHalfSpotAngle = 3.7320509f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_CookieSize = 10.0f;
    m_Lightmapping = kLightmappingRealtime;
    m_RenderMode = kLightRenderAuto;
    m_Type = kLightPoint;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_DrawHalo = false;
    m_ActuallyLightmapped = false;
    m_BounceIntensity = 1.0f;
}

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    Super::Transfer(transfer);
    // A reference-remapping pass needs only the object references, so the plain values are
    // skipped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Cookie, "m_Cookie");
        transfer.Transfer(m_Flare, "m_Flare");
        return;
    }
    else
    {
        transfer.Transfer(m_Type, "m_Type", 0x800);
        transfer.Transfer(m_Color, "m_Color", 0x800);
        transfer.Transfer(m_Intensity, "m_Intensity");
        transfer.Transfer(m_Range, "m_Range", 0x800);
        transfer.Transfer(m_SpotAngle, "m_SpotAngle", 0x800);
        bool oldCookieSize = false;
        bool oldIntensity = false;
        if constexpr (TransferFunction::IsConvertingRead())
        {
            // Up to version 2 m_CookieSize is not read at all: a spot angle of 30 gives 60.
            // m_SpotAngle must therefore be transferred before it.
            oldCookieSize = transfer.IsStoredVersionAtMost(2);
            oldIntensity = transfer.IsStoredVersionAtMost(5);
        }
        // Before version 3 the cookie's world size followed the spot angle.
        if (oldCookieSize)
            m_CookieSize = 2.0f * m_SpotAngle;
        else
            transfer.Transfer(m_CookieSize, "m_CookieSize");
        transfer.Transfer(m_Shadows, "m_Shadows");
        transfer.Transfer(m_Cookie, "m_Cookie");
        transfer.Transfer(m_DrawHalo, "m_DrawHalo", 0x800);
        transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", 0x800001);
        transfer.Align();
        transfer.Transfer(m_Flare, "m_Flare");
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        transfer.Transfer(m_CullingMask, "m_CullingMask");
        transfer.Transfer(m_Lightmapping, "m_Lightmapping");
        transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
        // Version 6 halved the stored intensity and keeps it in gamma space.
        if (oldIntensity)
        {
            // A stored 0.5 becomes 1. In colour space 1 the doubled value is then converted, to
            // suit Precalc, which treats intensity as gamma-space.
            m_Intensity *= 2.0f;
            if (GetActiveColorSpace() == 1)
                m_Intensity = LinearToGammaClamped(m_Intensity);
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Light)

Texture* Light::GetCookie() const
{
    return m_Cookie.Dereference();
}

// Point lights take cubemaps, other types anything but a cubemap. A mismatch clears the cookie
// silently; a spot cookie that is not square also logs an error.
void Light::ApplyConsistencyToCookie()
{
    Texture* cookie = m_Cookie.Dereference();
    if (cookie == nullptr)
        return;
    const bool cube = cookie->IsDerivedFromClassID(kCubemapClassID);
    if ((m_Type == kLightPoint && !cube) || (m_Type != kLightPoint && cube))
    {
        m_Cookie = PPtr<Texture>();
        return;
    }
    if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
    {
        ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
        m_Cookie = PPtr<Texture>();
    }
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    // The type comes first because the cookie check depends on it.
    m_Type = std::clamp(m_Type, int32_t(kLightSpot), int32_t(kLightArea));
    ApplyConsistencyToCookie();
    if (m_Lightmapping != kLightmappingMixed && m_Lightmapping != kLightmappingBaked && m_Lightmapping != kLightmappingRealtime)
        m_Lightmapping = kLightmappingRealtime;
    // A NaN passes std::max and std::clamp unchanged; stored values that are not numbers take the
    // defaults instead.
    m_Range = std::isnan(m_Range) ? 10.0f : std::max(m_Range, 0.0f);
    m_CookieSize = std::isnan(m_CookieSize) ? 10.0f : std::max(m_CookieSize, 0.0f);
    // Precalc divides by the sine and cosine of half this angle; 1 to 179 keeps the half angle
    // within 0.5 to 89.5 degrees, where neither is 0.
    m_SpotAngle = std::isnan(m_SpotAngle) ? 30.0f : std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_Shadows.m_Bias = std::isnan(m_Shadows.m_Bias) ? 0.0f : std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = std::isnan(m_Shadows.m_NormalBias) ? 0.0f : std::clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
}

// Derived values are not stored, so loading ends with Precalc. The transform is cached before it,
// since Precalc hands the position to the halo and flare.
void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((int32_t(mode) & 1) == 0 && GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
        CacheTransform();
    m_VertexDataDirty = 1;
    Precalc();
}

void Light::AddToManager()
{
    CacheTransform();
    GetLightManager().AddLight(this);
    UpdateHalo();
    UpdateFlare();
}

// Copes with managers that are already gone: the list node is unlinked directly, and the handles
// are cleared either way so that they cannot name an entry later reused.
void Light::RemoveFromManager()
{
    if (LightManager* manager = GetLightManagerPtr())
        manager->RemoveLight(this);
    else
        m_ListNode.RemoveFromList();
    if (m_HaloHandle != 0)
    {
        if (HaloManager* halos = GetHaloManager())
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
        if (FlareManager* flares = GetFlareManagerPtr())
            flares->DeleteFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

// Without a transform the old values stay. The matrix leaves out scale, so light-space distances
// match the range in world units.
void Light::CacheTransform()
{
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    m_WorldToLocal = transform->GetWorldToLocalMatrixNoScale();
    m_WorldPosition = transform->GetPosition();
}

// A light outside the list skips the work, as AddToManager caches the transform again; the vertex
// data is marked stale in either case because it holds the position and direction.
void Light::TransformChanged()
{
    if (m_ListNode.IsInList())
    {
        CacheTransform();
        Precalc();
    }
    m_VertexDataDirty = 1;
}

Vector3f Light::GetWorldDirection() const
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : Vector3f(0.0f, 0.0f, 1.0f);
}

// Layer 5 gives 32; the mask with 31 keeps the shift within 32 bits. Without a game object the
// light counts as layer 0.
uint32_t Light::GetLayerMask() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? 1u << (gameObject->GetLayer() & 31u) : 1u;
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexDataDirty = 1;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    m_VertexDataDirty = 1;
    Precalc();
}

void Light::SetType(int32_t type)
{
    m_Type = type;
    m_VertexDataDirty = 1;
    Precalc();
}

void Light::SetRange(float range)
{
    m_Range = range;
    m_VertexDataDirty = 1;
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    m_VertexDataDirty = 1;
    Precalc();
}

// The vertex data holds nothing from the cookie, so it is not marked stale.
void Light::SetCookie(Texture* cookie)
{
    m_Cookie = PPtr<Texture>(cookie);
    Precalc();
}

void Light::SetDrawHalo(bool halo)
{
    m_DrawHalo = halo;
    UpdateHalo();
}

// -1 means the light sets no resolution of its own: the current quality level decides, or 1
// without quality settings.
int32_t Light::GetShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().shadowResolution : 1;
}

// In colour space 1 the product of colour and intensity is converted, not the colour alone, so
// intensity acts as a gamma-space factor. Alpha is not converted.
void Light::Precalc()
{
    m_FinalColor = ColorRGBAf(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a * m_Intensity);
    if (GetActiveColorSpace() == 1)
    {
        m_FinalColor.r = GammaToLinearSpace(m_FinalColor.r);
        m_FinalColor.g = GammaToLinearSpace(m_FinalColor.g);
        m_FinalColor.b = GammaToLinearSpace(m_FinalColor.b);
    }
    const float h = m_SpotAngle * 0.5f * kDegToRad;
    m_CotanHalfSpotAngle = std::cos(h) / std::sin(h);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(h);
    SelectLightTexture();
    UpdateHalo();
    UpdateFlare();
}

// Stores an instance ID, 0 for no texture. The cookie comes first; without one an active spot
// light uses the render settings' spot cookie and a point light the attenuation texture. The
// keyword index tells with and without cookie apart for directional and point lights, but not for
// spots.
void Light::SelectLightTexture()
{
    Texture* cookie = m_Cookie.Dereference();
    switch (m_Type)
    {
    case kLightSpot:
        if (cookie != nullptr)
        {
            m_LightTexture = cookie->GetInstanceID();
        }
        else
        {
            m_LightTexture = 0;
            const bool active = GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
            if (active)
                if (Texture* spot = GetRenderSettingsSpotCookie())
                    m_LightTexture = spot->GetInstanceID();
        }
        m_CookieKind = kCookieSpot;
        m_KeywordIndex = 0;
        break;
    case kLightDirectional:
        m_LightTexture = cookie != nullptr ? cookie->GetInstanceID() : 0;
        m_CookieKind = cookie != nullptr ? kCookieDirectional : kCookieNoneDirectional;
        m_KeywordIndex = cookie != nullptr ? 2 : 1;
        break;
    case kLightPoint:
        if (cookie != nullptr)
        {
            m_LightTexture = cookie->GetInstanceID();
        }
        else
        {
            Texture* attenuation = GetAttenuationTexture();
            m_LightTexture = attenuation != nullptr ? attenuation->GetInstanceID() : 0;
        }
        m_CookieKind = kCookiePoint;
        m_KeywordIndex = cookie != nullptr ? 4 : 3;
        break;
    // Other types, such as area, keep the texture, kind and keyword from before.
    default:
        break;
    }
}

// Brings the halo in line with the current state: created on first need, updated in place
// afterwards, and deleted once the light is inactive or draws no halo. 0 means no halo, both as
// the handle and as the result of a failed AddHalo.
void Light::UpdateHalo()
{
    HaloManager* halos = GetHaloManager();
    const bool active = GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
    if (m_DrawHalo && active && halos != nullptr)
    {
        if (m_HaloHandle == 0)
            m_HaloHandle = halos->AddHalo();
        if (m_HaloHandle == 0)
            return;
        // Strength acts twice, on brightness through its gamma value and on size: range 10 at 0.5
        // gives size 5.
        const float strength = GetRenderSettingsHaloStrength();
        const float g = LinearToGammaClamped(strength);
        // Adding 0.5 rounds to nearest: 0.5 packs to 128, and anything above 1 saturates at 255.
        auto pack = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        const ColorRGBA32 color(pack(m_Color.r * m_Intensity * g), pack(m_Color.g * m_Intensity * g), pack(m_Color.b * m_Intensity * g),
            pack(m_Color.a * m_Intensity * g));
        halos->UpdateHalo(m_HaloHandle, m_WorldPosition, color, m_Range * strength, GetLayerMask());
    }
    else if (m_HaloHandle != 0)
    {
        if (halos != nullptr)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

// Same pattern as UpdateHalo, but with -1 for no flare, since the handle is an entry index and 0
// is a valid one.
void Light::UpdateFlare()
{
    Flare* flare = m_Flare.Dereference();
    const bool active = GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
    if (flare != nullptr && active)
    {
        // This call creates the manager if needed; the removal path below asks for the pointer
        // instead, so that deleting does not create one.
        FlareManager& flares = GetFlareManager();
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        const bool directional = m_Type == kLightDirectional;
        const RenderSettings* settings = GetRenderSettingsPtr();
        const float strength = settings != nullptr ? settings->GetFlareStrength() : 1.0f;
        const float fadeSpeed = settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f;
        const ColorRGBAf color(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a * m_Intensity);
        // Layers 1 and 2 never hide a flare.
        flares.UpdateFlare(m_FlareHandle, flare, directional ? GetWorldDirection() : m_WorldPosition, directional, strength, color, fadeSpeed,
            int32_t(GetLayerMask()), 6);
    }
    else if (m_FlareHandle != -1)
    {
        if (FlareManager* flares = GetFlareManagerPtr())
            flares->DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// position.w tells the kinds apart: 1 with a world position, 0 with a direction. A spotAngle of -1
// marks a light without a cone.
void Light::UpdateVertexLightData()
{
    m_VertexData.type = m_Type;
    m_VertexData.color = Vector4f(m_FinalColor.r, m_FinalColor.g, m_FinalColor.b, m_FinalColor.a);
    m_VertexData.range = m_Range;
    // The factor of squared distance in the same falloff as LightAttenuationAt: range 10 gives
    // 0.25, so 1/26 at distance 10. Range 0 gives 0 rather than a division by 0.
    const float attenuation = m_Range > 0.0f ? 25.0f / (m_Range * m_Range) : 0.0f;
    switch (m_Type)
    {
    case kLightSpot:
    {
        const Vector3f d = GetWorldDirection();
        m_VertexData.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        m_VertexData.spotDirection = Vector4f(d.x, d.y, d.z, 0.0f);
        m_VertexData.spotAngle = m_SpotAngle;
        m_VertexData.attenuation = attenuation;
        break;
    }
    case kLightDirectional:
    {
        const Vector3f d = GetWorldDirection();
        // This is the direction the light shines in, not the direction towards it.
        m_VertexData.position = Vector4f(d.x, d.y, d.z, 0.0f);
        m_VertexData.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        m_VertexData.spotAngle = -1.0f;
        m_VertexData.attenuation = 0.0f;
        break;
    }
    case kLightPoint:
        m_VertexData.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        m_VertexData.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        m_VertexData.spotAngle = -1.0f;
        m_VertexData.attenuation = attenuation;
        break;
    case kLightArea:
        // Area lights set only type, colour and range; the rest keeps its last values.
        break;
    default:
        ErrorString("Unsupported light type");
        break;
    }
}

const VertexLightData& Light::GetVertexLightData()
{
    if (m_VertexDataDirty != 0)
    {
        UpdateVertexLightData();
        m_VertexDataDirty = 0;
    }
    return m_VertexData;
}

void Light::InitializeClass()
{
    // The handler casts its receiver to Light without a check; registering it under this class ID
    // is what makes that hold.
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &HandleTransformChanged, kMessageParameterInt);
    // m_BounceIntensity is the name Transfer uses; data stored under m_IndirectIntensity is
    // matched to it.
    RegisterFieldRename("Light", "m_IndirectIntensity", "m_BounceIntensity");
}

void Light::CleanupClass()
{
}

void RegisterLightClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Light::kClassID, &RegisterObjectClass<Light>, &Light::InitializeClass, nullptr, &Light::CleanupClass);
}

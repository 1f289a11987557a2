// The light component: a spot, directional, point or area light with the data every camera's
// light culling reads, and the derived values the shader set-up uses (final colour, spot cone
// terms, light texture and keyword, the vertex-light block).
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Lighting/Flare.h"

class ClassRegistry;
struct CommandBufferEventLists;
struct ShaderPassContext;
class Texture;


enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode : int32_t
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

enum LightmappingMode : int32_t
{
    kLightmappingMixed = 1,
    kLightmappingBaked = 2,
    kLightmappingRealtime = 4,
};

enum LightCookieKind : int32_t
{
    kCookieSpot = 0,
    kCookiePoint = 1,
    kCookieDirectional = 2,
    kCookieNoneDirectional = 3,
};

struct ShadowSettings
{
    int32_t m_Type = 0;
    int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_NormalBias, "m_NormalBias");
    }
};

// The stored form of a layer mask.
struct LightBitField
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

struct VertexLightData
{
    Vector4f position = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    Vector4f spotDirection = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    Vector4f color = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    float range = 0.0f;
    float attenuation = 0.0f;
    float spotAngle = 0.0f;
    int32_t type = kLightDirectional;
};

class Light : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 108;
    static constexpr const char* kClassName = "Light";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kVersion = 6;

    explicit Light(MemLabelId label);
    ~Light() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Releases every command buffer of the light's events.
    void CleanupBeforeDestroy() override;

    // Final colour, spot terms, light texture and keyword, halo and flare.
    void Precalc();
    // Light texture selection only, and the halo and flare on their own (render settings refresh).
    void SelectLightTexture();
    void UpdateHalo();
    void UpdateFlare();
    void UpdateVertexLightData();
    // Recomputes the vertex data when dirty and answers it.
    const VertexLightData& GetVertexLightData();
    // The transform moved or the light joined the manager.
    void CacheTransform();
    void TransformChanged();

    void SetColor(const ColorRGBAf& color);
    // Clamped to 0..8.
    void SetIntensity(float intensity);
    void SetType(int32_t type);
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetShadowType(int32_t type) { m_Shadows.m_Type = type; }
    void SetRenderMode(int32_t mode) { m_RenderMode = mode; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    void SetLightmapping(int32_t mode) { m_Lightmapping = mode; }
    void SetActuallyLightmapped(bool baked) { m_ActuallyLightmapped = baked; }
    void SetCookie(Texture* cookie);
    void SetCookieSize(float size) { m_CookieSize = size; }
    void SetDrawHalo(bool halo);

    const ColorRGBAf& GetColor() const { return m_Color; }
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetIntensity() const { return m_Intensity; }
    float GetRange() const { return m_Range; }
    float GetSpotAngle() const { return m_SpotAngle; }
    float GetCookieSize() const { return m_CookieSize; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    int32_t GetType() const { return m_Type; }
    int32_t GetRenderMode() const { return m_RenderMode; }
    int32_t GetLightmapping() const { return m_Lightmapping; }
    int32_t GetEffectiveLightmapping() const { return m_Type == kLightArea ? int32_t(kLightmappingBaked) : m_Lightmapping; }
    bool IsActuallyLightmapped() const { return m_ActuallyLightmapped; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    int32_t GetShadowType() const { return m_Shadows.m_Type; }
    int32_t GetShadowResolution() const;
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    Texture* GetCookie() const;
    bool HasCookie() const { return !m_Cookie.IsNull(); }
    int32_t GetLightTextureID() const { return m_LightTexture; }
    int32_t GetCookieKind() const { return m_CookieKind; }
    int32_t GetKeywordIndex() const { return m_KeywordIndex; }
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }
    Flare* GetFlare() const { return m_Flare.Dereference(); }
    void SetFlare(Flare* flare) { m_Flare = PPtr<Flare>(flare); }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The transform applied to +z: where a directional light shines from is its negation.
    Vector3f GetWorldDirection() const;
    uint32_t GetLayerMask() const;

    ListNode<Light>& GetListNode() { return m_ListNode; }

    // The command buffers of the light's four events, made by the render paths on first use (null
    // before); the light owns them from then on and frees them through the release function.
    CommandBufferEventLists* GetCommandBuffers() const { return m_CommandBuffers; }
    void SetCommandBuffers(CommandBufferEventLists* lists);

    static void InitializeClass();
    static void CleanupClass();

private:
    void ApplyConsistencyToCookie();

    ListNode<Light> m_ListNode;
    Matrix4x4f m_WorldToLocal;
    Vector3f m_WorldPosition;
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color;
    ColorRGBAf m_FinalColor;
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    LightBitField m_CullingMask;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    float m_CotanHalfSpotAngle;
    float m_InvCosHalfSpotAngle;
    int32_t m_RenderMode;
    int32_t m_Lightmapping;
    int32_t m_Type;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    float m_BounceIntensity;
    int32_t m_LightTexture;
    int32_t m_CookieKind;
    int32_t m_KeywordIndex;
    CommandBufferEventLists* m_CommandBuffers;
    int32_t m_HaloHandle;
    int32_t m_FlareHandle;
    VertexLightData m_VertexData;
    uint8_t m_VertexDataDirty;
};

// The falloff across the built-in attenuation texture (x from 0 to 1); the texture is made from
// this same function.
float AttenuationTextureValue(float x);

void RegisterLightClass(ClassRegistry& registry);

// How a light frees its command-buffer lists (the render paths, which make them, install it).
typedef void (*LightCommandBufferRelease)(CommandBufferEventLists* lists);
void SetLightCommandBufferRelease(LightCommandBufferRelease release);

// The light's events at which its command buffers run.
enum LightEvent : int32_t
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
};


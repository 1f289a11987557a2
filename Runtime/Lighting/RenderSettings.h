// The per-scene render settings: fog, ambient light (flat, three colours or a probe), the skybox
// material, the default halo and spot-cookie textures, flare and halo strengths, the default
// reflection and the sun. Loading one applies its fog and ambient state and refreshes the lights.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/SphericalHarmonics/SphericalHarmonicsL2.h"

class ClassRegistry;
class Cubemap;
class Light;
class Object;
class Texture;
class Texture2D;
struct ShaderPassContext;

namespace Orvix
{
    class Material;
}

enum AmbientMode : int32_t
{
    kAmbientSkybox = 0,
    kAmbientTrilight = 1,
    kAmbientFlat = 3,
    kAmbientCustom = 4,
};

enum FogMode : int32_t
{
    kFogNone = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

class RenderSettings : public LevelGameManager
{
public:
    typedef LevelGameManager Super;
    static constexpr int32_t kClassID = 104;
    static constexpr const char* kClassName = "RenderSettings";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kVersion = 6;

    explicit RenderSettings(MemLabelId label);
    ~RenderSettings() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void UpdateAmbientProbe();
    void ApplyFog();
    void SetFogEnabled(bool enabled);
    void SetupAmbient();
    Light* GetSun() const;
    Texture* GetSpotCookie() const;
    float GetFogAmount(float distance) const;
    ColorRGBAf GetAmbientLight() const;
    // 0 light texture, halo and flare; 1 halo only; 2 flare only.
    static void RefreshLights(int32_t what);

    const SphericalHarmonicsL2& GetAmbientProbeForRendering() const { return m_AmbientProbeForRendering; }
    Orvix::Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(Orvix::Material* material);
    int32_t GetActiveFogMode() const { return m_Fog ? m_FogMode : 0; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    int32_t GetAmbientMode() const { return m_AmbientMode; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    const ColorRGBAf& GetAmbientGroundColor() const { return m_AmbientGroundColor; }
    bool GetFog() const { return m_Fog; }
    int32_t GetFogMode() const { return m_FogMode; }
    float GetFogDensity() const { return m_FogDensity; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }
    int32_t GetReflectionBounces() const { return m_ReflectionBounces; }
    int32_t GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }

    // For the data builder and tests.
    void SetFog(bool fog, int32_t mode, float density) { m_Fog = fog; m_FogMode = mode; m_FogDensity = density; }
    void SetLinearFog(float start, float end) { m_LinearFogStart = start; m_LinearFogEnd = end; }
    void SetAmbient(int32_t mode, const ColorRGBAf& sky, const ColorRGBAf& equator, const ColorRGBAf& ground, float intensity);
    void SetSun(Light* light);
    void SetReflection(int32_t bounces, int32_t resolution) { m_ReflectionBounces = bounces; m_DefaultReflectionResolution = resolution; }
    void SetDefaultReflection(int32_t mode, Cubemap* custom, Cubemap* generated, float intensity);

    static void InitializeClass();
    static void PostGraphicsInitClass();
    static void CleanupClass();

private:
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    SphericalHarmonicsL2 m_AmbientProbeInGamma;
    float m_AmbientIntensity;
    int32_t m_AmbientMode;
    SphericalHarmonicsL2 m_AmbientProbeForRendering;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    bool m_Fog;
    int32_t m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Orvix::Material> m_SkyboxMaterial;
    float m_ReflectionIntensity;
    int32_t m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    PPtr<Cubemap> m_CustomReflection;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;
};

// Null when no scene set is loaded.
RenderSettings* GetRenderSettingsPtr();
// What lights read of the render settings (defaults without one).
Texture* GetRenderSettingsSpotCookie();
float GetRenderSettingsHaloStrength();

// How lighting finds the built-in resources ("Soft.psd") the player keeps; installed by it.
typedef Object* (*BuiltinResourceFinder)(int32_t classID, const char* name);
void SetLightingBuiltinResourceFinder(BuiltinResourceFinder finder);
// Null without a finder or without the resource.
Object* FindLightingBuiltinResource(int32_t classID, const char* name);
Texture* GetBuiltinSoftTexture();
// The built-in resource of the class and name through the finder; null without one.
Object* FindLightingBuiltinResource(int32_t classID, const char* name);

void RegisterRenderSettingsClass(ClassRegistry& registry);

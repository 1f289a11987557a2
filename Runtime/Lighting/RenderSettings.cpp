// The render settings.
#include "Runtime/Lighting/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Installed through SetLightingBuiltinResourceFinder. While it is null the lookups below give
    // null, so callers need a fallback of their own.
    BuiltinResourceFinder s_ResourceFinder = nullptr;
    // First of three consecutive keyword indices, one per fog mode. ApplyFog adds the mode minus
    // one to it, so the indices and the FogMode values have to keep the same order.
    constexpr int32_t kKeywordFogLinear = 20;

    bool InLinearColorSpace()
    {
        return GetActiveColorSpace() == 1;
    }

    // Converts a gamma-space value for the active colour space; outside linear space the value
    // passes through unchanged.
    float Lin(float x)
    {
        return InLinearColorSpace() ? GammaToLinearSpace(x) : x;
    }

    // Converts whatever the active colour space is, so the caller has to test that first. Zero and
    // negative input give 0.
    float ToGamma(float x)
    {
        return x <= 0.0f ? 0.0f : LinearToGammaSpace(x);
    }

    // Colour x intensity with lin on r, g, b, alpha x intensity.
    ColorRGBAf Scaled(const ColorRGBAf& c, float intensity)
    {
        // The intensity is multiplied in before the conversion, so in linear space the result does
        // not grow in proportion to it. Alpha stays out of the conversion.
        return ColorRGBAf(Lin(c.r * intensity), Lin(c.g * intensity), Lin(c.b * intensity), c.a * intensity);
    }

    Vector4f ToVector(const ColorRGBAf& c)
    {
        return Vector4f(c.r, c.g, c.b, c.a);
    }

    // Without a shader pass context this does nothing, and the texture is not kept for a later
    // try.
    void SetGlobalTexture(const char* name, Texture* texture)
    {
        if (ShaderPassContext* context = GetShaderPassContextPtr())
            context->properties.SetTexture(MakePropertyName(name), texture);
    }
}

void SetLightingBuiltinResourceFinder(BuiltinResourceFinder finder)
{
    s_ResourceFinder = finder;
}

Object* FindLightingBuiltinResource(int32_t classID, const char* name)
{
    return s_ResourceFinder != nullptr ? s_ResourceFinder(classID, name) : nullptr;
}

// The class check on the found object is what allows AwakeFromLoad to cast the result down to
// Texture2D.
Texture* GetBuiltinSoftTexture()
{
    if (s_ResourceFinder == nullptr)
        return nullptr;
    Object* object = s_ResourceFinder(Texture2D::kClassID, "Soft.psd");
    return object != nullptr && object->IsDerivedFromClassID(Texture2D::kClassID) ? static_cast<Texture*>(object) : nullptr;
}

// The slot's object has to be of exactly this class; another manager in the slot counts as no
// settings.
RenderSettings* GetRenderSettingsPtr()
{
    Object* object = GetManagerPtrFromContext(kRenderSettingsSlot);
    return object != nullptr && object->GetClassIDVirtual() == RenderSettings::kClassID ? static_cast<RenderSettings*>(object) : nullptr;
}

Texture* GetRenderSettingsSpotCookie()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSpotCookie() : GetBuiltinSoftTexture();
}

// The fallback of 0.5 matches the halo strength that Reset gives, so lights look the same with no
// settings as with default ones.
float GetRenderSettingsHaloStrength()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetHaloStrength() : 0.5f;
}

RenderSettings::RenderSettings(MemLabelId label)
    : Super(label)
{
    // Reset does not touch the two stored probes but ends in UpdateAmbientProbe, which can read
    // them, so they are cleared first.
    m_AmbientProbe.Clear();
    m_AmbientProbeInGamma.Clear();
    Reset();
}

RenderSettings::~RenderSettings() = default;

void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    // Skybox mode with no skybox material falls back to the sky colour in UpdateAmbientProbe, so a
    // new object has flat ambient light.
    m_AmbientMode = kAmbientSkybox;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    // The built-in "Soft.psd" is bound at after-load: a reset can run before the device draws, and
    // loading the texture then would upload it without a context.
    m_SpotCookie = PPtr<Texture2D>();
    m_HaloTexture = PPtr<Texture2D>();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = PPtr<Cubemap>();
    // Runs last because the rendering probe is derived from the colours, intensity and mode set
    // above.
    UpdateAmbientProbe();
}

// The order of the calls is the stored layout, so a field cannot be moved or inserted without
// breaking data that is read by position. The conversions for older versions come after the reads,
// since they rework values that have just been loaded.
template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    // The game-manager part has no fields of its own.
    transfer.SetVersion(kVersion);
    // A remapping pass deals with object references alone, so it visits the PPtr fields and skips
    // the plain values. A new PPtr field has to be added to both branches.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
        transfer.Transfer(m_CustomReflection, "m_CustomReflection");
        transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
        transfer.Transfer(m_Sun, "m_Sun");
        return;
    }
    else
    {
        transfer.Transfer(m_Fog, "m_Fog", 0x800);
        // The bool before this takes one byte; the padding puts the colour after it back on its
        // boundary.
        transfer.Align();
        transfer.Transfer(m_FogColor, "m_FogColor", 0x800);
        transfer.Transfer(m_FogMode, "m_FogMode", 0x800);
        transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
        transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 0x800);
        transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 0x800);
        transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
        transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
        transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
        transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
        transfer.Transfer(m_AmbientMode, "m_AmbientMode");
        transfer.Align();
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
        transfer.Transfer(m_HaloStrength, "m_HaloStrength");
        transfer.Transfer(m_FlareStrength, "m_FlareStrength");
        transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
        transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
        transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
        transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
        transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
        transfer.Transfer(m_CustomReflection, "m_CustomReflection", 0x800);
        transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
        transfer.Transfer(m_AmbientProbeInGamma, "m_AmbientProbeInGamma");
        transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", 0x800);
        transfer.Transfer(m_Sun, "m_Sun");
        if constexpr (TransferFunction::IsConvertingRead())
        {
            // The version steps run from oldest to newest and build on each other. Data of version
            // 1 passes through each of them, so a new step belongs at the end.
            if (transfer.IsStoredVersionAtMost(1))
            {
                // Version 1 had a single ambient colour. It is copied to all three colours and the
                // mode becomes flat, which gives the same even light.
                ColorRGBAf ambient = m_AmbientSkyColor;
                transfer.Transfer(ambient, "m_AmbientLight");
                m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
                m_AmbientMode = kAmbientFlat;
            }
            // Up to version 2 there was one stored probe, so the gamma copy starts out equal to
            // it.
            if (transfer.IsStoredVersionAtMost(2))
                m_AmbientProbeInGamma = m_AmbientProbe;
            // Flat mode now takes its colour from the sky field, while data up to version 4 is
            // taken from the equator field. For version 1 data the two are already equal and this
            // changes nothing.
            if (transfer.IsStoredVersionAtMost(4) && m_AmbientMode == kAmbientFlat)
                m_AmbientSkyColor = m_AmbientEquatorColor;
            if (transfer.IsStoredVersionAtMost(5) && InLinearColorSpace())
            {
                // UpdateAmbientProbe applies Lin to the intensity when it scales a stored probe.
                // Converting the old value to gamma here cancels that: an intensity of 2 comes out
                // of Lin as about 2 again.
                if (m_AmbientMode != kAmbientTrilight)
                    m_AmbientIntensity = ToGamma(m_AmbientIntensity);
                m_ReflectionIntensity = ToGamma(m_ReflectionIntensity);
            }
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(RenderSettings)

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // An end before the start is moved just past it: start 50 and end 20 give an end of 50.01.
    // Equal values are left alone, and ApplyFog handles their zero distance.
    if (m_LinearFogEnd < m_LinearFogStart)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

Orvix::Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial.Dereference();
}

void RenderSettings::SetSkyboxMaterial(Orvix::Material* material)
{
    m_SkyboxMaterial = PPtr<Orvix::Material>(material);
    UpdateAmbientProbe();
}

// Refreshes the rendering probe but not the device's ambient vectors; those change when
// SetupAmbient next runs. The stored probes are left as they are, and in custom mode they are what
// gets rendered.
void RenderSettings::SetAmbient(int32_t mode, const ColorRGBAf& sky, const ColorRGBAf& equator, const ColorRGBAf& ground, float intensity)
{
    m_AmbientMode = mode;
    m_AmbientSkyColor = sky;
    m_AmbientEquatorColor = equator;
    m_AmbientGroundColor = ground;
    m_AmbientIntensity = intensity;
    UpdateAmbientProbe();
}

void RenderSettings::SetSun(Light* light)
{
    m_Sun = PPtr<Light>(light);
}

// Rebuilds the probe used for rendering from the stored probe or from the three colours. Code that
// changes the mode, a colour, the intensity or the skybox material has to call this afterwards, or
// rendering keeps the old light.
void RenderSettings::UpdateAmbientProbe()
{
    SphericalHarmonicsL2& probe = m_AmbientProbeForRendering;
    // Skybox mode needs a material for its stored probe to be used; without one it is treated as
    // flat light below.
    const bool useStored = m_AmbientMode == kAmbientCustom || (m_AmbientMode == kAmbientSkybox && !m_SkyboxMaterial.IsNull());
    if (useStored)
    {
        probe = InLinearColorSpace() ? m_AmbientProbe : m_AmbientProbeInGamma;
        // The probe was picked to match the colour space, so the intensity has to be brought into
        // that space too before it scales the coefficients.
        const float intensity = Lin(m_AmbientIntensity);
        for (float& value : probe.sh)
            value *= intensity;
        return;
    }
    ColorRGBAf sky = Scaled(m_AmbientSkyColor, m_AmbientIntensity);
    ColorRGBAf equator = Scaled(m_AmbientEquatorColor, m_AmbientIntensity);
    ColorRGBAf ground = Scaled(m_AmbientGroundColor, m_AmbientIntensity);
    // With all three colours equal, both directional terms below become zero and the constant term
    // remains.
    if (m_AmbientMode == kAmbientSkybox || m_AmbientMode == kAmbientFlat)
        equator = ground = sky;
    probe.Clear();
    probe.AddAmbientLight(equator);
    // The equator colour is the base, and the lights from above and below add just the difference
    // to it. With sky 0.6, equator 0.4 and ground 0.1 in one channel, the upper light is 0.2 and
    // the lower one is -0.3; negative light is intended here.
    probe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b, sky.a - equator.a));
    probe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f),
        ColorRGBAf(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b, ground.a - equator.a));
}

// Pushes the fog state to the device constants and the shader keywords. The two targets are tested
// separately, so one is still updated when the other does not exist.
void RenderSettings::ApplyFog()
{
    const int32_t mode = GetActiveFogMode();
    float start = m_LinearFogStart;
    float end = m_LinearFogEnd;
    float density = m_FogDensity;
    Vector4f params(0.0f, 0.0f, 0.0f, 0.0f);
    if (mode == kFogNone)
    {
        // With fog off the range is moved far out and the density set to zero, so the constants
        // hold no leftovers from earlier fog.
        start = 10000.0f;
        end = 20000.0f;
        density = 0.0f;
    }
    else if (mode == kFogLinear)
    {
        const float d = end - start;
        // Start and end may be equal, so a tiny distance gives 0 instead of a division by zero.
        // With start 0 and end 300, z is -1/300 and w is 1, so z * distance + w falls from 1 at
        // the start to 0 at the end.
        const float inv = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
        params = Vector4f(density * 1.2011224f, density * 1.4426950f, -inv, end * inv);
    }
    else
    {
        params = Vector4f(density * 1.2011224f, density * 1.4426950f, 0.0f, 0.0f);
    }
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
        values.SetVector(kLightVecFogStart, Vector4f(start, start, start, start));
        values.SetVector(kLightVecFogEnd, Vector4f(end, end, end, end));
        values.SetVector(kLightVecFogDensity, Vector4f(density, density, density, density));
        values.SetVector(kLightVecFogParams, params);
        values.SetVector(kLightVecFogColor, Vector4f(Lin(m_FogColor.r), Lin(m_FogColor.g), Lin(m_FogColor.b), m_FogColor.a));
    }
    if (ShaderPassContext* context = GetShaderPassContextPtr())
    {
        // The three fog keywords exclude one another, so they are all cleared before the current
        // one is set. Linear enables 20, Exp 21 and Exp2 22.
        for (int32_t i = 0; i < 3; ++i)
            context->keywords.Disable(kKeywordFogLinear + i);
        if (mode != kFogNone)
            context->keywords.Enable(kKeywordFogLinear + mode - 1);
    }
}

// Applies the change at once, whereas the inline SetFog and SetLinearFog just store their values
// and need an ApplyFog afterwards.
void RenderSettings::SetFogEnabled(bool enabled)
{
    m_Fog = enabled;
    ApplyFog();
}

// Writes the three ambient colours, scaled and converted for the colour space, straight to the
// device. The probe from UpdateAmbientProbe is not involved, and without a device nothing is kept
// for later.
void RenderSettings::SetupAmbient()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    const ColorRGBAf sky = Scaled(m_AmbientSkyColor, m_AmbientIntensity);
    values.SetVector(kLightVecLightModelAmbient, Vector4f(0.5f * sky.r, 0.5f * sky.g, 0.5f * sky.b, 0.5f * sky.a));
    values.SetVector(kLightVecAmbientSky, ToVector(sky));
    values.SetVector(kLightVecAmbientEquator, ToVector(Scaled(m_AmbientEquatorColor, m_AmbientIntensity)));
    values.SetVector(kLightVecAmbientGround, ToVector(Scaled(m_AmbientGroundColor, m_AmbientIntensity)));
}

// An explicitly assigned sun wins; the search for a main light runs when the reference is empty or
// its object cannot be resolved.
Light* RenderSettings::GetSun() const
{
    if (Light* sun = m_Sun.Dereference())
        return sun;
    return FindMainLightForSettings(false);
}

Texture* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie.Dereference())
        return cookie;
    return GetBuiltinSoftTexture();
}

float RenderSettings::GetFogAmount(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float x = m_FogDensity * distance;
    // With density 0.01 and distance 100, x is 1 and the amount is 1 - 1/e, about 0.63. It is 0 at
    // the camera and approaches 1 far away.
    return 1.0f - std::exp(-(x * x));
}

// Returns the sky colour times intensity as authored, without the colour-space conversion that
// SetupAmbient applies.
ColorRGBAf RenderSettings::GetAmbientLight() const
{
    const float i = m_AmbientIntensity;
    return ColorRGBAf(m_AmbientSkyColor.r * i, m_AmbientSkyColor.g * i, m_AmbientSkyColor.b * i, m_AmbientSkyColor.a * i);
}

// Values other than 0 and 1 fall through to the flare update.
void RenderSettings::RefreshLights(int32_t what)
{
    std::vector<Object*> lights;
    Object::FindObjectsOfType(Light::kClassID, lights, false);
    for (Object* object : lights)
    {
        Light* light = static_cast<Light*>(object);
        if (what == 0)
        {
            light->SelectLightTexture();
            light->UpdateHalo();
            light->UpdateFlare();
        }
        else if (what == 1)
        {
            light->UpdateHalo();
        }
        else
        {
            light->UpdateFlare();
        }
    }
}

// Stores the values only; the reflection probes receive them in AwakeFromLoad.
void RenderSettings::SetDefaultReflection(int32_t mode, Cubemap* custom, Cubemap* generated, float intensity)
{
    m_DefaultReflectionMode = mode;
    m_CustomReflection = PPtr<Cubemap>(custom);
    m_GeneratedSkyboxReflection = PPtr<Cubemap>(generated);
    m_ReflectionIntensity = intensity;
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetGlobalTexture("_LightTextureB0", GetAttenuationTexture());
    // Binds the built-in cookie where loaded data names none. This comes before the light refresh
    // so that lights choosing their texture find the settings complete.
    if (m_SpotCookie.Dereference() == nullptr)
        if (Texture* soft = GetBuiltinSoftTexture())
            m_SpotCookie = PPtr<Texture2D>(static_cast<Texture2D*>(soft));
    UpdateAmbientProbe();
    ApplyFog();
    Texture* halo = m_HaloTexture.Dereference();
    SetGlobalTexture("_HaloFalloff", halo != nullptr ? halo : GetHaloTexture());
    // When the lowest bit of the mode is set, the lights are left alone here.
    if ((int32_t(mode) & 1) == 0)
        RefreshLights(0);
    if (ReflectionProbes* probes = GetReflectionProbesPtr())
    {
        // Mode 0 takes the reflection generated from the skybox and other modes the custom
        // cubemap. The result may be null, and it is passed on so that an earlier reflection does
        // not stay in place.
        Texture* reflection = m_DefaultReflectionMode == 0 ? static_cast<Texture*>(m_GeneratedSkyboxReflection.Dereference())
                                                           : static_cast<Texture*>(m_CustomReflection.Dereference());
        probes->SetDefaultReflection(reflection, m_ReflectionIntensity);
    }
}

void RenderSettings::InitializeClass()
{
    // These map the older field names to the ones Transfer asks for; m_AmbientLight is read by the
    // conversion from version 1.
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    InitializeLightManager();
    CreateReflectionProbes();
}

void RenderSettings::PostGraphicsInitClass()
{
    InitBuiltinTextures();
}

// Tears down in the reverse order of InitializeClass: the reflection probes go before the light
// manager.
void RenderSettings::CleanupClass()
{
    ReleaseLightingResources();
    DestroyReflectionProbes();
    CleanupLightManager();
}

void RegisterRenderSettingsClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(RenderSettings::kClassID, &RegisterObjectClass<RenderSettings>, &RenderSettings::InitializeClass,
        &RenderSettings::PostGraphicsInitClass, &RenderSettings::CleanupClass);
}

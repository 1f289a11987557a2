// The realtime GI's input hashes and its light collection.
#include "Runtime/RealtimeGIInput/GIInputHashes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    // Turns the inputs of realtime GI into 128-bit hashes, so that a change in them can be noticed
    // by comparing two values, and gathers the lights that take part. Hashes are built by
    // appending fields to a running value, so the order of the appends is part of the result.
    // Matrices and the sun direction are quantised first, while colours, intensities and material
    // values go in exactly. ComputeEnvironmentHash chooses its branch as FillGIEnvironment does,
    // and the two need to change together.
    ColorRGBAf Scaled(const ColorRGBAf& c, float k)
    {
        return ColorRGBAf(c.r * k, c.g * k, c.b * k, c.a * k);
    }

    int32_t LinearSpaceWord()
    {
        return GetActiveColorSpace() == 1 ? 1 : 0;
    }

    // The second half breaks ties in the first, so only identical hashes compare equal and the
    // sorted order is fully determined.
    bool HashLess(const Hash128& a, const Hash128& b)
    {
        return a.m_First != b.m_First ? a.m_First < b.m_First : a.m_Second < b.m_Second;
    }

    // Hashes the characters of the name, without the terminator, so the result does not depend on
    // the index under which the name was registered.
    Hash128 HashNamed(const char* name)
    {
        Hash128 h;
        Hash128Append(name, std::strlen(name), h);
        return h;
    }
}

int32_t QuantizeForHash(float value)
{
    return int32_t(value * 1000.0f + 0.5f);
}

// The intensity multiplies alpha as well. Without render settings the colour is all zero, which
// ComputeEnvironmentHash treats as no environment.
ColorRGBAf GetScaledAmbientSkyColor()
{
    const RenderSettings* s = GetRenderSettingsPtr();
    return s != nullptr ? Scaled(s->GetAmbientSkyColor(), s->GetAmbientIntensity()) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

ColorRGBAf GetScaledAmbientEquatorColor()
{
    const RenderSettings* s = GetRenderSettingsPtr();
    return s != nullptr ? Scaled(s->GetAmbientEquatorColor(), s->GetAmbientIntensity()) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

ColorRGBAf GetScaledAmbientGroundColor()
{
    const RenderSettings* s = GetRenderSettingsPtr();
    return s != nullptr ? Scaled(s->GetAmbientGroundColor(), s->GetAmbientIntensity()) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

Hash128 HashQuantizedMatrix(const Matrix4x4f& matrix)
{
    int32_t q[16];
    for (int i = 0; i < 16; ++i)
        q[i] = QuantizeForHash(matrix.GetPtr()[i]);
    Hash128 h;
    Hash128Append(q, sizeof(q), h);
    return h;
}

Hash128 HashQuantizedVector3(const Vector3f& v)
{
    const int32_t q[3] = { QuantizeForHash(v.x), QuantizeForHash(v.y), QuantizeForHash(v.z) };
    Hash128 h;
    Hash128Append(q, sizeof(q), h);
    return h;
}

// Makes one hash per property from its name and value, sorts these, and hashes the sorted list
// followed by the lightmap flags and keywords. A null material gives the default hash.
Hash128 ComputeMaterialHash(Orvix::Material* material)
{
    if (material == nullptr)
        return Hash128();
    const OrvixPropertySheet& saved = material->GetSavedProperties();
    std::vector<Hash128> entries;
    entries.reserve(saved.m_TexEnvs.size() + saved.m_Floats.size() + saved.m_Colors.size());
    // The texture itself stays out: only what places it counts.
    for (const auto& tex : saved.m_TexEnvs)
    {
        Hash128 h = HashNamed(tex.first.GetName());
        Hash128AppendValue(tex.second.m_Scale, h);
        Hash128AppendValue(tex.second.m_Offset, h);
        entries.push_back(h);
    }
    for (const auto& value : saved.m_Floats)
    {
        Hash128 h = HashNamed(value.first.GetName());
        Hash128AppendValue(value.second, h);
        entries.push_back(h);
    }
    for (const auto& colour : saved.m_Colors)
    {
        Hash128 h = HashNamed(colour.first.GetName());
        Hash128AppendValue(colour.second, h);
        entries.push_back(h);
    }
    // Sorted, so the order the maps keep (by interned index) does not matter.
    std::sort(entries.begin(), entries.end(), HashLess);
    Hash128 h;
    // An empty vector may hand out a null pointer, so the append is skipped.
    if (!entries.empty())
        Hash128Append(entries.data(), entries.size() * sizeof(Hash128), h);
    Hash128AppendValue(material->GetLightmapFlags(), h);
    const std::string& keywords = material->GetShaderKeywords();
    Hash128Append(keywords.data(), keywords.size(), h);
    return h;
}

// The sun direction belongs here because the skybox capture passes it to the sky's shader, so the
// same material can look different after the sun turns. A null material still yields a hash of the
// direction.
Hash128 ComputeSkyboxMaterialHash(Orvix::Material* material)
{
    Vector3f d(0.0f, 0.0f, -1.0f);
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (Light* sun = settings != nullptr ? settings->GetSun() : nullptr)
        if (Transform* transform = sun->GetGameObjectPtr() != nullptr ? static_cast<Transform*>(sun->GetGameObject().GetTransformPtr()) : nullptr)
            d = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    Hash128 h = ComputeMaterialHash(material);
    const Hash128 q = HashQuantizedVector3(d);
    Hash128AppendValue(q, h);
    return h;
}

Hash128 ComputeSkyboxHash()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    Hash128 h = ComputeSkyboxMaterialHash(settings != nullptr ? settings->GetSkyboxMaterial() : nullptr);
    // The colour space decides whether captured float texels are converted, so a switch has to
    // change the hash.
    Hash128AppendValue(LinearSpaceWord(), h);
    return h;
}

Hash128 ComputeEnvironmentHash()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    // The negated test also catches NaN. The default hash stands for an environment that gives no
    // light.
    if (settings == nullptr || !(settings->GetAmbientIntensity() > 0.0f))
        return Hash128();
    const int32_t mode = settings->GetAmbientMode();
    if (mode == kAmbientSkybox && settings->GetSkyboxMaterial() != nullptr)
    {
        Hash128 h = ComputeSkyboxHash();
        // The capture scales its texels by the intensity, which the material hash does not
        // contain.
        Hash128AppendValue(settings->GetAmbientIntensity(), h);
        return h;
    }
    if (mode == kAmbientTrilight)
    {
        Hash128 h;
        Hash128AppendValue(GetScaledAmbientSkyColor(), h);
        Hash128AppendValue(GetScaledAmbientEquatorColor(), h);
        Hash128AppendValue(GetScaledAmbientGroundColor(), h);
        Hash128AppendValue(LinearSpaceWord(), h);
        return h;
    }
    const ColorRGBAf c = GetScaledAmbientSkyColor();
    // Alpha is left out of this test, so a black colour counts as no light whatever its alpha,
    // though alpha does enter the hash below.
    if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f)
        return Hash128();
    Hash128 h;
    Hash128AppendValue(c, h);
    return h;
}

Hash128 ComputeLightHash(const Light& light)
{
    Hash128 h;
    Hash128AppendValue(light.GetType(), h);
    Matrix4x4f m = light.GetWorldToLocalMatrix();
    // The cache holds the inverse of a rotation and a translation: undo it exactly.
    Matrix4x4f localToWorld;
    localToWorld.SetIdentity();
    // The inverse of a rotation is its transpose, so swapping row and column is enough and brings
    // in no rounding.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            localToWorld.Get(r, c) = m.Get(c, r);
    const Vector3f p = light.GetWorldPosition();
    // A directional light's position is left out, so moving it without turning it keeps the hash.
    if (light.GetType() != kLightDirectional)
    {
        localToWorld.Get(0, 3) = p.x;
        localToWorld.Get(1, 3) = p.y;
        localToWorld.Get(2, 3) = p.z;
    }
    Hash128AppendValue(HashQuantizedMatrix(localToWorld), h);
    Hash128AppendValue(light.GetRange(), h);
    Hash128AppendValue(light.GetSpotAngle(), h);
    Hash128AppendValue(light.GetColor(), h);
    Hash128AppendValue(light.GetIntensity(), h);
    Hash128AppendValue(light.GetBounceIntensity(), h);
    Hash128AppendValue(light.GetShadowType(), h);
    // These add 16 zero bytes to the hashed data. Dropping them would change the hash of every
    // light.
    const int32_t zero4 = 0;
    const int64_t zero8 = 0;
    Hash128AppendValue(zero4, h);
    Hash128AppendValue(zero4, h);
    Hash128AppendValue(zero8, h);
    return h;
}

// Appends to the list without clearing it and returns how many were added, not the list's size.
// The pointers refer to the light manager's own lights, so the caller does not own them.
int32_t CollectGILightsWithMode(std::vector<Light*>& out, int32_t mask, bool includeAll)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return 0;
    int32_t added = 0;
    const LightManager::LightList& list = manager->GetAllLights();
    for (const LightManager::LightList::Node* n = list.First(); n != list.End(); n = n->GetNext())
    {
        Light& light = *n->GetData();
        if (light.IsPersistent() || !light.GetEnabled())
            continue;
        GameObject* gameObject = light.GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
            continue;
        const int32_t v = light.GetEffectiveLightmapping();
        // Every bit of the light's mode must be in the mask: mode 4 passes mask 6, mode 1 does
        // not. The includeAll flag lifts just this test; disabled, inactive and persistent lights
        // stay out.
        if (!includeAll && (v & mask) != v)
            continue;
        out.push_back(&light);
        ++added;
    }
    return added;
}

int32_t CollectGILights(std::vector<Light*>& out, int32_t mask)
{
    return CollectGILightsWithMode(out, mask, false);
}

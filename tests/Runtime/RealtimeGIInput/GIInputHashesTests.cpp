// The realtime GI's input hashes: the environment by ambient mode, quantised transforms, material
// hashes that ignore textures and storage order, light hashes that ignore a directional light's
// position, and the lights collected by lightmapping mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/RealtimeGIInput/GIInputHashes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // What the colour space query reports. The fixture registers the function below once, so a
    // test switches between gamma (0) and linear (1) in mid-run just by writing this variable;
    // SetUp puts it back to 0.
    int32_t s_HashColorSpace = 0;
    int32_t HashColorSpace() { return s_HashColorSpace; }

    Transform& TransformOfObject(GameObject& gameObject)
    {
        // Dereferenced without a check, so the object must have a transform.
        return *static_cast<Transform*>(gameObject.GetTransformPtr());
    }

    Orvix::Material* MakeHashMaterial()
    {
        // No shader is assigned here. The caller owns the material and hands it to the fixture's
        // owned list.
        return static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
    }

    // Puts a freshly reset RenderSettings in the manager slot and a controllable colour space
    // behind the hash functions, which take no settings argument. Tests change one input at a time
    // and compare hashes from before and after.
    class GIInputHashTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            SetManagerInContext(kRenderSettingsSlot, settings);
            s_HashColorSpace = 0;
            SetActiveColorSpaceQuery(&HashColorSpace);
        }
        void TearDown() override
        {
            // The slot is emptied before the settings go, so it never points at a destroyed
            // object. Materials follow after the settings that may refer to them, and the lights
            // in world last, with the fixture itself.
            SetManagerInContext(kRenderSettingsSlot, nullptr);
            DestroySingleObject(settings);
            for (Object* object : owned)
                DestroySingleObject(object);
            SetActiveColorSpaceQuery(nullptr);
        }

        LightWorld world;
        RenderSettings* settings = nullptr;
        // Objects that a test makes itself, here materials; lights stay with world and must not be
        // added.
        std::vector<Object*> owned;
    };
}

// A zero hash stands for an environment that gives no light, so the table first settles when it is
// zero; after that, single inputs are varied to see which of them reach the hash.
TEST_F(GIInputHashTest, TheEnvironmentHashFollowsTheAmbientMode)
{
    const ColorRGBAf sky(0.5f, 0.6f, 0.7f, 1.0f), equator(0.2f, 0.2f, 0.2f, 1.0f), ground(0.1f, 0.05f, 0.0f, 1.0f);
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 1.0f);
    struct Case
    {
        const char* name;
        int32_t mode;
        ColorRGBAf sky;
        float intensity;
        bool zero;
    };
    // Must run before a skybox material is set further down, because the last row relies on there
    // being none. Black sky is enough for a zero hash in flat mode, but not in gradient mode,
    // where equator and ground still have colour.
    const Case cases[] = {
        { "intensity 0, gradient", kAmbientTrilight, sky, 0.0f, true },
        { "intensity 0, flat", kAmbientFlat, sky, 0.0f, true },
        { "flat, black sky", kAmbientFlat, black, 1.0f, true },
        { "flat, coloured sky", kAmbientFlat, sky, 1.0f, false },
        { "gradient, black sky", kAmbientTrilight, black, 1.0f, false },
        { "skybox mode without a material is flat", kAmbientSkybox, black, 1.0f, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings->SetAmbient(c.mode, c.sky, equator, ground, c.intensity);
        EXPECT_EQ(ComputeEnvironmentHash().IsZero(), c.zero);
    }

    // The flat hash is the scaled sky colour's; intensity scales it, so it changes the hash.
    settings->SetAmbient(kAmbientFlat, sky, equator, ground, 1.0f);
    const Hash128 flat = ComputeEnvironmentHash();
    settings->SetAmbient(kAmbientFlat, sky, equator, ground, 2.0f);
    const Hash128 doubled = ComputeEnvironmentHash();
    EXPECT_NE(doubled, flat);
    // The sky colour doubled by hand in all four channels, alpha included: (0.5, 0.6, 0.7, 1) × 2.
    // Doubling a float is exact, so both ways give the same bits and the hashes can be equal.
    settings->SetAmbient(kAmbientFlat, ColorRGBAf(1.0f, 1.2f, 1.4f, 2.0f), equator, ground, 1.0f);
    EXPECT_EQ(ComputeEnvironmentHash(), doubled);

    // The gradient and the skybox are told apart by colour space; the flat colour is not.
    settings->SetAmbient(kAmbientTrilight, sky, equator, ground, 1.0f);
    const Hash128 gammaGradient = ComputeEnvironmentHash();
    // Only the ground colour differs, which shows that it takes part in the gradient's hash.
    settings->SetAmbient(kAmbientTrilight, sky, equator, ColorRGBAf(0.2f, 0.1f, 0.0f, 1.0f), 1.0f);
    EXPECT_NE(ComputeEnvironmentHash(), gammaGradient);
    // Back to the first gradient, so that the colour space is the one difference in the next
    // comparison.
    settings->SetAmbient(kAmbientTrilight, sky, equator, ground, 1.0f);
    s_HashColorSpace = 1;
    EXPECT_NE(ComputeEnvironmentHash(), gammaGradient);

    Orvix::Material* skybox = MakeHashMaterial();
    owned.push_back(skybox);
    // From here on, skybox mode has a material and no longer falls back to flat.
    settings->SetSkyboxMaterial(skybox);
    settings->SetAmbient(kAmbientSkybox, sky, equator, ground, 1.0f);
    // The colour space is still 1 from the gradient check above, hence the name.
    const Hash128 linearSky = ComputeEnvironmentHash();
    EXPECT_FALSE(linearSky.IsZero());
    s_HashColorSpace = 0;
    EXPECT_NE(ComputeEnvironmentHash(), linearSky);
    // Skybox mode ignores the colours but not the intensity.
    const Hash128 gammaSky = ComputeEnvironmentHash();
    // With a material set, black colours no longer bring the hash to zero as they did in the
    // table.
    settings->SetAmbient(kAmbientSkybox, black, black, black, 1.0f);
    EXPECT_EQ(ComputeEnvironmentHash(), gammaSky);
    settings->SetAmbient(kAmbientSkybox, black, black, black, 1.5f);
    EXPECT_NE(ComputeEnvironmentHash(), gammaSky);
}

TEST_F(GIInputHashTest, TheSunTurningChangesTheSkyboxHashButNotItsPosition)
{
    Orvix::Material* skybox = MakeHashMaterial();
    owned.push_back(skybox);
    Light& sun = world.MakeLight(kLightDirectional, Vector3f(0.0f, 10.0f, 0.0f));
    // The sun reaches the hash through the settings; the call below is given only the material.
    settings->SetSun(&sun);
    const Hash128 before = ComputeSkyboxMaterialHash(skybox);
    TransformOfObject(sun.GetGameObject()).SetPosition(Vector3f(5.0f, 1.0f, 0.0f));
    EXPECT_EQ(ComputeSkyboxMaterialHash(skybox), before);
    // A quarter turn about the y axis: 0.7071 is the sine and cosine of the half angle, 45°. The
    // position stays as moved, so only the direction can change the hash.
    TransformOfObject(sun.GetGameObject()).SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    EXPECT_NE(ComputeSkyboxMaterialHash(skybox), before);
}

// Floats are turned into whole thousandths before hashing, so tiny jitter in a transform does not
// count as a change. Values close together can still fall on either side of a step: 0.1234 and
// 0.1236 hash differently.
TEST(GIQuantizeTests, ThousandthsDecideWhetherValuesHashAlike)
{
    struct Case
    {
        float value;
        int32_t quantized;
    };
    // The results match adding a half after scaling and then truncating towards zero. 0.1236 gives
    // 123.6 + 0.5 = 124.1, so 124; -0.25 gives -250 + 0.5 = -249.5, so -249 and not -250.
    const Case cases[] = { { 0.1230f, 123 }, { 0.1234f, 123 }, { 0.1236f, 124 }, { -0.0004f, 0 }, { -0.25f, -249 }, { 2.0f, 2000 } };
    for (const Case& c : cases)
        EXPECT_EQ(QuantizeForHash(c.value), c.quantized) << c.value;
    EXPECT_EQ(HashQuantizedVector3(Vector3f(0.1230f, 1.0f, 0.0f)), HashQuantizedVector3(Vector3f(0.1234f, 1.0f, 0.0f)));
    EXPECT_NE(HashQuantizedVector3(Vector3f(0.1230f, 1.0f, 0.0f)), HashQuantizedVector3(Vector3f(0.1236f, 1.0f, 0.0f)));
    Matrix4x4f a, b;
    a.SetIdentity();
    b.SetIdentity();
    // 0.4 + 0.5 truncates to 0, the same as the identity's entry, while 0.0006 below gives 1.1 and
    // so 1.
    b.Get(0, 3) = 0.0004f;
    EXPECT_EQ(HashQuantizedMatrix(a), HashQuantizedMatrix(b));
    b.Get(0, 3) = 0.0006f;
    EXPECT_NE(HashQuantizedMatrix(a), HashQuantizedMatrix(b));
}

TEST_F(GIInputHashTest, MaterialHashesFollowValuesButNotTexturesOrStorageOrder)
{
    // No material is valid input and has the zero hash.
    EXPECT_TRUE(ComputeMaterialHash(nullptr).IsZero());
    const FastPropertyName a = MakePropertyName("_GIHashA"), b = MakePropertyName("_GIHashB"), tex = MakePropertyName("_GIHashTex"),
                           colour = MakePropertyName("_GIHashColor");
    Orvix::Material* first = MakeHashMaterial();
    Orvix::Material* second = MakeHashMaterial();
    owned.push_back(first);
    owned.push_back(second);
    // Filled in opposite orders.
    first->GetSavedProperties().m_Floats[a] = 1.0f;
    first->GetSavedProperties().m_Floats[b] = 2.0f;
    first->GetSavedProperties().m_Colors[colour] = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    first->GetSavedProperties().m_TexEnvs[tex] = OrvixTexEnv();
    second->GetSavedProperties().m_TexEnvs[tex] = OrvixTexEnv();
    second->GetSavedProperties().m_Colors[colour] = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    second->GetSavedProperties().m_Floats[b] = 2.0f;
    second->GetSavedProperties().m_Floats[a] = 1.0f;
    const Hash128 base = ComputeMaterialHash(first);
    EXPECT_FALSE(base.IsZero());
    EXPECT_EQ(ComputeMaterialHash(second), base);

    // Another texture in the slot changes nothing; each of these changes the hash.
    second->GetSavedProperties().m_TexEnvs[tex].m_Texture.SetInstanceID(first->GetInstanceID());
    EXPECT_EQ(ComputeMaterialHash(second), base);
    struct Change
    {
        const char* name;
        // A plain function pointer accepts only lambdas that capture nothing, so the property
        // names are passed in and each lambda names just those it uses.
        void (*apply)(Orvix::Material& m, FastPropertyName a, FastPropertyName b, FastPropertyName tex, FastPropertyName colour);
    };
    const Change changes[] = {
        { "a float value", [](Orvix::Material& m, FastPropertyName x, FastPropertyName, FastPropertyName, FastPropertyName) {
             m.GetSavedProperties().m_Floats[x] = 1.5f; } },
        { "values swapped between names", [](Orvix::Material& m, FastPropertyName x, FastPropertyName y, FastPropertyName, FastPropertyName) {
             // The set of values stays {1, 2}, so this fails if values are hashed without being
             // tied to their names.
             m.GetSavedProperties().m_Floats[x] = 2.0f;
             m.GetSavedProperties().m_Floats[y] = 1.0f; } },
        { "a texture scale", [](Orvix::Material& m, FastPropertyName, FastPropertyName, FastPropertyName t, FastPropertyName) {
             m.GetSavedProperties().m_TexEnvs[t].m_Scale = Vector2f(2.0f, 1.0f); } },
        { "a texture offset", [](Orvix::Material& m, FastPropertyName, FastPropertyName, FastPropertyName t, FastPropertyName) {
             m.GetSavedProperties().m_TexEnvs[t].m_Offset = Vector2f(0.0f, 0.5f); } },
        { "a colour", [](Orvix::Material& m, FastPropertyName, FastPropertyName, FastPropertyName, FastPropertyName c) {
             m.GetSavedProperties().m_Colors[c] = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f); } },
        { "the lightmap flags", [](Orvix::Material& m, FastPropertyName, FastPropertyName, FastPropertyName, FastPropertyName) {
             // The flags are set on the material and not in its saved properties, so the hash has
             // to read them separately.
             m.SetLightmapFlags(2); } },
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        // A new copy for each change, so that changes do not add up.
        Orvix::Material* copy = MakeHashMaterial();
        owned.push_back(copy);
        copy->GetSavedProperties() = first->GetSavedProperties();
        // Without this check the last comparison could pass for a copy that never matched in the
        // first place.
        ASSERT_EQ(ComputeMaterialHash(copy), base);
        change.apply(*copy, a, b, tex, colour);
        EXPECT_NE(ComputeMaterialHash(copy), base);
    }
}

TEST_F(GIInputHashTest, LightHashesIgnoreWhereADirectionalLightStands)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool move;
        bool turn;
        bool changes;
    };
    // Position counts only where it alters the lighting: a directional light shines the same from
    // everywhere, a point light does not. Direction counts for directional and spot lights.
    const Case cases[] = {
        { "directional moved", kLightDirectional, true, false, false },
        { "directional turned", kLightDirectional, false, true, true },
        { "point moved", kLightPoint, true, false, true },
        { "spot turned", kLightSpot, false, true, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = world.MakeLight(c.type, Vector3f(1.0f, 2.0f, 3.0f));
        const Hash128 before = ComputeLightHash(light);
        Transform& transform = TransformOfObject(light.GetGameObject());
        if (c.move)
            transform.SetPosition(Vector3f(4.0f, 2.0f, 3.0f));
        // An eighth of a turn about y; the numbers are the sine and cosine of 22.5°.
        if (c.turn)
            transform.SetRotation(Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
        // Has to come after the move or turn and before the second hash, so that the light's
        // cached transform is up to date.
        light.CacheTransform();
        EXPECT_EQ(ComputeLightHash(light) != before, c.changes);
    }

    Light& light = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    const Hash128 before = ComputeLightHash(light);
    light.SetIntensity(2.0f);
    const Hash128 brighter = ComputeLightHash(light);
    EXPECT_NE(brighter, before);
    light.SetShadowType(2);
    EXPECT_NE(ComputeLightHash(light), brighter);
    light.SetShadowType(0);
    // Setting the shadow type back restores the earlier hash: it depends on the current values and
    // not on what was changed in between.
    EXPECT_EQ(ComputeLightHash(light), brighter);
}

TEST_F(GIInputHashTest, LightsAreCollectedByTheirLightmappingMask)
{
    Light& realtime = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    realtime.SetLightmapping(kLightmappingRealtime);
    Light& baked = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    baked.SetLightmapping(kLightmappingBaked);
    Light& mixed = world.MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, 0.0f));
    mixed.SetLightmapping(kLightmappingMixed);
    // An area light always counts as baked.
    Light& area = world.MakeLight(kLightArea, Vector3f(0.0f, 0.0f, 0.0f));
    // Set to realtime on purpose: the light must still be missing under mask 4 and turn up under
    // mask 3.
    area.SetLightmapping(kLightmappingRealtime);
    Light& off = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    off.SetLightmapping(kLightmappingRealtime);
    // It would match masks 4 and 7 if it were enabled, so its absence there shows that disabled
    // lights are skipped.
    off.SetEnabled(false);

    struct Case
    {
        int32_t mask;
        std::vector<Light*> expected;
    };
    // 4 selects realtime lights, 3 covers baked and mixed ones, 7 is both together, and 0 selects
    // nothing.
    const Case cases[] = {
        { 4, { &realtime } },
        { 7, { &realtime, &baked, &mixed, &area } },
        { 3, { &baked, &mixed, &area } },
        { 0, {} },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        std::vector<Light*> found;
        EXPECT_EQ(CollectGILights(found, c.mask), int32_t(c.expected.size()));
        std::vector<Light*> expected = c.expected;
        // The order of collection is not part of the check, so both lists are sorted by address
        // before they are compared.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
    std::vector<Light*> all;
    // Mode 0 with true gives 4, the number of enabled lights in the world, whereas mask 0 above
    // found none. Only the count is checked.
    EXPECT_EQ(CollectGILightsWithMode(all, 0, true), 4);
}

// The light component: the clamps of a damaged light, intensity limits, the final colour in
// linear space, the light texture and keyword table, the version-5 upgrade and the stored form's
// round trip, the vertex-light block, the light matrix, the manager's order and the command buffers of the
// light's events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"

namespace
{
    // Answers the active colour space query with a fixed value for the length of a scope. The
    // destructor sets the query to null instead of putting an earlier one back, and the value is
    // shared by all instances, so two scopes must follow one another and not nest.
    struct ColorSpaceScope
    {
        explicit ColorSpaceScope(int32_t space)
        {
            // The lambda captures nothing, so the value has to sit in a static. It is stored
            // before the query is installed, and a query can't see the value of an earlier scope.
            s_Space = space;
            SetActiveColorSpaceQuery([] { return s_Space; });
        }
        ~ColorSpaceScope() { SetActiveColorSpaceQuery(nullptr); }
        static inline int32_t s_Space = 0;
    };

    // A light on no game object: reading a stored light would otherwise take over its game object.
    struct LooseLight
    {
        // Reset gives the fields their defaults, so a value the transfer fails to read shows up as
        // a default and not as leftover memory.
        LooseLight() : light(static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateNormal))) { light->Reset(); }
        ~LooseLight() { DestroySingleObject(light); }
        Light* light;
    };
}

TEST(LightTest, CheckConsistencyClampsADamagedLight)
{
    LightWorld world;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int32_t type;
        int32_t lightmapping;
        float spotAngle;
        float range;
        float bias;
        float normalBias;
        int32_t wantType;
        int32_t wantLightmapping;
        float wantSpotAngle;
        float wantRange;
        float wantBias;
        float wantNormalBias;
    };
    // The first six columns go in and the last six are expected back. In the first row type 7
    // drops to 3, lightmapping 3 becomes 4, spot angle 0.5 rises to 1, range -2 to 0, bias -1 to
    // 0, and normal bias 9 falls to 3. The second row takes the opposite ends: spot angle 200
    // becomes 179 and bias 11 becomes 10. The third and fourth rows lie within the limits and must
    // come back untouched.
    const Case cases[] = {
        { 7, 3, 0.5f, -2.0f, -1.0f, 9.0f, 3, 4, 1.0f, 0.0f, 0.0f, 3.0f },
        { -1, 0, 200.0f, 5.0f, 11.0f, -0.5f, 0, 4, 179.0f, 5.0f, 10.0f, 0.0f },
        { 1, 1, 45.0f, 3.0f, 0.5f, 1.0f, 1, 1, 45.0f, 3.0f, 0.5f, 1.0f },
        { 2, 2, 30.0f, 10.0f, 0.05f, 0.4f, 2, 2, 30.0f, 10.0f, 0.05f, 0.4f },
        // Not a number passes a clamp unchanged: the defaults come back instead.
        { 0, 4, kNaN, kNaN, kNaN, kNaN, 0, 4, 30.0f, 10.0f, 0.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        Light& light = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
        light.SetType(c.type);
        light.SetLightmapping(c.lightmapping);
        light.SetSpotAngle(c.spotAngle);
        light.SetRange(c.range);
        // The accessor hands out a const reference. Casting it away writes the damaged values
        // straight into the light's own settings, past any setter.
        ShadowSettings& shadows = const_cast<ShadowSettings&>(light.GetShadows());
        shadows.m_Bias = c.bias;
        shadows.m_NormalBias = c.normalBias;
        // A clamp yields either the bound or the input itself, so the floats below can be compared
        // exactly.
        light.CheckConsistency();
        EXPECT_EQ(light.GetType(), c.wantType);
        EXPECT_EQ(light.GetLightmapping(), c.wantLightmapping);
        EXPECT_EQ(light.GetSpotAngle(), c.wantSpotAngle);
        EXPECT_EQ(light.GetRange(), c.wantRange);
        EXPECT_EQ(light.GetShadows().m_Bias, c.wantBias);
        EXPECT_EQ(light.GetShadows().m_NormalBias, c.wantNormalBias);
    }
}

TEST(LightTest, IntensityIsClampedAndTheFinalColourFollowsTheColourSpace)
{
    LightWorld world;
    Light& light = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    // The setter itself holds intensity to 0..8; no CheckConsistency call comes between setting
    // and reading.
    light.SetIntensity(9.0f);
    EXPECT_EQ(light.GetIntensity(), 8.0f);
    light.SetIntensity(-1.0f);
    EXPECT_EQ(light.GetIntensity(), 0.0f);
    {
        // In linear space the product is what gets converted: 0.5 * 2 = 1, and 1 stays 1.
        // Converting 0.5 first and scaling afterwards would give about 0.214 * 2 = 0.428. The
        // block ends this scope before the gamma one begins.
        ColorSpaceScope linear(1);
        light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        light.SetIntensity(2.0f);
        EXPECT_NEAR(light.GetFinalColor().r, 1.0f, 1e-5f);
        EXPECT_NEAR(light.GetFinalColor().a, 2.0f, 1e-6f) << "alpha is scaled, never linearised";
        // Now the product is 0.5, whose linear value is about 0.214. The setter refreshes the
        // final colour without a Precalc call.
        light.SetIntensity(1.0f);
        EXPECT_NEAR(light.GetFinalColor().g, 0.214f, 1e-3f);
    }
    ColorSpaceScope gamma(0);
    // The colour space changed behind the light's back, with no setter called, so the colour must
    // be worked out again. In gamma space 0.5 * 1 stays 0.5.
    light.Precalc();
    EXPECT_NEAR(light.GetFinalColor().b, 0.5f, 1e-6f);
}

TEST(LightTest, TypeAndCookieChooseTheLightTextureAndKeyword)
{
    LightWorld world;
    Light& point = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(point.GetKeywordIndex(), 3);
    EXPECT_EQ(point.GetCookieKind(), kCookiePoint);
    Light& directional = world.MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(directional.GetKeywordIndex(), 1);
    EXPECT_EQ(directional.GetCookieKind(), kCookieNoneDirectional);
    EXPECT_EQ(directional.GetLightTextureID(), 0);
    Light& spot = world.MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(spot.GetKeywordIndex(), 0);
    EXPECT_EQ(spot.GetCookieKind(), kCookieSpot);
    // The spot angle is the default 30 degrees, so the half angle is 15: its cotangent is
    // 3.7320509 and one over its cosine is 1.0352762.
    EXPECT_NEAR(spot.GetCotanHalfSpotAngle(), 3.7320509f, 1e-5f);
    EXPECT_NEAR(spot.GetInvCosHalfSpotAngle(), 1.0352762f, 1e-5f);
    EXPECT_EQ(AttenuationTextureValue(0.0f), 1.0f);
    // The expected values follow 1 / (1 + 25x): x = 0.5 gives 1 / 13.5. At 0.82 the base value 1 /
    // 21.5 is already halved by the fade towards the end, and past 1 nothing is left.
    EXPECT_NEAR(AttenuationTextureValue(0.5f), 1.0f / 13.5f, 1e-6f);
    EXPECT_NEAR(AttenuationTextureValue(0.82f), (1.0f / 21.5f) * 0.5f, 1e-6f);
    EXPECT_EQ(AttenuationTextureValue(1.5f), 0.0f);
}

TEST(LightTest, AVersionFiveLightDoublesItsIntensityAndTheStoredFormRoundTrips)
{
    LightWorld world;
    ColorSpaceScope gamma(0);
    Light& source = world.MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, 0.0f));
    source.SetIntensity(0.5f);
    source.SetRange(7.0f);
    source.SetSpotAngle(50.0f);
    source.SetCookieSize(3.0f);
    source.SetRenderMode(kLightRenderImportant);
    source.SetCullingMask(0x55u);
    // The type tree and the bytes are taken once and read back three times. Between the reads just
    // the root node's version changes, so any difference in the result comes from the upgrade
    // code.
    TypeTree tree;
    DescribeObject(source, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);

    LooseLight currentLight;
    Light& current = *currentLight.light;
    ConvertObjectBytes(current, tree, bytes);
    EXPECT_EQ(current.GetType(), kLightSpot);
    EXPECT_EQ(current.GetIntensity(), 0.5f);
    EXPECT_EQ(current.GetRange(), 7.0f);
    EXPECT_EQ(current.GetCookieSize(), 3.0f);
    EXPECT_EQ(current.GetRenderMode(), kLightRenderImportant);
    EXPECT_EQ(current.GetCullingMask(), 0x55u);

    // The stored 0.5 is doubled to 1.0 for this version, while the stored cookie size of 3 is
    // still taken as it is.
    tree.Nodes()[0].m_Version = 5;
    LooseLight upgradedLight;
    Light& upgraded = *upgradedLight.light;
    ConvertObjectBytes(upgraded, tree, bytes);
    EXPECT_EQ(upgraded.GetIntensity(), 1.0f);
    EXPECT_EQ(upgraded.GetCookieSize(), 3.0f);

    // The stored cookie size of 3 gives way to twice the spot angle: 2 * 50 = 100.
    tree.Nodes()[0].m_Version = 2;
    LooseLight oldestLight;
    Light& oldest = *oldestLight.light;
    ConvertObjectBytes(oldest, tree, bytes);
    EXPECT_EQ(oldest.GetCookieSize(), 100.0f) << "before version 3 the cookie size was twice the spot angle";
}

TEST(LightTest, VertexDataAndLightMatricesFollowTheType)
{
    LightWorld world;
    Light& spot = world.MakeLight(kLightSpot, Vector3f(1.0f, 2.0f, 3.0f));
    spot.SetRange(5.0f);
    const VertexLightData& spotData = spot.GetVertexLightData();
    // A w of 1 marks a position and a w of 0, as for the directional light below, a direction.
    EXPECT_EQ(spotData.position.w, 1.0f);
    EXPECT_EQ(spotData.position.x, 1.0f);
    EXPECT_NEAR(spotData.attenuation, 1.0f, 1e-6f);
    EXPECT_EQ(spotData.spotAngle, 30.0f);
    // The light has the identity rotation, so it shines along +z.
    EXPECT_NEAR(spotData.spotDirection.z, 1.0f, 1e-6f);

    Light& directional = world.MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    const VertexLightData& dirData = directional.GetVertexLightData();
    EXPECT_EQ(dirData.position.w, 0.0f);
    EXPECT_EQ(dirData.spotAngle, -1.0f);
    EXPECT_EQ(dirData.attenuation, 0.0f);

    // A spot light's matrix maps the cone's edge at its range half-way out from the centre.
    Light& wide = world.MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, 0.0f));
    // Half of 90 degrees is 45, so at the range of 10 the cone's radius is also 10. That puts its
    // edge at (10, 0, 10).
    wide.SetSpotAngle(90.0f);
    wide.SetRange(10.0f);
    Matrix4x4f sm;
    ComputeLightMatrix(wide, wide.GetWorldToLocalMatrix(), sm);
    const Vector3f edge(10.0f, 0.0f, 10.0f);
    // The spot matrix is a projection and MultiplyPoint3 leaves out the divide, so w is worked out
    // here from the fourth row.
    const float w = sm.Get(3, 0) * edge.x + sm.Get(3, 1) * edge.y + sm.Get(3, 2) * edge.z + sm.Get(3, 3);
    EXPECT_NEAR(sm.MultiplyPoint3(edge).x / w, 0.5f, 1e-5f);
    Light& point = world.MakeLight(kLightPoint, Vector3f(2.0f, 0.0f, 0.0f));
    // The world point at x = 6 is 4 away from the light at x = 2, and 4 / 4 = 1. No divide by w is
    // needed here.
    point.SetRange(4.0f);
    Matrix4x4f pm;
    ComputeLightMatrix(point, point.GetWorldToLocalMatrix(), pm);
    EXPECT_NEAR(pm.MultiplyPoint3(Vector3f(6.0f, 0.0f, 0.0f)).x, 1.0f, 1e-6f) << "the range maps to 1";
}

TEST(LightTest, TheManagerKeepsLightsInEnableOrder)
{
    LightWorld world;
    Light& a = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    Light& b = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    Light& c = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    // Copies the manager's list from First to End so that it can be compared as a whole. The
    // comparison expects exactly these three lights, so no enabled light of another test may be
    // left over.
    auto order = [] {
        std::vector<Light*> out;
        const LightManager::LightList& list = GetLightManager().GetAllLights();
        for (const LightManager::LightList::Node* n = list.First(); n != list.End(); n = n->GetNext())
            out.push_back(n->GetData());
        return out;
    };
    EXPECT_EQ(order(), (std::vector<Light*>{ &a, &b, &c }));
    a.SetEnabled(false);
    EXPECT_EQ(order(), (std::vector<Light*>{ &b, &c }));
    // Enabling again appends the light at the end; it does not get its former place back.
    a.SetEnabled(true);
    EXPECT_EQ(order(), (std::vector<Light*>{ &b, &c, &a }));
}

// The light's four event lists: made once on first use, each holding a reference to its buffers;
// destroying the light drops them, so a buffer's other holders keep it and nothing leaks.
TEST(LightTest, CommandBuffersAreHeldPerEventAndReleasedWithTheLight)
{
    LightWorld world;
    // The new buffer carries one reference, which belongs to the test until the Release at the
    // end.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("light buffer");
    {
        LooseLight loose;
        // Asking the light directly doesn't create the lists; GetLightCommandBuffers does.
        EXPECT_EQ(loose.light->GetCommandBuffers(), nullptr);
        CommandBufferEventLists& lists = GetLightCommandBuffers(*loose.light);
        EXPECT_EQ(&GetLightCommandBuffers(*loose.light), &lists) << "one set of lists per light";
        EXPECT_EQ(lists.GetCount(), 4);
        for (int32_t event : { 0, 3 })
            EXPECT_TRUE(AddCommandBuffer(lists, event, buffer));
        EXPECT_FALSE(AddCommandBuffer(lists, 4, buffer)) << "a light has events 0 to 3";
        EXPECT_EQ(lists.GetList(0)->size(), 1u);
        EXPECT_EQ(lists.GetList(3)->size(), 1u);
        // One reference is the test's own and two come from the lists of events 0 and 3. The
        // refused event 4 added none.
        EXPECT_EQ(buffer->GetRefCount(), 3);
    }
    // The loose light died with the block above, and the lists reference died with it. The count
    // is read through the test's own reference.
    EXPECT_EQ(buffer->GetRefCount(), 1) << "the destroyed light let go of both references";
    buffer->Release();
}

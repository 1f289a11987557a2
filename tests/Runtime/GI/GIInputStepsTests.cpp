// The realtime GI manager's input steps as the kit sees them: the environment sent once per change
// (and retried after a failed fill), lights removed and added by hash in the same frame, the light
// conversion and the environment's fills.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/RealtimeGIInput/GIEnvironment.h"
#include "Runtime/RealtimeGIInput/GIKitCallTrace.h"
#include "Runtime/RealtimeGIInput/GILightConversion.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GI/GITestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // Watches which kit calls the realtime GI manager makes in a frame, through a trace function
    // that appends to a list shared by the tests. Frame() clears the list, lets the kit finish and
    // runs one manager update, so the list then holds that frame's calls in order. Input comes
    // from render settings placed in the manager context, a fake scene source and a light world.
    // The other tests call the light conversion and the environment fills directly and compare the
    // resulting numbers.
    struct KitCall
    {
        std::string call;
        Hash128 guid;
    };
    std::vector<KitCall> s_KitCalls;
    void RecordKitCall(const char* call, const Hash128& guid) { s_KitCalls.push_back(KitCall{ call, guid }); }

    std::vector<std::string> CallNames()
    {
        std::vector<std::string> names;
        for (const KitCall& c : s_KitCalls)
            names.push_back(c.call);
        return names;
    }

    class GIInputStepsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The allocator has to be in place before the manager creates kit objects and has to
            // stay until the manager is deleted, which is why TearDown takes it out last.
            Geo::SetMemoryAllocator(&allocator);
            settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            SetManagerInContext(kRenderSettingsSlot, settings);
            manager = new EnlightenRuntimeManager(source);
            // A fixed processor count keeps the worker count independent of the machine. It is set
            // before UpdateGIData, which creates the update manager.
            manager->SetProcessorCountForTests(1);
            // With an empty folder no GI files are loaded, but the update manager that Frame()
            // needs is created all the same.
            manager->UpdateGIData("");
            s_KitCalls.clear();
            SetGIKitCallTrace(&RecordKitCall);
        }
        void TearDown() override
        {
            // Tracing ends before the manager is deleted, so calls made while it shuts down are
            // not recorded.
            SetGIKitCallTrace(nullptr);
            delete manager;
            // The slot is emptied before the settings are destroyed, so the context does not point
            // at a dead object.
            SetManagerInContext(kRenderSettingsSlot, nullptr);
            DestroySingleObject(settings);
            if (skybox != nullptr)
                DestroySingleObject(skybox);
            Geo::SetMemoryAllocator(nullptr);
        }

        // One frame of the manager, its kit step finished.
        void Frame()
        {
            s_KitCalls.clear();
            // The kit's thread is done with what came before, so the frame is not skipped as busy.
            ASSERT_NE(manager->GetUpdateManager(), nullptr);
            // A failed assertion above leaves just this function; the calling test carries on with
            // an empty call list.
            manager->GetUpdateManager()->Flush();
            manager->Update();
        }

        Geo::AnsiAllocator allocator;
        LightWorld world;
        // A scene without GI systems or probes, with settings the test sets.
        FakeGISource source;
        RenderSettings* settings = nullptr;
        EnlightenRuntimeManager* manager = nullptr;
        // Set by one test alone; TearDown destroys it when it is not null.
        Orvix::Material* skybox = nullptr;
    };

    // The three colours differ from each other, so a face filled from the wrong one shows up in
    // the fill test.
    const ColorRGBAf kSky(0.4f, 0.5f, 0.6f, 1.0f);
    const ColorRGBAf kEquator(0.2f, 0.2f, 0.2f, 1.0f);
    const ColorRGBAf kGround(0.1f, 0.05f, 0.0f, 1.0f);
}

TEST_F(GIInputStepsTest, AnAmbientChangeSendsOneEnvironment)
{
    struct Case
    {
        const char* name;
        int32_t mode;
    };
    const Case cases[] = { { "gradient", kAmbientTrilight }, { "flat", kAmbientFlat } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // For the second case both the mode and the intensity differ from what the first case left
        // behind (gradient at 1.5), so it counts as a change.
        settings->SetAmbient(c.mode, kSky, kEquator, kGround, 1.0f);
        Frame();
        EXPECT_EQ(CallNames(), (std::vector<std::string>{ "UpdateEnvironment" }));
        ASSERT_FALSE(s_KitCalls.empty());
        EXPECT_EQ(s_KitCalls[0].guid, manager->GetEnvironmentGuid());
        // Unchanged: nothing.
        Frame();
        EXPECT_TRUE(s_KitCalls.empty());
        // The intensity alone goes from 1.0 to 1.5, which is enough for the environment to be sent
        // again.
        settings->SetAmbient(c.mode, kSky, kEquator, kGround, 1.5f);
        Frame();
        EXPECT_EQ(CallNames(), (std::vector<std::string>{ "UpdateEnvironment" }));
    }
    // Fresh GI data sends it again once.
    manager->UpdateGIData("");
    Frame();
    EXPECT_EQ(CallNames(), (std::vector<std::string>{ "UpdateEnvironment" }));
    Frame();
    EXPECT_TRUE(s_KitCalls.empty());
}

TEST_F(GIInputStepsTest, BakedLightingWithoutRealtimeRemovesTheEnvironment)
{
    settings->SetAmbient(kAmbientFlat, kSky, kEquator, kGround, 1.0f);
    // With baked lightmaps on and realtime ones off the environment is taken out of the kit,
    // although the ambient colour itself is not black.
    source.settings.m_EnableBakedLightmaps = true;
    source.settings.m_EnableRealtimeLightmaps = false;
    Frame();
    EXPECT_EQ(CallNames(), (std::vector<std::string>{ "RemoveEnvironment" }));
    Frame();
    // A removal is remembered like a sent environment, so it is not repeated while nothing
    // changes.
    EXPECT_TRUE(s_KitCalls.empty());
    // Realtime on again with a realtime environment: sent.
    source.settings.m_EnableRealtimeLightmaps = true;
    // The ambient settings are the same as before; the switch to realtime is what triggers the
    // sending.
    Frame();
    EXPECT_EQ(CallNames(), (std::vector<std::string>{ "UpdateEnvironment" }));
}

TEST_F(GIInputStepsTest, AFailedSkyboxFillIsRetriedEveryFrameUntilItSucceeds)
{
    // The test device has no render textures, so the skybox capture fails.
    skybox = static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
    settings->SetSkyboxMaterial(skybox);
    settings->SetAmbient(kAmbientSkybox, kSky, kEquator, kGround, 1.0f);
    Frame();
    // A fill that fails takes the environment away instead of leaving an outdated one in the kit.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{ "RemoveEnvironment" }));
    // The hash was not kept: the next frame tries again.
    Frame();
    // Here the removal is repeated each frame, unlike the removal for baked lighting, because a
    // failed fill does not count as done.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{ "RemoveEnvironment" }));
    // Once a fill works (here the flat colour), it is sent and then left alone.
    settings->SetSkyboxMaterial(nullptr);
    // The mode is still the skybox mode, but without a material no capture is needed and the fill
    // can succeed on this device.
    Frame();
    EXPECT_EQ(CallNames(), (std::vector<std::string>{ "UpdateEnvironment" }));
    Frame();
    EXPECT_TRUE(s_KitCalls.empty());
}

TEST_F(GIInputStepsTest, ChangingALightsIntensityRemovesItAndAddsItUnderANewHashInOneFrame)
{
    // A black ambient colour is removed, not sent. That accounts for the one RemoveEnvironment in
    // the first frame and leaves later frames with light calls alone.
    settings->SetAmbient(kAmbientFlat, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), kEquator, kGround, 1.0f);
    Light& light = world.MakeLight(kLightPoint, Vector3f(0.0f, 2.0f, 0.0f));
    light.SetLightmapping(kLightmappingRealtime);
    Frame();
    ASSERT_EQ(CallNames(), (std::vector<std::string>{ "RemoveEnvironment", "UpdateLight" }));
    // The environment step runs before the lights, so the light's call is the second entry.
    const Hash128 first = s_KitCalls[1].guid;
    Frame();
    EXPECT_TRUE(s_KitCalls.empty());

    light.SetIntensity(2.0f);
    Frame();
    // Lights are identified by a hash of their content, so a changed light is a different one to
    // the kit: the old hash is removed first, then the new one is added.
    ASSERT_EQ(CallNames(), (std::vector<std::string>{ "RemoveLight", "UpdateLight" }));
    EXPECT_EQ(s_KitCalls[0].guid, first);
    EXPECT_NE(s_KitCalls[1].guid, first);
    // The new hash takes the place of the old one in the set instead of being added beside it.
    EXPECT_EQ(manager->GetLightSet().Size(), 1u);

    // Disabled: removed once.
    light.SetEnabled(false);
    Frame();
    EXPECT_EQ(CallNames(), (std::vector<std::string>{ "RemoveLight" }));
    Frame();
    EXPECT_TRUE(s_KitCalls.empty());
}

TEST_F(GIInputStepsTest, LightsTheKitCannotUseAreKeptButNeverSent)
{
    settings->SetAmbient(kAmbientFlat, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), kEquator, kGround, 1.0f);
    // This frame uses up the RemoveEnvironment call of the black ambient colour, so the frames
    // below can be checked for light calls only.
    Frame();
    Light& dark = world.MakeLight(kLightPoint, Vector3f(0.0f, 2.0f, 0.0f));
    dark.SetLightmapping(kLightmappingRealtime);
    dark.SetBounceIntensity(0.0f);
    Light& baked = world.MakeLight(kLightPoint, Vector3f(1.0f, 2.0f, 0.0f));
    baked.SetLightmapping(kLightmappingBaked);
    // Baked lightmaps on: only realtime lights count, and this one has no bounce.
    source.settings.m_EnableBakedLightmaps = true;
    Frame();
    EXPECT_TRUE(s_KitCalls.empty());
    // The light without bounce is the one that is kept. Membership in the set and sending to the
    // kit are separate decisions: the set holds one light while no call was made.
    EXPECT_EQ(manager->GetLightSet().Size(), 1u);
    // Baked lightmaps off: every mode counts; the baked point light is sent.
    source.settings.m_EnableBakedLightmaps = false;
    Frame();
    // The set has grown to two lights, yet there is one call, because the light without bounce is
    // still held back.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{ "UpdateLight" }));
    EXPECT_EQ(manager->GetLightSet().Size(), 2u);
}

TEST_F(GIInputStepsTest, ConvertedLightsCarryKitTypesLinearColourAndBothSpotAngles)
{
    Light& spot = world.MakeLight(kLightSpot, Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    spot.SetSpotAngle(60.0f);
    spot.SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    spot.SetIntensity(1.0f);
    spot.SetBounceIntensity(2.0f);
    spot.SetRange(7.0f);
    Enlighten::InputLight record;
    ASSERT_TRUE(ConvertGILight(spot, nullptr, record));
    EXPECT_EQ(record.type, Enlighten::kSpotLight);
    // 60 degrees × π / 180 = 1.0472, so the record takes the full cone angle in radians, not half
    // of it.
    EXPECT_NEAR(record.spotAngle, 1.0472f, 1e-4f);
    // About 45 degrees. The test sets no inner angle, so the conversion works it out itself.
    EXPECT_NEAR(record.innerSpotAngle, 0.7867f, 1e-4f);
    EXPECT_NEAR(record.position[0], 1.0f, 1e-6f);
    // Positions carry 1 and directions 0 in the fourth component, the usual marking of points and
    // vectors.
    EXPECT_EQ(record.position[3], 1.0f);
    // Turned a quarter about y: +z becomes +x.
    EXPECT_NEAR(record.direction[0], 1.0f, 1e-5f);
    EXPECT_EQ(record.direction[3], 0.0f);
    // Intensity × bounce = 2, then made linear: 0.5 × 2 = 1 → 1, 0.25 × 2 = 0.5 → 0.214.
    EXPECT_NEAR(record.colour[0], 1.0f, 1e-5f);
    EXPECT_NEAR(record.colour[1], 0.21404f, 1e-4f);
    // Blue is 1 × 2 = 2 before the curve and is not clamped to 1: 2 to the power 2.2 is about
    // 4.59.
    EXPECT_NEAR(record.colour[2], std::pow(2.0f, 2.2f), 1e-3f);
    // The fourth component stays at 2; the curve used for the colours would have made it about
    // 4.59.
    EXPECT_EQ(record.colour[3], 2.0f);
    EXPECT_EQ(record.range, 7.0f);

    Light& point = world.MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(ConvertGILight(point, nullptr, record));
    EXPECT_EQ(record.type, Enlighten::kPointLight);
    EXPECT_EQ(record.direction[2], 0.0f);
    // The record still held the spot light's 1.0472, so a zero here shows that the conversion also
    // writes the fields a point light has no use for.
    EXPECT_EQ(record.spotAngle, 0.0f);
    Light& sun = world.MakeLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(ConvertGILight(sun, nullptr, record));
    EXPECT_EQ(record.type, Enlighten::kDirectionalLight);
    EXPECT_NEAR(record.direction[2], 1.0f, 1e-6f);
    Light& area = world.MakeLight(kLightArea, Vector3f(0.0f, 0.0f, 0.0f));
    // An area light is refused by returning false instead of being turned into a similar type.
    EXPECT_FALSE(ConvertGILight(area, nullptr, record));
}

TEST_F(GIInputStepsTest, TheSharedFalloffFollowsTheAttenuationTexture)
{
    const Enlighten::DefaultLightMethodSelector& selector = manager->GetLightMethodSelector();
    EXPECT_NEAR(selector.falloff[0], 0.0793f, 1e-4f);
    EXPECT_NEAR(selector.falloff[12], 0.8869f, 1e-4f);
    // Asking twice gives the same address, so the table is shared and not built for each caller.
    EXPECT_EQ(&manager->GetLightMethodSelector(), &selector);
}

TEST_F(GIInputStepsTest, TheGradientAndFlatFillsGiveEachFaceItsLinearColour)
{
    const int32_t r = kGIEnvironmentResolution;
    // Six faces of r × r texels with four floats each. The starting value -1 is no valid colour,
    // so a texel the fill skipped would stand out.
    std::vector<float> buffer(size_t(6 * r * r * 4), -1.0f);
    settings->SetAmbient(kAmbientTrilight, kSky, kEquator, kGround, 1.0f);
    ASSERT_TRUE(FillGIEnvironment(GetGfxDevicePtr(), r, buffer.data()));
    // Quantised to 8 bits, then made linear.
    auto linear8 = [](float v) { return GammaToLinearSpace(std::floor(v * 255.0f + 0.5f) / 255.0f); };
    // Faces run +x, -x, +y, -y, +z, -z, so the sky goes to face 2, the ground to face 3 and the
    // equator to the four sides. The rounding matters here: the ground's green of 0.05 becomes 13
    // / 255 = 0.05098 before it is made linear.
    const ColorRGBAf faces[6] = { kEquator, kEquator, kSky, kGround, kEquator, kEquator };
    for (int32_t face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        // The first and the last texel of a face catch a fill that starts late or stops early.
        for (int32_t texel : { 0, r * r - 1 })
        {
            const float* t = buffer.data() + size_t(face * r * r + texel) * 4;
            EXPECT_NEAR(t[0], linear8(faces[face].r), 1e-6f);
            EXPECT_NEAR(t[1], linear8(faces[face].g), 1e-6f);
            EXPECT_NEAR(t[2], linear8(faces[face].b), 1e-6f);
            EXPECT_EQ(t[3], 1.0f);
        }
    }
    settings->SetAmbient(kAmbientFlat, ColorRGBAf(0.5f, 0.25f, 0.0f, 0.5f), kEquator, kGround, 1.0f);
    ASSERT_TRUE(FillGIEnvironment(GetGfxDevicePtr(), r, buffer.data()));
    for (size_t texel : { size_t(0), size_t(6 * r * r - 1) })
    {
        const float* t = buffer.data() + texel * 4;
        // The flat colour is not rounded to 8 bits: 0.5 would become 128 / 255 = 0.50196 and miss
        // this tolerance.
        EXPECT_NEAR(t[0], GammaToLinearSpace(0.5f), 1e-6f);
        EXPECT_NEAR(t[1], GammaToLinearSpace(0.25f), 1e-6f);
        // The flat fill carries the colour's own alpha, while the gradient fill writes 1.
        EXPECT_EQ(t[3], 0.5f);
    }
}

namespace
{
    // The colour space query is a plain function pointer, so the value it returns has to live
    // outside the test, which changes it between calls.
    int32_t s_StepsColorSpace = 0;
    int32_t StepsColorSpace() { return s_StepsColorSpace; }
}

TEST(GIEnvironmentFaceTests, CapturedFacesAreMadeLinearUnlessAlreadyLinearFloats)
{
    const int32_t r = 2;
    std::vector<float> buffer(size_t(6 * r * r * 4), 0.0f);
    // Float texels are A, R, G, B.
    std::vector<float> floats(size_t(r * r * 4));
    for (int i = 0; i < r * r; ++i)
    {
        floats[size_t(i * 4)] = 0.3f;
        floats[size_t(i * 4 + 1)] = 0.5f;
        floats[size_t(i * 4 + 2)] = 0.25f;
        floats[size_t(i * 4 + 3)] = 2.0f;
    }
    // One texel is four floats of 4 bytes, which makes a row r × 16 bytes long.
    const ImageView floatImage(r, r, r * 16, kTexFormatARGBFloat, floats.data());
    SetActiveColorSpaceQuery(&StepsColorSpace);
    s_StepsColorSpace = 1;
    AddGIEnvironmentFace(buffer.data(), r, 2.0f, floatImage, 0);
    // In colour space 1 the texel is taken as linear already and just the intensity 2 is
    // converted: 0.5 × 2^2.2 is about 2.297.
    EXPECT_NEAR(buffer[0], 0.5f * std::pow(2.0f, 2.2f), 1e-4f);
    // The texel's own alpha of 0.3 is not carried over.
    EXPECT_NEAR(buffer[3], 1.0f, 1e-6f);
    s_StepsColorSpace = 0;
    AddGIEnvironmentFace(buffer.data(), r, 1.0f, floatImage, 5);
    const float* last = buffer.data() + size_t(5 * r * r) * 4;
    // In colour space 0 the same float texels are converted too, and the blue value of 2 again
    // goes past 1 without being clamped.
    EXPECT_NEAR(last[0], GammaToLinearSpace(0.5f), 1e-6f);
    EXPECT_NEAR(last[2], std::pow(2.0f, 2.2f), 1e-4f);
    // Other formats are ignored.
    std::vector<uint8_t> rgba(size_t(r * r * 4), 255);
    // Refilling the buffer with -1 makes it visible that an unsupported format leaves the face
    // untouched. Face 1 begins at float r × r × 4 = 16.
    buffer.assign(buffer.size(), -1.0f);
    AddGIEnvironmentFace(buffer.data(), r, 1.0f, ImageView(r, r, r * 4, kTexFormatRGBA32, rgba.data()), 1);
    EXPECT_EQ(buffer[size_t(r * r * 4)], -1.0f);
    // ARGB32 bytes, face 1.
    AddGIEnvironmentFace(buffer.data(), r, 1.0f, ImageView(r, r, r * 4, kTexFormatARGB32, rgba.data()), 1);
    // The buffer held -1 here, so a result of 1 shows that the face is overwritten and not summed
    // with what was there.
    EXPECT_NEAR(buffer[size_t(r * r * 4)], 1.0f, 1e-6f);
    // The query is global state; it is reset so that later tests do not call back into this one's
    // variable.
    SetActiveColorSpaceQuery(nullptr);
}

TEST(GIEnvironmentFaceTests, FaceViewsLookAlongTheirAxes)
{
    // The camera looks down its view's −z: the world direction seen at the centre of face i.
    const Vector3f axes[6] = { Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1) };
    for (int32_t face = 0; face < 6; ++face)
    {
        Matrix4x4f view;
        GetGIEnvironmentFaceView(face, view);
        const Vector3f v = view.MultiplyVector3(axes[face]);
        EXPECT_NEAR(v.z, -1.0f, 1e-6f) << face;
    }
    // Face order and pass order differ, so a face index cannot stand in for its pass.
    EXPECT_EQ(kGIEnvironmentSixSidedPass[0], 2);
    EXPECT_EQ(kGIEnvironmentSixSidedPass[5], 1);
}

namespace
{
    // The least a renderer needs to be instantiated: no materials, no drawing and no system that
    // contains it.
    class EmissionTestRenderer : public BaseRenderer
    {
    public:
        EmissionTestRenderer() : BaseRenderer(kRendererMesh) {}
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override {}
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 0; }
        int32_t GetMaterial(int32_t) const override { return 0; }
        void UpdateTransformInfo() override {}
    };
}

TEST_F(GIInputStepsTest, AnimatedEmissionOfARendererOutsideEverySystemQueuesNothing)
{
    EmissionTestRenderer renderer;
    // The source knows no system for this renderer, so the call returns false and there is nothing
    // to queue.
    EXPECT_FALSE(manager->UpdateRendererEmission(renderer, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f)));
    EXPECT_TRUE(manager->GetPendingAlbedoIssues().empty());
}

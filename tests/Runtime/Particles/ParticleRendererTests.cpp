// The particle renderer: quads of the four modes written into memory (sizes, corners, the
// screen-size limit, normals, sheet frames), the sort of the buffer, the render-time colour, size and
// sheet modules, combined buffers of renderer-less children, batches on the recording device, mesh
// particles, and the world bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/ParticleMeshGeometry.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemGeometry.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    constexpr float kEpsilon = 1e-4f;

    // The defaults put a particle 10 units in front of FrontCamera. At size 2 its billboard
    // corners lie 1 unit from the centre along x and y, which keeps the expected positions below
    // easy to read.
    struct TestParticle
    {
        Vector3f position = Vector3f(0.0f, 0.0f, -10.0f);
        Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
        float size = 2.0f;
        float rotation = 0.0f;
        // Age counts in percent of the lifetime: 50 is halfway, and 100 reads a curve at its end.
        float age = 50.0f;
        uint32_t seed = 1;
        ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    };

    // Replaces whatever the buffer held. Axes of rotation are written only when the buffer already
    // uses them, so a test that needs them must call SetUsesAxisOfRotation before this.
    void Fill(ParticleSystemParticles& ps, const std::vector<TestParticle>& particles)
    {
        ps.SetParticleCount(particles.size());
        for (size_t i = 0; i < particles.size(); ++i)
        {
            const TestParticle& p = particles[i];
            ps.position[i] = p.position;
            ps.velocity[i] = p.velocity;
            ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            if (ps.GetUsesAxisOfRotation())
                ps.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.rotation[i] = p.rotation;
            ps.size[i] = p.size;
            ps.color[i] = p.color;
            ps.randomSeed[i] = p.seed;
            ps.age[i] = p.age;
            ps.inverseStartLifetime[i] = 1.0f;
        }
    }

    // n particles in a row in front of the camera, seeds 1.. n.
    std::vector<TestParticle> Row(size_t n)
    {
        // Rows are 50 wide and 0.1 apart: index 51 lands at x = 0.1, y = 0.1. The seeds all
        // differ, which the tests of random rows and random meshes rely on.
        std::vector<TestParticle> particles(n);
        for (size_t i = 0; i < n; ++i)
        {
            particles[i].position = Vector3f(float(i % 50) * 0.1f, float(i / 50) * 0.1f, -10.0f);
            particles[i].seed = uint32_t(i + 1);
        }
        return particles;
    }

    // A camera at the origin looking down -z, wide enough never to limit the test particles.
    ParticleCameraView FrontCamera()
    {
        ParticleCameraView camera;
        camera.device = GetGfxDevicePtr();
        camera.view.SetIdentity();
        camera.orthographic = true;
        camera.viewportWidth = 1000.0f;
        return camera;
    }

    // The result is dereferenced without a check, so the system must still have its renderer. It
    // cannot be used on a child once that renderer has been destroyed.
    ParticleSystemRenderer& RendererOf(ParticleSystem& system)
    {
        return *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    }

    // Sizes the array from CountDrawnParticles, four vertices a quad, then checks that
    // RenderParticles wrote just as many. Passing a vertex pointer and no channels makes it write
    // into memory. Drawing can reorder the system's own particles when the renderer sorts.
    std::vector<ParticleVertex> Draw(ParticleSystem& system, const ParticleCameraView& camera)
    {
        std::vector<ParticleVertex> vertices(CountDrawnParticles(system) * 4);
        const size_t written = RenderParticles(system, RendererOf(system), camera, nullptr, vertices.data());
        EXPECT_EQ(written * 4, vertices.size());
        return vertices;
    }

    // Compares component by component, so the tolerance holds for each axis and not for the
    // distance between the points.
    void ExpectNear(const Vector3f& actual, const Vector3f& expected, float epsilon = kEpsilon)
    {
        EXPECT_NEAR(actual.x, expected.x, epsilon);
        EXPECT_NEAR(actual.y, expected.y, epsilon);
        EXPECT_NEAR(actual.z, expected.z, epsilon);
    }

    class ParticleRendererTest : public testing::Test
    {
    protected:
        // With localToWorld at identity, the positions given to Fill are world positions until a
        // test moves the system.
        ParticleSystem& MakeSystem(const char* name, GameObject* parent = nullptr)
        {
            ParticleSystem& system = world.MakeSystem(name, parent);
            system.GetState().localToWorld.SetIdentity();
            return system;
        }

        ParticleTestWorld world;
    };

    // Corners are compared in the order they are written, so a quad with the right shape but
    // another starting corner or winding fails as well.
    TEST_F(ParticleRendererTest, QuadModesSpanTheirFormulasShapes)
    {
        struct Case
        {
            const char* name;
            int32_t mode;
            Vector3f velocity;
            Vector3f corners[4];
        };
        // Half the square root of 2. The horizontal and vertical quads of size 2 have their
        // corners 1 unit from the centre, so each side is about 1.414 long, while the billboard's
        // sides are the full 2.
        const float d = 0.70710677f;
        const Case cases[] = {
            { "billboard size 2 faces the camera", kParticleRenderBillboard, Vector3f(0.0f, 0.0f, 0.0f),
                { Vector3f(-1, 1, -10), Vector3f(1, 1, -10), Vector3f(1, -1, -10), Vector3f(-1, -1, -10) } },
            // Width 2 across the motion, 2 x 2 + 4 x 0.5 = 6 long behind the particle.
            { "stretched trails behind its velocity", kParticleRenderStretched, Vector3f(4.0f, 0.0f, 0.0f),
                { Vector3f(0, -1, -10), Vector3f(-6, -1, -10), Vector3f(-6, 1, -10), Vector3f(0, 1, -10) } },
            { "horizontal lies in the x-z plane", kParticleRenderHorizontalBillboard, Vector3f(0.0f, 0.0f, 0.0f),
                { Vector3f(-d, 0, -10 + d), Vector3f(d, 0, -10 + d), Vector3f(d, 0, -10 - d), Vector3f(-d, 0, -10 - d) } },
            { "vertical stands upright facing the camera", kParticleRenderVerticalBillboard, Vector3f(0.0f, 0.0f, 0.0f),
                { Vector3f(d, d, -10), Vector3f(-d, d, -10), Vector3f(-d, -d, -10), Vector3f(d, -d, -10) } },
        };
        ParticleSystem& system = MakeSystem("Quads");
        ParticleSystemRenderer& renderer = RendererOf(system);
        // Set once for all the cases, though only the stretched one shows the two scales in its
        // expected corners.
        renderer.m_LengthScale = 2.0f;
        renderer.m_VelocityScale = 0.5f;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            renderer.m_RenderMode = c.mode;
            TestParticle particle;
            particle.velocity = c.velocity;
            Fill(system.GetParticles(), { particle });
            const std::vector<ParticleVertex> vertices = Draw(system, FrontCamera());
            ASSERT_EQ(vertices.size(), 4u);
            for (int k = 0; k < 4; ++k)
                ExpectNear(vertices[size_t(k)].position, c.corners[k]);
        }
    }

    // In perspective the width seen grows with depth. With 2 units at the near plane of 1, depth 2
    // sees 4 units and holds size 5 to half of that, 2; depth 10 sees 20 units, so the limit of 10
    // leaves 5 alone.
    TEST_F(ParticleRendererTest, ScreenSizeLimitFollowsTheCamera)
    {
        struct Case
        {
            const char* name;
            bool orthographic;
            float z;
            float size;
            float drawnSize;
        };
        // Half the viewport: 10 units wide orthographic; 2 units at a near plane of 1 in perspective.
        const Case cases[] = {
            { "orthographic holds 20 to half of 10", true, -10.0f, 20.0f, 5.0f },
            { "orthographic leaves smaller sizes", true, -10.0f, 3.0f, 3.0f },
            { "perspective near is tighter", false, -2.0f, 5.0f, 2.0f },
            { "perspective far is looser", false, -10.0f, 5.0f, 5.0f },
            { "behind a perspective camera is never limited", false, 5.0f, 50.0f, 50.0f },
        };
        ParticleSystem& system = MakeSystem("Limited");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            ParticleCameraView camera = FrontCamera();
            camera.orthographic = c.orthographic;
            camera.nearClip = 1.0f;
            camera.viewportWidth = c.orthographic ? 10.0f : 2.0f;
            TestParticle particle;
            particle.position = Vector3f(0.0f, 0.0f, c.z);
            particle.size = c.size;
            Fill(system.GetParticles(), { particle });
            const std::vector<ParticleVertex> vertices = Draw(system, camera);
            // The first two corners of a billboard are its left and right top corners, so their
            // distance in x is the size drawn.
            EXPECT_NEAR(vertices[1].position.x - vertices[0].position.x, c.drawnSize, kEpsilon);
        }
    }

    // At 1 the four normals point straight back at the camera; at 0 each points from the quad's
    // centre out through its own corner.
    TEST_F(ParticleRendererTest, NormalDirectionBlendsCameraFacingAndSphericalNormals)
    {
        ParticleSystem& system = MakeSystem("Normals");
        ParticleSystemRenderer& renderer = RendererOf(system);
        Fill(system.GetParticles(), { TestParticle() });
        renderer.m_NormalDirection = 1.0f;
        for (const ParticleVertex& vertex : Draw(system, FrontCamera()))
            ExpectNear(vertex.normal, Vector3f(0.0f, 0.0f, 1.0f));
        renderer.m_NormalDirection = 0.0f;
        // A corner lies (±1, ±1, 0) from the centre, the square root of 2 away, so the factor
        // brings the expected normal to unit length.
        for (const ParticleVertex& vertex : Draw(system, FrontCamera()))
            ExpectNear(vertex.normal, (vertex.position - Vector3f(0.0f, 0.0f, -10.0f)) * 0.70710677f);
    }

    // Fills the render data by hand and calls WriteParticleQuads directly, so the frame arithmetic
    // is checked apart from the sheet module that otherwise supplies the places.
    TEST(ParticleQuadSheet, SheetPlacesPickFramesAndBlendTowardTheNext)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("Sheet");
        ParticleSystemRenderer& renderer = RendererOf(system);
        struct Case
        {
            // A place is a fraction of the whole sheet. Times 8 frames, 0.55 gives 4.4: frame 4,
            // blended 0.4 toward frame 5. In the same way 0.9 gives 7.2, the last frame with a
            // blend of 0.2.
            float place;
            // Texture v runs upward while rows count from the top: row 0 spans v from 1 down to
            // 0.5, and row 1 from 0.5 down to 0.
            Vector2f uv0TopLeft;
            Vector2f uv0BottomRight;
            Vector2f uv1TopLeft;
            float blend;
        };
        const Case cases[] = {
            // Frame 4: row 1, column 0 of a 4 x 2 sheet.
            { 0.5f, Vector2f(0.0f, 0.5f), Vector2f(0.25f, 0.0f), Vector2f(0.25f, 0.5f), 0.0f },
            { 0.55f, Vector2f(0.0f, 0.5f), Vector2f(0.25f, 0.0f), Vector2f(0.25f, 0.5f), 0.4f },
            { 0.0f, Vector2f(0.0f, 1.0f), Vector2f(0.25f, 0.5f), Vector2f(0.25f, 1.0f), 0.0f },
            // The last frame blends toward the first, inside the sheet.
            { 0.9f, Vector2f(0.75f, 0.5f), Vector2f(1.0f, 0.0f), Vector2f(0.0f, 1.0f), 0.2f },
        };
        ParticleSystemParticles ps;
        Fill(ps, { TestParticle() });
        const ParticleDrawParams params = MakeParticleDrawParams(renderer, FrontCamera(), Matrix4x4f().SetIdentity(), 4, 2, true);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.place);
            ParticleRenderData data;
            data.Resize(1);
            data.colors[0] = ColorRGBA32(255, 255, 255, 255);
            data.sizes[0] = 2.0f;
            // The place is given per particle, so one particle needs an array of one.
            data.sheet.assign(1, c.place);
            ParticleVertex vertices[4];
            WriteParticleQuads(vertices, params, renderer, ps, data, 0, 1);
            // Vertices 0 and 2 are opposite corners, so these four values fix the whole rectangle
            // of the frame. For the next frame one corner is enough to tell which it is.
            EXPECT_NEAR(vertices[0].uv0.x, c.uv0TopLeft.x, kEpsilon);
            EXPECT_NEAR(vertices[0].uv0.y, c.uv0TopLeft.y, kEpsilon);
            EXPECT_NEAR(vertices[2].uv0.x, c.uv0BottomRight.x, kEpsilon);
            EXPECT_NEAR(vertices[2].uv0.y, c.uv0BottomRight.y, kEpsilon);
            EXPECT_NEAR(vertices[0].uv1AndBlend.x, c.uv1TopLeft.x, kEpsilon);
            EXPECT_NEAR(vertices[0].uv1AndBlend.y, c.uv1TopLeft.y, kEpsilon);
            for (const ParticleVertex& vertex : vertices)
            {
                EXPECT_NEAR(vertex.uv1AndBlend.z, c.blend, 1e-3f);
                // The fourth component carries nothing and must be written as zero, not left as it
                // was.
                EXPECT_EQ(vertex.uv1AndBlend.w, 0.0f);
            }
        }
    }

    // The ages within a case all differ, so they double as names for the particles when the order
    // is read back.
    TEST_F(ParticleRendererTest, SortingOrdersTheBufferByDistanceOrAge)
    {
        struct Case
        {
            const char* name;
            int32_t mode;
            // z and age per particle, in buffer order
            std::vector<std::pair<float, float>> particles;
            std::vector<float> expectedAges;
        };
        // The particle behind the camera at z = 3 counts as distance -3. By plain distance it
        // would come between the ones at 10 and 2; by signed depth it comes last.
        const Case cases[] = {
            { "farthest first", 1, { { -2.0f, 2.0f }, { -5.0f, 5.0f }, { -10.0f, 10.0f } }, { 10.0f, 5.0f, 2.0f } },
            { "behind the camera last", 1, { { 3.0f, 99.0f }, { -2.0f, 2.0f }, { -10.0f, 10.0f } }, { 10.0f, 2.0f, 99.0f } },
            { "youngest first", 2, { { -1.0f, 10.0f }, { -1.0f, 90.0f }, { -1.0f, 50.0f } }, { 10.0f, 50.0f, 90.0f } },
            { "oldest first", 3, { { -1.0f, 10.0f }, { -1.0f, 90.0f }, { -1.0f, 50.0f } }, { 90.0f, 50.0f, 10.0f } },
            { "none keeps the order", 0, { { -1.0f, 10.0f }, { -1.0f, 90.0f }, { -1.0f, 50.0f } }, { 10.0f, 90.0f, 50.0f } },
        };
        ParticleSystem& system = MakeSystem("Sorted");
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            RendererOf(system).m_SortMode = c.mode;
            std::vector<TestParticle> particles;
            for (const auto& [z, age] : c.particles)
            {
                TestParticle particle;
                particle.position = Vector3f(0.0f, 0.0f, z);
                particle.age = age;
                // Each particle's colour names it, so the vertices show the order too.
                particle.color = ColorRGBA32(uint8_t(age), 0, 0, 255);
                particles.push_back(particle);
            }
            // The buffer is filled again for each case, since the draw of the case before has
            // reordered it.
            Fill(system.GetParticles(), particles);
            const std::vector<ParticleVertex> vertices = Draw(system, FrontCamera());
            // The buffer itself keeps the drawn order for the next step.
            for (size_t i = 0; i < c.expectedAges.size(); ++i)
            {
                EXPECT_EQ(system.GetParticles().age[i], c.expectedAges[i]);
                // Four vertices a particle, so every fourth one starts a new quad. The ages stay
                // below 256 and fit the red byte unchanged.
                EXPECT_EQ(vertices[i * 4].color.r, uint8_t(c.expectedAges[i]));
            }
        }
    }

    // Calls SortParticles directly with a turned and moved camera, where neither world z nor plain
    // distance gives the right order.
    TEST(ParticleSort, ARotatedCameraSortsAlongItsViewingAxisAndCarriesRenderData)
    {
        Matrix4x4f cameraToWorld;
        cameraToWorld.SetTR(Vector3f(1.0f, 2.0f, 3.0f), AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 1.0f, 0.0f)), 0.7f));
        Matrix4x4f view;
        // Built from the same place and rotation as cameraToWorld, so the two are inverses; the
        // particles are laid out with one and sorted with the other.
        view.SetTRInverse(Vector3f(1.0f, 2.0f, 3.0f), AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 1.0f, 0.0f)), 0.7f));
        // The camera looks down its own negative z axis.
        const Vector3f forward = -cameraToWorld.GetAxisZ();
        std::vector<TestParticle> particles;
        const float distances[] = { 4.0f, 9.0f, 1.0f, 6.0f };
        for (float distance : distances)
        {
            TestParticle particle;
            // Off the axis by a sideways amount that would upset a sort by plain distance.
            particle.position = Vector3f(1.0f, 2.0f, 3.0f) + forward * distance + cameraToWorld.GetAxisX() * (10.0f - distance);
            particle.age = distance;
            particles.push_back(particle);
        }
        ParticleSystemParticles ps;
        Fill(ps, particles);
        ParticleRenderData data;
        data.Resize(4);
        // Each size repeats the particle's depth, so an entry that did not move along with its
        // particle shows up in the comparison below.
        for (size_t i = 0; i < 4; ++i)
            data.sizes[i] = distances[i];
        SortParticles(view, Matrix4x4f().SetIdentity(), ps, 1, &data);
        const float expected[] = { 9.0f, 6.0f, 4.0f, 1.0f };
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(ps.age[i], expected[i]);
            EXPECT_EQ(data.sizes[i], expected[i]);
        }
    }

    // The modules work on copies in ParticleRenderData. Were their results written back to the
    // particles, they would be applied again on the next draw and pile up.
    TEST_F(ParticleRendererTest, RenderTimeModulesChangeTheDrawnValuesNotTheParticles)
    {
        ParticleSystem& system = MakeSystem("Modules");
        TestParticle particle;
        particle.color = ColorRGBA32(200, 200, 200, 200);
        particle.size = 2.0f;
        // Full age reads the end of the size curve, where its value is lowest.
        particle.age = 100.0f;
        Fill(system.GetParticles(), { particle });
        ColorModule& color = system.GetColorModule();
        color.SetEnabled(true);
        color.gradient.minMaxState = kMMGColor;
        color.gradient.maxColor = ColorRGBA32(128, 128, 128, 255);
        SizeModule& size = system.GetSizeModule();
        size.SetEnabled(true);
        size.curve.SetMinMaxState(kMMCCurve);
        size.curve.SetScalar(1.0f);
        Keyframe keys[2] = { Keyframe(0.0f, 1.0f), Keyframe(1.0f, -1.0f) };
        // The slope of the straight line from 1 at the start to -1 at the end, so the curve does
        // not bend between its two keys.
        keys[0].outSlope = keys[1].inSlope = -2.0f;
        size.curve.GetMaxCurve().Assign(keys, keys + 2);
        // Comes after the scalar and the keys are set, as it builds the curve from them.
        size.curve.BuildCurves();
        ParticleRenderData data;
        data.Resize(1);
        system.PrepareRenderData(system.GetParticles(), 0, 1, data);
        // (200 x 129) >> 8 = 100; alpha against 255 stays.
        EXPECT_EQ(data.colors[0], ColorRGBA32(100, 100, 100, 200));
        // The curve ends at -1: drawn at size 0, never negative.
        EXPECT_EQ(data.sizes[0], 0.0f);
        EXPECT_EQ(system.GetParticles().size[0], 2.0f);
        EXPECT_EQ(system.GetParticles().color[0], ColorRGBA32(200, 200, 200, 200));
        // With the sheet module never enabled, no places are made for it.
        EXPECT_TRUE(data.sheet.empty());
    }

    // The speed is mapped from the range onto 0 to 1 and held there. With a range of 2 to 4, speed
    // 1 gives -0.5 and is held to 0, speed 3 gives 0.5, and speed 10 gives 4 and is held to 1.
    TEST_F(ParticleRendererTest, BySpeedModulesMapTheirRange)
    {
        ParticleSystem& system = MakeSystem("BySpeed");
        std::vector<TestParticle> particles(3);
        const float speeds[] = { 1.0f, 3.0f, 10.0f };
        for (size_t i = 0; i < 3; ++i)
            particles[i].velocity = Vector3f(0.0f, speeds[i], 0.0f);
        Fill(system.GetParticles(), particles);
        SizeBySpeedModule& size = system.GetSizeBySpeedModule();
        size.SetEnabled(true);
        size.range = Vector2f(2.0f, 4.0f);
        size.curve.SetMinMaxState(kMMCCurve);
        size.curve.SetScalar(1.0f);
        Keyframe keys[2] = { Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f) };
        // Slope 1 between (0, 0) and (1, 1) makes the curve return its input, so the sizes show
        // the mapped speed itself.
        keys[0].outSlope = keys[1].inSlope = 1.0f;
        size.curve.GetMaxCurve().Assign(keys, keys + 2);
        size.curve.BuildCurves();
        ColorBySpeedModule& color = system.GetColorBySpeedModule();
        color.SetEnabled(true);
        color.range = Vector2f(2.0f, 4.0f);
        color.gradient.minMaxState = kMMGGradient;
        color.gradient.maxGradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
        color.gradient.maxGradient.m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
        ParticleRenderData data;
        data.Resize(3);
        system.PrepareRenderData(system.GetParticles(), 0, 3, data);
        const float expected[] = { 0.0f, 0.5f, 1.0f };
        for (size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(speeds[i]);
            // The curve multiplies the particle's own size of 2, giving 0, 1 and 2.
            EXPECT_NEAR(data.sizes[i], 2.0f * expected[i], 1e-4f);
            // The middle value is 127.5, which a byte cannot hold, so the colour is allowed to be
            // off by up to 2 steps.
            EXPECT_NEAR(float(data.colors[i].g), 255.0f * expected[i], 2.0f);
        }
    }

    // The same render data goes through three settings of the module in turn: its defaults, a
    // random row per particle, and disabled again.
    TEST_F(ParticleRendererTest, SheetModuleFramesAndRows)
    {
        ParticleSystem& system = MakeSystem("SheetModule");
        // With 400 seeds over four rows, each row should come up many times, so a missing one
        // points to the choice of row and not to chance.
        Fill(system.GetParticles(), Row(400));
        UVModule& uv = system.GetUVModule();
        uv.SetEnabled(true);
        ParticleRenderData data;
        data.Resize(400);
        system.PrepareRenderData(system.GetParticles(), 0, 400, data);
        ASSERT_EQ(data.sheet.size(), 400u);
        // The default module: a constant 1 over one cycle is frame 0 for everyone.
        EXPECT_TRUE(std::all_of(data.sheet.begin(), data.sheet.end(), [](float f) { return f == 0.0f; }));

        uv.tilesX = 1;
        uv.tilesY = 4;
        uv.animationType = 1;
        uv.randomRow = true;
        // A constant 0 holds each particle at the start of its row, so the place depends on the
        // row alone: 0, 0.25, 0.5 or 0.75.
        uv.frameOverTime.SetScalar(0.0f);
        uv.frameOverTime.BuildCurves();
        system.PrepareRenderData(system.GetParticles(), 0, 400, data);
        std::set<int> rows;
        // The small addition keeps a product that rounding left just under a whole number from
        // falling into the row before.
        for (float place : data.sheet)
            rows.insert(int(std::floor(place * 4.0f + 1e-4f)));
        EXPECT_EQ(rows, (std::set<int>{ 0, 1, 2, 3 }));

        // Disabled, an existing sheet array goes back to frame 0 over the range.
        uv.SetEnabled(false);
        system.PrepareRenderData(system.GetParticles(), 0, 400, data);
        EXPECT_TRUE(std::all_of(data.sheet.begin(), data.sheet.end(), [](float f) { return f == 0.0f; }));
    }

    // Three systems with four particles in all: the parent draws its own one and the child's two,
    // while the system that kept its renderer is left out.
    TEST_F(ParticleRendererTest, ChildrenWithoutRenderersDrawWithTheirParentAtTheirOwnPlace)
    {
        ParticleSystem& parent = MakeSystem("Parent");
        ParticleSystem& child = MakeSystem("Child", &parent.GetGameObject());
        ParticleSystem& ownRenderer = MakeSystem("Own", &parent.GetGameObject());
        // Losing its renderer is what makes the child draw through its parent.
        DestroySingleObject(&RendererOf(child));
        TestParticle particle;
        particle.position = Vector3f(0.0f, 0.0f, 0.0f);
        Fill(parent.GetParticles(), { particle });
        Fill(child.GetParticles(), { particle, particle });
        // This particle must not be counted: the expected total is 1 + 2 = 3.
        Fill(ownRenderer.GetParticles(), { particle });
        // The child simulates in its local space, 5 units along x and 10 in front of the camera.
        child.GetState().localToWorld.SetTranslate(Vector3f(5.0f, 0.0f, -10.0f));
        parent.GetState().localToWorld.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
        EXPECT_EQ(CountDrawnParticles(parent), 3u);
        const std::vector<ParticleVertex> vertices = Draw(parent, FrontCamera());
        ASSERT_EQ(vertices.size(), 12u);
        ExpectNear(vertices[0].position, Vector3f(-1.0f, 1.0f, -10.0f));
        // The child's centre is at x = 5, so its top left corner is at 5 - 1 = 4. Placed by the
        // parent's matrix it would be at -1, like the quad before it.
        ExpectNear(vertices[4].position, Vector3f(4.0f, 1.0f, -10.0f));
        ExpectNear(vertices[8].position, Vector3f(4.0f, 1.0f, -10.0f));
        // The stored particles keep their local coordinates.
        ExpectNear(child.GetParticles().position[0], Vector3f(0.0f, 0.0f, 0.0f));
    }

    // Adds a recording device and a list of meshes to the fixture. TearDown removes the device
    // first, then the destructor body destroys the meshes, and only after that does the base class
    // let go of the world with its systems.
    class ParticleDeviceTest : public ParticleRendererTest
    {
    protected:
        void SetUp() override
        {
            // The pointer kept here is only for looking at the recorded draws. The device is
            // destroyed by DestroyGfxDevice in TearDown, so the test must not free it itself.
            device = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
            SetGfxDevice(device);
            // The channels of particle quads. The mesh tests put their own mask in its place
            // before they draw.
            channels.sourceMask = kParticleQuadChannels;
        }
        void TearDown() override { DestroyGfxDevice(); }

        // Stands in for what a render queue would hand over. The node only points at the renderer,
        // so the system must outlive it.
        BatchedRenderNode Node(ParticleSystem& system)
        {
            BatchedRenderNode node;
            node.worldMatrix.SetIdentity();
            node.renderer = &RendererOf(system);
            node.subsetIndex = 0;
            node.transformFlags = 0;
            return node;
        }

        // The mesh is noted in the list as well as returned, so a test need not destroy it. Empty
        // lists give a mesh without geometry, ready to be read into.
        Mesh& MakeMesh(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
            mesh->SetVertices(positions.data(), uint32_t(positions.size()));
            mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
            meshes.push_back(mesh);
            return *mesh;
        }

        ~ParticleDeviceTest() override
        {
            for (Mesh* mesh : meshes)
                DestroySingleObject(mesh);
        }

        RecordingGfxDevice* device = nullptr;
        VertexChannelBindings channels;
        std::vector<Mesh*> meshes;
    };

    // The chunk limit shows in the numbers: 5333 particles, or 21332 vertices. Three nodes of 1000
    // need 12000 vertices and share a draw; two of 3000 would need 24000 and are drawn apart.
    TEST_F(ParticleDeviceTest, BatchesShareChunksUpToTheirLimit)
    {
        struct Case
        {
            const char* name;
            std::vector<size_t> counts;
            std::vector<int32_t> drawnVertices;
            // Nodes count as batched only when they share a draw. In the last case each small node
            // is on its own, since the large one between them may not be overtaken, so the count
            // stays 0.
            int32_t batchedNodes;
        };
        const Case cases[] = {
            { "three of 1000 are one draw", { 1000, 1000, 1000 }, { 12000 }, 3 },
            { "two of 3000 are two draws", { 3000, 3000 }, { 12000, 12000 }, 0 },
            { "one of 6000 draws in chunks", { 6000 }, { 5333 * 4, 667 * 4 }, 0 },
            { "a large node between small ones draws alone", { 100, 6000, 100 }, { 400, 5333 * 4, 667 * 4, 400 }, 0 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::vector<BatchedRenderNode> nodes;
            for (size_t count : c.counts)
            {
                // Systems from earlier cases stay in the world, but only those in the node list
                // are drawn.
                ParticleSystem& system = MakeSystem("Batched");
                Fill(system.GetParticles(), Row(count));
                nodes.push_back(Node(system));
            }
            // One device serves all the cases, so the recorded draws and the counters start anew
            // for each.
            device->draws.clear();
            device->GetFrameStats().counters = {};
            ParticleSystemRenderer::RenderMultiple(nodes.data(), int32_t(nodes.size()), channels, FrontCamera());
            ASSERT_EQ(device->draws.size(), c.drawnVertices.size());
            for (size_t d = 0; d < c.drawnVertices.size(); ++d)
            {
                EXPECT_EQ(device->draws[d].range.vertexCount, c.drawnVertices[d]);
                // The size of a ParticleVertex: position 12, normal 12, colour 4, first texture
                // coordinates 8, and second coordinates with blend 16 bytes.
                EXPECT_EQ(device->draws[d].stride, 52u);
            }
            EXPECT_EQ(device->GetFrameStats().counters.staticBatchedObjects, c.batchedNodes);
            if (c.batchedNodes > 0)
            {
                // A case with batched nodes has a single draw, so its vertices are the whole
                // count.
                EXPECT_EQ(device->GetFrameStats().counters.staticBatchedVertices, c.drawnVertices[0]);
            }
        }
    }

    // One particle with an unlike value for each property, so each of place, size, turn, colour
    // and sheet frame can be read from the vertices by itself.
    TEST_F(ParticleDeviceTest, MeshParticlesPlaceScaleTurnAndTintTheirMesh)
    {
        ParticleSystem& system = MakeSystem("Meshes");
        ParticleSystemRenderer& renderer = RendererOf(system);
        Mesh& triangle = MakeMesh({ Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) }, { 0, 1, 2 });
        const Vector3f normals[3] = { Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0) };
        triangle.SetNormals(normals, 3);
        const float uvs[6] = { 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f };
        triangle.SetUV(0, uvs, 2, 3);
        renderer.m_Mesh[0] = PPtr<Mesh>(&triangle);
        renderer.m_RenderMode = kParticleRenderMesh;
        // Follows the change of m_Mesh, because the renderer draws from the cached meshes.
        renderer.RebuildMeshCache();
        // Before Fill, which writes the zero axis only to a buffer that already uses axes.
        system.GetParticles().SetUsesAxisOfRotation();
        TestParticle particle;
        particle.position = Vector3f(10.0f, 0.0f, 0.0f);
        particle.size = 3.0f;
        particle.rotation = 1.57079633f;
        particle.color = ColorRGBA32(10, 20, 30, 40);
        Fill(system.GetParticles(), { particle });
        UVModule& uv = system.GetUVModule();
        uv.SetEnabled(true);
        uv.tilesX = uv.tilesY = 2;
        uv.frameOverTime.SetScalar(0.25f);
        uv.frameOverTime.BuildCurves();
        // These four channels fix the layout the checks below read: floats 0 to 2 are the
        // position, 3 to 5 the normal, slot 6 holds the colour bytes, and 7 and 8 are the texture
        // coordinates.
        channels.sourceMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
            (1u << kShaderChannelTexCoord0);
        // Without a vertex pointer the draw goes to the device. The return value counts particles,
        // not vertices.
        EXPECT_EQ(RenderParticles(system, renderer, FrontCamera(), &channels, nullptr), 1u);
        ASSERT_EQ(device->draws.size(), 1u);
        const RecordedDraw& draw = device->draws[0];
        ASSERT_TRUE(draw.indexed);
        ASSERT_EQ(draw.stride, 3 * 4 + 3 * 4 + 4 + 2 * 4u);
        // A quarter turn about y (the axis is zero), size 3, at the particle: x goes to -z.
        const float* first = draw.Vertex(0);
        // The vertex (1, 0, 0) turns to (0, 0, -1), grows to (0, 0, -3) and moves by 10 along x.
        // The second vertex lies on the axis of the turn, so it is only scaled and moved.
        ExpectNear(Vector3f(first), Vector3f(10.0f, 0.0f, -3.0f));
        ExpectNear(Vector3f(draw.Vertex(1)), Vector3f(10.0f, 3.0f, 0.0f));
        // The normal turns but keeps its length.
        ExpectNear(Vector3f(first + 3), Vector3f(0.0f, 0.0f, -1.0f));
        // A mesh without colours reads as white: the particle's colour unchanged.
        const uint8_t* color = reinterpret_cast<const uint8_t*>(first + 6);
        EXPECT_EQ(std::vector<uint8_t>(color, color + 4), (std::vector<uint8_t>{ 10, 20, 30, 40 }));
        // Sheet place 0.25 of 2 x 2 is frame 1 (row 0, column 1): (0.5, 0.5) lands on (0.75, 0.75).
        EXPECT_NEAR(first[7], 0.75f, kEpsilon);
        EXPECT_NEAR(first[8], 0.75f, kEpsilon);
    }

    // Uses meshes of 3 and 4 vertices, so the number of vertices drawn tells how many particles
    // got which mesh.
    TEST_F(ParticleDeviceTest, MeshParticlesKeepTheirMeshAndSplitLargeDraws)
    {
        ParticleSystem& system = MakeSystem("Split");
        ParticleSystemRenderer& renderer = RendererOf(system);
        Mesh& small = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, { 0, 1, 2 });
        Mesh& large = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) }, { 0, 1, 2, 2, 1, 3 });
        renderer.m_Mesh[0] = PPtr<Mesh>(&small);
        renderer.m_Mesh[1] = PPtr<Mesh>(&large);
        renderer.m_RenderMode = kParticleRenderMesh;
        renderer.RebuildMeshCache();
        int uses[2] = { 0, 0 };
        for (uint32_t seed = 1; seed <= 1000; ++seed)
        {
            const int mesh = ChooseParticleMesh(seed, 2);
            ASSERT_TRUE(mesh == 0 || mesh == 1);
            ++uses[mesh];
            // The choice must depend on the seed alone. Otherwise a particle would change its mesh
            // from one frame to the next.
            EXPECT_EQ(ChooseParticleMesh(seed, 2), mesh);
        }
        // An even split would be 500 each; 400 leaves room for chance while still catching a
        // lopsided choice.
        EXPECT_GT(uses[0], 400);
        EXPECT_GT(uses[1], 400);

        channels.sourceMask = 1u << kShaderChannelVertex;
        Fill(system.GetParticles(), Row(30000));
        const size_t drawn = RenderParticles(system, renderer, FrontCamera(), &channels, nullptr);
        EXPECT_EQ(drawn, 30000u);
        // About 15000 particles of each mesh come to some 105000 vertices, more than 16-bit
        // indices can address in one draw.
        ASSERT_GE(device->draws.size(), 2u);
        int32_t vertices = 0;
        for (const RecordedDraw& draw : device->draws)
        {
            EXPECT_LE(draw.range.indexCount, int32_t(kMaxMeshParticleBatchIndices));
            vertices += draw.range.vertexCount;
        }
        int32_t expected = 0;
        // Counts again from the seeds in the buffer. Equal sums mean that no particle was lost or
        // drawn twice where one draw ends and the next begins.
        for (size_t i = 0; i < 30000; ++i)
            expected += ChooseParticleMesh(system.GetParticles().randomSeed[i], 2) == 0 ? 3 : 4;
        EXPECT_EQ(vertices, expected);
    }

    // Covers two ways for a bad index to arrive: in the stored bytes a mesh is read from, and in
    // the index buffer of a mesh already built.
    TEST_F(ParticleDeviceTest, MeshesWithIndicesPastTheirVerticesAreNeverReadPastTheirEnd)
    {
        ParticleSystem& system = MakeSystem("Damaged");
        ParticleSystemRenderer& renderer = RendererOf(system);
        Mesh& good = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, { 0, 1, 2 });
        // A stored mesh whose last index names a vertex it does not have.
        std::vector<uint8_t> bytes = WriteObjectBytes(good);
        const uint8_t indices[] = { 6, 0, 0, 0, 0, 0, 1, 0, 2, 0 };
        auto at = std::search(bytes.begin(), bytes.end(), std::begin(indices), std::end(indices));
        // Stops the test here if the pattern is not found, before the line below writes through
        // the iterator.
        ASSERT_NE(at, bytes.end());
        // Changes the last of the three indices from 2 to 9, in a mesh with vertices 0 to 2 only.
        at[8] = 9;
        Mesh& damaged = MakeMesh({}, {});
        // Set up before the read, so messages from reading, caching and drawing are all counted.
        LogCapture log;
        ReadObjectBytes<BinaryReadTransfer>(damaged, bytes);
        renderer.m_Mesh[0] = PPtr<Mesh>(&damaged);
        // A sound mesh beside the damaged one ensures there is something to draw.
        renderer.m_Mesh[1] = PPtr<Mesh>(&good);
        renderer.m_RenderMode = kParticleRenderMesh;
        renderer.RebuildMeshCache();
        channels.sourceMask = 1u << kShaderChannelVertex;
        Fill(system.GetParticles(), Row(50));
        RenderParticles(system, renderer, FrontCamera(), &channels, nullptr);
        // Without a draw, the loops below would pass having checked nothing.
        ASSERT_FALSE(device->draws.empty());
        for (const RecordedDraw& draw : device->draws)
            for (uint16_t index : draw.indices)
                EXPECT_LT(index, draw.range.vertexCount);
        // Fifty particles are drawn, yet the message comes once and not once for each.
        EXPECT_EQ(log.Count("refers to vertex 9"), 1);

        // Indices damaged in memory after the mesh took them: the mesh stays out, said once.
        Mesh& corrupt = MakeMesh({ Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) }, { 0, 1, 2 });
        // Writing past the const goes around any check made when the triangles were set. The first
        // index becomes 240, far past the three vertices.
        const_cast<std::vector<uint8_t>&>(corrupt.GetIndexBuffer())[0] = 0xF0;
        renderer.m_Mesh[0] = PPtr<Mesh>(&corrupt);
        renderer.RebuildMeshCache();
        // The cache closes the gap: the good mesh moves from slot 1 of m_Mesh to slot 0, and slot
        // 1 of the cache is empty. A cached index therefore need not match the one in m_Mesh.
        EXPECT_EQ(renderer.GetCachedMesh(0), &good);
        EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
        EXPECT_EQ(log.Count("has indices past its 3 vertices"), 1);
    }

    // The scale of 10 is there to be ignored: if it were applied, both the centre and the extents
    // would come out ten times too far.
    TEST_F(ParticleRendererTest, WorldBoundsTurnAndMoveButDoNotScale)
    {
        ParticleSystem& system = MakeSystem("Bounds");
        Transform& transform = *static_cast<Transform*>(system.GetGameObject().GetTransformPtr());
        transform.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
        transform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 1.57079633f));
        transform.SetLocalScale(Vector3f(10.0f, 10.0f, 10.0f));
        ParticleSystemRenderer& renderer = RendererOf(system);
        renderer.SetLocalAABB(AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f)));
        const AABB world = renderer.GetWorldAABB();
        // The quarter turn about y takes the local centre (1, 0, 0) to (0, 0, -1), and the
        // transform then moves it by 10 along x.
        ExpectNear((world.GetMin() + world.GetMax()) * 0.5f, Vector3f(10.0f, 0.0f, -1.0f));
        // The same turn swaps the extents along x and z, so (1, 2, 3) becomes (3, 2, 1).
        ExpectNear((world.GetMax() - world.GetMin()) * 0.5f, Vector3f(3.0f, 2.0f, 1.0f));
        // A world-space system's bounds are world bounds already.
        system.GetReadOnlyState().moveWithTransform = false;
        // Neither the turn nor the move applies now, though the transform itself has not changed:
        // the box comes back just as it was set.
        const AABB asStored = renderer.GetWorldAABB();
        ExpectNear((asStored.GetMin() + asStored.GetMax()) * 0.5f, Vector3f(1.0f, 0.0f, 0.0f));
        ExpectNear((asStored.GetMax() - asStored.GetMin()) * 0.5f, Vector3f(1.0f, 2.0f, 3.0f));
    }
}

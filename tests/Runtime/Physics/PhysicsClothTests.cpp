// Cloth through slot 10, fed each frame by a test-only skinned renderer on the recording device:
// a pinned cloth hanging under gravity, the setters' corrections, initialisation's refusals, the
// collision spheres of sphere and capsule colliders, and the cloth scene's release.
#include "tests/Runtime/Physics/PeripheryTestSupport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Drives a cloth through whole frames and compares its particles, the bytes uploaded to the
    // device and the kit's own state with expected values. The fixture installs a recording
    // device, a physics module and a time manager; MakeCloth builds a grid, its renderer and a
    // cloth, and Frame advances the time before running the cloth callback, which skins, simulates
    // and uploads. A test changes colliders, coefficients or settings around Initialize and then
    // steps frames. The grid's row order is shared by the tests: vertex i lies at column i % 10
    // and row i / 10.
    constexpr int kSide = 10;
    constexpr float kSpacing = 0.1f;

    class ClothTest : public PhysicsWorldTest
    {
    protected:
        static void SetUpTestSuite() { EnsurePeripheryTestEnvironment(); }

        void SetUp() override
        {
            PhysicsWorldTest::SetUp();
            // The device has to be installed before a renderer is made, since Prepare and the
            // renderer's destructor both use the current one.
            m_Device = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
            SetGfxDevice(m_Device);
            // Kept so that TearDown can put it back: m_Module belongs to the fixture, and the
            // global pointer must not outlive it.
            m_PreviousPhysics = GetIPhysics();
            SetIPhysics(&m_Module);
            m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            m_Time->Reset();
            // Fixes the time step at 1/60 s whatever the real speed of the test, so 180 frames are
            // three simulated seconds.
            m_Time->SetCaptureFramerate(60);
            SetManagerInContext(kTimeManagerSlot, m_Time);
        }

        void TearDown() override
        {
            // Objects go first, while the device, the module and the time manager are still
            // installed; the renderer's destructor deletes its vertex buffer through the device.
            for (size_t i = m_Roots.size(); i-- > 0;)
                DestroyGameObjectForTests(m_Roots[i]);
            m_Roots.clear();
            // Meshes follow the objects, because the renderers hold plain pointers to them.
            for (Mesh* mesh : m_Meshes)
            {
                // The instance ID was assigned by hand in MakeGrid, so it is withdrawn by hand
                // before the memory goes.
                mesh->UnregisterInstance();
                delete mesh;
            }
            m_Meshes.clear();
            SetManagerInContext(kTimeManagerSlot, nullptr);
            DestroySingleObject(m_Time);
            SetIPhysics(m_PreviousPhysics);
            DestroyGfxDevice();
            PhysicsWorldTest::TearDown();
        }

        // A square grid in the XZ plane, normals up.
        Mesh& MakeGrid()
        {
            // The cloth finds its mesh again by instance ID.
            Mesh* mesh = new Mesh(kMemDefault);
            mesh->AllocateAndAssignInstanceID();
            m_Meshes.push_back(mesh);
            std::vector<Vector3f> positions, normals;
            // Rows run along z and x moves fastest, so the first ten vertices are the edge at z =
            // 0, the one MakeCloth pins.
            for (int z = 0; z < kSide; ++z)
                for (int x = 0; x < kSide; ++x)
                {
                    positions.push_back(Vector3f(float(x) * kSpacing, 0.0f, float(z) * kSpacing));
                    normals.push_back(Vector3f(0.0f, 1.0f, 0.0f));
                }
            std::vector<uint16_t> indices;
            // Stops one short in both directions, as a quad needs the next row and column: 9 * 9
            // quads, 162 triangles, 486 indices.
            for (int z = 0; z + 1 < kSide; ++z)
                for (int x = 0; x + 1 < kSide; ++x)
                {
                    // For the first quad a = 0, b = 1, c = 10 and d = 11, giving the triangles 0,
                    // 10, 1 and 1, 10, 11. This winding faces up, in agreement with the normals.
                    const uint16_t a = uint16_t(z * kSide + x), b = uint16_t(a + 1), c = uint16_t(a + kSide), d = uint16_t(c + 1);
                    for (uint16_t i : { a, c, b, b, c, d })
                        indices.push_back(i);
                }
            mesh->SetVertices(positions.data(), uint32_t(positions.size()));
            mesh->SetNormals(normals.data(), uint32_t(normals.size()));
            mesh->SetSubMeshCount(1, false);
            EXPECT_TRUE(mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
            mesh->RecalculateBounds();
            return *mesh;
        }

        struct ClothObject
        {
            GameObject* gameObject;
            TestClothRenderer* renderer;
            TestCloth* cloth;
        };

        // A renderer of the grid and a cloth whose first row is pinned (or every particle).
        ClothObject MakeCloth(bool allFixed = false)
        {
            ClothObject made{};
            made.gameObject = &Make("Cloth");
            made.renderer = static_cast<TestClothRenderer*>(AddComponentUnchecked(*made.gameObject, TestClothRenderer::kClassID, nullptr, nullptr, nullptr));
            // Must come before Prepare, which reads the vertex count from the mesh.
            made.renderer->mesh = &MakeGrid();
            made.renderer->Prepare();
            made.cloth = static_cast<TestCloth*>(AddComponentUnchecked(*made.gameObject, TestCloth::kClassID, nullptr, nullptr, nullptr));
            std::vector<ClothCoefficient>& coefficients = made.cloth->GetCoefficients();
            // One coefficient per grid vertex, 100 in all, in vertex order.
            coefficients.resize(kSide * kSide);
            // A maxDistance of 0 pins a particle to its skinned place; the largest float leaves it
            // without a limit. By default indices 0 to 9 are pinned and 10 to 99 are free.
            for (int i = 0; i < kSide * kSide; ++i)
                coefficients[size_t(i)].maxDistance = allFixed || i < kSide ? 0.0f : 3.4028235e38f;
            return made;
        }

        // One rendered frame: the time advances, hook +20 runs.
        void Frame()
        {
            // The time has to advance first, so that the callback sees the new frame's time step.
            m_Time->Update();
            PhysicsClothCallback();
        }

        template<class T>
        T& AddCollider(const char* name, const Vector3f& at)
        {
            GameObject& gameObject = Make(name, nullptr, at);
            // The class created is chosen by T's own ID, which is what makes the cast valid. T
            // must be a class registered by the test environment.
            return *static_cast<T*>(AddComponentUnchecked(gameObject, T::kClassID, nullptr, nullptr, nullptr));
        }

        // Owned by the device setup once installed; the pointer is stale after DestroyGfxDevice.
        RecordingGfxDevice* m_Device = nullptr;
        IPhysics* m_PreviousPhysics = nullptr;
        // Lives as long as the fixture, so a pointer to it can be installed globally between SetUp
        // and TearDown.
        PhysicsModule m_Module;
        TimeManager* m_Time = nullptr;
        std::vector<Mesh*> m_Meshes;
    };

    Vector3f Read(const std::vector<uint8_t>& bytes, size_t offset)
    {
        Vector3f v;
        // Copies instead of casting, because an offset into a byte buffer promises no alignment
        // for floats. The caller must leave twelve bytes after the offset.
        std::memcpy(&v, bytes.data() + offset, sizeof(v));
        return v;
    }

    // Runs the whole path from skinning input to device upload and reads the result from the last
    // recorded unmap rather than from the cloth, so the layout of the written vertices is tested
    // along with the simulation.
    TEST_F(ClothTest, APinnedClothHangsUnderGravityAndWritesPositionsAndNormalsAtTheStride)
    {
        ClothObject made = MakeCloth();
        // Damped, so that after three seconds it hangs instead of swinging.
        made.cloth->SetDamping(0.1f);
        made.cloth->Initialize();
        ASSERT_NE(made.cloth->GetKitCloth(), nullptr);
        EXPECT_EQ(made.renderer->GetClothLink(), made.cloth);
        EXPECT_EQ(made.cloth->GetParticleCount(), uint32_t(kSide * kSide));
        EXPECT_EQ(made.cloth->GetKitCloth()->getScene(), GetClothScene());
        for (int i = 0; i < 180; ++i)
            Frame();
        // One upload per frame: neither a skipped nor a doubled one would pass.
        EXPECT_EQ(made.renderer->uploads, 180);
        ASSERT_FALSE(m_Device->unmaps.empty());
        const RecordedUnmap& last = m_Device->unmaps.back();
        // 100 vertices of 32 bytes make 3200. Asserted, not expected, because the loop below reads
        // at offsets up to that size.
        ASSERT_EQ(last.bytes.size(), size_t(kSide * kSide * TestClothRenderer::kStride));
        float lowest = 0.0f;
        for (int i = 0; i < kSide * kSide; ++i)
        {
            const size_t at = size_t(i) * TestClothRenderer::kStride;
            const Vector3f p = Read(last.bytes, at), n = Read(last.bytes, at + 12);
            if (i < kSide)
            {
                // The pinned row stays where the skinning put it.
                EXPECT_NEAR(p.x, float(i) * kSpacing, 1e-5f) << i;
                EXPECT_NEAR(p.y, 0.0f, 1e-5f) << i;
                EXPECT_NEAR(p.z, 0.0f, 1e-5f) << i;
            }
            // No particle drifts further from the pinned row than the cloth is long.
            EXPECT_LT(std::sqrt(p.y * p.y + p.z * p.z), float(kSide - 1) * kSpacing * 1.1f) << i;
            // The normals are read after simulation, so they must have been normalised again and
            // not merely summed from the faces.
            EXPECT_NEAR(Magnitude(n), 1.0f, 1e-4f) << i;
            lowest = std::min(lowest, p.y);
            // The rest of each vertex is the renderer's own and stays untouched.
            for (int k = 24; k < TestClothRenderer::kStride; ++k)
                EXPECT_EQ(last.bytes[at + size_t(k)], TestClothRenderer::kPattern) << i;
        }
        // The cloth is 0.9 long from the pinned row to the free edge, so it has to fall through
        // more than half its length.
        EXPECT_LT(lowest, -0.5f);
        // The free edge hangs below the pinned one and the normals turn horizontal with it.
        const Vector3f edgeNormal = Read(last.bytes, size_t(kSide * (kSide - 1)) * TestClothRenderer::kStride + 12);
        // The normal read is that of vertex 90, the first of the last row, at byte 90 * 32 + 12 =
        // 2892. A flat cloth has y = 1; a value below 0.7 means a tilt of more than about 45
        // degrees.
        EXPECT_LT(std::fabs(edgeNormal.y), 0.7f);
        EXPECT_LT(made.cloth->GetBoundsCenter().y, -0.2f);
    }

    // Calls the slot directly with a buffer of its own, with no frame in between, so a change in
    // the buffer can only come from the call itself.
    TEST_F(ClothTest, SlotTenWithTheFinishFlagWritesTheSimulationBackAtOnce)
    {
        ClothObject made = MakeCloth();
        made.cloth->Initialize();
        ASSERT_NE(made.cloth->GetKitCloth(), nullptr);
        std::vector<uint8_t> vertices(size_t(kSide * kSide) * TestClothRenderer::kStride, 0);
        for (int i = 0; i < kSide * kSide; ++i)
        {
            // Rebuilds the grid's rest positions from the index: i = 23 gives x = 0.3 and z = 0.2,
            // by integer division.
            const Vector3f p(float(i % kSide) * kSpacing, 0.0f, float(i / kSide) * kSpacing);
            std::memcpy(&vertices[size_t(i) * TestClothRenderer::kStride], &p, sizeof(p));
        }
        std::vector<uint8_t> before = vertices;
        // Finish 0 only takes the input; 1 also writes the particles back over it.
        GetIPhysics()->UpdateClothSkinning(made.cloth, vertices.data(), nullptr, nullptr, TestClothRenderer::kStride, 0);
        EXPECT_EQ(vertices, before);
        // Spoils the position of vertex 10, the first free one. Bytes of 0x7F form floats near
        // 3.4e38, so reading back x = 0 and z = 0.1 proves the particle was written over them.
        std::memset(vertices.data() + size_t(kSide) * TestClothRenderer::kStride, 0x7F, 12);
        GetIPhysics()->UpdateClothSkinning(made.cloth, vertices.data(), nullptr, nullptr, TestClothRenderer::kStride, 1);
        const Vector3f written = Read(vertices, size_t(kSide) * TestClothRenderer::kStride);
        EXPECT_FLOAT_EQ(written.x, 0.0f);
        EXPECT_FLOAT_EQ(written.z, kSpacing);
    }

    // Simulates three cloths that differ only in what holds them back and measures how far the
    // farthest particle gets. The soft cloth is the control: it shows that this stiffness does let
    // the cloth stretch, so the other two results are due to the tethers and the limits.
    TEST_F(ClothTest, TethersAndMotionConstraintsHoldParticlesToTheirLimits)
    {
        struct Case
        {
            const char* name;
            bool tethers;
            float maxDistance;
            // The largest distance from the pinned row, or from the skinned place with a limit.
            float below;
            float above;
        };
        const float length = float(kSide - 1) * kSpacing;
        // With length 0.9 the soft cloth must pass 0.945 while the tethered one stays under 0.909,
        // so the two ranges cannot overlap. A lower bound of 0 only asks that something moved.
        const Case cases[] = {
            { "soft cloth stretches", false, 3.4028235e38f, 2.0f, length * 1.05f },
            { "tethers hold it to its length", true, 3.4028235e38f, length * 1.01f, 0.0f },
            { "a 5 cm limit around the skinned place", false, 0.05f, 0.05f + 1e-4f, 0.0f },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            ClothObject made = MakeCloth();
            // Starts at index 10 so that the first row keeps its 0 and stays pinned.
            for (int i = kSide; i < kSide * kSide; ++i)
                made.cloth->GetCoefficients()[size_t(i)].maxDistance = c.maxDistance;
            // Nearly no resistance to stretching; with a stiff cloth the tethers would have
            // nothing to hold.
            made.cloth->SetStretchingStiffness(0.02f);
            made.cloth->SetUseTethers(c.tethers);
            made.cloth->SetDamping(0.1f);
            made.cloth->Initialize();
            ASSERT_NE(made.cloth->GetKitCloth(), nullptr);
            for (int i = 0; i < 90; ++i)
                Frame();
            float farthest = 0.0f;
            const std::vector<Vector3f>& particles = made.cloth->GetParticlePositions();
            for (int i = 0; i < kSide * kSide; ++i)
            {
                const Vector3f p = particles[size_t(i)];
                const Vector3f skinned(float(i % kSide) * kSpacing, 0.0f, float(i / kSide) * kSpacing);
                // The measure follows the case: with the 0.05 limit it is the distance from the
                // particle's own grid place, otherwise the distance from the pinned row, which
                // lies on the x axis, so x is left out.
                farthest = std::max(farthest, c.maxDistance < 1.0f ? Magnitude(p - skinned) : std::sqrt(p.y * p.y + p.z * p.z));
            }
            EXPECT_LT(farthest, c.below);
            EXPECT_GT(farthest, c.above);
            // Each case destroys its cloth so that the next starts alone. The list is cleared
            // afterwards, or TearDown would destroy the same object again.
            DestroyGameObjectForTests(made.gameObject);
            m_Roots.clear();
        }
    }

    // Covers two refusals that end without a kit cloth but differ in what is left behind: a fully
    // pinned cloth keeps its link to the renderer, while a cloth without a renderer has none to
    // link to.
    TEST_F(ClothTest, InitialisationRefusesWhatItCannotSimulate)
    {
        LogCapture log;
        {
            ClothObject made = MakeCloth(true);
            made.cloth->Initialize();
            EXPECT_EQ(made.cloth->GetKitCloth(), nullptr);
            EXPECT_TRUE(log.Contains("All cloth particles are fixed so the Cloth component is not initialized"));
            ASSERT_FALSE(log.Types().empty());
            // The message has to be a plain log entry, not a warning or an error.
            EXPECT_EQ(log.Types().back(), kLogTypeLog);
            // The renderer stays linked, so the next skinning input tries again.
            EXPECT_EQ(made.renderer->GetClothLink(), made.cloth);
        }
        // Drops the first refusal's messages, so that the next check can only match the second
        // one.
        log.Clear();
        GameObject& alone = Make("Alone");
        TestCloth& cloth = *static_cast<TestCloth*>(AddComponentUnchecked(alone, TestCloth::kClassID, nullptr, nullptr, nullptr));
        cloth.Initialize();
        EXPECT_TRUE(log.Contains("Cannot initialize Cloth: Missing SkinnedMeshRenderer component"));
        EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    }

    // Feeds the setters through a table of member pointers, checking the value kept and the
    // message logged, and then asks the kit cloth whether the values arrived there.
    TEST_F(ClothTest, SettersCorrectOutOfRangeValuesRefuseNaNAndReachTheKitCloth)
    {
        ClothObject made = MakeCloth();
        made.cloth->Initialize();
        PhysicsKit::Cloth* kit = made.cloth->GetKitCloth();
        ASSERT_NE(kit, nullptr);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case
        {
            const char* name;
            void (Cloth::*set)(float);
            float (Cloth::*get)() const;
            float input;
            float stored;
            const char* message;
        };
        // The order of the rows matters, since a refused NaN leaves the earlier value in place:
        // bending is clamped from 2 to 1, and the NaN after it must still read 1. Friction
        // likewise keeps the 0 of the row before. The sleep threshold has no earlier row, so 0.1
        // is the value it held from the start.
        const Case cases[] = {
            { "bending below", &Cloth::SetBendingStiffness, &Cloth::GetBendingStiffness, -1.0f, 0.0f, "value must be greater than or equal to 0" },
            { "bending above", &Cloth::SetBendingStiffness, &Cloth::GetBendingStiffness, 2.0f, 1.0f, "value must be smaller than or equal to 1" },
            { "bending NaN", &Cloth::SetBendingStiffness, &Cloth::GetBendingStiffness, nan, 1.0f, "value must be greater than or equal to 0" },
            { "stretching zero", &Cloth::SetStretchingStiffness, &Cloth::GetStretchingStiffness, 0.0f, FLT_MIN, "value must be greater than 0" },
            { "stretching above", &Cloth::SetStretchingStiffness, &Cloth::GetStretchingStiffness, 3.0f, 1.0f, "value must be smaller than or equal to 1" },
            { "stretching NaN", &Cloth::SetStretchingStiffness, &Cloth::GetStretchingStiffness, nan, 1.0f, "value must be greater than 0" },
            { "damping above", &Cloth::SetDamping, &Cloth::GetDamping, 1.5f, 1.0f, "value must be smaller than or equal to 1" },
            { "damping NaN", &Cloth::SetDamping, &Cloth::GetDamping, nan, 1.0f, "value must be greater than or equal to 0" },
            { "friction below", &Cloth::SetFriction, &Cloth::GetFriction, -0.5f, 0.0f, "value must be greater than or equal to 0" },
            { "friction NaN", &Cloth::SetFriction, &Cloth::GetFriction, nan, 0.0f, "value must be greater than or equal to 0" },
            { "collision mass scale below", &Cloth::SetCollisionMassScale, &Cloth::GetCollisionMassScale, -2.0f, 0.0f, "value must be greater than or equal to 0" },
            { "sleep threshold NaN", &Cloth::SetSleepThreshold, &Cloth::GetSleepThreshold, nan, 0.1f, "value must be greater than or equal to 0" },
        };
        for (const Case& c : cases)
        {
            // A fresh capture for each row, because several rows share a message and an earlier
            // one would satisfy a later check.
            LogCapture log;
            (made.cloth->*c.set)(c.input);
            // Compares exactly. A NaN that had been stored would fail here, as it equals nothing.
            EXPECT_EQ((made.cloth->*c.get)(), c.stored) << c.name;
            EXPECT_TRUE(log.Contains(c.message)) << c.name;
        }
        // The kit cloth carries the stored values.
        EXPECT_EQ(kit->getStretchConfig(PhysicsKit::ClothFabricPhaseType::eBENDING).stiffness, 1.0f);
        // Stretching went from 0 to FLT_MIN and then to 1, and the NaN left it there, so the kit
        // must hold 1.
        EXPECT_EQ(kit->getStretchConfig(PhysicsKit::ClothFabricPhaseType::eVERTICAL).stiffness, 1.0f);
        EXPECT_EQ(kit->getDampingCoefficient().y, 1.0f);
        EXPECT_EQ(kit->getFrictionCoefficient(), 0.0f);

        LogCapture log;
        made.cloth->SetSolverFrequency(0);
        EXPECT_EQ(made.cloth->GetSolverFrequency(), 1u);
        EXPECT_EQ(kit->getSolverFrequency(), 1.0f);
        EXPECT_TRUE(log.Contains("value must be greater than or equal to 1"));
        // Tethers hold only when some particle is fixed.
        made.cloth->SetUseTethers(true);
        // MakeCloth pins the first row, so the condition is met and the stiffness becomes 1.
        EXPECT_EQ(kit->getTetherConfig().stiffness, 1.0f);
    }

    // Follows the collision list through four states on one live cloth: a pair naming one collider
    // twice, a pair with an unknown ID, two full pairs with a capsule, and the loss of a collider.
    TEST_F(ClothTest, SpherePairsAndCapsulesBecomeCollisionSpheres)
    {
        TestSphereCollider& a = AddCollider<TestSphereCollider>("A", Vector3f(0.3f, -0.5f, 0.3f));
        TestSphereCollider& b = AddCollider<TestSphereCollider>("B", Vector3f(0.6f, -0.5f, 0.3f));
        TestSphereCollider& c = AddCollider<TestSphereCollider>("C", Vector3f(0.3f, -0.5f, 0.6f));
        TestSphereCollider& d = AddCollider<TestSphereCollider>("D", Vector3f(0.6f, -0.5f, 0.6f));
        TestCapsuleCollider& capsule = AddCollider<TestCapsuleCollider>("Capsule", Vector3f(0.45f, -1.0f, 0.45f));
        // A height of 0.5 minus two radii of 0.5 would give a cylinder of -0.5, which is why the
        // length falls to its 1e-5 floor. Direction 0 lays the capsule along x.
        capsule.m_Radius = 0.5f;
        capsule.m_Height = 0.5f;
        capsule.m_Direction = 0;
        a.m_Radius = 0.1f;
        ClothObject made = MakeCloth();
        // A reference into the cloth, so the assignments to it change the cloth's own list. After
        // Initialize they take effect through SetupCollision.
        std::vector<ClothSphereColliderPair>& pairs = made.cloth->GetSphereColliderPairs();
        pairs = { { a.GetInstanceID(), a.GetInstanceID() } };
        made.cloth->Initialize();
        PhysicsKit::Cloth* kit = made.cloth->GetKitCloth();
        ASSERT_NE(kit, nullptr);
        // One collider named twice: one sphere and no capsule.
        EXPECT_EQ(kit->getNbCollisionSpheres(), 1u);
        EXPECT_EQ(kit->getNbCollisionCapsules(), 0u);
        EXPECT_NEAR(made.cloth->GetCollisionSpheres()[0].radius, 0.1f, 1e-6f);
        EXPECT_NEAR(made.cloth->GetCollisionSpheres()[0].y, -0.5f, 1e-6f);

        // A dead collider in a pair gives one sphere.
        pairs = { { a.GetInstanceID(), 987654 } };
        made.cloth->SetupCollision();
        EXPECT_EQ(kit->getNbCollisionSpheres(), 1u);
        EXPECT_EQ(kit->getNbCollisionCapsules(), 0u);

        // Two pairs and a capsule shorter than twice its radius: its cylinder is 1e-5 long.
        pairs = { { a.GetInstanceID(), b.GetInstanceID() }, { c.GetInstanceID(), d.GetInstanceID() } };
        made.cloth->GetCapsuleColliders() = { capsule.GetInstanceID() };
        made.cloth->SetupCollision();
        // Two spheres from each of the two pairs and two from the capsule's ends make 6; the two
        // pairs and the capsule itself make 3 capsules.
        ASSERT_EQ(kit->getNbCollisionSpheres(), 6u);
        EXPECT_EQ(kit->getNbCollisionCapsules(), 3u);
        const std::vector<PhysicsKit::ClothCollisionSphere>& spheres = made.cloth->GetCollisionSpheres();
        // The capsule's spheres come after those of the pairs, at indices 4 and 5, and differ only
        // along x.
        EXPECT_NEAR(std::fabs(spheres[4].x - spheres[5].x), 1e-5f, 1e-6f);
        EXPECT_FLOAT_EQ(spheres[4].radius, 0.5f);
        EXPECT_FLOAT_EQ(ScaledCapsuleSize(capsule).length, 1e-5f);

        // When a sphere collider goes, the later spheres move up and the pairs follow them.
        GameObject* dead = &a.GetGameObject();
        // Taken out of the list before it is destroyed, so that TearDown does not destroy it a
        // second time.
        m_Roots.erase(std::find(m_Roots.begin(), m_Roots.end(), dead));
        DestroyGameObjectForTests(dead);
        Frame();
        const std::vector<std::pair<uint32_t, uint32_t>> want = { { 1, 2 }, { 3, 4 } };
        // Before, the pairs were 0-1, 2-3 and 4-5. Losing sphere 0 breaks the first pair and
        // leaves B as a single sphere at index 0, so the others shift down by one to 1-2 and 3-4.
        EXPECT_EQ(made.cloth->GetCapsulePairs(), want);
        EXPECT_EQ(kit->getNbCollisionSpheres(), 5u);
        EXPECT_EQ(kit->getNbCollisionCapsules(), 2u);
    }

    // Puts a sphere in the path of the falling cloth. The cloth starts level at y = 0 and swings
    // down towards the plane z = 0, which cuts through the sphere, so it must come to rest against
    // the side with larger z.
    TEST_F(ClothTest, TheHangingClothDrapesAroundASphereInItsWay)
    {
        for (bool virtualParticles : { false, true })
        {
            SCOPED_TRACE(virtualParticles ? "with virtual particles" : "without");
            const Vector3f centre(0.45f, -0.45f, 0.02f);
            TestSphereCollider& sphere = AddCollider<TestSphereCollider>("Sphere", centre);
            sphere.m_Radius = 0.15f;
            ClothObject made = MakeCloth();
            made.cloth->GetSphereColliderPairs() = { { sphere.GetInstanceID(), sphere.GetInstanceID() } };
            made.cloth->SetDamping(0.1f);
            made.cloth->SetUseVirtualParticles(virtualParticles);
            made.cloth->Initialize();
            ASSERT_NE(made.cloth->GetKitCloth(), nullptr);
            // One virtual particle per triangle: 9 * 9 * 2 = 162.
            EXPECT_EQ(made.cloth->GetKitCloth()->getNbVirtualParticles(), virtualParticles ? uint32_t((kSide - 1) * (kSide - 1) * 2) : 0u);
            for (int i = 0; i < 120; ++i)
                Frame();
            float nearest = 1e9f, pushed = 0.0f;
            for (const Vector3f& p : made.cloth->GetParticlePositions())
            {
                // Measures at the particles only; the triangles between them may come closer to
                // the centre.
                nearest = std::min(nearest, Magnitude(p - centre));
                pushed = std::max(pushed, p.z);
            }
            // The particles may sink at most a millimetre into the radius of 0.15.
            EXPECT_GE(nearest, 0.15f - 1e-3f);
            // Particles that would have hung through the sphere lie on its far side.
            EXPECT_GT(pushed, 0.1f);
            // Both objects go before the next pass, so the second cloth meets one sphere and not
            // two. Clearing the list keeps TearDown from touching them again.
            DestroyGameObjectForTests(made.gameObject);
            DestroyGameObjectForTests(&sphere.GetGameObject());
            m_Roots.clear();
        }
    }

    TEST_F(ClothTest, TheCapsuleHeightSlotRewritesTheShapesHalfHeight)
    {
        TestCapsuleCollider& capsule = AddCollider<TestCapsuleCollider>("Capsule", Vector3f(0.0f, 0.0f, 0.0f));
        capsule.m_Radius = 0.5f;
        capsule.m_Height = 2.0f;
        // The fields were set directly, so the shape has to be made again to take them up.
        capsule.ForceRecreate();
        ASSERT_NE(capsule.GetShape(), nullptr);
        // Half the cylinder between the caps: (2 - 2 * 0.5) / 2 = 0.5. With a height of 5 the same
        // sum gives 2.
        EXPECT_FLOAT_EQ(capsule.GetShape()->getGeometry().halfHeight, 0.5f);
        GetIPhysics()->SetCapsuleHeight(capsule, 5.0f);
        EXPECT_EQ(capsule.m_Height, 5.0f);
        EXPECT_FLOAT_EQ(capsule.GetShape()->getGeometry().halfHeight, 2.0f);
        // Only the height may change; the radius has to survive the rewrite of the geometry.
        EXPECT_FLOAT_EQ(capsule.GetShape()->getGeometry().radius, 0.5f);
    }

    TEST_F(ClothTest, ANewMeshOnTheRendererRebuildsTheClothWithDefaultCoefficients)
    {
        ClothObject made = MakeCloth();
        made.cloth->Initialize();
        Frame();
        const PhysicsKit::Cloth* first = made.cloth->GetKitCloth();
        ASSERT_NE(first, nullptr);
        // Prepare is not run again: the new grid has the same 100 vertices, so the CPU copy and
        // the device buffer still fit. A mesh of another size would need it.
        made.renderer->mesh = &MakeGrid();
        Frame();
        ASSERT_NE(made.cloth->GetKitCloth(), nullptr);
        // Exactly one actor shows that the old kit cloth left the scene when the new one was made.
        EXPECT_EQ(GetClothScene()->getNbActors(PhysicsKit::eACTOR_CLOTH), 1u);
        // The pinned row was the old mesh's: the new one starts free everywhere.
        ASSERT_EQ(made.cloth->GetCoefficients().size(), size_t(kSide * kSide));
        // Index 0 was pinned with the old mesh, so the largest float here proves the coefficients
        // were reset and not carried over.
        EXPECT_EQ(made.cloth->GetCoefficients()[0].maxDistance, 3.4028235e38f);
        EXPECT_EQ(made.cloth->GetKitCloth()->getNbMotionConstraints(), 0u);
    }

    TEST_F(ClothTest, WhenTheLastClothGoesTheNextFrameReleasesTheClothScene)
    {
        ClothObject made = MakeCloth();
        made.cloth->Initialize();
        Frame();
        ASSERT_NE(GetClothScene(), nullptr);
        EXPECT_EQ(GetClothScene()->getNbActors(PhysicsKit::eACTOR_CLOTH), 1u);
        // Releasing also clears the renderer's link, and without a link the skinning pass returns
        // early, so the next frame does not build the cloth again.
        made.cloth->ReleaseKitCloth();
        EXPECT_EQ(made.renderer->GetClothLink(), nullptr);
        // The scene outlives its last cloth until a frame runs.
        EXPECT_NE(GetClothScene(), nullptr);
        Frame();
        EXPECT_EQ(GetClothScene(), nullptr);
    }

    // Passes every allocation to the module's allocator, counting them; armed, it refuses the one
    // after the next n.
    class CountingAllocator : public PhysicsKit::AllocatorCallback
    {
    public:
        void* allocate(size_t size, const char* typeName, const char* file, int line) override
        {
            ++allocations;
            // Armed with 2, two requests pass while the count goes to 1 and 0, and the third gets
            // null. The count then returns to -1, so a single failure is produced and later
            // requests pass again.
            if (countdown == 0)
            {
                countdown = -1;
                return nullptr;
            }
            if (countdown > 0)
                --countdown;
            return GetPhysicsKitAllocator().allocate(size, typeName, file, line);
        }
        // Blocks come from the module's allocator, so they must go back to it.
        void deallocate(void* ptr) override { GetPhysicsKitAllocator().deallocate(ptr); }
        // Counts requests, the refused one included, and never goes down on a release.
        uint64_t allocations = 0;
        int64_t countdown = -1;
    };

    class ClothWithoutMemoryTest : public ClothTest
    {
    protected:
        // Set in the constructor because gtest runs SetUp afterwards, so the base fixture finds
        // the counting allocator when it sets up.
        ClothWithoutMemoryTest() { m_Allocator = &m_Counting; }
        CountingAllocator m_Counting;
    };

    // Makes the same fabric once by hand to learn how many allocations it takes, then lets exactly
    // that many through during Initialize. The fabric succeeds and the cloth built on it fails,
    // which is the path where the fabric has to be released again.
    TEST_F(ClothWithoutMemoryTest, AClothTheKitCannotMakeIsLoggedAndItsFabricReleased)
    {
        ClothObject made = MakeCloth();
        // Creating the scene beforehand keeps its allocations out of Initialize, where they would
        // use up the countdown.
        ASSERT_NE(GetOrCreateClothScene(), nullptr);
        // The fabric Initialize makes, counted on its own.
        std::vector<Vector3f> positions;
        std::vector<uint16_t> triangles, remap;
        ASSERT_TRUE(ExtractCollisionData(*made.renderer->mesh, positions, triangles, remap));
        std::vector<PhysicsKit::ClothParticle> particles;
        // An inverse weight of 0 pins a particle, so the first ten match the row pinned by
        // MakeCloth and the fabric is made from the same input.
        for (size_t i = 0; i < positions.size(); ++i)
            particles.push_back(PhysicsKit::ClothParticle{ positions[i].x, positions[i].y, positions[i].z, i < size_t(kSide) ? 0.0f : 1.0f });
        PhysicsKit::ClothMeshDesc desc;
        desc.points = particles.data();
        desc.pointCount = uint32_t(particles.size());
        // Points at the first particle's weight, inside the same array as the positions, so
        // particles must not be resized while desc is in use.
        desc.invMasses = &particles[0].invWeight;
        desc.triangles = triangles.data();
        desc.triangleCount = uint32_t(triangles.size() / 3);
        desc.flags = PhysicsKit::e16_BIT_INDICES;
        const uint64_t before = m_Counting.allocations;
        PhysicsKit::ClothFabric* fabric = PhysicsKit::ClothFabricCreate(*GetPhysicsKit(), desc, PhysicsKit::Vec3(), true);
        ASSERT_NE(fabric, nullptr);
        // Released at once, so that the trial fabric is not part of the live count taken below.
        fabric->release();
        const int64_t fabricAllocations = int64_t(m_Counting.allocations - before);

        const int32_t live = GetPhysicsKitAllocator().GetLiveAllocationCount();
        // The count equals the fabric's own requests, so the first request after the fabric is the
        // one refused.
        m_Counting.countdown = fabricAllocations;
        LogCapture log;
        made.cloth->Initialize();
        // Back at -1, the count proves that the refusal really took place.
        EXPECT_EQ(m_Counting.countdown, -1);
        EXPECT_TRUE(log.Contains("Cannot initialize Cloth: Could not create the kit cloth"));
        EXPECT_EQ(made.cloth->GetKitCloth(), nullptr);
        // The same number of live blocks as before Initialize means that the fabric made on the
        // way did not stay behind.
        EXPECT_EQ(GetPhysicsKitAllocator().GetLiveAllocationCount(), live);
        // The next skinning input tries again and succeeds.
        Frame();
        EXPECT_NE(made.cloth->GetKitCloth(), nullptr);
    }
}

// The kit's periphery on its own: the sprung-mass split, batched rays with their pre-filter
// shader, and the cloth fabric's edges, bending pairs and tethers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace KitPeripheryTest
{
    using namespace PhysicsKit;

    // Brings physics up and down around each test, while the environment is prepared once for the
    // suite. A test that uses this fixture has to release what it makes itself.
    class KitPeripheryTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsurePhysicsTestEnvironment(); }
        void SetUp() override
        {
            InitializePhysics();
            ASSERT_TRUE(IsPhysicsKitUp());
        }
        void TearDown() override
        {
            CleanupPhysics();
            // The count is absolute, not a difference from the start, so a fabric, cloth, batch or
            // actor still alive here fails the test. An ASSERT that leaves a test early skips its
            // releases and can fail here as well.
            EXPECT_EQ(GetPhysicsKitAllocator().GetLiveAllocationCount(), 0);
        }
    };

    TEST(VehicleSprungMasses, BalanceAboutTheCentreOfMassAndAddUp)
    {
        struct Case
        {
            const char* name;
            std::vector<Vec3> offsets;
            Vec3 centre;
            std::vector<float> want;
        };
        // The wanted masses add up to 100 and put their weighted mean at the centre. For two
        // wheels at z = 1 and -1 with the centre at 0.5, the sum is 100 and the difference 50,
        // which gives 75 and 25. With the centre at 2 the difference is 200, so the rear wheel
        // gets a negative share, -50, and is not clamped. A lone wheel takes the whole mass even
        // though it cannot balance about the centre.
        const Case cases[] = {
            { "one wheel", { { 0.0f, 0.0f, 1.0f } }, { 0.0f, 0.0f, 0.0f }, { 100.0f } },
            { "two wheels, centre towards the front", { { 0.0f, 0.0f, 1.0f }, { 0.0f, 0.0f, -1.0f } }, { 0.0f, 0.0f, 0.5f }, { 75.0f, 25.0f } },
            { "three wheels", { { -1.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 3.0f } }, { 0.0f, 0.0f, 1.0f }, { 100.0f / 3.0f, 100.0f / 3.0f, 100.0f / 3.0f } },
            { "four symmetric wheels", { { -1.0f, 0.5f, 1.5f }, { 1.0f, 0.5f, 1.5f }, { -1.0f, 0.5f, -1.5f }, { 1.0f, 0.5f, -1.5f } }, { 0.0f, 0.0f, 0.0f }, { 25.0f, 25.0f, 25.0f, 25.0f } },
            { "outside the wheels", { { 0.0f, 0.0f, 1.0f }, { 0.0f, 0.0f, -1.0f } }, { 0.0f, 0.0f, 2.0f }, { 150.0f, -50.0f } },
        };
        for (const Case& c : cases)
        {
            std::vector<float> out(c.offsets.size(), 0.0f);
            ASSERT_TRUE(VehicleComputeSprungMasses(uint32_t(c.offsets.size()), c.offsets.data(), c.centre, 100.0f, 1, out.data())) << c.name;
            for (size_t i = 0; i < out.size(); ++i)
                EXPECT_NEAR(out[i], c.want[i], 1e-3f) << c.name << " wheel " << i;
        }
        float none = 0.0f;
        // No wheels is reported as a failure, with null offsets passed alongside the zero count.
        EXPECT_FALSE(VehicleComputeSprungMasses(0, nullptr, Vec3(), 100.0f, 1, &none));
    }

    // Drops a shape whose word3 equals the query's, so the ray goes on to what lies behind it. A
    // zero word3 in the query turns the filter off; otherwise shapes that leave word3 at zero
    // would match it and vanish.
    QueryHitType SkipWord3(FilterData query, FilterData shape, const void*, uint32_t, uint32_t&)
    {
        return query.word3 != 0 && query.word3 == shape.word3 ? QueryHitType::eNONE : QueryHitType::eBLOCK;
    }

    TEST_F(KitPeripheryTest, BatchedRaysGiveTheClosestUnfilteredBlockInQueueOrder)
    {
        Physics& physics = *GetPhysicsKit();
        Scene& scene = *GetPhysicsScene();
        Material* material = GetKitMaterial(0);
        RigidStatic* near = physics.createRigidStatic(PhysicsKit::Transform{ Quat(), Vec3{ 0.0f, 1.0f, 0.0f } });
        RigidStatic* far = physics.createRigidStatic(PhysicsKit::Transform{ Quat(), Vec3{ 0.0f, 3.0f, 0.0f } });
        Shape* nearShape = near->createShape(Geometry::Box(Vec3{ 1.0f, 0.25f, 1.0f }), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
        far->createShape(Geometry::Box(Vec3{ 1.0f, 0.25f, 1.0f }), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE);
        // Only the near box carries 7, the value the second ray asks to skip; the far box keeps
        // its default filter data.
        nearShape->setQueryFilterData(FilterData{ 0, 0, 0, 7 });
        scene.addActor(*near);
        scene.addActor(*far);

        RaycastQueryResult results[2];
        BatchQueryDesc desc;
        desc.maxRaycasts = 2;
        desc.raycastResults = results;
        desc.preFilterShader = &SkipWord3;
        BatchQuery* batch = CreateBatchQuery(scene, desc);
        ASSERT_NE(batch, nullptr);
        const Vec3 up{ 0.0f, 1.0f, 0.0f };
        // The tags matter by address, not value: the pointer queued with a ray comes back as
        // userData in that ray's result slot.
        int tags[2] = { 1, 2 };
        batch->raycast(Vec3{ 0.0f, -1.0f, 0.0f }, up, 10.0f, FilterData{ 0, 0, 0, 0 }, &tags[0]);
        batch->raycast(Vec3{ 0.0f, -1.0f, 0.0f }, up, 10.0f, FilterData{ 0, 0, 0, 7 }, &tags[1]);
        // One ray more than maxRaycasts, and results has no third slot for it. It is dropped, so
        // the queue stays at two.
        batch->raycast(Vec3{ 0.0f, -1.0f, 0.0f }, up, 10.0f, FilterData(), nullptr);
        EXPECT_EQ(batch->getNbQueued(), 2u);
        // Cleared just before execute so that the count below covers this batch alone.
        ResetPeripheryCounters();
        batch->execute();
        EXPECT_EQ(GetPeripheryCounters().batchRaycasts, 2u);
        EXPECT_EQ(batch->getNbQueued(), 0u);
        ASSERT_TRUE(results[0].hasBlock);
        EXPECT_EQ(results[0].userData, &tags[0]);
        // The ray starts at y = -1 and the near box's underside is at 1 - 0.25 = 0.75, hence 1.75.
        // The far box's underside is at 2.75, hence 3.75 for the second ray.
        EXPECT_NEAR(results[0].block.distance, 1.75f, 1e-3f);
        EXPECT_EQ(results[0].block.shape, nearShape);
        // The pre-filter leaves out the near box: the far one blocks.
        ASSERT_TRUE(results[1].hasBlock);
        EXPECT_NEAR(results[1].block.distance, 3.75f, 1e-3f);
        batch->release();
        near->release();
        far->release();
    }

    TEST_F(KitPeripheryTest, AFabricHasItsEdgesBendingPairsAndTethersAlongTheMesh)
    {
        // An L of three squares: 0-1-2 on the bottom row, 3-4-5 above, 6-7 above the left square.
        const ClothParticle points[] = {
            { 0, 0, 0, 0 }, { 1, 0, 0, 1 }, { 2, 0, 0, 1 }, { 0, 1, 0, 1 }, { 1, 1, 0, 1 }, { 2, 1, 0, 1 }, { 0, 2, 0, 1 }, { 1, 2, 0, 1 },
        };
        // Two triangles to a square, cut along the diagonals 0-4, 1-5 and 3-7.
        const uint16_t triangles[] = { 0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 3, 7, 6 };
        ClothMeshDesc desc;
        desc.points = points;
        desc.pointCount = 8;
        // The inverse masses are read from the particle records themselves, starting at the first
        // one's weight. Particle 0 has zero there and is the only fixed one.
        desc.invMasses = &points[0].invWeight;
        desc.triangles = triangles;
        desc.triangleCount = 6;
        // Has to agree with the uint16_t elements of triangles.
        desc.flags = e16_BIT_INDICES;
        ClothFabric* fabric = ClothFabricCreate(*GetPhysicsKit(), desc, Vec3{ 0.0f, -1.0f, 0.0f }, true);
        ASSERT_NE(fabric, nullptr);
        EXPECT_EQ(fabric->getNbParticles(), 8u);
        // Ten along the rows and columns and three diagonals, each once; a bending pair across
        // every edge two triangles share.
        EXPECT_EQ(fabric->getNbStretchEdges(), 13u);
        // The shared edges are the three diagonals plus 1-4 and 3-4, where neighbouring squares
        // meet.
        EXPECT_EQ(fabric->getNbBendingPairs(), 5u);
        // One for each of the seven particles that can move, 8 less the fixed particle 0.
        EXPECT_EQ(fabric->getNbTethers(), 7u);
        ClothParticle particles[8];
        std::copy(points, points + 8, particles);
        Cloth* cloth = CreateCloth(*GetPhysicsKit(), PhysicsKit::Transform(), *fabric, particles, 0);
        ASSERT_NE(cloth, nullptr);
        // The scene does not take the cloth, yet its particles can still be locked, and the test
        // still has to release it.
        EXPECT_FALSE(AddCloth(*GetPhysicsScene(), *cloth));
        ClothParticleData* data = cloth->lockParticleData();
        ASSERT_NE(data, nullptr);
        // One lock at a time: a second request gets null until the first is unlocked.
        EXPECT_EQ(cloth->lockParticleData(), nullptr);
        EXPECT_EQ(data->particles[7].y, 2.0f);
        EXPECT_EQ(data->particles[0].invWeight, 0.0f);
        data->particles[7].y = 5.0f;
        data->unlock();
        // Locking again shows that the height written under the first lock stayed in the cloth.
        ClothParticleData* again = cloth->lockParticleData();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->particles[7].y, 5.0f);
        again->unlock();

        // Index 9 is past the eight points desc still describes, so no fabric is made.
        const uint16_t bad[] = { 0, 1, 9 };
        desc.triangles = bad;
        desc.triangleCount = 1;
        EXPECT_EQ(ClothFabricCreate(*GetPhysicsKit(), desc, Vec3(), true), nullptr);
        cloth->release();
        fabric->release();
    }
}

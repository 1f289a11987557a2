// Where the kit keeps its bodies and boxes: side by side in blocks that are reused as bodies come
// and go. Bodies made and released in any order, more than one block holds, keep their own frames
// and boxes through steps, and the blocks all go back once their bodies do.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/KitInternal.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    // Each body its own place and its own box, far enough apart that none touches another.
    PhysicsKit::Vec3 StartOf(int index) { return PhysicsKit::Vec3{ 3.0f * static_cast<float>(index % 20), 10.0f, 3.0f * static_cast<float>(index / 20) }; }
    PhysicsKit::Vec3 BoxOf(int index) { return PhysicsKit::Vec3{ 0.2f + 0.01f * static_cast<float>(index), 0.3f, 0.25f + 0.005f * static_cast<float>(index) }; }

    struct Made
    {
        int index;
        PhysicsKit::RigidDynamic* body;
    };

    TEST(KitStorageTest, BodiesMadeAndReleasedInAnyOrderKeepTheirOwnFramesAndBoxes)
    {
        using namespace PhysicsKit;
        EnsurePhysicsTestEnvironment();
        InitializePhysics();
        ASSERT_TRUE(IsPhysicsKitUp());
        const int64_t withoutTheScene = GetPhysicsKitAllocator().GetLiveAllocationCount();
        Scene& scene = *GetPhysicsKit()->createScene(SceneDesc());
        Material& material = *GetKitMaterial(0);
        std::vector<Made> bodies;
        auto make = [&](int index) {
            RigidDynamic* body = GetPhysicsKit()->createRigidDynamic(PhysicsKit::Transform{ Quat(), StartOf(index) });
            ASSERT_NE(body, nullptr);
            ASSERT_NE(body->createShape(Geometry::Box(BoxOf(index)), material, eSIMULATION_SHAPE), nullptr);
            scene.addActor(*body);
            bodies.push_back(Made{ index, body });
        };
        // Past a block's worth, then every other one released and as many made again in their
        // room.
        for (int i = 0; i < 80; ++i)
            make(i);
        std::vector<Made> kept;
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            if (i % 2 == 0)
                bodies[i].body->release();
            else
                kept.push_back(bodies[i]);
        }
        bodies = kept;
        for (int i = 80; i < 120; ++i)
            make(i);

        const int steps = 10;
        for (int n = 0; n < steps; ++n)
        {
            scene.simulate(0.02f);
            scene.fetchResults(true);
        }
        // Every body fell alike from the same height, each where it started across, as its own
        // box.
        const float fallen = static_cast<Internal::RigidDynamicImpl*>(bodies.front().body)->Body()->getWorldTransform().getOrigin().y();
        EXPECT_LT(fallen, 10.0f);
        for (const Made& made : bodies)
        {
            SCOPED_TRACE(made.index);
            const Internal::RigidDynamicImpl& impl = *static_cast<Internal::RigidDynamicImpl*>(made.body);
            const btVector3 origin = impl.Body()->getWorldTransform().getOrigin();
            EXPECT_FLOAT_EQ(origin.x(), StartOf(made.index).x);
            EXPECT_FLOAT_EQ(origin.z(), StartOf(made.index).z);
            EXPECT_FLOAT_EQ(origin.y(), fallen);
            EXPECT_FLOAT_EQ(made.body->getGlobalPose().p.y, fallen);
            ASSERT_EQ(impl.shapes.size(), 1u);
            const btVector3 half = static_cast<const btBoxShape*>(impl.shapes[0]->collisionShape)->getHalfExtentsWithMargin();
            EXPECT_FLOAT_EQ(half.x(), BoxOf(made.index).x);
            EXPECT_FLOAT_EQ(half.z(), BoxOf(made.index).z);
            EXPECT_EQ(impl.Body()->getUserPointer(), static_cast<const Internal::RigidActorImpl*>(&impl));
        }

        for (size_t i = bodies.size(); i-- > 0;)
            bodies[i].body->release();
        scene.release();
        EXPECT_EQ(GetPhysicsKitAllocator().GetLiveAllocationCount(), withoutTheScene) << "a block outlived its bodies";
        CleanupPhysics();
    }
}

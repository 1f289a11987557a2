// Sleeping bodies and statics: a body asleep on a static is not collided against it each step, and
// wakes and is collided again when pushed; a static's shape added or moved is collided where it is
// now, though the step leaves the bounds of what does not move as they were.
#include <gtest/gtest.h>

#include <string>

#include "Platform/PhysicsKit/KitInternal.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

namespace
{
    class KitSleepTest : public PhysicsWorldTest
    {
    protected:
        static const btCollisionObject& SolverObjectOf(GameObject& gameObject)
        {
            return *PhysicsKit::Internal::ImplOf(gameObject.QueryComponent<BoxCollider>()->GetShape()->getActor())->object;
        }
        static btCollisionDispatcher& Dispatcher()
        {
            return *static_cast<PhysicsKit::Internal::SceneImpl*>(GetPhysicsScene())->dispatcher;
        }
    };

    TEST_F(KitSleepTest, ABodyAsleepOnAStaticIsNotCollidedWithItUntilItWakes)
    {
        GameObject& floor = MakeBox("Floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f), false);
        GameObject& box = MakeBox("Box", Vector3f(0.0f, 2.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        const btCollisionObject& floorObject = SolverObjectOf(floor);
        const btCollisionObject& boxObject = SolverObjectOf(box);
        Step(20);
        ASSERT_FALSE(box.QueryComponent<Rigidbody>()->GetActor()->isSleeping());
        EXPECT_TRUE(Dispatcher().needsCollision(&floorObject, &boxObject));
        Step(250);
        ASSERT_TRUE(box.QueryComponent<Rigidbody>()->GetActor()->isSleeping());
        // A static left active kept every sleeping body's pair with it in the narrow phase.
        EXPECT_FALSE(Dispatcher().needsCollision(&floorObject, &boxObject));
        box.QueryComponent<Rigidbody>()->GetActor()->wakeUp();
        EXPECT_TRUE(Dispatcher().needsCollision(&floorObject, &boxObject));
        Step(1);
        EXPECT_NEAR(TransformOfObject(box).GetPosition().y, 0.5f, 0.01f) << "the woken box fell through the floor";
    }

    TEST(KitBoundsTest, AStaticsShapeAddedOrMovedStopsWhatFallsOnIt)
    {
        using namespace PhysicsKit;
        EnsurePhysicsTestEnvironment();
        const std::string cases[] = { "added", "moved" };
        for (const std::string& change : cases)
        {
            SCOPED_TRACE(change);
            InitializePhysics();
            ASSERT_TRUE(IsPhysicsKitUp());
            Scene& scene = *GetPhysicsKit()->createScene(SceneDesc());
            Material& material = *GetKitMaterial(0);
            // A ledge at the origin; what falls at x = 10 meets it only after the change.
            RigidStatic& ledge = *GetPhysicsKit()->createRigidStatic(PhysicsKit::Transform{ Quat(), Vec3{ 0.0f, 0.0f, 0.0f } });
            Shape* shape = ledge.createShape(Geometry::Box(Vec3{ 1.0f, 0.25f, 1.0f }), material, eSIMULATION_SHAPE);
            scene.addActor(ledge);
            for (int i = 0; i < 5; ++i)
            {
                scene.simulate(0.02f);
                scene.fetchResults(true);
            }
            const PhysicsKit::Transform over{ Quat(), Vec3{ 10.0f, 0.0f, 0.0f } };
            if (change == "added")
                ledge.createShape(Geometry::Box(Vec3{ 1.0f, 0.25f, 1.0f }), material, eSIMULATION_SHAPE)->setLocalPose(over);
            else
                shape->setLocalPose(over);
            RigidDynamic& box = *GetPhysicsKit()->createRigidDynamic(PhysicsKit::Transform{ Quat(), Vec3{ 10.0f, 1.5f, 0.0f } });
            box.createShape(Geometry::Box(Vec3{ 0.5f, 0.5f, 0.5f }), material, eSIMULATION_SHAPE);
            scene.addActor(box);
            for (int i = 0; i < 100; ++i)
            {
                scene.simulate(0.02f);
                scene.fetchResults(true);
            }
            EXPECT_NEAR(box.getGlobalPose().p.y, 0.75f, 0.05f) << "the box did not land on the ledge's shape at x = 10";
            box.release();
            ledge.release();
            scene.release();
            CleanupPhysics();
        }
    }
}

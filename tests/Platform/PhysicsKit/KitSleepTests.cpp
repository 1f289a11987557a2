// Sleeping bodies and statics: a body asleep on a static is not collided against it each step, and
// wakes and is collided again when pushed.
#include <gtest/gtest.h>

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
}

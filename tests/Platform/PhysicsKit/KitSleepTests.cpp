// Sleeping bodies and statics: a body asleep on a static is not collided against it each step, and
// wakes and is collided again when pushed; a static's shape added or moved is collided where it is
// now, though the step leaves the bounds of what does not move as they were; a body asleep holds
// the frame the solver predicts for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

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

    // Bodies asleep, as the solver keeps them each step: a body asleep through a step holds the
    // frame predicted from its pose and velocity, bit for bit, while it lies on the floor, after it
    // is lifted and turned without waking, when a velocity is set without waking it, and once it
    // is woken and falls asleep again.
    TEST(KitRestTest, ABodyAsleepThroughAStepHoldsTheFramePredictedFromItsPose)
    {
        using namespace PhysicsKit;
        EnsurePhysicsTestEnvironment();
        InitializePhysics();
        ASSERT_TRUE(IsPhysicsKitUp());
        Scene& scene = *GetPhysicsKit()->createScene(SceneDesc());
        Material& material = *GetKitMaterial(0);
        RigidStatic& floor = *GetPhysicsKit()->createRigidStatic(PhysicsKit::Transform{ Quat(), Vec3{ 0.0f, -0.5f, 0.0f } });
        floor.createShape(Geometry::Box(Vec3{ 20.0f, 0.5f, 20.0f }), material, eSIMULATION_SHAPE);
        scene.addActor(floor);
        std::vector<RigidDynamic*> bodies;
        for (float x : { -3.0f, 0.0f, 3.0f })
        {
            bodies.push_back(GetPhysicsKit()->createRigidDynamic(PhysicsKit::Transform{ Quat(), Vec3{ x, 0.6f, 0.0f } }));
            bodies.back()->createShape(Geometry::Box(Vec3{ 0.5f, 0.5f, 0.5f }), material, eSIMULATION_SHAPE);
            scene.addActor(*bodies.back());
        }
        const float dt = 0.02f;
        int checked = 0;
        auto step = [&](const char* when, int count) {
            for (int n = 0; n < count; ++n)
            {
                // What the solver predicts for each body asleep, made beforehand where the damping
                // leaves its velocity as it is (none, or no spin and no linear damping).
                std::vector<btTransform> expected(bodies.size());
                std::vector<bool> still(bodies.size());
                for (size_t i = 0; i < bodies.size(); ++i)
                {
                    btRigidBody& body = *static_cast<Internal::RigidDynamicImpl*>(bodies[i])->Body();
                    still[i] = bodies[i]->isSleeping() && body.getAngularVelocity().isZero() && (body.getLinearVelocity().isZero() || body.getLinearDamping() == 0.0f);
                    if (still[i])
                        body.predictIntegratedTransform(dt, expected[i]);
                }
                scene.simulate(dt);
                scene.fetchResults(true);
                for (size_t i = 0; i < bodies.size(); ++i)
                {
                    if (!still[i] || !bodies[i]->isSleeping())
                        continue;
                    ++checked;
                    const btTransform& held = static_cast<Internal::RigidDynamicImpl*>(bodies[i])->Body()->getInterpolationWorldTransform();
                    EXPECT_EQ(std::memcmp(&held.getBasis(), &expected[i].getBasis(), sizeof(btMatrix3x3)), 0) << when << ", body " << i << ", step " << n;
                    EXPECT_EQ(std::memcmp(&held.getOrigin(), &expected[i].getOrigin(), 3 * sizeof(btScalar)), 0) << when << ", body " << i << ", step " << n;
                }
            }
        };
        step("settling", 250);
        ASSERT_TRUE(std::all_of(bodies.begin(), bodies.end(), [](const RigidDynamic* body) { return body->isSleeping(); })) << "the bodies never fell asleep";
        const int asleep = checked;
        EXPECT_GT(asleep, 0);
        // Lifted and turned about a slanted axis, in the air and still asleep.
        const float length = std::sqrt(0.1f * 0.1f + 0.7f * 0.7f + 0.3f * 0.3f + 0.64f * 0.64f);
        bodies[0]->setGlobalPose(PhysicsKit::Transform{ Quat{ 0.1f / length, 0.7f / length, 0.3f / length, 0.64f / length }, Vec3{ -3.0f, 2.0f, 0.0f } }, false);
        step("lifted and turned", 3);
        bodies[1]->setLinearDamping(0.0f);
        bodies[1]->setLinearVelocity(Vec3{ 0.0f, 0.0f, 0.5f }, false);
        step("given a velocity", 3);
        bodies[2]->wakeUp();
        step("woken", 250);
        EXPECT_TRUE(bodies[2]->isSleeping()) << "the woken body never fell asleep again";
        EXPECT_GT(checked, asleep);
        for (RigidDynamic* body : bodies)
            body->release();
        floor.release();
        scene.release();
        CleanupPhysics();
    }
}

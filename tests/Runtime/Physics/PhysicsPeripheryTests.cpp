// The physics periphery on game objects: the controller manager's life beside the main scene, the
// controller filter and hit report, and vehicles registered through the registry's entry: their
// sprung masses, the dirty set, the suspension rays and the wheels' ground.
#include "tests/Runtime/Physics/PeripheryTestSupport.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Physics/CharacterControllerCallbacks.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // Adds controllers and vehicles to the physics world of the base fixture. Helpers return
    // references and raw pointers; the game objects own the components, while a test that makes a
    // controller releases it itself.
    class PeripheryTest : public PhysicsWorldTest
    {
    protected:
        static void SetUpTestSuite() { EnsurePeripheryTestEnvironment(); }

        template<class T>
        T& Add(GameObject& gameObject)
        {
            // The component is made from the class id alone, so the cast below is right only while
            // T::kClassID names T itself.
            Component* component = AddComponentUnchecked(gameObject, T::kClassID, nullptr, nullptr, nullptr);
            EXPECT_NE(component, nullptr);
            return *static_cast<T*>(component);
        }

        // Builds a capsule controller owned by a new ControllerOwner component on the object. The
        // report may be null, in which case no hits are reported. The caller must release the
        // controller.
        PhysicsKit::Controller* MakeController(GameObject& owner, const Vector3f& at, PhysicsKit::UserControllerHitReport* report)
        {
            PhysicsKit::CapsuleControllerDesc desc;
            desc.position[0] = at.x;
            desc.position[1] = at.y;
            desc.position[2] = at.z;
            desc.radius = 0.5f;
            desc.height = 1.0f;
            desc.reportCallback = report;
            // userData loses its type, so the pointer is turned into a Component pointer first;
            // code that reads it back has to cast to exactly that type.
            desc.userData = static_cast<Component*>(&Add<ControllerOwner>(owner));
            PhysicsKit::Controller* controller = GetControllerManager()->createController(*GetPhysicsKit(), desc);
            EXPECT_NE(controller, nullptr);
            return controller;
        }

        // The kit gives controller positions in double precision, so the value is kept as double
        // for the comparisons.
        static double X(const PhysicsKit::Controller& controller)
        {
            double at[3];
            controller.getPosition(at);
            return at[0];
        }

        // A car body at the height with four wheels at (+-1, 0, +-1.5), registered as a vehicle.
        struct Car
        {
            // None of these pointers is owned here. Wheels 0 and 1 are the front pair (+Z), 2 and
            // 3 the rear, with the even ones on the left (-X).
            GameObject* body;
            Rigidbody* rigidbody;
            TestWheelCollider* wheels[4];
            PhysicsKit::VehicleWheels* vehicle;
            int32_t index;
        };

        // Order matters: the wheel data is complete before the vehicle is made from it, the
        // colliders are linked before the vehicle is registered, and the mass comes last.
        Car MakeCar(const char* name, const Vector3f& at, float mass)
        {
            Car car{};
            car.body = &MakeBox(name, at, Vector3f(2.0f, 0.5f, 4.0f), true);
            car.rigidbody = car.body->QueryComponent<Rigidbody>();
            PhysicsKit::VehicleWheelsSimData* sim = PhysicsKit::VehicleWheelsSimData::allocate(4);
            const Vector3f places[4] = { Vector3f(-1.0f, 0.0f, 1.5f), Vector3f(1.0f, 0.0f, 1.5f), Vector3f(-1.0f, 0.0f, -1.5f), Vector3f(1.0f, 0.0f, -1.5f) };
            for (int i = 0; i < 4; ++i)
            {
                GameObject& wheel = Make("Wheel", car.body);
                TransformOfObject(wheel).SetLocalPosition(places[i]);
                TestWheelCollider& collider = Add<TestWheelCollider>(wheel);
                // The same number i is used for the collider, the simulation data and the user
                // data, so wheels[3] can be found as the vehicle's wheel 3.
                collider.m_WheelIndex = i;
                collider.m_Radius = 0.4f;
                collider.m_SuspensionDistance = 0.3f;
                car.wheels[i] = &collider;
                PhysicsKit::VehicleWheelData data;
                data.radius = 0.4f;
                sim->setWheelData(uint32_t(i), data);
                PhysicsKit::VehicleSuspensionData suspension;
                suspension.springStrength = 60000.0f;
                sim->setSuspensionData(uint32_t(i), suspension);
                // The suspension ray carries the collider's handle in word 1. A ray with words 1
                // and 3 both zero hits nothing, as the pre-filter test shows, so leaving this out
                // would put every wheel in the air.
                sim->setSceneQueryFilterData(uint32_t(i), PhysicsKit::FilterData{ 0, collider.GetFilterHandle(), 0, 0 });
            }
            car.vehicle = PhysicsKit::CreateVehicleWheels(*car.rigidbody->GetActor(), *sim);
            // Given back as soon as the vehicle exists. From here on wheel data is read through
            // the vehicle, never through sim.
            sim->free();
            for (int i = 0; i < 4; ++i)
                car.vehicle->getWheelsDynData().setUserData(uint32_t(i), car.wheels[i]);
            // The index is needed later to find the vehicle's wheel results; a negative one means
            // that registering failed.
            car.index = RegisterVehicle(*car.rigidbody, *car.vehicle);
            EXPECT_GE(car.index, 0);
            // Set after registering, so that the change of mass reaches the vehicle and splits it
            // over the wheels. Tests read the sprung masses right after this, without a step.
            car.rigidbody->SetMass(mass);
            return car;
        }

        // Reads the vehicle's present data on each call, so it shows a new split as soon as the
        // mass or its centre changes.
        static float Sprung(const Car& car, uint32_t wheel) { return car.vehicle->getWheelsSimData().getSuspensionData(wheel).sprungMass; }
    };

    // Does without the fixture because it has to see the state before physics starts. It also
    // relies on earlier tests having shut physics down.
    TEST(ControllerManagerLife, NoneBeforeStartUpOneWhilePhysicsRunsNoneAfter)
    {
        EnsurePeripheryTestEnvironment();
        EXPECT_EQ(GetControllerManager(), nullptr);
        // With no scene to bind to, recreating must leave the manager null and the kit's count at
        // zero.
        RecreateControllerManager();
        EXPECT_EQ(GetControllerManager(), nullptr);
        EXPECT_EQ(PhysicsKit::GetControllerManagerCount(), 0u);
        InitializePhysics();
        ASSERT_NE(GetControllerManager(), nullptr);
        EXPECT_EQ(&GetControllerManager()->getScene(), GetPhysicsScene());
        EXPECT_EQ(PhysicsKit::GetControllerManagerCount(), 1u);
        CleanupPhysics();
        EXPECT_EQ(GetControllerManager(), nullptr);
        EXPECT_EQ(PhysicsKit::GetControllerManagerCount(), 0u);
    }

    TEST_F(PeripheryTest, RecreatingTheMainSceneLeavesOneManagerBoundToTheNewScene)
    {
        // The second round replaces what the first one made. A count that stays at 1 shows that
        // the old manager was released and not just forgotten.
        for (int round = 0; round < 2; ++round)
        {
            RecreatePhysicsSceneIfEmpty(*m_Manager);
            ASSERT_NE(GetControllerManager(), nullptr);
            EXPECT_EQ(&GetControllerManager()->getScene(), GetPhysicsScene());
            EXPECT_EQ(PhysicsKit::GetControllerManagerCount(), 1u);
        }
    }

    TEST_F(PeripheryTest, ControllersOnLayersThatDoNotCollidePassThroughEachOther)
    {
        GameObject& a = Make("A");
        GameObject& b = Make("B");
        a.SetLayer(8);
        b.SetLayer(9);
        // The centres are 3 apart and both radii are 0.5, so the capsules touch once the mover is
        // within 1 of the wall.
        PhysicsKit::Controller* mover = MakeController(a, Vector3f(0.0f, 1.0f, 0.0f), nullptr);
        PhysicsKit::Controller* wall = MakeController(b, Vector3f(3.0f, 1.0f, 0.0f), nullptr);
        // The shapes' own filter data say the layers collide: the game objects' layers decide.
        PhysicsKit::Shape* shape = nullptr;
        // Writes at most one shape, starting from the first, into the pointer.
        wall->getActor()->getShapes(&shape, 1, 0);
        shape->setSimulationFilterData(PhysicsKit::FilterData{ 0, 0, 0, 0 });
        PhysicsKit::ControllerFilters filters;
        filters.cctFilterCallback = &GetControllerFilterCallback();

        // With the pair ignored the mover crosses x = 3 and ends at the full 6, and the returned
        // collision flags are 0.
        m_Manager->SetIgnoreLayerCollision(8, 9, true);
        EXPECT_EQ(mover->move(PhysicsKit::Vec3{ 6.0f, 0.0f, 0.0f }, 0.0f, 0.02f, filters), 0u);
        EXPECT_NEAR(X(*mover), 6.0, 1e-5);

        // Switched back with no step in between, so the filter has to look at the matrix during
        // the move. Going back from 6 by -6 would end at 0 if nothing stood in the way.
        m_Manager->SetIgnoreLayerCollision(8, 9, false);
        EXPECT_EQ(mover->move(PhysicsKit::Vec3{ -6.0f, 0.0f, 0.0f }, 0.0f, 0.02f, filters), uint32_t(PhysicsKit::eCOLLISION_SIDES));
        // Stopped at the wall's far side: two radii from its centre.
        EXPECT_NEAR(X(*mover), 4.0, 0.05);
        mover->release();
        wall->release();
    }

    TEST_F(PeripheryTest, HitsAreRecordedOnlyForObjectsThatHandleTheMessageAndObstaclesNever)
    {
        // The box is 1 wide around x = 3, so the face towards the controllers is at 2.5.
        GameObject& box = MakeBox("Box", Vector3f(3.0f, 1.0f, 0.0f), Vector3f(1.0f, 2.0f, 2.0f), false);
        GameObject& quiet = Make("Quiet");
        GameObject& listening = Make("Listening");
        // The one difference between the two objects: this component handles the hit message, and
        // Quiet has nothing that does.
        Add<ControllerHitListener>(listening);
        ControllerHitReport& report = GetControllerHitReport();
        PhysicsKit::ControllerFilters filters;
        // The report is shared by the whole program and may already hold hits, so the counts below
        // are relative to this one.
        const size_t before = report.GetHits().size();

        PhysicsKit::Controller* silent = MakeController(quiet, Vector3f(0.0f, 1.0f, 0.0f), &report);
        silent->move(PhysicsKit::Vec3{ 4.0f, 0.0f, 0.0f }, 0.0f, 0.02f, filters);
        EXPECT_EQ(report.GetHits().size(), before);
        // Released before the next one is made at the same spot; otherwise the two capsules would
        // start inside each other.
        silent->release();

        PhysicsKit::Controller* heard = MakeController(listening, Vector3f(0.0f, 1.0f, 0.0f), &report);
        heard->move(PhysicsKit::Vec3{ 4.0f, 0.0f, 0.0f }, 0.0f, 0.02f, filters);
        // One move into the box gives exactly one record. The check is fatal because back() needs
        // a list that is not empty.
        ASSERT_EQ(report.GetHits().size(), before + 1);
        const ControllerHitRecord& hit = report.GetHits().back();
        EXPECT_EQ(hit.other, box.QueryComponent<BoxCollider>());
        // The point lies on the box's near face and the normal points back at the controller.
        EXPECT_NEAR(hit.point[0], 2.5f, 1e-3f);
        EXPECT_NEAR(hit.normal[0], -1.0f, 1e-3f);
        EXPECT_FLOAT_EQ(hit.direction[0], 1.0f);
        // The length is the move that was asked for, 4, not the way covered: the capsule is
        // stopped after about 2, at 2.5 less its radius of 0.5.
        EXPECT_FLOAT_EQ(hit.length, 4.0f);

        // Uses the listening controller, so that the missing record is due to the kind of hit and
        // not to the object.
        PhysicsKit::ControllerObstacleHit obstacle;
        obstacle.controller = heard;
        report.onObstacleHit(obstacle);
        EXPECT_EQ(report.GetHits().size(), before + 1);
        heard->release();
    }

    TEST_F(PeripheryTest, WithoutVehiclesAStepCastsNoRayAndUpdatesNoVehicle)
    {
        MakeBox("Box", Vector3f(0.0f, 3.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        PhysicsKit::ResetPeripheryCounters();
        // The falling box keeps the scene busy, so the zero counts come from the lack of vehicles
        // and not from an idle step.
        Step(3);
        EXPECT_EQ(PhysicsKit::GetPeripheryCounters().batchRaycasts, 0u);
        EXPECT_EQ(PhysicsKit::GetPeripheryCounters().suspensionRaycastCalls, 0u);
        EXPECT_EQ(PhysicsKit::GetPeripheryCounters().vehicleUpdates, 0u);
        EXPECT_EQ(GetRegisteredVehicleCount(), 0u);
    }

    TEST_F(PeripheryTest, SprungMassesSplitTheMassAboutTheCentreOfMass)
    {
        Car car = MakeCar("Car", Vector3f(0.0f, 2.0f, 0.0f), 1000.0f);
        float sum = 0.0f;
        for (uint32_t w = 0; w < 4; ++w)
        {
            // Four wheels placed evenly about the centre of mass each take a quarter of 1000.
            EXPECT_NEAR(Sprung(car, w), 250.0f, 0.01f) << w;
            sum += Sprung(car, w);
        }
        EXPECT_NEAR(sum, 1000.0f, 0.01f);
        // The wheel centre sits at the suspension's target along its travel (down).
        const PhysicsKit::Vec3 centre = car.vehicle->getWheelsSimData().getWheelCentreOffset(0);
        EXPECT_NEAR(centre.x, -1.0f, 1e-5f);
        // Half of the suspension distance of 0.3, downwards. The x and z values are wheel 0's
        // place from MakeCar.
        EXPECT_NEAR(centre.y, -0.15f, 1e-5f);
        EXPECT_NEAR(centre.z, 1.5f, 1e-5f);

        // A centre of mass towards the front loads the front wheels more; the split still adds up.
        car.rigidbody->SetCenterOfMass(Vector3f(0.0f, 0.0f, 0.75f));
        // The axles are at z = 1.5 and -1.5, 3 apart. With the centre at 0.75 the front carries
        // (0.75 + 1.5) / 3 = 0.75 of the mass, 750 over two wheels, which leaves 125 for each rear
        // wheel.
        EXPECT_NEAR(Sprung(car, 0), 375.0f, 0.05f);
        EXPECT_NEAR(Sprung(car, 2), 125.0f, 0.05f);
        EXPECT_NEAR(Sprung(car, 0) + Sprung(car, 1) + Sprung(car, 2) + Sprung(car, 3), 1000.0f, 0.05f);

        // Outside the wheels the split goes negative: each enabled wheel carries mass / n.
        car.vehicle->getWheelsSimData().disableWheel(3);
        // Kept to show that a disabled wheel is passed over and holds its last value instead of
        // being set to zero.
        const float disabledBefore = Sprung(car, 3);
        // At z = 10 the front share would be 11.5 / 3, about 3.8 times the mass, and the rear
        // share negative. The even split over the three enabled wheels takes its place.
        car.rigidbody->SetCenterOfMass(Vector3f(0.0f, 0.0f, 10.0f));
        for (uint32_t w = 0; w < 3; ++w)
            EXPECT_NEAR(Sprung(car, w), 1000.0f / 3.0f, 0.01f) << w;
        EXPECT_EQ(Sprung(car, 3), disabledBefore);

        // A share below 1e-5 is stored as 1e-5.
        car.rigidbody->SetCenterOfMass(Vector3f(0.0f, 0.0f, 0.0f));
        // No share of 1e-7 can reach 1e-5, so all three enabled wheels end on the lower limit.
        // Wheel 3 is still disabled and is left out of the loop.
        car.rigidbody->SetMass(1e-7f);
        for (uint32_t w = 0; w < 3; ++w)
            EXPECT_EQ(Sprung(car, w), 1e-5f) << w;
    }

    TEST_F(PeripheryTest, ACarRestsOnItsSuspensionAndAWheelsGroundGoingLeavesItInTheAir)
    {
        // One unit thick around y = -0.5, so its top is at y = 0 and heights below can be read as
        // heights above the ground.
        GameObject& floor = MakeBox("Floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f), false);
        Car car = MakeCar("Car", Vector3f(0.0f, 0.8f, 0.0f), 1000.0f);
        PhysicsKit::ResetPeripheryCounters();
        Step(150);
        // One vehicle over 150 steps gives 150 updates, and four wheels with one ray each give 600
        // rays.
        EXPECT_EQ(PhysicsKit::GetPeripheryCounters().vehicleUpdates, 150u);
        EXPECT_EQ(PhysicsKit::GetPeripheryCounters().batchRaycasts, 600u);
        // Held up by the springs above the floor, the body's own box and wheels never hit by
        // its rays.
        const float y = TransformOfObject(*car.body).GetPosition().y;
        // The wheels are attached at the body's own height and have a radius of 0.4, so a body
        // above 0.45 has not sunk right down onto them.
        EXPECT_GT(y, 0.45f);
        EXPECT_LT(y, 1.0f);
        // Fetched once and read again after the floor is switched off, so the results must be
        // updated in place.
        PhysicsKit::VehicleWheelQueryResult* results = GetVehicleWheelResults(car.index);
        ASSERT_NE(results, nullptr);
        const PhysicsKit::Shape* ground = floor.QueryComponent<BoxCollider>()->GetShape();
        for (uint32_t w = 0; w < 4; ++w)
        {
            EXPECT_FALSE(results->wheelQueryResults[w].isInAir) << w;
            EXPECT_EQ(results->wheelQueryResults[w].tireContactShape, ground) << w;
            EXPECT_GT(results->wheelQueryResults[w].suspSpringForce, 0.0f) << w;
        }
        // Driven wheels push it forward along its Z axis.
        const float startZ = TransformOfObject(*car.body).GetPosition().z;
        for (uint32_t w = 0; w < 4; ++w)
            car.vehicle->getWheelsDynData().setDriveTorque(w, 600.0f);
        Step(50);
        EXPECT_GT(TransformOfObject(*car.body).GetPosition().z - startZ, 0.5f);
        EXPECT_GT(car.vehicle->getWheelsDynData().getWheelRotationSpeed(0), 1.0f);
        floor.QueryComponent<BoxCollider>()->SetEnabled(false);
        // Read before the next step: disabling the collider must itself clear the contact, or the
        // results would go on pointing at a shape that is no longer there.
        for (uint32_t w = 0; w < 4; ++w)
        {
            EXPECT_TRUE(results->wheelQueryResults[w].isInAir) << w;
            EXPECT_EQ(results->wheelQueryResults[w].tireContactShape, nullptr) << w;
            EXPECT_EQ(results->wheelQueryResults[w].tireContactActor, nullptr) << w;
        }
        // The rays are cast again and find nothing, so the wheel stays in the air.
        Step(1);
        EXPECT_TRUE(results->wheelQueryResults[0].isInAir);
    }

    TEST_F(PeripheryTest, AWheelColliderThatGoesIsNoLongerItsVehiclesWheel)
    {
        Car car = MakeCar("Car", Vector3f(0.0f, 2.0f, 0.0f), 1000.0f);
        GameObject* wheel = &car.wheels[3]->GetGameObject();
        // The collider goes with its object, so car.wheels[3] must not be used after this; only
        // the vehicle's own slot is looked at.
        DestroyGameObjectForTests(wheel);
        EXPECT_EQ(car.vehicle->getWheelsDynData().getUserData(3), nullptr);
        EXPECT_EQ(car.vehicle->getWheelsDynData().getUserData(2), car.wheels[2]);
        // The mass split still walks every enabled wheel; the one without a collider keeps its
        // offsets.
        car.rigidbody->SetMass(800.0f);
        // The new mass is shared out in full although one wheel has lost its collider.
        EXPECT_NEAR(Sprung(car, 0) + Sprung(car, 1) + Sprung(car, 2) + Sprung(car, 3), 800.0f, 0.05f);
    }

    TEST_F(PeripheryTest, ThreeHundredVehiclesAreAllMarkedAndUpdated)
    {
        // More than the 128 rays there is room for at first, so the step has to enlarge its
        // buffers.
        const int kCount = 300;
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < kCount; ++i)
        {
            // Rows of 20, placed 3 apart: body 299 stands at x = 57, z = 42. The unit boxes never
            // touch, so contacts play no part.
            GameObject& body = MakeBox("Vehicle", Vector3f(float(i % 20) * 3.0f, 5.0f, float(i / 20) * 3.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
            Rigidbody& rigidbody = *body.QueryComponent<Rigidbody>();
            PhysicsKit::VehicleWheelsSimData* sim = PhysicsKit::VehicleWheelsSimData::allocate(1);
            // Word 1 only has to be nonzero for the ray to count, since these wheels have no
            // collider to take a handle from.
            sim->setSceneQueryFilterData(0, PhysicsKit::FilterData{ 0, 1, 0, 0 });
            PhysicsKit::VehicleWheels* vehicle = PhysicsKit::CreateVehicleWheels(*rigidbody.GetActor(), *sim);
            sim->free();
            // Indices are handed out from 0 upwards, which also needs the registry to be empty
            // when the test begins.
            ASSERT_EQ(RegisterVehicle(rigidbody, *vehicle), i);
            bodies.push_back(&rigidbody);
        }
        EXPECT_GE(GetVehicleDirtyBitCapacity(), uint32_t(kCount));
        // Registering enlarges the dirty set but not the ray buffers. Those grow in the step, to
        // the number of rays plus 32: 332 for 300.
        EXPECT_EQ(GetVehicleRaycastCapacity(), 128u);
        PhysicsKit::ResetPeripheryCounters();
        Step(1);
        EXPECT_EQ(PhysicsKit::GetPeripheryCounters().vehicleUpdates, uint64_t(kCount));
        EXPECT_EQ(PhysicsKit::GetPeripheryCounters().batchRaycasts, uint64_t(kCount));
        EXPECT_EQ(GetVehicleRaycastCapacity(), uint32_t(kCount + 32));
        for (int i = 0; i < kCount; ++i)
        {
            PhysicsKit::Shape* shape = nullptr;
            bodies[size_t(i)]->GetActor()->getShapes(&shape, 1, 0);
            // The upper half of word 2 holds the index plus one, so vehicle 0 is marked 1 and
            // differs from shapes that belong to no vehicle and have 0 there. Shape and ray carry
            // the same mark, by which a ray knows its own body.
            EXPECT_EQ(shape->getQueryFilterData().word2 >> 16, uint32_t(i + 1)) << i;
            EXPECT_EQ(bodies[size_t(i)]->GetKitVehicle()->getWheelsSimData().getSceneQueryFilterData(0).word2 >> 16, uint32_t(i + 1)) << i;
        }
    }

    TEST_F(PeripheryTest, TheSuspensionRayPreFilterKeepsOutItsOwnVehicleTriggersAndIgnoredPairs)
    {
        GameObject& trigger = MakeBox("Trigger", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false);
        // Made a trigger before its handle is read below, so the handle belongs to the collider in
        // its final state.
        trigger.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        GameObject& solid = MakeBox("Solid", Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false);
        solid.SetLayer(9);
        const uint32_t triggerHandle = trigger.QueryComponent<BoxCollider>()->GetFilterHandle();
        const uint32_t solidHandle = solid.QueryComponent<BoxCollider>()->GetFilterHandle();
        // The layers in the filter words decide here: the ignored row puts 8 and 9 in word 0 of
        // the ray and the shape.
        m_Manager->SetIgnoreLayerCollision(8, 9, true);
        struct Case
        {
            const char* name;
            PhysicsKit::FilterData ray;
            PhysicsKit::FilterData shape;
            PhysicsKit::QueryHitType want;
        };
        // The marks in the upper half of word 2 are compared: 3 against 3 is the ray's own vehicle
        // and is dropped, while 3 against 4 blocks. Both trigger and solid rows have the same
        // words apart from the handle, so a trigger is recognised by its handle alone.
        const Case cases[] = {
            { "ground", { 0, 1, 1u << 16, 0 }, { 0, solidHandle, 0, 0 }, PhysicsKit::QueryHitType::eBLOCK },
            { "its own vehicle", { 0, 1, 3u << 16, 0 }, { 0, solidHandle, 3u << 16, 0 }, PhysicsKit::QueryHitType::eNONE },
            { "another vehicle", { 0, 1, 3u << 16, 0 }, { 0, solidHandle, 4u << 16, 0 }, PhysicsKit::QueryHitType::eBLOCK },
            { "a ray without words 1 and 3", { 0, 0, 0, 0 }, { 0, solidHandle, 0, 0 }, PhysicsKit::QueryHitType::eNONE },
            { "a trigger", { 0, 1, 0, 0 }, { 0, triggerHandle, 0, 0 }, PhysicsKit::QueryHitType::eNONE },
            { "ignored layers", { 8, 1, 0, 0 }, { 9, solidHandle, 0, 0 }, PhysicsKit::QueryHitType::eNONE },
            { "collisions disabled", { 0, 1, 0, 0 }, { 0, solidHandle, 0x10, 0 }, PhysicsKit::QueryHitType::eNONE },
        };
        for (const Case& c : cases)
        {
            uint32_t flags = 0;
            // The shape pointer is null, so the answer has to come from the filter words and what
            // can be looked up through them.
            EXPECT_EQ(VehicleRaycastPreFilter(c.ray, c.shape, nullptr, 0, flags), c.want) << c.name;
        }
    }
}

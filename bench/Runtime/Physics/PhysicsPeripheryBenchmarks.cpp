// The physics periphery beside the solver's own: one cloth step of a 32x32 cloth with two capsules
// below it, beside the same fabric stepped as a soft body with two capsule objects; and one vehicle
// update of 16 four-wheeled cars on a floor, beside the solver's raycast vehicles updating the same
// wheels.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <memory>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/VehicleSupport.h"

namespace
{
    // The cloth has 32 x 32 = 1024 particles, so the largest index, 1023, fits the 16-bit triangle
    // indices that Grid builds.
    constexpr int kSide = 32;
    constexpr float kSpacing = 0.05f;
    constexpr float kFrame = 1.0f / 60.0f;
    // Solver passes per frame, used by both cloth benchmarks. One becomes a solver frequency of 5
    // / (1/60) = 300 per second, the other makes five separate steps of 1/300 s.
    constexpr int kPasses = 5;
    constexpr int kCars = 16;

    // Builds the class registry and the physics manager on the first call and hands back the same
    // manager afterwards, so either Orvix benchmark can run alone or first. The classes are
    // registered before the tables are built, and the manager is produced only once those are in
    // place.
    PhysicsManager* EnsureSetUp()
    {
        static PhysicsManager* s_Manager = nullptr;
        if (s_Manager != nullptr)
            return s_Manager;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        RegisterPhysicsClasses(registry);
        registry.BuildClassTables();
        InitializeMessageHandlers();
        GetManagerContext().Initialize();
        registry.CallClassPostRegistration();
        SetupMessageHandlerTables();
        s_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::kClassID, 0, kMemPhysics, kCreateNormal));
        SetManagerInContext(kPhysicsManagerSlot, s_Manager);
        return s_Manager;
    }

    // The cloth mesh shared by both cloth benchmarks. Particles are stored row by row, so particle
    // (x, z) sits at index z * kSide + x, and the triangle indices depend on that order.
    struct Grid
    {
        std::vector<PhysicsKit::ClothParticle> particles;
        std::vector<uint16_t> triangles;
        Grid()
        {
            // The row at z = 0 gets inverse weight 0, which pins it, so the sheet swings down from
            // that edge. The other particles get 1.
            for (int z = 0; z < kSide; ++z)
                for (int x = 0; x < kSide; ++x)
                    particles.push_back(PhysicsKit::ClothParticle{ float(x) * kSpacing, 0.0f, float(z) * kSpacing, z == 0 ? 0.0f : 1.0f });
            for (int z = 0; z + 1 < kSide; ++z)
                for (int x = 0; x + 1 < kSide; ++x)
                {
                    // Each grid square is split along its b-c diagonal. The first square has a =
                    // 0, b = 1, c = 32, d = 33 and gives triangles (0, 32, 1) and (1, 32, 33).
                    const uint16_t a = uint16_t(z * kSide + x), b = uint16_t(a + 1), c = uint16_t(a + kSide), d = uint16_t(c + 1);
                    for (uint16_t i : { a, c, b, b, c, d })
                        triangles.push_back(i);
                }
        }
    };

    // Two capsules across the cloth's fall, as the sphere pairs the cloth is given.
    const PhysicsKit::ClothCollisionSphere kSpheres[4] = {
        { 0.2f, -0.4f, -0.2f, 0.1f }, { 1.4f, -0.4f, -0.2f, 0.1f }, { 0.2f, -0.9f, 0.3f, 0.15f }, { 1.4f, -0.9f, 0.3f, 0.15f },
    };

    // Times simulate, fetch and the particle lock together. Scene, fabric and cloth are made
    // before the loop and released after it, so their cost stays out of the result.
    void BM_ClothStep_Orvix(benchmark::State& state)
    {
        // The returned manager is not needed here. The call makes sure set-up has run before
        // GetPhysicsKit is dereferenced.
        EnsureSetUp();
        PhysicsKit::Physics& physics = *GetPhysicsKit();
        PhysicsKit::SceneDesc desc;
        desc.cloth = true;
        desc.enableCCD = false;
        PhysicsKit::Scene* scene = physics.createScene(desc);
        const Grid grid;
        PhysicsKit::ClothMeshDesc mesh;
        mesh.points = grid.particles.data();
        mesh.pointCount = uint32_t(grid.particles.size());
        // Positions and inverse weights are interleaved in the same ClothParticle array, so this
        // points at the weight field of the first particle rather than at a separate array.
        mesh.invMasses = &grid.particles[0].invWeight;
        mesh.triangles = grid.triangles.data();
        mesh.triangleCount = uint32_t(grid.triangles.size() / 3);
        mesh.flags = PhysicsKit::e16_BIT_INDICES;
        PhysicsKit::ClothFabric* fabric = PhysicsKit::ClothFabricCreate(physics, mesh, PhysicsKit::Vec3{ 0.0f, -1.0f, 0.0f }, true);
        PhysicsKit::Cloth* cloth = PhysicsKit::CreateCloth(physics, PhysicsKit::Transform(), *fabric, grid.particles.data(), 0);
        cloth->setSolverFrequency(float(kPasses) / kFrame);
        cloth->setCollisionSpheres(kSpheres, 4);
        // The arguments are indices into kSpheres: 0 and 1 form the thin capsule, 2 and 3 the
        // thick one. Reordering that array would change the capsules.
        cloth->addCollisionCapsule(0, 1);
        cloth->addCollisionCapsule(2, 3);
        PhysicsKit::AddCloth(*scene, *cloth);
        float sink = 0.0f;
        for (auto _ : state)
        {
            scene->simulate(kFrame);
            scene->fetchResults(true);
            // The write-back reads every particle.
            PhysicsKit::ClothParticleData* data = cloth->lockParticleData();
            // Adds the height of the last particle, the free corner at x = 31, z = 31. The sum
            // goes to DoNotOptimize so the read can't be dropped. The data is unlocked before the
            // next simulate.
            sink += data->particles[kSide * kSide - 1].y;
            data->unlock();
        }
        benchmark::DoNotOptimize(sink);
        cloth->release();
        fabric->release();
        scene->release();
        // Items are particles, 1024 per iteration, in both cloth benchmarks, so their rates
        // compare directly.
        state.SetItemsProcessed(state.iterations() * kSide * kSide);
    }
    BENCHMARK(BM_ClothStep_Orvix)->Name("BM_ClothStep32x32TwoCapsules/Orvix");

    void BM_ClothStep_Bullet(benchmark::State& state)
    {
        btSoftBodyRigidBodyCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        // Soft bodies take their gravity from the world info, not from setGravity, so the same
        // value has to be set in both places.
        world.getWorldInfo().m_gravity = btVector3(0, -9.81f, 0);
        world.getWorldInfo().m_sparsesdf.Initialize();
        const Grid grid;
        std::vector<btVector3> x;
        std::vector<btScalar> m;
        for (const PhysicsKit::ClothParticle& p : grid.particles)
        {
            x.push_back(btVector3(p.x, p.y, p.z));
            // Bullet wants masses, not inverse masses, and treats mass 0 as fixed. Grid only holds
            // weights 0 and 1, so this keeps the pinned row pinned and gives the rest mass 1.
            m.push_back(p.invWeight > 0.0f ? 1.0f : 0.0f);
        }
        btSoftBody body(&world.getWorldInfo(), int(x.size()), x.data(), m.data());
        for (size_t t = 0; t < grid.triangles.size(); t += 3)
        {
            const int a = grid.triangles[t], b = grid.triangles[t + 1], c = grid.triangles[t + 2];
            // The last argument skips a link that already exists. Neighbouring triangles share
            // edges, and without the check a shared edge such as b-c would be added twice and act
            // stiffer.
            body.appendLink(a, b, nullptr, true);
            body.appendLink(b, c, nullptr, true);
            body.appendLink(c, a, nullptr, true);
            body.appendFace(a, b, c);
        }
        // Links nodes that are two links apart, which gives the sheet resistance to folding.
        body.generateBendingConstraints(2);
        body.m_cfg.piterations = 2;
        // Collides nodes only against rigid shapes through their distance fields.
        // Soft-against-soft contact is left out.
        body.m_cfg.collisions = btSoftBody::fCollision::SDF_RS;
        world.addSoftBody(&body);
        // The capsules as static objects lying along X.
        btCapsuleShapeX thin(0.1f, 1.2f), thick(0.15f, 1.2f);
        btCollisionObject first, second;
        first.setCollisionShape(&thin);
        first.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.8f, -0.4f, -0.2f)));
        second.setCollisionShape(&thick);
        second.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.8f, -0.9f, 0.3f)));
        world.addCollisionObject(&first);
        world.addCollisionObject(&second);
        float sink = 0.0f;
        for (auto _ : state)
        {
            // With zero substeps allowed, stepSimulation takes one step of exactly the time given
            // instead of accumulating it. Five passes of 1/300 s therefore cover one frame.
            for (int pass = 0; pass < kPasses; ++pass)
                world.stepSimulation(kFrame / kPasses, 0, kFrame / kPasses);
            for (int i = 0; i < body.m_nodes.size(); ++i)
                sink += float(body.m_nodes[i].m_x.y());
        }
        benchmark::DoNotOptimize(sink);
        // The body, shapes and objects are locals destroyed before the world, so they must leave
        // it first or it would keep dangling pointers.
        world.removeCollisionObject(&second);
        world.removeCollisionObject(&first);
        world.removeSoftBody(&body);
        state.SetItemsProcessed(state.iterations() * kSide * kSide);
    }
    BENCHMARK(BM_ClothStep_Bullet)->Name("BM_ClothStep32x32TwoCapsules/Bullet");

    // Wheel positions relative to the chassis, shared by both vehicle benchmarks. The first two
    // lie at positive Z and are the front wheels, which the w < 2 test below relies on.
    const btVector3 kWheelPlaces[4] = { btVector3(-1.0f, 0.0f, 1.5f), btVector3(1.0f, 0.0f, 1.5f), btVector3(-1.0f, 0.0f, -1.5f), btVector3(1.0f, 0.0f, -1.5f) };

    void BM_UpdateVehicles_Orvix(benchmark::State& state)
    {
        PhysicsManager& manager = *EnsureSetUp();
        GameObject* floor = CreateGameObject("Floor", "Transform", nullptr);
        // The floor is 1 thick and centred at -0.5, which puts its top at y = 0.
        static_cast<Transform*>(floor->GetTransformPtr())->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        static_cast<BoxCollider*>(AddComponentUnchecked(*floor, BoxCollider::kClassID, nullptr, nullptr, nullptr))->SetSize(Vector3f(200.0f, 1.0f, 200.0f));
        std::vector<GameObject*> cars;
        for (int i = 0; i < kCars; ++i)
        {
            GameObject* car = CreateGameObject("Car", "Transform", nullptr);
            // Cars stand in a 4 x 4 grid, 5 apart in X and 6 apart in Z, so the 2 x 4 boxes don't
            // touch. Car 5 lands at x = 5, z = 6.
            static_cast<Transform*>(car->GetTransformPtr())->SetPosition(Vector3f(float(i % 4) * 5.0f, 0.7f, float(i / 4) * 6.0f));
            Rigidbody* body = static_cast<Rigidbody*>(AddComponentUnchecked(*car, Rigidbody::kClassID, nullptr, nullptr, nullptr));
            static_cast<BoxCollider*>(AddComponentUnchecked(*car, BoxCollider::kClassID, nullptr, nullptr, nullptr))->SetSize(Vector3f(2.0f, 0.5f, 4.0f));
            body->SetMass(1000.0f);
            PhysicsKit::VehicleWheelsSimData* sim = PhysicsKit::VehicleWheelsSimData::allocate(4);
            for (uint32_t w = 0; w < 4; ++w)
            {
                sim->setWheelCentreOffset(w, PhysicsKit::Vec3{ float(kWheelPlaces[w].x()), -0.15f, float(kWheelPlaces[w].z()) });
                sim->setSceneQueryFilterData(w, PhysicsKit::FilterData{ 0, 1, 0, 0 });
                PhysicsKit::VehicleSuspensionData suspension;
                // A quarter of the 1000 mass set on the body, since four wheels share it equally.
                suspension.sprungMass = 250.0f;
                sim->setSuspensionData(w, suspension);
            }
            PhysicsKit::VehicleWheels* vehicle = PhysicsKit::CreateVehicleWheels(*body->GetActor(), *sim);
            sim->free();
            // UpdateVehicles takes only a time step, so registration is what puts the car among
            // those it updates.
            RegisterVehicle(*body, *vehicle);
            cars.push_back(car);
        }
        int round = 0;
        for (auto _ : state)
        {
            manager.UpdateVehicles(0.02f);
            // True on every 1024th iteration. The loop never steps the scene, so clearing the
            // linear velocity keeps what the updates add from building up over a long run.
            if ((++round & 1023) == 0)
                for (GameObject* car : cars)
                    car->QueryComponent<Rigidbody>()->SetVelocity(Vector3f(0.0f, 0.0f, 0.0f));
        }
        for (GameObject* car : cars)
            DestroyGameObjectHierarchy(*car);
        DestroyGameObjectHierarchy(*floor);
        state.SetItemsProcessed(state.iterations() * kCars);
    }
    BENCHMARK(BM_UpdateVehicles_Orvix)->Name("BM_UpdateVehicles16Cars/Orvix");

    void BM_UpdateVehicles_Bullet(benchmark::State& state)
    {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet boxes take half extents, so this matches the 200 x 1 x 200 floor of the other
        // benchmark, and the chassis below matches its 2 x 0.5 x 4 box.
        btBoxShape floorShape(btVector3(100.0f, 0.5f, 100.0f));
        btCollisionObject floor;
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&floor);
        btBoxShape chassisShape(btVector3(1.0f, 0.25f, 2.0f));
        btVector3 inertia;
        // All cars share one shape and mass, so the inertia is worked out once. About X it is 1000
        // / 12 * (0.5² + 4²), roughly 1354.
        chassisShape.calculateLocalInertia(1000.0f, inertia);
        btDefaultVehicleRaycaster raycaster(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
        for (int i = 0; i < kCars; ++i)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1000.0f, nullptr, &chassisShape, inertia);
            // There is no motion state to supply a position, so the start transform has to go in
            // through the construction info.
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(float(i % 4) * 5.0f, 0.7f, float(i / 4) * 6.0f));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(bodies.back().get());
            // The vehicle keeps a raw pointer to its body. Holding bodies by unique_ptr means
            // growth of the vector doesn't move them. The vehicle isn't added to the world, so
            // only the timed loop updates it.
            vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, bodies.back().get(), &raycaster));
            vehicles.back()->setCoordinateSystem(0, 1, 2);
            // Each wheel's ray runs down from its connection point for rest length plus radius,
            // 0.3 + 0.5 = 0.8. From y = 0.7 it ends at -0.1, just below the floor's top.
            for (int w = 0; w < 4; ++w)
                vehicles.back()->addWheel(kWheelPlaces[w], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.5f, tuning, w < 2);
        }
        int round = 0;
        for (auto _ : state)
        {
            for (auto& vehicle : vehicles)
                vehicle->updateVehicle(0.02f);
            // updateVehicle applies impulses to the chassis, but no world step moves it. The same
            // periodic reset keeps speeds bounded and the two benchmarks alike.
            if ((++round & 1023) == 0)
                for (auto& body : bodies)
                    body->setLinearVelocity(btVector3(0, 0, 0));
        }
        // Bodies and floor are destroyed before the world when the function ends, so they are
        // taken out of it here.
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeCollisionObject(&floor);
        state.SetItemsProcessed(state.iterations() * kCars);
    }
    BENCHMARK(BM_UpdateVehicles_Bullet)->Name("BM_UpdateVehicles16Cars/Bullet");
}

// Physics costs beside their peers in the same run: 1000 box colliders created and destroyed as
// static actors and on one rigidbody, beside the same adds and removes on the Bullet solver
// directly; the scene's filter shader per shape pair beside a bare layer-matrix test; the fixed
// step of boxes settling on a floor beside the solver stepping the same scene with its poses read
// back; the contact reports of boxes resting on a floor beside reading the solver's manifolds (both
// step pairs also beside the solver with a compound per body, as the engine's actors hold their
// shapes, and the fixed step beside it with a box of its own per body, as each of the engine's
// colliders has its own size); and the scene queries over 1000 static boxes beside the solver's ray and contact tests.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Tarmic/ScriptCollision.h"
#include "tests/Support/TestObjectClass.h"

namespace
{
    const int kColliderCount = 1000;
    const int kPairCount = 4096;

    // Wants the stay reports of its object's contacts and counts the contact points they carry, as
    // the least a receiver of "OnCollisionStay" does.
    class ContactCounter : public Component
    {
    public:
        ORVIX_TEST_OBJECT_CLASS(ContactCounter, Component, 318, "ContactCounter")
        uint32_t GetSupportedMessages() override { return kStayReports; }

        static void OnCollisionStay(Component*, int32_t, MessageData& data)
        {
            s_Points += data.GetData<const CollisionRecord*>()->contacts.size();
        }

        // The message-interest bit that asks the kit for found, persisting and lost contacts.
        static constexpr uint32_t kStayReports = 1;
        static inline uint64_t s_Points = 0;
    };

    void EnsureSetUp()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        RegisterPhysicsClasses(registry);
        registry.RegisterClassCallback(ContactCounter::kClassID, &RegisterObjectClass<ContactCounter>, nullptr, nullptr, nullptr);
        registry.BuildClassTables();
        InitializeMessageHandlers();
        GetManagerContext().Initialize();
        // Starts the kit and registers the physics message handlers.
        registry.CallClassPostRegistration();
        GameObject::RegisterMessageHandler(ContactCounter::kClassID, kCollisionStay, &ContactCounter::OnCollisionStay, kMessageParameterCollision);
        SetupMessageHandlerTables();
        SetManagerInContext(kPhysicsManagerSlot, Object::Produce(PhysicsManager::kClassID, 0, kMemPhysics, kCreateNormal));
    }

    void CreateDestroyColliders(benchmark::State& state, bool onBody)
    {
        EnsureSetUp();
        GameObject* owner = CreateGameObject(onBody ? "body" : "statics", "Transform", nullptr);
        if (onBody)
            AddComponentUnchecked(*owner, Rigidbody::kClassID, nullptr, nullptr, nullptr);
        std::vector<Component*> colliders(kColliderCount);
        for (auto _ : state)
        {
            for (Component*& collider : colliders)
                collider = AddComponentUnchecked(*owner, BoxCollider::kClassID, nullptr, nullptr, nullptr);
            benchmark::DoNotOptimize(colliders.data());
            for (Component* collider : colliders)
                DestroyObjectImmediately(collider);
        }
        DestroyGameObjectHierarchy(*owner);
        state.SetItemsProcessed(state.iterations() * kColliderCount);
    }

    void BM_StaticColliders_Orvix(benchmark::State& state) { CreateDestroyColliders(state, false); }
    BENCHMARK(BM_StaticColliders_Orvix)->Name("BM_CreateDestroy1000StaticBoxes/Orvix");
    void BM_BodyColliders_Orvix(benchmark::State& state) { CreateDestroyColliders(state, true); }
    BENCHMARK(BM_BodyColliders_Orvix)->Name("BM_CreateDestroy1000BoxesOnOneBody/Orvix");

    // The solver's own world, as a program without the engine would set it up.
    // The peer's world solves with the engine scene's iteration count and, as the engine's scene
    // does, leaves the bounds of sleeping bodies as they are, so the pairs that step bodies compare
    // the same work.
    // The kit hands the solver library's allocations to the engine once it starts, for the whole
    // process: a peer's world made before that would free its first blocks through the engine's
    // allocator, which does not own them. Starting it first keeps every block with the allocator that
    // made it, whichever benchmark runs first.
    struct EngineStarted
    {
        EngineStarted() { EnsureSetUp(); }
    };

    struct BulletWorld
    {
        EngineStarted engine;
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{ &configuration };
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world{ &dispatcher, &broadphase, &solver, &configuration };
        BulletWorld()
        {
            world.getSolverInfo().m_numIterations = PhysicsKit::SceneDesc().solverIterations;
            world.setForceUpdateAllAabbs(false);
        }
    };

    void BM_StaticColliders_Bullet(benchmark::State& state)
    {
        BulletWorld bullet;
        std::vector<std::unique_ptr<btBoxShape>> shapes(kColliderCount);
        std::vector<std::unique_ptr<btCollisionObject>> objects(kColliderCount);
        for (auto _ : state)
        {
            for (int i = 0; i < kColliderCount; ++i)
            {
                shapes[i] = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
                objects[i] = std::make_unique<btCollisionObject>();
                objects[i]->setCollisionShape(shapes[i].get());
                objects[i]->setWorldTransform(btTransform::getIdentity());
                // Statics do not pair with statics, as in the engine's scene.
                bullet.world.addCollisionObject(objects[i].get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            }
            for (int i = 0; i < kColliderCount; ++i)
            {
                bullet.world.removeCollisionObject(objects[i].get());
                objects[i].reset();
                shapes[i].reset();
            }
        }
        state.SetItemsProcessed(state.iterations() * kColliderCount);
    }
    BENCHMARK(BM_StaticColliders_Bullet)->Name("BM_CreateDestroy1000StaticBoxes/Bullet");

    void BM_BodyColliders_Bullet(benchmark::State& state)
    {
        BulletWorld bullet;
        btCompoundShape compound;
        btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &compound, btVector3(1, 1, 1)));
        bullet.world.addRigidBody(&body);
        std::vector<std::unique_ptr<btBoxShape>> shapes(kColliderCount);
        for (auto _ : state)
        {
            for (int i = 0; i < kColliderCount; ++i)
            {
                shapes[i] = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
                compound.addChildShape(btTransform::getIdentity(), shapes[i].get());
            }
            for (int i = 0; i < kColliderCount; ++i)
            {
                compound.removeChildShape(shapes[i].get());
                shapes[i].reset();
            }
        }
        bullet.world.removeRigidBody(&body);
        state.SetItemsProcessed(state.iterations() * kColliderCount);
    }
    BENCHMARK(BM_BodyColliders_Bullet)->Name("BM_CreateDestroy1000BoxesOnOneBody/Bullet");

    // Pairs over all 32 layers with some ignored layer pairs.
    struct PairTable
    {
        std::vector<PhysicsKit::FilterData> a, b;
        PairTable()
        {
            uint32_t seed = 12345;
            for (int i = 0; i < kPairCount; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                a.push_back(PhysicsKit::FilterData{ (seed >> 8) & 31u, uint32_t(i + 1), 2, 0 });
                b.push_back(PhysicsKit::FilterData{ (seed >> 16) & 31u, uint32_t(i + 2), 1, 0 });
            }
        }
    };

    void BM_FilterShader_Orvix(benchmark::State& state)
    {
        EnsureSetUp();
        for (int layer = 0; layer < 32; layer += 3)
            GetPhysicsManagerPtr()->SetIgnoreLayerCollision(layer, 31 - layer, true);
        const PairTable pairs;
        for (auto _ : state)
        {
            uint32_t solved = 0;
            for (int i = 0; i < kPairCount; ++i)
            {
                uint16_t flags = 0;
                solved += SimulationFilterShader(PhysicsKit::eFILTER_OBJECT_RIGID_DYNAMIC, pairs.a[i], PhysicsKit::eFILTER_OBJECT_RIGID_STATIC, pairs.b[i], flags) == 0 ? 1u : 0u;
            }
            benchmark::DoNotOptimize(solved);
        }
        state.SetItemsProcessed(state.iterations() * kPairCount);
    }
    BENCHMARK(BM_FilterShader_Orvix)->Name("BM_FilterPair/Orvix");

    void BM_FilterShader_LayerMatrix(benchmark::State& state)
    {
        std::vector<uint32_t> matrix(32, 0xFFFFFFFFu);
        for (int layer = 0; layer < 32; layer += 3)
        {
            matrix[layer] &= ~(1u << (31 - layer));
            matrix[31 - layer] &= ~(1u << layer);
        }
        benchmark::DoNotOptimize(matrix.data());
        const PairTable pairs;
        for (auto _ : state)
        {
            uint32_t solved = 0;
            for (int i = 0; i < kPairCount; ++i)
                solved += (matrix[pairs.a[i].word0 & 0xFF] >> (pairs.b[i].word0 & 0xFF)) & 1u;
            benchmark::DoNotOptimize(solved);
        }
        state.SetItemsProcessed(state.iterations() * kPairCount);
    }
    BENCHMARK(BM_FilterShader_LayerMatrix)->Name("BM_FilterPair/LayerMatrix");

    // ---- boxes on a floor: the same scene on both sides ----

    PhysicsManager& Manager()
    {
        return *static_cast<PhysicsManager*>(GetManagerFromContext(kPhysicsManagerSlot));
    }

    GameObject* MakeBoxObject(const Vector3f& position, const Vector3f& size, bool dynamic)
    {
        GameObject* gameObject = CreateGameObject("box", "Transform", nullptr);
        static_cast<Transform*>(gameObject->GetComponentPtrAtIndex(0))->SetPosition(position);
        if (dynamic)
            AddComponentUnchecked(*gameObject, Rigidbody::kClassID, nullptr, nullptr, nullptr);
        static_cast<BoxCollider*>(AddComponentUnchecked(*gameObject, BoxCollider::kClassID, nullptr, nullptr, nullptr))->SetSize(size);
        return gameObject;
    }

    const Vector3f kFloorCentre(0.0f, -0.5f, 0.0f);
    const Vector3f kFloorSize(500.0f, 1.0f, 500.0f);

    // Unit boxes with rigidbodies over one static floor box, as a scene of the engine holds them.
    struct OrvixBoxesOnAFloor
    {
        std::vector<GameObject*> objects;
        std::vector<const Rigidbody*> bodies;
        OrvixBoxesOnAFloor(const std::vector<Vector3f>& positions, bool withReceivers)
        {
            EnsureSetUp();
            objects.push_back(MakeBoxObject(kFloorCentre, kFloorSize, false));
            for (const Vector3f& position : positions)
            {
                objects.push_back(MakeBoxObject(position, Vector3f(1.0f, 1.0f, 1.0f), true));
                bodies.push_back(objects.back()->QueryComponent<Rigidbody>());
                if (withReceivers)
                    AddComponentUnchecked(*objects.back(), ContactCounter::kClassID, nullptr, nullptr, nullptr);
            }
        }
        ~OrvixBoxesOnAFloor()
        {
            for (GameObject* gameObject : objects)
                DestroyGameObjectHierarchy(*gameObject);
        }
        int Awake() const
        {
            int awake = 0;
            for (const Rigidbody* body : bodies)
                awake += body->GetActor()->isSleeping() ? 0 : 1;
            return awake;
        }
    };

    // What the engine gives a new box body, read from the engine so that the peer follows it.
    struct EngineBoxSettings
    {
        float friction, restitution, linearDamping, angularDamping, sleepSpeed, margin, bounceThreshold;
        EngineBoxSettings()
        {
            EnsureSetUp();
            const PhysicsKit::Material& material = *GetKitMaterial(0);
            friction = material.getDynamicFriction();
            restitution = material.getRestitution();
            GameObject* probe = MakeBoxObject(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
            const PhysicsKit::RigidDynamic& actor = *probe->QueryComponent<Rigidbody>()->GetActor();
            linearDamping = actor.getLinearDamping();
            angularDamping = actor.getAngularDamping();
            // The kit's threshold is kinetic energy per unit mass; the solver sleeps by speed.
            sleepSpeed = std::sqrt(2.0f * actor.getSleepThreshold());
            DestroyGameObjectHierarchy(*probe);
            // A box keeps its contact offset as its margin, inside its extents.
            margin = Manager().GetDefaultContactOffset();
            bounceThreshold = Manager().GetBounceThreshold();
        }
    };

    // How the peer's bodies hold their box: one shape shared by all, as a program of the solver
    // would (the engine's bodies of one box at their frame collide as that box too); each a box of
    // its own, as the engine's colliders each have their own size; or each over a compound of its
    // own with the box as its one child, as the engine's actors hold two shapes or more, or one off
    // their frame (which shows what the compounds cost).
    enum class PeerShapes { kShared, kOwnBoxes, kCompounds };

    // The same scene in the solver's own world, as a program without the engine would set it up,
    // with the engine's settings on every body: friction, bounce (the solver multiplies the two
    // sides where the engine averages them, so each side gets the square root), damping, margin,
    // sleep speed, the bounce threshold and the solver iterations.
    struct BulletBoxesOnAFloor
    {
        BulletWorld bullet;
        btBoxShape floorShape{ btVector3(0.5f * kFloorSize.x, 0.5f * kFloorSize.y, 0.5f * kFloorSize.z) };
        btBoxShape boxShape{ btVector3(0.5f, 0.5f, 0.5f) };
        std::vector<std::unique_ptr<btBoxShape>> ownBoxes;
        std::vector<std::unique_ptr<btCompoundShape>> compounds;
        std::unique_ptr<btRigidBody> floor;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        BulletBoxesOnAFloor(const std::vector<Vector3f>& positions, PeerShapes shapes = PeerShapes::kShared)
        {
            static const EngineBoxSettings s_Engine;
            bullet.world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
            bullet.world.getSolverInfo().m_restitutionVelocityThreshold = s_Engine.bounceThreshold;
            floorShape.setMargin(s_Engine.margin);
            boxShape.setMargin(s_Engine.margin);
            floor = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, ShapeFor(floorShape, shapes, s_Engine.margin)));
            floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(kFloorCentre.x, kFloorCentre.y, kFloorCentre.z)));
            floor->setFriction(std::sqrt(s_Engine.friction));
            floor->setRestitution(std::sqrt(s_Engine.restitution));
            bullet.world.addRigidBody(floor.get());
            btVector3 inertia;
            boxShape.calculateLocalInertia(1.0f, inertia);
            for (const Vector3f& p : positions)
            {
                bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, ShapeFor(boxShape, shapes, s_Engine.margin), inertia)));
                btRigidBody& body = *bodies.back();
                body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                body.setFriction(std::sqrt(s_Engine.friction));
                body.setRestitution(std::sqrt(s_Engine.restitution));
                body.setDamping(s_Engine.linearDamping, s_Engine.angularDamping);
                body.setSleepingThresholds(s_Engine.sleepSpeed, s_Engine.sleepSpeed);
                bullet.world.addRigidBody(&body);
            }
        }
        btCollisionShape* ShapeFor(const btBoxShape& box, PeerShapes shapes, float margin)
        {
            if (shapes == PeerShapes::kShared)
                return const_cast<btBoxShape*>(&box);
            ownBoxes.push_back(std::make_unique<btBoxShape>(box.getHalfExtentsWithMargin()));
            ownBoxes.back()->setMargin(margin);
            if (shapes == PeerShapes::kOwnBoxes)
                return ownBoxes.back().get();
            compounds.push_back(std::make_unique<btCompoundShape>(true, 0));
            compounds.back()->addChildShape(btTransform::getIdentity(), ownBoxes.back().get());
            return compounds.back().get();
        }
        ~BulletBoxesOnAFloor()
        {
            for (auto& body : bodies)
                bullet.world.removeRigidBody(body.get());
            bullet.world.removeRigidBody(floor.get());
        }
        void Step()
        {
            // The kit filters compound children through the solver's global pair callbacks, which
            // know only the kit's shapes: the peer's compounds step without them.
            const btShapePairCallback kitPairs = gCompoundCompoundChildShapePairCallback;
            const btShapePairCallback kitChildPairs = gCompoundChildShapePairCallback;
            gCompoundCompoundChildShapePairCallback = nullptr;
            gCompoundChildShapePairCallback = nullptr;
            bullet.world.stepSimulation(kFixedStep, 0);
            gCompoundCompoundChildShapePairCallback = kitPairs;
            gCompoundChildShapePairCallback = kitChildPairs;
        }
        int Awake() const
        {
            int awake = 0;
            for (const auto& body : bodies)
                awake += body->getActivationState() == ISLAND_SLEEPING ? 0 : 1;
            return awake;
        }
        static constexpr float kFixedStep = 0.02f;
    };

    // ---- the fixed step: boxes in columns dropping onto a floor ----

    std::vector<Vector3f> DropPositions(int count)
    {
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) / 4.0)));
        std::vector<Vector3f> positions;
        for (int index = 0; index < count; ++index)
        {
            const int column = index % (side * side);
            const int level = index / (side * side);
            positions.push_back(Vector3f(1.5f * static_cast<float>(column % side), 1.0f + 1.2f * static_cast<float>(level), 1.5f * static_cast<float>(column / side)));
        }
        return positions;
    }

    // Both sides step a fresh drop the same number of times, so each time is the mean over the same
    // phases: the fall, the landing, the settling and the sleep.
    constexpr benchmark::IterationCount kDropSteps = 300;

    void BM_FixedStep_Orvix(benchmark::State& state)
    {
        OrvixBoxesOnAFloor scene(DropPositions(static_cast<int>(state.range(0))), false);
        for (auto _ : state)
            Manager().FixedUpdate();
        state.counters["awake"] = scene.Awake();
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    BENCHMARK(BM_FixedStep_Orvix)->Name("BM_FixedStepBoxesOnAFloor/Orvix")->Arg(50)->Arg(500)->Arg(2000)->Iterations(kDropSteps);

    void FixedStep_Bullet(benchmark::State& state, PeerShapes shapes)
    {
        const int count = static_cast<int>(state.range(0));
        BulletBoxesOnAFloor scene(DropPositions(count), shapes);
        // The engine writes every pose back into its transform; the peer reads them into an array.
        std::vector<btTransform> poses(static_cast<size_t>(count));
        for (auto _ : state)
        {
            scene.Step();
            for (int i = 0; i < count; ++i)
                poses[static_cast<size_t>(i)] = scene.bodies[static_cast<size_t>(i)]->getWorldTransform();
            benchmark::DoNotOptimize(poses.data());
        }
        state.counters["awake"] = scene.Awake();
        state.SetItemsProcessed(state.iterations() * count);
    }
    void BM_FixedStep_Bullet(benchmark::State& state) { FixedStep_Bullet(state, PeerShapes::kShared); }
    void BM_FixedStep_BulletOwnBoxes(benchmark::State& state) { FixedStep_Bullet(state, PeerShapes::kOwnBoxes); }
    void BM_FixedStep_BulletCompounds(benchmark::State& state) { FixedStep_Bullet(state, PeerShapes::kCompounds); }
    BENCHMARK(BM_FixedStep_Bullet)->Name("BM_FixedStepBoxesOnAFloor/Bullet")->Arg(50)->Arg(500)->Arg(2000)->Iterations(kDropSteps);
    BENCHMARK(BM_FixedStep_BulletOwnBoxes)->Name("BM_FixedStepBoxesOnAFloor/BulletOwnBoxes")->Arg(50)->Arg(500)->Arg(2000)->Iterations(kDropSteps);
    BENCHMARK(BM_FixedStep_BulletCompounds)->Name("BM_FixedStepBoxesOnAFloor/BulletCompounds")->Arg(50)->Arg(500)->Arg(2000)->Iterations(kDropSteps);

    // ---- boxes resting on a floor, with and without contact reports ----
    // The same scene, settled the same number of steps, then stepped the same number of times on
    // both sides, with and without receivers of the stay reports: the difference is what recording
    // the pairs, extracting their points and sending the messages costs. The peer steps the solver
    // and reads every contact point of its manifolds into an array, the least a consumer of
    // contacts does there. "awake" counts the bodies awake after the last step.
    const int kRestingBoxes = 500;
    const int kSettleSteps = 150;
    constexpr benchmark::IterationCount kRestingSteps = 2000;

    // One layer of boxes 1.5 apart, each resting on the floor alone.
    std::vector<Vector3f> RestingPositions()
    {
        std::vector<Vector3f> positions;
        for (int index = 0; index < kRestingBoxes; ++index)
            positions.push_back(Vector3f(1.5f * static_cast<float>(index % 25), 0.5f, 1.5f * static_cast<float>(index / 25)));
        return positions;
    }

    void RestingBoxes_Orvix(benchmark::State& state, bool withReceivers)
    {
        OrvixBoxesOnAFloor scene(RestingPositions(), withReceivers);
        for (int i = 0; i < kSettleSteps; ++i)
            Manager().FixedUpdate();
        ContactCounter::s_Points = 0;
        for (auto _ : state)
            Manager().FixedUpdate();
        state.counters["points/step"] = benchmark::Counter(static_cast<double>(ContactCounter::s_Points) / static_cast<double>(state.iterations()));
        state.counters["awake"] = scene.Awake();
        state.SetItemsProcessed(state.iterations() * kRestingBoxes);
    }
    void BM_RestingBoxes_OrvixReports(benchmark::State& state) { RestingBoxes_Orvix(state, true); }
    void BM_RestingBoxes_OrvixQuiet(benchmark::State& state) { RestingBoxes_Orvix(state, false); }
    BENCHMARK(BM_RestingBoxes_OrvixReports)->Name("BM_StepRestingBoxesWithContactReports/Orvix")->Iterations(kRestingSteps);
    BENCHMARK(BM_RestingBoxes_OrvixQuiet)->Name("BM_StepRestingBoxesWithoutReports/Orvix")->Iterations(kRestingSteps);

    void RestingBoxes_Bullet(benchmark::State& state, bool readContacts, PeerShapes shapes)
    {
        BulletBoxesOnAFloor scene(RestingPositions(), shapes);
        for (int i = 0; i < kSettleSteps; ++i)
            scene.Step();
        std::vector<btVector3> points;
        uint64_t pointCount = 0;
        for (auto _ : state)
        {
            scene.Step();
            if (!readContacts)
                continue;
            points.clear();
            const int manifolds = scene.bullet.dispatcher.getNumManifolds();
            for (int m = 0; m < manifolds; ++m)
            {
                const btPersistentManifold* manifold = scene.bullet.dispatcher.getManifoldByIndexInternal(m);
                for (int c = 0; c < manifold->getNumContacts(); ++c)
                {
                    points.push_back(manifold->getContactPoint(c).getPositionWorldOnB());
                    points.push_back(manifold->getContactPoint(c).m_normalWorldOnB);
                }
            }
            pointCount += points.size() / 2;
            benchmark::DoNotOptimize(points.data());
        }
        state.counters["points/step"] = benchmark::Counter(static_cast<double>(pointCount) / static_cast<double>(state.iterations()));
        state.counters["awake"] = scene.Awake();
        state.SetItemsProcessed(state.iterations() * kRestingBoxes);
    }
    void BM_RestingBoxes_BulletContacts(benchmark::State& state) { RestingBoxes_Bullet(state, true, PeerShapes::kShared); }
    void BM_RestingBoxes_BulletQuiet(benchmark::State& state) { RestingBoxes_Bullet(state, false, PeerShapes::kShared); }
    void BM_RestingBoxes_BulletCompoundContacts(benchmark::State& state) { RestingBoxes_Bullet(state, true, PeerShapes::kCompounds); }
    void BM_RestingBoxes_BulletCompoundsQuiet(benchmark::State& state) { RestingBoxes_Bullet(state, false, PeerShapes::kCompounds); }
    BENCHMARK(BM_RestingBoxes_BulletContacts)->Name("BM_StepRestingBoxesWithContactReports/Bullet")->Iterations(kRestingSteps);
    BENCHMARK(BM_RestingBoxes_BulletQuiet)->Name("BM_StepRestingBoxesWithoutReports/Bullet")->Iterations(kRestingSteps);
    BENCHMARK(BM_RestingBoxes_BulletCompoundContacts)->Name("BM_StepRestingBoxesWithContactReports/BulletCompounds")->Iterations(kRestingSteps);
    BENCHMARK(BM_RestingBoxes_BulletCompoundsQuiet)->Name("BM_StepRestingBoxesWithoutReports/BulletCompounds")->Iterations(kRestingSteps);

    // ---- queries over 1000 static boxes on a 10 x 10 x 10 lattice ----

    const int kLattice = 10;

    Vector3f LatticePosition(int i)
    {
        return Vector3f(3.0f * static_cast<float>(i % kLattice), 3.0f * static_cast<float>((i / kLattice) % kLattice), 3.0f * static_cast<float>(i / (kLattice * kLattice)));
    }

    struct OrvixLattice
    {
        std::vector<GameObject*> objects;
        OrvixLattice()
        {
            EnsureSetUp();
            for (int i = 0; i < kLattice * kLattice * kLattice; ++i)
                objects.push_back(MakeBoxObject(LatticePosition(i), Vector3f(1.0f, 1.0f, 1.0f), false));
        }
        ~OrvixLattice()
        {
            for (GameObject* gameObject : objects)
                DestroyGameObjectHierarchy(*gameObject);
        }
    };

    // Unit boxes as static collision objects of a raw Bullet world, the i-th at position(i).
    struct BulletStaticBoxes
    {
        BulletWorld bullet;
        btBoxShape shape{ btVector3(0.5f, 0.5f, 0.5f) };
        std::vector<std::unique_ptr<btCollisionObject>> objects;
        BulletStaticBoxes(int count, Vector3f (*position)(int))
        {
            for (int i = 0; i < count; ++i)
            {
                const Vector3f p = position(i);
                objects.push_back(std::make_unique<btCollisionObject>());
                objects.back()->setCollisionShape(&shape);
                objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                bullet.world.addCollisionObject(objects.back().get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            }
            bullet.world.updateAabbs();
        }
        ~BulletStaticBoxes()
        {
            for (auto& object : objects)
                bullet.world.removeCollisionObject(object.get());
        }
    };

    struct BulletLattice : BulletStaticBoxes
    {
        BulletLattice() : BulletStaticBoxes(kLattice * kLattice * kLattice, &LatticePosition) {}
    };

    // Along a lattice row: ten boxes in the way.
    const Vector3f kRayOrigin(-5.0f, 3.0f, 3.0f);
    const Vector3f kRayDirection(1.0f, 0.0f, 0.0f);
    const Vector3f kSphereCentre(13.5f, 13.5f, 13.5f);
    const float kSphereRadius = 4.0f;

    void BM_Raycast_Orvix(benchmark::State& state)
    {
        OrvixLattice lattice;
        RaycastHit hit{};
        for (auto _ : state)
            benchmark::DoNotOptimize(Manager().Raycast(kRayOrigin, kRayDirection, 100.0f, hit, 0xFFFFFFFFu, 0));
    }
    BENCHMARK(BM_Raycast_Orvix)->Name("BM_RaycastThrough1000Boxes/Orvix");

    void BM_Raycast_Bullet(benchmark::State& state)
    {
        BulletLattice lattice;
        const btVector3 from(kRayOrigin.x, kRayOrigin.y, kRayOrigin.z);
        const btVector3 to = from + 100.0f * btVector3(kRayDirection.x, kRayDirection.y, kRayDirection.z);
        for (auto _ : state)
        {
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            lattice.bullet.world.rayTest(from, to, result);
            benchmark::DoNotOptimize(result.m_collisionObject);
        }
    }
    BENCHMARK(BM_Raycast_Bullet)->Name("BM_RaycastThrough1000Boxes/Bullet");

    void BM_RaycastAll_Orvix(benchmark::State& state)
    {
        OrvixLattice lattice;
        for (auto _ : state)
            benchmark::DoNotOptimize(Manager().RaycastAll(kRayOrigin, kRayDirection, 100.0f, 0xFFFFFFFFu, 0).size());
    }
    BENCHMARK(BM_RaycastAll_Orvix)->Name("BM_RaycastAllThrough1000Boxes/Orvix");

    void BM_RaycastAll_Bullet(benchmark::State& state)
    {
        BulletLattice lattice;
        const btVector3 from(kRayOrigin.x, kRayOrigin.y, kRayOrigin.z);
        const btVector3 to = from + 100.0f * btVector3(kRayDirection.x, kRayDirection.y, kRayDirection.z);
        for (auto _ : state)
        {
            btCollisionWorld::AllHitsRayResultCallback result(from, to);
            lattice.bullet.world.rayTest(from, to, result);
            benchmark::DoNotOptimize(result.m_collisionObjects.size());
        }
    }
    BENCHMARK(BM_RaycastAll_Bullet)->Name("BM_RaycastAllThrough1000Boxes/Bullet");

    void BM_OverlapSphere_Orvix(benchmark::State& state)
    {
        OrvixLattice lattice;
        for (auto _ : state)
            benchmark::DoNotOptimize(Manager().OverlapSphere(kSphereCentre, kSphereRadius, 0xFFFFFFFFu, 0).size());
    }
    BENCHMARK(BM_OverlapSphere_Orvix)->Name("BM_OverlapSphereIn1000Boxes/Orvix");

    struct CountContacts : btCollisionWorld::ContactResultCallback
    {
        const btCollisionObject* last = nullptr;
        int count = 0;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper* other, int, int) override
        {
            if (other->getCollisionObject() != last)
                ++count;
            last = other->getCollisionObject();
            return 0;
        }
    };

    void BM_OverlapSphere_Bullet(benchmark::State& state)
    {
        BulletLattice lattice;
        btSphereShape sphere(kSphereRadius);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(kSphereCentre.x, kSphereCentre.y, kSphereCentre.z)));
        for (auto _ : state)
        {
            CountContacts result;
            lattice.bullet.world.contactTest(&probe, result);
            benchmark::DoNotOptimize(result.count);
        }
    }
    BENCHMARK(BM_OverlapSphere_Bullet)->Name("BM_OverlapSphereIn1000Boxes/Bullet");

    // 1000 short vertical segments over the lattice's top layer, cast as one batch beside one ray
    // each through the physics manager.
    std::vector<RaycastSegment> TopSegments()
    {
        std::vector<RaycastSegment> segments;
        for (int i = 0; i < 1000; ++i)
        {
            const float x = 27.0f * static_cast<float>(i % 40) / 39.0f;
            const float z = 27.0f * static_cast<float>(i / 40) / 24.0f;
            segments.push_back(RaycastSegment{ 0, Vector3f(x, 29.0f, z), Vector3f(x, 26.0f, z) });
        }
        return segments;
    }

    void BM_CastSegments_Orvix(benchmark::State& state)
    {
        OrvixLattice lattice;
        const std::vector<RaycastSegment> segments = TopSegments();
        std::vector<RaycastSegmentHit> hits(segments.size());
        IRaycast* raycast = GetRaycastModule();
        for (auto _ : state)
            benchmark::DoNotOptimize(raycast->CastSegments(segments.data(), segments.size(), hits.data(), hits.size(), 0xFFFFFFFFu, true, 0));
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segments.size()));
    }
    BENCHMARK(BM_CastSegments_Orvix)->Name("BM_Cast1000Segments/Batched");

    void BM_CastSegments_SingleRays(benchmark::State& state)
    {
        OrvixLattice lattice;
        const std::vector<RaycastSegment> segments = TopSegments();
        for (auto _ : state)
        {
            int found = 0;
            for (const RaycastSegment& segment : segments)
            {
                RaycastHit hit{};
                found += Manager().Raycast(segment.start, Vector3f(0.0f, -1.0f, 0.0f), 3.0f, hit, 0xFFFFFFFFu, 0) ? 1 : 0;
            }
            benchmark::DoNotOptimize(found);
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segments.size()));
    }
    BENCHMARK(BM_CastSegments_SingleRays)->Name("BM_Cast1000Segments/SingleRays");

    // What colliding particles cast at quality 0 in one step: 10,000 short falling segments over a
    // floor of 50 static boxes (10 by 5, one unit wide, two apart), one batch through the physics
    // module beside Bullet's rayTest per segment on a world of the same boxes. About a third of
    // the segments meet a box's top.
    constexpr int kFloorColumns = 10;
    constexpr int kFloorRows = 5;
    constexpr int kParticleSegments = 10000;

    Vector3f FloorBoxPosition(int i)
    {
        return Vector3f(2.0f * static_cast<float>(i % kFloorColumns), 0.0f, 2.0f * static_cast<float>(i / kFloorColumns));
    }

    std::vector<RaycastSegment> ParticleSegments()
    {
        std::vector<RaycastSegment> segments;
        for (int i = 0; i < kParticleSegments; ++i)
        {
            const float x = -0.5f + 2.0f * kFloorColumns * static_cast<float>(i % 100) / 100.0f;
            const float z = -0.5f + 2.0f * kFloorRows * static_cast<float>(i / 100) / 100.0f;
            segments.push_back(RaycastSegment{ 0, Vector3f(x, 0.8f, z), Vector3f(x, 0.3f, z) });
        }
        return segments;
    }

    void BM_ParticleSegments_Orvix(benchmark::State& state)
    {
        EnsureSetUp();
        std::vector<GameObject*> boxes;
        for (int i = 0; i < kFloorColumns * kFloorRows; ++i)
            boxes.push_back(MakeBoxObject(FloorBoxPosition(i), Vector3f(1.0f, 1.0f, 1.0f), false));
        const std::vector<RaycastSegment> segments = ParticleSegments();
        std::vector<RaycastSegmentHit> hits(segments.size());
        IRaycast* raycast = GetRaycastModule();
        size_t found = 0;
        for (auto _ : state)
        {
            found = raycast->CastSegments(segments.data(), segments.size(), hits.data(), hits.size(), 0xFFFFFFFFu, true, 0);
            benchmark::DoNotOptimize(found);
        }
        state.counters["hits"] = static_cast<double>(found);
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segments.size()));
        for (GameObject* box : boxes)
            DestroyGameObjectHierarchy(*box);
    }
    BENCHMARK(BM_ParticleSegments_Orvix)->Name("BM_Cast10000ParticleSegmentsOn50Boxes/Orvix")->Unit(benchmark::kMicrosecond);

    void BM_ParticleSegments_Bullet(benchmark::State& state)
    {
        BulletStaticBoxes floor(kFloorColumns * kFloorRows, &FloorBoxPosition);
        const std::vector<RaycastSegment> segments = ParticleSegments();
        int found = 0;
        for (auto _ : state)
        {
            found = 0;
            for (const RaycastSegment& segment : segments)
            {
                const btVector3 from(segment.start.x, segment.start.y, segment.start.z);
                const btVector3 to(segment.end.x, segment.end.y, segment.end.z);
                btCollisionWorld::ClosestRayResultCallback result(from, to);
                floor.bullet.world.rayTest(from, to, result);
                found += result.hasHit() ? 1 : 0;
            }
            benchmark::DoNotOptimize(found);
        }
        state.counters["hits"] = static_cast<double>(found);
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segments.size()));
    }
    BENCHMARK(BM_ParticleSegments_Bullet)->Name("BM_Cast10000ParticleSegmentsOn50Boxes/Bullet")->Unit(benchmark::kMicrosecond);
}

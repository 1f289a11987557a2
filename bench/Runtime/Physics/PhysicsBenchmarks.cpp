// Physics costs beside their peers in the same run: 1000 box colliders created and destroyed as
// static actors and on one rigidbody, beside the same adds and removes on the Bullet solver
// directly; and the scene's filter shader per shape pair beside a bare layer-matrix test.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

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

namespace
{
    const int kColliderCount = 1000;
    const int kPairCount = 4096;

    void EnsureSetUp()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        RegisterPhysicsClasses(registry);
        registry.BuildClassTables();
        InitializeMessageHandlers();
        GetManagerContext().Initialize();
        // Starts the kit and registers the physics message handlers.
        registry.CallClassPostRegistration();
        SetupMessageHandlerTables();
        Transform::InstallHierarchyHooks();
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
    struct BulletWorld
    {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{ &configuration };
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world{ &dispatcher, &broadphase, &solver, &configuration };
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
}

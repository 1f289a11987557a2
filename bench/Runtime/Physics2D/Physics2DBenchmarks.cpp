// 2D physics costs beside their peers in the same run: one fixed step of 500 boxes resting on a
// ground (the step, the pose write-back, the contact report and the full contact pass) beside
// the physics library stepping the same scene directly with the poses read; and the contact pair
// table beside std::unordered_map. The peer uses the library itself, which is why its header is
// included here.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ColliderPairTable.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
    // Builds the same scene twice, once from engine objects and once straight on a b2World, and
    // times a step of each; then puts one sequence of insert, find and erase through two pair
    // containers. EnsureSetUp prepares the class tables, the settings and the 2D manager once for
    // the process, and the engine benchmark needs it before it creates an object. Scenes are built
    // ahead of the timed loop and the engine's objects are destroyed after it, because the manager
    // and its world outlive the benchmark function. The pair benchmarks need no setup: their
    // colliders are numbers dressed as pointers.
    const int kBodyCount = 500;
    const int kPairCount = 1000;

    // A unit box; the benchmark's only collider class.
    class BenchBox2D : public Collider2D
    {
    public:
        typedef Collider2D Super;
        // The same number registers the class, adds the component and finds it again, so
        // GetClassIDVirtual has to return it too.
        static constexpr int32_t kClassID = 301;
        static constexpr const char* kClassName = "BenchBox2D";
        static constexpr bool kIsAbstract = false;
        explicit BenchBox2D(MemLabelId label) : Collider2D(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        // Reads m_Size at the moment the fixture is made, so a size changed afterwards has no
        // effect until the fixtures are made again.
        void CreateFixtures(int32_t) override { AddBoxFixture(m_Size, Vector2f(0.0f, 0.0f), 1.0f, false); }
        // Full width and height, where b2PolygonShape::SetAsBox in the peer takes half of each.
        Vector2f m_Size{ 1.0f, 1.0f };
    };

    void EnsureSetUp()
    {
        // The library may call a benchmark function several times while it settles on an iteration
        // count, so the setup must run only on the first call.
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        RegisterPhysics2DClasses(registry);
        registry.RegisterClassCallback(Rigidbody2D::kClassID, &RegisterObjectClass<Rigidbody2D>, nullptr, nullptr, nullptr);
        registry.RegisterClassCallback(BenchBox2D::kClassID, &RegisterObjectClass<BenchBox2D>, nullptr, nullptr, nullptr);
        // Comes after the last RegisterClassCallback, so that both classes added here are in the
        // tables.
        registry.BuildClassTables();
        // Has to precede CallClassPostRegistration, in which the collider base registers its
        // message handlers.
        InitializeMessageHandlers();
        GetManagerContext().Initialize();
        // Starts the world and registers the collider base's message handlers.
        registry.CallClassPostRegistration();
        SetupMessageHandlerTables();
        // The settings object is made by class ID, so this needs the built class tables; it is in
        // its context slot before the manager is installed.
        Physics2DSettings* settings = static_cast<Physics2DSettings*>(Object::Produce(Physics2DSettings::kClassID, 0, kMemPhysics, kCreateNormal));
        settings->Reset();
        SetManagerInContext(kPhysics2DSettingsSlot, settings);
        InstallPhysics2DManager();
    }

    void BM_FixedUpdate_Orvix(benchmark::State& state)
    {
        EnsureSetUp();
        GameObject* ground = CreateGameObject("ground", "Transform", nullptr);
        static_cast<BenchBox2D*>(AddComponentUnchecked(*ground, BenchBox2D::kClassID, nullptr, nullptr, nullptr))->m_Size = Vector2f(1000.0f, 1.0f);
        // The size was written after the component was added, so the fixtures are made again from
        // 1000 x 1 instead of the default 1 x 1.
        static_cast<BenchBox2D*>(ground->FindComponentExact(BenchBox2D::kClassID))->Recreate(false, 0);
        std::vector<GameObject*> boxes;
        for (int i = 0; i < kBodyCount; ++i)
        {
            GameObject* box = CreateGameObject("box", "Transform", nullptr);
            // Centres run from x = -375 to 499 * 1.5 - 375 = 373.5, well inside the ground's -500
            // to 500. Unit boxes 1.5 apart leave gaps of 0.5, so neighbours do not touch. At y = 1
            // a box's underside is at 0.5, exactly the top of the ground, so the scene starts in
            // contact.
            static_cast<Transform*>(box->GetTransformPtr())->SetPosition(Vector3f(static_cast<float>(i) * 1.5f - 375.0f, 1.0f, 0.0f));
            // The dynamic body is created before the collider is added, so it is already there for
            // the box's fixture.
            static_cast<Rigidbody2D*>(AddComponentUnchecked(*box, Rigidbody2D::kClassID, nullptr, nullptr, nullptr))->CreateBody(kBody2DDynamic);
            AddComponentUnchecked(*box, BenchBox2D::kClassID, nullptr, nullptr, nullptr);
            boxes.push_back(box);
        }
        Physics2DManager& manager = *GetPhysics2DManager();
        for (auto _ : state)
        {
            // Kept awake, so every step writes every pose back.
            for (GameObject* box : boxes)
                static_cast<Rigidbody2D*>(box->FindComponentExact(Rigidbody2D::kClassID))->SetVelocity(Vector2f(0.0f, 0.5f));
            manager.FixedUpdate();
        }
        // The world is shared by all runs in the process; boxes left behind would be stepped again
        // by the next call on top of its own 500.
        for (GameObject* box : boxes)
            DestroyObjectImmediately(box);
        DestroyObjectImmediately(ground);
    }
    BENCHMARK(BM_FixedUpdate_Orvix)->Name("BM_FixedStep500Boxes/Orvix");

    void BM_FixedUpdate_Library(benchmark::State& state)
    {
        // Gravity here and the step length and iteration counts given to Step must agree with what
        // the engine's manager uses, or the two timings describe different work.
        b2World world(b2Vec2(0.0f, -9.81f));
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2PolygonShape groundShape;
        // Half extents: 500 x 0.5 gives the same 1000 x 1 ground. The default body definition is a
        // static body at the origin.
        groundShape.SetAsBox(500.0f, 0.5f);
        ground->CreateFixture(&groundShape, 0.0f);
        std::vector<b2Body*> bodies;
        // One shape serves all the boxes, since CreateFixture stores its own clone.
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (int i = 0; i < kBodyCount; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(static_cast<float>(i) * 1.5f - 375.0f, 1.0f);
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(&box, 1.0f);
            bodies.push_back(body);
        }
        // Sized before the loop, so that no allocation is timed.
        std::vector<b2Transform> poses(bodies.size());
        for (auto _ : state)
        {
            for (b2Body* body : bodies)
                body->SetLinearVelocity(b2Vec2(0.0f, 0.5f));
            world.Step(0.02f, 8, 3);
            // Reading the poses stands in for the engine's pose write-back; DoNotOptimize below
            // keeps the copies from being dropped as unused.
            for (size_t i = 0; i < bodies.size(); ++i)
                poses[i] = bodies[i]->GetTransform();
            benchmark::DoNotOptimize(poses.data());
        }
    }
    BENCHMARK(BM_FixedUpdate_Library)->Name("BM_FixedStep500Boxes/Library");

    // Makes a distinct pointer from an id without any object behind it, so it must never be
    // dereferenced. The factor 16 spaces the values like aligned addresses: id 8 becomes address
    // 128.
    const Collider2D* FakeCollider(uintptr_t id)
    {
        return reinterpret_cast<const Collider2D*>(id * 16);
    }

    // Undoes FakeCollider by arithmetic alone, reading nothing through the pointer: 128 / 16 gives
    // 8 again.
    int32_t FakeID(const Collider2D* collider)
    {
        return static_cast<int32_t>(reinterpret_cast<uintptr_t>(collider) / 16);
    }

    void BM_PairTable_Orvix(benchmark::State& state)
    {
        ColliderPairTable<int> table(&FakeID);
        bool inserted = false;
        for (auto _ : state)
        {
            // Pairs are (1, 8), (2, 9) up to (1000, 1007). First ids do not repeat, so a pass
            // inserts 1000 different pairs.
            for (uintptr_t i = 1; i <= kPairCount; ++i)
                table.FindOrInsert(ColliderPair{ FakeCollider(i), FakeCollider(i + 7) }, inserted) = static_cast<int>(i);
            // The sum of 1 to 1000 is 500500, which fits an int. Find's result is dereferenced
            // unchecked because the loop above has just inserted these pairs.
            int sum = 0;
            for (uintptr_t i = 1; i <= kPairCount; ++i)
                sum += *table.Find(ColliderPair{ FakeCollider(i), FakeCollider(i + 7) });
            // Leaves the table empty, so the next pass inserts again instead of overwriting
            // values.
            for (uintptr_t i = 1; i <= kPairCount; ++i)
                table.Erase(ColliderPair{ FakeCollider(i), FakeCollider(i + 7) });
            benchmark::DoNotOptimize(sum);
        }
    }
    BENCHMARK(BM_PairTable_Orvix)->Name("BM_PairTable1000/Orvix");

    // Hashes the ids recovered by FakeID, the function the engine's table is also given, so the
    // map's keys do not depend on a hash of raw pointers.
    struct PairHash
    {
        size_t operator()(const ColliderPair& pair) const { return HashColliderPair(FakeID(pair.first), FakeID(pair.second)); }
    };

    void BM_PairTable_UnorderedMap(benchmark::State& state)
    {
        std::unordered_map<ColliderPair, int, PairHash> map;
        for (auto _ : state)
        {
            for (uintptr_t i = 1; i <= kPairCount; ++i)
                map[ColliderPair{ FakeCollider(i), FakeCollider(i + 7) }] = static_cast<int>(i);
            int sum = 0;
            for (uintptr_t i = 1; i <= kPairCount; ++i)
                sum += map.find(ColliderPair{ FakeCollider(i), FakeCollider(i + 7) })->second;
            // Emptied as in the table's benchmark, so that node allocation and release are part of
            // every pass.
            for (uintptr_t i = 1; i <= kPairCount; ++i)
                map.erase(ColliderPair{ FakeCollider(i), FakeCollider(i + 7) });
            benchmark::DoNotOptimize(sum);
        }
    }
    BENCHMARK(BM_PairTable_UnorderedMap)->Name("BM_PairTable1000/UnorderedMap");
}

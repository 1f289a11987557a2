// The script API's hot getters beside the native calls they wrap: GetComponent<T> of a script
// class placed last among 2 to 20 components (the transform first) beside the native FindComponent of the same class,
// with the collector bytes each call allocates, and the world-position getter at depth 1, 8 and 32
// beside Transform::GetPosition, and a resolved Physics.Raycast that hits a box beside
// PhysicsManager::Raycast called directly.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentSearch.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Transform.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace BenchObjects
{
    // A script behaviour with no members that only takes up component slots. It shares its base
    // with Wanted, so a search has to tell the two apart by class.
    struct Filler : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Filler, OrvixEngine::TarmicBehaviour, "Bench", "Filler")
    };

    struct Wanted : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Wanted, OrvixEngine::TarmicBehaviour, "Bench", "Wanted")
    };

    // The assembly name must match the one World puts in the manager's list. Both classes are
    // registered under it.
    TARMIC_REGISTER_CLASS("BenchObjects.dll", Filler)
    TARMIC_REGISTER_CLASS("BenchObjects.dll", Wanted)
}

namespace
{
    int SilentObjectConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // Holds the script runtime set-up and one script asset for each benchmark class. Its
    // constructor starts the runtime without checking for a running one, so it must be reached
    // through GetWorld, which builds it once.
    struct World
    {
        TarmicScript* filler = nullptr;
        TarmicScript* wanted = nullptr;

        World()
        {
            SetConsolePrintHook(&SilentObjectConsole);
            RegisterEngineClassesForTools();
            InitializeScriptRuntime(nullptr, "", 0, nullptr);
            RegisterScriptAPIInternalCalls();
            TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            // The list names the engine assembly and the one the two benchmark classes are
            // registered under. It is set before the manager awakes.
            manager->GetAssemblyNames() = { "OrvixEngine.dll", "BenchObjects.dll" };
            SetManagerInContext(kTarmicManagerSlot, manager);
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            // The script assets are created after the awake step, when the manager has been given
            // the assembly that holds their classes.
            filler = CreateTarmicScriptForClass(BenchObjects::Filler::Class());
            wanted = CreateTarmicScriptForClass(BenchObjects::Wanted::Class());
            SetConsolePrintHook(nullptr);
        }
    };

    // Built on first use and never deleted, so the script assets and the runtime stay available to
    // every later benchmark.
    World& GetWorld()
    {
        static World* s_World = new World();
        return *s_World;
    }

    // count components: the transform, count - 2 fillers and the wanted behaviour last.
    GameObject* MakeObject(int64_t count)
    {
        // Called for its side effect: the script runtime must be up before script behaviours are
        // added. The cast to void further down only keeps the unused reference from raising a
        // warning.
        World& world = GetWorld();
        GameObject* gameObject = CreateGameObject("Bench", "Transform", nullptr);
        // The transform and the wanted behaviour account for two of the components. A count of 5
        // gives fillers for i = 0, 1 and 2, and a count of 2 gives none.
        for (int64_t i = 0; i + 2 < count; ++i)
            AddComponent(*gameObject, TarmicBehaviour::kClassID, BenchObjects::Filler::Class(), nullptr);
        AddComponent(*gameObject, TarmicBehaviour::kClassID, BenchObjects::Wanted::Class(), nullptr);
        static_cast<void>(world);
        return gameObject;
    }

    // Returns the script object of the game object's transform. The casts are unchecked, so
    // callers that cast further to the script Transform rely on it really being one.
    OrvixEngine::Component* ScriptTransform(GameObject& gameObject)
    {
        return static_cast<OrvixEngine::Component*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(gameObject.GetTransformPtr())));
    }

    void GetComponentScript(benchmark::State& state)
    {
        GameObject* gameObject = MakeObject(state.range(0));
        OrvixEngine::Component* transform = ScriptTransform(*gameObject);
        // One call before the allocation counter is read keeps any first-call allocation out of
        // the per-call figure.
        benchmark::DoNotOptimize(transform->GetComponent<BenchObjects::Wanted>());
        const size_t before = Tarmic::TotalAllocatedBytes();
        for (auto _ : state)
            benchmark::DoNotOptimize(transform->GetComponent<BenchObjects::Wanted>());
        // The growth of the collector's total over the loop, divided by the iterations. If 1,000
        // calls allocated 24,000 bytes in all, it would show 24.
        state.counters["gc_bytes_per_call"] =
            benchmark::Counter(static_cast<double>(Tarmic::TotalAllocatedBytes() - before) / static_cast<double>(state.iterations()));
        state.SetLabel(std::to_string(state.range(0)) + " components");
    }

    void GetComponentNative(benchmark::State& state)
    {
        GameObject* gameObject = MakeObject(state.range(0));
        // The native search is given the script asset of Wanted, whereas the script getter names
        // the class as a template argument. Both look for the behaviour that was added last.
        Object* script = GetWorld().wanted;
        for (auto _ : state)
            benchmark::DoNotOptimize(FindComponent(*gameObject, TarmicBehaviour::kClassID, script));
        // A constant and not a measurement. It gives the native rows the same counter column as
        // the script rows.
        state.counters["gc_bytes_per_call"] = benchmark::Counter(0.0);
        state.SetLabel(std::to_string(state.range(0)) + " components");
    }

    // A chain of depth transforms; the deepest.
    Transform* MakeChain(int64_t depth)
    {
        // The chain is also used through script transforms, so the script runtime has to exist
        // before the first link is made.
        GetWorld();
        Transform* parent = nullptr;
        for (int64_t i = 0; i < depth; ++i)
        {
            GameObject* gameObject = CreateGameObject("Link", "Transform", nullptr);
            Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr());
            transform->SetLocalPosition(Vector3f(1.0f, 0.5f, 0.25f));
            // A turn of 15 degrees about y, since 0.1305262 and 0.9914449 are the sine and cosine
            // of 7.5 degrees. Eight links add up to 120 degrees, so a world position cannot be
            // found by adding offsets alone.
            transform->SetLocalRotation(Quaternionf(0.0f, 0.1305262f, 0.0f, 0.9914449f));
            // The first link stays a root. Each later one hangs under the link before it and keeps
            // its local pose, so its world position depends on all its ancestors. The depth must
            // be at least 1, or the result is null and the callers dereference it.
            if (parent != nullptr)
                transform->SetParent(parent, kLocalPositionStays);
            parent = transform;
        }
        return parent;
    }

    void WorldPositionScript(benchmark::State& state)
    {
        Transform* deepest = MakeChain(state.range(0));
        // Reaches the script object through the deepest link's game object, so the timed getter
        // reads the same kind of chain as the native benchmark.
        OrvixEngine::Transform* transform = static_cast<OrvixEngine::Transform*>(ScriptTransform(*deepest->GetGameObjectPtr()));
        for (auto _ : state)
            benchmark::DoNotOptimize(transform->GetPosition());
    }

    void WorldPositionNative(benchmark::State& state)
    {
        Transform* deepest = MakeChain(state.range(0));
        for (auto _ : state)
            benchmark::DoNotOptimize(deepest->GetPosition());
    }
}

// Each Arg becomes state.range(0), here the number of components on the object. The script and
// native rows use the same counts so that they can be compared pair by pair.
BENCHMARK(GetComponentScript)->Name("BM_GetComponentT/Orvix")->Arg(2)->Arg(5)->Arg(10)->Arg(20);
BENCHMARK(GetComponentNative)->Name("BM_GetComponentT/FindComponent")->Arg(2)->Arg(5)->Arg(10)->Arg(20);
BENCHMARK(WorldPositionScript)->Name("BM_WorldPosition/Orvix")->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(WorldPositionNative)->Name("BM_WorldPosition/TransformGetPosition")->Arg(1)->Arg(8)->Arg(32);

namespace
{
    // A static box 5 units along +z of the origin, in a running physics scene.
    PhysicsManager& PhysicsWorld()
    {
        // Remembers the manager, so the scene is built once. Later calls return early and do not
        // add a second wall in the path of the ray.
        static PhysicsManager* s_Manager = nullptr;
        if (s_Manager != nullptr)
            return *s_Manager;
        GetWorld();
        InitializePhysics();
        s_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::kClassID, 0, kMemPhysics, kCreateNormal));
        // The manager is put in its slot before the collider is added, so the box is created with
        // a physics manager already in place.
        SetManagerInContext(kPhysicsManagerSlot, s_Manager);
        GameObject* wall = CreateGameObject("Wall", "Transform", nullptr);
        // The wall is moved before it gets its collider, so the box is created at z = 5 and not
        // moved there afterwards.
        static_cast<Transform*>(wall->GetTransformPtr())->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
        AddComponent(*wall, BoxCollider::kClassID, nullptr, nullptr);
        return *s_Manager;
    }

    void RaycastScript(benchmark::State& state)
    {
        PhysicsWorld();
        OrvixEngine::RaycastHit hit{};
        // The ray runs from the origin along +z for 100 units, far enough to reach the wall at z =
        // 5. The final -1 has the same 32 bits as the 0xFFFFFFFFu in the native call.
        for (auto _ : state)
            benchmark::DoNotOptimize(OrvixEngine::Physics::Raycast(OrvixEngine::Vector3::Make(0, 0, 0), OrvixEngine::Vector3::Make(0, 0, 1), hit, 100.0f, -1));
        // The hit is checked after timing. A miss would measure a different and probably shorter
        // path, so it is reported as an error instead of a result.
        if (hit.get_collider() == nullptr)
            state.SkipWithError("the ray missed the box");
    }

    void RaycastNative(benchmark::State& state)
    {
        PhysicsManager& manager = PhysicsWorld();
        RaycastHit hit{};
        // Declared outside the loop so that the last result can be checked after it. It stays
        // false if the loop never runs.
        bool found = false;
        for (auto _ : state)
        {
            found = manager.Raycast(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), 100.0f, hit, 0xFFFFFFFFu, 0);
            benchmark::DoNotOptimize(found);
        }
        if (!found)
            state.SkipWithError("the ray missed the box");
    }
}

BENCHMARK(RaycastScript)->Name("BM_Raycast/Orvix");
BENCHMARK(RaycastNative)->Name("BM_Raycast/PhysicsManager");

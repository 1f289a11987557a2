// Script invocation records with 0, 1 and 3 arguments beside a direct and a virtual C++ call, and
// building the message caches of 200 script classes beside as many hash-map inserts.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdarg>
#include <string>
#include <unordered_map>
#include <utility>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"
#include "bench/Support/VirtualCallPeer.h"

namespace BenchScripts
{
    // A minimal engine base class, declared here so that Counter and the Player classes have the
    // usual chain of bases without the full engine scripts.
    struct Object : TarmicObject
    {
        TARMIC_CLASS(Object, TarmicObject, "OrvixEngine", "Object")
        TARMIC_FIELD(int32_t, m_InstanceID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(void*, m_CachedPtr, Tarmic::kFieldPrivate)
    };

    struct TarmicBehaviour : Object
    {
        TARMIC_CLASS(TarmicBehaviour, Object, "OrvixEngine", "TarmicBehaviour")
    };

    // Target of the invoke benchmarks. CounterMethod finds Tick, Add and Move by these names.
    struct Counter : TarmicBehaviour
    {
        TARMIC_CLASS(Counter, TarmicBehaviour, "Bench", "Counter")
        TARMIC_FIELD(int32_t, m_Count, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Tick)
        TARMIC_METHOD(Add)
        TARMIC_METHOD(Move)

        void Tick() { ++m_Count; }
        void Add(int32_t amount) { m_Count += amount; }
        // The same sum as DirectMove, and the two must stay equal for a fair comparison. Move(3,
        // 2.0f, true) adds 3 + 2 + 1 = 6.
        void Move(int32_t x, float y, bool z) { m_Count += x + static_cast<int32_t>(y) + (z ? 1 : 0); }
    };

    // Sets the size of the name table, the number of Player classes and the arrays in the cache
    // benchmarks together. The "200" in the registered benchmark names is separate text.
    constexpr int kCacheClassCount = 200;

    // Returns "Player7" for 7. The strings live in a static array, so the pointers stay valid
    // after the call. Being local to the function, the array is also ready when registration runs
    // during static initialisation. The index must be 0 to 199; it is not checked.
    const char* CacheClassName(int index)
    {
        static const std::array<std::string, kCacheClassCount> kNames = [] {
            std::array<std::string, kCacheClassCount> names;
            for (int i = 0; i < kCacheClassCount; ++i)
                names[static_cast<size_t>(i)] = "Player" + std::to_string(i);
            return names;
        }();
        return kNames[static_cast<size_t>(index)].c_str();
    }

    // One class per index, each with the messages a game behaviour usually has.
    template<int N>
    struct Player : TarmicBehaviour
    {
        // Taking the name from N gives each instantiation its own script class name.
        TARMIC_CLASS(Player, TarmicBehaviour, "Bench", CacheClassName(N))
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnDestroy)
        TARMIC_METHOD(Shoot)

        void Awake() {}
        void Update() {}
        void OnDestroy() {}
        void Shoot(int32_t) {}
    };

    // The fold expands to one RegisterClass call for each index, 200 in all, every one with the
    // slot of a different Player.
    template<int... I>
    void RegisterPlayers(std::integer_sequence<int, I...>)
    {
        (Tarmic::RegisterClass("Bench.dll", &Tarmic::g_ClassSlot<Player<I>>), ...);
    }

    std::array<TarmicClass*, kCacheClassCount> PlayerClasses()
    {
        std::array<TarmicClass*, kCacheClassCount> classes{};
        // Expands to classes[0] = Player<0>::Class() and so on, so the array index is also the
        // number in the class name.
        [&]<int... I>(std::integer_sequence<int, I...>) { ((classes[static_cast<size_t>(I)] = Player<I>::Class()), ...); }(
            std::make_integer_sequence<int, kCacheClassCount>{});
        return classes;
    }

    // These run during static initialisation, before main. RegisterPlayers returns nothing, so the
    // comma expression supplies true to initialise a variable and thereby forces the call.
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Object)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TarmicBehaviour)
    TARMIC_REGISTER_CLASS("Bench.dll", Counter)
    const bool s_PlayersRegistered = (RegisterPlayers(std::make_integer_sequence<int, kCacheClassCount>{}), true);
}

namespace
{
    // The direct C++ peer: the same work as the script method, in a plain function. Kept out of
    // interprocedural analysis too: with only inlining forbidden, the compiler clones it for the
    // constant arguments the loop passes and folds the float and bool work away.
    struct CppCounter
    {
        int32_t m_Count = 0;
    };

    [[gnu::noipa]] void DirectMove(CppCounter& counter, int32_t x, float y, bool z)
    {
        counter.m_Count += x + static_cast<int32_t>(y) + (z ? 1 : 0);
    }

    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // The lambda runs once, on the first call. It starts the runtime, names the images, loads them
    // and then fills in the common classes, which have to be looked up in the loaded images. The
    // manager is kept until the process ends.
    TarmicManager& Manager()
    {
        static TarmicManager* s_Manager = [] {
            ScriptingRuntimeStart("");
            TarmicManager* manager = new TarmicManager(kMemBaseObject);
            manager->GetAssemblyNames() = { "OrvixEngine.dll", "Bench.dll" };
            // The bench images hold only what is measured: the other common classes are missing.
            SetConsolePrintHook(&SilentConsole);
            manager->LoadAssemblies();
            manager->FillCommonScriptClasses();
            // Removes the silent hook, so only messages from loading and filling are hidden.
            SetConsolePrintHook(nullptr);
            return manager;
        }();
        return *s_Manager;
    }

    // Brings the manager up first, so the images are loaded before the search. The same -1 is
    // passed for Tick, Add and Move, which take 0, 1 and 3 parameters, so it does not stand for a
    // required count.
    ScriptingMethodRef CounterMethod(const char* name)
    {
        Manager();
        ScriptingMethodRef method;
        ScriptingFindMethodByName(method, BenchScripts::Counter::Class(), name, -1);
        return method;
    }

    // Each invoke benchmark starts a cache line, so where the linker puts unrelated code cannot move
    // its loop across a line boundary: that alone moved the direct peer's few-instruction loop by
    // a third.
    [[gnu::aligned(64)]] void BM_Invoke_NoArguments(benchmark::State& state)
    {
        // With no arguments to refill, one record serves the whole loop. This figure is therefore
        // the invoke alone, while the other two also include building a record.
        ScriptingInvocationNoArgs invocation(CounterMethod("Tick"));
        invocation.m_Object = ScriptingObjectNew(BenchScripts::Counter::Class());
        for (auto _ : state)
            benchmark::DoNotOptimize(invocation.Invoke());
    }
    BENCHMARK(BM_Invoke_NoArguments)->Name("BM_Invoke/Orvix0Arguments");

    [[gnu::aligned(64)]] void BM_Invoke_OneArgument(benchmark::State& state)
    {
        const ScriptingMethodRef method = CounterMethod("Add");
        ScriptingObjectPtr target = ScriptingObjectNew(BenchScripts::Counter::Class());
        int32_t amount = 0;
        for (auto _ : state)
        {
            // Made anew in each pass because AddInt appends; a record kept across passes would
            // collect arguments.
            ScriptingInvocation invocation(method);
            invocation.m_Object = target;
            invocation.m_Arguments.AddInt(++amount);
            benchmark::DoNotOptimize(invocation.Invoke());
        }
    }
    BENCHMARK(BM_Invoke_OneArgument)->Name("BM_Invoke/Orvix1Argument");

    [[gnu::aligned(64)]] void BM_Invoke_ThreeArguments(benchmark::State& state)
    {
        const ScriptingMethodRef method = CounterMethod("Move");
        ScriptingObjectPtr target = ScriptingObjectNew(BenchScripts::Counter::Class());
        int32_t x = 0;
        for (auto _ : state)
        {
            ScriptingInvocation invocation(method);
            invocation.m_Object = target;
            // Arguments are added in the order of Move's parameters: int, float, bool. The first
            // pass adds 1 + 2 + 1 = 4 to the count.
            invocation.m_Arguments.AddInt(++x);
            invocation.m_Arguments.AddFloat(2.0f);
            invocation.m_Arguments.AddBoolean(true);
            benchmark::DoNotOptimize(invocation.Invoke());
        }
    }
    BENCHMARK(BM_Invoke_ThreeArguments)->Name("BM_Invoke/Orvix3Arguments");

    [[gnu::aligned(64)]] void BM_Invoke_DirectCpp(benchmark::State& state)
    {
        CppCounter counter;
        int32_t x = 0;
        for (auto _ : state)
        {
            // The same values as the three-argument script call, with x changing in each pass.
            DirectMove(counter, ++x, 2.0f, true);
            benchmark::DoNotOptimize(counter.m_Count);
        }
    }
    BENCHMARK(BM_Invoke_DirectCpp)->Name("BM_Invoke/DirectCpp3Arguments");

    [[gnu::aligned(64)]] void BM_Invoke_VirtualCpp(benchmark::State& state)
    {
        // The vector owns the peer, so it must outlive the raw pointer taken from it.
        const std::vector<std::unique_ptr<VirtualCallPeer>> peers = MakeVirtualCallPeers(1);
        VirtualCallPeer* counter = peers[0].get();
        int32_t x = 0;
        for (auto _ : state)
        {
            counter->Move(++x, 2.0f, true);
            benchmark::DoNotOptimize(counter->m_Sum);
        }
    }
    BENCHMARK(BM_Invoke_VirtualCpp)->Name("BM_Invoke/VirtualCpp3Arguments");

    // Each pass gets a cache for every Player class and then releases them all, so the time covers
    // teardown as well as building.
    void BM_Caches_Orvix(benchmark::State& state)
    {
        Manager();
        const std::array<TarmicClass*, BenchScripts::kCacheClassCount> classes = BenchScripts::PlayerClasses();
        // Each Get is paired with one Release. An unreleased cache would survive into the next
        // pass, which would then find it instead of building it.
        std::array<TarmicScriptCache*, BenchScripts::kCacheClassCount> held{};
        for (auto _ : state)
        {
            for (size_t i = 0; i < classes.size(); ++i)
                held[i] = TarmicScriptCache::Get(classes[i], 0);
            benchmark::DoNotOptimize(held.data());
            // The last release of each empties the map, so every pass builds all of them again.
            for (TarmicScriptCache* cache : held)
                cache->Release();
        }
        // One item is one class, in the map benchmark as well.
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(classes.size()));
    }
    BENCHMARK(BM_Caches_Orvix)->Name("BM_Build200Caches/Orvix");

    void BM_Caches_UnorderedMap(benchmark::State& state)
    {
        Manager();
        const std::array<TarmicClass*, BenchScripts::kCacheClassCount> classes = BenchScripts::PlayerClasses();
        std::array<uint32_t, BenchScripts::kCacheClassCount> keys{};
        // The hashes are worked out before the loop, so only the map's own work is timed.
        for (size_t i = 0; i < classes.size(); ++i)
            keys[i] = TarmicScriptCache::ClassKeyHash(classes[i]);
        for (auto _ : state)
        {
            // Built and destroyed inside the pass, like the caches. Nothing is reserved, so the
            // time includes the rehashing as it grows.
            std::unordered_map<uint32_t, TarmicClass*> map;
            for (size_t i = 0; i < classes.size(); ++i)
                map.emplace(keys[i], classes[i]);
            // Reading the size keeps the inserts from being dropped. Equal hashes would make it
            // less than 200, since emplace keeps the first entry for a key.
            benchmark::DoNotOptimize(map.size());
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(classes.size()));
    }
    BENCHMARK(BM_Caches_UnorderedMap)->Name("BM_Build200Caches/UnorderedMapInserts");
}

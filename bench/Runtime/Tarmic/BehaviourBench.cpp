// Script behaviours beside their peers, in one run: the Update pass over 1,000 and 10,000 script
// behaviours beside the same count of C++ virtual calls; a frame's delayed-call pass stepping 1,000
// coroutines (with the collector bytes each step allocates) beside calling MoveNext on the same
// enumerators directly; SendMessage by name beside a call through a method found once; and
// delivering 10,000 queued plug-in messages to a script beside handing them to a plain function.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Tarmic/Coroutine.h"
#include "Runtime/Tarmic/QueuedSendMessages.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Scripts/Engine/Object.h"
#include "bench/Support/VirtualCallPeer.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace BenchBehaviours
{
    // Shared by Ticker's methods and the coroutines, giving each script call a visible effect that
    // cannot be dropped as unused.
    int64_t s_Ticks = 0;

    // The script class under test. The benchmarks reach OnPing and OnText by name, so renaming a
    // method means changing the strings there as well.
    struct Ticker : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Ticker, OrvixEngine::TarmicBehaviour, "Bench", "Ticker")
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnPing)
        TARMIC_METHOD(OnText)

        void Update() { ++s_Ticks; }
        void OnPing(int32_t value) { s_Ticks += value; }
        // A null text adds nothing; the queued "puck" adds 4.
        void OnText(TarmicString* text) { s_Ticks += text != nullptr ? text->Length() : 0; }
    };

    // Adds one tick for each step and has no end, so the same 1,000 coroutines last for however
    // many iterations the library chooses.
    Tarmic::Coroutine Forever()
    {
        for (;;)
        {
            ++s_Ticks;
            co_yield nullptr;
        }
    }

    // The image name must match the one World puts in the manager's assembly list.
    TARMIC_REGISTER_CLASS("Bench.dll", Ticker)
}

namespace
{
    // Drops the message. World installs it for the length of its setup only.
    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // The bench's own time in seconds, moved only by World::NextFrame, so frame times do not
    // depend on how fast the machine runs.
    double s_GameSeconds = 0.0;

    // Clock callback for the time manager. The context pointer is unused, and World passes null
    // for it.
    double GameClock(void*)
    {
        return s_GameSeconds;
    }

    // The engine's classes, the script runtime with the bench image, a time manager on a clock the
    // bench moves and a delayed-call manager.
    struct World
    {
        TarmicScript* script = nullptr;
        TimeManager* time = nullptr;
        DelayedCallManager* calls = nullptr;

        // Order matters here: engine classes are registered before any manager is produced, the
        // assembly names are filled in and the manager is put in its slot before it awakes, and
        // the script for Ticker is made last, when the runtime and managers are in place.
        World()
        {
            SetConsolePrintHook(&SilentConsole);
            RegisterEngineClassesForTools();
            InitializeScriptRuntime(nullptr, "", 0, nullptr);
            TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            manager->GetAssemblyNames() = { "OrvixEngine.dll", "Bench.dll" };
            SetManagerInContext(kTarmicManagerSlot, manager);
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            time = static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            SetManagerInContext(kTimeManagerSlot, time);
            // Replaces the real clock before the first frame, so the time manager's updates read
            // s_GameSeconds.
            time->SetRealClock(&GameClock, nullptr);
            calls = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            SetManagerInContext(kDelayedCallManagerSlot, calls);
            script = CreateTarmicScriptForClass(BenchBehaviours::Ticker::Class());
            // Takes the silent hook off again, so messages logged during the benchmarks are not
            // swallowed by it.
            SetConsolePrintHook(nullptr);
        }

        // The clock moves before the time manager updates, so the update sees the new time. Three
        // calls bring s_GameSeconds from 0 to about 0.048.
        void NextFrame()
        {
            s_GameSeconds += 0.016;
            time->Update();
        }
    };

    // Built on first use and shared by the benchmarks after that. The object is not deleted, so no
    // engine teardown runs at exit.
    World& GetWorld()
    {
        static World* s_World = new World();
        return *s_World;
    }

    // Active game objects, each with one added Ticker.
    std::vector<TarmicBehaviour*> MakeTickers(int count)
    {
        World& world = GetWorld();
        std::vector<TarmicBehaviour*> behaviours;
        for (int i = 0; i < count; ++i)
        {
            GameObject* gameObject = CreateGameObject("Ticker", "Transform", nullptr);
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
            // The script is set before the component is added and awakened, so the behaviour
            // already knows its class at both steps.
            behaviour->SetScript(world.script);
            gameObject->AddComponentRaw(behaviour);
            behaviour->AwakeFromLoad(kDefaultAwakeFromLoad);
            behaviours.push_back(behaviour);
        }
        return behaviours;
    }

    // Destroys the owning game objects, not just the components. The pointers are dead afterwards,
    // so the caller's vector is emptied too.
    void DestroyTickers(std::vector<TarmicBehaviour*>& behaviours)
    {
        for (TarmicBehaviour* behaviour : behaviours)
            DestroyGameObjectHierarchy(behaviour->GetGameObject());
        behaviours.clear();
    }

    // Times the behaviour manager's whole Update pass, with one Ticker on each game object.
    void BM_UpdateDispatch_Orvix(benchmark::State& state)
    {
        std::vector<TarmicBehaviour*> behaviours = MakeTickers(static_cast<int>(state.range(0)));
        // The first pass integrates the new behaviours and runs their Start.
        GetBehaviourManager().Update();
        for (auto _ : state)
            GetBehaviourManager().Update();
        benchmark::DoNotOptimize(BenchBehaviours::s_Ticks);
        // One item is one behaviour's Update, so the rates at 1,000 and 10,000 compare directly
        // with each other and with the virtual calls.
        state.SetItemsProcessed(state.iterations() * state.range(0));
        DestroyTickers(behaviours);
    }
    BENCHMARK(BM_UpdateDispatch_Orvix)->Arg(1000)->Arg(10000);

    // Calls the peers through pointers in a plain loop, which is the floor for the dispatch above.
    // The clobber keeps their writes from being optimised away.
    void BM_UpdateDispatch_VirtualCall(benchmark::State& state)
    {
        const std::vector<std::unique_ptr<VirtualCallPeer>> behaviours = MakeVirtualCallPeers(size_t(state.range(0)));
        for (auto _ : state)
        {
            for (const std::unique_ptr<VirtualCallPeer>& behaviour : behaviours)
                behaviour->Update();
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    BENCHMARK(BM_UpdateDispatch_VirtualCall)->Arg(1000)->Arg(10000);

    // One behaviour owns all 1,000 coroutines. Each pass moves the clock one frame and runs the
    // delayed calls, which should step each coroutine once; the item count relies on that.
    void BM_CoroutineSteps_Orvix(benchmark::State& state)
    {
        World& world = GetWorld();
        std::vector<TarmicBehaviour*> behaviours = MakeTickers(1);
        for (int i = 0; i < 1000; ++i)
            StartCoroutineFromEnumerator(*behaviours[0], ToScriptingObject(BenchBehaviours::Forever()));
        size_t bytes = 0;
        for (auto _ : state)
        {
            world.NextFrame();
            // Read after NextFrame, so the difference covers only the delayed-call pass, although
            // the timing includes both.
            const size_t before = Tarmic::TotalAllocatedBytes();
            world.calls->Update(kDelayedCallFrame);
            bytes += Tarmic::TotalAllocatedBytes() - before;
        }
        // Divided as doubles to keep fractions: 320,000 bytes over 10 passes is 32 bytes a step.
        state.counters["GCBytesPerStep"] = benchmark::Counter(static_cast<double>(bytes) / (static_cast<double>(state.iterations()) * 1000.0));
        state.SetItemsProcessed(state.iterations() * 1000);
        // The coroutines do not finish by themselves, so they are stopped before their owner is
        // destroyed.
        StopAllCoroutines(*behaviours[0]);
        DestroyTickers(behaviours);
    }
    BENCHMARK(BM_CoroutineSteps_Orvix);

    void BM_CoroutineSteps_DirectMoveNext(benchmark::State& state)
    {
        // The result is unused; the call makes sure the script runtime is running before objects
        // are created in it.
        GetWorld();
        std::vector<TarmicObject*> enumerators;
        std::vector<uint32_t> handles;
        for (int i = 0; i < 1000; ++i)
        {
            enumerators.push_back(BenchBehaviours::Forever());
            // The enumerators are otherwise held only in a C++ vector, so a strong handle for each
            // keeps the collector from reclaiming it during the loop.
            handles.push_back(Tarmic::GCHandleNew(enumerators.back(), Tarmic::kGCHandleStrong));
        }
        for (auto _ : state)
            for (TarmicObject* enumerator : enumerators)
                benchmark::DoNotOptimize(static_cast<Tarmic::IteratorObject*>(enumerator)->MoveNext());
        state.SetItemsProcessed(state.iterations() * 1000);
        // Releases the handles, after which the collector may reclaim the enumerators.
        for (uint32_t handle : handles)
            Tarmic::GCHandleFree(handle);
    }
    BENCHMARK(BM_CoroutineSteps_DirectMoveNext);

    // Passes the method name on every call, so finding the receiver is part of the time.
    void BM_SendMessageByName_Orvix(benchmark::State& state)
    {
        std::vector<TarmicBehaviour*> behaviours = MakeTickers(1);
        GameObject& target = behaviours[0]->GetGameObject();
        int32_t one = 1;
        // Boxed once outside the loop, so boxing is not part of the cost per message.
        ScriptingObjectPtr argument = ScriptingValueBox(GetScriptingManager().GetCommonClasses().int32, &one);
        for (auto _ : state)
            benchmark::DoNotOptimize(SendMessageToScripts(target, "OnPing", argument));
        DestroyTickers(behaviours);
    }
    BENCHMARK(BM_SendMessageByName_Orvix);

    // Looks the method up once and then builds and invokes a fresh record in each pass. The
    // difference from sending by name is mainly the cost of getting from a name to a call.
    void BM_SendMessageByName_MethodFoundOnce(benchmark::State& state)
    {
        std::vector<TarmicBehaviour*> behaviours = MakeTickers(1);
        const ScriptingMethodRef method = FindMethodInHierarchy(behaviours[0]->GetScriptClass(), "OnPing", kScriptingMethodInstanceOnly);
        for (auto _ : state)
        {
            ScriptingInvocation invocation(method);
            invocation.m_Object = behaviours[0]->GetInstance();
            invocation.m_Arguments.AddInt(1);
            benchmark::DoNotOptimize(invocation.Invoke(nullptr, false));
        }
        DestroyTickers(behaviours);
    }
    BENCHMARK(BM_SendMessageByName_MethodFoundOnce);

    void BM_DeliverQueuedMessages_Orvix(benchmark::State& state)
    {
        std::vector<TarmicBehaviour*> behaviours = MakeTickers(1);
        // Must equal the target name given to Queue below, which is how a message finds its
        // object.
        behaviours[0]->GetGameObject().SetName("QueueTarget");
        QueuedSendMessages queue;
        for (auto _ : state)
        {
            // Refilling the queue is left out of the time. Each pass then delivers 10,000
            // messages, enough to make the cost of pausing and resuming the timer small beside the
            // work.
            state.PauseTiming();
            for (int i = 0; i < 10000; ++i)
                queue.Queue("QueueTarget", "OnText", QueuedValue::String("puck"));
            state.ResumeTiming();
            DeliverQueuedSendMessages(queue);
        }
        state.SetItemsProcessed(state.iterations() * 10000);
        DestroyTickers(behaviours);
    }
    BENCHMARK(BM_DeliverQueuedMessages_Orvix)->Unit(benchmark::kMillisecond);

    // The user data must point to a size_t, as the caller's total does. With "puck" each call adds
    // 4, or 40,000 a pass.
    void CountCall(const QueuedCall& call, void* userData)
    {
        *static_cast<size_t*>(userData) += call.value.text.size();
    }

    // The queue and messages are the same as above, but the overload taking a function hands each
    // call to CountCall. No Ticker is made, since no object has to receive anything.
    void BM_DeliverQueuedMessages_PlainFunction(benchmark::State& state)
    {
        QueuedSendMessages queue;
        size_t total = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            for (int i = 0; i < 10000; ++i)
                queue.Queue("QueueTarget", "OnText", QueuedValue::String("puck"));
            state.ResumeTiming();
            DeliverQueuedSendMessages(queue, &CountCall, &total);
        }
        benchmark::DoNotOptimize(total);
        state.SetItemsProcessed(state.iterations() * 10000);
    }
    BENCHMARK(BM_DeliverQueuedMessages_PlainFunction)->Unit(benchmark::kMillisecond);
}

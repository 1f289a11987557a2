// The game service's answers to scripts: a thousand score records turned into script scores by the
// script class beside constructing the same scores from C++ values; and one queued answer's
// delivery beside popping a mutex-guarded deque and one plain static invocation.
#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Input/GameCenterCallbacks.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"

namespace
{
    namespace GC = OrvixEngine::SocialPlatforms::GameCenter;
    namespace SP = OrvixEngine::SocialPlatforms;

    // Both score benchmarks build this many scores per iteration and report them as items, so
    // their items per second compare directly.
    constexpr uint32_t kScoreCount = 1000;

    // The script runtime with the engine assembly known to a scripting manager, once per process.
    void EnsureScriptWorld()
    {
        // The lambda runs on the first call alone, because it initialises a function-local static;
        // later calls only read the flag. The order inside matters: classes are registered before
        // their tables are built, and the tables exist before a manager is produced by class ID.
        static bool s_Ready = [] {
            ClassRegistry& registry = ClassRegistry::Get();
            RegisterAllClasses(registry);
            RegisterTarmicClasses(registry);
            registry.BuildClassTables();
            InitializeScriptRuntime(nullptr, "", 0, nullptr);
            RegisterScriptAPIInternalCalls();
            TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            manager->GetAssemblyNames() = { "OrvixEngine.dll" };
            // The manager gets its assembly list and its context slot before AwakeFromLoad runs,
            // so both are in place for whatever loading looks up.
            SetManagerInContext(kTarmicManagerSlot, manager);
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            GC::GameCenterPlatform::StaticConstruct();
            return true;
        }();
        benchmark::DoNotOptimize(s_Ready);
    }

    Tarmic::Array<GC::GcScoreData>* ScoreRecords()
    {
        // Record i is derived from its index. Record 3, for example, has low value 21, date 180,
        // formatted value "21", player "P:3" and rank 4.
        Tarmic::Array<GC::GcScoreData>* records = Tarmic::Array<GC::GcScoreData>::New(kScoreCount);
        for (uint32_t i = 0; i < kScoreCount; ++i)
        {
            GC::GcScoreData& record = records->Data()[i];
            record.m_Category = Tarmic::StringNewUTF8("goals");
            record.m_ValueLow = static_cast<int32_t>(i * 7);
            record.m_ValueHigh = 1;
            record.m_Date = static_cast<int32_t>(i * 60);
            record.m_FormattedValue = Tarmic::StringNewUTF8(std::to_string(i * 7).c_str());
            record.m_PlayerID = Tarmic::StringNewUTF8(("P:" + std::to_string(i)).c_str());
            record.m_Rank = static_cast<int32_t>(i + 1);
        }
        return records;
    }

    void ScoreLoaderCallbackWrapper(benchmark::State& state)
    {
        EnsureScriptWorld();
        Tarmic::Array<GC::GcScoreData>* records = ScoreRecords();
        uint32_t heard = 0;
        // The lambda holds a reference to the local counter, so it must not stay installed after
        // this function returns. It only adds up array lengths, which keeps the receiver's own
        // cost small beside the conversion.
        GC::GameCenterPlatform::s_ScoreLoaderCallback =
            GC::ScoresCallback::FromLambda([&heard](Tarmic::Array<SP::Score*>* scores) { heard += scores->m_Length; });
        // The records are built once before the loop and passed again in each iteration, so making
        // their strings is not timed. The target method is named by a string.
        for (auto _ : state)
            InvokeGameCenterStaticArray("ScoreLoaderCallbackWrapper", static_cast<ScriptingArrayPtr>(static_cast<TarmicObject*>(records)));
        // Dropping the callback here keeps the static from holding a reference to the dead
        // counter.
        GC::GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
        benchmark::DoNotOptimize(heard);
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kScoreCount);
    }

    // The same scores made from C++ values: what the conversion costs beyond the objects themselves.
    void ScoresFromValues(benchmark::State& state)
    {
        EnsureScriptWorld();
        Tarmic::Array<GC::GcScoreData>* records = ScoreRecords();
        for (auto _ : state)
        {
            // A new array and a thousand new scores are made in each iteration. The strings are
            // the ones already held by the records, so this loop converts none from UTF-8.
            Tarmic::Array<SP::Score*>* scores = Tarmic::Array<SP::Score*>::New(kScoreCount);
            for (uint32_t i = 0; i < kScoreCount; ++i)
            {
                const GC::GcScoreData& record = records->Data()[i];
                // The date is in seconds since the Unix epoch and is widened to 64 bits before it
                // is scaled to ticks. Record 4 holds 240 seconds, which at ten million ticks per
                // second is 2,400,000,000 and would not fit in 32 signed bits.
                scores->Data()[i] = SP::Score::New(record.m_Category, record.Value(), record.m_PlayerID,
                    System::DateTime{ System::DateTime::UnixEpochTicks + int64_t(record.m_Date) * System::DateTime::TicksPerSecond },
                    record.m_FormattedValue, record.m_Rank);
            }
            benchmark::DoNotOptimize(scores);
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kScoreCount);
    }

    void QueuedDelivery(benchmark::State& state)
    {
        EnsureScriptWorld();
        int32_t heard = 0;
        GC::GameCenterPlatform::s_ProgressCallback = GC::BoolCallback::FromLambda([&heard](bool value) { heard += value; });
        for (auto _ : state)
        {
            // Queueing and delivery are paired inside one iteration, so answers do not pile up
            // while the loop runs. The argument 1 reaches the callback as true and adds one to the
            // counter.
            QueueGameCenterCallback("ProgressCallbackWrapper", 1);
            DeliverGameCenterCallback();
        }
        GC::GameCenterPlatform::s_ProgressCallback = nullptr;
        benchmark::DoNotOptimize(heard);
    }

    void DequeUnderMutex(benchmark::State& state)
    {
        std::mutex lock;
        std::deque<std::pair<std::string, int32_t>> queue;
        int32_t heard = 0;
        for (auto _ : state)
        {
            {
                // The inner scope releases the lock before the second guard takes it. A std::mutex
                // is not recursive, so holding it across both steps would lock it twice on one
                // thread.
                std::lock_guard<std::mutex> guard(lock);
                // The name has 23 characters, more than the 15 that a libstdc++ string stores in
                // place, so building each entry also costs a heap allocation.
                queue.emplace_back("ProgressCallbackWrapper", 1);
            }
            std::lock_guard<std::mutex> guard(lock);
            // The push above leaves exactly one entry in the queue, so front() has an element to
            // read, and the pop empties it again.
            heard += queue.front().second;
            queue.pop_front();
        }
        benchmark::DoNotOptimize(heard);
    }

    void PlainStaticInvocation(benchmark::State& state)
    {
        EnsureScriptWorld();
        int32_t heard = 0;
        GC::GameCenterPlatform::s_ProgressCallback = GC::BoolCallback::FromLambda([&heard](bool value) { heard += value; });
        // This uses the same method, argument and callback as QueuedDelivery but no queue, so the
        // difference between the two results is the price of queueing.
        for (auto _ : state)
            InvokeGameCenterStaticInt("ProgressCallbackWrapper", 1);
        GC::GameCenterPlatform::s_ProgressCallback = nullptr;
        benchmark::DoNotOptimize(heard);
    }
}

// The part of the name before the slash groups the variants of one task, so a filter on
// BM_ScoreRecords or BM_QueuedAnswer runs a whole comparison.
BENCHMARK(ScoreLoaderCallbackWrapper)->Name("BM_ScoreRecords/Orvix");
BENCHMARK(ScoresFromValues)->Name("BM_ScoreRecords/FromValues");
BENCHMARK(QueuedDelivery)->Name("BM_QueuedAnswer/Orvix");
BENCHMARK(DequeUnderMutex)->Name("BM_QueuedAnswer/DequeUnderMutex");
BENCHMARK(PlainStaticInvocation)->Name("BM_QueuedAnswer/PlainStaticInvocation");

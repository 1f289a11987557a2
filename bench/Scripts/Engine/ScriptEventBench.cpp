// A script event with four listeners (two persistent, two runtime) invoked with one float, beside
// a loop over four std::function handlers doing the same work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Events/ScriptEvent.h"

namespace EventBench
{
    using namespace OrvixEngine::Events;
    using OrvixEngine::Object;

    // Handlers of both benchmarks add to this one sum, so the two loops do the same work. It is
    // never reset; once it reaches 16777216 a float no longer changes by adding 1, but the
    // addition is still carried out.
    float g_Sum = 0.0f;
    int s_Native = 0;

    struct Handler : Object
    {
        TARMIC_CLASS(Handler, Object, "EventBench", "Handler")
        TARMIC_METHOD(OnValue)
        void OnValue(float value) { g_Sum += value; }
    };
    TARMIC_REGISTER_CLASS("EventBench.dll", Handler)

    Handler* NewHandler(int32_t id)
    {
        // The static starts the runtime on the first call only; later handlers reuse the result,
        // and a failed start ends the process.
        static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{"Bench Domain", "", nullptr});
        if (!s_Started)
            std::abort();
        Handler* handler = static_cast<Handler*>(Tarmic::ObjectNew(Handler::Class()));
        handler->m_InstanceID = id;
        // Handlers share this address and differ by m_InstanceID; the int's value is never read
        // here.
        handler->m_CachedPtr = &s_Native;
        return handler;
    }

    void BM_ScriptEventInvoke(benchmark::State& state)
    {
        typedef ScriptEvent1<float> Event;
        Event* event = Event::New();
        for (int32_t i = 0; i < 2; ++i)
        {
            PersistentListener* listener = PersistentListener::New();
            listener->m_Target = NewHandler(i + 1);
            listener->m_MethodName = Tarmic::StringNewUTF8("OnValue");
            event->m_ListenerGroup->m_Records->Add(listener);
        }
        // Called by hand, after both records are in the group, because they are built in code
        // rather than loaded.
        event->OnAfterDeserialize();
        const TarmicMethod* method = Tarmic::ClassGetMethodFromName(Handler::Class(), "OnValue", 1);
        // Ids continue from the persistent pair: 1 and 2 there, 3 and 4 here.
        for (int32_t i = 0; i < 2; ++i)
            event->AddListener(EventAction1<float>::FromMethod(NewHandler(i + 3), method));
        // One untimed call keeps first-invoke work out of the measurement, and 0 leaves the sum
        // unchanged.
        event->Invoke(0.0f);
        for (auto _ : state)
            event->Invoke(1.0f);
        benchmark::DoNotOptimize(g_Sum);
    }
    BENCHMARK(BM_ScriptEventInvoke)->Name("BM_EventInvoke/ScriptEvent4");

    void BM_FunctionLoopInvoke(benchmark::State& state)
    {
        std::vector<std::function<void(float)>> handlers;
        for (int i = 0; i < 4; ++i)
            handlers.push_back([](float value) { g_Sum += value; });
        // Iterating by reference avoids copying a std::function inside the timed loop.
        for (auto _ : state)
            for (const std::function<void(float)>& handler : handlers)
                handler(1.0f);
        benchmark::DoNotOptimize(g_Sum);
    }
    BENCHMARK(BM_FunctionLoopInvoke)->Name("BM_EventInvoke/StdFunction4");
}

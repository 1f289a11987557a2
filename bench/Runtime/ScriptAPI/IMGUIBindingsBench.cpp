// An event's type read through its resolved internal call (with the GUI state's filter) beside the
// same field read straight from the native event.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/ScriptAPI/IMGUIBindings.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

namespace IMGUIBindingsBench
{
    namespace Calls = OrvixEngine::InternalCalls;

    void EventTypeThroughInternalCall(benchmark::State& state)
    {
        RegisterInternalCallStub<Calls::Event_get_type, &IMGUIBindings::EventGetType>();
        IMGUIState& gui = GetIMGUIState();
        OrvixEngine::Event event{};
        event.m_Ptr = &gui.GetCurrentEvent();
        gui.GetCurrentEvent().type = 7;
        OrvixEngine::CallInternal<Calls::Event_get_type>(&event); // the first call resolves
        for (auto _ : state)
        {
            OrvixEngine::Event* current = &event;
            benchmark::DoNotOptimize(current);
            benchmark::DoNotOptimize(OrvixEngine::CallInternal<Calls::Event_get_type>(current));
        }
    }

    void EventTypeNative(benchmark::State& state)
    {
        InputEvent* current = &GetIMGUIState().GetCurrentEvent();
        current->type = 7;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(current);
            benchmark::DoNotOptimize(current->type);
        }
    }

    BENCHMARK(EventTypeThroughInternalCall);
    BENCHMARK(EventTypeNative);
}

// An event's type read through its resolved internal call (with the GUI state's filter) and through
// the script's Event.current.type beside the same field read straight from the native event; the
// key-name parser over its 49 names beside a std::unordered_map lookup of the same lower-cased names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/IMGUI/Event.h"

#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/ScriptAPI/IMGUIBindings.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

namespace IMGUIBindingsBench
{
    namespace Calls = OrvixEngine::InternalCalls;

    void EventTypeThroughInternalCall(benchmark::State& state)
    {
        // The stub has to be registered before the first CallInternal, because that call resolves
        // the binding. This benchmark registers it itself and does not start the script runtime.
        RegisterInternalCallStub<Calls::Event_get_type, &IMGUIBindings::EventGetType>();
        IMGUIState& gui = GetIMGUIState();
        // A plain Event on the stack stands in for a script object. Only its m_Ptr is set,
        // pointing at the GUI state's own current event, so the value written below is what the
        // call reads.
        OrvixEngine::Event event{};
        event.m_Ptr = &gui.GetCurrentEvent();
        gui.GetCurrentEvent().type = 7;
        OrvixEngine::CallInternal<Calls::Event_get_type>(&event); // the first call resolves
        for (auto _ : state)
        {
            // Passing the pointer through DoNotOptimize on each pass stops the compiler from
            // treating it as a known constant and moving work out of the loop.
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
            // The pointer escapes on each pass, so the field has to be loaded again from memory
            // instead of once before the loop.
            benchmark::DoNotOptimize(current);
            benchmark::DoNotOptimize(current->type);
        }
    }

    // Can be called by several benchmarks in one process: the runtime check makes later calls do
    // nothing, and the internal calls are registered together with the first start.
    void StartScripts()
    {
        if (!Tarmic::RuntimeIsRunning())
        {
            InitializeScriptRuntime(nullptr, "", 0, nullptr);
            RegisterScriptAPIInternalCalls();
        }
    }

    void EventCurrentTypeFromScript(benchmark::State& state)
    {
        StartScripts();
        // Runs before the loop, so that get_current has an event to return. The type is written to
        // the native event afterwards, with the same value as in the other two event benchmarks.
        OrvixEngine::Event::Internal_MakeMasterEventCurrent();
        GetIMGUIState().GetCurrentEvent().type = 7;
        for (auto _ : state)
            benchmark::DoNotOptimize(OrvixEngine::Event::get_current()->get_type());
    }

    // The table's own names, as the parser stores them.
    std::vector<TarmicString*> KeyNames()
    {
        StartScripts();
        // The parse is made for its side effect and its result is dropped: keyNameTable is read
        // only after the parser has run once.
        OrvixEngine::Event::ParseKeyEvent(Tarmic::StringNew(u"home"));
        OrvixEngine::Event::KeyNameTable* table = OrvixEngine::Event::keyNameTable;
        // Holds the table's own string pointers, not copies of the text.
        std::vector<TarmicString*> names;
        // Reads the first get_Count() slots of the key array, which relies on the names being
        // packed from index 0 with no gaps.
        for (int32_t i = 0; i < table->get_Count(); ++i)
            names.push_back(table->_keys->Data()[i]);
        return names;
    }

    // One pass parses each name once. Counting iterations times names as items makes the reported
    // rate one per name, comparable with the map benchmark.
    void ParseKeyEventOfEveryName(benchmark::State& state)
    {
        const std::vector<TarmicString*> names = KeyNames();
        for (auto _ : state)
            for (TarmicString* name : names)
                benchmark::DoNotOptimize(OrvixEngine::Event::ParseKeyEvent(name));
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
    }

    void UnorderedMapOfEveryName(benchmark::State& state)
    {
        std::unordered_map<std::string, int32_t> table;
        std::vector<std::string> names;
        for (TarmicString* name : KeyNames())
        {
            names.push_back(Tarmic::StringToUTF8(name));
            // The size is read before the insertion, so the names are numbered 0, 1, 2 and so on.
            // The map copies the key, so later growth of the names vector cannot disturb it.
            table.emplace(names.back(), int32_t(table.size()));
        }
        for (auto _ : state)
            for (const std::string& name : names)
                benchmark::DoNotOptimize(table.find(name));
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
    }

    BENCHMARK(EventTypeThroughInternalCall);
    BENCHMARK(EventCurrentTypeFromScript);
    BENCHMARK(EventTypeNative);
    BENCHMARK(ParseKeyEventOfEveryName);
    BENCHMARK(UnorderedMapOfEveryName);
}

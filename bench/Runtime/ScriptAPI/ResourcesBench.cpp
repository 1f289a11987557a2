// Resources.Load of a text asset by a mixed-case path, among 16 to 4096 resources, beside the
// native lookup it wraps: the resource manager's path range and the stored reference.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <string>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TextAsset.h"
#include "Scripts/Engine/Resources.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    int SilentResourcesConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // Owns the script runtime set-up and the resource manager whose path table the benchmarks
    // search. GetTable keeps one instance for the whole process.
    struct Table
    {
        ResourceManager* resources = nullptr;

        Table()
        {
            // Console output is silenced during set-up and the hook is taken off at the end of the
            // constructor.
            SetConsolePrintHook(&SilentResourcesConsole);
            RegisterEngineClassesForTools();
            InitializeScriptRuntime(nullptr, "", 0, nullptr);
            RegisterScriptAPIInternalCalls();
            TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            manager->GetAssemblyNames() = { "OrvixEngine.dll" };
            SetManagerInContext(kTarmicManagerSlot, manager);
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            resources = static_cast<ResourceManager*>(Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            // Placing the manager in its context slot lets Resources.Load use the same table that
            // the native benchmark reaches through the resources field.
            SetManagerInContext(kResourceManagerSlot, resources);
            SetConsolePrintHook(nullptr);
        }

        // Fills the table up to count entries, "levels/level<i>" each a text asset.
        void Grow(int64_t count)
        {
            // Starts at the present size, so only what is lacking is added. Growing from 16 to
            // 4096 adds the indices 16 to 4095, and a count at or below the present size adds
            // nothing.
            for (int64_t i = static_cast<int64_t>(resources->GetContainer().size()); i < count; ++i)
            {
                Object* asset = Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateNormal);
                asset->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
                resources->AddResource("levels/level" + std::to_string(i), PPtr<Object>(asset));
            }
        }
    };

    // The table is created on the first call and then kept, and each call asks it to grow to the
    // requested count.
    Table& GetTable(int64_t count)
    {
        static Table* s_Table = new Table();
        s_Table->Grow(count);
        return *s_Table;
    }

    void LoadScript(benchmark::State& state)
    {
        GetTable(state.range(0));
        // Differs in case from the stored "levels/level7", so the lookup has to ignore case to
        // find it. Index 7 exists even in the smallest table, which holds 0 to 15.
        TarmicString* path = Tarmic::StringNewUTF8("Levels/Level7");
        // The path string and the type are made before the loop, so their cost stays out of the
        // timing.
        System::Type* type = OrvixEngine::TypeOf<OrvixEngine::TextAsset>();
        for (auto _ : state)
            benchmark::DoNotOptimize(OrvixEngine::Resources::Load(path, type));
        state.SetLabel(std::to_string(state.range(0)) + " resources");
    }

    void LoadNative(benchmark::State& state)
    {
        Table& table = GetTable(state.range(0));
        const std::string path = "Levels/Level7";
        for (auto _ : state)
        {
            Object* found = nullptr;
            // Takes the first entry in the path's range that yields an object and then stops.
            // Reading it->second turns the stored reference into a pointer, which is part of the
            // timed work. An empty range leaves found null.
            for (auto [it, end] = table.resources->GetPathRange(path); it != end && found == nullptr; ++it)
                found = it->second;
            benchmark::DoNotOptimize(found);
        }
        state.SetLabel(std::to_string(state.range(0)) + " resources");
    }
}

BENCHMARK(LoadScript)->Name("BM_ResourcesLoad/Orvix")->Arg(16)->Arg(4096);
BENCHMARK(LoadNative)->Name("BM_ResourcesLoad/ResourceManagerPathRange")->Arg(16)->Arg(4096);

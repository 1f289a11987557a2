// One block mixed through a script filter whose "OnAudioFilterRead" does nothing beside the same
// block mixed with the filter bypassed: the cost of the array copy-in, the script call and the
// copy-back.
#include <benchmark/benchmark.h>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/Object.h"

namespace AudioFilterBench
{
    struct EmptyFilter : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(EmptyFilter, OrvixEngine::TarmicBehaviour, "AudioFilterBench", "EmptyFilter")
        TARMIC_METHOD(OnAudioFilterRead)

        void OnAudioFilterRead(Tarmic::Array<float>*, int32_t) {}
    };
}

TARMIC_REGISTER_CLASS("AudioFilterBench.dll", AudioFilterBench::EmptyFilter)

namespace
{
    constexpr unsigned int kBlock = 1024;

    // The script runtime, the classes and a scripting manager that knows the common classes; once.
    void EnsureScripts()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ScriptingRuntimeStart("Data/Managed");
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        RegisterAudioClasses(registry);
        registry.RegisterClassCallback(TarmicBehaviour::kClassID, &RegisterObjectClass<TarmicBehaviour>, nullptr, nullptr, nullptr);
        registry.BuildClassTables();
        GetManagerContext().Initialize();
        TarmicManager* manager = new TarmicManager(kMemBaseObject);
        manager->GetAssemblyNames() = { "OrvixEngine.dll", "AudioFilterBench.dll" };
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(kTarmicManagerSlot, manager);
    }

    void MixWithFilter(benchmark::State& state, bool bypassed)
    {
        EnsureScripts();
        SetAudioSteppedOutputRate(1000);
        AudioManager manager(kMemBaseObject);
        SetManagerInContext(kAudioManagerSlot, &manager);
        manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
        behaviour->SetScriptClass(AudioFilterBench::EmptyFilter::Class(), nullptr);
        {
            AudioCustomFilter filter(behaviour);
            AudioKit::DSP* dsp = filter.GetDSP();
            manager.GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr);
            dsp->setBypass(bypassed);
            AudioKit::System* system = manager.GetFMODSystem();
            // The capture is drained every block (its storage goes back and forth), so it never
            // fills up and starts moving its contents.
            std::vector<float> drained;
            for (auto _ : state)
            {
                system->mixFrames(kBlock);
                system->takeOutputCapture(drained);
            }
        }
        DestroySingleObject(behaviour);
        manager.CleanupBeforeDestroy();
        SetManagerInContext(kAudioManagerSlot, nullptr);
        SetAudioSteppedOutputRate(0);
    }

    void BM_ScriptFilterBlock_Orvix(benchmark::State& state) { MixWithFilter(state, false); }
    BENCHMARK(BM_ScriptFilterBlock_Orvix);

    void BM_ScriptFilterBlock_WithoutFilter(benchmark::State& state) { MixWithFilter(state, true); }
    BENCHMARK(BM_ScriptFilterBlock_WithoutFilter);
}

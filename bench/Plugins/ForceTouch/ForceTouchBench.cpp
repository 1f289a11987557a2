// The force-touch plug-in's script read of 10 live touches (export, copy into script memory, decode
// into the shared list) beside a memcpy of the same 360 bytes into a preallocated array.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Plugins/ForceTouch/AlternativeInput.h"
#include "Plugins/ForceTouch/ForceTouchPlugin.h"

namespace
{
    constexpr int kTouches = 10;

    void BM_ForceTouchGetTouches_Ours(benchmark::State& state)
    {
        static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Force Touch Bench Domain", "" });
        (void)s_Started;
        AlternativeInput::TouchTable& table = AlternativeInput::Instance().Touches();
        table.clear();
        for (int i = 0; i < kTouches; ++i)
        {
            HostTouch touch;
            touch.identity = uintptr_t(i + 1);
            touch.locationX = float(10 * i);
            touch.locationY = float(5 * i);
            touch.answersForce = true;
            touch.force = 0.5f;
            touch.maximumPossibleForce = 6.67f;
            table.emplace(std::to_string(1000 + i), touch);
        }
        for (auto _ : state)
        {
            OrvixPlugins::ForceTouchList* list = OrvixPlugins::ForceTouchPlugin::GetTouches();
            benchmark::DoNotOptimize(list);
        }
        table.clear();
    }
    BENCHMARK(BM_ForceTouchGetTouches_Ours);

    void BM_ForceTouchGetTouches_Memcpy(benchmark::State& state)
    {
        std::vector<unsigned char> source(kTouches * kForceTouchRecordSize, 7);
        std::vector<unsigned char> target(source.size());
        for (auto _ : state)
        {
            std::memcpy(target.data(), source.data(), source.size());
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
    }
    BENCHMARK(BM_ForceTouchGetTouches_Memcpy);
}

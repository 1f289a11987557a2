// One frame of 200 moving objects: the timeline with a per-step message each, delivered by name
// through a handler table as the script layer delivers it, beside a loop that eases and writes the
// same positions and calls the same handler directly.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Services/Tween/TweenEase.h"
#include "Platform/Services/Tween/TweenTimeline.h"

namespace
{
    constexpr int kObjects = 200;
    constexpr float kFrame = 1.0f / 60.0f;

    // Stands in for the scene. Target ids run from 1 to kObjects and index the vectors directly,
    // so these have 201 entries and slot 0 stays unused. Property and space are ignored: all reads
    // and writes go to positions.
    struct World : Tween::TargetAccess
    {
        World() : positions(kObjects + 1), steps(kObjects + 1, 0.0f)
        {
            handlers["OnStep"] = &World::OnStep;
        }
        bool IsAlive(Tween::TargetId) override { return true; }
        Tween::Vec3 Read(Tween::TargetId target, Tween::Property, Tween::Space) override { return positions[target]; }
        void Write(Tween::TargetId target, Tween::Property, Tween::Space, const Tween::Vec3& value) override { positions[target] = value; }
        // Looks the handler up by its name on each message, which is the cost that the direct loop
        // avoids. An unknown name is silently dropped, and just the x component reaches the
        // handler.
        void Send(Tween::TargetId receiver, const std::string& message, const Tween::MessageValue& value) override
        {
            const auto found = handlers.find(message);
            if (found != handlers.end())
                (this->*found->second)(receiver, value.x);
        }
        void OnStep(Tween::TargetId receiver, float progress) { steps[receiver] = progress; }

        std::vector<Tween::Vec3> positions;
        std::vector<float> steps;
        std::unordered_map<std::string, void (World::*)(Tween::TargetId, float)> handlers;
    };

    void BM_TweenFrame_Timeline(benchmark::State& state)
    {
        World world;
        Tween::Timeline timeline;
        for (int i = 1; i <= kObjects; ++i)
        {
            Tween::TweenSettings settings;
            settings.target = i;
            settings.to = { static_cast<float>(i), 1.0f, 2.0f };
            // One leg takes two seconds, or 120 frames. Ping-pong looping keeps all the tweens
            // running however many iterations the benchmark chooses, so the load doesn't fade.
            settings.duration = 2.0f;
            settings.loop = Tween::kLoopPingPong;
            settings.stepMessage = "OnStep";
            timeline.Add(settings);
        }
        for (auto _ : state)
            timeline.Advance(world, kFrame, kFrame);
        benchmark::DoNotOptimize(world.positions.data());
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjects);
    }
    BENCHMARK(BM_TweenFrame_Timeline)->Name("BM_TweenFrame/Timeline");

    void BM_TweenFrame_Direct(benchmark::State& state)
    {
        World world;
        std::vector<Tween::Vec3> starts(kObjects + 1);
        double elapsed = 0.0;
        for (auto _ : state)
        {
            elapsed += kFrame;
            // The 2.0 is the same duration the timeline's tweens use; the two must change
            // together.
            const double cycles = elapsed / 2.0;
            const double whole = static_cast<double>(static_cast<int64_t>(cycles));
            double phase = cycles - whole;
            // Odd cycles run backwards. At 2.5 s cycles is 1.25, so the phase of 0.25 becomes
            // 0.75, on the way back to the start.
            if (static_cast<int64_t>(whole) % 2 == 1)
                phase = 1.0 - phase;
            // All objects share one phase, so the easing is computed once per frame and not per
            // object.
            const float eased = Tween::Ease(Tween::kDefaultEase, static_cast<float>(phase));
            for (int i = 1; i <= kObjects; ++i)
            {
                const Tween::Vec3& a = starts[i];
                const Tween::Vec3 b{ static_cast<float>(i), 1.0f, 2.0f };
                // Interpolates from the fixed start, not from the current position, so rounding
                // errors don't build up over the frames.
                world.positions[i] = { a.x + (b.x - a.x) * eased, a.y + (b.y - a.y) * eased, a.z + (b.z - a.z) * eased };
                world.OnStep(i, eased);
            }
        }
        benchmark::DoNotOptimize(world.positions.data());
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjects);
    }
    BENCHMARK(BM_TweenFrame_Direct)->Name("BM_TweenFrame/Direct");
}

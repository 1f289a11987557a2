// An axis read by name beside a lookup of the same names in a std::unordered_map<std::string>, and
// one frame of touches (the fingers' moves, the snapshot, the mouse made from it) for 10 and 128
// fingers beside a plain memcpy of the touch pool.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchInput.h"

namespace
{
    // Times input work against plain standard-library work, inside an engine setup that lasts for
    // one benchmark. InputWorld puts an input manager, a screen and a touch view into the engine's
    // global slots and clears those slots when it is destroyed, so two worlds must not live at
    // once. The axis benchmarks cycle through the names below. The touch benchmark sends its
    // fingers through UpdateTouches, SnapshotTouches and NewFrame, in that order, on every
    // iteration.
    const char* const kAxisNames[] = { "Horizontal", "Vertical", "Fire1", "Mouse X", "Submit", "Cancel" };

    struct InputWorld
    {
        InputWorld()
        {
            // The destructor does not undo this, so a later world finds the map built and skips
            // the work.
            if (!IsKeyNameMapBuilt())
                BuildKeyNameMap();
            input = new InputManager(kMemInput);
            SetManagerInContext(kInputManagerSlot, input);
            SetScreenManager(&screen);
            SetScreenSize(1024, 768);
            SetEngineTouchView(&view);
            ResetInputOnGraphicsStart();
            SetTouchSnapshotFollowUp(&AfterTouchSnapshot);
        }
        ~InputWorld()
        {
            // The globals let go of the view, the screen and the manager before any of those
            // objects is destroyed; input is deleted only once its slot is null.
            SetTouchSnapshotFollowUp(nullptr);
            ResetInputState();
            SetEngineTouchView(nullptr);
            SetScreenManager(nullptr);
            SetManagerInContext(kInputManagerSlot, nullptr);
            delete input;
        }

        InputManager* input;
        ScreenManagerIPhone screen;
        // Its address goes to SetEngineTouchView and into every touch of the touch benchmark, so a
        // world must stay where it was constructed.
        TouchView view = { 0.0f, 0.0f, 1024.0f, 768.0f };
    };

    void BM_AxisByName_Orvix(benchmark::State& state)
    {
        InputWorld world;
        size_t i = 0;
        // The 6 is the length of kAxisNames and has to change with it.
        for (auto _ : state)
            benchmark::DoNotOptimize(world.input->GetAxis(kAxisNames[i++ % 6]));
    }
    BENCHMARK(BM_AxisByName_Orvix);

    void BM_AxisByName_UnorderedMap(benchmark::State& state)
    {
        std::unordered_map<std::string, float> axes;
        // Needed only for its axis names; the timed lookups do not use the input manager.
        InputWorld world;
        for (const InputAxis& axis : world.input->GetAxes())
            axes[std::string(axis.GetName().data(), axis.GetName().size())] = 0.0f;
        size_t i = 0;
        // The map's key is a std::string, so each find first builds one from the C string, and
        // that cost is part of the timing.
        for (auto _ : state)
            benchmark::DoNotOptimize(axes.find(kAxisNames[i++ % 6]));
    }
    BENCHMARK(BM_AxisByName_UnorderedMap);

    void BM_TouchFrame_Orvix(benchmark::State& state)
    {
        InputWorld world;
        const size_t count = size_t(state.range(0));
        std::vector<PlatformTouch> touches(count);
        for (size_t f = 0; f < count; ++f)
        {
            PlatformTouch& touch = touches[f];
            touch = {};
            // Counting from 1 gives each finger its own non-zero identity.
            touch.identity = f + 1;
            touch.view = &world.view;
            touch.phase = kTouchBegan;
            // Finger 9 starts at (63, 45) and finger 127 at (889, 635), so even 128 fingers all
            // get different places.
            touch.locationX = touch.previousLocationX = float(f * 7 % 1024);
            touch.locationY = touch.previousLocationY = float(f * 5 % 768);
            touch.tapCount = 1;
        }
        // The fingers begin and are snapshotted once before timing, so the loop sees only moves.
        UpdateTouches(touches.data(), count, touches.data(), count);
        SnapshotTouches();
        for (PlatformTouch& touch : touches)
            touch.phase = kTouchMoved;
        float step = 1.0f;
        for (auto _ : state)
        {
            for (PlatformTouch& touch : touches)
            {
                touch.previousLocationX = touch.locationX;
                touch.locationX += step;
            }
            // The fingers step one unit right and then one unit back, so they stay within a unit
            // of their start however many iterations run.
            step = -step;
            UpdateTouches(touches.data(), count, touches.data(), count);
            SnapshotTouches();
            GetGUIEventManager().Clear();
            world.input->NewFrame();
            benchmark::DoNotOptimize(GetTouchCount());
        }
        // A timing taken with fewer fingers would look too good, so a wrong final count turns the
        // result into an error.
        if (GetTouchCount() != count)
            state.SkipWithError("a finger was lost");
    }
    BENCHMARK(BM_TouchFrame_Orvix)->Arg(10)->Arg(128);

    void BM_TouchFrame_Memcpy(benchmark::State& state)
    {
        std::vector<TouchRecord> pool(kTouchPoolSize);
        std::vector<TouchRecord> snapshot(kTouchPoolSize);
        // Only the label uses the count; both runs copy the same kTouchPoolSize records.
        const size_t count = size_t(state.range(0));
        for (auto _ : state)
        {
            std::memcpy(snapshot.data(), pool.data(), sizeof(TouchRecord) * kTouchPoolSize);
            benchmark::DoNotOptimize(snapshot.data());
            benchmark::ClobberMemory();
        }
        state.SetLabel(std::to_string(count) + " fingers: the whole pool");
    }
    BENCHMARK(BM_TouchFrame_Memcpy)->Arg(10)->Arg(128);
}

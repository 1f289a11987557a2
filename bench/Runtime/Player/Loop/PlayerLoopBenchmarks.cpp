// One batch-mode player-loop pass with every hook slot empty, beside a loop that only tests the
// same hook slots for null: what the pass costs over its hook checks.
#include <benchmark/benchmark.h>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/PreloadManager.h"

namespace
{
    // The core managers a pass reads, in their context slots, and the null device.
    class LoopWorld
    {
    public:
        LoopWorld()
            : m_Time(kMemBaseObject)
            , m_DelayedCalls(kMemBaseObject)
            , m_Input(PrepareInput())
            , m_BuildSettings(kMemBaseObject)
        {
            m_BuildSettings.usesOnMouseEvents = false;
            SetManagerInContext(kTimeManagerSlot, &m_Time);
            SetManagerInContext(kDelayedCallManagerSlot, &m_DelayedCalls);
            SetManagerInContext(kInputManagerSlot, &m_Input);
            SetManagerInContext(kBuildSettingsSlot, &m_BuildSettings);
            SetScreenManager(&m_Screen);
            RenderManager::CreateRenderManager();
            SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
            GetPlayerLoopCallbacks() = PlayerLoopCallbacks();
        }

        ~LoopWorld()
        {
            DestroyGfxDevice();
            RenderManager::DestroyRenderManager();
            StopAndDeletePreloadManager();
            SetScreenManager(nullptr);
            for (int32_t slot : { kTimeManagerSlot, kDelayedCallManagerSlot, kInputManagerSlot, kBuildSettingsSlot })
                SetManagerInContext(slot, nullptr);
        }

    private:
        static MemLabelId PrepareInput()
        {
            InputManager::InitializeClass();
            return kMemBaseObject;
        }

        TimeManager m_Time;
        DelayedCallManager m_DelayedCalls;
        InputManager m_Input;
        BuildSettings m_BuildSettings;
        // A screen of a fixed size: the platform supplies the size.
        struct FixedScreen : ScreenManager
        {
            int32_t GetWidth() override { return 640; }
            int32_t GetHeight() override { return 360; }
        };
        FixedScreen m_Screen;
    };

    void BM_PlayerLoopPass_Orvix(benchmark::State& state)
    {
        LoopWorld world;
        for (auto _ : state)
            PlayerLoop(true, false, nullptr);
    }
    BENCHMARK(BM_PlayerLoopPass_Orvix);

    inline void CallIfSet(PlayerLoopCallbacks::Hook hook)
    {
        if (hook != nullptr)
            hook();
    }

    // The 19 hook points a batch pass without rendering and without a fixed step reaches, read from
    // the same global table in the same order.
    void BM_PlayerLoopPass_NullCheckedHooks(benchmark::State& state)
    {
        PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
        callbacks = PlayerLoopCallbacks();
        for (auto _ : state)
        {
            // The table is read afresh each pass, as the loop does.
            benchmark::ClobberMemory();
            CallIfSet(callbacks.TextUpdate);
            CallIfSet(callbacks.UICanvasUpdate);
            CallIfSet(callbacks.DirectorBeginFrame);
            CallIfSet(callbacks.PhysicsInterpolation);
            CallIfSet(callbacks.Physics2DUpdate);
            CallIfSet(callbacks.IMGUIUpdate);
            CallIfSet(callbacks.VegetationWindUpdate);
            CallIfSet(callbacks.DirectorPhase2);
            CallIfSet(callbacks.DirectorPhase3);
            CallIfSet(callbacks.DirectorPhase4);
            CallIfSet(callbacks.ParticlesUpdate);
            CallIfSet(callbacks.UICanvasUpdate);
            CallIfSet(callbacks.UICanvasLateUpdate);
            CallIfSet(callbacks.UIWillRenderCanvases);
            CallIfSet(callbacks.DirectorPhase5);
            CallIfSet(callbacks.ParticlesLateUpdate);
            CallIfSet(callbacks.GIUpdate);
            CallIfSet(callbacks.UIBeforeJobsComplete);
            CallIfSet(callbacks.UIAfterJobsComplete);
        }
    }
    BENCHMARK(BM_PlayerLoopPass_NullCheckedHooks);
}

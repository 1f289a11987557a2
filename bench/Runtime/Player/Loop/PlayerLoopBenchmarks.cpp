// One batch-mode player-loop pass with no module started, beside a loop that only calls the same
// module steps by name: what the pass costs over its module steps.
#include <benchmark/benchmark.h>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/IMGUIModule/IMGUIModule.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Meshes/TreeWind.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/UI/CanvasManager.h"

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

    // The 20 module steps a batch pass without rendering and without a fixed step reaches, called
    // by name in the same order with no module started, as in the pass beside it.
    void BM_PlayerLoopPass_ModuleStepsAlone(benchmark::State& state)
    {
        LoopWorld world;
        for (auto _ : state)
        {
            TextRenderingPrivate::TextRenderingModule::CollectGarbage();
            UI::CanvasManager::UpdateRectTransforms();
            DirectorManager::BeginFrame();
            PhysicsInterpolationCallback();
            Physics2DUpdateCallback();
            IMGUIModule::ProcessEvents();
            TreeWindManager::UpdateWind();
            DirectorManager::UpdatePhase(2);
            DirectorManager::UpdatePhase(3);
            DirectorManager::UpdatePhase(4);
            ParticlesModule::Update();
            UI::CanvasManager::UpdateRectTransforms();
            UI::CanvasManager::PlaceCanvasesInFrontOfCameras();
            UI::CanvasManager::WillRenderCanvases();
            DirectorManager::UpdatePhase(5);
            ParticlesModule::LateUpdate();
            EnlightenFrameHook();
            UI::CanvasManager::AddWorldCanvases();
            UI::CanvasManager::AddCameraCanvases();
            benchmark::ClobberMemory();
        }
    }
    BENCHMARK(BM_PlayerLoopPass_ModuleStepsAlone);
}

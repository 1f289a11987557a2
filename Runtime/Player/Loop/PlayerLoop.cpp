// One frame of the engine, step by step in its fixed order, and the pass the app shell drives.
#include "Runtime/Player/Loop/PlayerLoop.h"

#include <cmath>
#include <cstdlib>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/MainThreadJobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IAudio.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/GameCenterCallbacks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Platform/iOS/PlatformEvents.h"
#include "Runtime/Platform/iOS/ScreenCapture.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Player/Loop/PlayerLoopSupport.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Startup/EngineStartup.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Tarmic/CommonScriptMethods.h"
#include "Runtime/Tarmic/QueuedSendMessages.h"
#include "Runtime/Textures/RenderBufferManager.h"

using PlayerLoopSupport::CallHook;
using PlayerLoopSupport::IsDeviceUsable;
using PlayerLoopSupport::ReportMissing;

namespace
{
    FrameTimingStats s_FrameTimingStats;
    bool s_InsidePlayerLoop = false;
    PlayerExitFunction s_ExitFunction = nullptr;
    PlayerShutdownFunction s_ShutdownFunction = nullptr;

    // Free temporary render textures released more than this many frames ago are destroyed: one a
    // camera or an effect takes every frame, or every few frames, stays in the pool.
    constexpr int32_t kUnusedRenderBufferFrames = 15;
    // The script side's mouse-event dispatch is told the player has a mouse to report.
    constexpr int32_t kMouseUsed = 1;

    // Clears the re-entry guard on every way out of the frame.
    struct InsideLoopScope
    {
        InsideLoopScope() { s_InsidePlayerLoop = true; }
        ~InsideLoopScope() { s_InsidePlayerLoop = false; }
        InsideLoopScope(const InsideLoopScope&) = delete;
        InsideLoopScope& operator=(const InsideLoopScope&) = delete;
    };

    // Adds the ticks between construction and destruction to one field.
    class TimedSection
    {
    public:
        explicit TimedSection(uint64_t& field) : m_Field(field), m_Start(GetPlayerLoopTicks()) {}
        ~TimedSection() { m_Field += GetPlayerLoopTicks() - m_Start; }
        TimedSection(const TimedSection&) = delete;
        TimedSection& operator=(const TimedSection&) = delete;

    private:
        uint64_t& m_Field;
        uint64_t m_Start;
    };

    void UpdateDelayedCalls(DelayedCallManager* calls, int32_t passMask)
    {
        if (calls == nullptr)
        {
            ReportMissing("delayed call manager");
            return;
        }
        TimedSection timed(s_FrameTimingStats.delayedCallTicks);
        calls->Update(passMask);
    }

    // The network managers are optional: a slot without a game manager is skipped.
    GameManager* GetOptionalGameManager(int32_t slot)
    {
        Object* manager = GetManagerFromContext(slot);
        if (manager == nullptr || !manager->IsDerivedFromClassID(GameManager::kClassID))
            return nullptr;
        return static_cast<GameManager*>(manager);
    }

    void RunFixedSteps(TimeManager* timeManager, DelayedCallManager* calls)
    {
        const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
        uint32_t steps = 0;
        if (timeManager == nullptr)
            ReportMissing("time manager");
        while (timeManager != nullptr && timeManager->StepFixedTime())
        {
            CallHook(callbacks.DirectorBeginFixedStep);
            if (steps == 0)
                CallHook(callbacks.PhysicsResetInterpolation);
            if (IAudio* audio = GetIAudio())
                audio->FixedUpdate();
            {
                TimedSection timed(s_FrameTimingStats.fixedBehaviourTicks);
                GetFixedBehaviourManager().Update();
                CallHook(callbacks.DirectorPhase0);
            }
            {
                TimedSection timed(s_FrameTimingStats.physicsTicks);
                CallHook(callbacks.PhysicsFixedUpdate);
                CallHook(callbacks.Physics2DFixedUpdate);
            }
            CallHook(callbacks.DirectorPhase1);
            UpdateDelayedCalls(calls, kDelayedCallFixedStep);
            ++steps;
        }
        s_FrameTimingStats.fixedStepCount = steps;
    }
}

FrameTimingStats& GetFrameTimingStats()
{
    return s_FrameTimingStats;
}

void SetPlayerExitFunction(PlayerExitFunction function)
{
    s_ExitFunction = function;
}

void SetPlayerShutdownFunction(PlayerShutdownFunction function)
{
    s_ShutdownFunction = function;
}

void PlayerLoop(bool batchMode, bool performRendering, IPlayerLoopExtraUpdater* extraUpdater)
{
    // Time advances even for a frame that is refused or skipped below.
    UpdateFrameTime();

    if (s_InsidePlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return;
    }
    InsideLoopScope insideLoop;

    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
    {
        ReportMissing("graphics device");
        return;
    }
    if (!device->IsValidState() && !device->HandleInvalidState())
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        return;
    }

    const PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        ReportMissing("input manager");
    TimeManager* timeManager = GetTimeManagerPtr();
    DelayedCallManager* calls = GetDelayedCallManagerPtr();

    if (!batchMode)
        UpdateMouseInsideScreen();
    UpdateAllWWW();
    GetPreloadManager().UpdatePreloading();
    if (performRendering)
        GetRendererScene().BeginFrame();
    if (RenderBufferManager* renderBuffers = GetRenderBufferManagerPtr())
        renderBuffers->GarbageCollect(kUnusedRenderBufferFrames);
    CallHook(callbacks.TextUpdate);
    CallHook(callbacks.UICanvasUpdate);
    if (input != nullptr)
        input->ProcessInput();
    UpdateDelayedCalls(calls, kDelayedCallBeforeFixedSteps);
    if (timeManager != nullptr && std::fabs(timeManager->GetTimeScale()) <= 1e-6f)
        CallHook(callbacks.PhysicsPaused);
    DeliverPlatformEvents();
    ExecuteMainThreadJobs();
    CallHook(callbacks.DirectorBeginFrame);

    RunFixedSteps(timeManager, calls);

    CallHook(callbacks.PhysicsInterpolation);
    CallHook(callbacks.Physics2DUpdate);
    // A text field that takes the keyboard during this frame releases all held input at its end.
    const bool focusBefore = input != nullptr && input->GetFocusFlag();
    CallHook(callbacks.IMGUIUpdate);
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    if (buildSettings == nullptr)
        ReportMissing("build settings");
    else if (buildSettings->usesOnMouseEvents)
        InvokeDoSendMouseEvents(kMouseUsed);
    CallHook(callbacks.VegetationWindUpdate);
    {
        TimedSection timed(s_FrameTimingStats.behaviourTicks);
        GetBehaviourManager().Update();
        CallHook(callbacks.DirectorPhase2);
    }
    UpdateDelayedCalls(calls, kDelayedCallFrame);
    {
        TimedSection timed(s_FrameTimingStats.animationTicks);
        CallHook(callbacks.DirectorPhase3);
        CallHook(callbacks.DirectorPhase4);
    }
    if (GameManager* network = GetOptionalGameManager(kNetworkManagerSlot))
        network->UpdateHook();
    if (GameManager* masterServer = GetOptionalGameManager(kMasterServerInterfaceSlot))
        masterServer->UpdateHook();
    InvokeNetworkingPerFrameUpdate();
    CallHook(callbacks.ParticlesUpdate);
    {
        TimedSection timed(s_FrameTimingStats.behaviourTicks);
        GetLateBehaviourManager().Update();
        CallHook(callbacks.UICanvasUpdate);
        CallHook(callbacks.UICanvasLateUpdate);
        CallHook(callbacks.UIWillRenderCanvases);
        CallHook(callbacks.DirectorPhase5);
    }
    UpdateDelayedCalls(calls, kDelayedCallFrame);
    if (IAudio* audio = GetIAudio())
        audio->Update();
    if (performRendering && IsDeviceUsable())
        CallHook(callbacks.PhysicsDeformableMeshUpdate);
    CallHook(callbacks.ParticlesLateUpdate);
    if (ProceduralSystem* procedural = GetProceduralSystem())
        procedural->Update(false);
    RenderManager* renderManager = GetRenderManagerPtr();
    if (renderManager == nullptr)
        ReportMissing("render manager");
    else
        renderManager->UpdateAllRenderers();
    CallHook(callbacks.GIUpdate);
    if (extraUpdater != nullptr)
        extraUpdater->Update();
    if (performRendering && IsDeviceUsable())
    {
        TimedSection timed(s_FrameTimingStats.skinningTicks);
        SkinnedMeshRenderer::UpdateAllSkinning(SkinnedMeshRenderer::kSkinningPassRender, nullptr);
    }
    DeliverQueuedSendMessages(GetQueuedSendMessages());
    GetUpdateManager().Update();
    if (extraUpdater != nullptr)
        extraUpdater->Update();
    if (IAudio* audio = GetIAudio())
        audio->UpdateListedObjects();
    if (performRendering && IsDeviceUsable())
    {
        CallHook(callbacks.DirectorPhase6);
    }
    CallHook(callbacks.UIBeforeJobsComplete);
    CompleteAllJobs();
    CallHook(callbacks.UIAfterJobsComplete);

    if (performRendering)
    {
        TimedSection timed(s_FrameTimingStats.renderTicks);
        if (batchMode)
        {
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->SkipCameraRendering();
        }
        else
        {
            PlayerRender();
        }
        EndOfFrame();
        if (!batchMode)
        {
            // A hook may have replaced the device; the frame ends on the one installed now.
            if (GfxDevice* current = GetGfxDevicePtr())
                current->EndFrame();
            PresentFrame();
        }
    }

    // The frame is over: its intermediate renderers are dropped. Removals deferred by a cull were
    // completed after each camera.
    GetRendererScene().ClearIntermediateRenderers();
    if (input != nullptr)
        input->NewFrame();
    GetGUIEventManager().EndFrame();
    Shader::ProcessQueuedShaderChecks();
    if (input != nullptr && input->GetFocusFlag() && !focusBefore)
        input->ResetInput();
    GetMemoryManager().FrameMaintenance(false);
    DeliverGameCenterCallback();
    if (GfxDevice* current = GetGfxDevicePtr())
    {
        current->RecycleDynamicVBO();
        current->ResetFrameStats();
    }
}

void PlayerLoopOnce(bool batchMode)
{
    FrameTraceMark(batchMode ? "PlayerLoopOnce(true)" : "PlayerLoopOnce(false)");
    PlayerLoop(batchMode, !batchMode, nullptr);
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr || !input->GetShouldQuit())
        return;
    if (s_ShutdownFunction != nullptr)
        s_ShutdownFunction();
    else
        ShutdownEngine();
    // The shut-down waited for the capture's store; a capture the host asked for and did not get
    // must not end the run as a success.
    const int status = FinishScreenCaptures() ? 0 : 1;
    if (s_ExitFunction != nullptr)
        s_ExitFunction(status);
    else
        std::exit(status);
}

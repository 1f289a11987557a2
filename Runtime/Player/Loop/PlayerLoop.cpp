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
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/GameCenterCallbacks.h"
#include "Runtime/IMGUIModule/IMGUIModule.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Meshes/TreeWind.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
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
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/UI/CanvasManager.h"

using PlayerLoopSupport::IsDeviceUsable;
using PlayerLoopSupport::ReportMissing;

namespace
{
    FrameTimingStats s_FrameTimingStats;
    // True from the moment a frame gets past the recursion check until PlayerLoop returns, by
    // whichever return it takes.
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
        // Holds a reference, so the field must outlive the section. Because the destructor adds
        // instead of assigning, several sections can share a field; the sections of PlayerLoop
        // around the normal and the late behaviours both feed behaviourTicks.
        explicit TimedSection(uint64_t& field) : m_Field(field), m_Start(GetPlayerLoopTicks()) {}
        ~TimedSection() { m_Field += GetPlayerLoopTicks() - m_Start; }
        TimedSection(const TimedSection&) = delete;
        TimedSection& operator=(const TimedSection&) = delete;

    private:
        uint64_t& m_Field;
        uint64_t m_Start;
    };

    // Runs the delayed calls that passMask selects and charges their time to delayedCallTicks.
    // PlayerLoop uses it before the fixed steps and twice with kDelayedCallFrame, RunFixedSteps
    // once per step, so the field holds the sum of all these passes.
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
        // Looked up afresh in each frame, so a manager that enters or leaves its slot is noticed
        // by the next frame. The class check guards the cast below.
        Object* manager = GetManagerFromContext(slot);
        if (manager == nullptr || !manager->IsDerivedFromClassID(GameManager::kClassID))
            return nullptr;
        return static_cast<GameManager*>(manager);
    }

    // Runs as many fixed steps as StepFixedTime grants, which may be none. If it returns true
    // three times and then false, the body runs three times, the physics interpolation is reset in
    // the first only, and fixedStepCount becomes 3. Without a time manager the count is stored as
    // 0.
    void RunFixedSteps(TimeManager* timeManager, DelayedCallManager* calls)
    {
        uint32_t steps = 0;
        if (timeManager == nullptr)
            ReportMissing("time manager");
        while (timeManager != nullptr && timeManager->StepFixedTime())
        {
            ORVIX_FRAME_STEP(DirectorManager::BeginFixedStep());
            if (steps == 0)
                ORVIX_FRAME_STEP(PhysicsResetInterpolationCallback());
            if (IAudio* audio = GetIAudio())
                audio->FixedUpdate();
            {
                TimedSection timed(s_FrameTimingStats.fixedBehaviourTicks);
                // Within a step the fixed behaviours run before physics, so what they change is
                // there for the physics update of the same step. Director phase 0 is inside this
                // scope and counts as fixedBehaviourTicks; phase 1 follows physics and is not
                // timed.
                GetFixedBehaviourManager().Update();
                ORVIX_FRAME_STEP(DirectorManager::UpdatePhase(0));
            }
            {
                TimedSection timed(s_FrameTimingStats.physicsTicks);
                ORVIX_FRAME_STEP(PhysicsFixedUpdateCallback());
                ORVIX_FRAME_STEP(Physics2DFixedUpdateCallback());
            }
            ORVIX_FRAME_STEP(DirectorManager::UpdatePhase(1));
            // Called outside the scopes above, so its time is not counted twice.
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
    // Must stay below the recursion check. If a refused nested call built this object, its
    // destructor would clear the flag while the outer frame is still running, and the next nested
    // call would be let in.
    InsideLoopScope insideLoop;

    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
    {
        ReportMissing("graphics device");
        return;
    }
    // HandleInvalidState is tried only when the device reports an invalid state; if it returns
    // true the frame goes on as usual.
    if (!device->IsValidState() && !device->HandleInvalidState())
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        return;
    }

    InputManager* input = GetInputManagerPtr();
    // A missing input manager does not stop the frame. It is reported here, and the later steps
    // that use it just test for null.
    if (input == nullptr)
        ReportMissing("input manager");
    TimeManager* timeManager = GetTimeManagerPtr();
    DelayedCallManager* calls = GetDelayedCallManagerPtr();

    // Done before ProcessInput, so the flag is worked out from the mouse position the input
    // manager held at the start of the frame.
    if (!batchMode)
        UpdateMouseInsideScreen();
    UpdateAllWWW();
    GetPreloadManager().UpdatePreloading();
    // Only a rendering frame begins the scene's frame, whereas ClearIntermediateRenderers near the
    // end runs for every frame that gets that far.
    if (performRendering)
        GetRendererScene().BeginFrame();
    if (RenderBufferManager* renderBuffers = GetRenderBufferManagerPtr())
        renderBuffers->GarbageCollect(kUnusedRenderBufferFrames);
    ORVIX_FRAME_STEP(TextRenderingPrivate::TextRenderingModule::CollectGarbage());
    ORVIX_FRAME_STEP(UI::CanvasManager::UpdateRectTransforms());
    if (input != nullptr)
        input->ProcessInput();
    UpdateDelayedCalls(calls, kDelayedCallBeforeFixedSteps);
    // The tolerance makes a scale that is zero but for rounding count as paused: 0 and 0.0000005
    // call the physics pause step, 0.01 does not. The fixed-step loop below is still entered and
    // leaves the decision to StepFixedTime.
    if (timeManager != nullptr && std::fabs(timeManager->GetTimeScale()) <= 1e-6f)
        ORVIX_FRAME_STEP(PhysicsPausedCallback());
    DeliverPlatformEvents();
    ExecuteMainThreadJobs();
    ORVIX_FRAME_STEP(DirectorManager::BeginFrame());

    RunFixedSteps(timeManager, calls);

    ORVIX_FRAME_STEP(PhysicsInterpolationCallback());
    ORVIX_FRAME_STEP(Physics2DUpdateCallback());
    // A text field that takes the keyboard during this frame releases all held input at its end.
    const bool focusBefore = input != nullptr && input->GetFocusFlag();
    ORVIX_FRAME_STEP(IMGUIModule::ProcessEvents());
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    if (buildSettings == nullptr)
        ReportMissing("build settings");
    else if (buildSettings->usesOnMouseEvents)
        InvokeDoSendMouseEvents(kMouseUsed);
    ORVIX_FRAME_STEP(TreeWindManager::UpdateWind());
    {
        TimedSection timed(s_FrameTimingStats.behaviourTicks);
        GetBehaviourManager().Update();
        ORVIX_FRAME_STEP(DirectorManager::UpdatePhase(2));
    }
    // The same mask runs again after the late behaviours, so frame calls get two passes in each
    // frame.
    UpdateDelayedCalls(calls, kDelayedCallFrame);
    {
        TimedSection timed(s_FrameTimingStats.animationTicks);
        ORVIX_FRAME_STEP(DirectorManager::UpdatePhase(3));
        ORVIX_FRAME_STEP(DirectorManager::UpdatePhase(4));
    }
    if (GameManager* network = GetOptionalGameManager(kNetworkManagerSlot))
        network->UpdateHook();
    if (GameManager* masterServer = GetOptionalGameManager(kMasterServerInterfaceSlot))
        masterServer->UpdateHook();
    InvokeNetworkingPerFrameUpdate();
    ORVIX_FRAME_STEP(ParticlesModule::Update());
    {
        TimedSection timed(s_FrameTimingStats.behaviourTicks);
        GetLateBehaviourManager().Update();
        // Rect transforms were already updated early in the frame, but behaviours have run since
        // and may have changed them; they are brought up to date again before the canvases are
        // placed and prepared for rendering.
        ORVIX_FRAME_STEP(UI::CanvasManager::UpdateRectTransforms());
        ORVIX_FRAME_STEP(UI::CanvasManager::PlaceCanvasesInFrontOfCameras());
        ORVIX_FRAME_STEP(UI::CanvasManager::WillRenderCanvases());
        ORVIX_FRAME_STEP(DirectorManager::UpdatePhase(5));
    }
    UpdateDelayedCalls(calls, kDelayedCallFrame);
    if (IAudio* audio = GetIAudio())
        audio->Update();
    // The device is asked again before each step that needs it, instead of relying on the check at
    // the top, because the work in between may have left it invalid. Such a frame skips the step
    // and carries on.
    if (performRendering && IsDeviceUsable())
        ORVIX_FRAME_STEP(PhysicsClothCallback());
    ORVIX_FRAME_STEP(ParticlesModule::LateUpdate());
    if (ProceduralSystem* procedural = GetProceduralSystem())
        procedural->Update(false);
    RenderManager* renderManager = GetRenderManagerPtr();
    if (renderManager == nullptr)
        ReportMissing("render manager");
    else
        renderManager->UpdateAllRenderers();
    ORVIX_FRAME_STEP(EnlightenFrameHook());
    // First of two calls. This one comes after the renderers' update and before skinning; the
    // second follows the queued messages and the update manager. An updater must therefore
    // tolerate being run twice in a frame.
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
        ORVIX_FRAME_STEP(DirectorManager::UpdatePhase(6));
    }
    ORVIX_FRAME_STEP(UI::CanvasManager::AddWorldCanvases());
    // Jobs still running are finished here, after the world canvases are added and before the
    // camera canvases and the cameras' rendering.
    CompleteAllJobs();
    ORVIX_FRAME_STEP(UI::CanvasManager::AddCameraCanvases());

    if (performRendering)
    {
        TimedSection timed(s_FrameTimingStats.renderTicks);
        // Reached with batchMode set only when a caller asks PlayerLoop for both batch mode and
        // rendering; PlayerLoopOnce passes them as opposites. Cameras are skipped and nothing is
        // presented, but the end-of-frame calls still run.
        if (batchMode)
        {
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->SkipCameraRendering();
        }
        else
        {
            PlayerRender();
        }
        // Comes after the cameras and before EndFrame and the present, so the calls waiting for
        // the end of the frame run when its drawing is done but not yet shown.
        EndOfFrame();
        if (!batchMode)
        {
            // A hook may have replaced the device; the frame ends on the one installed now.
            if (GfxDevice* current = GetGfxDevicePtr())
                current->EndFrame();
            PresentFrame();
        }
    }
    else
    {
        // A frame that draws nothing still ends: what waits for the end of the frame (a coroutine's
        // WaitForEndOfFrame) goes on in batch mode as it does in a drawn frame.
        EndOfFrame();
    }

    // The frame is over: its intermediate renderers are dropped. Removals deferred by a cull were
    // completed after each camera.
    GetRendererScene().ClearIntermediateRenderers();
    // Has to follow everything that reads this frame's input, including the end-of-frame calls.
    if (input != nullptr)
        input->NewFrame();
    GetGUIEventManager().EndFrame();
    Shader::ProcessQueuedShaderChecks();
    // Only the change from false to true counts. A text field that held the keyboard when the
    // sample was taken does not reset input, so typing over many frames does not wipe the input
    // state each time.
    if (input != nullptr && input->GetFocusFlag() && !focusBefore)
        input->ResetInput();
    GetMemoryManager().FrameMaintenance(false);
    DeliverGameCenterCallback();
    // Fetched again because the pointer taken at the top may no longer be the installed device.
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
    // The flag is read after the frame, so a quit requested during it takes effect in this pass.
    // Without an input manager no quit is seen and the function returns to its caller.
    if (input == nullptr || !input->GetShouldQuit())
        return;
    // Runs before the exit status is worked out, since FinishScreenCaptures is to be asked only
    // once the shut-down is over.
    if (s_ShutdownFunction != nullptr)
        s_ShutdownFunction();
    else
        ShutdownEngine();
    // The shut-down waited for the capture's store; a capture the host asked for and did not get
    // must not end the run as a success.
    const int status = FinishScreenCaptures() ? 0 : 1;
    // An installed function may return, and PlayerLoopOnce then returns as after an ordinary
    // frame; std::exit does not come back.
    if (s_ExitFunction != nullptr)
        s_ExitFunction(status);
    else
        std::exit(status);
}

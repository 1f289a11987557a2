// A player-loop world for tests: the core managers in their context slots on a hand-driven clock,
// a recording graphics device and screen, a recorder of the frame's named steps, behaviours in each
// update manager and network managers that log their hooks. Everything observable lands in one
// trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "tests/Support/ManualClock.h"

typedef std::vector<std::string> Trace;

// What the loop did, in order.
Trace& LoopTrace();

// Records every mark of the frame trace (the loop's named steps, "ParticlesModule::Update()", and
// the render and present marks) and runs the action set for that name, if any, before the step
// itself runs. The fixture installs it; it stays until tear-down.
void InstallStepRecorder();
std::map<std::string, std::function<void()>>& StepActions();

// The null device with a lost switch; its frame operations are traced.
class TraceGfxDevice : public NullGfxDevice
{
public:
    TraceGfxDevice();

    bool IsValidState() override { return !lost; }
    bool HandleInvalidState() override;
    void BeginFrame() override;
    void EndFrame() override;
    void Present(const void* param) override;
    void ResetFrameStats() override;
    void SetInvertProjectionMatrix(bool enable) override;
    void SetSRGBWrite(bool enable) override;
    void SetStereoTarget(int32_t eye) override;
    void EndGeometryJobFrame() override;
    void RecycleDynamicVBO() override;

    bool lost = false;
    // What HandleInvalidState achieves: true brings the device back.
    bool recovers = false;
    // The step count the timing record held while the frame was presented.
    uint32_t stepsSeenAtPresent = 0xFFFFFFFFu;

};

// A screen of a set size and refresh rate that keeps the cursor settings (A shows the cursor, B
// locks it) the player sets.
class TestScreenManager : public ScreenManager
{
public:
    Resolution GetCurrentResolution() override { return Resolution{ width, height, refreshRate }; }
    int32_t GetWidth() override { return width; }
    int32_t GetHeight() override { return height; }
    bool GetSettingA() override { return showCursor; }
    void SetSettingA(bool value) override { showCursor = value; }
    bool GetSettingB() override { return cursorLock; }
    void SetSettingB(bool value) override { cursorLock = value; }

    bool showCursor = true;
    bool cursorLock = false;

    int32_t width = 320;
    int32_t height = 480;
    int32_t refreshRate = 60;
};

// Joins the chosen update managers; each call appends "<Kind> <label>".
class TraceBehaviour : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 311;
    static constexpr const char* kClassName = "TraceBehaviour";
    static constexpr bool kIsAbstract = false;

    explicit TraceBehaviour(MemLabelId label);
    int32_t GetClassIDVirtual() const override { return kClassID; }
    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    std::string m_Label;
    // The general update manager instead of the three frame managers.
    bool m_InUpdateManager = false;

private:
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedNode;
    BehaviourListNode m_LateNode;
};

// Stands in for the network manager and the master-server interface.
class TraceNetworkManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 312;
    static constexpr const char* kClassName = "TraceNetworkManager";
    static constexpr bool kIsAbstract = false;

    explicit TraceNetworkManager(MemLabelId label) : GlobalGameManager(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
    void UpdateHook() override { LoopTrace().push_back(m_Label + ".UpdateHook"); }
    void ShutdownHook() override { LoopTrace().push_back(m_Label + ".ShutdownHook"); }

    std::string m_Label;
};

class PlayerLoopTest : public testing::Test
{
protected:
    PlayerLoopTest();
    ~PlayerLoopTest() override;

    void SetUp() override;
    void TearDown() override;

    // Moves the real clock, then runs one pass.
    void Frame(double seconds, bool batchMode, bool performRendering, IPlayerLoopExtraUpdater* extra = nullptr);
    // Moves the real clock so that the frame clock ends lead seconds ahead of the fixed clock
    // (time scale 1), then runs one pass.
    void FrameAhead(double lead, bool batchMode, bool performRendering, IPlayerLoopExtraUpdater* extra = nullptr);
    // How far the frame clock is ahead of the fixed clock.
    double FixedLag() const { return timeManager.GetDynamicTime() - timeManager.GetFixedTime(); }

    // A game object with a trace behaviour of that label.
    TraceBehaviour& AddBehaviour(const char* label, bool inUpdateManager);
    GameObject& NewGameObject(const char* name);

    // Produces trace managers for the network manager and master-server slots; they log
    // "network.<hook>" and "master server.<hook>".
    void InstallNetworkManagers();

    // Queues a call that appends "delayed <text>" when it runs.
    void QueueDelayedCall(const char* text, int32_t mode, float delay = 0.0f);

    ManualClock clock;
    TimeManager timeManager;
    DelayedCallManager delayedCalls;
    InputManager input;
    BuildSettings buildSettings;
    TestScreenManager screen;
    TraceGfxDevice* device = nullptr;

private:
    std::vector<GameObject*> m_GameObjects;
    // Produced objects, destroyed at tear-down.
    std::vector<int32_t> m_OwnedObjects;
    Object* m_SavedSlots[kManagerSlotCount];
    ScreenManager* m_SavedScreen = nullptr;
};

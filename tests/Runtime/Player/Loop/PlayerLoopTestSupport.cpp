// The recorders, the traced device and the fixture of the player-loop tests.
#include "tests/Runtime/Player/Loop/PlayerLoopTestSupport.h"

#include <utility>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    Trace s_Trace;
    std::map<std::string, std::function<void()>> s_StepActions;

    void RecordStep(const char* step)
    {
        s_Trace.push_back(step);
        auto action = s_StepActions.find(step);
        if (action != s_StepActions.end())
        {
            // Copied first: the action may replace itself in the map.
            std::function<void()> run = action->second;
            run();
        }
    }

    void RecordDelayedCall(Object*, void* userData)
    {
        s_Trace.push_back(std::string("delayed ") + static_cast<const char*>(userData));
    }

    void PrepareInputClass()
    {
        static bool s_Prepared = false;
        if (!s_Prepared)
        {
            InputManager::InitializeClass();
            s_Prepared = true;
        }
    }

    MemLabelId InputLabel()
    {
        // The input manager's default axes need the key-name map before it is constructed.
        PrepareInputClass();
        return kMemBaseObject;
    }
}

Trace& LoopTrace()
{
    return s_Trace;
}

std::map<std::string, std::function<void()>>& StepActions()
{
    return s_StepActions;
}

void InstallStepRecorder()
{
    SetFrameTraceRecorder(&RecordStep);
}

TraceGfxDevice::TraceGfxDevice() = default;

bool TraceGfxDevice::HandleInvalidState()
{
    s_Trace.push_back("Gfx.HandleInvalidState");
    if (recovers)
        lost = false;
    return recovers;
}

void TraceGfxDevice::BeginFrame()
{
    s_Trace.push_back("Gfx.BeginFrame");
    NullGfxDevice::BeginFrame();
}

void TraceGfxDevice::EndFrame()
{
    s_Trace.push_back("Gfx.EndFrame");
    NullGfxDevice::EndFrame();
}

void TraceGfxDevice::Present(const void* param)
{
    s_Trace.push_back("Gfx.Present");
    stepsSeenAtPresent = GetFrameTimingStats().fixedStepCount;
    NullGfxDevice::Present(param);
}

void TraceGfxDevice::ResetFrameStats()
{
    s_Trace.push_back("Gfx.ResetFrameStats");
    NullGfxDevice::ResetFrameStats();
}

void TraceGfxDevice::SetInvertProjectionMatrix(bool enable)
{
    s_Trace.push_back(std::string("Gfx.SetInvertProjectionMatrix ") + (enable ? "1" : "0"));
    NullGfxDevice::SetInvertProjectionMatrix(enable);
}

void TraceGfxDevice::SetSRGBWrite(bool enable)
{
    s_Trace.push_back(std::string("Gfx.SetSRGBWrite ") + (enable ? "1" : "0"));
    NullGfxDevice::SetSRGBWrite(enable);
}

void TraceGfxDevice::SetStereoTarget(int32_t eye)
{
    s_Trace.push_back("Gfx.SetStereoTarget " + std::to_string(eye));
    NullGfxDevice::SetStereoTarget(eye);
}

void TraceGfxDevice::EndGeometryJobFrame()
{
    s_Trace.push_back("Gfx.EndGeometryJobFrame");
    NullGfxDevice::EndGeometryJobFrame();
}

void TraceGfxDevice::RecycleDynamicVBO()
{
    s_Trace.push_back("Gfx.RecycleDynamicVBO");
    NullGfxDevice::RecycleDynamicVBO();
}

TraceBehaviour::TraceBehaviour(MemLabelId label)
    : Behaviour(label)
    , m_UpdateNode(this)
    , m_FixedNode(this)
    , m_LateNode(this)
{
}

void TraceBehaviour::AddToManager()
{
    if (m_InUpdateManager)
    {
        GetUpdateManager().AddBehaviour(m_UpdateNode, 0);
        return;
    }
    GetBehaviourManager().AddBehaviour(m_UpdateNode, 0);
    GetFixedBehaviourManager().AddBehaviour(m_FixedNode, 0);
    GetLateBehaviourManager().AddBehaviour(m_LateNode, 0);
}

void TraceBehaviour::RemoveFromManager()
{
    m_UpdateNode.RemoveFromList();
    m_FixedNode.RemoveFromList();
    m_LateNode.RemoveFromList();
}

void TraceBehaviour::Update()
{
    s_Trace.push_back("Update " + m_Label);
}

void TraceBehaviour::FixedUpdate()
{
    s_Trace.push_back("FixedUpdate " + m_Label);
}

void TraceBehaviour::LateUpdate()
{
    s_Trace.push_back("LateUpdate " + m_Label);
}

PlayerLoopTest::PlayerLoopTest()
    : timeManager(kMemBaseObject)
    , delayedCalls(kMemBaseObject)
    , input(InputLabel())
    , buildSettings(kMemBaseObject)
    , m_SavedSlots()
{
}

PlayerLoopTest::~PlayerLoopTest()
{
}

void PlayerLoopTest::SetUp()
{
    EnsureGameObjectTestEnvironment();
    EnsureTestClassRegistered<TraceBehaviour>();
    EnsureTestClassRegistered<TraceNetworkManager>();
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        m_SavedSlots[slot] = GetManagerFromContext(slot);
        SetManagerInContext(slot, nullptr);
    }
    SetManagerInContext(kTimeManagerSlot, &timeManager);
    SetManagerInContext(kDelayedCallManagerSlot, &delayedCalls);
    SetManagerInContext(kInputManagerSlot, &input);
    SetManagerInContext(kBuildSettingsSlot, &buildSettings);
    // Script mouse events need a script runtime; these tests have none.
    buildSettings.usesOnMouseEvents = false;
    m_SavedScreen = GetScreenManagerPtr();
    SetScreenManager(&screen);
    RenderManager::CreateRenderManager();
    device = ORVIX_NEW(TraceGfxDevice, kMemGfxDevice)();
    SetGfxDevice(device);
    GetFrameTimingStats() = FrameTimingStats();
    SetTargetFrameRate(-1);
    clock.Attach(timeManager);

    // The frame after a reset keeps the time where it is and runs the one fixed step at time 0;
    // the next one runs one step. From then on each test frame measures from a settled clock.
    Frame(0.0, true, false);
    Frame(0.02, true, false);
    s_Trace.clear();
    s_StepActions.clear();
    InstallStepRecorder();
}

void PlayerLoopTest::TearDown()
{
    SetFrameTraceRecorder(nullptr);
    s_StepActions.clear();
    SetPlayerExitFunction(nullptr);
    SetPlayerShutdownFunction(nullptr);
    SetTargetFrameRate(-1);
    ResetPlayerFocusVersionCheck();
    for (GameObject* gameObject : m_GameObjects)
        DestroyGameObjectForTests(gameObject);
    m_GameObjects.clear();
    for (int32_t owner : m_OwnedObjects)
        DestroyObjectByInstanceID(owner);
    m_OwnedObjects.clear();
    // Run every remaining cleanup now, while the owners' texts are still alive.
    delayedCalls.CleanupBeforeDestroy();
    DestroyGfxDevice();
    device = nullptr;
    RenderManager::DestroyRenderManager();
    SetScreenManager(m_SavedScreen);
    StopAndDeletePreloadManager();
    ReleaseGUIEventManager();
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        SetManagerInContext(slot, m_SavedSlots[slot]);
    s_Trace.clear();
}

void PlayerLoopTest::Frame(double seconds, bool batchMode, bool performRendering, IPlayerLoopExtraUpdater* extra)
{
    clock.now += seconds;
    PlayerLoop(batchMode, performRendering, extra);
}

void PlayerLoopTest::FrameAhead(double lead, bool batchMode, bool performRendering, IPlayerLoopExtraUpdater* extra)
{
    Frame(lead - FixedLag(), batchMode, performRendering, extra);
}

GameObject& PlayerLoopTest::NewGameObject(const char* name)
{
    GameObject& gameObject = MakeGameObject(name);
    m_GameObjects.push_back(&gameObject);
    return gameObject;
}

TraceBehaviour& PlayerLoopTest::AddBehaviour(const char* label, bool inUpdateManager)
{
    GameObject& gameObject = NewGameObject(label);
    Component* component = AddComponentUnchecked(gameObject, TraceBehaviour::kClassID, nullptr, nullptr, nullptr);
    TraceBehaviour& behaviour = *static_cast<TraceBehaviour*>(component);
    // Disabled while it is configured, so it joins the managers it is meant for.
    behaviour.SetEnabled(false);
    behaviour.m_Label = label;
    behaviour.m_InUpdateManager = inUpdateManager;
    behaviour.SetEnabled(true);
    return behaviour;
}

void PlayerLoopTest::InstallNetworkManagers()
{
    const std::pair<int32_t, const char*> managers[] = { { kNetworkManagerSlot, "network" }, { kMasterServerInterfaceSlot, "master server" } };
    for (const auto& [slot, label] : managers)
    {
        // Produced, so the object model knows its class: the loop only calls game managers.
        auto* manager = static_cast<TraceNetworkManager*>(Object::Produce(TraceNetworkManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        manager->m_Label = label;
        m_OwnedObjects.push_back(manager->GetInstanceID());
        SetManagerInContext(slot, manager);
    }
}

void PlayerLoopTest::QueueDelayedCall(const char* text, int32_t mode, float delay)
{
    // Any live registered object can own calls; the time manager class is one the core registers.
    Object* owner = Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal);
    m_OwnedObjects.push_back(owner->GetInstanceID());
    delayedCalls.CallDelayed(&RecordDelayedCall, owner->GetInstanceID(), delay, const_cast<char*>(text), 0.0f, nullptr, mode);
}

// The binding tests' manager, class registrations and log observer.
#include "tests/Runtime/Tarmic/BindingTestFixture.h"

#include <mutex>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TextAsset.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // Supplies the binding tests with registered native classes, a log recorder and a working
    // scripting manager. EnsureBindingClasses fills the global class registry once per process,
    // while SetUp and TearDown swap the fixture's time and delayed-call managers into the shared
    // context slots and back for each test. Log entries arrive through Observe into one file-wide
    // vector, which LogEntries clears, searches and detaches. Frame moves the manual clock and
    // runs the delayed-call passes a test needs.
    ORVIX_TEST_STAND_IN(PuckLowStandIn, Component, 297, "Puck", false)
    ORVIX_TEST_STAND_IN(PuckHighStandIn, Component, 298, "Puck", false)

    std::mutex s_EntriesLock;
    std::vector<LoggedEntry> s_Entries;

    void Observe(const std::string& message, int modeFlags, int instanceID)
    {
        std::lock_guard<std::mutex> lock(s_EntriesLock);
        s_Entries.push_back({ message, modeFlags, instanceID });
    }

    void EnsureBindingClasses()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        // The class registry is shared by the whole process, so later tests skip registration and
        // the table build.
        s_Done = true;
        EnsureGameObjectTestEnvironment();
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterObjectClass<TextAsset>(registry);
        RegisterObjectClass<TarmicScript>(registry);
        // The higher ID first, so the class table does not meet them in ID order.
        RegisterObjectClass<PuckHighStandIn>(registry);
        RegisterObjectClass<PuckLowStandIn>(registry);
        registry.BuildClassTables();
    }
}

LogEntries::LogEntries()
{
    Clear();
    // Attached only after the clear, so the recorder starts without entries of an earlier one.
    SetLogEntryObserver(&Observe);
}

LogEntries::~LogEntries()
{
    SetLogEntryObserver(nullptr);
}

const std::vector<LoggedEntry>& LogEntries::Entries() const
{
    return s_Entries;
}

std::vector<LoggedEntry> LogEntries::Matching(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(s_EntriesLock);
    std::vector<LoggedEntry> found;
    for (const LoggedEntry& entry : s_Entries)
        if (entry.message.find(text) != std::string::npos)
            found.push_back(entry);
    return found;
}

void LogEntries::Clear()
{
    std::lock_guard<std::mutex> lock(s_EntriesLock);
    s_Entries.clear();
}

void ScriptBindingTest::SetUp()
{
    EnsureBindingClasses();
    m_SavedTimeManager = GetManagerFromContext(kTimeManagerSlot);
    SetManagerInContext(kTimeManagerSlot, &timeManager);
    // The clock has to be attached before the first Frame, because Frame only advances the clock
    // and lets the time manager read it.
    clock.Attach(timeManager);
    // The reset frame and the nominal one: from here on frames are measured.
    Frame(0.0);
    Frame(0.02);
    m_SavedCalls = GetManagerFromContext(kDelayedCallManagerSlot);
    SetManagerInContext(kDelayedCallManagerSlot, &calls);
    m_Manager = new TarmicManager(kMemBaseObject);
    m_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "Game.dll" };
    // The test images lack most engine classes: their lookup errors are not what is tested.
    LogCapture quiet;
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
}

void ScriptBindingTest::TearDown()
{
    delete m_Manager;
    m_Manager = nullptr;
    WaitForBatchDeleteIdle();
    // Both slots point at members of this fixture, so the saved managers must go back before the
    // fixture is destroyed.
    SetManagerInContext(kDelayedCallManagerSlot, m_SavedCalls);
    SetManagerInContext(kTimeManagerSlot, m_SavedTimeManager);
}

void ScriptBindingTest::Frame(double seconds)
{
    // The time moves first, so that Update sees the new frame's time.
    clock.now += seconds;
    timeManager.Update();
    calls.Update(kDelayedCallBeforeFixedSteps);
    // Runs one fixed pass per step that is due, which can be none for a short frame or several for
    // a long one.
    while (timeManager.StepFixedTime())
        calls.Update(kDelayedCallFixedStep);
    calls.Update(kDelayedCallFrame);
    calls.Update(kDelayedCallFrame);
    calls.Update(kDelayedCallEndOfFrame);
}

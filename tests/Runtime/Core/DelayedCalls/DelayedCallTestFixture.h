// A player loop in miniature for delayed-call tests: a time manager on a hand-driven clock and a
// delayed-call manager, each in its context slot, and passes run in the loop's order with their masks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Support/ManualClock.h"

class DelayedCallTest : public testing::Test
{
protected:
    DelayedCallTest() : timeManager(kMemBaseObject), calls(kMemBaseObject) {}

    void SetUp() override
    {
        EnsureEngineClassesRegistered();
        savedTimeManager = GetManagerFromContext(kTimeManagerSlot);
        savedCalls = GetManagerFromContext(kDelayedCallManagerSlot);
        SetManagerInContext(kTimeManagerSlot, &timeManager);
        SetManagerInContext(kDelayedCallManagerSlot, &calls);
        clock.Attach(timeManager);
        s_Log.clear();
        s_Pass = "none";
        // The reset frame and the nominal one: from here on frames are measured.
        Frame(0.0);
        Frame(0.02);
        s_Log.clear();
    }

    void TearDown() override
    {
        for (int32_t owner : owners)
            DestroyObjectByInstanceID(owner);
        SetManagerInContext(kDelayedCallManagerSlot, savedCalls);
        SetManagerInContext(kTimeManagerSlot, savedTimeManager);
    }

    // Any live registered object can own calls; the time manager class is one the core registers.
    int32_t NewOwner()
    {
        Object* object = Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal);
        owners.push_back(object->GetInstanceID());
        return object->GetInstanceID();
    }

    void Pass(const char* name, int32_t mask)
    {
        s_Pass = name;
        calls.Update(mask);
        s_Pass = "none";
    }

    // One player-loop pass over the delayed calls, with the masks in the loop's order.
    void Frame(double seconds)
    {
        clock.now += seconds;
        timeManager.Update();
        Pass("before fixed", kDelayedCallBeforeFixedSteps);
        while (timeManager.StepFixedTime())
            Pass("fixed", kDelayedCallFixedStep);
        Pass("update", kDelayedCallFrame);
        Pass("late update", kDelayedCallFrame);
        Pass("end of frame", kDelayedCallEndOfFrame);
    }

public:
    // Callbacks record "<pass>:<user data text>".
    static void Record(Object*, void* userData)
    {
        s_Log.push_back(s_Pass + ":" + static_cast<const char*>(userData));
    }
    static void RecordCleanup(void* userData)
    {
        s_Log.push_back(std::string("cleanup:") + static_cast<const char*>(userData));
    }

    static inline std::vector<std::string> s_Log;
    static inline std::string s_Pass;

protected:
    ManualClock clock;
    TimeManager timeManager;
    DelayedCallManager calls;
    std::vector<int32_t> owners;
    Object* savedTimeManager = nullptr;
    Object* savedCalls = nullptr;
};

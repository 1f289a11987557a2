// A scripting manager over the test images, with the script asset classes and a hand-driven
// delayed-call loop, and a log observer that keeps each entry's mode flags and context.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/ManualClock.h"

struct LoggedEntry
{
    std::string message;
    int modeFlags;
    int instanceID;
};

// Installs the entry observer while it lives; one at a time.
class LogEntries
{
public:
    LogEntries();
    ~LogEntries();
    LogEntries(const LogEntries&) = delete;
    LogEntries& operator=(const LogEntries&) = delete;

    const std::vector<LoggedEntry>& Entries() const;
    // Entries whose message contains the text.
    std::vector<LoggedEntry> Matching(const std::string& text) const;
    void Clear();
};

// The scripting manager in its slot and a time manager on a hand-driven clock with a delayed-call
// manager, whose passes Frame runs in the player loop's order.
class ScriptBindingTest : public testing::Test
{
protected:
    ScriptBindingTest() : timeManager(kMemBaseObject), calls(kMemBaseObject) {}
    void SetUp() override;
    void TearDown() override;

    void Frame(double seconds);

    ManualClock clock;
    TimeManager timeManager;
    DelayedCallManager calls;
    Object* m_SavedTimeManager = nullptr;

    // Native class IDs of the two test classes that share the name "Puck".
    static constexpr int32_t kPuckLowID = 297;
    static constexpr int32_t kPuckHighID = 298;

    TarmicManager* m_Manager = nullptr;
    Object* m_SavedCalls = nullptr;
};

// Tests of the internal-call registration hook and the per-type counts of a complete build.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"

namespace
{
    // Checks that an installed registration function runs a single time, and that the table of
    // per-type call counts adds up to the complete build.
    int s_RegistrationCalls = 0;
    void CountingRegistration() { s_RegistrationCalls++; }
}

TEST(RegisterAllInternalCallsTests, RunsTheInstalledListOnce)
{
    s_RegistrationCalls = 0;
    SetInternalCallRegistration(nullptr);
    RegisterAllInternalCalls(); // nothing installed: nothing to do
    // The earlier call with nothing installed must not use up the one run, or the count below
    // would be 0.
    SetInternalCallRegistration(CountingRegistration);
    RegisterAllInternalCalls();
    RegisterAllInternalCalls();
    EXPECT_EQ(s_RegistrationCalls, 1);
    SetInternalCallRegistration(nullptr);
}

TEST(RegisterAllInternalCallsTests, TheCompleteBuildHas549CallsOver83Types)
{
    int total = 0;
    std::set<std::string> types;
    for (size_t i = 0; i < GetInternalCallTypeCountsSize(); ++i)
    {
        const InternalCallTypeCount& entry = GetInternalCallTypeCounts()[i];
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(std::string(entry.scriptType).rfind("OrvixEngine.", 0), 0u) << entry.scriptType;
        EXPECT_GT(entry.count, 0) << entry.scriptType;
        types.insert(entry.scriptType);
        total += entry.count;
    }
    EXPECT_EQ(total, 549);
    // A type listed twice would raise the total but not the size of this set.
    EXPECT_EQ(types.size(), 83u);
}

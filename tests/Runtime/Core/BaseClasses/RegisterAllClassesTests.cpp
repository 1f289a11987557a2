// Tests that the built classes register exactly as the engine's class table describes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineClassTable.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "tests/Support/LogCapture.h"

// Registers the built classes into a local registry and compares the result with the engine's
// class table, so no state passes from one test to the next through the registry. Both tests call
// RegisterAllClasses and then BuildClassTables before they query anything. The first goes from
// each registration stub to its table row and its ClassInfo, and expects a hook to be present
// exactly when the row's flag bit is set. The second works the other way and looks for registered
// classes that have no stub.
TEST(RegisterAllClassesTests, EveryRegisteredClassMatchesItsTableRow)
{
    LogCapture log;
    ClassRegistry registry;
    RegisterAllClasses(registry);
    registry.BuildClassTables();
    EXPECT_TRUE(log.Messages().empty());

    const ClassRegistrationStub* stubs = GetClassRegistrationStubs();
    ASSERT_GT(GetClassRegistrationStubCount(), 0u);
    for (size_t i = 0; i < GetClassRegistrationStubCount(); ++i)
    {
        const ClassRegistrationStub& stub = stubs[i];
        const EngineClassRow* row = FindEngineClassRow(stub.classID);
        ASSERT_NE(row, nullptr) << stub.classID;
        SCOPED_TRACE(row->name);
        const ClassInfo* info = registry.GetClassInfo(stub.classID);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->name, row->name);
        ASSERT_NE(info->base, nullptr);
        EXPECT_EQ(info->base->classID, row->baseClassID);
        EXPECT_EQ(info->isAbstract, row->isAbstract);
        EXPECT_NE(info->factory, nullptr);
        EXPECT_EQ(stub.initHook != nullptr, (row->hooks & kClassHookInit) != 0);
        EXPECT_EQ(stub.graphicsHook != nullptr, (row->hooks & kClassHookGraphics) != 0);
        EXPECT_EQ(stub.cleanupHook != nullptr, (row->hooks & kClassHookCleanup) != 0);
    }
}

TEST(RegisterAllClassesTests, RegistersNothingBesidesTheStubsAndObject)
{
    ClassRegistry registry;
    RegisterAllClasses(registry);
    registry.BuildClassTables();
    std::vector<int32_t> all;
    // Starting at class ID 0, the result has to include the root itself, since 0 is also in the
    // expected list.
    registry.FindAllDerivedClasses(0, all, false);
    std::vector<int32_t> expected = { 0 };
    for (size_t i = 0; i < GetClassRegistrationStubCount(); ++i)
        expected.push_back(GetClassRegistrationStubs()[i].classID);
    std::sort(expected.begin(), expected.end());
    // Only the expected list is sorted, so this also requires the registry to return the IDs in
    // ascending order.
    EXPECT_EQ(all, expected);
}

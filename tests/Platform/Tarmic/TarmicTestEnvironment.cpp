// Global test environment: the runtime starts before the first test and shuts down after the last.
#include "tests/Platform/Tarmic/TarmicTestEnvironment.h"

#include <gtest/gtest.h>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace TarmicTest
{
    const char* const kTestImageName = "TarmicTests.dll";
}

namespace
{
    class TarmicEnvironment : public testing::Environment
    {
    public:
        void SetUp() override
        {
            // The engine's log, so the tests' log capture sees what the runtime reports.
            Tarmic::RuntimeConfig config{"Tarmic Test Domain", "", [](const char* message) { ErrorString(message); }};
            ASSERT_TRUE(Tarmic::RuntimeStart(config));
        }

        void TearDown() override { Tarmic::RuntimeShutdown(); }
    };

    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new TarmicEnvironment());
}

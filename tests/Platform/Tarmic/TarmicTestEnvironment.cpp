// Global test environment: the runtime starts before the first test and shuts down after the last.
#include "tests/Platform/Tarmic/TarmicTestEnvironment.h"

#include <gtest/gtest.h>

#include "Platform/Tarmic/TarmicRuntime.h"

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
            Tarmic::RuntimeConfig config{"Tarmic Test Domain", ""};
            ASSERT_TRUE(Tarmic::RuntimeStart(config));
        }

        void TearDown() override { Tarmic::RuntimeShutdown(); }
    };

    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new TarmicEnvironment());
}

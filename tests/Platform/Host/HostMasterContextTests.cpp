// The host kit's master GL context: what the graphics device is answered before the host made one,
// while it exists, and after it is gone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Host/EGL/HostMasterContext.h"

namespace
{
    // Every call as the device sees a platform without a master context.
    void ExpectNoMaster(const char* when)
    {
        EXPECT_EQ(HostMasterContext::Context(), nullptr) << when;
        EXPECT_EQ(HostMasterContext::Surface(), nullptr) << when;
        EXPECT_EQ(HostMasterContext::API(), 0) << when;
        EXPECT_FALSE(HostMasterContext::CreateMasterGraphicsContext(3)) << when;
        EXPECT_FALSE(HostMasterContext::MakeMasterContextCurrent()) << when;
        EXPECT_EQ(HostMasterContext::GetCurrentEAGLContext(), nullptr) << when;
        EXPECT_FALSE(HostMasterContext::IsContextValid()) << when;
        bool lost = true;
        EXPECT_FALSE(HostMasterContext::CheckContextLost(&lost)) << when;
        EXPECT_FALSE(lost) << when;
        EXPECT_EQ(HostMasterContext::GetProcAddress("glClear"), nullptr) << when;
    }

    void MasterContextScenario()
    {
        ExpectNoMaster("before the creation");
        for (int api : { 0, 1, 4 })
            EXPECT_EQ(HostMasterContext::Create(api, 32, 32, false), nullptr) << "api " << api;
        ExpectNoMaster("after refused APIs");

        void* context = HostMasterContext::Create(3, 32, 32, false);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(HostMasterContext::Create(2, 16, 16, true), context) << "once per process";
        EXPECT_EQ(HostMasterContext::API(), 3);
        EXPECT_NE(HostMasterContext::Surface(), nullptr);

        EXPECT_TRUE(HostMasterContext::CreateMasterGraphicsContext(3));
        EXPECT_EQ(HostMasterContext::GetCurrentEAGLContext(), context);
        EXPECT_TRUE(HostMasterContext::IsContextValid());
        bool lost = true;
        EXPECT_TRUE(HostMasterContext::CheckContextLost(&lost));
        EXPECT_FALSE(lost);
        EXPECT_NE(HostMasterContext::GetProcAddress("glClear"), nullptr);

        HostMasterContext::ClearCurrentContext();
        EXPECT_EQ(HostMasterContext::GetCurrentEAGLContext(), nullptr);
        EXPECT_TRUE(HostMasterContext::MakeMasterContextCurrent());
        EXPECT_EQ(HostMasterContext::GetCurrentEAGLContext(), context);

        HostMasterContext::Destroy();
        ExpectNoMaster("after the destruction");
    }

    // In a child: closing the display unloads the driver, and what the driver keeps for the life
    // of the process would reach the leak check at exit with no module left to name it by.
    TEST(HostMasterContext, AnswersTheDeviceOnlyWhileTheMasterExists)
    {
        EXPECT_EXIT(
            {
                MasterContextScenario();
                std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The game's service scripts over the stand-in kits, with the kits' messages delivered straight to
// the service faces (no listener objects) and one pump of every kit per frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ServicesTests
{
    // The device model the tests' device reports.
    extern const char* kDeviceModel;

    // What the callbacks under test saw, in order; cleared for every test.
    std::vector<std::string>& Heard();

    // The kits on their defaults with the tests' device and settings, for any fixture.
    struct ServicesFixture
    {
        void SetUpServices();
        void TearDownServices();
    };

    class ServicesTest : public testing::Test
    {
    public:
        // Frames of every kit's listener.
        static void RunFrames(int count);

    protected:
        void SetUp() override { m_Services.SetUpServices(); }
        void TearDown() override { m_Services.TearDownServices(); }
        static void Frames(int count) { RunFrames(count); }

        ServicesFixture m_Services;
    };
}

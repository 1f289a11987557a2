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

    class ServicesTest : public testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;
        // One frame of every kit's listener.
        static void Frames(int count);
    };
}

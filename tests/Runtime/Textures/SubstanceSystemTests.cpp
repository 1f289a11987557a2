// Tests of the procedural-texture slot: empty in this build, and it hands out what is installed.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Textures/SubstanceSystem.h"

namespace
{
    struct RecordingSystem : SubstanceSystem
    {
        std::vector<int32_t> modes;
        void Update(int32_t mode) override { modes.push_back(mode); }
    };
}

TEST(SubstanceSystemTest, TheSlotIsEmptyUntilASystemIsInstalled)
{
    EXPECT_EQ(GetSubstanceSystem(), nullptr);
    RecordingSystem system;
    SetSubstanceSystem(&system);
    ASSERT_EQ(GetSubstanceSystem(), &system);
    GetSubstanceSystem()->Update(0);
    EXPECT_EQ(system.modes, std::vector<int32_t>{ 0 });
    SetSubstanceSystem(nullptr);
    EXPECT_EQ(GetSubstanceSystem(), nullptr);
}

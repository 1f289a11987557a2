// Tests of the player's module list: starting the modules by name fills every module slot,
// stopping them empties each again, and a second start-up in one process starts them again.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Player/Startup/StaticModules.h"

namespace
{
    // The slots the modules fill, animation to immediate-mode GUI (the UI fills none).
    std::vector<bool> FilledSlots()
    {
        return { GetIAnimation() != nullptr, GetIAudio() != nullptr, GetIParticleSystem() != nullptr, GetIPhysics() != nullptr,
            GetIPhysics2D() != nullptr, GetITextRendering() != nullptr, GetIIMGUI() != nullptr };
    }
}

TEST(StaticModules, StartFillsEachModuleSlotAndStopEmptiesIt)
{
    ASSERT_EQ(FilledSlots(), std::vector<bool>(7, false));
    for (int round = 0; round < 2; ++round)
    {
        StartStaticallyLinkedModules();
        EXPECT_EQ(FilledSlots(), std::vector<bool>(7, true)) << round;
        StopStaticallyLinkedModules();
        EXPECT_EQ(FilledSlots(), std::vector<bool>(7, false)) << round;
    }
}

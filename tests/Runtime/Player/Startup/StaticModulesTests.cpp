// Tests of the player's module list: the modules register by name in their fixed order, once, and
// their initialise and clean-up entries fill and empty the module slots.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/IMGUIModule/IMGUIModule.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Player/Startup/StaticModules.h"
#include "Runtime/Text/TextRenderingModule.h"

namespace
{
    typedef void (*ModuleEntry)();

    void StaticInitialiserEntry()
    {
    }

    // The slots the modules fill, animation to immediate-mode GUI (the UI fills none).
    std::vector<bool> FilledSlots()
    {
        return { GetIAnimation() != nullptr, GetIAudio() != nullptr, GetIParticleSystem() != nullptr, GetIPhysics() != nullptr,
            GetIPhysics2D() != nullptr, GetITextRendering() != nullptr, GetIIMGUI() != nullptr };
    }
}

TEST(StaticModules, TheModulesRegisterByNameInTheirOrderOnce)
{
    GlobalCallbacks record;
    // A static initialiser's entry in the second list before the modules' does not hide them.
    record.moduleRegistered.Register(&StaticInitialiserEntry);
    RegisterStaticallyLinkedModules(record);
    RegisterStaticallyLinkedModules(record);
    // Every module has its entry in the second list; the UI starts with its canvas class instead.
    EXPECT_EQ(record.moduleRegistered.GetCount(), 9);
    const ModuleEntry initialize[] = { &CreateAnimationModule, &CreateAudioModule, &InitializeParticlesModule, &CreatePhysicsModule,
        &InstallPhysics2DManager, &TextRenderingPrivate::CreateTextRenderingModule, &CreateIMGUIModule };
    const ModuleEntry cleanup[] = { &DestroyAnimationModule, &DestroyAudioModule, &CleanupParticlesModule, &DestroyPhysicsModule,
        &RemovePhysics2DManager, &TextRenderingPrivate::DestroyTextRenderingModule, &DestroyIMGUIModule };
    ASSERT_EQ(record.moduleInitialize.GetCount(), 7);
    ASSERT_EQ(record.moduleCleanup.GetCount(), 7);
    for (int32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(record.moduleInitialize.GetCallback(i), initialize[i]) << i;
        EXPECT_EQ(record.moduleCleanup.GetCallback(i), cleanup[i]) << i;
    }
    // Each module's empty entry is its own, so removing one leaves the others.
    for (int32_t i = 2; i < 9; ++i)
        EXPECT_NE(record.moduleRegistered.GetCallback(i), record.moduleRegistered.GetCallback(1)) << i;

    // Registration after the record's one-time initialisation is refused.
    GlobalCallbacks late;
    late.initialized = true;
    RegisterStaticallyLinkedModules(late);
    EXPECT_EQ(late.moduleRegistered.GetCount(), 0);
}

TEST(StaticModules, InitialiseFillsEachModuleSlotAndCleanUpEmptiesIt)
{
    ASSERT_EQ(FilledSlots(), std::vector<bool>(7, false));
    GlobalCallbacks record;
    RegisterStaticallyLinkedModules(record);
    record.moduleInitialize.Invoke();
    EXPECT_EQ(FilledSlots(), std::vector<bool>(7, true));
    record.moduleCleanup.Invoke();
    EXPECT_EQ(FilledSlots(), std::vector<bool>(7, false));
}

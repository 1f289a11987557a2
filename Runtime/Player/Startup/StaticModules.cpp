// The player's list of statically linked engine modules.
#include "Runtime/Player/Startup/StaticModules.h"

#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/IMGUIModule/IMGUIModule.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/UI/UIModule.h"

namespace
{
    // The list's first module stands for all of them; the second list also holds entries of
    // static initialisers, so its count says nothing.
    bool AreModulesRegistered(const GlobalCallbacks& record)
    {
        for (int32_t i = 0; i < record.moduleInitialize.GetCount(); ++i)
            if (record.moduleInitialize.GetCallback(i) == &CreateAnimationModule)
                return true;
        return false;
    }
}

void RegisterStaticallyLinkedModules(GlobalCallbacks& record)
{
    // A second start-up in one process finds the modules registered already.
    if (record.initialized || AreModulesRegistered(record))
        return;
    RegisterAnimationModule(record);
    RegisterAudioModule(record);
    RegisterParticlesModule(record);
    RegisterPhysicsModule(record);
    RegisterPhysics2DModule(record);
    RegisterTextRenderingModule(record);
    RegisterUIModule(record);
    RegisterIMGUIModule(record);
}

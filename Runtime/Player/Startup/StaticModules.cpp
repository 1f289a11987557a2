// The player's list of statically linked engine modules.
#include "Runtime/Player/Startup/StaticModules.h"

#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/IMGUIModule/IMGUIModule.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Text/TextRenderingModule.h"

void StartStaticallyLinkedModules()
{
    // Nothing here guards against a repeated start, so the caller has to pair one start with one
    // stop.
    CreateAnimationModule();
    CreateAudioModule();
    InitializeParticlesModule();
    CreatePhysicsModule();
    InstallPhysics2DManager();
    TextRenderingPrivate::CreateTextRenderingModule();
    CreateIMGUIModule();
}

void StopStaticallyLinkedModules()
{
    // Because the order is not reversed, a module's destroy step cannot rely on those started
    // before it: animation and audio are already gone when 3D physics is destroyed.
    DestroyAnimationModule();
    DestroyAudioModule();
    CleanupParticlesModule();
    DestroyPhysicsModule();
    RemovePhysics2DManager();
    TextRenderingPrivate::DestroyTextRenderingModule();
    DestroyIMGUIModule();
}

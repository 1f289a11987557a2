// The engine's static modules and their registration into the global callbacks.
// Each module's code installs its initialise and clean-up functions with SetStaticModuleHooks;
// the callbacks registered here call whatever is installed when they run, so a module may
// install its hooks at any time before the module callbacks are invoked.
#pragma once

#include <cstdint>

struct GlobalCallbacks;

// In registration order.
enum StaticModule : int32_t
{
    kAnimationModule,
    kAudioModule,
    kParticlesModule,
    kPhysicsModule,
    kPhysics2DModule,
    kTextRenderingModule,
    kUIModule,
    kIMGUIModule,
    kStaticModuleCount,
};

// A table because the modules sit above the core that runs their start-up and clean-up.
struct StaticModuleHooks
{
    // Creates the module object, fills its module slot and installs its engine hooks.
    void (*initialize)();
    // Destroys the module object and empties its slot.
    void (*cleanup)();
};

void SetStaticModuleHooks(StaticModule module, const StaticModuleHooks& hooks);
const StaticModuleHooks& GetStaticModuleHooks(StaticModule module);
const char* GetStaticModuleName(StaticModule module);

// Adds the module's three callbacks: an empty one to array 1, its initialise callback to array 0
// and its clean-up callback to array 2.
void RegisterStaticModule(GlobalCallbacks& record, StaticModule module);

void RegisterAnimationModule();
void RegisterAudioModule();
void RegisterParticlesModule();
void RegisterPhysicsModule();
void RegisterPhysics2DModule();
void RegisterTextRenderingModule();
void RegisterUIModule();
void RegisterIMGUIModule();

// Registers every module in StaticModule order into the record (the process-wide one without it).
void RegisterStaticallyLinkedModules();
void RegisterStaticallyLinkedModules(GlobalCallbacks& record);

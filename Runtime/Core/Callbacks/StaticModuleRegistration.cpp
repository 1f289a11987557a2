// Registration of the statically linked modules through per-module trampolines.
#include "Runtime/Core/Callbacks/StaticModuleRegistration.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

namespace
{
    // Indexed by StaticModule and zero-initialised: a module that installed nothing has null
    // hooks, which the trampolines skip.
    StaticModuleHooks s_ModuleHooks[kStaticModuleCount] = {};

    // Indexed by StaticModule, so the order must match the enum. A name left out would still
    // compile and leave a null pointer in the last slot.
    const char* const kModuleNames[kStaticModuleCount] = {
        "Animation",
        "Audio",
        "Particles",
        "Physics",
        "Physics2D",
        "TextRendering",
        "UI",
        "IMGUI",
    };

    // One distinct function per module and array, so unregistering one module's callback can
    // never remove another module's.
    template<StaticModule M>
    void ModuleInitialize()
    {
        // The module is a template argument because a plain void() callback has no parameter to
        // carry it.
        if (s_ModuleHooks[M].initialize != nullptr)
            s_ModuleHooks[M].initialize();
    }

    template<StaticModule M>
    void ModuleCleanup()
    {
        if (s_ModuleHooks[M].cleanup != nullptr)
            s_ModuleHooks[M].cleanup();
    }

    template<StaticModule M>
    void ModuleRegistered()
    {
    }

    struct ModuleCallbacks
    {
        void (*initialize)();
        void (*registered)();
        void (*cleanup)();
    };

    template<StaticModule M>
    constexpr ModuleCallbacks CallbacksOf()
    {
        return ModuleCallbacks{ &ModuleInitialize<M>, &ModuleRegistered<M>, &ModuleCleanup<M> };
    }

    // Maps a run-time module to its template instances, so each row must sit at its enum value:
    // kPhysicsModule is 3 and its row is index 3. Two swapped rows would make one module's
    // registration run the other's hooks.
    const ModuleCallbacks kModuleCallbacks[kStaticModuleCount] = {
        CallbacksOf<kAnimationModule>(),
        CallbacksOf<kAudioModule>(),
        CallbacksOf<kParticlesModule>(),
        CallbacksOf<kPhysicsModule>(),
        CallbacksOf<kPhysics2DModule>(),
        CallbacksOf<kTextRenderingModule>(),
        CallbacksOf<kUIModule>(),
        CallbacksOf<kIMGUIModule>(),
    };

    // The enum has a fixed underlying type, so a cast can give it any int32_t. Valid values are 0
    // to 7; kStaticModuleCount, 8, is rejected because it would index past the tables.
    bool IsValidModule(StaticModule module)
    {
        return module >= 0 && module < kStaticModuleCount;
    }
}

void SetStaticModuleHooks(StaticModule module, const StaticModuleHooks& hooks)
{
    // Copies the pair, so the caller's struct may be a temporary. A second call replaces both
    // hooks, and an invalid module is ignored.
    if (IsValidModule(module))
        s_ModuleHooks[module] = hooks;
}

const StaticModuleHooks& GetStaticModuleHooks(StaticModule module)
{
    // Static, because the function returns a reference that must outlive the call. For a valid
    // module the reference is to the live table entry, so a later SetStaticModuleHooks shows
    // through it.
    static const StaticModuleHooks kNone = { nullptr, nullptr };
    return IsValidModule(module) ? s_ModuleHooks[module] : kNone;
}

const char* GetStaticModuleName(StaticModule module)
{
    // Gives a non-null string even for an invalid module, so callers can print it unchecked.
    return IsValidModule(module) ? kModuleNames[module] : "";
}

void RegisterStaticModule(GlobalCallbacks& record, StaticModule module)
{
    // Checked before the table is indexed; an invalid module leaves the record untouched.
    if (!IsValidModule(module))
        return;
    const ModuleCallbacks& callbacks = kModuleCallbacks[module];
    record.moduleRegistered.Register(callbacks.registered);
    record.moduleInitialize.Register(callbacks.initialize);
    record.moduleCleanup.Register(callbacks.cleanup);
}

void RegisterAnimationModule() { RegisterStaticModule(GlobalCallbacks::Get(), kAnimationModule); }
void RegisterAudioModule() { RegisterStaticModule(GlobalCallbacks::Get(), kAudioModule); }
void RegisterParticlesModule() { RegisterStaticModule(GlobalCallbacks::Get(), kParticlesModule); }
void RegisterPhysicsModule() { RegisterStaticModule(GlobalCallbacks::Get(), kPhysicsModule); }
void RegisterPhysics2DModule() { RegisterStaticModule(GlobalCallbacks::Get(), kPhysics2DModule); }
void RegisterTextRenderingModule() { RegisterStaticModule(GlobalCallbacks::Get(), kTextRenderingModule); }
void RegisterUIModule() { RegisterStaticModule(GlobalCallbacks::Get(), kUIModule); }
void RegisterIMGUIModule() { RegisterStaticModule(GlobalCallbacks::Get(), kIMGUIModule); }

void RegisterStaticallyLinkedModules()
{
    RegisterStaticallyLinkedModules(GlobalCallbacks::Get());
}

void RegisterStaticallyLinkedModules(GlobalCallbacks& record)
{
    for (int32_t module = 0; module < kStaticModuleCount; ++module)
        RegisterStaticModule(record, static_cast<StaticModule>(module));
}

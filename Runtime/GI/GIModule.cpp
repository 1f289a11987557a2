// Start-up and shutdown of the realtime GI module: the kit's allocator and log, the manager in the
// module slot, its clean-up first in engine clean-up, and the GI's frame step.
#include "Runtime/GI/GIModule.h"

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"

namespace
{
    // Non-null exactly while the module is up, from start-up to clean-up; the functions below use
    // it as their running flag.
    EnlightenRuntimeManager* s_Manager = nullptr;
    Geo::AnsiAllocator* s_KitAllocator = nullptr;

    void KitLog(int severity, const char* message)
    {
        // Severity 2 and above is logged as an error, 1 as a warning, and 0 or below only goes to
        // the console.
        if (severity >= 2)
            LogMessage(message, 0, "", 0, kError, 0);
        else if (severity == 1)
            LogMessage(message, 0, "", 0, kScriptingWarning, 0);
        else
            PrintConsole("%s\n", message);
    }

    // False means either that no manager exists or that the manager did not take the emission; the
    // caller cannot tell which.
    bool AnimatedEmission(BaseRenderer& renderer, const ColorRGBAf& emission)
    {
        return s_Manager != nullptr && s_Manager->UpdateRendererEmission(renderer, emission);
    }

    void InitializeEnlightenModuleEntry(void*) { InitializeEnlightenModule(); }

    InitCleanupRegistration s_RealtimeGIRegistration(&InitializeEnlightenModuleEntry, nullptr, 0);
}

void LinkRealtimeGIModule()
{
}

void InitializeEnlightenModule()
{
    // A repeated call leaves the running manager, allocator and hooks as they are.
    if (s_Manager != nullptr)
        return;
    Geo::SetLogFunction(&KitLog);
    s_KitAllocator = new Geo::AnsiAllocator();
    // Installed before the manager is built, so kit memory requested from its constructor on comes
    // from this allocator.
    Geo::SetMemoryAllocator(s_KitAllocator);
    s_Manager = ORVIX_NEW(EnlightenRuntimeManager, kMemGI)(GetLightmapSettingsGISource());
    SetIEnlighten(s_Manager);
    SetAnimatedEmissionHook(&AnimatedEmission);
}

void CleanupEnlightenModule()
{
    if (s_Manager == nullptr)
        return;
    // The slot and the hook are emptied first, so neither can lead to a manager that is shutting
    // down or deleted.
    SetIEnlighten(nullptr);
    SetAnimatedEmissionHook(nullptr);
    s_Manager->Shutdown();
    ORVIX_DELETE(s_Manager, kMemGI);
    s_Manager = nullptr;
    // Only after the manager is gone, since its teardown may still free kit memory; uninstalled
    // before the delete so the kit keeps no dangling pointer.
    Geo::SetMemoryAllocator(nullptr);
    delete s_KitAllocator;
    s_KitAllocator = nullptr;
    Geo::SetLogFunction(nullptr);
}

void EnlightenFrameHook()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return s_Manager;
}

bool HasEnlightenRuntimeManager()
{
    return s_Manager != nullptr;
}

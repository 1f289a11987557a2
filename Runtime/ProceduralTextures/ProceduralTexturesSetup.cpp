/*
 * Connects the procedural-texture system to scene loading and controls its lifetime. Starting
 * creates the system, optionally attaches the kit log, then installs hooks through which the
 * loader polls, updates and counts loads. Stopping takes the hooks out before destroying the
 * system. Each hook looks the system up again and tolerates its absence.
 */
#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/ProceduralTextures/ProceduralArchive.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/SceneLoadingHooks.h"

namespace
{
    bool IsSystemBusy()
    {
        ProceduralSystem* system = GetProceduralSystem();
        return system != nullptr && system->IsBusy();
    }

    void UpdateSystem(int32_t flags)
    {
        // A stopping step updates the system with animation skipped.
        if (ProceduralSystem* system = GetProceduralSystem())
            system->Update((flags & PreloadManager::kStepStopping) != 0);
    }

    void IncrementLoadGeneration()
    {
        if (ProceduralSystem* system = GetProceduralSystem())
            system->IncrementLoadGeneration();
    }

    // Between StartProceduralTextures and StopProceduralTextures.
    bool s_Installed = false;

    // The kit's line per computation, on standard output; it comes from the worker thread, and one
    // stdio call per line keeps lines whole.
    void PrintKitLine(const char* line)
    {
        std::printf("procedural kit: %s\n", line);
        std::fflush(stdout);
    }

    void SetEntries(bool installed)
    {
        // Starts from the current hooks so that entries set by others are kept.
        SceneLoadingHooks scene = GetSceneLoadingHooks();
        scene.isProceduralSystemBusy = installed ? &IsSystemBusy : nullptr;
        scene.updateProceduralSystem = installed ? &UpdateSystem : nullptr;
        scene.incrementProceduralLoadCounter = installed ? &IncrementLoadGeneration : nullptr;
        SetSceneLoadingHooks(scene);
        s_Installed = installed;
    }
}

void RegisterProceduralTexturesClasses(ClassRegistry& registry)
{
    RegisterProceduralArchiveClass(registry);
    RegisterProceduralMaterialClass(registry);
    RegisterProceduralTextureClass(registry);
}

bool StartProceduralTextures()
{
    if (!CreateProceduralSystem())
        return false;
    // Only the exact value "1" turns the log on; unset or "true" leaves it off.
    const char* log = std::getenv(kProceduralKitLogVariable);
    if (log != nullptr && std::strcmp(log, "1") == 0)
        GetProceduralSystem()->SetKitLogObserver(&PrintKitLine);
    SetEntries(true);
    return true;
}

void ReloadProceduralTextures(bool unload, bool upload, bool)
{
    // Ignored before a successful start and after a stop. The third argument has no effect.
    if (s_Installed)
        ProceduralMaterial::ReloadAll(unload, upload);
}

void StopProceduralTextures()
{
    // Hooks go first, so the loader cannot call into a system being torn down.
    SetEntries(false);
    DestroyProceduralSystem();
}

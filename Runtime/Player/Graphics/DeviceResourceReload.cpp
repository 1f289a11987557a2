// The engine's side of a device's lost-resources reload.
#include "Runtime/Player/Graphics/DeviceResourceReload.h"

#include <atomic>

#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/CanvasManager.h"

namespace
{
    // The threaded client asks from the main thread, the GLES device from whichever thread owns it.
    std::atomic<bool> s_ReloadEnabled{ false };
}

void EnableDeviceResourceReload()
{
    s_ReloadEnabled.store(true, std::memory_order_release);
}

void ReloadDeviceResources(uint32_t flags)
{
    if (!s_ReloadEnabled.load(std::memory_order_acquire))
        return;
    if ((flags & 4) != 0)
        ReloadAllTexturesAndDependents(true, true, false);
    if ((flags & 2) != 0)
        Shader::ReloadAllShaders();
    if ((flags & 1) != 0)
        RenderTexture::ReleaseAll();
    // Fonts and UI objects hold what was just rebuilt.
    if (UI::GetCanvasManagerPtr() != nullptr)
        UI::ResetCanvasesAfterDeviceReload();
}

void ReloadAllTexturesAndDependents(bool unload, bool upload, bool forceUnloadAll)
{
    ReloadAllTextures(unload, upload, forceUnloadAll);
    ReloadProceduralTextures(unload, upload, forceUnloadAll);
    MarkAllSpritesDirty();
}

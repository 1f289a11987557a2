// The application shell's Metal objects and display calls the Metal device relies on, reached
// through one table the host installs before the device starts.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace mtl { class Device; class Bundle; class CommandQueue; }

enum { kFrameTimingWords = 15, kPresentRecordWords = 35 };

// Upward call: the display and its Metal objects belong to the shell (Classes/), which links the
// engine; no engine library can link the shell.
struct MetalShellCalls
{
    // Borrowed: the shell keeps its own references.
    mtl::Device* (*getMetalDeviceObject)() = nullptr;
    mtl::Bundle* (*getMetalBundle)() = nullptr;
    mtl::CommandQueue* (*getMetalCommandQueue)() = nullptr;
    // Stores the screen size and creates the display's rendering surface.
    void (*initMainDisplayRendering)() = nullptr;
    void (*getScreenSize)(uint32_t* width, uint32_t* height) = nullptr;
    // Acquires the display's next drawable and refreshes its colour surface record.
    void (*startDisplayFrameRendering)() = nullptr;
    RenderSurfaceBase* (*getMainDisplayColorSurface)() = nullptr;
    RenderSurfaceBase* (*getMainDisplayDepthSurface)() = nullptr;
    void (*notifyPresentCallback)(const uint32_t record[kPresentRecordWords]) = nullptr;
    // The engine's frame timing block as 15 words.
    void (*getFrameTimingWords)(uint32_t words[kFrameTimingWords]) = nullptr;
    // The OS-version byte for 8.1 or later.
    bool osVersionAtLeast81 = true;
};

// Copies the table; null removes it.
void SetMetalShellCalls(const MetalShellCalls* calls);
const MetalShellCalls& GetMetalShellCalls();

// An engine surface made by the shell over a GL object it owns: the OpenGL ES device's surface
// record, and the GL texture when the surface is a texture (0 for a renderbuffer or a placeholder).
#pragma once

#include <cstdint>

#include "Runtime/GfxDeviceGLES/FramebufferGLES.h"

struct ShellSurfaceGLES : RenderSurfaceGLES
{
    uint32_t glTexture;
    bool hasStorage;
};

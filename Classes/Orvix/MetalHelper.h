// The Metal side of a display's rendering surface: the layer's configuration, the off-screen,
// multisampled, depth and stencil textures of the record, the engine surfaces over them, the
// drawable taken at the start of each frame and presented at its end.
#pragma once

#include "Classes/Orvix/DisplaySurface.h"

namespace mtl
{
    class CommandBuffer;
}

// The multisample flag the OpenGL ES surfaces share is true under Metal.
void InitRenderingMTL();

void CreateSystemSurfaceMTL(OrvixDisplaySurfaceMTL* surface);
void DestroySystemSurfaceMTL(OrvixDisplaySurfaceMTL* surface);
void CreateTargetSurfaceMTL(OrvixDisplaySurfaceMTL* surface);
void DestroyTargetSurfaceMTL(OrvixDisplaySurfaceMTL* surface);
void CreateDepthBufferMTL(OrvixDisplaySurfaceMTL* surface);
void DestroyDepthBufferMTL(OrvixDisplaySurfaceMTL* surface);
void CreateEngineBuffersMTL(OrvixDisplaySurfaceMTL* surface);
void DestroyEngineBuffersMTL(OrvixDisplaySurfaceMTL* surface);
// Takes the layer's next drawable; without one the frame is not drawn into the layer.
void StartFrameRenderingMTL(OrvixDisplaySurfaceMTL* surface);
void EndFrameRenderingMTL(OrvixDisplaySurfaceMTL* surface);
void PreparePresentMTL(OrvixDisplaySurfaceMTL* surface);
// Presents the drawable on the Metal device's current command buffer; nothing without a drawable.
void PresentMTL(OrvixDisplaySurfaceMTL* surface);
// Releases the record's object references (the textures first).
void ReleaseSurfaceMTL(OrvixDisplaySurfaceMTL* surface);

// Where the present's command buffer comes from; null restores the Metal device's current one.
void SetPresentCommandBufferSourceMTL(mtl::CommandBuffer* (*source)());

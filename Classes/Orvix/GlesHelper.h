// The OpenGL ES side of a display's rendering surface: the capability flags read at start, the scoped
// current context, the GL error check, the context calls, and the GL objects of a surface record
// (system, target, depth and the engine surfaces over them), with the resolve, blit and present.
// Every GL call goes through the OpenGL ES device's function table.
#pragma once

#include <cstdint>

#include "Classes/Orvix/DisplaySurface.h"

class GLESEntryPoints;

// ---- context calls ----
// With a parent: the parent's API and share group; without: api (2 or 3). Null when none can be made.
HostEAGLContext* CreateEAGLContext(HostEAGLContext* parent, int api);
bool MakeCurrentEAGLContext(HostEAGLContext* context);
HostEAGLContext* GetCurrentEAGLContextGLES();
bool AllocateRenderbufferStorageFromLayer(HostEAGLContext* context, HostEAGLLayer* layer);
void DeallocateRenderbufferStorageFromLayer(HostEAGLContext* context);
// Reads the GL error once and prints "OpenGLES error 0x%04X in %s:%i\n" when there is one.
void CheckGLESError(const char* file, int line);

// Makes a context current for a scope and puts the previous one back.
class ScopedEAGLContext
{
public:
    explicit ScopedEAGLContext(HostEAGLContext* context);
    explicit ScopedEAGLContext(const OrvixDisplaySurfaceBase* surface);
    ~ScopedEAGLContext();
    ScopedEAGLContext(const ScopedEAGLContext&) = delete;
    ScopedEAGLContext& operator=(const ScopedEAGLContext&) = delete;

private:
    HostEAGLContext* m_Old = nullptr;
    HostEAGLContext* m_New = nullptr;
};

// ---- capability flags ----
// Reads the three flags for the selected API (2 or 3) from the current context's extensions: ES3 has
// all three. On ES2 multisampling also needs the storage call, which a driver may not give.
void InitRenderingGLES(int api);
bool IsDiscardSupportedGLES();
bool IsMSAASupportedGLES();
bool IsPackedDepthStencilSupportedGLES();
// Sets the flags directly (the Metal start-up sets the multisample flag; tests emulate drivers).
void SetRenderingFlagsGLES(bool discard, bool msaa, bool packedDepthStencil);

// ---- the main display's context, for blits and the surfaces made for other displays ----
void SetMainDisplayContextGLES(HostEAGLContext* context);
HostEAGLContext* GetMainDisplayContextGLES();

// ---- surface objects ----
void CreateSystemSurfaceGLES(OrvixDisplaySurfaceGLES* surface);
void DestroySystemSurfaceGLES(OrvixDisplaySurfaceGLES* surface);
void CreateTargetSurfaceGLES(OrvixDisplaySurfaceGLES* surface);
void DestroyTargetSurfaceGLES(OrvixDisplaySurfaceGLES* surface);
void CreateDepthBufferGLES(OrvixDisplaySurfaceGLES* surface);
void DestroyDepthBufferGLES(OrvixDisplaySurfaceGLES* surface);
void CreateEngineBuffersGLES(OrvixDisplaySurfaceGLES* surface);
void DestroyEngineBuffersGLES(OrvixDisplaySurfaceGLES* surface);
void StartFrameRenderingGLES(OrvixDisplaySurfaceGLES* surface);
void EndFrameRenderingGLES(OrvixDisplaySurfaceGLES* surface);
void PreparePresentGLES(OrvixDisplaySurfaceGLES* surface);
void PresentGLES(OrvixDisplaySurfaceGLES* surface);
// True when a present since the last call may have left GL state the device's caches do not know:
// every way but the straight resolve onto the layer (a blit that restores what it changes, on the
// context that was current) counts. Reading clears the record.
bool TakePresentStateChangeGLES();

// Frees the blit program (before the context goes).
void ReleaseSurfaceBlitterGLES();
// The surface failures are said once per process; afterwards each may be said once more (a display
// brought up anew in the same process).
void ResetSurfaceFailureMessagesGLES();

// The framebuffer the engine renders into for this surface (multisampled, target or system).
uint32_t GetEngineFramebufferGLES(const OrvixDisplaySurfaceGLES* surface);

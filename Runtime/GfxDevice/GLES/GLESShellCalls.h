// The application shell's GL context calls the OpenGL ES device relies on, reached through one table
// the host installs at start-up (the headless EGL host and the windowed host fill it differently).
#pragma once

typedef void (*GLESProc)();

// Upward call: the window and its GL context belong to the shell (Classes/), which links the
// engine; no engine library can link the shell.
struct GLESShellCalls
{
    // Makes the master context current (creating its shared second context once) and zeroes the
    // shell's presentation blitter; api 2 or 3 is passed and not consulted. True when a master exists.
    bool (*createMasterGraphicsContext)(int api) = nullptr;
    bool (*makeMasterContextCurrent)() = nullptr;
    void (*clearCurrentContext)() = nullptr;
    // The platform's current GL context, null when none.
    void* (*getCurrentEAGLContext)() = nullptr;
    bool (*isContextValid)() = nullptr;
    bool (*checkContextLost)(bool* lost) = nullptr;
    void (*releasePresentBlitter)() = nullptr;
    // The platform's GL lookup for names the process image lacks (extension names).
    GLESProc (*getProcAddress)(const char* name) = nullptr;
};

// Copies the table; null removes it. Main thread, before the device starts.
void SetGLESShellCalls(const GLESShellCalls* calls);
// The installed table (all null when none is).
const GLESShellCalls& GetGLESShellCalls();

// The calls; without an installed table they answer false / null and do nothing.
bool CreateMasterGraphicsContext(int api);
bool MakeMasterContextCurrent();
void ClearCurrentContext();
void* GetCurrentEAGLContext();
bool IsContextValid();
bool CheckContextLost(bool* lost);
void ReleasePresentBlitter();
GLESProc GetShellGLProcAddress(const char* name);

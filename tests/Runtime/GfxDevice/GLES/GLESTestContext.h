// The GL tests' shared context: one EGL surfaceless display and OpenGL ES context per test process
// (start-up costs about half a second), a debug-output callback that fails the running test on any GL
// error, a console capture, and a lookup that counts chosen GL calls while forwarding them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// Makes the shared context current (created on first use); false when this machine has no EGL.
bool AcquireTestGLContext();

// Loads and initialises api at the level on the shared context with the options, then turns GL error
// reports into test failures. False when no context could be made (the caller fails the test).
bool InitTestGLES(GLESEntryPoints& api, GraphicsCaps& caps, int level, GLESStartOptions options = GLESStartOptions());

// Turns GL error reports of the current context into test failures (InitTestGLES does it itself).
void InstallGLErrorCallback(const GLESEntryPoints& api);

// Counts every call of the state, program, buffer and draw functions a draw makes, by name, while
// forwarding them; reset with ResetGLCallsByName.
GLESProc AllCallsCountingLookup(const char* name);
const std::map<std::string, int>& GetGLCallsByName();
void ResetGLCallsByName();

// Calls the counting lookup forwards to the real functions.
struct GLCallCounts
{
    int bindTexture = 0;
    int bindBuffer = 0;
    int bindBufferBase = 0;
    int deleteBuffers = 0;
    // glBindBufferBase calls that unbound (buffer 0), by target and index, in call order.
    std::vector<std::pair<unsigned, unsigned>> unboundBases;
    std::vector<unsigned> unboundTargets;
    // Draws seen by DrawRecordingLookup: the function's name and the mode, in call order.
    std::vector<std::pair<std::string, unsigned>> draws;
};
GLCallCounts& GetGLCallCounts();
GLESProc CountingLookup(const char* name);
// Like CountingLookup, but draw calls are recorded and not carried out.
GLESProc DrawRecordingLookup(const char* name);
// Like CountingLookup, but shader compilation does nothing (every compile fails without a log).
GLESProc NoCompileLookup(const char* name);

// Collects console lines while alive (they are not printed).
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    const std::string& Text() const;
    void Clear();
};

/*
 * Makes one GLES device on demand and destroys it again, both functions working through one
 * file-local pointer. Acquiring prepares the names, the shader runtime and the texture ID map
 * before the device itself; releasing takes the device down first and the runtime and the map
 * after it. A null pointer makes release return at once, so a second call does nothing.
 */
#include "tests/Runtime/GfxDeviceGLES/SuiteGLESDevice.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

namespace
{
    GfxDeviceGLES* s_Device = nullptr;
}

GfxDeviceGLES* AcquireSuiteGLESDevice()
{
    if (s_Device != nullptr)
        return s_Device;
    InitializePropertyNames();
    InitBuiltinShaderParamNames();
    PassForge::StartShaderRuntimeStep();
    PassForge::InitializeRuntime();
    CreateTextureIDMap();
    RegisterGfxDeviceGLES();
    // The device reports its capabilities as it starts; that is not what the suites test.
    ConsoleCapture capture;
    s_Device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
    return s_Device;
}

void ReleaseSuiteGLESDevice()
{
    if (s_Device == nullptr)
        return;
    DestroyGfxDevice();
    s_Device = nullptr;
    PassForge::CleanupRuntime();
    PassForge::CleanupShaderRuntimeStep();
    DestroyTextureIDMap();
}

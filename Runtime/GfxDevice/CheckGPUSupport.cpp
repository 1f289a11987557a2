// The start-up check that the device meets the engine's minimum OpenGL ES level.
#include "Runtime/GfxDevice/CheckGPUSupport.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

std::string CheckGPUSupport(const GraphicsCaps& caps, int renderer)
{
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x)
        return std::string();

    const int major = caps.driverMajorVersion;
    const int minor = caps.driverMinorVersion;
    const int version = major * 10 + minor;
    const char* gpu = caps.rendererString.c_str();
    // Levels above ES 3.1 AEP name desktop contexts, which none of the checks below concern.

    if ((caps.gles.level == kGLESLevel31 || caps.gles.level == kGLESLevel31AEP) && version <= 30)
        return Format("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", gpu, major, minor);
    if (caps.gles.level == kGLESLevel20 && version < 20)
        return Format("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", gpu, major, minor);
    if (caps.gles.level == kGLESLevel30)
    {
        if (version == 0)
            return Format("Your GPU (%s) or driver doesn't support OpenGL ES 3", gpu);
        if (version < 30)
            return Format("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", gpu, major, minor);
    }
    return std::string();
}

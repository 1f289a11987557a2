// The process-wide record of what the graphics device can do, filled when the device is created.
#pragma once

#include <string>

#include "Runtime/Core/Memory/LabelAllocator.h"

typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemGfxDevice>> GraphicsCapsString;

// OpenGL ES levels of the capabilities record.
enum GraphicsCapsGLESLevel
{
    kGLESLevelNone = 0,
    kGLESLevel20 = 1,
    kGLESLevel30 = 2,
    kGLESLevel31 = 3,
    kGLESLevel31AEP = 4,
};

struct GraphicsCaps
{
    GraphicsCapsString rendererString;
    GraphicsCapsString vendorString;
    GraphicsCapsString versionString;
    GraphicsCapsString driverVersionString;
    // As reported by the driver; CheckGPUSupport compares major * 10 + minor.
    int driverMajorVersion = 0;
    int driverMinorVersion = 0;
    int glesLevel = kGLESLevelNone;
    // Shader model times ten (30 for 3.0).
    int shaderLevel = 0;
    float videoMemoryMB = 0.0f;

    // sRGB reads and writes; the player settings' linear colour space needs it.
    bool hasSRGBReadWrite = false;
    // The two capability bytes the hardware statistics report encodes.
    bool hasRenderToTexture = false;
    bool hasShadowMaps = false;
};

// The one record, with its defaults until a device fills it.
GraphicsCaps& GetGraphicsCaps();
// Back to the defaults (when the device goes away).
void ResetGraphicsCaps();

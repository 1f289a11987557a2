// The start-up check that the device meets the engine's minimum OpenGL ES level.
#pragma once

#include <string>

struct GraphicsCaps;

// Empty when the device is supported, else the reason. Only the OpenGL ES renderers (8 and 11) are
// checked: their driver version must reach the level the capabilities report.
std::string CheckGPUSupport(const GraphicsCaps& caps, int renderer);

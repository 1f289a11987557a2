// Renderer ids, rendering-API numbers and the small value types the graphics device interface uses.
#pragma once

#include <cstdint>

// The engine's renderer ids; the build settings' graphics-API list stores the same values.
enum GfxDeviceRenderer
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
};

// The shell's rendering-API numbers; 0 when none was selected.
enum RenderingAPI
{
    kRenderingAPINone = 0,
    kRenderingAPIOpenGLES2 = 2,
    kRenderingAPIOpenGLES3 = 3,
    kRenderingAPIMetal = 4,
};

// API 2, 3, 4 to renderer 8, 11, 16; -1 for any other value (0 among them).
int GfxRendererFromRenderingAPI(int api);
// Renderer 8, 11, 16 to API 2, 3, 4; kRenderingAPINone for any other id.
int RenderingAPIFromGfxRenderer(int renderer);

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount = 6,
};

// What the device drew in the current frame; zeroed by ResetFrameStats at the end of each frame.
struct GfxDeviceStats
{
    uint32_t drawCalls = 0;
    uint32_t batches = 0;
    uint32_t triangles = 0;
    uint32_t vertices = 0;
    uint32_t setPassCalls = 0;
    // Vertex and index bytes handed out by the dynamic vertex buffer.
    uint64_t dynamicVBOBytes = 0;
};

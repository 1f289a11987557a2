// A camera drawing into a 32x32 render texture on Mesa's OpenGL ES 3 or 2 device (the test's
// parameter), with the render paths, command buffers and image filters installed in its hooks, and
// the centre pixel of a texture read back.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"

class GameObject;
class GfxDeviceGLES;
class Mesh;
class RenderTexture;
namespace Orvix { class Material; }

// A flat colour ("_Color") through the MVP matrix for both device levels, in a render queue with a
// blend state.
std::string FlatColorShader(const char* name, const char* queue, const char* blend);

// How far two frames of the same size (RGBA bytes) lie apart over their red, green and blue
// channels: the mean difference and the share within 8 of each other.
struct FrameDifference
{
    double mean = 0.0;
    double within8 = 0.0;
};
FrameDifference CompareFrames(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

class GLESCameraTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override;
    void TearDown() override;

    RenderTexture* MakeTarget();
    Orvix::Material* MakeMaterial(const char* shaderText, const ColorRGBAf& color);
    // A quad much larger than the view, in the plane z = 0 of its matrix.
    Mesh* MakeQuad();
    // Red, green and blue of the texture's centre pixel.
    std::vector<uint8_t> CentrePixel(RenderTexture* texture);
    void RenderOffscreen();
    // The whole 32x32 target, RGBA, row 0 at the bottom.
    std::vector<uint8_t> ReadTarget();
    // The camera's frame on the rendering path, over a magenta target (so a path that drew nothing
    // cannot pass for another's frame).
    std::vector<uint8_t> FrameOnPath(int32_t renderingPath);

    GfxDeviceGLES* device = nullptr;
    FixedScreenManager screen;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    RenderTexture* target = nullptr;
    std::vector<Object*> made;
};

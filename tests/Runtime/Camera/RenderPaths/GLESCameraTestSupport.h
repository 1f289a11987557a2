// A camera drawing into a 32x32 render texture on Mesa's OpenGL ES 3 or 2 device (the test's
// parameter), with the render paths, command buffers and image filters installed in its hooks, and
// the centre pixel of a texture read back.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"

class GameObject;
class GfxDeviceGLES;
class Mesh;
class RenderTexture;
namespace Orvix { class Material; }

class GLESCameraTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override;
    void TearDown() override;

    RenderTexture* MakeTarget();
    Orvix::Material* MakeMaterial(const char* shaderText, const ColorRGBAf& color);
    // A quad much larger than the view, in the plane z = 0 of its matrix.
    Mesh* MakeQuad();
    std::vector<uint8_t> CentrePixel(RenderTexture* texture);
    void RenderOffscreen();

    GfxDeviceGLES* device = nullptr;
    FixedScreenManager screen;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    RenderTexture* target = nullptr;
    std::vector<Object*> made;
};

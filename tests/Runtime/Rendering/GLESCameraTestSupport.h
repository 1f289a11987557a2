// A camera drawing into a 32x32 render texture on Mesa's OpenGL ES 3 or 2 device (the test's
// parameter), with the render paths, command buffers and image filters installed in its hooks, and
// the centre pixel of a texture read back.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"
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

// A mesh placed at a position with a uniform scale, on a layer, drawn through the mesh path with
// the pass's channels; no lightmaps.
class MeshTestRenderer : public BaseRenderer
{
public:
    MeshTestRenderer(Mesh* mesh, int32_t material, const Vector3f& position, float scale, const Vector3f& localExtent, uint32_t layer = 0);
    void Render(const DrawContext&, int32_t subsetIndex, const VertexChannelBindings& channels) override;
    uint32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    void UpdateTransformInfo() override;
    void SetSceneHandle(RendererHandle h) override { handle = h; }
    RendererHandle handle;

private:
    Mesh* m_Mesh;
    int32_t m_Material;
    Vector3f m_Position;
    float m_Scale;
    uint32_t m_Layer;
};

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
    // The target's 32x32 RGBA pixels.
    std::vector<uint8_t> ReadTarget();
    void RenderOffscreen();
    // The camera's frame with the rendering path, its target cleared to magenta first so that a
    // path which drew nothing cannot pass for another's frame.
    std::vector<uint8_t> RenderPathFrame(int32_t path);

    GfxDeviceGLES* device = nullptr;
    FixedScreenManager screen;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    RenderTexture* target = nullptr;
    std::vector<Object*> made;
};

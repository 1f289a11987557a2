// A world the command-buffer and image-filter tests draw in: the camera tests' recording device with
// render textures enabled, the shader runtime, the temporary render-texture pool, a two-pass
// material and a one-triangle mesh.
#pragma once

#include <string>

#include "tests/Runtime/Camera/CameraTestSupport.h"

class Mesh;
class RenderTexture;
class Shader;
namespace Orvix { class Material; }

class DrawWorld : public CameraWorld
{
public:
    DrawWorld();
    ~DrawWorld();

    // A material on a shader of the given text (the two-pass test shader by default).
    Orvix::Material* MakeMaterial(const char* shaderText = nullptr);
    Mesh* MakeTriangleMesh();
    // A created render texture of that size (it is destroyed with the world).
    RenderTexture* MakeRenderTexture(int32_t width, int32_t height);
    // The number of recorded calls that start with the name.
    size_t Count(const std::string& name) const;

private:
    std::vector<Object*> m_Made;
};

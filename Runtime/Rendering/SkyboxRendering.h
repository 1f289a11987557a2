// The skybox's draw: the cube and sphere it is drawn on, built once, and the draw around the
// camera with the far plane at infinity and the sun as the passes' light.
#pragma once

#include <cstdint>
#include <vector>

class Camera;
class GfxDevice;

namespace Orvix
{
    class Material;
}

struct SkyboxVertex
{
    float position[3];
    uint32_t color;
    float uv[2];
};

struct SkyboxSphereVertex
{
    float position[3];
    uint32_t color;
    float uv[3];
};

// The 36 cube vertices, six per face in pass order.
void BuildSkyboxCube(SkyboxVertex out[36]);
// The octahedron, subdivided three times and refined twice towards the horizon.
void BuildSkyboxSphere(std::vector<SkyboxSphereVertex>& out);

// The skybox of the material around the camera: the far plane at infinity, the sun as the
// passes' light; the device's matrices are restored afterwards.
void RenderSkybox(GfxDevice& device, Orvix::Material* material, Camera& camera);
// The passes under the device's current matrices: a six-sided skybox on the cube (only its pass
// sixSidedPass when that is 0 or more, on that pass's face), else every sphere pass. False when the
// material has no usable shader.
bool DrawSkyboxPasses(GfxDevice& device, Orvix::Material* material, int32_t sixSidedPass);
// The sun (none while a probe captures) as light 0, no vertex lights and zero ambient harmonics.
void SetupSkyboxLighting(GfxDevice& device);
// Forgets the built geometry (the render paths' unregistration calls it).
void ReleaseSkyboxGeometry();
// The sphere's vertex count once it was built (0 before).
int32_t GetSkyboxSphereVertexCount();

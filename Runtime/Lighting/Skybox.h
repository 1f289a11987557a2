// The skybox: the camera's own skybox component, the cube and sphere it is drawn on, and the draw
// around the camera with the far plane at infinity and the sun as the passes' light.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
class ClassRegistry;

namespace Orvix
{
    class Material;
}

class Skybox : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 45;
    static constexpr const char* kClassName = "Skybox";
    static constexpr bool kIsAbstract = false;

    explicit Skybox(MemLabelId label);
    ~Skybox() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AddToManager() override {}
    void RemoveFromManager() override {}

    Orvix::Material* GetMaterial() const;
    void SetMaterial(Orvix::Material* material);

private:
    PPtr<Orvix::Material> m_CustomSkybox;
};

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

// The camera's skybox component's material, else the render settings'.
Orvix::Material* GetCameraSkyboxMaterial(Camera& camera);
void RenderSkybox(Orvix::Material* material, Camera& camera);
// The passes under the device's current matrices: a six-sided skybox on the cube (only its pass
// sixSidedPass when that is 0 or more, on that pass's face), else every sphere pass. False when the
// material has no usable shader.
bool DrawSkyboxPasses(Orvix::Material* material, int32_t sixSidedPass);
void SetupSkyboxLighting();
void ReleaseSkyboxGeometry();
// The sphere's vertex count once it was built (0 before).
int32_t GetSkyboxSphereVertexCount();

void RegisterSkyboxClass(ClassRegistry& registry);

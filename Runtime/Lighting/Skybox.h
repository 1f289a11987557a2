// The skybox: the camera's own skybox component and the material a camera's skybox is drawn with.
// The rendering library's SkyboxRendering draws it.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"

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

// The camera's skybox component's material, else the render settings'.
Orvix::Material* GetCameraSkyboxMaterial(Camera& camera);

void RegisterSkyboxClass(ClassRegistry& registry);

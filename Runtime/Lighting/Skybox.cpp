// The skybox component and the material a camera's skybox is drawn with (the rendering library
// draws it).
#include "Runtime/Lighting/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"

// Holds the skybox component and picks the material a camera's sky uses. The component keeps one
// material reference, which Transfer serializes and the getter and setter expose.
// GetCameraSkyboxMaterial prefers the component on the camera's game object and otherwise asks the
// render settings, so a null result means neither has one.
Skybox::Skybox(MemLabelId label)
    : Super(label)
{
}

Skybox::~Skybox() = default;

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The string is the field's serialized name and must stay the same even if the member is
    // renamed.
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox");
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Skybox)

Orvix::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox.Dereference();
}

void Skybox::SetMaterial(Orvix::Material* material)
{
    m_CustomSkybox = PPtr<Orvix::Material>(material);
}
Orvix::Material* GetCameraSkyboxMaterial(Camera& camera)
{
    // A missing or disabled component, or one without a resolvable material, falls through to the
    // scene-wide settings.
    if (GameObject* gameObject = camera.GetGameObjectPtr())
        if (Skybox* skybox = gameObject->QueryComponent<Skybox>())
            if (skybox->GetEnabled())
                if (Orvix::Material* material = skybox->GetMaterial())
                    return material;
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}
void RegisterSkyboxClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Skybox::kClassID, &RegisterObjectClass<Skybox>, nullptr, nullptr, nullptr);
}

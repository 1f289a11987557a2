// The flare layer component.
#include "Runtime/Lighting/FlareLayer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Ties the component's life in the manager to the camera on the same game object: being added
    // gives that camera a brightness list, being removed takes it away. Without a game object or a
    // camera both steps do nothing. CameraHasFlareLayer answers from the components themselves and
    // does not ask the manager.
    Camera* CameraOf(const Component& component)
    {
        GameObject* gameObject = component.GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    }
}

FlareLayer::FlareLayer(MemLabelId label)
    : Super(label)
{
}

FlareLayer::~FlareLayer() = default;

template<class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(FlareLayer)

void FlareLayer::AddToManager()
{
    if (Camera* camera = CameraOf(*this))
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    // Uses the pointer getter because GetFlareManager would create a manager merely to remove a
    // camera from it.
    if (Camera* camera = CameraOf(*this))
        if (FlareManager* manager = GetFlareManagerPtr())
            manager->RemoveCamera(*camera);
}

bool CameraHasFlareLayer(const Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    FlareLayer* layer = gameObject->QueryComponent<FlareLayer>();
    // A disabled layer counts the same as none.
    return layer != nullptr && layer->GetEnabled();
}

void RegisterFlareLayerClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(FlareLayer::kClassID, &RegisterObjectClass<FlareLayer>, nullptr, nullptr, nullptr);
}

// The GUI layer's drawing and hit test over the element registry, and the classes' registration.
#include "Runtime/IMGUIModule/GUILayer.h"

#include <algorithm>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/IMGUIModule/GUITexture.h"

namespace
{
    // Elements on this layer are drawn but the hit test passes over them.
    constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

    // An element with the depth read when the list was built, so that sorting and hit testing
    // compare fixed values. The pointer is not owned.
    struct ElementAtDepth
    {
        GUIElement* element;
        float z;
    };

    // An element without a game object or transform counts as depth 0 and sorts among the others
    // at that depth.
    float LocalZ(const GUIElement& element)
    {
        GameObject* owner = element.GetGameObjectPtr();
        Transform* transform = owner != nullptr ? static_cast<Transform*>(owner->GetTransformPtr()) : nullptr;
        return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
    }

    // Without a game object the element counts as being on layer 0, whose bit is 1, so a camera
    // that draws layer 0 still shows it.
    uint32_t LayerMaskOf(const GUIElement& element)
    {
        GameObject* owner = element.GetGameObjectPtr();
        return owner != nullptr ? owner->GetLayerMask() : 1u;
    }

    // The registered elements that still exist, in registry order.
    void ResolveElements(std::vector<ElementAtDepth>& out)
    {
        // The registry hands out instance IDs, not pointers. An ID that no longer resolves, or
        // resolves to another type, fails the cast and is dropped.
        std::vector<int32_t> ids;
        GUIElement::GetRegisteredElements(ids);
        out.clear();
        out.reserve(ids.size());
        for (int32_t id : ids)
            if (GUIElement* element = dynamic_cast<GUIElement*>(Object::IDToPointer(id)))
                out.push_back(ElementAtDepth{ element, LocalZ(*element) });
    }

    // Null when the layer has no game object or no camera beside it; Render and HitTest both stop
    // then.
    Camera* CameraOf(const GUILayer& layer)
    {
        GameObject* owner = layer.GetGameObjectPtr();
        return owner != nullptr ? owner->QueryComponent<Camera>() : nullptr;
    }
}

GUILayer::GUILayer(MemLabelId label)
    : Super(label)
{
}

GUILayer::~GUILayer() = default;

template<class TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(GUILayer)

void GUILayer::Render(GfxDevice& device)
{
    // Must come before the registry is read, so that elements still waiting to be registered are
    // drawn in this render.
    GUIElement::ApplyPendingRegistrations();
    std::vector<ElementAtDepth> elements;
    ResolveElements(elements);
    if (elements.empty())
        return;
    // The sort is stable, so elements of equal z keep their registry order: depths 0, 1, 0 draw as
    // first, third, second. A larger z is drawn later and so lands on top.
    std::stable_sort(elements.begin(), elements.end(), [](const ElementAtDepth& a, const ElementAtDepth& b) { return a.z < b.z; });
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return;
    const uint32_t cullingMask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetScreenViewportRect();
    // The device's setting is kept and put back after the loop, since the elements are drawn with
    // sRGB writing off. A return added in between would leave it off for later drawing.
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (const ElementAtDepth& item : elements)
    {
        // A draw may destroy others: each is looked up again.
        if ((LayerMaskOf(*item.element) & cullingMask) != 0)
            item.element->RenderGUIElement(device, cameraRect);
    }
    device.SetSRGBWrite(sRGBWrite);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, camera->GetPosition().z));
    // The range is half open: 0 is inside and 1 is outside.
    if (viewport.x < 0.0f || viewport.x >= 1.0f || viewport.y < 0.0f || viewport.y >= 1.0f)
        return nullptr;
    ScreenManager* screen = GetScreenManagerPtr();
    const float screenWidth = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float screenHeight = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    // The viewport point is scaled by the whole screen: (0.5, 0.5) on a 1920 by 1080 screen
    // becomes (960, 540). Without a screen manager both sizes are 0.
    const Vector2f point(viewport.x * screenWidth, viewport.y * screenHeight);
    const Rectf cameraRect = camera->GetScreenViewportRect();
    // Taking layer 2 out of the mask is what makes its elements pass unhit: a culling mask of 7,
    // layers 0 to 2, becomes 3.
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;

    std::vector<ElementAtDepth> elements;
    ResolveElements(elements);
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (const ElementAtDepth& item : elements)
    {
        if ((LayerMaskOf(*item.element) & mask) == 0 || !item.element->HitTest(point, cameraRect))
            continue;
        // The null test lets the first hit in whatever its depth, so a lone element at z -5 wins
        // although bestZ starts at 0. After that only a strictly larger z replaces it, so among
        // equals the first in registry order stays.
        if (best == nullptr || item.z > bestZ)
        {
            best = item.element;
            bestZ = item.z;
        }
    }
    return best;
}

void GUILayer::InitializeClass()
{
    GUIElement::CreateRegistry();
}

void GUILayer::CleanupClass()
{
    GUIElement::DestroyRegistry();
}

// The enabled test is made here and not in Render, so code that calls Render directly draws a
// disabled layer too.
void RenderCameraGUILayer(GfxDevice& device, Camera& camera)
{
    GameObject* owner = camera.GetGameObjectPtr();
    GUILayer* layer = owner != nullptr ? owner->QueryComponent<GUILayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->Render(device);
}

void RegisterGUILayerClasses(ClassRegistry& registry)
{
    // The element registry's creation and destruction hang on this class's hooks, so the registry
    // exists only between them.
    registry.RegisterClassCallback(GUILayer::kClassID, &RegisterObjectClass<GUILayer>, &GUILayer::InitializeClass, nullptr,
        &GUILayer::CleanupClass);
    registry.RegisterClassCallback(GUITexture::kClassID, &RegisterObjectClass<GUITexture>, nullptr, nullptr, nullptr);
}

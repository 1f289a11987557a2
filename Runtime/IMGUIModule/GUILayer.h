// The GUI layer on a camera: after the camera renders it draws the registered GUI elements over the
// camera's image, lowest z first, and answers which element lies under a screen point.
#pragma once

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Vector2f.h"

class Camera;
class ClassRegistry;
class GUIElement;
class GfxDevice;

class GUILayer : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 92;
    static constexpr const char* kClassName = "GUILayer";
    static constexpr bool kIsAbstract = false;

    explicit GUILayer(MemLabelId label);
    ~GUILayer() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Draws its camera's elements on the device, by local z.
    void Render(GfxDevice& device);
    // The element with the largest local z under the point, or null. Elements on layer 2 are
    // drawn but never hit.
    GUIElement* HitTest(const Vector2f& screenPoint);

    // The class's set-up and clean-up: the element registry lives between them.
    static void InitializeClass();
    static void CleanupClass();
};

// The camera's render step: draws the camera's enabled GUI layer, if it has one, on the device of
// the camera's render.
void RenderCameraGUILayer(GfxDevice& device, Camera& camera);

// GUILayer (92) with its class hooks and GUITexture (131).
void RegisterGUILayerClasses(ClassRegistry& registry);

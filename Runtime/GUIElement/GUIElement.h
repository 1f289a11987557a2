// The legacy screen-space GUI element: a behaviour the GUI layer draws into a camera rectangle and
// hit-tests by its screen rectangle. Enabled elements on active game objects join the element
// registry: their joins and leaves are queued and applied in order before each render.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

class ClassRegistry;
class GfxDevice;

class GUIElement : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 133;
    static constexpr const char* kClassName = "GUIElement";
    static constexpr bool kIsAbstract = true;

    explicit GUIElement(MemLabelId label);
    ~GUIElement() override;

    int32_t GetClassIDVirtual() const override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws on the device into the camera's pixel rectangle.
    virtual void RenderGUIElement(GfxDevice& device, const Rectf& cameraRect) = 0;
    // The rectangle covered on the screen, in pixels.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    // Inside the screen rect: left and top inclusive, right and bottom exclusive.
    bool HitTest(const Vector2f& screenPoint, const Rectf& cameraRect);

    // The registry lives from the GUI layer's class set-up to its clean-up; without it elements
    // join nothing.
    static void CreateRegistry();
    static void DestroyRegistry();
    static bool HasRegistry();
    // Applies the queued joins and leaves in order.
    static void ApplyPendingRegistrations();
    // The registered instance IDs, ascending; pending records are not applied.
    static void GetRegisteredElements(std::vector<int32_t>& out);
};

// Registers class 133 (abstract).
void RegisterGUIElementClass(ClassRegistry& registry);

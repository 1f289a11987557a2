// The legacy screen-space GUI element: a behaviour the GUI layer draws into a camera rectangle and
// hit-tests by its screen rectangle. Enabled elements on active game objects are listed in the order
// they were enabled.
#pragma once

#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Math/Rectf.h"

class ClassRegistry;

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

    // Draws into the camera's pixel rectangle.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // The rectangle covered on the screen, in pixels.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    static const std::vector<GUIElement*>& GetActiveElements();
};

// Registers class 133 (abstract).
void RegisterGUIElementClass(ClassRegistry& registry);

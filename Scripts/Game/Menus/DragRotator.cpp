/*
 * Turns the object by the pointer's movement since the previous update while mouse button 0 is
 * held. A press sets dragging and lastPointer, later updates measure from that point and move it
 * on, and a release ends the drag without applying that frame's movement.
 */
#include "Scripts/Game/Menus/DragRotator.h"

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace Game
{
    using OrvixEngine::Input;
    using OrvixEngine::Quaternion;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;

    namespace
    {
        constexpr float kDragScale = 5000.0f;

        Vector2 Pointer()
        {
            const Vector3 at = Input::get_mousePosition();
            return Vector2::Make(at.x, at.y);
        }
    }

    void DragRotator::Construct()
    {
        axis = Vector3::get_up();
        speed = 1.0f;
    }

    void DragRotator::Update()
    {
        if (Input::GetMouseButtonDown(0))
        {
            dragging = true;
            lastPointer = Pointer();
            return;
        }
        if (Input::GetMouseButtonUp(0))
        {
            dragging = false;
            return;
        }
        if (!dragging)
            return;
        const Vector2 pointer = Pointer();
        const float width = static_cast<float>(OrvixEngine::Screen::get_width());
        // No screen (a batch run without a window): no turn rather than a rotation of infinities.
        if (width <= 0.0f)
        {
            // The pointer is still remembered, so the first frame with a width does not turn by
            // all the movement missed.
            lastPointer = pointer;
            return;
        }
        // Half the width in a frame of 0.02 s at speed 1 gives 0.5 * 0.02 * 5000 = 50 degrees.
        const Vector2 d = (pointer - lastPointer) / width * (OrvixEngine::Time::get_deltaTime() * kDragScale * speed);
        lastPointer = pointer;
        const Vector3 angles = axis * (d.x * (invert ? -1.0f : 1.0f));
        OrvixEngine::Transform* self = transform();
        self->SetRotation(self->GetRotation() * Quaternion::Euler(angles));
    }
}

TARMIC_DEFINE_TABLE(Game::DragRotator)

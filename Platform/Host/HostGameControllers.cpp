// The connected controllers.
#include "Platform/Host/HostGameControllers.h"

#include <algorithm>
#include <vector>

namespace
{
    // Holds the connected controllers in one vector and applies window-system events to the entry
    // found by its id. Connecting appends an entry, button and axis events rewrite its elements,
    // and disconnecting erases it while the rest keep their order. GetHostController points into
    // that vector, so a connection, a disconnection or a reset can invalidate its result; no lock
    // guards the list.
    std::vector<HostGameController>& Controllers()
    {
        static std::vector<HostGameController> s_Controllers;
        return s_Controllers;
    }

    HostGameController* Find(int32_t id)
    {
        for (HostGameController& controller : Controllers())
            if (controller.id == id)
                return &controller;
        return nullptr;
    }

    const float kTriggerPressedFrom = 0.5f;
}

HostControllerElement HostGameController::Trigger(int32_t axis) const
{
    HostControllerElement element;
    // Sticks and numbers outside the enum answer a released element at 0, and the array is not
    // indexed with them.
    if (axis != kHostAxisLeftTrigger && axis != kHostAxisRightTrigger)
        return element;
    element.value = axes[axis];
    element.pressed = axes[axis] >= kTriggerPressedFrom;
    return element;
}

size_t GetHostControllerCount()
{
    return Controllers().size();
}

HostGameController* GetHostController(size_t index)
{
    return index < Controllers().size() ? &Controllers()[index] : nullptr;
}

void HostControllerConnected(int32_t id, bool extended)
{
    if (Find(id) != nullptr)
        return;
    HostGameController controller;
    controller.id = id;
    controller.extended = extended;
    Controllers().push_back(controller);
}

void HostControllerDisconnected(int32_t id)
{
    std::vector<HostGameController>& controllers = Controllers();
    controllers.erase(std::remove_if(controllers.begin(), controllers.end(), [id](const HostGameController& c) { return c.id == id; }),
        controllers.end());
}

void HostControllerButtonChanged(int32_t id, int32_t button, bool down)
{
    HostGameController* controller = Find(id);
    if (controller == nullptr || button < 0 || button >= kHostButtonCount)
        return;
    HostControllerElement& element = controller->buttons[button];
    // Remembered so that the pause handler runs on the change from up to down, not on a repeated
    // down report.
    const bool wasDown = element.pressed;
    element.pressed = down;
    element.value = down ? 1.0f : 0.0f;
    // The handler may look the controller up again; it gets a copy that cannot move under it.
    if (button == kHostButtonStart && down && !wasDown && controller->pausedHandler != nullptr)
    {
        const HostGameController copy = *controller;
        copy.pausedHandler(copy);
    }
}

void HostControllerAxisChanged(int32_t id, int32_t axis, float value)
{
    HostGameController* controller = Find(id);
    // The value is compared with itself to drop NaN, which would pass through the clamp unchanged.
    if (controller == nullptr || axis < 0 || axis >= kHostAxisCount || !(value == value))
        return;
    value = std::clamp(value, -1.0f, 1.0f);
    // The controller's own sticks are positive up.
    if (axis == kHostAxisLeftY || axis == kHostAxisRightY)
        value = -value;
    // Negative trigger values are stored as 0, while a left stick y of -0.5 has become 0.5 above.
    if (axis == kHostAxisLeftTrigger || axis == kHostAxisRightTrigger)
        value = std::max(value, 0.0f);
    controller->axes[axis] = value;
}

void ResetHostControllers()
{
    Controllers().clear();
}

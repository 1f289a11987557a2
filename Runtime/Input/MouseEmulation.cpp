// Touch-to-mouse emulation over the touch snapshot, the input manager and the GUI event queue.
#include "Runtime/Input/MouseEmulation.h"

#include <algorithm>
#include <limits>

#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Platform/iOS/TouchInput.h"

namespace
{
    enum : int32_t
    {
        kEventMouseDown = 0,
        kEventMouseUp = 1,
        kEventMouseMove = 2,
        kEventMouseDrag = 3,
        // A loop bound and array size, not an event type, though it has the same value as
        // kEventMouseDrag.
        kEmulatedButtons = 3,
    };

    // State carried from one frame to the next. The count drives key releases, the average gives
    // the delta, and the down flags find the button changes for the GUI.
    int32_t s_PreviousActiveCount = 0;
    Vector2f s_PreviousAverage(0.0f, 0.0f);
    bool s_PreviousDown[2] = { false, false };
}

void MakeMouseEventFromInput(InputEvent& event)
{
    const InputManager* input = GetInputManagerPtr();
    const Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
    const Vector2f delta = input != nullptr ? input->GetMouseDelta() : Vector2f(0.0f, 0.0f);
    ScreenManager* screen = GetScreenManagerPtr();
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    // The mouse position is flipped vertically for the GUI: with a screen height of 960, y = 200
    // becomes 760. Without a screen manager the height is 0 and y is merely negated.
    event.mousePosition = Vector2f(position.x, height - position.y);
    event.delta = delta;
    event.pressure = 1.0f;
    int32_t clickCount = 1;
    // At least record 0 is looked at even when no touch is active, so on the frame the last finger
    // lifts its tap count can still reach the up event.
    const int32_t live = std::max(CountActiveTouches(), 1);
    TouchValue record;
    for (int32_t i = 0; i < live; ++i)
        if (GetTouchRecord(uint32_t(i), record))
            clickCount = std::max(clickCount, record.tapCount);
    event.clickCount = clickCount;
}

// The position comes from the input manager's current mouse, so the caller has to set that before
// queuing a button change.
void QueueMouseButtonEvent(int32_t button, bool down)
{
    InputEvent event;
    MakeMouseEventFromInput(event);
    event.button = button;
    event.type = down ? kEventMouseDown : kEventMouseUp;
    GUIEventManager& queue = GetGUIEventManager();
    queue.QueueEvent(event);
    if (down)
        return;
    InputEvent away;
    away.type = kEventMouseUp;
    const float far = std::numeric_limits<float>::max();
    away.mousePosition = Vector2f(far, far);
    queue.QueueEvent(away);
}

// The order matters: key states first, then position and delta, then a move or drag event, and the
// button events last. The later steps read back what the earlier ones stored in the input manager.
void EmulateMouseFromTouches()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;

    const int32_t active = CountActiveTouches();
    bool down[kEmulatedButtons];
    bool before[kEmulatedButtons];
    for (int32_t k = 0; k < kEmulatedButtons; ++k)
    {
        // Button k is down while more than k fingers are: two fingers give buttons 0 and 1.
        // Comparing with the previous count makes sure that lifting both fingers releases both
        // keys.
        down[k] = active > k;
        before[k] = s_PreviousActiveCount > k;
        // Keys that were down in neither frame are not written, so without touches the emulation
        // leaves key states set elsewhere alone.
        if (input->GetSimulateMouseWithTouches() && (down[k] || before[k]))
            input->SetKeyState(kMouseButton0KeyCode + k, down[k]);
    }
    s_PreviousActiveCount = active;

    const uint32_t count = GetTouchCount();
    Vector2f delta(0.0f, 0.0f);
    if (count > 0)
    {
        Vector2f sum(0.0f, 0.0f);
        TouchValue record;
        for (uint32_t i = 0; i < count; ++i)
        {
            if (GetTouchRecord(i, record))
            {
                sum.x += record.position[0];
                sum.y += record.position[1];
            }
        }
        // Touches at (100, 200) and (300, 400) put the mouse at (200, 300).
        const Vector2f average(sum.x / float(count), sum.y / float(count));
        delta = Vector2f(average.x - s_PreviousAverage.x, average.y - s_PreviousAverage.y);
        input->SetMousePosition(average);
        input->SetMouseDelta(delta);
        input->SetMouseScrollDelta(Vector2f(0.0f, 0.0f));
        s_PreviousAverage = average;
    }

    // The delta's last two components (the scroll) are 0 whenever the touches set the mouse.
    const Vector2f scroll = input->GetMouseScrollDelta();
    const Vector2f mouseDelta = input->GetMouseDelta();
    const float squared = mouseDelta.x * mouseDelta.x + mouseDelta.y * mouseDelta.y + scroll.x * scroll.x + scroll.y * scroll.y;
    // Compares squared lengths, which saves a square root: the limit corresponds to a movement of
    // 0.001.
    if (squared > 0.000001f)
    {
        InputEvent event;
        MakeMouseEventFromInput(event);
        event.type = kEventMouseMove;
        event.button = 0;
        // A drag needs the button down in this frame and the previous one, so the frame of the
        // press still sends a plain move. The test for button 1 comes second and therefore wins
        // when both are held.
        if (down[0] && s_PreviousDown[0])
            event.type = kEventMouseDrag;
        if (down[1] && s_PreviousDown[1])
        {
            event.type = kEventMouseDrag;
            event.button = 1;
        }
        GetGUIEventManager().QueueEvent(event);
    }
    // Only the first two buttons raise GUI events; a third finger changes just its key state. The
    // flags are updated here, after the drag test that needs the old ones.
    for (int32_t b = 0; b < 2; ++b)
    {
        if (down[b] != s_PreviousDown[b])
        {
            QueueMouseButtonEvent(b, down[b]);
            s_PreviousDown[b] = down[b];
        }
    }
}

void ResetMouseEmulation()
{
    s_PreviousActiveCount = 0;
    s_PreviousAverage = Vector2f(0.0f, 0.0f);
    s_PreviousDown[0] = s_PreviousDown[1] = false;
}

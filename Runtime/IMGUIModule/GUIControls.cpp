// The label and the button over the style's drawing and the control event filter.
#include "Runtime/IMGUIModule/GUIControls.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/IMGUIState.h"

namespace
{
    constexpr int32_t kPassiveFocus = 0;
    constexpr uint16_t kSpace = 32;

    // Left and top edges count as inside, right and bottom do not.
    bool Inside(const Rectf& rect, Vector2f point)
    {
        return rect.Contains(point.x, point.y);
    }
}

namespace GUI
{
void DoLabel(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    InputEvent& event = state.GetCurrentEvent();
    // The tooltip check below sits behind this test as well, so a label sets the mouse tooltip on
    // repaint alone.
    if (event.type != kGUIEventRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    if (content.m_Tooltip.empty())
        return;
    // Both tests are needed: a label partly scrolled out of its group still covers the pointer
    // with the part that is cut off, and the visible rect rules that part out.
    if (Inside(rect, event.mousePosition) && Inside(state.m_ClipStack.GetVisibleRect(), event.mousePosition))
        state.SetMouseTooltip(content.m_Tooltip.data(), int32_t(content.m_Tooltip.size()));
}

bool DoButton(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    // Asked for on every event, before any return, because the press stores this ID and the drag
    // and the release must find the same one again.
    const int32_t id = state.GetControlID(kButtonHint, kPassiveFocus, rect);
    InputEvent& event = state.GetCurrentEvent();
    SharedGUIState& shared = *state.m_Shared;
    switch (state.GetEventTypeForControl(id))
    {
        case kGUIEventMouseDown:
            if (Inside(rect, event.mousePosition))
            {
                // Marks this button as the owner of the press; the drag and release cases act only
                // while the stored ID still matches.
                shared.m_HotControl = id;
                event.type = kGUIEventUsed;
            }
            return false;
        case kGUIEventMouseUp:
            if (shared.m_HotControl != id)
                return false;
            shared.m_HotControl = 0;
            event.type = kGUIEventUsed;
            // The hot control is already freed and the event used, so a press dragged off the
            // button ends here without a click. For a rect at x 10 with width 20, a release at x
            // 30 is outside.
            if (!Inside(rect, event.mousePosition))
                return false;
            state.m_Changed = 1;
            return true;
        case kGUIEventMouseDrag:
            if (shared.m_HotControl == id)
                event.type = kGUIEventUsed;
            return false;
        case kGUIEventKeyDown:
            if (event.character != kSpace || state.m_KeyboardControl != id)
                return false;
            event.type = kGUIEventUsed;
            state.m_Changed = 1;
            return true;
        case kGUIEventRepaint:
            style.DrawForControl(state, rect, content, id, false);
            return false;
        default:
            return false;
    }
}
} // namespace GUI

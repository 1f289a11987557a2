// Laid-out scroll areas: a scroll stack reserves the room and sizes the content, a scroll view shows it.
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"

namespace OrvixEngine
{
    // Both always-show flags are false here, so a bar appears only where the content is larger
    // than the room left for it.
    Vector2 GUILayout::BeginScrollArea(Vector2 scrollPosition, GUILayoutConstraints* constraints)
    {
        GUIUtility::RequireGUIPass();
        GUISkin* skin = GUI::CurrentSkin();
        if (skin == nullptr)
            Tarmic::RaiseNullReference("The GUI has no skin to take a scroll area's styles from");
        return BeginScrollArea(scrollPosition, false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(), skin->get_scrollView(),
            constraints);
    }

    // Runs on each event of the pass, not only Layout. The returned position may differ from the
    // one passed in, moved by a bar, the wheel or clamping, so the caller keeps it and passes it
    // back next time.
    Vector2 GUILayout::BeginScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
        GUIStyle* verticalScrollbar, GUIStyle* background, GUILayoutConstraints* constraints)
    {
        GUIUtility::RequireGUIPass();
        // The layout measures the bars before the scroll view would refuse them.
        if (horizontalScrollbar == nullptr || verticalScrollbar == nullptr)
            Tarmic::RaiseNullReference("A GUI scroll area was given no style for one of its bars");
        System::Type* type = static_cast<System::Type*>(Tarmic::ClassGetSystemType(GUIScrollStack::Class()));
        GUILayoutStack* pushed = GUILayoutUtility::PushStack(background, nullptr, type);
        // A later event replays what the Layout event recorded, which may be another kind of group.
        if (!Tarmic::ObjectIsInstanceOf(pushed, GUIScrollStack::Class()))
            Tarmic::RaiseInvalidCast("A GUI scroll area was opened where the Layout event opened another kind of group");
        GUIScrollStack* stack = static_cast<GUIScrollStack*>(pushed);
        // Later events get back the stack that was recorded and sized, so its settings are written
        // on Layout alone.
        if (Event::get_current()->get_type() == EventType::Layout)
        {
            stack->resetOrigin = true;
            stack->vertical = true;
            stack->stretchWidth = 1;
            stack->stretchHeight = 1;
            stack->verticalScrollbar = verticalScrollbar;
            stack->horizontalScrollbar = horizontalScrollbar;
            stack->needsVerticalScrollbar = alwaysShowVertical;
            stack->needsHorizontalScrollbar = alwaysShowHorizontal;
            // Applied after the stretch weights, so that a weight the script asks for is not
            // overwritten by the 1 above.
            if (constraints != nullptr)
                stack->ApplyConstraintsVirtual(constraints);
        }
        // The content rect starts at 0, 0 and has the stack's client size: with a rect 200 wide
        // and a client width of 300, the view shows a horizontal bar.
        return GUI::BeginScrollView(stack->rect, scrollPosition, Rect::Make(0.0f, 0.0f, stack->clientWidth, stack->clientHeight),
            alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
    }

    // Must pair with one BeginScrollArea, since it takes off both the layout stack and the view
    // state pushed there. Passing true lets a wheel event over the area scroll it; the new
    // position is kept in the view's state and returned by the next BeginScrollView.
    void GUILayout::EndScrollArea()
    {
        GUILayoutUtility::PopStack();
        GUI::EndScrollView(true);
    }
}

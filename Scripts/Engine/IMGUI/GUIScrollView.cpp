// Scroll views: a clipped viewport onto a larger content area, with scrollbars where the content does
// not fit and scrolling by the wheel.
#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/IMGUI/ScrollViewState.h"
#include "Scripts/Engine/Mathf.h"

namespace OrvixEngine
{
    namespace
    {
        GUIStyle* RequireScrollViewStyle(GUIStyle* style)
        {
            if (style == nullptr)
                Tarmic::RaiseNullReference("A scroll view was given no style for a bar or its background");
            return style;
        }

        // What a bar takes when it is not drawn, so that the IDs after it stay the same.
        void TakeScrollbarIDs()
        {
            GUIUtility::GetControlID(GUI::sliderHash, FocusType::Passive);
            GUIUtility::GetControlID(GUI::repeatButtonHash, FocusType::Passive);
            GUIUtility::GetControlID(GUI::repeatButtonHash, FocusType::Passive);
        }

        // Without a bar the position is reset, or, with the empty bar style, kept within the content.
        float ScrollWithoutBar(GUIStyle* barStyle, float scroll, float content, float view)
        {
            if (barStyle != GUIStyle::get_none())
                return 0.0f;
            return Mathf::Clamp(scroll, 0.0f, Mathf::Max(content - view, 0.0f));
        }
    }

    Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
        GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background)
    {
        GUIUtility::RequireGUIPass();
        StaticConstruct();
        const int32_t id = GUIUtility::GetControlID(scrollviewHash, FocusType::Passive);
        Event* event = Event::get_current();
        const EventType type = event->get_type();
        const bool placesBars = type != EventType::Layout && type != EventType::Used;
        // Refused before the view is opened, so no half-open view stays on the stack.
        if (placesBars)
        {
            RequireScrollViewStyle(horizontalScrollbar);
            RequireScrollViewStyle(verticalScrollbar);
            RequireScrollViewStyle(background);
        }
        ScrollViewState* state = GUIUtility::StateObjectOf<ScrollViewState>(id);
        if (state->apply)
        {
            scrollPosition = state->scrollPosition;
            state->apply = false;
        }
        state->position = position;
        state->scrollPosition = scrollPosition;
        state->viewRect = viewRect;
        state->visibleRect = viewRect;
        state->visibleRect.m_Width = position.m_Width;
        state->visibleRect.m_Height = position.m_Height;
        scrollViewStates->Push(state);

        Rect clip = position;
        if (type == EventType::Layout)
        {
            TakeScrollbarIDs();
            TakeScrollbarIDs();
        }
        else if (placesBars)
        {
            bool needsHorizontal = alwaysShowHorizontal;
            bool needsVertical = alwaysShowVertical;
            // The visible rect adds the bar's margin where the clip takes it away: the two differ by
            // twice the margin, and the wheel scrolls against the visible one.
            const auto takeHorizontalBar = [&] {
                const float bar = horizontalScrollbar->get_fixedHeight();
                const float margin = float(horizontalScrollbar->get_margin()->get_top());
                state->visibleRect.m_Height = position.m_Height - bar + margin;
                clip.m_Height -= bar + margin;
                needsHorizontal = true;
            };
            if (needsHorizontal || viewRect.m_Width > clip.m_Width)
                takeHorizontalBar();
            if (needsVertical || viewRect.m_Height > clip.m_Height)
            {
                const float bar = verticalScrollbar->get_fixedWidth();
                const float margin = float(verticalScrollbar->get_margin()->get_left());
                state->visibleRect.m_Width = position.m_Width - bar + margin;
                clip.m_Width -= bar + margin;
                needsVertical = true;
                // The vertical bar narrowed the view: the content may no longer fit across it.
                if (!needsHorizontal && viewRect.m_Width > clip.m_Width)
                    takeHorizontalBar();
            }
            if (type == EventType::Repaint && background != GUIStyle::get_none())
                background->Draw(position, position.Contains(event->get_mousePosition()), false, needsHorizontal && needsVertical, false);

            if (needsHorizontal && horizontalScrollbar != GUIStyle::get_none())
            {
                const float bar = horizontalScrollbar->get_fixedHeight();
                scrollPosition.x = HorizontalScrollbar(Rect::Make(position.m_XMin, position.get_yMax() - bar, clip.m_Width, bar), scrollPosition.x,
                    clip.m_Width, 0.0f, viewRect.m_Width, horizontalScrollbar);
            }
            else
            {
                TakeScrollbarIDs();
                scrollPosition.x = ScrollWithoutBar(horizontalScrollbar, scrollPosition.x, viewRect.m_Width, position.m_Width);
            }
            if (needsVertical && verticalScrollbar != GUIStyle::get_none())
            {
                const float bar = verticalScrollbar->get_fixedWidth();
                const float margin = float(verticalScrollbar->get_margin()->get_left());
                scrollPosition.y = VerticalScrollbar(Rect::Make(clip.get_xMax() + margin, clip.m_YMin, bar, clip.m_Height), scrollPosition.y,
                    clip.m_Height, 0.0f, viewRect.m_Height, verticalScrollbar);
            }
            else
            {
                TakeScrollbarIDs();
                scrollPosition.y = ScrollWithoutBar(verticalScrollbar, scrollPosition.y, viewRect.m_Height, position.m_Height);
            }
        }
        // Whole points, halves to the even one, so the content does not shimmer between pixels;
        // rounded as floats, since a script's position may lie beyond any integer.
        const Vector2 offset = Vector2::Make(Mathf::Round(-scrollPosition.x - viewRect.m_XMin), Mathf::Round(-scrollPosition.y - viewRect.m_YMin));
        GUIClip::Push(clip, offset, Vector2::Make(0.0f, 0.0f), false);
        return scrollPosition;
    }

    void GUI::EndScrollView(bool handleScrollWheel)
    {
        GUIUtility::RequireGUIPass();
        StaticConstruct();
        ScrollViewState* state = scrollViewStates->Peek();
        GUIClip::Pop();
        scrollViewStates->Pop();
        Event* event = Event::get_current();
        if (!handleScrollWheel || event->get_type() != EventType::ScrollWheel || !state->position.Contains(event->get_mousePosition()))
            return;
        // Content smaller than the view has nothing to scroll: the maximum is never below 0, or the
        // position would turn negative and shift the content.
        const Vector2 delta = event->get_mouseDelta();
        const float maxX = Mathf::Max(state->viewRect.m_Width - state->visibleRect.m_Width, 0.0f);
        const float maxY = Mathf::Max(state->viewRect.m_Height - state->visibleRect.m_Height, 0.0f);
        state->scrollPosition.x = Mathf::Clamp(state->scrollPosition.x + delta.x * kScrollWheelFactor, 0.0f, maxX);
        state->scrollPosition.y = Mathf::Clamp(state->scrollPosition.y + delta.y * kScrollWheelFactor, 0.0f, maxY);
        state->apply = true;
        event->Use();
    }
}

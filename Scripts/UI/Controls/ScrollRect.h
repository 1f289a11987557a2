// Moves a content rect inside a view: dragged, wheeled, held at the edges freely, by a rubber band
// or by a hard stop, coasting after release and springing back when pulled past an edge. Two
// optional scrollbars show and set the position, hide when the content fits and can take room
// from the view. All motion is in the view's local space on unscaled time.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"

namespace OrvixEngine::UI
{
    // Read by OverflowOffset and by the drag, wheel and coasting code. The numbers appear again in
    // the TARMIC_ENUM line, so the two lists have to be changed together.
    enum class BoundsMode : int32_t
    {
        // OverflowOffset reports no overshoot in this mode, so nothing holds the content back or
        // returns it.
        Unbounded = 0,
        // A drag past the edge is weakened by RubberBand, and after release LateUpdate springs the
        // content back within about m_SpringTime.
        Elastic = 1,
        // Wheel, drag and coasting steps get the full overflow correction, so they end at the
        // edge.
        Clamped = 2,
    };
    TARMIC_ENUM(BoundsMode, "OrvixEngine.UI", "BoundsMode", { "Unbounded", 0 }, { "Elastic", 1 }, { "Clamped", 2 })

    enum class ScrollbarMode : int32_t
    {
        // ShowHideScrollbars leaves the bar's object alone, so code elsewhere may switch it on or
        // off.
        AlwaysShown = 0,
        // The bar is switched by need, but the view keeps its size, so the bar may lie over the
        // content.
        AutoHide = 1,
        // Takes room only when the view and the bars that are set are direct children of the
        // scroll rect; otherwise it behaves like AutoHide.
        AutoHideAndResizeView = 2,
    };
    TARMIC_ENUM(ScrollbarMode, "OrvixEngine.UI", "ScrollbarMode", { "AlwaysShown", 0 }, { "AutoHide", 1 }, { "AutoHideAndResizeView", 2 })

    struct ScrollRectEvent : Events::ScriptEvent1<Vector2>
    {
        // Carries the scroll position on both axes. LateUpdate raises it at most once a frame,
        // however many moves were made in between.
        TARMIC_CLASS(ScrollRectEvent, Events::ScriptEvent1<Vector2>, "OrvixEngine.UI", "ScrollRectEvent", Tarmic::kTypeSerializable)
        static ScrollRectEvent* New();
    };

    // Pointer events and scrollbars move the content as they arrive; LateUpdate then springs or
    // coasts it, updates the bars and raises the event. The view and content bounds are shared by
    // nearly all of this and go stale when either rect changes, so ComputeBounds has to run before
    // code that reads them.
    struct ScrollRect : UIComponent
    {
        // Changes of the scroll position below this are ignored, which also ends the echo from a
        // scrollbar's listener.
        static constexpr float kPositionTolerance = 0.01f;

        // The fields marked SerializeField are settings; the rest is working state. The m_Prev
        // fields hold what LateUpdate last reported, the m_DragStart pair is valid during a drag,
        // and the bar rects, bar sizes and ResizesView flags are a cache filled by
        // CacheScrollbarLayout.
        TARMIC_CLASS(ScrollRect, UIComponent, "OrvixEngine.UI", "ScrollRect")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &ScrollRect::ComponentMenu)
        TARMIC_IMPLEMENTS(DragPrepareHandler)
        TARMIC_IMPLEMENTS(DragStartHandler)
        TARMIC_IMPLEMENTS(DragHandler)
        TARMIC_IMPLEMENTS(DragEndHandler)
        TARMIC_IMPLEMENTS(ScrollHandler)
        TARMIC_IMPLEMENTS(CanvasElement)
        TARMIC_IMPLEMENTS(LayoutSizeProvider)
        TARMIC_IMPLEMENTS(LayoutController)
        TARMIC_FIELD(RectTransform*, m_Content, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_ScrollsHorizontally, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_ScrollsVertically, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(BoundsMode, m_BoundsMode, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_SpringTime, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_KeepsMomentum, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_MomentumRetention, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_WheelScale, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(RectTransform*, m_ViewArea, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Scrollbar*, m_HScrollbar, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Scrollbar*, m_VScrollbar, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(ScrollbarMode, m_HScrollbarMode, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(ScrollbarMode, m_VScrollbarMode, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_HScrollbarGap, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(float, m_VScrollbarGap, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(ScrollRectEvent*, m_OnValueChanged, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Vector2, m_DragStartCursor, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_DragStartContentPos, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectTransform*, m_EffectiveView, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Bounds, m_ContentBounds, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Bounds, m_ViewBounds, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_Velocity, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Dragging, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_PrevContentPos, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Bounds, m_PrevContentBounds, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Bounds, m_PrevViewBounds, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_LayoutSettled, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_HScrollbarResizesView, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_VScrollbarResizesView, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_HScrollbarHeight, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_VScrollbarWidth, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectTransform*, m_OwnRect, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectTransform*, m_HScrollbarRect, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectTransform*, m_VScrollbarRect, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<Vector3>*, m_CornerScratch, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_FlexibleWidth, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_content)
        TARMIC_METHOD(set_content)
        TARMIC_METHOD(get_viewArea)
        TARMIC_METHOD(set_viewArea)
        TARMIC_METHOD(get_hScrollbar)
        TARMIC_METHOD(set_hScrollbar)
        TARMIC_METHOD(get_vScrollbar)
        TARMIC_METHOD(set_vScrollbar)
        TARMIC_METHOD(get_effectiveView)
        TARMIC_METHOD(get_velocity)
        TARMIC_METHOD(set_velocity)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(IsActive, Tarmic::kOverride)
        TARMIC_METHOD(StopMomentum)
        TARMIC_METHOD(OnScroll, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragPrepare, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragStart, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragEnd, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrag, Tarmic::kVirtual)
        TARMIC_METHOD(MoveContentTo, Tarmic::kVirtual)
        TARMIC_METHOD(LateUpdate, Tarmic::kVirtual)
        TARMIC_METHOD(get_scrollPosition)
        TARMIC_METHOD(set_scrollPosition)
        TARMIC_METHOD(get_hScrollPosition)
        TARMIC_METHOD(set_hScrollPosition)
        TARMIC_METHOD(get_vScrollPosition)
        TARMIC_METHOD(set_vScrollPosition)
        TARMIC_METHOD(SetHScrollPosition)
        TARMIC_METHOD(SetVScrollPosition)
        TARMIC_METHOD(RubberBand)
        TARMIC_METHOD(OnRectTransformDimensionsChange, Tarmic::kOverride)
        UI_LAYOUT_SIZE_PROVIDER_METHODS
        TARMIC_METHOD(ApplyLayoutHorizontal, Tarmic::kVirtual)
        TARMIC_METHOD(ApplyLayoutVertical, Tarmic::kVirtual)

        void Construct();

        RectTransform* get_content() { return m_Content; }
        // Marks no layout and keeps the velocity; the next LateUpdate notices the new content by
        // comparing it with the remembered frame.
        void set_content(RectTransform* value) { m_Content = value; }
        bool get_scrollsHorizontally() { return m_ScrollsHorizontally; }
        // Turning an axis off stops drags, wheel and coasting on it, but setting the scroll
        // position still moves the content along it.
        void set_scrollsHorizontally(bool value) { m_ScrollsHorizontally = value; }
        bool get_scrollsVertically() { return m_ScrollsVertically; }
        void set_scrollsVertically(bool value) { m_ScrollsVertically = value; }
        BoundsMode get_boundsMode() { return m_BoundsMode; }
        void set_boundsMode(BoundsMode value) { m_BoundsMode = value; }
        float get_springTime() { return m_SpringTime; }
        // Smoothing time in seconds for the spring back; it has an effect in Elastic mode only.
        void set_springTime(float value) { m_SpringTime = value; }
        bool get_keepsMomentum() { return m_KeepsMomentum; }
        // When off, LateUpdate zeroes the speed of content that is not being dragged or sprung
        // back, so it stops where it is released.
        void set_keepsMomentum(bool value) { m_KeepsMomentum = value; }
        float get_momentumRetention() { return m_MomentumRetention; }
        // Stored as given and limited to the range 0 to 1 when LateUpdate uses it.
        void set_momentumRetention(float value) { m_MomentumRetention = value; }
        float get_wheelScale() { return m_WheelScale; }
        // Units the content moves for each unit of wheel delta; a negative value reverses the
        // wheel.
        void set_wheelScale(float value) { m_WheelScale = value; }
        RectTransform* get_viewArea() { return m_ViewArea; }
        void set_viewArea(RectTransform* value);
        Scrollbar* get_hScrollbar() { return m_HScrollbar; }
        void set_hScrollbar(Scrollbar* value);
        Scrollbar* get_vScrollbar() { return m_VScrollbar; }
        void set_vScrollbar(Scrollbar* value);
        ScrollbarMode get_hScrollbarMode() { return m_HScrollbarMode; }
        void set_hScrollbarMode(ScrollbarMode value);
        ScrollbarMode get_vScrollbarMode() { return m_VScrollbarMode; }
        void set_vScrollbarMode(ScrollbarMode value);
        float get_hScrollbarGap() { return m_HScrollbarGap; }
        void set_hScrollbarGap(float value);
        float get_vScrollbarGap() { return m_VScrollbarGap; }
        void set_vScrollbarGap(float value);
        ScrollRectEvent* get_onValueChanged() { return m_OnValueChanged; }
        // LateUpdate invokes the event without a null test, so the value must be a live event.
        void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }

        // Fixed at first use: the view area, else the scroll rect's own rect.
        RectTransform* get_effectiveView();
        Vector2 get_velocity() { return m_Velocity; }
        // In units per second. Content that is not being dragged coasts on from this speed if
        // momentum is kept; during a drag the value is blended with the measured speed.
        void set_velocity(Vector2 value) { m_Velocity = value; }
        RectTransform* OwnRect();
        // Both bounds getters return the last computed values without measuring again, in the
        // view's local space. The content bounds may have been widened to the view's size.
        Bounds ViewBounds() const { return m_ViewBounds; }
        Bounds ContentBounds() const { return m_ContentBounds; }

        void RebuildForStage(RebuildStage stage);
        void OnLayoutRebuilt() {}
        void OnGraphicRebuilt() {}
        bool IsElementDestroyed() { return IsDestroyed(); }
        Transform* GetElementTransform() { return transform(); }
        void CacheScrollbarLayout();
        void OnEnable();
        void OnDisable();
        // The base test, and a content to move.
        bool IsActive();
        void EnsureLayoutDone();
        // Does not end a drag, and content past an edge in Elastic mode still springs back,
        // starting from rest.
        void StopMomentum() { m_Velocity = Vector2::Make(0.0f, 0.0f); }
        void OnScroll(PointerEvent* data);
        void OnDragPrepare(PointerEvent* data);
        void OnDragStart(PointerEvent* data);
        void OnDragEnd(PointerEvent* data);
        void OnDrag(PointerEvent* data);
        // Drag, wheel and coasting all end here, which makes it the one place to override for
        // snapping or limiting those moves.
        void MoveContentTo(Vector2 position);
        void LateUpdate();
        // Sets the baseline that LateUpdate compares with to find changes and to measure the drag
        // speed.
        void RememberFrame();
        // The offset is the current overshoot, of which the size shortens the handles; pass zero
        // when the content is at rest.
        void SyncScrollbars(Vector2 offset);
        Vector2 get_scrollPosition();
        // Sets x, then y. Each axis measures the bounds anew, so the second starts from the result
        // of the first.
        void set_scrollPosition(Vector2 value);
        float get_hScrollPosition();
        void set_hScrollPosition(float value) { SetScrollPosition(value, 0); }
        float get_vScrollPosition();
        void set_vScrollPosition(float value) { SetScrollPosition(value, 1); }
        // These two are the scrollbar listeners and are found by name from strings in ListenTo's
        // callers, so renaming them means changing those strings too.
        void SetHScrollPosition(float value) { SetScrollPosition(value, 0); }
        void SetVScrollPosition(float value) { SetScrollPosition(value, 1); }
        // Axis 0 is horizontal and 1 vertical. A move beyond kPositionTolerance also stops the
        // momentum on that axis, so coasting does not carry the content away from the position
        // just set.
        void SetScrollPosition(float value, int32_t axis);
        // The resisted pull for an overshoot; a view that is not positive gives none.
        static float RubberBand(float over, float viewSize);
        // A resize leaves the cached bar flags valid, so only the layout is marked.
        void OnRectTransformDimensionsChange() { MarkLayout(); }
        bool needsHScroll();
        bool needsVScroll();
        // Nothing to gather: apart from the flexible width, which is read from a field that
        // Construct sets to -1, the size getters below return a constant -1.
        void CalculateInputHorizontal() {}
        void CalculateInputVertical() {}
        float get_minWidth() { return -1.0f; }
        float get_preferredWidth() { return -1.0f; }
        float get_flexibleWidth() { return m_FlexibleWidth; }
        float get_minHeight() { return -1.0f; }
        float get_preferredHeight() { return -1.0f; }
        float get_flexibleHeight() { return -1.0f; }
        int32_t get_layoutPriority() { return -1; }
        // Settles the view's size on both axes, including the height taken by the horizontal bar.
        // It has to run before ApplyLayoutVertical, which fits the scrollbars to the outcome.
        void ApplyLayoutHorizontal();
        void ApplyLayoutVertical();
        void ShowHideScrollbars();
        void StretchScrollbars();
        void ComputeBounds();
        // Returns the raw box, without the widening that ComputeBounds applies, and an empty one
        // at the origin when there is no content.
        Bounds ContentBoundsInView();
        // Uses the stored bounds as they are, and ignores an axis that does not scroll.
        Vector2 OverflowOffset(Vector2 delta);
        void MarkLayout();
        void MarkLayoutAndCache();

        static void ComponentMenu(TarmicObject* attribute);

    private:
        void CallMoveContentTo(Vector2 position);
        void ListenTo(Scrollbar* bar, const char* method, bool add);
        Bounds ViewRectBounds();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::ScrollRectEvent)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ScrollRect)

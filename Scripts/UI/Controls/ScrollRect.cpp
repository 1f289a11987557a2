// The scroll rect's bounds, edge handling, drag and wheel input, the per-frame movement, scrollbar
// sync and its layout work for scrollbars that take room from the view.
#include "Scripts/UI/Controls/ScrollRect.h"

#include <cmath>
#include <limits>

#include "Platform/Tarmic/TarmicObject.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/PropertySetters.h"
#include "Scripts/UI/Layout/LayoutRebuildTask.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Tells two points apart once they lie about 0.00001 or more from each other. Comparing
        // the squared distance saves a square root: points 0.000005 apart give 2.5e-11, which is
        // below the limit, so they count as equal.
        bool Differs(Vector2 a, Vector2 b)
        {
            const Vector2 d = a - b;
            return d.x * d.x + d.y * d.y >= 9.9999994e-11f;
        }

        // Compares exactly, with no tolerance, so LateUpdate treats even the smallest shift or
        // resize of the view or content as a change.
        bool SameBounds(const Bounds& a, const Bounds& b)
        {
            const Vector3 ac = a.get_center(), bc = b.get_center(), ae = a.get_extents(), be = b.get_extents();
            return ac.x == bc.x && ac.y == bc.y && ac.z == bc.z && ae.x == be.x && ae.y == be.y && ae.z == be.z;
        }

        // Axis 0 reads x and any other value reads y; z is never used for scrolling.
        float AxisOf3(Vector3 v, int32_t axis) { return axis == 0 ? v.x : v.y; }

        // CanvasElement is declared through TARMIC_IMPLEMENTS and not in the C++ base list, so the
        // cast goes by way of the common object base.
        CanvasElement* AsElement(ScrollRect* rect) { return static_cast<CanvasElement*>(static_cast<TarmicObject*>(rect)); }
    }

    ScrollRectEvent* ScrollRectEvent::New()
    {
        ScrollRectEvent* event = static_cast<ScrollRectEvent*>(Tarmic::ObjectNew(Class()));
        event->Construct();
        return event;
    }

    void ScrollRect::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Scroll Rect"); }

    void ScrollRect::Construct()
    {
        m_ScrollsHorizontally = true;
        m_ScrollsVertically = true;
        m_BoundsMode = BoundsMode::Elastic;
        m_SpringTime = 0.1f;
        m_KeepsMomentum = true;
        // The share of the speed that is left after one second of coasting, since LateUpdate
        // raises it to the power of the frame time. A speed of 1000 units a second falls to about
        // 367 after half a second and to 135 after a whole one.
        m_MomentumRetention = 0.135f;
        m_WheelScale = 1.0f;
        m_OnValueChanged = ScrollRectEvent::New();
        // One slot for each corner of the content rect. ContentBoundsInView refills this array on
        // every call, so measuring several times a frame does not allocate a new one.
        m_CornerScratch = Tarmic::Array<Vector3>::New(4);
        m_FlexibleWidth = -1.0f;
    }

    // ---- settings ---------------------------------------------------------------------------

    void ScrollRect::set_viewArea(RectTransform* value)
    {
        m_ViewArea = value;
        MarkLayoutAndCache();
    }

    // Adds or removes this object's listener on a scrollbar; an unset or dead bar is skipped, so
    // callers need no test of their own. The method is looked up by its name and one parameter, so
    // the strings passed in must match the methods registered in the class declaration.
    void ScrollRect::ListenTo(Scrollbar* bar, const char* method, bool add)
    {
        if (!Object::OpImplicit(bar))
            return;
        using Action = Events::EventAction1<float>;
        Action* listener = Action::FromMethod(this, UIMethod(Class(), method, 1));
        if (add)
            bar->get_onValueChanged()->AddListener(listener);
        else
            bar->get_onValueChanged()->RemoveListener(listener);
    }

    void ScrollRect::set_hScrollbar(Scrollbar* value)
    {
        // The old bar has to be released before the field is overwritten. Afterwards there would
        // be no reference left to it, and its value changes would go on moving this content.
        ListenTo(m_HScrollbar, "SetHScrollPosition", false);
        m_HScrollbar = value;
        ListenTo(m_HScrollbar, "SetHScrollPosition", true);
        MarkLayoutAndCache();
    }

    void ScrollRect::set_vScrollbar(Scrollbar* value)
    {
        ListenTo(m_VScrollbar, "SetVScrollPosition", false);
        m_VScrollbar = value;
        ListenTo(m_VScrollbar, "SetVScrollPosition", true);
        MarkLayoutAndCache();
    }

    void ScrollRect::set_hScrollbarMode(ScrollbarMode value)
    {
        // The mode feeds the cached flags that say whether a bar takes room from the view, so the
        // cache has to be rebuilt along with the layout.
        m_HScrollbarMode = value;
        MarkLayoutAndCache();
    }

    void ScrollRect::set_vScrollbarMode(ScrollbarMode value)
    {
        m_VScrollbarMode = value;
        MarkLayoutAndCache();
    }

    void ScrollRect::set_hScrollbarGap(float value)
    {
        // The gap is read straight from the field during layout and is not part of what
        // CacheScrollbarLayout stores, so marking the layout is enough here.
        m_HScrollbarGap = value;
        MarkLayout();
    }

    void ScrollRect::set_vScrollbarGap(float value)
    {
        m_VScrollbarGap = value;
        MarkLayout();
    }

    RectTransform* ScrollRect::get_effectiveView()
    {
        // The choice is made again only when the cached rect tests false, for example on first use
        // or after that rect was destroyed. Without a view area the scroll rect acts as its own
        // view.
        if (!Object::OpImplicit(m_EffectiveView))
            m_EffectiveView = Object::OpImplicit(m_ViewArea) ? m_ViewArea : OwnRect();
        return m_EffectiveView;
    }

    RectTransform* ScrollRect::OwnRect()
    {
        if (!Object::OpImplicit(m_OwnRect))
            m_OwnRect = GetComponent<RectTransform>();
        return m_OwnRect;
    }

    // ---- rebuild stages and lifecycle ---------------------------------------------------------

    void ScrollRect::RebuildForStage(RebuildStage stage)
    {
        // The scrollbar flags and sizes must be known before layout runs, because
        // ApplyLayoutHorizontal and StretchScrollbars read them.
        if (stage == RebuildStage::BeforeLayout)
            CacheScrollbarLayout();
        else if (stage == RebuildStage::AfterLayout)
        {
            // Layout may have resized the view or content, so the bounds are measured first and
            // the scrollbars set from them. Remembering the frame then makes this state the
            // baseline, so LateUpdate does not report the layout's own changes as scrolling.
            ComputeBounds();
            SyncScrollbars(Vector2::Make(0.0f, 0.0f));
            RememberFrame();
            m_LayoutSettled = true;
        }
    }

    // Decides whether each bar may take room from the view and stores the bar sizes for the layout
    // pass. The results stay as they are until the next BeforeLayout stage, so changes to a bar or
    // mode need MarkLayoutAndCache to take effect.
    void ScrollRect::CacheScrollbarLayout()
    {
        m_HScrollbarRect = Object::OpImplicit(m_HScrollbar) ? m_HScrollbar->GetComponent<RectTransform>() : nullptr;
        m_VScrollbarRect = Object::OpImplicit(m_VScrollbar) ? m_VScrollbar->GetComponent<RectTransform>() : nullptr;
        Transform* own = transform();
        RectTransform* view = get_effectiveView();
        const bool viewIsChild = view != nullptr && Object::CompareBaseObjects(view->GetParent(), own);
        // A missing bar counts as a child, so a scroll rect with a single bar can still resize its
        // view.
        const bool hChild = !Object::OpImplicit(m_HScrollbarRect) || Object::CompareBaseObjects(m_HScrollbarRect->GetParent(), own);
        const bool vChild = !Object::OpImplicit(m_VScrollbarRect) || Object::CompareBaseObjects(m_VScrollbarRect->GetParent(), own);
        // The view and the bars are placed by anchors relative to their parent, so the resizing
        // sums hold only if all of them sit directly under this object. When the scroll rect is
        // its own view, this is false and neither bar takes room.
        const bool allChildren = viewIsChild && hChild && vChild;
        m_HScrollbarResizesView = allChildren && Object::OpImplicit(m_HScrollbarRect) && m_HScrollbarMode == ScrollbarMode::AutoHideAndResizeView;
        m_VScrollbarResizesView = allChildren && Object::OpImplicit(m_VScrollbarRect) && m_VScrollbarMode == ScrollbarMode::AutoHideAndResizeView;
        m_HScrollbarHeight = Object::OpImplicit(m_HScrollbarRect) ? m_HScrollbarRect->GetRect().get_height() : 0.0f;
        m_VScrollbarWidth = Object::OpImplicit(m_VScrollbarRect) ? m_VScrollbarRect->GetRect().get_width() : 0.0f;
    }

    void ScrollRect::OnEnable()
    {
        ListenTo(m_HScrollbar, "SetHScrollPosition", true);
        ListenTo(m_VScrollbar, "SetVScrollPosition", true);
        CanvasRebuildRegistry::QueueForLayoutRebuild(AsElement(this));
    }

    void ScrollRect::OnDisable()
    {
        // Leaves the rebuild queue and drops both listeners, undoing OnEnable, so that a disabled
        // scroll rect is not moved by its scrollbars.
        CanvasRebuildRegistry::UnqueueElement(AsElement(this));
        ListenTo(m_HScrollbar, "SetHScrollPosition", false);
        ListenTo(m_VScrollbar, "SetVScrollPosition", false);
        // Cleared so that the first use after enabling again goes through EnsureLayoutDone and
        // does not rely on sizes from before.
        m_LayoutSettled = false;
        m_Velocity = Vector2::Make(0.0f, 0.0f);
        LayoutRebuildTask::MarkForRebuild(OwnRect());
    }

    bool ScrollRect::IsActive() { return GetIsActiveAndEnabled() && Object::OpImplicit(m_Content); }

    // Forces a canvas update if no layout has settled since the object was enabled, because bounds
    // taken earlier could rest on unfinished sizes. The call is skipped inside a running layout
    // pass, which it would otherwise re-enter.
    void ScrollRect::EnsureLayoutDone()
    {
        if (!m_LayoutSettled && !CanvasRebuildRegistry::IsLayoutPassRunning())
            Canvas::ForceUpdateCanvases();
    }

    // ---- input ------------------------------------------------------------------------------

    void ScrollRect::OnScroll(PointerEvent* data)
    {
        if (!IsComponentActive(this))
            return;
        EnsureLayoutDone();
        ComputeBounds();
        Vector2 delta = data->get_scrollDelta();
        // Wheel y is turned round because a larger anchored y moves the content up, while
        // scrolling up has to bring the content down.
        delta.y = -delta.y;
        // With a single scrolling axis the stronger wheel component drives it, so a sideways wheel
        // also works on a vertical list: a delta of (3, -1) becomes (0, 3).
        if (m_ScrollsVertically && !m_ScrollsHorizontally)
        {
            if (std::fabs(delta.x) > std::fabs(delta.y))
                delta.y = delta.x;
            delta.x = 0.0f;
        }
        if (m_ScrollsHorizontally && !m_ScrollsVertically)
        {
            if (std::fabs(delta.y) > std::fabs(delta.x))
                delta.x = delta.y;
            delta.y = 0.0f;
        }
        const Vector2 anchored = m_Content->GetAnchoredPosition();
        Vector2 position = anchored + delta * m_WheelScale;
        // Only Clamped stops the wheel at the edge. In Elastic mode the content may pass it here,
        // and LateUpdate springs it back.
        if (m_BoundsMode == BoundsMode::Clamped)
            position = position + OverflowOffset(position - anchored);
        CallMoveContentTo(position);
        ComputeBounds();
    }

    void ScrollRect::OnDragPrepare(PointerEvent* data)
    {
        // A press halts coasting content at once, even if no drag follows.
        if (data->get_button() == PointerButton::Left)
            m_Velocity = Vector2::Make(0.0f, 0.0f);
    }

    void ScrollRect::OnDragStart(PointerEvent* data)
    {
        if (data->get_button() != PointerButton::Left || !IsComponentActive(this))
            return;
        // Stores where the cursor and the content were at the start. OnDrag works from this fixed
        // pair and not from frame to frame steps, so rounding does not build up and the content
        // stays under the cursor.
        ComputeBounds();
        m_DragStartCursor = Vector2::Make(0.0f, 0.0f);
        RectTransformUtility::ScreenPointToLocalPointInRectangle(get_effectiveView(), data->get_position(), data->get_pressCamera(), m_DragStartCursor);
        m_DragStartContentPos = m_Content->GetAnchoredPosition();
        m_Dragging = true;
    }

    void ScrollRect::OnDragEnd(PointerEvent* data)
    {
        if (data->get_button() == PointerButton::Left)
            m_Dragging = false;
    }

    void ScrollRect::OnDrag(PointerEvent* data)
    {
        if (data->get_button() != PointerButton::Left || !IsComponentActive(this))
            return;
        Vector2 cursor = Vector2::Make(0.0f, 0.0f);
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_effectiveView(), data->get_position(), data->get_pressCamera(), cursor))
            return;
        ComputeBounds();
        Vector2 position = m_DragStartContentPos + (cursor - m_DragStartCursor);
        // The bounds describe the content where it is now, so the overflow is asked for the step
        // from the current position, not from the start of the drag. Adding the offset puts the
        // content exactly on the edge.
        const Vector2 offset = OverflowOffset(position - m_Content->GetAnchoredPosition());
        position = position + offset;
        if (m_BoundsMode == BoundsMode::Elastic)
        {
            // Gives back part of the overshoot that was just removed. With a view 100 wide and a
            // pull 50 past the left edge, the offset is -50, RubberBand returns about -21.6, and
            // subtracting that leaves the content 21.6 past the edge.
            if (offset.x != 0.0f)
                position.x -= RubberBand(offset.x, m_ViewBounds.get_size().x);
            if (offset.y != 0.0f)
                position.y -= RubberBand(offset.y, m_ViewBounds.get_size().y);
        }
        CallMoveContentTo(position);
    }

    // Goes through the virtual method table, so a class that overrides MoveContentTo also receives
    // wheel, drag and coasting moves. The method is looked up once and kept in a static.
    void ScrollRect::CallMoveContentTo(Vector2 position)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "MoveContentTo", 1);
        CallUIVirtual<void>(this, s_Method, position);
    }

    void ScrollRect::MoveContentTo(Vector2 position)
    {
        const Vector2 anchored = m_Content->GetAnchoredPosition();
        // An axis that does not scroll keeps its current value whatever the caller computed, so
        // callers need not filter their positions.
        if (!m_ScrollsHorizontally)
            position.x = anchored.x;
        if (!m_ScrollsVertically)
            position.y = anchored.y;
        if (Differs(position, anchored))
        {
            m_Content->SetAnchoredPosition(position);
            // The overflow and the scroll position are derived from the stored bounds, which would
            // lag behind the content without this.
            ComputeBounds();
        }
    }

    // ---- movement ---------------------------------------------------------------------------

    void ScrollRect::LateUpdate()
    {
        if (!Object::OpImplicit(m_Content))
            return;
        EnsureLayoutDone();
        ShowHideScrollbars();
        ComputeBounds();
        const float dt = Time::get_unscaledDeltaTime();
        // A zero step asks how far the content is past an edge right now. While a drag is on, this
        // offset moves nothing and only shortens the scrollbar handles below.
        Vector2 offset = OverflowOffset(Vector2::Make(0.0f, 0.0f));
        const Vector2 zero = Vector2::Make(0.0f, 0.0f);
        if (!m_Dragging && (Differs(offset, zero) || Differs(m_Velocity, zero)))
        {
            const Vector2 anchored = m_Content->GetAnchoredPosition();
            Vector2 position = anchored;
            for (int32_t axis = 0; axis < 2; ++axis)
            {
                // References let one loop body serve both axes, each with its own speed, so one
                // axis can spring back while the other still coasts.
                float& speed = axis == 0 ? m_Velocity.x : m_Velocity.y;
                float& at = axis == 0 ? position.x : position.y;
                const float current = axis == 0 ? anchored.x : anchored.y;
                const float over = axis == 0 ? offset.x : offset.y;
                // Springs towards the edge, which lies at the current position plus the offset.
                // The speed is passed in and updated, so content that coasts past an edge slows
                // down and turns round smoothly; the infinite limit leaves its speed uncapped.
                if (m_BoundsMode == BoundsMode::Elastic && over != 0.0f)
                    at = Mathf::SmoothApproach(current, current + over, speed, m_SpringTime, std::numeric_limits<float>::infinity(), dt);
                else if (m_KeepsMomentum)
                {
                    // A fraction of the velocity: a stored negative one would make powf NaN, one above 1
                    // grow the speed without end.
                    speed *= std::pow(Mathf::Clamp01(m_MomentumRetention), dt);
                    // Decay by a factor gets ever closer to zero without reaching it, so speeds
                    // under one unit a second are cut off to let the content come to rest.
                    if (std::fabs(speed) < 1.0f)
                        speed = 0.0f;
                    at += speed * dt;
                }
                else
                    speed = 0.0f;
            }
            if (Differs(m_Velocity, zero))
            {
                if (m_BoundsMode == BoundsMode::Clamped)
                {
                    // Stops a coasting step at the edge: if it would leave a gap of 7, the offset
                    // is 7 the other way and the content lands flush.
                    offset = OverflowOffset(position - anchored);
                    position = position + offset;
                }
                CallMoveContentTo(position);
            }
        }
        // A frame of no time measures no velocity: dividing by it would make the content NaN.
        if (m_Dragging && m_KeepsMomentum && dt > 0.0f)
        {
            const Vector2 measured = (m_Content->GetAnchoredPosition() - m_PrevContentPos) * (1.0f / dt);
            // Blends the measured speed in gradually so that one jerky frame does not decide the
            // throw. At 0.02 seconds a frame a fifth of the difference is taken; from 0.1 seconds
            // up the measured speed replaces the old one.
            const float t = Mathf::Clamp01(dt * 10.0f);
            m_Velocity = m_Velocity + (measured - m_Velocity) * t;
        }
        // Compares with the last remembered state, so a still frame sets no scrollbar and raises
        // no event, whatever caused earlier moves.
        if (!SameBounds(m_ViewBounds, m_PrevViewBounds) || !SameBounds(m_ContentBounds, m_PrevContentBounds)
            || Differs(m_Content->GetAnchoredPosition(), m_PrevContentPos))
        {
            SyncScrollbars(offset);
            m_OnValueChanged->Invoke(get_scrollPosition());
            // Taken after the event, so content moved by a listener through the scroll position is
            // already in the baseline and does not raise the event again next frame.
            RememberFrame();
        }
    }

    void ScrollRect::RememberFrame()
    {
        m_PrevContentPos = Object::OpImplicit(m_Content) ? m_Content->GetAnchoredPosition() : Vector2::Make(0.0f, 0.0f);
        m_PrevViewBounds = m_ViewBounds;
        m_PrevContentBounds = m_ContentBounds;
    }

    void ScrollRect::SyncScrollbars(Vector2 offset)
    {
        if (Object::OpImplicit(m_HScrollbar))
        {
            const float contentSize = m_ContentBounds.get_size().x;
            // The handle shows the visible share of the content, less the overshoot: a view of 100
            // over content of 400 gives 0.25, and 0.2 while pulled 20 past an edge. Content of no
            // size fills the whole bar, which also avoids dividing by zero.
            m_HScrollbar->set_handleSize(contentSize > 0.0f ? Mathf::Clamp01((m_ViewBounds.get_size().x - std::fabs(offset.x)) / contentSize) : 1.0f);
            m_HScrollbar->set_value(get_hScrollPosition());
        }
        if (Object::OpImplicit(m_VScrollbar))
        {
            const float contentSize = m_ContentBounds.get_size().y;
            m_VScrollbar->set_handleSize(contentSize > 0.0f ? Mathf::Clamp01((m_ViewBounds.get_size().y - std::fabs(offset.y)) / contentSize) : 1.0f);
            m_VScrollbar->set_value(get_vScrollPosition());
        }
    }

    // ---- scroll position ----------------------------------------------------------------------

    Vector2 ScrollRect::get_scrollPosition() { return Vector2::Make(get_hScrollPosition(), get_vScrollPosition()); }

    void ScrollRect::set_scrollPosition(Vector2 value)
    {
        SetScrollPosition(value.x, 0);
        SetScrollPosition(value.y, 1);
    }

    float ScrollRect::get_hScrollPosition()
    {
        ComputeBounds();
        // The position is the part hidden before the view's left edge over all that is hidden: a
        // view from 0 to 100 and content from -150 to 250 give 150 / 300 = 0.5. Past an edge the
        // result falls below 0 or above 1.
        const float content = m_ContentBounds.get_size().x, view = m_ViewBounds.get_size().x;
        if (content > view)
            return (m_ViewBounds.get_min().x - m_ContentBounds.get_min().x) / (content - view);
        return m_ViewBounds.get_min().x > m_ContentBounds.get_min().x ? 1.0f : 0.0f;
    }

    float ScrollRect::get_vScrollPosition()
    {
        ComputeBounds();
        const float content = m_ContentBounds.get_size().y, view = m_ViewBounds.get_size().y;
        // Measured from the bottom, so 0 shows the lower end and 1 the top. Content that fits has
        // nothing hidden to divide by, and the line below then answers with plain 0 or 1.
        if (content > view)
            return (m_ViewBounds.get_min().y - m_ContentBounds.get_min().y) / (content - view);
        return m_ViewBounds.get_min().y > m_ContentBounds.get_min().y ? 1.0f : 0.0f;
    }

    void ScrollRect::SetScrollPosition(float value, int32_t axis)
    {
        if (!Object::OpImplicit(m_Content))
            return;
        EnsureLayoutDone();
        ComputeBounds();
        const float hidden = AxisOf3(m_ContentBounds.get_size(), axis) - AxisOf3(m_ViewBounds.get_size(), axis);
        // Inverts the position getters. With 300 hidden, a view minimum of 0 and a value of 0.5,
        // the content minimum should be -150; if it is at -90 now, the content moves by -60. The
        // value is not clamped, so 1.2 goes past the edge.
        const float wantedMin = AxisOf3(m_ViewBounds.get_min(), axis) - value * hidden;
        Vector3 local = m_Content->GetLocalPosition();
        float& at = axis == 0 ? local.x : local.y;
        const float newLocal = at + wantedMin - AxisOf3(m_ContentBounds.get_min(), axis);
        if (std::fabs(at - newLocal) > kPositionTolerance)
        {
            at = newLocal;
            // Writes the transform directly and not through MoveContentTo, so this works on an
            // axis whose scrolling is turned off and does not reach overrides.
            m_Content->SetLocalPosition(local);
            (axis == 0 ? m_Velocity.x : m_Velocity.y) = 0.0f;
            ComputeBounds();
        }
    }

    float ScrollRect::RubberBand(float over, float viewSize)
    {
        // Written as a negation so that a NaN size is caught along with zero and negative ones.
        if (!(viewSize > 0.0f))
            return 0.0f;
        // A view of no finite size never stops the pull: the band's limit there is 0.55 × over (the
        // formula would give 0 × infinity).
        if (std::isinf(viewSize))
            return over * 0.55f;
        // Starts at 0.55 of the pull and flattens out, approaching the view size without reaching
        // it: in a view of 100, a pull of 100 gives about 35.5. The sign of the overshoot is kept.
        return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over >= 0.0f ? 1.0f : -1.0f);
    }

    bool ScrollRect::needsHScroll()
    {
        // Outside play mode a bar counts as needed, so automatic hiding does not switch it off
        // while a scene is being edited.
        if (!Application::get_isPlaying())
            return true;
        // The tolerance keeps rounding noise from toggling the bar when content and view are the
        // same size. Content widened by ComputeBounds gives the same answer as the raw size, as it
        // grows no further than the view.
        return m_ContentBounds.get_size().x > m_ViewBounds.get_size().x + kPositionTolerance;
    }

    bool ScrollRect::needsVScroll()
    {
        if (!Application::get_isPlaying())
            return true;
        return m_ContentBounds.get_size().y > m_ViewBounds.get_size().y + kPositionTolerance;
    }

    // ---- layout -----------------------------------------------------------------------------

    Bounds ScrollRect::ViewRectBounds()
    {
        const Rect r = get_effectiveView()->GetRect();
        return Bounds::Make(Vector3::Make(r.get_center().x, r.get_center().y, 0.0f), Vector3::Make(r.get_width(), r.get_height(), 0.0f));
    }

    void ScrollRect::ApplyLayoutHorizontal()
    {
        RectTransform* view = get_effectiveView();
        if (m_HScrollbarResizesView || m_VScrollbarResizesView)
        {
            // Starts from a view that fills the scroll rect, so the need for bars is judged afresh
            // and not against room taken in an earlier pass. With stretched anchors, a size delta
            // of zero means the parent's full size.
            view->SetAnchorMin(Vector2::Make(0.0f, 0.0f));
            view->SetAnchorMax(Vector2::Make(1.0f, 1.0f));
            view->SetSizeDelta(Vector2::Make(0.0f, 0.0f));
            view->SetAnchoredPosition(Vector2::Make(0.0f, 0.0f));
            if (Object::OpImplicit(m_Content))
                LayoutRebuildTask::RebuildNow(m_Content);
            m_ViewBounds = ViewRectBounds();
            m_ContentBounds = ContentBoundsInView();
        }
        if (m_VScrollbarResizesView && needsVScroll())
        {
            // A negative delta narrows the view by the bar and its gap. The content is rebuilt
            // because a smaller width can change its layout, for example by wrapping text into
            // more lines.
            view->SetSizeDelta(Vector2::Make(-(m_VScrollbarWidth + m_VScrollbarGap), view->GetSizeDelta().y));
            if (Object::OpImplicit(m_Content))
                LayoutRebuildTask::RebuildNow(m_Content);
            m_ViewBounds = ViewRectBounds();
            m_ContentBounds = ContentBoundsInView();
        }
        if (m_HScrollbarResizesView && needsHScroll())
        {
            view->SetSizeDelta(Vector2::Make(view->GetSizeDelta().x, -(m_HScrollbarHeight + m_HScrollbarGap)));
            m_ViewBounds = ViewRectBounds();
            m_ContentBounds = ContentBoundsInView();
        }
        // The horizontal bar may have made the view too short. In a 100 by 100 view with bars of
        // 20 and no gap, content of 150 by 90 first needs no vertical bar; the horizontal one
        // leaves a height of 80, so now it does. A width delta of zero shows that no room was
        // taken for it yet.
        if (m_VScrollbarResizesView && needsVScroll() && view->GetSizeDelta().x == 0.0f && view->GetSizeDelta().y < 0.0f)
            view->SetSizeDelta(Vector2::Make(-(m_VScrollbarWidth + m_VScrollbarGap), view->GetSizeDelta().y));
    }

    void ScrollRect::ApplyLayoutVertical()
    {
        StretchScrollbars();
        // Measured again because the last step of the horizontal pass can narrow the view without
        // updating the bounds.
        m_ViewBounds = ViewRectBounds();
        m_ContentBounds = ContentBoundsInView();
    }

    void ScrollRect::ShowHideScrollbars()
    {
        if (Object::OpImplicit(m_VScrollbar) && m_VScrollbarMode != ScrollbarMode::AlwaysShown)
        {
            GameObject* object = m_VScrollbar->gameObject();
            const bool needed = needsVScroll();
            // Switches the object only on a real change, so a bar is not set active anew each
            // frame.
            if (object->GetActiveSelf() != needed)
                object->SetActive(needed);
        }
        if (Object::OpImplicit(m_HScrollbar) && m_HScrollbarMode != ScrollbarMode::AlwaysShown)
        {
            GameObject* object = m_HScrollbar->gameObject();
            const bool needed = needsHScroll();
            if (object->GetActiveSelf() != needed)
                object->SetActive(needed);
        }
    }

    void ScrollRect::StretchScrollbars()
    {
        // The horizontal bar is fitted when the vertical one takes room, and the other way round,
        // since each has to leave the shared corner free. A vertical bar 20 wide with a gap of 4
        // gives a delta of -24, so in a parent of 300 the bar is 276 long.
        if (m_VScrollbarResizesView && Object::OpImplicit(m_HScrollbar) && Object::OpImplicit(m_HScrollbarRect))
        {
            RectTransform* bar = m_HScrollbarRect;
            bar->SetAnchorMin(Vector2::Make(0.0f, bar->GetAnchorMin().y));
            bar->SetAnchorMax(Vector2::Make(1.0f, bar->GetAnchorMax().y));
            bar->SetAnchoredPosition(Vector2::Make(0.0f, bar->GetAnchoredPosition().y));
            bar->SetSizeDelta(Vector2::Make(needsVScroll() ? -(m_VScrollbarWidth + m_VScrollbarGap) : 0.0f, bar->GetSizeDelta().y));
        }
        if (m_HScrollbarResizesView && Object::OpImplicit(m_VScrollbar) && Object::OpImplicit(m_VScrollbarRect))
        {
            RectTransform* bar = m_VScrollbarRect;
            bar->SetAnchorMin(Vector2::Make(bar->GetAnchorMin().x, 0.0f));
            bar->SetAnchorMax(Vector2::Make(bar->GetAnchorMax().x, 1.0f));
            bar->SetAnchoredPosition(Vector2::Make(bar->GetAnchoredPosition().x, 0.0f));
            bar->SetSizeDelta(Vector2::Make(bar->GetSizeDelta().x, needsHScroll() ? -(m_HScrollbarHeight + m_HScrollbarGap) : 0.0f));
        }
    }

    // ---- bounds -----------------------------------------------------------------------------

    void ScrollRect::ComputeBounds()
    {
        m_ViewBounds = ViewRectBounds();
        m_ContentBounds = ContentBoundsInView();
        if (!Object::OpImplicit(m_Content))
            return;
        // Content smaller than the view is treated as if it filled it, so the edge checks do not
        // try to close a gap on both sides.
        const Vector3 viewSize = m_ViewBounds.get_size();
        Vector3 centre = m_ContentBounds.get_center();
        Vector3 size = m_ContentBounds.get_size();
        const Vector2 pivot = m_Content->GetPivot();
        const float excessX = viewSize.x - size.x;
        if (excessX > 0.0f)
        {
            // Shifts the centre so that the pivot's side stays in place while the box grows. With
            // a view of 100, content of 60 and pivot 0, the centre moves by 20 and the left edge
            // stays where it was; pivot 1 holds the right edge.
            centre.x -= excessX * (pivot.x - 0.5f);
            size.x = viewSize.x;
        }
        const float excessY = viewSize.y - size.y;
        if (excessY > 0.0f)
        {
            centre.y -= excessY * (pivot.y - 0.5f);
            size.y = viewSize.y;
        }
        m_ContentBounds = Bounds::Make(centre, size);
    }

    Bounds ScrollRect::ContentBoundsInView()
    {
        if (!Object::OpImplicit(m_Content))
            return Bounds::Make(Vector3::Make(0.0f, 0.0f, 0.0f), Vector3::Make(0.0f, 0.0f, 0.0f));
        m_Content->GetWorldCorners(m_CornerScratch);
        // World corners are taken into the view's local space, so scaling or rotating the whole
        // canvas does not affect the comparison. Content rotated within the view gets the upright
        // box around its four corners.
        const Matrix4x4 toView = get_effectiveView()->GetWorldToLocalMatrix();
        // Starting from the largest and smallest floats lets the first corner replace both limits.
        Vector3 min = Vector3::Make(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
        Vector3 max = Vector3::Make(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector3 p = toView.MultiplyPointAffine(m_CornerScratch->Data()[i]);
            min = Vector3::Make(std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z));
            max = Vector3::Make(std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z));
        }
        return Bounds::Make((min + max) * 0.5f, max - min);
    }

    // Returns the correction that would bring the content back to the view's edge after a move by
    // delta, or zero if no gap opens. A view from 0 to 100 and content moved to -220 to 80 give
    // 20. It relies on bounds from ComputeBounds, where the content is at least as large as the
    // view.
    Vector2 ScrollRect::OverflowOffset(Vector2 delta)
    {
        Vector2 offset = Vector2::Make(0.0f, 0.0f);
        if (m_BoundsMode == BoundsMode::Unbounded)
            return offset;
        Vector2 min = Vector2::Make(m_ContentBounds.get_min().x, m_ContentBounds.get_min().y);
        Vector2 max = Vector2::Make(m_ContentBounds.get_max().x, m_ContentBounds.get_max().y);
        const Vector3 viewMin = m_ViewBounds.get_min(), viewMax = m_ViewBounds.get_max();
        if (m_ScrollsHorizontally)
        {
            min.x += delta.x;
            max.x += delta.x;
            if (min.x > viewMin.x)
                offset.x = viewMin.x - min.x;
            else if (max.x < viewMax.x)
                offset.x = viewMax.x - max.x;
        }
        if (m_ScrollsVertically)
        {
            min.y += delta.y;
            max.y += delta.y;
            if (max.y < viewMax.y)
                offset.y = viewMax.y - max.y;
            else if (min.y > viewMin.y)
                offset.y = viewMin.y - min.y;
        }
        return offset;
    }

    void ScrollRect::MarkLayout()
    {
        if (IsComponentActive(this))
            LayoutRebuildTask::MarkForRebuild(OwnRect());
    }

    void ScrollRect::MarkLayoutAndCache()
    {
        if (!IsComponentActive(this))
            return;
        // Queuing this element brings on its BeforeLayout stage, where the scrollbar cache is
        // rebuilt; the mark after it has the layout itself run again.
        CanvasRebuildRegistry::QueueForLayoutRebuild(AsElement(this));
        LayoutRebuildTask::MarkForRebuild(OwnRect());
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::ScrollRectEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ScrollRect)

// The layout element's sizes, and the two fitters' own rect sizing.
#include "Scripts/UI/Layout/LayoutFitters.h"

#include <cmath>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/UI/Core/PropertySetters.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "Scripts/UI/Layout/LayoutRebuildTask.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // The rect transform of the component's object, kept in the cache.
        RectTransform* CachedRect(Component* owner, RectTransform*& cache)
        {
            // The lookup repeats only while the cache is null; once found, the same pointer is
            // returned without asking the object again.
            if (cache == nullptr)
                cache = owner->GetComponent<RectTransform>();
            return cache;
        }

        // Marks the rect's layout when the component is active.
        void MarkWhenActive(UIComponent* component, RectTransform* rect)
        {
            if (IsComponentActive(component))
                LayoutRebuildTask::MarkForRebuild(rect);
        }

        // Yields zero for an object without a parent, or whose parent has no rect transform; both
        // parent modes then work out a zero size delta.
        Vector2 ParentSize(RectTransform* rect)
        {
            Transform* parent = rect->GetParent();
            RectTransform* parentRect = Object::OpImplicit(parent) ? parent->GetComponent<RectTransform>() : nullptr;
            return Object::OpImplicit(parentRect) ? parentRect->GetRect().get_size() : Vector2::Make(0.0f, 0.0f);
        }
    }

    void LayoutElement::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "Layout/Layout Element"); }
    void ContentSizeFitter::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "Layout/Content Size Fitter"); }
    void AspectRatioFitter::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "Layout/Aspect Ratio Fitter"); }

    void LayoutElement::Construct()
    {
        // Negative means no opinion, so a new element overrides none of its object's sizes until
        // one is set.
        m_MinWidth = m_MinHeight = m_PreferredWidth = m_PreferredHeight = m_FlexibleWidth = m_FlexibleHeight = -1.0f;
    }

    template<class T>
    void LayoutElement::Store(T& field, T value)
    {
        // Setting an equal value costs no rebuild. NaN never equals itself, so storing it again
        // still requests one.
        if (field == value)
            return;
        field = value;
        RequestLayout();
    }

    // The template's body is in this file while the header's inline setters can be called from
    // elsewhere, so both field types must be instantiated here or those calls fail to link.
    template void LayoutElement::Store<bool>(bool&, bool);
    template void LayoutElement::Store<float>(float&, float);

    void LayoutElement::RequestLayout()
    {
        // An inactive element just keeps its new value.
        if (IsComponentActive(this))
            LayoutRebuildTask::MarkForRebuild(GetComponent<RectTransform>());
    }

    RectTransform* ContentSizeFitter::Rect() { return CachedRect(this, m_Rect); }

    void ContentSizeFitter::RequestLayout() { MarkWhenActive(this, Rect()); }

    void ContentSizeFitter::set_horizontalFit(FitMode value)
    {
        if (SetIfChanged(m_HorizontalFit, value))
            RequestLayout();
    }

    void ContentSizeFitter::set_verticalFit(FitMode value)
    {
        if (SetIfChanged(m_VerticalFit, value))
            RequestLayout();
    }

    // Marks directly instead of through RequestLayout, whose active test could drop the request
    // while the component is being switched off.
    void ContentSizeFitter::OnDisable() { LayoutRebuildTask::MarkForRebuild(Rect()); }

    void ContentSizeFitter::FitAxis(int32_t axis)
    {
        const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
        if (fit == FitMode::Unconstrained)
            return;
        RectTransform* rect = Rect();
        // The query is about the fitter's own rect, one axis at a time, so width and height can
        // follow different modes.
        const float size = fit == FitMode::MinSize ? LayoutQuery::MinSizeOf(rect, axis) : LayoutQuery::PreferredSizeOf(rect, axis);
        rect->SetSizeKeepingAnchors(axis, size);
    }

    RectTransform* AspectRatioFitter::Rect() { return CachedRect(this, m_Rect); }

    void AspectRatioFitter::set_aspectMode(AspectMode value)
    {
        if (SetIfChanged(m_AspectMode, value))
            ApplyNow();
    }

    void AspectRatioFitter::set_aspectRatio(float value)
    {
        if (SetIfChanged(m_AspectRatio, value))
            ApplyNow();
    }

    void AspectRatioFitter::ApplyNow()
    {
        if (IsComponentActive(this))
            ApplyRatio();
    }

    void AspectRatioFitter::OnDisable() { LayoutRebuildTask::MarkForRebuild(Rect()); }

    void AspectRatioFitter::ApplyRatio()
    {
        // Tested here as well as in ApplyNow, because the dimension-change hook calls this method
        // directly.
        if (!IsComponentActive(this) || m_AspectMode == AspectMode::None)
            return;
        const float ratio = m_AspectRatio;
        // The ratio is used as a divisor below, so zero would give an infinite size and a negative
        // one a negative size. NaN and infinity fail the first test.
        if (!std::isfinite(ratio) || !(ratio > 0.0f))
        {
            if (!m_WarnedRatio)
            {
                // Nothing in this class clears the flag, so a good ratio followed by another bad
                // one stays silent.
                m_WarnedRatio = true;
                Debug::LogWarning(Tarmic::StringNewUTF8("The aspect ratio fitter's ratio is not a positive number; its rect is left as it is."), this);
            }
            return;
        }
        RectTransform* rect = Rect();
        switch (m_AspectMode)
        {
            // With ratio 2, a width of 200 gives a height of 100; the next case turns a height of
            // 100 into a width of 200.
            case AspectMode::WidthControlsHeight: rect->SetSizeKeepingAnchors(1, rect->GetRect().get_width() / ratio); break;
            case AspectMode::HeightControlsWidth: rect->SetSizeKeepingAnchors(0, rect->GetRect().get_height() * ratio); break;
            case AspectMode::FitInParent:
            case AspectMode::EnvelopeParent:
            {
                // With the anchors on the parent's corners, size delta is the difference from the
                // parent's size, which is what the formulas below compute.
                rect->SetAnchorMin(Vector2::Make(0.0f, 0.0f));
                rect->SetAnchorMax(Vector2::Make(1.0f, 1.0f));
                rect->SetAnchoredPosition(Vector2::Make(0.0f, 0.0f));
                const Vector2 parent = ParentSize(rect);
                Vector2 delta = Vector2::Make(0.0f, 0.0f);
                // True when the parent is wider than the ratio asks. For a 300 by 100 parent and
                // ratio 2, 200 < 300: FitInParent takes delta.x = -100 and becomes 200 by 100,
                // EnvelopeParent takes delta.y = 50 and becomes 300 by 150.
                const bool wide = parent.y * ratio < parent.x;
                if ((m_AspectMode == AspectMode::FitInParent) != wide)
                    delta.y = parent.x / ratio - parent.y;
                else
                    delta.x = parent.y * ratio - parent.x;
                rect->SetSizeDelta(delta);
                break;
            }
            default: break;
        }
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::LayoutElement)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ContentSizeFitter)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::AspectRatioFitter)

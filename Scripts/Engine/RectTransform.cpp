// RectTransform's script members: the five stored values through internal calls, everything else
// computed from them here.
#include "Scripts/Engine/RectTransform.h"

#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    Rect RectTransform::GetRect()
    {
        Rect value;
        CallInternal<InternalCalls::RectTransform_get_rect>(this, value);
        return value;
    }

// Defines a getter and setter pair over two internal calls. The getter passes a local by reference
// for the engine to fill, and nothing is cached, so each read costs a call and sees the latest
// value.
#define ORVIX_RECT_PROPERTY(Name, Getter, Setter) \
    Vector2 RectTransform::Get##Name() \
    { \
        Vector2 value; \
        CallInternal<InternalCalls::Getter>(this, value); \
        return value; \
    } \
    void RectTransform::Set##Name(Vector2 value) { CallInternal<InternalCalls::Setter>(this, value); }

    ORVIX_RECT_PROPERTY(AnchorMin, RectTransform_get_anchorMin, RectTransform_set_anchorMin)
    ORVIX_RECT_PROPERTY(AnchorMax, RectTransform_get_anchorMax, RectTransform_set_anchorMax)
    ORVIX_RECT_PROPERTY(AnchoredPosition, RectTransform_get_anchoredPosition, RectTransform_set_anchoredPosition)
    ORVIX_RECT_PROPERTY(SizeDelta, RectTransform_get_sizeDelta, RectTransform_set_sizeDelta)
    ORVIX_RECT_PROPERTY(Pivot, RectTransform_get_pivot, RectTransform_set_pivot)
#undef ORVIX_RECT_PROPERTY

    Vector2 RectTransform::GetOffsetMin()
    {
        // The pivot divides the size delta around the anchored position. With x position 10, size
        // delta 100 and pivot 0.25, the min offset is 10 - 25 = -15 and the max offset is 10 + 75
        // = 85.
        return GetAnchoredPosition() - Vector2::Scale(GetSizeDelta(), GetPivot());
    }

    void RectTransform::SetOffsetMin(Vector2 value)
    {
        // The distance the min corner has to move, taken before either write, since the size delta
        // it depends on changes next.
        const Vector2 d = value - (GetAnchoredPosition() - Vector2::Scale(GetSizeDelta(), GetPivot()));
        SetSizeDelta(GetSizeDelta() - d);
        // Moving by the share beyond the pivot keeps the max offset where it was. From position
        // 10, size 100 and pivot 0.25, setting -15 to 5 gives d = 20, size 80 and position 25, so
        // the max offset is still 25 + 60 = 85.
        SetAnchoredPosition(GetAnchoredPosition() + Vector2::Scale(d, Vector2::get_one() - GetPivot()));
    }

    Vector2 RectTransform::GetOffsetMax()
    {
        return GetAnchoredPosition() + Vector2::Scale(GetSizeDelta(), Vector2::get_one() - GetPivot());
    }

    void RectTransform::SetOffsetMax(Vector2 value)
    {
        const Vector2 d = value - (GetAnchoredPosition() + Vector2::Scale(GetSizeDelta(), Vector2::get_one() - GetPivot()));
        SetSizeDelta(GetSizeDelta() + d);
        // Here the share before the pivot keeps the min offset still. From position 10, size 100
        // and pivot 0.25, setting 85 to 105 gives size 120 and position 15, so the min offset
        // stays 15 - 30 = -15.
        SetAnchoredPosition(GetAnchoredPosition() + Vector2::Scale(d, GetPivot()));
    }

    void RectTransform::GetLocalCorners(Tarmic::Array<Vector3>* corners)
    {
        if (corners == nullptr || corners->Length() < 4)
        {
            Debug::LogError(Tarmic::StringNewUTF8("GetLocalCorners needs an array of at least four elements."), nullptr);
            return;
        }
        const Rect r = GetRect();
        const float x0 = r.get_x();
        const float y0 = r.get_y();
        const float x1 = x0 + r.get_width();
        const float y1 = y0 + r.get_height();
        (*corners)[0] = Vector3::Make(x0, y0, 0.0f);
        (*corners)[1] = Vector3::Make(x0, y1, 0.0f);
        (*corners)[2] = Vector3::Make(x1, y1, 0.0f);
        (*corners)[3] = Vector3::Make(x1, y0, 0.0f);
    }

    void RectTransform::GetWorldCorners(Tarmic::Array<Vector3>* corners)
    {
        // Tested here as well as in GetLocalCorners, because that method returns normally after
        // logging and the loop below would then index the unusable array.
        if (corners == nullptr || corners->Length() < 4)
        {
            Debug::LogError(Tarmic::StringNewUTF8("GetWorldCorners needs an array of at least four elements."), nullptr);
            return;
        }
        // The caller's array first holds the local corners and is then converted in place, so no
        // second array is needed. Elements past the fourth are left untouched.
        GetLocalCorners(corners);
        Transform* own = transform();
        for (uint32_t i = 0; i < 4; ++i)
            (*corners)[i] = own->TransformPoint((*corners)[i]);
    }

    void RectTransform::PlaceAgainstParentEdge(int32_t edge, float inset, float size)
    {
        // Top and bottom work on the y axis. A value outside the enum falls through both tests and
        // is handled as the left edge.
        const int32_t axis = edge == static_cast<int32_t>(Edge::Top) || edge == static_cast<int32_t>(Edge::Bottom) ? 1 : 0;
        const bool end = edge == static_cast<int32_t>(Edge::Top) || edge == static_cast<int32_t>(Edge::Right);
        const float anchor = end ? 1.0f : 0.0f;
        // Both anchors go to the same edge on this axis, so the anchors span nothing there and the
        // size delta is the whole size. Each vector is read, changed in one component and written
        // back, which preserves the other axis.
        Vector2 anchorMin = GetAnchorMin();
        anchorMin.set_Item(axis, anchor);
        SetAnchorMin(anchorMin);
        Vector2 anchorMax = GetAnchorMax();
        anchorMax.set_Item(axis, anchor);
        SetAnchorMax(anchorMax);
        Vector2 sizeDelta = GetSizeDelta();
        sizeDelta.set_Item(axis, size);
        SetSizeDelta(sizeDelta);
        Vector2 anchoredPosition = GetAnchoredPosition();
        const float pivot = GetPivot().get_Item(axis);
        // For the right edge with inset 10, size 100 and pivot 0.25 this gives -10 - 75 = -85,
        // which puts the far side at -10 from the edge. For the left edge it gives 10 + 25 = 35,
        // with the near side at 10.
        anchoredPosition.set_Item(axis, end ? -inset - size * (1.0f - pivot) : inset + size * pivot);
        SetAnchoredPosition(anchoredPosition);
    }

    Vector2 RectTransform::GetParentSize()
    {
        // A missing or destroyed parent, or one that is a plain Transform, counts as size zero.
        // The exact class comparison is enough because RectTransform is sealed, and it is what
        // permits the cast below.
        Transform* parent = GetParent();
        if (parent == nullptr || parent->GetClass() != Class() || !Object::OpImplicit(parent))
            return Vector2::get_zero();
        const Rect r = static_cast<RectTransform*>(static_cast<Transform*>(parent))->GetRect();
        return Vector2::Make(r.get_width(), r.get_height());
    }

    void RectTransform::SetSizeKeepingAnchors(int32_t axis, float size)
    {
        const Vector2 parentSize = GetParentSize();
        Vector2 sizeDelta = GetSizeDelta();
        // The anchors already contribute their span of the parent, so just the rest is stored. For
        // size 500 in a parent 800 wide with anchors at 0.25 and 0.75, that is 500 - 400 = 100. A
        // bad axis raises before anything is written.
        sizeDelta.set_Item(axis, size - parentSize.get_Item(axis) * (GetAnchorMax().get_Item(axis) - GetAnchorMin().get_Item(axis)));
        SetSizeDelta(sizeDelta);
    }

    void* ReapplyDrivenProperties::GetFunctionPointer()
    {
        Tarmic::RaiseCannotMarshal(RectTransform::Class());
    }

    void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
    {
        // The delegate is static, shared by all rect transforms, and null while nobody listens.
        if (reapplyDrivenProperties != nullptr)
            reapplyDrivenProperties->Invoke(driven);
    }

    void RectTransform::AddReapplyDrivenProperties(ReapplyDrivenProperties* value)
    {
        // Combine returns a delegate rather than changing the old one, so the result has to be
        // stored back.
        reapplyDrivenProperties = CastTo<ReapplyDrivenProperties>(System::Delegate::Combine(reapplyDrivenProperties, value));
    }

    void RectTransform::RemoveReapplyDrivenProperties(ReapplyDrivenProperties* value)
    {
        // Removing the last listener yields null, the state SendReapplyDrivenProperties tests for.
        reapplyDrivenProperties = CastTo<ReapplyDrivenProperties>(System::Delegate::Remove(reapplyDrivenProperties, value));
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::ReapplyDrivenProperties)
TARMIC_DEFINE_TABLE(OrvixEngine::RectTransform)
TARMIC_DEFINE_TABLE(OrvixEngine::DrivenPropertyTracker)

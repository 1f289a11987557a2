// OrvixEngine.RectTransform: the transform of UI elements. The engine keeps the anchors, pivot,
// anchored position and size delta and computes the rectangle; the offsets, corners and edge
// placement are arithmetic over those five values here, each read afresh and written in order.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Scripts/Engine/Transform.h"

namespace OrvixEngine
{
    struct RectTransform;

    // What the engine asks layout components to do after it brought a rect transform up to date.
    struct ReapplyDrivenProperties : Tarmic::TypedDelegate<ReapplyDrivenProperties, void, RectTransform*>
    {
        TARMIC_CLASS(ReapplyDrivenProperties, System::MulticastDelegate, "OrvixEngine", "ReapplyDrivenProperties", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
        TARMIC_METHOD(BeginInvoke, Tarmic::kVirtual)
        TARMIC_METHOD(EndInvoke, Tarmic::kVirtual)

        // The native form of this delegate: a rect transform has no native marshalling, so the
        // conversion raises NotSupportedException.
        [[noreturn]] void* GetFunctionPointer();
    };

    struct RectTransform : Transform
    {
        TARMIC_CLASS(RectTransform, Transform, "OrvixEngine", "RectTransform", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(ReapplyDrivenProperties*, reapplyDrivenProperties, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_rect", GetRect)
        TARMIC_METHOD_NAMED("get_anchorMin", GetAnchorMin)
        TARMIC_METHOD_NAMED("set_anchorMin", SetAnchorMin)
        TARMIC_METHOD_NAMED("get_anchorMax", GetAnchorMax)
        TARMIC_METHOD_NAMED("set_anchorMax", SetAnchorMax)
        TARMIC_METHOD_NAMED("get_anchoredPosition", GetAnchoredPosition)
        TARMIC_METHOD_NAMED("set_anchoredPosition", SetAnchoredPosition)
        TARMIC_METHOD_NAMED("get_sizeDelta", GetSizeDelta)
        TARMIC_METHOD_NAMED("set_sizeDelta", SetSizeDelta)
        TARMIC_METHOD_NAMED("get_pivot", GetPivot)
        TARMIC_METHOD_NAMED("set_pivot", SetPivot)
        TARMIC_METHOD_NAMED("get_offsetMin", GetOffsetMin)
        TARMIC_METHOD_NAMED("set_offsetMin", SetOffsetMin)
        TARMIC_METHOD_NAMED("get_offsetMax", GetOffsetMax)
        TARMIC_METHOD_NAMED("set_offsetMax", SetOffsetMax)
        TARMIC_METHOD(GetLocalCorners)
        TARMIC_METHOD(GetWorldCorners)
        TARMIC_METHOD(PlaceAgainstParentEdge)
        TARMIC_METHOD(SetSizeKeepingAnchors)
        TARMIC_METHOD(SendReapplyDrivenProperties)
        TARMIC_METHOD_NAMED("add_reapplyDrivenProperties", AddReapplyDrivenProperties)
        TARMIC_METHOD_NAMED("remove_reapplyDrivenProperties", RemoveReapplyDrivenProperties)

        enum class Edge : int32_t
        {
            Left = 0,
            Right = 1,
            Top = 2,
            Bottom = 3,
        };
        enum class Axis : int32_t
        {
            Horizontal = 0,
            Vertical = 1,
        };

        Rect GetRect();
        Vector2 GetAnchorMin();
        void SetAnchorMin(Vector2 value);
        Vector2 GetAnchorMax();
        void SetAnchorMax(Vector2 value);
        Vector2 GetAnchoredPosition();
        void SetAnchoredPosition(Vector2 value);
        Vector2 GetSizeDelta();
        void SetSizeDelta(Vector2 value);
        Vector2 GetPivot();
        void SetPivot(Vector2 value);
        Vector2 GetOffsetMin();
        void SetOffsetMin(Vector2 value);
        Vector2 GetOffsetMax();
        void SetOffsetMax(Vector2 value);
        // Clockwise from bottom-left; an array shorter than four is logged and left alone.
        void GetLocalCorners(Tarmic::Array<Vector3>* corners);
        void GetWorldCorners(Tarmic::Array<Vector3>* corners);
        // Edge: 0 left, 1 right, 2 top, 3 bottom.
        void PlaceAgainstParentEdge(int32_t edge, float inset, float size);
        // Axis: 0 horizontal, 1 vertical; any other raises IndexOutOfRangeException.
        void SetSizeKeepingAnchors(int32_t axis, float size);

        static void SendReapplyDrivenProperties(RectTransform* driven);
        // The combined delegate must be a ReapplyDrivenProperties, else InvalidCastException.
        static void AddReapplyDrivenProperties(ReapplyDrivenProperties* value);
        static void RemoveReapplyDrivenProperties(ReapplyDrivenProperties* value);

    private:
        Vector2 GetParentSize();
    };

    // Records which properties a layout component drives; the player has no inspector to tell.
    struct DrivenPropertyTracker
    {
        TARMIC_STRUCT(DrivenPropertyTracker, "OrvixEngine", "DrivenPropertyTracker")
        TARMIC_FIELD(uint8_t, m_Unused, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Add)
        TARMIC_METHOD(Clear)

        void Add(Object*, RectTransform*, int32_t) {}
        void Clear() {}
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::ReapplyDrivenProperties)
TARMIC_EXTERN_TABLE(OrvixEngine::RectTransform)
TARMIC_EXTERN_TABLE(OrvixEngine::DrivenPropertyTracker)

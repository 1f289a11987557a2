// The rectangular clippers the rebuild pass culls between its layout and graphic stages, and the
// rectangle routines they clip with.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/Core/UniqueIndexedList.h"

namespace OrvixEngine::UI
{
    struct RectClipperRegistry : TarmicObject
    {
        using ClipperList = UniqueIndexedList<RectClipper*>;

        TARMIC_CLASS(RectClipperRegistry, TarmicObject, "OrvixEngine.UI", "RectClipperRegistry", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(RectClipperRegistry*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ClipperList*, m_Clippers, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Instance)
        TARMIC_METHOD(Register)
        TARMIC_METHOD(Unregister)
        TARMIC_METHOD(CullAll)
        TARMIC_METHOD(get_Count)

        static RectClipperRegistry* get_Instance();
        // Null is ignored; a clipper already listed stays listed once.
        static void Register(RectClipper* clipper);
        static void Unregister(RectClipper* clipper);
        // ApplyClipping on every clipper in list order; a throwing clipper is logged and the rest
        // still run.
        void CullAll();
        int32_t get_Count();
    };

    struct ClipRectMath : TarmicObject
    {
        using RectList = System::Collections::Generic::List<Rect>;

        TARMIC_CLASS(ClipRectMath, TarmicObject, "OrvixEngine.UI", "ClipRectMath", Tarmic::kTypeAbstract | Tarmic::kTypeSealed)
        TARMIC_METHOD(IntersectRects)
        TARMIC_METHOD(ComputeClipRect)

        // The overlap; rectangles that only touch give zero width or height, disjoint ones the zero
        // rectangle.
        static Rect IntersectRects(Rect a, Rect b);
        // The overlap of the enclosing clippers' canvas rectangles; invalid, with the zero
        // rectangle, for none or an overlap without area.
        static Rect ComputeClipRect(RectList* clipperRects, bool& valid);
    };

    // A rect transform's rectangle in the local space of a canvas, through two corner arrays made
    // once.
    struct CanvasRectProjector : TarmicObject
    {
        TARMIC_CLASS(CanvasRectProjector, TarmicObject, "OrvixEngine.UI", "CanvasRectProjector", Tarmic::kTypeSealed)
        TARMIC_FIELD(Tarmic::Array<Vector3>*, m_WorldCorners, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<Vector3>*, m_CanvasCorners, Tarmic::kFieldPrivate)
        TARMIC_METHOD(GetCanvasRect)

        static CanvasRectProjector* New();
        Rect GetCanvasRect(RectTransform* rect, Canvas* canvas);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::RectClipperRegistry)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ClipRectMath)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::CanvasRectProjector)

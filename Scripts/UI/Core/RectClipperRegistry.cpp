/*
 * Keeps the shared list of rectangular clippers and does the rectangle arithmetic that clipping
 * needs. Registration goes through a single registry made on first use, and the culling pass walks
 * its list, asking each clipper to apply its clipping. The geometry half is independent of that
 * list: corners of a rect transform are projected into a canvas's local space, and such rectangles
 * are intersected into one clip rectangle with a validity flag. The projector has to come from its
 * New, because projecting writes into the two arrays allocated there.
 */
#include "Scripts/UI/Core/RectClipperRegistry.h"

#include <algorithm>

#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Engine/Debug.h"

namespace OrvixEngine::UI
{
    RectClipperRegistry* RectClipperRegistry::get_Instance()
    {
        if (s_Instance == nullptr)
        {
            RectClipperRegistry* registry = static_cast<RectClipperRegistry*>(Tarmic::ObjectNew(Class()));
            registry->m_Clippers = ClipperList::New();
            // Stored after the list is attached, so a caller cannot be handed a registry without
            // one.
            s_Instance = registry;
        }
        return s_Instance;
    }

    void RectClipperRegistry::Register(RectClipper* clipper)
    {
        if (clipper != nullptr)
            get_Instance()->m_Clippers->TryAdd(clipper);
    }

    void RectClipperRegistry::Unregister(RectClipper* clipper)
    {
        if (clipper != nullptr)
            get_Instance()->m_Clippers->Remove(clipper);
    }

    void RectClipperRegistry::CullAll()
    {
        // The count is read again on each turn, so the index stays within the list when a clipper
        // unregisters during its own call.
        for (int32_t i = 0; i < m_Clippers->get_Count(); ++i)
        {
            RectClipper* clipper = m_Clippers->get_Item(i);
            if (TarmicObject* exception = Tarmic::CatchAtBoundary([&] { RectClipper::CallApplyClipping(clipper); }))
            {
                // The log context must be a live engine object; a clipper of another type, or a
                // destroyed one, is logged without context.
                Object* context = Tarmic::ObjectIsInstanceOf(clipper, Object::Class()) ? reinterpret_cast<Object*>(clipper) : nullptr;
                Debug::LogException(exception, Object::OpImplicit(context) ? context : nullptr);
            }
        }
    }

    int32_t RectClipperRegistry::get_Count() { return m_Clippers->get_Count(); }

    Rect ClipRectMath::IntersectRects(Rect a, Rect b)
    {
        // On x, spans 0..10 and 6..20 give 6..10, a width of 4.
        const float xMin = std::max(a.get_x(), b.get_x());
        const float xMax = std::min(a.get_x() + a.get_width(), b.get_x() + b.get_width());
        const float yMin = std::max(a.get_y(), b.get_y());
        const float yMax = std::min(a.get_y() + a.get_height(), b.get_y() + b.get_height());
        if (xMax >= xMin && yMax >= yMin)
            return Rect::Make(xMin, yMin, xMax - xMin, yMax - yMin);
        return Rect::Make(0.0f, 0.0f, 0.0f, 0.0f);
    }

    Rect ClipRectMath::ComputeClipRect(RectList* clipperRects, bool& valid)
    {
        valid = false;
        const Rect zero = Rect::Make(0.0f, 0.0f, 0.0f, 0.0f);
        if (clipperRects == nullptr || clipperRects->get_Count() == 0)
            return zero;
        Rect compound = clipperRects->get_Item(0);
        // Once a disjoint pair has produced the zero rectangle, later intersections cannot give it
        // area again, so the loop needs no early exit.
        for (int32_t i = 0; i < clipperRects->get_Count(); ++i)
            compound = IntersectRects(compound, clipperRects->get_Item(i));
        if (compound.get_width() <= 0.0f || compound.get_height() <= 0.0f)
            return zero;
        valid = true;
        return compound;
    }

    CanvasRectProjector* CanvasRectProjector::New()
    {
        CanvasRectProjector* projector = static_cast<CanvasRectProjector*>(Tarmic::ObjectNew(Class()));
        projector->m_WorldCorners = Tarmic::Array<Vector3>::New(4);
        projector->m_CanvasCorners = Tarmic::Array<Vector3>::New(4);
        return projector;
    }

    Rect CanvasRectProjector::GetCanvasRect(RectTransform* rect, Canvas* canvas)
    {
        if (rect == nullptr || canvas == nullptr)
            Tarmic::RaiseNullReference();
        rect->GetWorldCorners(m_WorldCorners);
        Transform* space = canvas->transform();
        for (uint32_t i = 0; i < 4; ++i)
            (*m_CanvasCorners)[i] = space->InverseTransformPoint((*m_WorldCorners)[i]);
        // Corners 0 and 2 are opposite, lower left and upper right: (-50, -20) and (50, 20) give a
        // 100 by 40 rectangle.
        const Vector3 low = (*m_CanvasCorners)[0];
        const Vector3 high = (*m_CanvasCorners)[2];
        return Rect::Make(low.x, low.y, high.x - low.x, high.y - low.y);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::RectClipperRegistry)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ClipRectMath)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::CanvasRectProjector)

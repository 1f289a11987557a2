// The raycaster of a canvas: the canvas's graphics under a screen point, front-most first, those
// facing away dropped on request, those behind a blocking 2D or 3D physics object dropped, one hit
// per graphic left.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/UI/EventSystem/RaycasterBase.h"
#include "Scripts/UI/Graphics/Graphic.h"

namespace OrvixEngine::UI
{
    enum class BlockingMode : int32_t
    {
        BlockNone = 0,
        Block2D = 1,
        Block3D = 2,
        BlockAll = 3,
    };
    TARMIC_ENUM(BlockingMode, "OrvixEngine.UI", "BlockingMode", { "BlockNone", 0 }, { "Block2D", 1 }, { "Block3D", 2 }, { "BlockAll", 3 })

    struct GraphicRaycaster : RaycasterBase
    {
        using GraphicList = System::Collections::Generic::List<Graphic*>;
        using DepthComparison = System::Comparison<Graphic*>;

        TARMIC_CLASS(GraphicRaycaster, RaycasterBase, "OrvixEngine.UI", "GraphicRaycaster")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &GraphicRaycaster::ComponentMenu)
        TARMIC_STATIC_FIELD(GraphicList*, s_SortedGraphics, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(DepthComparison*, s_CompareDepthDescending, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_IgnoreReversedGraphics, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &GraphicRaycaster::FormerIgnoreReversed)
        TARMIC_FIELD(BlockingMode, m_BlockingObjects, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &GraphicRaycaster::FormerBlockingObjects)
        TARMIC_FIELD(int32_t, m_BlockingMask, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Canvas*, m_Canvas, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GraphicList*, m_RaycastResults, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_ignoreReversedGraphics)
        TARMIC_METHOD(set_ignoreReversedGraphics)
        TARMIC_METHOD(get_blockingObjects)
        TARMIC_METHOD(set_blockingObjects)
        TARMIC_METHOD(get_canvas)
        TARMIC_METHOD(Raycast, Tarmic::kOverride)
        TARMIC_METHOD(get_eventCamera, Tarmic::kOverride)
        TARMIC_METHOD(get_sortOrderPriority, Tarmic::kOverride)
        TARMIC_METHOD(get_renderOrderPriority, Tarmic::kOverride)
        TARMIC_METHOD(CollectHits)
        TARMIC_METHOD(CompareDepthDescending)

        void Construct();

        bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
        void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
        BlockingMode get_blockingObjects() { return m_BlockingObjects; }
        void set_blockingObjects(BlockingMode value) { m_BlockingObjects = value; }
        // The canvas on this object, looked up again while missing.
        Canvas* get_canvas();

        // Appends this canvas's hits in descending depth, each with its index in the list.
        void Raycast(PointerEvent* pointer, HitList* hits);
        // None for an overlay, or for a camera canvas without its camera; else the canvas's camera
        // or the main one.
        Camera* get_eventCamera();
        // The canvas's sorting and render order for overlays; the lowest value otherwise.
        int32_t get_sortOrderPriority();
        int32_t get_renderOrderPriority();

        // The canvas's drawn raycast targets under the point, deepest first.
        static void CollectHits(Canvas* canvas, Camera* camera, Vector2 point, GraphicList* results);
        static int32_t CompareDepthDescending(Graphic* a, Graphic* b);

        static void ComponentMenu(TarmicObject* attribute);
        static void FormerIgnoreReversed(TarmicObject* attribute);
        static void FormerBlockingObjects(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::GraphicRaycaster)

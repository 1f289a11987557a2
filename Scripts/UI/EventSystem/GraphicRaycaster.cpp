// The graphic raycaster's hit collection, blocking and facing tests.
#include "Scripts/UI/EventSystem/GraphicRaycaster.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/UI/Core/GraphicCanvasRegistry.h"
#include "Scripts/UI/EventSystem/UIEvent.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Below this the ray runs along the canvas and no distance exists.
        constexpr float kParallelLimit = 1e-6f;
        // How far blocking objects are searched without a camera.
        constexpr float kDefaultBlockingDistance = 100.0f;

        // World +Z, the viewing direction assumed by the facing test when there is no camera to
        // ask.
        Vector3 Forward() { return Vector3::Make(0.0f, 0.0f, 1.0f); }

        // The graphic's own hit test, as its class answers it.
        bool IsRaycastHit(Graphic* graphic, Vector2 point, Camera* camera)
        {
            // The method is looked up once, by name and parameter count, and kept for later calls.
            // The call itself goes through the graphic, so an override in a derived class gives
            // the answer.
            static const TarmicMethod* const s_Method = UIMethod(Graphic::Class(), "IsRaycastHit", 2);
            return CallUIVirtual<bool, Vector2, Camera*>(graphic, s_Method, point, camera);
        }
    }

    void GraphicRaycaster::Construct()
    {
        m_IgnoreReversedGraphics = true;
        m_BlockingObjects = BlockingMode::BlockNone;
        // As a mask, -1 has all 32 bits set, so no layer is left out of the physics casts until
        // the mask is narrowed.
        m_BlockingMask = -1;
        m_RaycastResults = GraphicList::New();
    }

    Canvas* GraphicRaycaster::get_canvas()
    {
        if (!Object::OpImplicit(m_Canvas))
            m_Canvas = GetComponent<Canvas>();
        return m_Canvas;
    }

    Camera* GraphicRaycaster::get_eventCamera()
    {
        Canvas* canvas = get_canvas();
        if (!Object::OpImplicit(canvas))
            return nullptr;
        const RenderMode mode = canvas->get_renderMode();
        Camera* camera = canvas->get_worldCamera();
        // Raycast takes a null camera as the sign to work from screen pixels and to give its hits
        // distance 0.
        if (mode == RenderMode::ScreenSpaceOverlay || (mode == RenderMode::ScreenSpaceCamera && !Object::OpImplicit(camera)))
            return nullptr;
        // A screen-space camera canvas without its camera has already returned, so the main camera
        // stands in only for the remaining modes, such as world space.
        return Object::OpImplicit(camera) ? camera : Camera::get_main();
    }

    int32_t GraphicRaycaster::get_sortOrderPriority()
    {
        Canvas* canvas = get_canvas();
        return Object::OpImplicit(canvas) && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay ? canvas->get_sortingOrder() : INT32_MIN;
    }

    int32_t GraphicRaycaster::get_renderOrderPriority()
    {
        Canvas* canvas = get_canvas();
        return Object::OpImplicit(canvas) && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay ? canvas->get_renderOrder() : INT32_MIN;
    }

    int32_t GraphicRaycaster::CompareDepthDescending(Graphic* a, Graphic* b)
    {
        const int32_t depthA = a->get_depth();
        const int32_t depthB = b->get_depth();
        // Larger depths sort first: depths 7 and 3 give -1, 3 and 7 give 1, equal ones 0.
        // Comparing instead of subtracting keeps extreme values from overflowing.
        return depthB < depthA ? -1 : (depthB > depthA ? 1 : 0);
    }

    void GraphicRaycaster::CollectHits(Canvas* canvas, Camera* camera, Vector2 point, GraphicList* results)
    {
        // One scratch list serves all canvases. It has to be empty on entry, which the Clear at
        // the end ensures.
        if (s_SortedGraphics == nullptr)
            s_SortedGraphics = GraphicList::New();
        if (s_CompareDepthDescending == nullptr)
            s_CompareDepthDescending = DepthComparison::FromLambda([](Graphic* a, Graphic* b) { return CompareDepthDescending(a, b); });
        GraphicCanvasRegistry::GraphicSet* graphics = GraphicCanvasRegistry::GetGraphicsForCanvas(canvas);
        for (int32_t i = 0; i < graphics->get_Count(); ++i)
        {
            Graphic* graphic = reinterpret_cast<Graphic*>(graphics->get_Item(i));
            // Depth -1 marks a graphic that is not drawn, so it can't be hit. These cheap tests
            // come before the geometry and the virtual call.
            if (graphic->get_depth() == -1 || !graphic->m_RaycastTarget)
                continue;
            // The rectangle is a precondition for the graphic's own test: an override of
            // IsRaycastHit can narrow the hit area but never extend it beyond the rectangle.
            if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), point, camera))
                continue;
            if (IsRaycastHit(graphic, point, camera))
                s_SortedGraphics->Add(graphic);
        }
        // Graphics found with depths 2, 9 and 5 are appended as 9, 5, 2. Entries already in
        // results keep their places, since only the scratch list is sorted.
        s_SortedGraphics->SortWith(s_CompareDepthDescending);
        for (int32_t i = 0; i < s_SortedGraphics->get_Count(); ++i)
            results->Add(s_SortedGraphics->get_Item(i));
        s_SortedGraphics->Clear();
    }

    // Rejects pointers outside the view, finds the distance of a blocking physics object, then
    // filters this canvas's graphics against it. The hits list is appended to and never cleared,
    // so several raycasters can fill the same one.
    void GraphicRaycaster::Raycast(PointerEvent* pointer, HitList* hits)
    {
        Canvas* canvas = get_canvas();
        if (!Object::OpImplicit(canvas))
            return;
        Camera* camera = get_eventCamera();
        const bool hasCamera = Object::OpImplicit(camera);
        const Vector2 position = pointer->get_position();
        Vector2 viewport;
        if (hasCamera)
        {
            const Vector3 point = camera->ScreenToViewportPoint(Vector3::Make(position.x, position.y, 0.0f));
            viewport = Vector2::Make(point.x, point.y);
        }
        else
            viewport = Vector2::Make(position.x / static_cast<float>(Screen::get_width()), position.y / static_cast<float>(Screen::get_height()));
        // The edges 0 and 1 still count as inside. On a screen 1920 pixels wide without a camera,
        // x = 960 gives 0.5 and goes on, while x = 2400 gives 1.25 and returns.
        if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
            return;

        // FLT_MAX stands for no blocker, so the later distance test lets any ordinary distance
        // through.
        float hitDistance = FLT_MAX;
        Ray ray{};
        if (hasCamera)
            ray = camera->ScreenPointToRay(Vector3::Make(position.x, position.y, 0.0f));
        const bool overlay = canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay;
        // An overlay canvas is drawn on top of the scene, so physics objects can't cover it and
        // the casts are skipped.
        if (!overlay && m_BlockingObjects != BlockingMode::BlockNone)
        {
            // With clip planes at 0.5 and 100 the casts reach 99.5 units.
            const float distance = hasCamera ? camera->get_farClipPlane() - camera->get_nearClipPlane() : kDefaultBlockingDistance;
            if (m_BlockingObjects == BlockingMode::Block3D || m_BlockingObjects == BlockingMode::BlockAll)
            {
                RaycastHit hit{};
                if (Physics::Raycast(ray, hit, distance, m_BlockingMask))
                    hitDistance = hit.get_distance();
            }
            if (m_BlockingObjects == BlockingMode::Block2D || m_BlockingObjects == BlockingMode::BlockAll)
            {
                const Vector3 origin = ray.get_origin();
                const Vector3 direction = ray.get_direction();
                const RaycastHit2D hit =
                    Physics2D::Raycast(Vector2::Make(origin.x, origin.y), Vector2::Make(direction.x, direction.y), distance, m_BlockingMask);
                // The 2D cast returns a record even on a miss, so the collider shows whether
                // something was hit. The fraction is a share of the cast length: 0.25 of 100 units
                // is a distance of 25.
                if (Object::OpImplicit(hit.get_collider()))
                    hitDistance = hit.get_fraction() * distance;
            }
        }

        // CollectHits only appends, so graphics from the previous cast would be reported again
        // without this.
        m_RaycastResults->Clear();
        CollectHits(canvas, camera, position, m_RaycastResults);
        for (int32_t i = 0; i < m_RaycastResults->get_Count(); ++i)
        {
            Graphic* graphic = m_RaycastResults->get_Item(i);
            GameObject* go = graphic->gameObject();
            Transform* transform = go->GetTransform();
            if (m_IgnoreReversedGraphics)
            {
                const Vector3 reference = hasCamera ? camera->transform()->GetForward() : Forward();
                // A positive dot product means the graphic points the same way as the view. Turned
                // 180 degrees about Y, its forward becomes -Z and the product with +Z is -1, so it
                // is dropped; an edge-on graphic gives 0 and is dropped too.
                if (Vector3::Dot(reference, transform->GetForward()) <= 0.0f)
                    continue;
            }
            float distance = 0.0f;
            if (hasCamera && !overlay)
            {
                const Vector3 forward = transform->GetForward();
                const float along = Vector3::Dot(forward, ray.get_direction());
                // A ray along the canvas would give an infinite or undefined distance.
                if (std::fabs(along) < kParallelLimit)
                    continue;
                const Vector3 p = transform->GetPosition();
                const Vector3 o = ray.get_origin();
                // Intersects the ray with the graphic's plane. With the ray from the origin along
                // +Z and a graphic at (2, 1, 10) facing +Z, the result is 10 / 1 = 10; the
                // sideways offset drops out. A negative result lies behind the ray's origin.
                distance = Vector3::Dot(forward, Vector3::Make(p.x - o.x, p.y - o.y, p.z - o.z)) / along;
                if (distance < 0.0f)
                    continue;
            }
            // At equal distance the blocker wins.
            if (distance >= hitDistance)
                continue;
            UIRaycastHit hit{};
            hit.hitObject = go;
            hit.raycaster = this;
            hit.distance = distance;
            // Taken before the Add, so it equals the hit's own position: 3 when other raycasters
            // have already left three hits.
            hit.index = static_cast<float>(hits->get_Count());
            hit.depth = graphic->get_depth();
            hit.sortingLayer = canvas->get_sortingLayerID();
            hit.sortingOrder = canvas->get_sortingOrder();
            hit.screenPosition = position;
            hits->Add(hit);
        }
    }

    void GraphicRaycaster::ComponentMenu(TarmicObject* attribute)
    {
        static_cast<AddComponentMenu*>(attribute)->m_AddComponentMenu = Tarmic::StringNewUTF8("Event/Graphic Raycaster");
    }

    void GraphicRaycaster::FormerIgnoreReversed(TarmicObject* attribute)
    {
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("ignoreReversedGraphics");
    }

    void GraphicRaycaster::FormerBlockingObjects(TarmicObject* attribute)
    {
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("blockingObjects");
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::GraphicRaycaster)

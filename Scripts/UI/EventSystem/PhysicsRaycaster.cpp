// The physics raycasters: the event camera's ray through the pointer, as long as the camera sees.
#include "Scripts/UI/EventSystem/PhysicsRaycaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/UI/EventSystem/UIEvent.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Nearest first, a NaN distance before every number.
        bool Nearer(float a, float b)
        {
            // NaN compares false with every number, so a plain a < b would call it equal to all of
            // them and break the consistent order std::stable_sort requires. With these tests
            // Nearer(NaN, 2) is true, Nearer(2, NaN) is false, and two NaNs count as equal.
            if (std::isnan(a))
                return !std::isnan(b);
            return !std::isnan(b) && a < b;
        }

        // Both raycasters build their ray here. The camera is used without a test, so callers
        // check it first.
        Ray PointerRay(Camera* camera, PointerEvent* pointer)
        {
            const Vector2 position = pointer->get_position();
            return camera->ScreenPointToRay(Vector3::Make(position.x, position.y, 0.0f));
        }

        // The span between the clip planes, passed as the reach of both the 3D and the 2D cast:
        // near 0.5 and far 100 give 99.5.
        float RayLength(Camera* camera) { return camera->get_farClipPlane() - camera->get_nearClipPlane(); }
    }

    Camera* PhysicsRaycaster::get_eventCamera()
    {
        // Only a camera found on this object is stored. The main camera is returned without being
        // kept, so a camera added here later takes over on the next call. The result may still be
        // missing, which is why each caller below tests it.
        if (!Object::OpImplicit(m_EventCamera))
            m_EventCamera = GetComponent<Camera>();
        return Object::OpImplicit(m_EventCamera) ? m_EventCamera : Camera::get_main();
    }

    int32_t PhysicsRaycaster::get_depth()
    {
        Camera* camera = get_eventCamera();
        // The cast drops the fraction: 1.9 becomes 1 and -1.5 becomes -1, so cameras whose depths
        // differ only in the fraction can report the same depth.
        return Object::OpImplicit(camera) ? static_cast<int32_t>(camera->get_depth()) : kNoCameraDepth;
    }

    int32_t PhysicsRaycaster::get_effectiveMask()
    {
        Camera* camera = get_eventCamera();
        // A layer stays only if both masks have its bit: culling mask 0111 and event mask 0101
        // leave 0101. The event mask starts at -1, all bits set, which leaves the camera's mask as
        // it is.
        return Object::OpImplicit(camera) ? camera->get_cullingMask() & m_EventMask : -1;
    }

    void PhysicsRaycaster::Raycast(PointerEvent* pointer, HitList* hits)
    {
        Camera* camera = get_eventCamera();
        // Without a camera there is no ray, and the list keeps what it already held.
        if (!Object::OpImplicit(camera))
            return;
        AppendHits(Physics::RaycastAll(PointerRay(camera, pointer), RayLength(camera), get_effectiveMask()), pointer, hits);
    }

    void PhysicsRaycaster::AppendHits(Tarmic::Array<RaycastHit>* found, PointerEvent* pointer, HitList* hits)
    {
        // A null array counts as no hits.
        if (found == nullptr)
            return;
        // Sorting works on a copy, so the array from the physics keeps its order. The sort is
        // stable: hits at equal distance stay in the order they were found.
        std::vector<RaycastHit> order(found->Data(), found->Data() + found->Length());
        if (order.size() > 1)
            std::stable_sort(order.begin(), order.end(), [](const RaycastHit& a, const RaycastHit& b) { return Nearer(a.get_distance(), b.get_distance()); });
        for (const RaycastHit& found3D : order)
        {
            Collider* collider = found3D.get_collider();
            // Skipping comes before the index is taken, so a dropped hit leaves no gap in the
            // numbering.
            if (!Object::OpImplicit(collider))
                continue;
            // Starting from an all-zero hit leaves the sorting layer and order at 0 for 3D hits,
            // which set neither.
            UIRaycastHit hit{};
            hit.hitObject = collider->gameObject();
            hit.raycaster = this;
            hit.distance = found3D.get_distance();
            hit.worldPosition = found3D.get_point();
            hit.worldNormal = found3D.get_normal();
            hit.screenPosition = pointer->get_position();
            // The count before the add is the position this hit will get. If the list already
            // holds 4 hits, the first one added here gets index 4.
            hit.index = static_cast<float>(hits->get_Count());
            hits->Add(hit);
        }
    }

    void PhysicsRaycaster::ComponentMenu(TarmicObject* attribute)
    {
        static_cast<AddComponentMenu*>(attribute)->m_AddComponentMenu = Tarmic::StringNewUTF8("Event/Physics Raycaster");
    }

    void Physics2DRaycaster::Raycast(PointerEvent* pointer, HitList* hits)
    {
        Camera* camera = get_eventCamera();
        if (!Object::OpImplicit(camera))
            return;
        const Ray ray = PointerRay(camera, pointer);
        const Vector3 origin = ray.get_origin();
        const Vector3 direction = ray.get_direction();
        // The 2D cast takes only x and y, so the z of the origin and of the direction is dropped.
        // The length is still the one measured between the clip planes.
        Tarmic::Array<RaycastHit2D>* found = Physics2D::RaycastAll(Vector2::Make(origin.x, origin.y), Vector2::Make(direction.x, direction.y),
            RayLength(camera), get_effectiveMask());
        AppendHits2D(found, camera, pointer, hits);
    }

    void Physics2DRaycaster::AppendHits2D(Tarmic::Array<RaycastHit2D>* found, Camera* camera, PointerEvent* pointer, HitList* hits)
    {
        if (found == nullptr)
            return;
        const Vector3 eye = camera->transform()->GetPosition();
        for (uint32_t i = 0; i < found->Length(); ++i)
        {
            const RaycastHit2D& found2D = (*found)[i];
            Collider2D* collider = found2D.get_collider();
            Transform* transform = found2D.get_transform();
            // Both are used below: the collider for the object and its renderer, the transform for
            // the distance.
            if (!Object::OpImplicit(collider) || transform == nullptr)
                continue;
            SpriteRenderer* sprite = collider->GetComponent<SpriteRenderer>();
            const bool sorted = Object::OpImplicit(sprite);
            const Vector2 point = found2D.get_point();
            const Vector2 normal = found2D.get_normal();
            UIRaycastHit hit{};
            hit.hitObject = collider->gameObject();
            hit.raycaster = this;
            // Measured to the object's own position, not to the point that was hit. With the eye
            // at (0, 0, -10) and the object at (0, 0, 2) the distance is 12 wherever on the
            // collider the hit lies.
            hit.distance = Vector3::Distance(eye, transform->GetPosition());
            // 2D hits have no depth, so the point and the normal get a z of 0.
            hit.worldPosition = Vector3::Make(point.x, point.y, 0.0f);
            hit.worldNormal = Vector3::Make(normal.x, normal.y, 0.0f);
            hit.screenPosition = pointer->get_position();
            hit.index = static_cast<float>(hits->get_Count());
            hit.sortingLayer = sorted ? sprite->get_sortingLayerID() : 0;
            hit.sortingOrder = sorted ? sprite->get_sortingOrder() : 0;
            hits->Add(hit);
        }
    }

    void Physics2DRaycaster::ComponentMenu2D(TarmicObject* attribute)
    {
        static_cast<AddComponentMenu*>(attribute)->m_AddComponentMenu = Tarmic::StringNewUTF8("Event/Physics 2D Raycaster");
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::PhysicsRaycaster)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Physics2DRaycaster)

// The raycasters of a camera's scene objects: 3D colliders nearest first, and 2D colliders in the
// order the 2D physics finds them, ranked by their sprite renderer's sorting.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/UI/EventSystem/RaycasterBase.h"

namespace OrvixEngine::UI
{
    struct PhysicsRaycaster : RaycasterBase
    {
        // The depth of a raycaster without any camera: behind every camera's.
        static constexpr int32_t kNoCameraDepth = 0xFFFFFF;

        TARMIC_CLASS(PhysicsRaycaster, RaycasterBase, "OrvixEngine.UI", "PhysicsRaycaster")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &PhysicsRaycaster::ComponentMenu)
        TARMIC_FIELD(Camera*, m_EventCamera, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_EventMask, Tarmic::kFieldFamily)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_eventCamera, Tarmic::kOverride)
        TARMIC_METHOD(get_depth, Tarmic::kVirtual)
        TARMIC_METHOD(get_effectiveMask)
        TARMIC_METHOD(get_eventMask)
        TARMIC_METHOD(set_eventMask)
        TARMIC_METHOD(Raycast, Tarmic::kOverride)

        void Construct() { m_EventMask = -1; }

        // The camera on this object, looked up again while missing or destroyed; else the main one.
        Camera* get_eventCamera();
        // The event camera's depth truncated toward zero.
        int32_t get_depth();
        // The event camera's culling mask limited to the event mask; every layer without a camera.
        int32_t get_effectiveMask();
        int32_t get_eventMask() { return m_EventMask; }
        void set_eventMask(int32_t value) { m_EventMask = value; }

        void Raycast(PointerEvent* pointer, HitList* hits);
        // The found 3D hits appended nearest first, each with its index in the list. Hits without a
        // live collider are left out.
        void AppendHits(Tarmic::Array<RaycastHit>* found, PointerEvent* pointer, HitList* hits);

        static void ComponentMenu(TarmicObject* attribute);
    };

    struct Physics2DRaycaster : PhysicsRaycaster
    {
        TARMIC_CLASS(Physics2DRaycaster, PhysicsRaycaster, "OrvixEngine.UI", "Physics2DRaycaster")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Physics2DRaycaster::ComponentMenu2D)
        TARMIC_METHOD(Raycast, Tarmic::kOverride)

        void Raycast(PointerEvent* pointer, HitList* hits);
        // The found 2D hits appended in their order, at their distance from the camera, with the
        // sorting of their object's sprite renderer (0 and 0 without one).
        void AppendHits2D(Tarmic::Array<RaycastHit2D>* found, Camera* camera, PointerEvent* pointer, HitList* hits);

        static void ComponentMenu2D(TarmicObject* attribute);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::PhysicsRaycaster)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Physics2DRaycaster)

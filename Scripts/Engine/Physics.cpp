// The physics classes' script members: values cross by reference through locals; the plain 2D
// casts search every depth.
#include "Scripts/Engine/Physics.h"

#include <limits>

#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Transform.h"

namespace OrvixEngine
{
    // Turns the script-facing physics calls into internal calls, adding the arguments that the
    // shorter overloads leave out. In 3D those overloads supply UseGlobal for triggers, and a Ray
    // is split into origin and direction for the Physics queries; in 2D they supply an unlimited
    // depth range. Results come back as a return value or through a reference the engine fills.
    // The RaycastHit2D getters work later on a stored hit, so they check that its objects still
    // exist before using them.
    Vector3 Physics::get_gravity()
    {
        Vector3 value{};
        CallInternal<InternalCalls::Physics_get_gravity>(value);
        return value;
    }

    bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
    {
        return Raycast(origin, direction, hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }

    bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
    {
        return CallInternal<InternalCalls::Physics_Internal_Raycast>(origin, direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
    }

    bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
    {
        // Goes straight to the six-argument overload, the one place where the single-hit Physics
        // query enters the engine.
        return Raycast(ray.get_origin(), ray.get_direction(), hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }

    Tarmic::Array<RaycastHit>* Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask)
    {
        return RaycastAll(ray, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }

    Tarmic::Array<RaycastHit>* Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
    {
        // This row takes origin and direction separately, unlike the one behind Collider::Raycast,
        // which receives the Ray whole.
        Vector3 origin = ray.get_origin();
        Vector3 direction = ray.get_direction();
        return CallInternal<InternalCalls::Physics_RaycastAll>(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
    }

    Tarmic::Array<Collider*>* Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask)
    {
        // There is no overload to choose the trigger handling here, so this query follows the
        // physics settings.
        return CallInternal<InternalCalls::Physics_OverlapSphere>(position, radius, layerMask, QueryTriggerInteraction::UseGlobal);
    }

    void Rigidbody::MovePosition(Vector3 position)
    {
        CallInternal<InternalCalls::Rigidbody_MovePosition>(this, position);
    }

    void Rigidbody::MoveRotation(Quaternion rotation)
    {
        CallInternal<InternalCalls::Rigidbody_MoveRotation>(this, rotation);
    }

    void Collider::set_enabled(bool value)
    {
        CallInternal<InternalCalls::Collider_set_enabled>(this, value);
    }

    bool Collider::Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance)
    {
        // Asks about this one collider, so there is no layer mask or trigger setting to pass.
        return CallInternal<InternalCalls::Collider_Internal_Raycast>(this, ray, hitInfo, maxDistance);
    }

    Rigidbody2D* Collider2D::get_attachedRigidbody()
    {
        return CallInternal<InternalCalls::Collider2D_get_attachedRigidbody>(this);
    }

    RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
    {
        // Minus to plus infinity lets every finite depth through: -500 and 2000 both lie inside.
        // Zeros in their place would narrow the range to depth 0.
        return Raycast(origin, direction, distance, layerMask, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    }

    RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth)
    {
        // Cleared first, so whatever the engine leaves unwritten reads as zero or null. The method
        // returns no success flag; a caller tells a hit from a miss by the collider in the record.
        RaycastHit2D hit{};
        CallInternal<InternalCalls::Physics2D_Internal_Raycast>(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
        return hit;
    }

    Tarmic::Array<RaycastHit2D>* Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
    {
        // Uses the same open depth range as the four-argument Raycast, so both consider the same
        // depths.
        return CallInternal<InternalCalls::Physics2D_RaycastAll>(origin, direction, distance, layerMask, -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::infinity());
    }

    namespace
    {
        // A destroyed engine object counts as missing.
        bool IsAlive(Object* object)
        {
            // The null test has to come first, since the && then keeps a null pointer from
            // reaching the native check. A non-null pointer alone proves little: the script object
            // can outlast the engine object it stands for.
            return object != nullptr && Object::IsNativeObjectAlive(object);
        }
    }

    Rigidbody2D* RaycastHit2D::get_rigidbody() const
    {
        // The collider is tested before it is asked for its body. The body is returned untested
        // and may be null, for a collider attached to none.
        return IsAlive(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
    }

    Transform* RaycastHit2D::get_transform() const
    {
        Rigidbody2D* body = get_rigidbody();
        // The body wins over the collider. For a collider on a child object whose body sits on the
        // parent, the result is the parent's transform; without a living body it is the child's
        // own.
        if (IsAlive(body))
            return static_cast<Transform*>(body->GetTransformObject());
        return IsAlive(m_Collider) ? static_cast<Transform*>(m_Collider->GetTransformObject()) : nullptr;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::RaycastHit)
TARMIC_DEFINE_TABLE(OrvixEngine::RaycastHit2D)
TARMIC_DEFINE_TABLE(OrvixEngine::Collider)
TARMIC_DEFINE_TABLE(OrvixEngine::Rigidbody)
TARMIC_DEFINE_TABLE(OrvixEngine::ContactPoint)
TARMIC_DEFINE_TABLE(OrvixEngine::Collision)
TARMIC_DEFINE_TABLE(OrvixEngine::Physics)
TARMIC_DEFINE_TABLE(OrvixEngine::Rigidbody2D)
TARMIC_DEFINE_TABLE(OrvixEngine::Collider2D)
TARMIC_DEFINE_TABLE(OrvixEngine::ContactPoint2D)
TARMIC_DEFINE_TABLE(OrvixEngine::Collision2D)
TARMIC_DEFINE_TABLE(OrvixEngine::Physics2D)

// OrvixEngine.Physics, Rigidbody, Collider, Physics2D, Collider2D and Rigidbody2D, and the hit
// records RaycastHit and RaycastHit2D: the script side of the 3D and 2D physics queries and the
// few body and collider operations scripts use. The queries are the engine's.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct Collider;
    struct Collider2D;
    struct Rigidbody2D;
    struct Transform;

    // 0 follows the physics settings, 1 never reports triggers, 2 always does.
    enum class QueryTriggerInteraction : int32_t
    {
        UseGlobal = 0,
        Ignore = 1,
        Collide = 2,
    };
    TARMIC_ENUM(QueryTriggerInteraction, "OrvixEngine", "QueryTriggerInteraction", { "UseGlobal", 0 }, { "Ignore", 1 }, { "Collide", 2 })

    // Eleven words where references are 32 bits: point, normal, face index, distance, two words the
    // engine leaves as they are, and the collider.
    struct RaycastHit
    {
        TARMIC_STRUCT(RaycastHit, "OrvixEngine", "RaycastHit")
        TARMIC_FIELD(Vector3, m_Point, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_Normal, Tarmic::kFieldPrivate)
        TARMIC_FIELD(uint32_t, m_FaceID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Distance, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_UV, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Collider*, m_Collider, Tarmic::kFieldPrivate)

        Vector3 get_point() const { return m_Point; }
        Vector3 get_normal() const { return m_Normal; }
        float get_distance() const { return m_Distance; }
        Collider* get_collider() const { return m_Collider; }
    };

    // Nine words where references are 32 bits.
    struct RaycastHit2D
    {
        TARMIC_STRUCT(RaycastHit2D, "OrvixEngine", "RaycastHit2D")
        TARMIC_FIELD(Vector2, m_Centroid, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_Point, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_Normal, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Distance, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Fraction, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Collider2D*, m_Collider, Tarmic::kFieldPrivate)

        Vector2 get_point() const { return m_Point; }
        Vector2 get_normal() const { return m_Normal; }
        float get_fraction() const { return m_Fraction; }
        Collider2D* get_collider() const { return m_Collider; }
        // The collider's attached body; null without a (live) collider.
        Rigidbody2D* get_rigidbody() const;
        // The body's transform, else the collider's, else null.
        Transform* get_transform() const;
    };

    struct Collider : Component
    {
        TARMIC_CLASS(Collider, Component, "OrvixEngine", "Collider")
        TARMIC_METHOD(set_enabled)
        TARMIC_METHOD(Raycast)

        void set_enabled(bool value);
        bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance);
    };

    struct Rigidbody : Component
    {
        TARMIC_CLASS(Rigidbody, Component, "OrvixEngine", "Rigidbody", Tarmic::kTypeSealed)
        TARMIC_METHOD(MovePosition)
        TARMIC_METHOD(MoveRotation)

        void MovePosition(Vector3 position);
        void MoveRotation(Quaternion rotation);
    };

    // One contact point of a collision: 32 bytes, point and normal then the two colliders'
    // instance IDs, the receiver's first.
    struct ContactPoint
    {
        TARMIC_STRUCT(ContactPoint, "OrvixEngine", "ContactPoint")
        TARMIC_FIELD(Vector3, m_Point, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_Normal, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_ThisColliderInstanceID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_OtherColliderInstanceID, Tarmic::kFieldPrivate)

        Vector3 get_point() const { return m_Point; }
        Vector3 get_normal() const { return m_Normal; }
    };

    // What a collision message carries, as seen from its receiver: the other side's body and
    // collider, the total impulse, the relative velocity and the contact points. The engine fills
    // the fields in this order.
    struct Collision : TarmicObject
    {
        TARMIC_CLASS(Collision, TarmicObject, "OrvixEngine", "Collision")
        TARMIC_FIELD(Vector3, m_Impulse, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_RelativeVelocity, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Rigidbody*, m_Rigidbody, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Collider*, m_Collider, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<ContactPoint>*, m_Contacts, Tarmic::kFieldPrivate)

        Vector3 get_impulse() const { return m_Impulse; }
        Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
        Rigidbody* get_rigidbody() const { return m_Rigidbody; }
        Collider* get_collider() const { return m_Collider; }
        Tarmic::Array<ContactPoint>* get_contacts() const { return m_Contacts; }
    };

    struct Physics : TarmicObject
    {
        TARMIC_CLASS(Physics, TarmicObject, "OrvixEngine", "Physics", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_gravity)
        TARMIC_METHOD_OVERLOAD(Raycast, Tarmic::kMethodPublic, bool (*)(Vector3, Vector3, RaycastHit&, float, int32_t))
        TARMIC_METHOD_OVERLOAD(Raycast, Tarmic::kMethodPublic, bool (*)(Vector3, Vector3, RaycastHit&, float, int32_t, QueryTriggerInteraction))
        TARMIC_METHOD_OVERLOAD(Raycast, Tarmic::kMethodPublic, bool (*)(Ray, RaycastHit&, float, int32_t))
        TARMIC_METHOD_OVERLOAD(RaycastAll, Tarmic::kMethodPublic, Tarmic::Array<RaycastHit>* (*)(Ray, float, int32_t))
        TARMIC_METHOD_OVERLOAD(RaycastAll, Tarmic::kMethodPublic, Tarmic::Array<RaycastHit>* (*)(Ray, float, int32_t, QueryTriggerInteraction))
        TARMIC_METHOD(OverlapSphere)

        static Vector3 get_gravity();
        static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask);
        static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);
        static bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask);
        static Tarmic::Array<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask);
        static Tarmic::Array<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);
        static Tarmic::Array<Collider*>* OverlapSphere(Vector3 position, float radius, int32_t layerMask);
    };

    struct Rigidbody2D : Component
    {
        TARMIC_CLASS(Rigidbody2D, Component, "OrvixEngine", "Rigidbody2D", Tarmic::kTypeSealed)
    };

    struct Collider2D : Behaviour
    {
        TARMIC_CLASS(Collider2D, Behaviour, "OrvixEngine", "Collider2D")
        TARMIC_METHOD(get_attachedRigidbody)

        Rigidbody2D* get_attachedRigidbody();
    };

    // One contact point of a 2D collision: 24 bytes where references are 32 bits.
    struct ContactPoint2D
    {
        TARMIC_STRUCT(ContactPoint2D, "OrvixEngine", "ContactPoint2D")
        TARMIC_FIELD(Vector2, m_Point, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_Normal, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Collider2D*, m_Collider, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Collider2D*, m_OtherCollider, Tarmic::kFieldPrivate)
    };

    // What a 2D collision message carries, as seen from its receiver: the other side's body and
    // collider, the contact points, the relative velocity and whether the contact is enabled.
    struct Collision2D : TarmicObject
    {
        TARMIC_CLASS(Collision2D, TarmicObject, "OrvixEngine", "Collision2D")
        TARMIC_FIELD(Rigidbody2D*, m_Rigidbody, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Collider2D*, m_Collider, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<ContactPoint2D>*, m_Contacts, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_RelativeVelocity, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Enabled, Tarmic::kFieldPrivate)
    };

    struct Physics2D : TarmicObject
    {
        TARMIC_CLASS(Physics2D, TarmicObject, "OrvixEngine", "Physics2D", Tarmic::kTypeSealed)
        TARMIC_METHOD_OVERLOAD(Raycast, Tarmic::kMethodPublic, RaycastHit2D (*)(Vector2, Vector2, float, int32_t))
        TARMIC_METHOD_OVERLOAD(Raycast, Tarmic::kMethodPublic, RaycastHit2D (*)(Vector2, Vector2, float, int32_t, float, float))
        TARMIC_METHOD(RaycastAll)

        static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
        static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth);
        static Tarmic::Array<RaycastHit2D>* RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::RaycastHit)
TARMIC_EXTERN_TABLE(OrvixEngine::RaycastHit2D)
TARMIC_EXTERN_TABLE(OrvixEngine::Collider)
TARMIC_EXTERN_TABLE(OrvixEngine::Rigidbody)
TARMIC_EXTERN_TABLE(OrvixEngine::ContactPoint)
TARMIC_EXTERN_TABLE(OrvixEngine::Collision)
TARMIC_EXTERN_TABLE(OrvixEngine::Physics)
TARMIC_EXTERN_TABLE(OrvixEngine::Rigidbody2D)
TARMIC_EXTERN_TABLE(OrvixEngine::Collider2D)
TARMIC_EXTERN_TABLE(OrvixEngine::ContactPoint2D)
TARMIC_EXTERN_TABLE(OrvixEngine::Collision2D)
TARMIC_EXTERN_TABLE(OrvixEngine::Physics2D)

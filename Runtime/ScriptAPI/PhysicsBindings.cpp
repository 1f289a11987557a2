// The physics internal calls: the direction checks made before a query, and native colliders in
// the hit records replaced by their script objects.
#include "Runtime/ScriptAPI/PhysicsBindings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/ScriptValueLayouts.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptCollision.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"

// The hit records cross bit for bit: the same fields at the same offsets, the collider reference
// last. Their sizes follow the pointer size (44 and 36 bytes with 32-bit references).
static_assert(sizeof(OrvixEngine::RaycastHit) == sizeof(::RaycastHit) && offsetof(OrvixEngine::RaycastHit, m_Collider) == offsetof(::RaycastHit, collider));
// The script record keeps one m_UV where the engine record has a field u, so the start of the pair
// is what gets compared.
static_assert(offsetof(OrvixEngine::RaycastHit, m_Distance) == offsetof(::RaycastHit, distance) && offsetof(OrvixEngine::RaycastHit, m_UV) == offsetof(::RaycastHit, u));
// The bit cast by itself only demands equal sizes. Without the offset check, a moved collider
// field would still compile and would put other bytes where scripts expect a reference.
static_assert(sizeof(OrvixEngine::RaycastHit2D) == sizeof(::RaycastHit2D) && offsetof(OrvixEngine::RaycastHit2D, m_Collider) == offsetof(::RaycastHit2D, collider));
// Point and normal take 16 bytes and the two collider references follow: 24 bytes with 32-bit
// references, 32 with 64-bit ones. These records are filled field by field, so only the size is
// checked.
static_assert(sizeof(OrvixEngine::ContactPoint2D) == 16 + 2 * sizeof(void*));
static_assert(sizeof(OrvixEngine::ContactPoint) == kScriptContactPointSize, "contact points cross in the layout the collision conversion writes");
// The part before the collider is 32 bytes, which gives 36 bytes in all with 32-bit references and
// 40 with 64-bit ones.
static_assert(offsetof(OrvixEngine::RaycastHit2D, m_Fraction) == offsetof(::RaycastHit2D, fraction) && sizeof(OrvixEngine::RaycastHit2D) == 32 + sizeof(void*));

namespace
{
    // Compared with the plain length, not its square. A 3D world ray whose direction is this short
    // or shorter counts as having no direction and hits nothing.
    constexpr float kRayDirectionEpsilon = 1e-5f;

    // The script object that stands for a native one, made on first use. The casts are unchecked,
    // so T must be the script class that matches the native object. Callers here test for null
    // first and keep null as null.
    template<class T>
    T* ScriptObjectOf(Object* native)
    {
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
    }

    // The Euclidean length, for example 5 for (3, 0, 4). The ray queries use it both to refuse a
    // direction and to normalise it.
    float Length(const Vector3f& v)
    {
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }

    // The script record of a native hit, its collider replaced by the script object.
    OrvixEngine::RaycastHit ToScriptHit(const ::RaycastHit& hit)
    {
        ::RaycastHit copy = hit;
        // Kept aside before the field is cleared, since the script object is looked up from it
        // after the cast.
        Collider* collider = copy.collider;
        // After the cast these same bytes are a script reference. A native address left here would
        // be taken for a script object, so the field has to be null first.
        copy.collider = nullptr;
        OrvixEngine::RaycastHit script = std::bit_cast<OrvixEngine::RaycastHit>(copy);
        // The field is filled only now, with a real script reference. A hit without a collider
        // stays null.
        script.m_Collider = collider != nullptr ? ScriptObjectOf<OrvixEngine::Collider>(collider) : nullptr;
        return script;
    }

    // The 2D form of the same conversion. It works on a copy, so the collider can still be read
    // from the untouched argument after the copy's field is cleared.
    OrvixEngine::RaycastHit2D ToScriptHit(const ::RaycastHit2D& hit)
    {
        ::RaycastHit2D copy = hit;
        copy.collider = nullptr;
        OrvixEngine::RaycastHit2D script = std::bit_cast<OrvixEngine::RaycastHit2D>(copy);
        script.m_Collider = hit.collider != nullptr ? ScriptObjectOf<OrvixEngine::Collider2D>(hit.collider) : nullptr;
        return script;
    }
}

namespace PhysicsBindings
{
    // Gravity reads as zero on all three axes while there is no physics manager, so the call needs
    // no physics to be running.
    void GetGravity(OrvixEngine::Vector3& gravity)
    {
        const PhysicsManager* manager = GetPhysicsManagerPtr();
        gravity = ToScript(manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f));
    }

    // Hits along a ray, as a new array. A ray without direction and a missing manager both give an
    // empty array, never null, so script code can loop over the result unchecked.
    Tarmic::Array<OrvixEngine::RaycastHit>* RaycastAll(OrvixEngine::Vector3& origin, OrvixEngine::Vector3& direction, float maxDistance, int32_t layerMask, OrvixEngine::QueryTriggerInteraction interaction)
    {
        // The direction is divided by its length, so maxDistance stays in world units. With (0, 0,
        // 2) and a maxDistance of 10 the ray runs along (0, 0, 1) and ends at 10, not 20.
        const Vector3f d = ToEngine(direction);
        const float length = Length(d);
        PhysicsManager* manager = GetPhysicsManagerPtr();
        // Tested before the query because the division by length below needs a length above zero.
        if (length <= kRayDirectionEpsilon || manager == nullptr)
            return Tarmic::Array<OrvixEngine::RaycastHit>::New(0);
        // Copied first: making script objects may run script code that queries again.
        const std::vector<::RaycastHit> copies = manager->RaycastAll(ToEngine(origin), d / length, maxDistance, static_cast<uint32_t>(layerMask), static_cast<int32_t>(interaction));
        return RaycastHitsToScriptArray(copies);
    }

    // The array is sized once from the hits, and converting a hit may run script code. The caller
    // must therefore pass a vector that no such code can change, as RaycastAll does with its local
    // copy.
    Tarmic::Array<OrvixEngine::RaycastHit>* RaycastHitsToScriptArray(const std::vector<::RaycastHit>& hits)
    {
        Tarmic::Array<OrvixEngine::RaycastHit>* array = Tarmic::Array<OrvixEngine::RaycastHit>::New(static_cast<uint32_t>(hits.size()));
        for (size_t i = 0; i < hits.size(); ++i)
            (*array)[static_cast<uint32_t>(i)] = ToScriptHit(hits[i]);
        return array;
    }

    // Script colliders touching the sphere, in the order the manager reports them. The native
    // pointers sit in a local vector while their script objects are made. Without a manager the
    // array is empty.
    Tarmic::Array<OrvixEngine::Collider*>* OverlapSphere(OrvixEngine::Vector3& centre, float radius, int32_t layerMask, OrvixEngine::QueryTriggerInteraction interaction)
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager == nullptr)
            return Tarmic::Array<OrvixEngine::Collider*>::New(0);
        const std::vector<::Collider*> colliders = manager->OverlapSphere(ToEngine(centre), radius, static_cast<uint32_t>(layerMask), static_cast<int32_t>(interaction));
        Tarmic::Array<OrvixEngine::Collider*>* array = Tarmic::Array<OrvixEngine::Collider*>::New(static_cast<uint32_t>(colliders.size()));
        for (size_t i = 0; i < colliders.size(); ++i)
            Tarmic::ArraySetReference(array, static_cast<uint32_t>(i), ScriptObjectOf<OrvixEngine::Collider>(colliders[i]));
        return array;
    }

    // Finds one hit. On a false result only the collider of the caller's record is defined, as
    // null; its other fields keep whatever they held.
    bool Raycast(OrvixEngine::Vector3& origin, OrvixEngine::Vector3& direction, OrvixEngine::RaycastHit& hit, float maxDistance, int32_t layerMask, OrvixEngine::QueryTriggerInteraction interaction)
    {
        // Cleared before any early return, so a miss can't leave the collider of an earlier query
        // in the record.
        hit.m_Collider = nullptr;
        const Vector3f d = ToEngine(direction);
        const float length = Length(d);
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (length <= kRayDirectionEpsilon || manager == nullptr)
            return false;
        ::RaycastHit native{};
        // The query fills a native record of its own and the script record is written only on
        // success, so a native collider pointer never shows up in script memory.
        if (!manager->Raycast(ToEngine(origin), d / length, maxDistance, native, static_cast<uint32_t>(layerMask), static_cast<int32_t>(interaction)))
            return false;
        hit = ToScriptHit(native);
        return true;
    }

    // Takes the target by reference and converts it bit for bit. A null or destroyed body raises
    // the null reference before anything moves.
    void MovePosition(OrvixEngine::Rigidbody* body, OrvixEngine::Vector3& position)
    {
        ScriptingObjectToNative<::Rigidbody>(body)->MovePosition(ToEngine(position));
    }

    void MoveRotation(OrvixEngine::Rigidbody* body, OrvixEngine::Quaternion& rotation)
    {
        ScriptingObjectToNative<::Rigidbody>(body)->MoveRotation(ToEngine(rotation));
    }

    void ColliderSetEnabled(OrvixEngine::Collider* self, bool value)
    {
        ScriptingObjectToNative<::Collider>(self)->SetEnabled(value);
    }

    // Tests the ray against this one collider. Unlike the world queries it hands the direction
    // over as it is, with no length test and no normalising here, and it needs no physics manager.
    bool ColliderRaycast(OrvixEngine::Collider* self, OrvixEngine::Ray& ray, OrvixEngine::RaycastHit& hit, float maxDistance)
    {
        hit.m_Collider = nullptr;
        const ::Collider* collider = ScriptingObjectToNative<::Collider>(self);
        ::RaycastHit native{};
        if (!collider->Raycast(ToEngine(ray.m_Origin), ToEngine(ray.m_Direction), native, maxDistance))
            return false;
        // Cleared for the same reason as in ToScriptHit: the cast would otherwise turn a native
        // pointer into a script reference.
        native.collider = nullptr;
        hit = std::bit_cast<OrvixEngine::RaycastHit>(native);
        // The collider that was asked is the only one that can be hit, so its script object is
        // already at hand and no lookup is needed.
        hit.m_Collider = self;
        return true;
    }

    // Writes the record only when something is hit. After a miss or without a manager it keeps the
    // caller's contents, so the caller has to pass a cleared record to tell the cases apart.
    void Raycast2D(OrvixEngine::Vector2& origin, OrvixEngine::Vector2& direction, float distance, int32_t layerMask, float minDepth, float maxDepth, OrvixEngine::RaycastHit2D& hit)
    {
        Physics2DManager* manager = GetPhysics2DManager();
        if (manager == nullptr)
            return;
        ::RaycastHit2D native{};
        // The buffer holds one record, so a result of 1 means that record was filled.
        if (manager->Raycast2D(Vector2f(origin.x, origin.y), Vector2f(direction.x, direction.y), distance, static_cast<uint32_t>(layerMask), minDepth, maxDepth, false, &native, 1) == 1)
            hit = ToScriptHit(native);
    }

    // Without a manager the vector stays empty and the call returns an array of length 0.
    Tarmic::Array<OrvixEngine::RaycastHit2D>* RaycastAll2D(OrvixEngine::Vector2& origin, OrvixEngine::Vector2& direction, float distance, int32_t layerMask, float minDepth, float maxDepth)
    {
        std::vector<::RaycastHit2D> hits;
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->RaycastAll(Vector2f(origin.x, origin.y), Vector2f(direction.x, direction.y), distance, static_cast<uint32_t>(layerMask), minDepth, maxDepth, false, hits);
        Tarmic::Array<OrvixEngine::RaycastHit2D>* array = Tarmic::Array<OrvixEngine::RaycastHit2D>::New(static_cast<uint32_t>(hits.size()));
        for (size_t i = 0; i < hits.size(); ++i)
            (*array)[static_cast<uint32_t>(i)] = ToScriptHit(hits[i]);
        return array;
    }

    // Null for a collider that has no body; a null or destroyed collider raises instead.
    OrvixEngine::Rigidbody2D* Collider2DGetAttachedRigidbody(OrvixEngine::Collider2D* self)
    {
        ::Rigidbody2D* body = ScriptingObjectToNative<::Collider2D>(self)->GetAttachedRigidbody();
        return body != nullptr ? ScriptObjectOf<OrvixEngine::Rigidbody2D>(body) : nullptr;
    }

    // Picks the reported side first, then applies one sign to all directions. Unswapped, the
    // collision names body and collider A, with B as the other collider. Swapped, it names B with
    // A as the other, and a normal of (0, 1) becomes (0, -1). Contact positions are the same from
    // both sides and keep their sign.
    OrvixEngine::Collision2D* CreateCollision2DObject(const ContactRecord2D& record)
    {
        const bool swapped = record.swapped;
        ::Rigidbody2D* body = swapped ? record.rigidbodyB : record.rigidbodyA;
        ::Collider2D* collider = swapped ? record.colliderB : record.colliderA;
        ::Collider2D* other = swapped ? record.colliderA : record.colliderB;
        const float sign = swapped ? -1.0f : 1.0f;
        // Looked up once, so the collision and its contacts all refer to the same script objects.
        OrvixEngine::Collider2D* colliderScript = collider != nullptr ? ScriptObjectOf<OrvixEngine::Collider2D>(collider) : nullptr;
        OrvixEngine::Collider2D* otherScript = other != nullptr ? ScriptObjectOf<OrvixEngine::Collider2D>(other) : nullptr;
        // Keeps the loop within two points whatever the record says: a count of 3 is read as 2 and
        // a count of -1 as 0, which gives an empty contact array.
        const int32_t count = std::clamp(record.pointCount, 0, 2);
        Tarmic::Array<OrvixEngine::ContactPoint2D>* contacts = Tarmic::Array<OrvixEngine::ContactPoint2D>::New(static_cast<uint32_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            OrvixEngine::ContactPoint2D& point = (*contacts)[static_cast<uint32_t>(i)];
            point.m_Point = OrvixEngine::Vector2{ record.points[i].x, record.points[i].y };
            point.m_Normal = OrvixEngine::Vector2{ record.normal.x * sign, record.normal.y * sign };
            point.m_Collider = colliderScript;
            point.m_OtherCollider = otherScript;
        }
        auto* collision = static_cast<OrvixEngine::Collision2D*>(static_cast<TarmicObject*>(ScriptingObjectNew(OrvixEngine::Collision2D::Class())));
        collision->m_Rigidbody = body != nullptr ? ScriptObjectOf<OrvixEngine::Rigidbody2D>(body) : nullptr;
        collision->m_Collider = colliderScript;
        collision->m_Contacts = contacts;
        // Relative velocity depends on the side that looks, so it takes the same sign as the
        // normals.
        collision->m_RelativeVelocity = OrvixEngine::Vector2{ record.relativeVelocity.x * sign, record.relativeVelocity.y * sign };
        collision->m_Enabled = record.enabled;
        return collision;
    }

    // Has to run before script behaviours need 2D collision objects. The lambda captures nothing
    // and depends only on its argument.
    void InstallCollision2DConverter()
    {
        // The pointer arrives untyped and is cast without a check, so whoever calls the converter
        // must pass a ContactRecord2D.
        GetScriptBehaviourModules().convertCollision2D = [](const void* collision) -> ScriptingObjectPtr {
            return ToScriptingObject(CreateCollision2DObject(*static_cast<const ContactRecord2D*>(collision)));
        };
    }
}

// The internal calls of Physics, OrvixEngine::Rigidbody, OrvixEngine::Collider, Physics2D and OrvixEngine::Collider2D.
#pragma once

#include <cstdint>
#include <vector>

#include "Scripts/Engine/Physics.h"

struct ContactRecord2D;
struct RaycastHit;

namespace PhysicsBindings
{
    // The script Collision2D of a 2D collision message; while the record's swapped flag is set it
    // describes side B as side A sees it (values negated).
    OrvixEngine::Collision2D* CreateCollision2DObject(const ContactRecord2D& record);
    // Installs the converter the script behaviours use for 2D collision messages.
    void InstallCollision2DConverter();

    // A new script array of the hits in their order, each collider replaced by its script object.
    Tarmic::Array<OrvixEngine::RaycastHit>* RaycastHitsToScriptArray(const std::vector<::RaycastHit>& hits);

    void GetGravity(OrvixEngine::Vector3& gravity);
    Tarmic::Array<OrvixEngine::RaycastHit>* RaycastAll(OrvixEngine::Vector3& origin, OrvixEngine::Vector3& direction, float maxDistance, int32_t layerMask, OrvixEngine::QueryTriggerInteraction interaction);
    Tarmic::Array<OrvixEngine::Collider*>* OverlapSphere(OrvixEngine::Vector3& centre, float radius, int32_t layerMask, OrvixEngine::QueryTriggerInteraction interaction);
    bool Raycast(OrvixEngine::Vector3& origin, OrvixEngine::Vector3& direction, OrvixEngine::RaycastHit& hit, float maxDistance, int32_t layerMask, OrvixEngine::QueryTriggerInteraction interaction);
    void MovePosition(OrvixEngine::Rigidbody* body, OrvixEngine::Vector3& position);
    void MoveRotation(OrvixEngine::Rigidbody* body, OrvixEngine::Quaternion& rotation);
    void ColliderSetEnabled(OrvixEngine::Collider* self, bool value);
    bool ColliderRaycast(OrvixEngine::Collider* self, OrvixEngine::Ray& ray, OrvixEngine::RaycastHit& hit, float maxDistance);
    void Raycast2D(OrvixEngine::Vector2& origin, OrvixEngine::Vector2& direction, float distance, int32_t layerMask, float minDepth, float maxDepth, OrvixEngine::RaycastHit2D& hit);
    Tarmic::Array<OrvixEngine::RaycastHit2D>* RaycastAll2D(OrvixEngine::Vector2& origin, OrvixEngine::Vector2& direction, float distance, int32_t layerMask, float minDepth, float maxDepth);
    OrvixEngine::Rigidbody2D* Collider2DGetAttachedRigidbody(OrvixEngine::Collider2D* self);
}

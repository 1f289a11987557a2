// The collision data the physics module reports with a contact message, and its script Collision
// object with the array of contact points.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class Object;

struct ContactPointRecord
{
    Object* collider0 = nullptr;
    Object* collider1 = nullptr;
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
};

// One contact pair, as seen from the side that receives the message.
struct CollisionRecord
{
    // The kit's event flags of the pair.
    uint32_t events = 0;
    // 0 while body 0 receives the message, 1 while body 1 does.
    uint8_t receiverSide = 0;
    // Null for a static body.
    Object* rigidbody0 = nullptr;
    Object* rigidbody1 = nullptr;
    Object* collider0 = nullptr;
    Object* collider1 = nullptr;
    Vector3f totalImpulse = Vector3f(0.0f, 0.0f, 0.0f);
    // Velocity of body 0 minus that of body 1.
    Vector3f relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    std::vector<ContactPointRecord, LabelAllocator<ContactPointRecord, kMemPhysics>> contacts;
};

// The bytes of one script contact point: point, normal, then this side's and the other side's
// collider instance IDs (0 for a missing collider).
constexpr int32_t kScriptContactPointSize = 32;

// A new script "Collision" describing the other body to the receiver: its rigidbody and collider,
// the relative velocity from the receiver's side (the other's velocity minus its own), the total
// impulse as stored, and a "ContactPoint" array whose normals point away from the other body. The
// script class must hold, in declaration order, the impulse and relative velocity (three floats
// each), the rigidbody, the collider and the contact array; null (after an error) when the class
// library has no such classes.
ScriptingObjectPtr ConvertCollisionToScript(const CollisionRecord& collision);

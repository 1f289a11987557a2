// The 2D world's contact listener and filter: one record per pair of touching colliders, kept
// from the library's begin, end and pre-solve callbacks and turned once per fixed step into the
// enter, stay and exit messages.
#pragma once

#include <box2d/b2_world_callbacks.h>

class b2World;

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Physics2D/ColliderPairTable.h"

class Collider2D;
class Rigidbody2D;

enum ContactState2D : int32_t
{
    kContact2DDead = 0,
    kContact2DEntered = 1,
    kContact2DExited = 2,
    kContact2DStaying = 3,
    kContact2DExitPending = 4,
};

// 72 bytes where pointers are 32 bits.
struct ContactRecord2D
{
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t contactCount = 0;
    Vector2f normal;
    Vector2f points[2];
    float separations[2] = { 0.0f, 0.0f };
    Vector2f relativeVelocity;
    int32_t state = kContact2DDead;
    bool swapped = false;
    bool isTrigger = false;
    bool reported = false;
    bool enabled = false;
};
static_assert(sizeof(ContactRecord2D) == 56 + 4 * sizeof(void*), "ContactRecord2D keeps its layout");

class CollisionListener2D : public b2ContactListener
{
public:
    CollisionListener2D();
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

    void ReportContacts();
    // Begins and ends the trigger pairs of kinematic bodies with static and kinematic ones, which
    // the library never makes contacts for; run after each step's contact pass.
    void SenseTriggersWithoutDynamicBodies(b2World& world, b2ContactFilter& filter);
    void SetColliderContactState(const Collider2D& collider, int32_t state);
    // Forgets every record (the world is going away).
    void Clear()
    {
        m_Pairs.Clear();
        m_Queue.clear();
        m_Sensed.clear();
    }

    const ContactRecord2D* FindRecord(const Collider2D& a, const Collider2D& b);
    size_t GetRecordCount() const { return m_Pairs.GetCount(); }

    // The engine's keep-disabled mark: a contact stays disabled across updates until it ends.
    void KeepDisabled(b2Contact* contact) { m_KeepDisabled.insert(contact); }

private:
    static ColliderPair KeyOf(const Collider2D* a, const Collider2D* b);
    void BeginPair(b2Fixture* fixtureA, b2Fixture* fixtureB, bool isTrigger, bool enabled);
    void EndPair(Collider2D* a, Collider2D* b);
    void Send(ContactRecord2D& copy);

    ColliderPairTable<ContactRecord2D> m_Pairs;
    std::vector<ContactRecord2D> m_Queue;
    std::set<b2Contact*> m_KeepDisabled;
    // The sensed pairs touching after the last step, by the colliders' instance IDs in key order.
    std::map<std::pair<int32_t, int32_t>, std::pair<Collider2D*, Collider2D*>> m_Sensed;
};

class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

CollisionListener2D* GetCollisionListener2D();

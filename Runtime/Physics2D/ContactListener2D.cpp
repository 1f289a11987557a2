// The contact listener's records and messages, and the contact filter.
#include "Runtime/Physics2D/ContactListener2D.h"

#include <box2d/box2d.h>

#include <iterator>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
    // The table hashes through this both for a key being looked up and for each live key when it
    // rebuilds, so a collider named in a live slot must still exist at that time.
    int32_t InstanceIDOf(const Collider2D* collider)
    {
        return collider->GetInstanceID();
    }

    // Null when the fixture's user data holds no collider; the listener callbacks and the filter
    // skip such fixtures. The cast is needed because GetUserData is not a const method.
    Collider2D* ColliderOf(const b2Fixture* fixture)
    {
        return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
    }

    // A collider with no rigidbody, or whose rigidbody has no body, is measured against the ground
    // body.
    b2Body* BodyForVelocity(const Collider2D& collider)
    {
        Rigidbody2D* rigidbody = collider.GetAttachedRigidbody();
        return rigidbody != nullptr && rigidbody->GetBody() != nullptr ? rigidbody->GetBody() : GetGroundBody2D();
    }

    // Linear velocity plus the spin's share at the point. With linear (1, 0), angular 2 and the
    // point at (0, 1) from the centre of mass, the spin adds (-2, 0) and the result is (-1, 0).
    b2Vec2 PointVelocity(const b2Body* body, const b2Vec2& point)
    {
        if (body == nullptr)
            return b2Vec2(0.0f, 0.0f);
        return body->GetLinearVelocity() + b2Cross(body->GetAngularVelocity(), point - body->GetWorldCenter());
    }

    // Restarts a record at one contact. The reported flag is left as it was, because a pair
    // resumed from ExitPending has to remember whether it was ever reported. Normal and points are
    // not cleared either; pointCount 0 marks them as not filled.
    void Reinitialise(ContactRecord2D& record, Collider2D* a, Collider2D* b, int32_t state, bool isTrigger, bool enabled)
    {
        record.rigidbodyA = a->GetAttachedRigidbody();
        record.rigidbodyB = b->GetAttachedRigidbody();
        record.colliderA = a;
        record.colliderB = b;
        record.contactCount = 1;
        record.swapped = false;
        record.state = state;
        record.isTrigger = isTrigger;
        record.pointCount = 0;
        record.relativeVelocity = Vector2f(0.0f, 0.0f);
        record.enabled = enabled;
    }

    // One sensor is enough. Box2D gives sensor contacts no PreSolve, so they add no points or
    // velocity to their record.
    bool IsTriggerContact(b2Contact& contact)
    {
        return contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
    }

    // The fixtures whose bounds a kinematic fixture's child overlaps, other bodies' only.
    struct BoundsQuery : b2QueryCallback
    {
        const b2Body* own = nullptr;
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* fixture) override
        {
            if (fixture->GetBody() != own)
                found.push_back(fixture);
            // Returning true keeps the query going. A fixture with several children can be
            // reported once per child, so found may hold duplicates.
            return true;
        }
    };

    // The bounds query yields only candidates; this tests the actual shapes, child against child,
    // and stops at the first overlap.
    bool ShapesOverlap(const b2Fixture& a, const b2Fixture& b)
    {
        const b2Transform& ta = a.GetBody()->GetTransform();
        const b2Transform& tb = b.GetBody()->GetTransform();
        for (int32 i = 0; i < a.GetShape()->GetChildCount(); ++i)
        {
            for (int32 j = 0; j < b.GetShape()->GetChildCount(); ++j)
            {
                if (b2TestOverlap(a.GetShape(), i, b.GetShape(), j, ta, tb))
                    return true;
            }
        }
        return false;
    }

    // ExitPending and Dead fall to null, which Send takes as nothing to deliver.
    const MessageIdentifier* MessageFor(const ContactRecord2D& record)
    {
        switch (record.state)
        {
            case kContact2DEntered: return record.isTrigger ? &kTriggerEnter2D : &kCollisionEnter2D;
            case kContact2DExited: return record.isTrigger ? &kTriggerExit2D : &kCollisionExit2D;
            case kContact2DStaying: return record.isTrigger ? &kTriggerStay2D : &kCollisionStay2D;
            default: return nullptr;
        }
    }

    bool IsLiveAndEnabled(const Collider2D& collider)
    {
        return collider.GetGameObjectPtr() != nullptr && collider.GetGameObject().IsActiveInHierarchy() && collider.GetEnabled();
    }
}

CollisionListener2D::CollisionListener2D()
    : m_Pairs(&InstanceIDOf)
{
}

// Orders by instance ID so that (a, b) and (b, a) reach the same slot: IDs 7 and 3 give 3 first
// either way. The record's own A and B keep the order of the contact that started it, which may
// differ from the key's.
ColliderPair CollisionListener2D::KeyOf(const Collider2D* a, const Collider2D* b)
{
    if (a->GetInstanceID() > b->GetInstanceID())
        std::swap(a, b);
    return ColliderPair{ a, b };
}

// Null when the pair has no record. The pointer leads into the table's slot storage, so it must
// not be held across an insertion, which may rebuild the table.
const ContactRecord2D* CollisionListener2D::FindRecord(const Collider2D& a, const Collider2D& b)
{
    return m_Pairs.Find(KeyOf(&a, &b));
}

// Only updates the record; messages wait for ReportContacts. The enabled flag is read after both
// notifications, so a change they make to it reaches the record.
void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    a->NotifyBegin(*contact, true);
    b->NotifyBegin(*contact, false);
    BeginPair(contact->GetFixtureA(), contact->GetFixtureB(), IsTriggerContact(*contact), contact->IsEnabled());
}

// Counts contacts per collider pair, not per fixture pair: a second fixture touching the same
// collider raises contactCount from 1 to 2 and starts no new Enter. Both fixtures must carry a
// collider, since it is not checked here.
void CollisionListener2D::BeginPair(b2Fixture* fixtureA, b2Fixture* fixtureB, bool isTrigger, bool enabled)
{
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    bool inserted = false;
    ContactRecord2D& record = m_Pairs.FindOrInsert(KeyOf(a, b), inserted);
    if (!inserted && (record.state == kContact2DEntered || record.state == kContact2DStaying))
    {
        record.enabled = enabled;
        ++record.contactCount;
        return;
    }
    // The pair touched again before its pending exit was reported, so it carries on as Staying and
    // neither an Exit nor a second Enter is sent.
    if (!inserted && record.state == kContact2DExitPending)
    {
        Reinitialise(record, a, b, kContact2DStaying, isTrigger, enabled);
        return;
    }
    Reinitialise(record, a, b, kContact2DEntered, isTrigger, enabled);
    record.reported = false;
}

// Box2D also calls this when it destroys a touching contact, so whatever refers to the contact by
// address is dropped first, even for fixtures without colliders. An entry left in m_KeepDisabled
// could otherwise apply to a later contact at the same address.
void CollisionListener2D::EndContact(b2Contact* contact)
{
    Collider2D::RemoveHandlerContacts(*contact);
    m_KeepDisabled.erase(contact);
    contact->SetEnabled(true);
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    EndPair(a, b);
}

// Acts only when the last contact of the pair is gone: from a count of 2, the first call leaves 1
// and returns, the second reaches 0 and settles the state.
void CollisionListener2D::EndPair(Collider2D* a, Collider2D* b)
{
    const ColliderPair key = KeyOf(a, b);
    ContactRecord2D* record = m_Pairs.Find(key);
    if (record == nullptr || --record->contactCount > 0)
        return;
    // A pair with a disabled, inactive or detached collider ends as Dead, so ReportContacts erases
    // it without an Exit. This comes before the ExitPending test and therefore overrides a pending
    // exit.
    if (!IsLiveAndEnabled(*a) || !IsLiveAndEnabled(*b))
    {
        record->state = kContact2DDead;
        return;
    }
    if (record->state == kContact2DDead || record->state == kContact2DExitPending)
        return;
    // A pair that began and ended between two reports never sent its Enter, so it is dropped
    // without an Exit.
    if (!record->reported)
        m_Pairs.Erase(key);
    else
        record->state = kContact2DExited;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    ContactRecord2D* record = m_Pairs.Find(KeyOf(a, b));
    // Box2D switches a contact back on at each update, so one that is to stay disabled must be
    // switched off here every time. Handlers are not asked about it.
    if (m_KeepDisabled.count(contact) != 0)
        contact->SetEnabled(false);
    else
    {
        a->NotifyPreSolve(*contact, true);
        b->NotifyPreSolve(*contact, false);
    }
    // The solver's constant is compiled in; the settings' threshold applies per contact.
    contact->SetRestitutionThreshold(GetPhysics2DTunables().velocityThreshold);
    if (record == nullptr)
        return;
    record->enabled = contact->IsEnabled();
    // A record that has already ended keeps the data it last had.
    if (record->state != kContact2DEntered && record->state != kContact2DStaying && record->state != kContact2DExitPending)
        return;
    const b2Manifold* manifold = contact->GetManifold();
    // Only the first pointCount entries of points and separations are meaningful. When a pair has
    // several contacts, the one handled last overwrites the others.
    record->pointCount = manifold->pointCount;
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    b2WorldManifold world;
    world.Initialize(manifold, fixtureA->GetBody()->GetTransform(), fixtureA->GetShape()->m_radius, fixtureB->GetBody()->GetTransform(), fixtureB->GetShape()->m_radius);
    record->normal = Vector2f(world.normal.x, world.normal.y);
    for (int i = 0; i < 2; ++i)
    {
        record->points[i] = Vector2f(world.points[i].x, world.points[i].y);
        record->separations[i] = world.separations[i];
    }
    // Velocity of B as seen from A at the first point: with A moving at (3, 0) and B at rest it is
    // (-3, 0).
    const b2Vec2 p = world.points[0];
    const b2Vec2 relative = PointVelocity(BodyForVelocity(*b), p) - PointVelocity(BodyForVelocity(*a), p);
    record->relativeVelocity = Vector2f(relative.x, relative.y);
}

void CollisionListener2D::SenseTriggersWithoutDynamicBodies(b2World& world, b2ContactFilter& filter)
{
    // The library makes contacts only where a dynamic body takes part, so a trigger between a
    // kinematic body and a static or kinematic one is found here, by overlap tests after each
    // step, and goes through the same records as the library's contacts.
    std::map<std::pair<int32_t, int32_t>, std::pair<Collider2D*, Collider2D*>> now;
    BoundsQuery query;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() != b2_kinematicBody || !body->IsEnabled())
            continue;
        query.own = body;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            Collider2D* collider = ColliderOf(fixture);
            if (collider == nullptr)
                continue;
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
            {
                query.found.clear();
                world.QueryAABB(&query, fixture->GetAABB(child));
                for (b2Fixture* other : query.found)
                {
                    Collider2D* otherCollider = ColliderOf(other);
                    // Pairs with a dynamic body are left out because the library already reports
                    // them; counting them here too would raise contactCount twice for one touch.
                    if (otherCollider == nullptr || other->GetBody()->GetType() == b2_dynamicBody || (!fixture->IsSensor() && !other->IsSensor()))
                        continue;
                    if (!filter.ShouldCollide(fixture, other) || !ShapesOverlap(*fixture, *other))
                        continue;
                    const ColliderPair key = KeyOf(collider, otherCollider);
                    const std::pair<int32_t, int32_t> ids(key.first->GetInstanceID(), key.second->GetInstanceID());
                    // One begin per collider pair, however many fixtures or children overlap, and
                    // also when two kinematic bodies each find the other. That matches the single
                    // EndPair below; a second begin would leave the count at 1 and the pair would
                    // never exit.
                    if (now.count(ids) == 0 && m_Sensed.count(ids) == 0)
                        BeginPair(fixture, other, true, true);
                    now.emplace(ids, std::make_pair(collider, otherCollider));
                }
            }
        }
    }
    // Compares the previous step's pairs with this step's, so it has to run before the swap.
    for (const auto& [ids, colliders] : m_Sensed)
    {
        if (now.count(ids) == 0)
            EndPair(colliders.first, colliders.second);
    }
    m_Sensed.swap(now);
}

// Forces the state of every live record that involves the collider. Slots are not erased here;
// ReportContacts does that according to the new state. With ExitPending, a pair that touches again
// before the report continues as Staying.
void CollisionListener2D::SetColliderContactState(const Collider2D& collider, int32_t state)
{
    // The collider's sensed pairs are settled by the state below; they must not end again later.
    const int32_t id = collider.GetInstanceID();
    for (auto it = m_Sensed.begin(); it != m_Sensed.end();)
        it = it->first.first == id || it->first.second == id ? m_Sensed.erase(it) : std::next(it);
    for (size_t i = 0; i < m_Pairs.GetSlotCount(); ++i)
    {
        if (!m_Pairs.IsLive(i))
            continue;
        ContactRecord2D& record = m_Pairs.GetSlot(i).value;
        // Dead is final here, so a record waiting for erasure is not revived with a message still
        // to send.
        if (record.state != kContact2DDead && (record.colliderA == &collider || record.colliderB == &collider))
            record.state = state;
    }
    // Copies already queued for sending become Dead whatever state was passed, so those not yet
    // started are skipped by Send.
    for (ContactRecord2D& copy : m_Queue)
    {
        if (copy.colliderA == &collider || copy.colliderB == &collider)
            copy.state = kContact2DDead;
    }
}

// First walks the table and queues copies, then sends. Callbacks can begin or end pairs, which
// must not disturb the walk. Erasing inside the loop is fine because EraseAt only marks the slot
// and moves nothing.
void CollisionListener2D::ReportContacts()
{
    for (size_t i = 0; i < m_Pairs.GetSlotCount(); ++i)
    {
        if (!m_Pairs.IsLive(i))
            continue;
        ContactRecord2D& record = m_Pairs.GetSlot(i).value;
        switch (record.state)
        {
            case kContact2DDead:
                m_Pairs.EraseAt(i);
                break;
            case kContact2DExitPending:
            case kContact2DExited:
                // MessageFor has no message for ExitPending, so the copy must be Exited to produce
                // the Exit.
                record.state = kContact2DExited;
                m_Queue.push_back(record);
                m_Pairs.EraseAt(i);
                break;
            default:
            {
                record.reported = true;
                // Two sleeping rigidbodies get no Stay messages, though an Enter still goes out. A
                // side without a rigidbody never counts as asleep, so a sleeping body on such a
                // collider keeps receiving Stay.
                const bool bothAsleep = record.rigidbodyA != nullptr && record.rigidbodyB != nullptr && record.rigidbodyA->IsSleeping() && record.rigidbodyB->IsSleeping();
                if (!(record.state == kContact2DStaying && bothAsleep))
                    m_Queue.push_back(record);
                // Set after the copy is queued: the copy still says Entered and sends Enter, while
                // the table's record sends Stay next time.
                record.state = kContact2DStaying;
                break;
            }
        }
    }
    // Sends may change the queue's states (a collider changed in a callback), never its size.
    for (size_t i = 0; i < m_Queue.size(); ++i)
        Send(m_Queue[i]);
    // Swapping with an empty vector also gives back the memory, which clear would keep.
    std::vector<ContactRecord2D>().swap(m_Queue);
}

// Delivers one copy to the A side, then the B side, with the rigidbody before the collider on
// each.
void CollisionListener2D::Send(ContactRecord2D& copy)
{
    // The message is chosen once. A copy marked Dead by an earlier callback returns here, before
    // its collider pointers are read.
    const MessageIdentifier* message = MessageFor(copy);
    if (message == nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();
    Component* targets[4] = { copy.rigidbodyA, copy.colliderA, copy.rigidbodyB, copy.colliderB };
    // When rigidbody and collider share a game object, only the rigidbody is addressed, so that
    // object does not get the message twice.
    if (copy.rigidbodyA != nullptr && copy.rigidbodyA->GetGameObjectPtr() == copy.colliderA->GetGameObjectPtr())
        targets[1] = nullptr;
    if (copy.rigidbodyB != nullptr && copy.rigidbodyB->GetGameObjectPtr() == copy.colliderB->GetGameObjectPtr())
        targets[3] = nullptr;
    bool first = true;
    for (int i = 0; i < 4; ++i)
    {
        // A callback that changed one of the colliders has marked this copy Dead; with the setting
        // on, the remaining targets are dropped. With it off, they still get the message already
        // chosen.
        if (!first && changeStops && copy.state == kContact2DDead)
            return;
        first = false;
        // Both sides receive the same copy, so the flag is set anew per target: true for A's
        // targets, false for B's. Triggers instead pass the opposite collider itself.
        if (!copy.isTrigger)
            copy.swapped = i < 2;
        if (targets[i] == nullptr)
            continue;
        MessageData data;
        if (copy.isTrigger)
            data.SetData(static_cast<Object*>(i < 2 ? copy.colliderB : copy.colliderA), Collider2D::kClassID);
        else
            data.SetData(static_cast<const ContactRecord2D*>(&copy), kMessageParameterCollision2D);
        targets[i]->SendMessage(*message, data);
    }
}

// Used by the library for its own contacts and by SenseTriggersWithoutDynamicBodies for the pairs
// it finds. Fixtures without a collider, or with a disabled one, never collide.
bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // Two non-dynamic bodies pass only if a sensor is involved, which is what lets the sensed
    // triggers through.
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody && !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    const Collider2D* a = ColliderOf(fixtureA);
    const Collider2D* b = ColliderOf(fixtureB);
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    // A single deciding handler on either side replaces the layer matrix for the pair. The
    // manager's ignored pairs still apply afterwards in both cases.
    const bool aDecides = a->IsHandledByHandler() && a->GetHandler() != nullptr && a->GetHandler()->m_DecidesCollisions;
    const bool bDecides = b->IsHandledByHandler() && b->GetHandler() != nullptr && b->GetHandler()->m_DecidesCollisions;
    bool allowed;
    if (!aDecides && !bDecides)
    {
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        allowed = settings == nullptr || !settings->GetIgnoreLayerCollision(static_cast<int32_t>(a->GetGameObject().GetLayer()), static_cast<int32_t>(b->GetGameObject().GetLayer()));
    }
    else
        allowed = ContactHandler2D::ShouldCollide(*a, *b);
    Physics2DManager* manager = GetPhysics2DManager();
    return allowed && (manager == nullptr || !manager->GetIgnoreCollision(a, b));
}

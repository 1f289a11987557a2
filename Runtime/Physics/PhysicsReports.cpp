// Contact, trigger and joint-break reports: recorded while the kit fetches a step's results and
// turned into script messages once the poses are written back.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
    // These three touch bits are tested in two ways: a collision record can carry several at once
    // and is masked with each, while a trigger record's status is compared for equality.
    constexpr uint32_t kTouchFound = PhysicsKit::eNOTIFY_TOUCH_FOUND;
    constexpr uint32_t kTouchPersists = PhysicsKit::eNOTIFY_TOUCH_PERSISTS;
    constexpr uint32_t kTouchLost = PhysicsKit::eNOTIFY_TOUCH_LOST;
    // Tested against a game object's supported-message mask when a trigger pair begins, to choose
    // whether the pair goes into the stay map or the quiet one.
    constexpr uint32_t kTriggerStayBit = 0x200u;
    constexpr uint32_t kMaxContactPoints = 16;

    Collider* ColliderOf(const PhysicsKit::Shape* shape)
    {
        // The cast is unchecked, so it holds only while a shape's userData is its Collider or
        // null. A null result is passed on, and the Process methods test for it before they send.
        return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
    }

    Rigidbody* RigidbodyOf(const PhysicsKit::RigidActor* actor)
    {
        return actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr;
    }

    // A dynamic actor's velocity; zero for a static one or none.
    Vector3f LinearVelocityOf(const PhysicsKit::RigidActor* actor)
    {
        // The concrete type is checked first because the cast below is static and would misread an
        // actor of another type.
        if (actor == nullptr || actor->getConcreteType() != PhysicsKit::ActorType::eRIGID_DYNAMIC)
            return Vector3f(0.0f, 0.0f, 0.0f);
        return FromKit(static_cast<const PhysicsKit::RigidDynamic*>(actor)->getLinearVelocity());
    }

    // The rigidbody the collider's shape is on, else the collider.
    Component& BodyOrCollider(Collider& collider)
    {
        Rigidbody* body = collider.GetRigidbody();
        return body != nullptr ? static_cast<Component&>(*body) : static_cast<Component&>(collider);
    }

    // The receiver and the parameter are opposite sides of the pair: each side is told about the
    // other collider, not its own.
    void SendWithCollider(Component& receiver, const MessageIdentifier& message, Collider& parameter)
    {
        MessageData data;
        data.SetData(static_cast<Object*>(&parameter), Collider::kClassID);
        receiver.SendMessage(message, data);
    }

    // The four deliveries of a trigger message.
    void SendTriggerMessage(Collider& trigger, Collider& other, const MessageIdentifier& message)
    {
        // The trigger collider is told first, then the other side's rigidbody or, if it has none,
        // its collider. The two sends further down happen only when a body sits on a different
        // game object from its collider, so one game object is not told twice for the same side.
        SendWithCollider(trigger, message, other);
        Component& otherReceiver = BodyOrCollider(other);
        SendWithCollider(otherReceiver, message, trigger);
        // With a trigger collider on a child of its rigidbody's object, the body was told above
        // and the child is told here. If that child collider is not a trigger, only the body hears
        // of it.
        if (otherReceiver.GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
            SendWithCollider(other, message, trigger);
        Component& triggerReceiver = BodyOrCollider(trigger);
        if (trigger.GetGameObjectPtr() != triggerReceiver.GetGameObjectPtr())
            SendWithCollider(triggerReceiver, message, other);
    }

    // True when the component's game object lists the message bit in its mask; a component without
    // a game object wants nothing.
    bool Wants(Component& component, uint32_t bit)
    {
        return component.GetGameObjectPtr() != nullptr && (component.GetGameObject().GetSupportedMessages() & bit) != 0;
    }

    // With a body given, any collider attached to that body matches as well; with null, only the
    // collider itself does.
    bool Involves(const Collider& collider, const Rigidbody* body, const Collider& candidate)
    {
        return &candidate == &collider || (body != nullptr && candidate.GetRigidbody() == body);
    }
}

void PhysicsManager::onContact(const PhysicsKit::ContactPairHeader& header, const PhysicsKit::ContactPair* pairs, uint32_t count)
{
    // A removed actor drops all the pairs under this header before any userData is read through
    // them.
    if ((header.flags & (PhysicsKit::eREMOVED_ACTOR_0 | PhysicsKit::eREMOVED_ACTOR_1)) != 0)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const PhysicsKit::ContactPair& pair = pairs[i];
        if ((pair.flags & (PhysicsKit::eREMOVED_SHAPE_0 | PhysicsKit::eREMOVED_SHAPE_1)) != 0)
            continue;
        // Records are reused by count, not by vector size. After a step with five pairs and then
        // one with three, entries 0 to 2 are overwritten and 3 and 4 hold old data past the count,
        // so loops over the records must stop at m_CollisionRecordCount.
        if (m_CollisionRecordCount == m_CollisionRecords.size())
            m_CollisionRecords.emplace_back();
        CollisionRecord& record = m_CollisionRecords[m_CollisionRecordCount++];
        // Every field is set again; the contact list keeps its storage from earlier steps. The
        // colliders, points and velocities are held in locals: read back from the record after
        // the stores into it (which may alias it for the compiler), each waited for those stores.
        Collider* const collider0 = ColliderOf(pair.shapes[0]);
        Collider* const collider1 = ColliderOf(pair.shapes[1]);
        record.events = pair.events;
        record.receiverSide = 0;
        record.rigidbody0 = RigidbodyOf(header.actors[0]);
        record.rigidbody1 = RigidbodyOf(header.actors[1]);
        record.collider0 = collider0;
        record.collider1 = collider1;
        // The kit's own list of the pair's points, up to the same sixteen a copy of it held.
        const PhysicsKit::ContactPairPoint* points = pair.contacts;
        // A pair reporting 20 contacts keeps the first 16. A null contact list gives 0, so the
        // loop below does not run and the impulse stays zero.
        const uint32_t extracted = points != nullptr ? std::min(pair.contactCount, kMaxContactPoints) : 0u;
        record.contacts.resize(extracted);
        ContactPointRecord* out = record.contacts.data();
        // Summed in a local in the same order as before: the sum through the record was a store
        // and a load per point.
        Vector3f totalImpulse(0.0f, 0.0f, 0.0f);
        // Without this flag the points' impulses are not read, and the record's total stays zero.
        const bool hasImpulses = (pair.flags & PhysicsKit::eHAS_IMPULSES) != 0;
        for (uint32_t p = 0; p < extracted; ++p)
        {
            ContactPointRecord& point = out[p];
            point.collider0 = collider0;
            point.collider1 = collider1;
            point.point = FromKit(points[p].position);
            point.normal = FromKit(points[p].normal);
            if (hasImpulses)
                totalImpulse += FromKit(points[p].impulse);
        }
        record.totalImpulse = totalImpulse;
        const Vector3f velocity0 = LinearVelocityOf(header.actors[0]);
        const Vector3f velocity1 = LinearVelocityOf(header.actors[1]);
        // Side 0 minus side 1: a body moving at (3, 0, 0) against a static actor gives (3, 0, 0),
        // and with the actors swapped (-3, 0, 0). Receivers need receiverSide to know which sign
        // is theirs.
        record.relativeVelocity = velocity0 - velocity1;
    }
}

void PhysicsManager::onTrigger(PhysicsKit::TriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const PhysicsKit::TriggerPair& pair = pairs[i];
        if ((pair.flags & (PhysicsKit::eREMOVED_SHAPE_0 | PhysicsKit::eREMOVED_SHAPE_1)) != 0)
        {
            // The shape pointers serve only as map keys here. The pair is forgotten without an
            // exit record, since one would need the colliders behind the removed shapes.
            const TriggerKey key(pair.triggerShape, pair.otherShape);
            m_TriggerStayMap.erase(key);
            m_QuietTriggerMap.erase(key);
            continue;
        }
        // Nothing is sent from inside the kit's callback; ProcessTriggerEnterExit works through
        // these records later.
        m_TriggerRecords.push_back(TriggerRecord{ pair.status, ColliderOf(pair.triggerShape), ColliderOf(pair.otherShape) });
    }
}

void PhysicsManager::onConstraintBreak(PhysicsKit::ConstraintInfo* constraints, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const Object* joint = static_cast<const Object*>(constraints[i].externalReference);
        // Only the instance ID is kept, not the pointer, so that ProcessJointBreaks can tell when
        // the joint has been destroyed in between.
        const int32_t instanceID = joint != nullptr ? joint->GetInstanceID() : 0;
        if (instanceID == 0 || Object::IDToPointer(instanceID) == nullptr)
            continue;
        // The force the joint took when it broke; the kit joint goes with the engine joint.
        PhysicsKit::Vec3 linear, angular;
        if (constraints[i].joint != nullptr)
            constraints[i].joint->getForce(linear, angular);
        // The magnitude of the linear force alone: (3, 4, 0) is stored as 5. The angular part is
        // fetched with it but not used.
        m_BrokenJoints.push_back(BrokenJoint{ instanceID, std::sqrt(linear.x * linear.x + linear.y * linear.y + linear.z * linear.z) });
    }
}

void PhysicsManager::ProcessReports()
{
    // Handlers run during all four passes, and the later passes still use the collider and body
    // pointers recorded earlier, so immediate destruction is held off until the end. Enter and
    // exit come before stay: a pair found in this step can get its first stay at once, and a lost
    // one gets no further stay.
    SetDisableImmediateDestruction(true);
    ProcessTriggerEnterExit();
    ProcessTriggerStay();
    ProcessCollisions();
    ProcessJointBreaks();
    SetDisableImmediateDestruction(false);
}

void PhysicsManager::ProcessTriggerEnterExit()
{
    // A handler may add records; the vector is measured again each time round.
    for (size_t i = 0; i < m_TriggerRecords.size(); ++i)
    {
        // Copied by value because a handler that adds records may make the vector reallocate,
        // which would leave a reference dangling.
        const TriggerRecord record = m_TriggerRecords[i];
        // A collider that has lost its shape since the record was made gets no message, and
        // neither map is changed for it.
        if (record.trigger == nullptr || record.other == nullptr || record.trigger->GetShape() == nullptr || record.other->GetShape() == nullptr)
            continue;
        const TriggerKey key(record.trigger->GetShape(), record.other->GetShape());
        const MessageIdentifier* message = nullptr;
        if (record.status == kTouchLost)
        {
            // Both maps are cleared of the pair because StartTriggerStayForCollider and
            // StartTriggerStayForRigidbody copy entries, so a pair may be in both.
            m_TriggerStayMap.erase(key);
            m_QuietTriggerMap.erase(key);
            message = &kTriggerExit;
        }
        else if (record.status == kTouchFound)
        {
            // The choice is made once, when the pair begins, from the components that
            // BodyOrCollider picks on each side. A receiver that starts to want stay messages
            // later needs one of the StartTriggerStay methods. The pair is filed before the enter
            // message goes out, so code run by a handler already finds it.
            const bool stay = Wants(BodyOrCollider(*record.other), kTriggerStayBit) || Wants(BodyOrCollider(*record.trigger), kTriggerStayBit);
            (stay ? m_TriggerStayMap : m_QuietTriggerMap)[key] = TriggerValue(record.trigger, record.other);
            message = &kTriggerEnter;
        }
        if (message != nullptr)
            SendTriggerMessage(*record.trigger, *record.other, *message);
    }
    m_TriggerRecords.clear();
}

void PhysicsManager::ProcessTriggerStay()
{
    for (auto it = m_TriggerStayMap.begin(); it != m_TriggerStayMap.end();)
    {
        Collider* trigger = it->second.first;
        Collider* other = it->second.second;
        // The key holds the shapes the pair began with. If either collider now has another shape
        // or none, the entry is stale and is dropped without an exit message.
        if (trigger->GetShape() != it->first.first || other->GetShape() != it->first.second)
        {
            it = m_TriggerStayMap.erase(it);
            continue;
        }
        // A handler may change the map: the next key is found again after the send.
        const TriggerKey key = it->first;
        SendTriggerMessage(*trigger, *other, kTriggerStay);
        // This finds the first key greater than the one just sent, which works even if a handler
        // erased that entry. Keys only rise, so a pair is sent at most once per pass; one added
        // below the current key waits for the next pass.
        it = m_TriggerStayMap.upper_bound(key);
    }
}

void PhysicsManager::ProcessCollisions()
{
    // This order sets the order of messages within a record. One with both found and lost bits
    // sends enter to side 0 and side 1, then exit to side 0 and side 1.
    static const uint32_t kEvents[3] = { kTouchFound, kTouchLost, kTouchPersists };
    const MessageIdentifier* messages[3] = { &kCollisionEnter, &kCollisionExit, &kCollisionStay };
    for (size_t i = 0; i < m_CollisionRecordCount; ++i)
    {
        PrefetchReceivers(i);
        for (int e = 0; e < 3; ++e)
        {
            if ((m_CollisionRecords[i].events & kEvents[e]) == 0)
                continue;
            for (uint8_t side = 0; side < 2; ++side)
            {
                // Looked up by index for each send, so no reference is carried across a handler's
                // run.
                CollisionRecord& record = m_CollisionRecords[i];
                // The rigidbody takes the message in place of its collider. A side with neither is
                // skipped, and the other side is still told.
                Object* receiver = side == 0 ? (record.rigidbody0 != nullptr ? record.rigidbody0 : record.collider0) : (record.rigidbody1 != nullptr ? record.rigidbody1 : record.collider1);
                if (receiver == nullptr)
                    continue;
                // Both sides are handed the same record, so this must be set before each send; it
                // is how the receiver can tell which half is its own.
                record.receiverSide = side;
                MessageData data;
                data.SetData(&record, kMessageParameterCollision);
                static_cast<Component*>(receiver)->SendMessage(*messages[e], data);
            }
        }
    }
    // Only the count is reset. The records and their contact lists stay allocated for onContact to
    // fill again.
    m_CollisionRecordCount = 0;
}

// A send reads the receiver, its game object and the game object's component list, which lie apart
// from each other and from the last pair's: one miss after another over many pairs. The records a
// few places on are asked for early, a step of that chain per record. The receivers stay alive
// meanwhile (destruction waits until the reports are sent), and nothing is read but pointers.
void PhysicsManager::PrefetchReceivers(size_t record) const
{
    // Each distance leaves time for the previous link to arrive. For record 6, the receiver is
    // asked for at record 0, its game object at record 3 and its component list at record 5,
    // before the sends at 6.
    enum { kComponentsAhead = 1, kGameObjectAhead = 3, kReceiverAhead = 6 };
    auto receiverOf = [this](size_t index, int side) -> const Component* {
        const CollisionRecord& at = m_CollisionRecords[index];
        const Object* body = side == 0 ? at.rigidbody0 : at.rigidbody1;
        const Object* collider = side == 0 ? at.collider0 : at.collider1;
        return static_cast<const Component*>(body != nullptr ? body : collider);
    };
    for (int side = 0; side < 2; ++side)
    {
        // Bounded by the count, not the vector's size, because entries past the count may hold
        // pointers from earlier steps.
        if (record + kReceiverAhead < m_CollisionRecordCount)
            if (const Component* receiver = receiverOf(record + kReceiverAhead, side))
                __builtin_prefetch(receiver);
        if (record + kGameObjectAhead < m_CollisionRecordCount)
            if (const Component* receiver = receiverOf(record + kGameObjectAhead, side))
                if (const GameObject* gameObject = receiver->GetGameObjectPtr())
                {
                    __builtin_prefetch(gameObject);
                    // Asks for the bytes 64 further on too, as the object may span more than one
                    // cache line.
                    __builtin_prefetch(reinterpret_cast<const char*>(gameObject) + 64);
                }
        if (record + kComponentsAhead < m_CollisionRecordCount)
            if (const Component* receiver = receiverOf(record + kComponentsAhead, side))
                if (const GameObject* gameObject = receiver->GetGameObjectPtr())
                    __builtin_prefetch(gameObject->GetComponentContainer().data());
    }
}

void PhysicsManager::ProcessJointBreaks()
{
    for (size_t i = 0; i < m_BrokenJoints.size(); ++i)
    {
        const int32_t instanceID = m_BrokenJoints[i].instanceID;
        // The result is null if the joint has been destroyed since it broke. A joint on an
        // inactive game object gets no message but is still destroyed below.
        Component* joint = dynamic_cast<Component*>(Object::IDToPointer(instanceID));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObject().IsActiveInHierarchy())
        {
            MessageData data;
            data.SetData(m_BrokenJoints[i].force, kMessageParameterFloat);
            joint->GetGameObject().SendMessageAny(kJointBreak, data);
        }
        // Looked up again because a break handler may have destroyed the joint itself, leaving the
        // earlier pointer unusable.
        joint = dynamic_cast<Component*>(Object::IDToPointer(instanceID));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            // The hold set by ProcessReports is lifted for this one destruction and put back
            // straight after, so handlers for the remaining joints run under it again.
            SetDisableImmediateDestruction(false);
            DestroyObjectImmediately(joint);
            SetDisableImmediateDestruction(true);
        }
    }
    m_BrokenJoints.clear();
}

void PhysicsManager::StartTriggerStayForCollider(const Collider& collider)
{
    // Copies the collider's quiet pairs into the stay map, keyed by the shapes the colliders have
    // now; ProcessTriggerStay compares against those. The quiet entries stay where they are, and a
    // pair with a missing shape is passed over.
    for (const auto& entry : m_QuietTriggerMap)
        if (entry.second.first == &collider || entry.second.second == &collider)
            if (entry.second.first->GetShape() != nullptr && entry.second.second->GetShape() != nullptr)
                m_TriggerStayMap[TriggerKey(entry.second.first->GetShape(), entry.second.second->GetShape())] = entry.second;
}

void PhysicsManager::StartTriggerStayForRigidbody(const Rigidbody& rigidbody)
{
    // Matches through the colliders' current rigidbody, so a pair counts when either of its
    // colliders is attached to this body.
    for (const auto& entry : m_QuietTriggerMap)
        if (entry.second.first->GetRigidbody() == &rigidbody || entry.second.second->GetRigidbody() == &rigidbody)
            if (entry.second.first->GetShape() != nullptr && entry.second.second->GetShape() != nullptr)
                m_TriggerStayMap[TriggerKey(entry.second.first->GetShape(), entry.second.second->GetShape())] = entry.second;
}

void PhysicsManager::ForgetTriggerPairsOfCollider(const Collider& collider)
{
    // erase returns the following iterator, so the loop moves on by that or by std::next, never by
    // stepping from an erased entry.
    for (auto it = m_QuietTriggerMap.begin(); it != m_QuietTriggerMap.end();)
        it = Involves(collider, nullptr, *it->second.first) || Involves(collider, nullptr, *it->second.second) ? m_QuietTriggerMap.erase(it) : std::next(it);
}

void PhysicsManager::ForgetTriggerPairsOfRigidbody(const Rigidbody& rigidbody)
{
    // This reads the colliders' current rigidbody, so it finds a body's pairs only while its
    // colliders still report that body.
    for (auto it = m_QuietTriggerMap.begin(); it != m_QuietTriggerMap.end();)
        it = it->second.first->GetRigidbody() == &rigidbody || it->second.second->GetRigidbody() == &rigidbody ? m_QuietTriggerMap.erase(it) : std::next(it);
}

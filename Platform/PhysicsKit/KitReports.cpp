// Step reports: contact and trigger pairs from a per-step diff of the solver's manifolds by shape
// pair, kept by the pair flags the filter shader gave; fixed joints with break forces.
#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/KitInternal.h"

namespace PhysicsKit
{
    using namespace Internal;

    namespace
    {
        // The shape a manifold side names: a trigger's own object, or a compound's child.
        ShapeImpl* ShapeAt(const btCollisionObject* object, int childIndex)
        {
            const RigidActorImpl* actor = static_cast<const RigidActorImpl*>(object->getUserPointer());
            if (actor == nullptr)
                return nullptr;
            if (object != actor->object)
                return const_cast<ShapeImpl*>(ShapeOf(object->getCollisionShape()));
            const btCompoundShape& compound = *actor->compound;
            if (childIndex < 0 || childIndex >= compound.getNumChildShapes())
                return nullptr;
            return const_cast<ShapeImpl*>(ShapeOf(compound.getChildShape(childIndex)));
        }

        bool ByKeyThenSequence(const CurrentTouch& a, const CurrentTouch& b)
        {
            return a.entry.key != b.entry.key ? a.entry.key < b.entry.key : a.sequence < b.sequence;
        }

        // The same order as sorting the touches by key, then sequence: the keys and places are
        // sorted (sixteen bytes each, compared inline), then the touches moved once to theirs.
        void SortTouches(KitVector<CurrentTouch>& touches, KitVector<TouchPlace>& places, KitVector<CurrentTouch>& sorted)
        {
            places.clear();
            for (size_t i = 0; i < touches.size(); ++i)
                places.push_back(TouchPlace{ touches[i].entry.key, touches[i].sequence, static_cast<uint32_t>(i) });
            std::sort(places.begin(), places.end(),
                [](const TouchPlace& a, const TouchPlace& b) { return a.key != b.key ? a.key < b.key : a.sequence < b.sequence; });
            sorted.clear();
            for (const TouchPlace& place : places)
                sorted.push_back(touches[place.index]);
            touches.swap(sorted);
        }

        // A step of resting pairs finds the same pairs as the last one, each opened by the manifold
        // that opened it then: every touch goes straight to the place its manifold's hint names
        // in the last step's touches, which are sorted by key. That is the sorted order when each
        // place is taken exactly once by a touch of the same key (so no pair is missing or
        // doubled); false, with the touches untouched, when it is not.
        bool PlaceByHints(KitVector<CurrentTouch>& touches, const KitVector<TouchEntry>& previous, const KitVector<ManifoldPairCache>& manifoldPairs,
            KitVector<CurrentTouch>& placed)
        {
            const size_t count = touches.size();
            if (count == 0 || count != previous.size())
                return false;
            constexpr uint32_t kUnfilled = 0xFFFFFFFFu;
            placed.resize(count);
            for (CurrentTouch& slot : placed)
                slot.manifold = kUnfilled;
            for (const CurrentTouch& touch : touches)
            {
                const uint32_t hint = manifoldPairs[touch.manifold].touchHint;
                if (hint >= count || previous[hint].key != touch.entry.key || placed[hint].manifold != kUnfilled)
                    return false;
                placed[hint] = touch;
            }
            touches.swap(placed);
            return true;
        }

        // A touching pair keeps touching while its points stay within the contact offset, so a
        // resting body does not flicker between found and lost.
        float TouchDistance(const ShapeImpl& a, const ShapeImpl& b, bool wasTouching)
        {
            return wasTouching ? std::max(a.contactOffset, b.contactOffset) : 0.0f;
        }
    }

    namespace
    {
        // The walk stalls on the first read of each manifold's points, one manifold after another
        // (they lie apart, in the order the pairs were found). The manifolds a few places on are
        // asked for early: the point count four ahead, the parts of the points read below two ahead.
        void PrefetchManifoldsAhead(btCollisionDispatcher& dispatcher, int m, int manifolds)
        {
            enum { kCountAhead = 4, kPointsAhead = 2 };
            if (m + kCountAhead < manifolds)
                __builtin_prefetch(&dispatcher.getManifoldByIndexInternal(m + kCountAhead)->m_companionIdA);
            if (m + kPointsAhead >= manifolds)
                return;
            const btPersistentManifold& ahead = *dispatcher.getManifoldByIndexInternal(m + kPointsAhead);
            const int count = std::min(ahead.getNumContacts(), static_cast<int>(MANIFOLD_CACHE_SIZE));
            for (int i = 0; i < count; ++i)
            {
                // From the world position to the applied impulse: bytes 32 to 136 of the point.
                const char* point = reinterpret_cast<const char*>(&ahead.getContactPoint(i));
                __builtin_prefetch(point + 32);
                __builtin_prefetch(point + 96);
                __builtin_prefetch(point + 132);
            }
        }
    }

    uint32_t ContactPair::extractContacts(ContactPairPoint* out, uint32_t capacity) const
    {
        const uint32_t count = std::min(capacity, contactCount);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = contacts[i];
        return count;
    }

    namespace Internal
    {
        void SceneImpl::BuildReports()
        {
            contactPairs.clear();
            contactHeaders.clear();
            contactFirstPoint.clear();
            triggerPairs.clear();
            brokenJoints.clear();

            // Points of this step per shape pair, in manifold order, then sorted by pair. A pair's
            // points are the first contiguous run of them: a point joins the entry that took the last
            // point when it names the same pair, and otherwise opens an entry of its own, of which
            // only the first per pair is kept once they are sorted.
            KitVector<CurrentTouch>& current = currentTouches;
            KitVector<ContactPairPoint>& points = currentPoints;
            current.clear();
            points.clear();
            size_t last = 0;
            // Without a pair that asks for touch events every point would be skipped below.
            const int manifolds = reportingPairs != 0 ? dispatcher->getNumManifolds() : 0;
            if (manifoldPairs.size() < static_cast<size_t>(manifolds))
                manifoldPairs.resize(static_cast<size_t>(manifolds));
            for (int m = 0; m < manifolds; ++m)
            {
                PrefetchManifoldsAhead(*dispatcher, m, manifolds);
                const btPersistentManifold& manifold = *dispatcher->getManifoldByIndexInternal(m);
                ManifoldPairCache& cached = manifoldPairs[static_cast<size_t>(m)];
                // A manifold's points mostly name the same two children: their shapes, flags and
                // last touch are looked up again only when the children change.
                int lastIndex0 = -2, lastIndex1 = -2;
                ShapeImpl* a = nullptr;
                ShapeImpl* b = nullptr;
                uint64_t key = 0;
                uint16_t pairFlagsOfPoint = 0;
                float contactOffset = 0.0f;
                bool trigger = false;
                float touchDistance = 0.0f;
                for (int i = 0; i < manifold.getNumContacts(); ++i)
                {
                    const btManifoldPoint& point = manifold.getContactPoint(i);
                    if (point.m_index0 != lastIndex0 || point.m_index1 != lastIndex1)
                    {
                        const bool first = lastIndex0 == -2;
                        lastIndex0 = point.m_index0;
                        lastIndex1 = point.m_index1;
                        const bool held = first && cached.version == pairCacheVersion && cached.body0 == manifold.getBody0()
                            && cached.body1 == manifold.getBody1() && cached.index0 == point.m_index0 && cached.index1 == point.m_index1;
                        if (held)
                        {
                            a = cached.a;
                            b = cached.b;
                            key = cached.key;
                            pairFlagsOfPoint = cached.pairFlags;
                            contactOffset = cached.contactOffset;
                            trigger = cached.trigger;
                        }
                        else
                        {
                            a = ShapeAt(manifold.getBody0(), point.m_index0);
                            b = ShapeAt(manifold.getBody1(), point.m_index1);
                            pairFlagsOfPoint = 0;
                            if (a != nullptr && b != nullptr && a->actor != b->actor)
                            {
                                key = PairKey(*a, *b);
                                auto flags = pairFlags.find(key);
                                if (flags != pairFlags.end())
                                    pairFlagsOfPoint = flags->second;
                                contactOffset = TouchDistance(*a, *b, true);
                                trigger = ((a->flags | b->flags) & eTRIGGER_SHAPE) != 0;
                            }
                            if (first)
                            {
                                cached = ManifoldPairCache{ manifold.getBody0(), manifold.getBody1(), point.m_index0, point.m_index1, a, b, key,
                                    contactOffset, pairFlagsOfPoint, trigger, pairCacheVersion, 0xFFFFFFFFu };
                            }
                        }
                        if ((pairFlagsOfPoint & kTouchEvents) != 0)
                        {
                            bool wasTouching = first && cached.touchHint < touches.size() && touches[cached.touchHint].key == key;
                            if (!wasTouching)
                            {
                                auto previous = std::lower_bound(touches.begin(), touches.end(), key, [](const TouchEntry& e, uint64_t k) { return e.key < k; });
                                wasTouching = previous != touches.end() && previous->key == key;
                            }
                            touchDistance = wasTouching ? contactOffset : 0.0f;
                        }
                    }
                    // A pair that asks for no touch event is never reported, so its points need no
                    // bookkeeping: resting bodies without receivers cost the solver alone.
                    if ((pairFlagsOfPoint & kTouchEvents) == 0)
                        continue;
                    if (point.getDistance() > touchDistance)
                        continue;
                    const bool joins = last < current.size() && current[last].entry.key == key
                        && (current[last].entry.trigger || current[last].firstPoint + current[last].pointCount == points.size());
                    if (!joins)
                    {
                        last = current.size();
                        // Filled in place: a copy built on the stack was read back in pieces
                        // other than those it was written in.
                        CurrentTouch& touch = current.emplace_back();
                        touch.entry.key = key;
                        touch.entry.a = a;
                        touch.entry.b = b;
                        touch.entry.pairFlags = pairFlagsOfPoint;
                        touch.entry.trigger = trigger;
                        touch.sequence = static_cast<uint32_t>(last);
                        touch.firstPoint = static_cast<uint32_t>(points.size());
                        touch.manifold = static_cast<uint32_t>(m);
                    }
                    CurrentTouch& found = current[last];
                    if (found.entry.trigger)
                        continue;
                    ContactPairPoint out;
                    const bool swapped = found.entry.a != a;
                    const btVector3 normal = swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
                    out.position = FromBt(point.getPositionWorldOnB());
                    out.separation = float(point.getDistance());
                    out.normal = FromBt(normal);
                    out.impulse = FromBt(normal * point.getAppliedImpulse());
                    points.push_back(out);
                    ++found.pointCount;
                    found.impulses = true;
                }
            }
            // Manifolds mostly come in pair order already, or in the order of the last step.
            if (!std::is_sorted(current.begin(), current.end(), ByKeyThenSequence) && !PlaceByHints(current, touches, manifoldPairs, sortedTouches))
                SortTouches(current, touchPlaces, sortedTouches);
            current.erase(std::unique(current.begin(), current.end(), [](const CurrentTouch& x, const CurrentTouch& y) { return x.entry.key == y.entry.key; }), current.end());
            // The touches below are these entries in this order.
            for (size_t i = 0; i < current.size(); ++i)
                manifoldPairs[current[i].manifold].touchHint = static_cast<uint32_t>(i);

            auto reportContact = [&](const TouchEntry& entry, uint16_t events, const CurrentTouch* touch) {
                ContactPair pair;
                pair.shapes[0] = entry.a;
                pair.shapes[1] = entry.b;
                pair.events = events;
                ContactPairHeader header;
                header.actors[0] = entry.a->actor->publicActor;
                header.actors[1] = entry.b->actor->publicActor;
                contactFirstPoint.push_back(touch != nullptr ? touch->firstPoint : 0u);
                if (touch != nullptr)
                {
                    pair.contactCount = touch->pointCount;
                    if (touch->impulses)
                        pair.flags |= eHAS_IMPULSES;
                }
                contactPairs.push_back(pair);
                contactHeaders.push_back(header);
            };
            auto reportTrigger = [&](const TouchEntry& entry, uint32_t status) {
                TriggerPair pair;
                const bool aIsTrigger = (entry.a->flags & eTRIGGER_SHAPE) != 0;
                pair.triggerShape = aIsTrigger ? entry.a : entry.b;
                pair.otherShape = aIsTrigger ? entry.b : entry.a;
                pair.status = status;
                triggerPairs.push_back(pair);
            };
            auto report = [&](const TouchEntry& entry, uint16_t event, const CurrentTouch* touch) {
                if ((entry.pairFlags & event) == 0)
                    return;
                if (entry.trigger)
                {
                    if (event != eNOTIFY_TOUCH_PERSISTS)
                        reportTrigger(entry, event);
                    return;
                }
                reportContact(entry, event, touch);
            };

            // Walk both sorted lists: new pairs are found, kept ones persist, missing ones are lost.
            size_t p = 0, c = 0;
            while (p < touches.size() || c < current.size())
            {
                if (c == current.size() || (p < touches.size() && touches[p].key < current[c].entry.key))
                {
                    report(touches[p], eNOTIFY_TOUCH_LOST, nullptr);
                    ++p;
                }
                else if (p == touches.size() || current[c].entry.key < touches[p].key)
                {
                    report(current[c].entry, eNOTIFY_TOUCH_FOUND, &current[c]);
                    ++c;
                }
                else
                {
                    report(current[c].entry, eNOTIFY_TOUCH_PERSISTS, &current[c]);
                    ++p;
                    ++c;
                }
            }
            touches.clear();
            for (const CurrentTouch& touch : current)
                touches.push_back(touch.entry);

            for (JointImpl* joint : joints)
            {
                if (!joint->inWorld || joint->broken)
                    continue;
                joint->lastForce = FromBt(joint->feedback.m_appliedForceBodyA);
                joint->lastTorque = FromBt(joint->feedback.m_appliedTorqueBodyA);
                if (joint->constraint->isEnabled())
                    continue;
                joint->broken = true;
                world->removeConstraint(joint->constraint);
                joint->inWorld = false;
                ConstraintInfo info;
                info.joint = joint;
                info.externalReference = joint->userData;
                brokenJoints.push_back(info);
            }
        }

        void SceneImpl::DeliverReports()
        {
            SimulationEventCallback* callback = eventCallback;
            KitVector<TriggerPair> triggers;
            triggers.swap(removedTriggerPairs);
            triggers.insert(triggers.end(), triggerPairs.begin(), triggerPairs.end());
            triggerPairs.clear();
            if (callback == nullptr)
            {
                contactPairs.clear();
                contactHeaders.clear();
                brokenJoints.clear();
                return;
            }
            if (!triggers.empty())
                callback->onTrigger(triggers.data(), static_cast<uint32_t>(triggers.size()));
            for (size_t i = 0; i < contactPairs.size(); ++i)
            {
                ContactPair pair = contactPairs[i];
                pair.contacts = pair.contactCount != 0 ? currentPoints.data() + contactFirstPoint[i] : nullptr;
                callback->onContact(contactHeaders[i], &pair, 1);
            }
            contactPairs.clear();
            contactHeaders.clear();
            if (!brokenJoints.empty())
            {
                KitVector<ConstraintInfo> broken;
                broken.swap(brokenJoints);
                callback->onConstraintBreak(broken.data(), static_cast<uint32_t>(broken.size()));
            }
        }

        void DropTouchesOf(SceneImpl& scene, const ShapeImpl& shape)
        {
            for (auto it = scene.touches.begin(); it != scene.touches.end();)
            {
                if (it->a != &shape && it->b != &shape)
                {
                    ++it;
                    continue;
                }
                if (it->trigger && (it->pairFlags & eNOTIFY_TOUCH_LOST) != 0)
                {
                    TriggerPair pair;
                    const bool aIsTrigger = (it->a->flags & eTRIGGER_SHAPE) != 0;
                    pair.triggerShape = aIsTrigger ? it->a : it->b;
                    pair.otherShape = aIsTrigger ? it->b : it->a;
                    pair.status = eNOTIFY_TOUCH_LOST;
                    pair.flags = pair.triggerShape == &shape ? eREMOVED_SHAPE_0 : eREMOVED_SHAPE_1;
                    scene.removedTriggerPairs.push_back(pair);
                }
                it = scene.touches.erase(it);
            }
        }

        void DetachJointsOf(SceneImpl& scene, const RigidActorImpl& actor)
        {
            for (JointImpl* joint : scene.joints)
                if (joint->inWorld && (joint->actor0 == &actor || joint->actor1 == &actor))
                {
                    scene.world->removeConstraint(joint->constraint);
                    joint->inWorld = false;
                }
        }

        void PrepareJoints(SceneImpl& scene, float dt)
        {
            for (JointImpl* joint : scene.joints)
            {
                if (!joint->inWorld)
                    continue;
                const float force = joint->breakForce * dt;
                joint->constraint->setBreakingImpulseThreshold(std::isfinite(force) ? force : SIMD_INFINITY);
            }
        }
    }

    Joint* Physics::createFixedJoint(RigidActor* actor0, const Transform& frame0, RigidActor* actor1, const Transform& frame1)
    {
        RigidActorImpl* a0 = actor0 != nullptr ? ImplOf(actor0) : nullptr;
        RigidActorImpl* a1 = actor1 != nullptr ? ImplOf(actor1) : nullptr;
        // The solver needs a body on its first side: the world goes second.
        Transform first = frame0, second = frame1;
        if (a0 == nullptr)
        {
            std::swap(a0, a1);
            std::swap(first, second);
        }
        if (a0 == nullptr || a0 == a1 || a0->type != ActorType::eRIGID_DYNAMIC || (a1 != nullptr && a1->type != ActorType::eRIGID_DYNAMIC))
        {
            Report(eINVALID_PARAMETER, "createFixedJoint: a joint needs one or two different dynamic actors", __FILE__, __LINE__);
            return nullptr;
        }
        JointImpl* joint = New<JointImpl>();
        if (joint == nullptr)
            return nullptr;
        joint->actor0 = a0;
        joint->actor1 = a1;
        RigidDynamicImpl& body0 = *static_cast<RigidDynamicImpl*>(a0);
        // Frames are given in the actor frame; the solver's frame is shifted by the centre of mass.
        const btTransform local0 = ToBt(body0.centreOfMass).inverse() * ToBt(first);
        if (a1 != nullptr)
        {
            RigidDynamicImpl& body1 = *static_cast<RigidDynamicImpl*>(a1);
            const btTransform local1 = ToBt(body1.centreOfMass).inverse() * ToBt(second);
            joint->constraint = New<btFixedConstraint>(*body0.Body(), *body1.Body(), local0, local1);
        }
        else
        {
            // A fixed body of the joint's own: the solver library's shared one would keep
            // memory of this kit past its foundation.
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, nullptr);
            joint->world = New<btRigidBody>(info);
            if (joint->world != nullptr)
                joint->constraint = New<btFixedConstraint>(*body0.Body(), *joint->world, local0, ToBt(second));
        }
        if (joint->constraint == nullptr)
        {
            Delete(joint->world);
            Delete(joint);
            return nullptr;
        }
        joint->constraint->setJointFeedback(&joint->feedback);
        joint->constraint->enableFeedback(true);
        return joint;
    }

    void Scene::addJoint(Joint& joint)
    {
        SceneImpl* self = static_cast<SceneImpl*>(this);
        JointImpl& impl = static_cast<JointImpl&>(joint);
        if (impl.scene != nullptr || impl.actor0->scene != self || (impl.actor1 != nullptr && impl.actor1->scene != self))
        {
            Report(eINVALID_OPERATION, "addJoint: the joint is in a scene or its actors are not in this one", __FILE__, __LINE__);
            return;
        }
        impl.scene = self;
        self->joints.push_back(&impl);
        if (!impl.broken)
        {
            // Linked bodies do not collide with each other; the world side has no collisions.
            self->world->addConstraint(impl.constraint, impl.actor1 != nullptr);
            impl.inWorld = true;
        }
    }

    void Joint::setBreakForce(float force, float torque)
    {
        JointImpl* self = static_cast<JointImpl*>(this);
        self->breakForce = force;
        self->breakTorque = torque;
    }

    void Joint::getForce(Vec3& linear, Vec3& angular) const
    {
        const JointImpl* self = static_cast<const JointImpl*>(this);
        linear = self->lastForce;
        angular = self->lastTorque;
    }

    bool Joint::isBroken() const
    {
        return static_cast<const JointImpl*>(this)->broken;
    }

    void Joint::release()
    {
        JointImpl* self = static_cast<JointImpl*>(this);
        if (SceneImpl* scene = self->scene)
        {
            if (self->inWorld)
                scene->world->removeConstraint(self->constraint);
            scene->joints.erase(std::remove(scene->joints.begin(), scene->joints.end(), self), scene->joints.end());
            // A report of this joint not yet delivered must not name it.
            scene->brokenJoints.erase(std::remove_if(scene->brokenJoints.begin(), scene->brokenJoints.end(), [self](const ConstraintInfo& info) { return info.joint == self; }), scene->brokenJoints.end());
        }
        Delete(self->constraint);
        Delete(self->world);
        Delete(self);
    }
}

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
        // The shape a manifold side names: a trigger's own object, an actor's lone shape, or a
        // compound's child.
        ShapeImpl* ShapeAt(const btCollisionObject* object, int childIndex)
        {
            const RigidActorImpl* actor = static_cast<const RigidActorImpl*>(object->getUserPointer());
            if (actor == nullptr)
                return nullptr;
            if (object != actor->object || object->getCollisionShape() != actor->compound)
                return const_cast<ShapeImpl*>(ShapeOf(object->getCollisionShape()));
            const btCompoundShape& compound = *actor->compound;
            if (childIndex < 0 || childIndex >= compound.getNumChildShapes())
                return nullptr;
            return const_cast<ShapeImpl*>(ShapeOf(compound.getChildShape(childIndex)));
        }

        bool ByKeyThenSequence(const TouchEntry& a, const TouchEntry& b)
        {
            return a.key != b.key ? a.key < b.key : a.sequence < b.sequence;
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
        // Inlined always: out of line, a function whose only effect is to ask for memory counts
        // as one without effect, and its call is dropped.
        __attribute__((always_inline)) inline void PrefetchManifoldsAhead(btPersistentManifold* const* manifolds, int m, int count)
        {
            enum { kCountAhead = 4, kPointsAhead = 2 };
            if (m + kCountAhead < count)
                __builtin_prefetch(&manifolds[m + kCountAhead]->m_companionIdA);
            if (m + kPointsAhead >= count)
                return;
            const btPersistentManifold& ahead = *manifolds[m + kPointsAhead];
            const int points = std::min(ahead.getNumContacts(), static_cast<int>(MANIFOLD_CACHE_SIZE));
            for (int i = 0; i < points; ++i)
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
        // The step's points in manifold order. A pair's points are the first contiguous run of
        // them: a run goes on while the points name the same pair, and a later run of a pair
        // already found in this step is left out. A pair touching at the last step is marked in
        // its place in the touches; a pair found anew opens an entry beside them, of which only
        // the first per pair is kept once they are sorted.
        void SceneImpl::WalkManifolds(btPersistentManifold* const* manifoldList, int manifolds, uint32_t step)
        {
            KitVector<ContactPairPoint>& points = currentPoints;
            // The pair of the run the last point went to, and the entry its points are counted in
            // (null for a trigger, which has no points, and for a later run of a pair).
            uint64_t runKey = 0;
            TouchEntry* run = nullptr;
            if (manifoldPairs.size() < static_cast<size_t>(manifolds))
                manifoldPairs.resize(static_cast<size_t>(manifolds));
            constexpr uint32_t kNoTouch = 0xFFFFFFFFu;
            for (int m = 0; m < manifolds; ++m)
            {
                PrefetchManifoldsAhead(manifoldList, m, manifolds);
                const btPersistentManifold& manifold = *manifoldList[m];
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
                // The pair's place in the touches of the last step, or kNoTouch for a pair new to
                // this step.
                uint32_t touchIndex = kNoTouch;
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
                                    pairFlagsOfPoint = flags->second.flags;
                                contactOffset = TouchDistance(*a, *b, true);
                                trigger = ((a->flags | b->flags) & eTRIGGER_SHAPE) != 0;
                            }
                            if (first)
                            {
                                cached = ManifoldPairCache{ manifold.getBody0(), manifold.getBody1(), point.m_index0, point.m_index1, a, b, key,
                                    contactOffset, pairFlagsOfPoint, trigger, pairCacheVersion, kNoTouch };
                            }
                        }
                        if ((pairFlagsOfPoint & kTouchEvents) != 0)
                        {
                            touchIndex = first && cached.touchHint < touches.size() && touches[cached.touchHint].key == key ? cached.touchHint : kNoTouch;
                            if (touchIndex == kNoTouch)
                            {
                                auto previous = std::lower_bound(touches.begin(), touches.end(), key, [](const TouchEntry& e, uint64_t k) { return e.key < k; });
                                if (previous != touches.end() && previous->key == key)
                                    touchIndex = static_cast<uint32_t>(previous - touches.begin());
                                if (first)
                                    cached.touchHint = touchIndex;
                            }
                            touchDistance = touchIndex != kNoTouch ? contactOffset : 0.0f;
                        }
                    }
                    // A pair that asks for no touch event is never reported, so its points need no
                    // bookkeeping: resting bodies without receivers cost the solver alone.
                    if ((pairFlagsOfPoint & kTouchEvents) == 0)
                        continue;
                    if (point.getDistance() > touchDistance)
                        continue;
                    if (key != runKey)
                    {
                        runKey = key;
                        TouchEntry* opened = nullptr;
                        if (touchIndex == kNoTouch)
                        {
                            opened = &foundTouches.emplace_back();
                            opened->sequence = static_cast<uint32_t>(foundTouches.size() - 1);
                        }
                        else if (touches[touchIndex].step != step)
                        {
                            opened = &touches[touchIndex];
                        }
                        if (opened != nullptr)
                        {
                            // A kept pair names the same shapes unless its sides turned, and so
                            // the same actors: the walk from the shapes to them is a miss per pair.
                            if (opened->a != a || opened->key != key)
                            {
                                opened->key = key;
                                opened->a = a;
                                opened->b = b;
                                opened->actors[0] = a->actor->publicActor;
                                opened->actors[1] = b->actor->publicActor;
                            }
                            opened->pairFlags = pairFlagsOfPoint;
                            opened->trigger = trigger;
                            opened->step = step;
                            opened->firstPoint = static_cast<uint32_t>(points.size());
                            opened->pointCount = 0;
                            opened->manifold = static_cast<uint32_t>(m);
                        }
                        run = opened != nullptr && !trigger ? opened : nullptr;
                    }
                    if (run == nullptr)
                        continue;
                    ContactPairPoint& out = points.emplace_back();
                    const btVector3 normal = run->a != a ? -point.m_normalWorldOnB : point.m_normalWorldOnB;
                    out.position = FromBt(point.getPositionWorldOnB());
                    out.separation = float(point.getDistance());
                    out.normal = FromBt(normal);
                    out.impulse = FromBt(normal * point.getAppliedImpulse());
                    ++run->pointCount;
                }
            }
        }

        void SceneImpl::BuildReports()
        {
            triggerPairs.clear();
            brokenJoints.clear();

            KitVector<ContactPairPoint>& points = currentPoints;
            foundTouches.clear();
            const uint32_t step = ++reportStep;
            const int manifoldCount = reportingPairs != 0 ? dispatcher->getNumManifolds() : 0;
            btPersistentManifold* const* manifoldList = manifoldCount != 0 ? dispatcher->getInternalManifoldPointer() : nullptr;
            // A scene at rest: every pair of the last walk is kept with the points it gave, which
            // stay where they are (a touch's step tells only whether this step's walk opened it).
            const bool unchanged = steadyWalk && collidedPairs == 0 && awakeDynamics == 0 && !desc.cloth && walkedVersion == pairCacheVersion
                && walkedManifolds.size() == static_cast<size_t>(manifoldCount)
                && std::equal(walkedManifolds.begin(), walkedManifolds.end(), manifoldList);
            collidedPairs = 0;
            if (!unchanged)
            {
                contactReports.clear();
                points.clear();
                WalkManifolds(manifoldList, manifoldCount, step);
                walkedManifolds.assign(manifoldList, manifoldList + manifoldCount);
                walkedVersion = pairCacheVersion;
            }

            auto report = [&](const TouchEntry& entry, uint16_t event) {
                if ((entry.pairFlags & event) == 0)
                    return;
                if (entry.trigger)
                {
                    if (event == eNOTIFY_TOUCH_PERSISTS)
                        return;
                    TriggerPair& pair = triggerPairs.emplace_back();
                    const bool aIsTrigger = (entry.a->flags & eTRIGGER_SHAPE) != 0;
                    pair.triggerShape = aIsTrigger ? entry.a : entry.b;
                    pair.otherShape = aIsTrigger ? entry.b : entry.a;
                    pair.status = event;
                    return;
                }
                ContactReport& out = contactReports.emplace_back();
                out.header.actors[0] = entry.actors[0];
                out.header.actors[1] = entry.actors[1];
                out.pair.shapes[0] = entry.a;
                out.pair.shapes[1] = entry.b;
                out.pair.events = event;
                // A lost pair carries no points; a found or kept one carries its run (never empty).
                if (event != eNOTIFY_TOUCH_LOST && entry.pointCount != 0)
                {
                    out.pair.contactCount = entry.pointCount;
                    out.pair.contacts = points.data() + entry.firstPoint;
                    out.pair.flags |= eHAS_IMPULSES;
                }
            };

            // New pairs are found, kept ones persist, unmarked ones are lost, in the order of their
            // keys; the touches then hold the pairs of this step. Their places stand while no pair
            // came or went.
            bool moved = true;
            if (unchanged)
            {
                // The reports of the steady step before, kept pairs all, are this step's as they
                // stand: the same pairs in their order with their points where they are.
                moved = false;
            }
            else if (foundTouches.empty())
            {
                bool lost = false;
                for (const TouchEntry& touch : touches)
                {
                    const bool kept = touch.step == step;
                    report(touch, kept ? eNOTIFY_TOUCH_PERSISTS : eNOTIFY_TOUCH_LOST);
                    lost = lost || !kept;
                }
                if (lost)
                    touches.erase(std::remove_if(touches.begin(), touches.end(), [step](const TouchEntry& touch) { return touch.step != step; }), touches.end());
                moved = lost;
            }
            else
            {
                if (!std::is_sorted(foundTouches.begin(), foundTouches.end(), ByKeyThenSequence))
                    std::sort(foundTouches.begin(), foundTouches.end(), ByKeyThenSequence);
                foundTouches.erase(std::unique(foundTouches.begin(), foundTouches.end(), [](const TouchEntry& x, const TouchEntry& y) { return x.key == y.key; }), foundTouches.end());
                mergedTouches.clear();
                size_t p = 0, c = 0;
                while (p < touches.size() || c < foundTouches.size())
                {
                    // A pair found anew is not among the touches, so the keys never meet.
                    if (c == foundTouches.size() || (p < touches.size() && touches[p].key < foundTouches[c].key))
                    {
                        const TouchEntry& touch = touches[p++];
                        const bool kept = touch.step == step;
                        report(touch, kept ? eNOTIFY_TOUCH_PERSISTS : eNOTIFY_TOUCH_LOST);
                        if (kept)
                            mergedTouches.push_back(touch);
                    }
                    else
                    {
                        const TouchEntry& touch = foundTouches[c++];
                        report(touch, eNOTIFY_TOUCH_FOUND);
                        mergedTouches.push_back(touch);
                    }
                }
                touches.swap(mergedTouches);
            }
            steadyWalk = foundTouches.empty() && !moved;
            // Each manifold that opened a touch names its new place.
            for (size_t i = 0; moved && i < touches.size(); ++i)
                manifoldPairs[touches[i].manifold].touchHint = static_cast<uint32_t>(i);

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
            // The contact reports stay until the next step's are built.
            if (callback == nullptr)
            {
                brokenJoints.clear();
                return;
            }
            if (!triggers.empty())
                callback->onTrigger(triggers.data(), static_cast<uint32_t>(triggers.size()));
            // A listener reads each report's shapes and actors and a dynamic actor's velocity, which
            // lie apart from each other and from the last report's: one miss after another over
            // many pairs. The reports a few places on are asked for early: their shapes and actors
            // four ahead, the velocities of their bodies (read through the actors asked for then)
            // two ahead. Written out here: in a function of its own, which has no effect the
            // compiler counts, the call was dropped.
            enum { kObjectsAhead = 4, kVelocityAhead = 2 };
            for (size_t i = 0; i < contactReports.size(); ++i)
            {
                if (i + kObjectsAhead < contactReports.size())
                {
                    const ContactReport& ahead = contactReports[i + kObjectsAhead];
                    for (int side = 0; side < 2; ++side)
                    {
                        __builtin_prefetch(ahead.pair.shapes[side]);
                        __builtin_prefetch(ahead.header.actors[side]);
                        __builtin_prefetch(reinterpret_cast<const char*>(ahead.header.actors[side]) + 64);
                    }
                }
                if (i + kVelocityAhead < contactReports.size())
                    for (RigidActor* actor : contactReports[i + kVelocityAhead].header.actors)
                        if (actor != nullptr && actor->getConcreteType() == ActorType::eRIGID_DYNAMIC)
                            __builtin_prefetch(&static_cast<RigidDynamicImpl*>(static_cast<RigidDynamic*>(actor))->Body()->getLinearVelocity());
                callback->onContact(contactReports[i].header, &contactReports[i].pair, 1);
            }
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

// Static actors and rigid dynamics over compounds, and mass properties from shapes. A body's
// solver frame is pose * centre of mass; the compound's children are shifted by the inverse, so
// the pose the engine set reads back unchanged.
#include <cmath>

#include "Platform/PhysicsKit/KitInternal.h"

namespace PhysicsKit
{
    using namespace Internal;

    namespace
    {
        // The solver walks every body several times a step: bodies side by side (see SlotPool).
        SlotPool<sizeof(btRigidBody)>& Bodies()
        {
            // Never destroyed: an object may be released during the process's exit, after the
            // statics go.
            alignas(SlotPool<sizeof(btRigidBody)>) static unsigned char s_Storage[sizeof(SlotPool<sizeof(btRigidBody)>)];
            // The static pointer makes the placement new run once, on the first call; later calls
            // return the same pool.
            static SlotPool<sizeof(btRigidBody)>* s_Pool = new (s_Storage) SlotPool<sizeof(btRigidBody)>();
            return *s_Pool;
        }

        // Undoes the placement new in createRigidDynamic: the destructor is called by hand and the
        // slot goes back to the pool. The general Delete does not fit here, because the memory
        // came from Bodies().
        void DeleteBody(btRigidBody* body)
        {
            if (body == nullptr)
                return;
            body->~btRigidBody();
            Bodies().Give(body);
        }

        // Makes the parts static and dynamic actors share: the actor with its pose and an empty
        // compound. Either both exist afterwards or null is returned with nothing left over. The
        // collision object is still to be attached by the caller.
        template<class Impl>
        Impl* CreateActor(const Transform& pose)
        {
            Impl* actor = New<Impl>();
            if (actor == nullptr)
                return nullptr;
            actor->pose = pose;
            actor->compound = New<btCompoundShape>(true, 0);
            if (actor->compound == nullptr)
            {
                Delete(actor);
                return nullptr;
            }
            return actor;
        }

        // Gives the weight by which SetMassAndUpdateInertia shares out the mass. Types without a
        // case count as 0 and so receive no mass.
        float Volume(const Geometry& g)
        {
            const float pi = 3.14159265358979f;
            switch (g.type)
            {
                // The sizes are half extents, hence the factor 8: halves of 1, 2 and 3 give 48.
                case GeometryType::eBOX: return 8.0f * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
                case GeometryType::eSPHERE: return 4.0f / 3.0f * pi * g.radius * g.radius * g.radius;
                // Here halfHeight covers the cylinder alone; the two round ends together add one
                // full sphere.
                case GeometryType::eCAPSULE: return pi * g.radius * g.radius * (2.0f * g.halfHeight + 4.0f / 3.0f * g.radius);
                case GeometryType::eCONVEXMESH:
                {
                    // A convex mesh is weighed by its bounding box in its own frame, which is at
                    // least as large as the mesh itself.
                    Vec3 low, high;
                    GetWorldBounds(g, Transform(), 1.0f, low, high);
                    return (high.x - low.x) * (high.y - low.y) * (high.z - low.z);
                }
                default: return 0.0f;
            }
        }

        // Diagonal inertia of the shape about its own centre for mass m.
        btVector3 LocalInertia(const Geometry& g, float m, btVector3& centre)
        {
            // The shapes are centred on their origin except for the convex mesh, whose case below
            // moves the centre.
            centre.setZero();
            switch (g.type)
            {
                case GeometryType::eBOX:
                {
                    const btVector3 h = ToBt(g.halfExtents);
                    // With half extents the usual m/12 over full sides becomes m/3. A cube with
                    // halves of 1 and mass 3 gets 2 on each axis.
                    return btVector3(h.y() * h.y() + h.z() * h.z(), h.x() * h.x() + h.z() * h.z(), h.x() * h.x() + h.y() * h.y()) * (m / 3.0f);
                }
                case GeometryType::eSPHERE: return btVector3(1, 1, 1) * (0.4f * m * g.radius * g.radius);
                case GeometryType::eCAPSULE:
                {
                    // Cylinder plus two hemispheres along X, each part by its share of the volume.
                    const float r = g.radius, h = g.halfHeight, pi = 3.14159265358979f;
                    const float cylinder = pi * r * r * 2.0f * h, caps = 4.0f / 3.0f * pi * r * r * r;
                    const float mc = m * cylinder / (cylinder + caps), ms = m - mc;
                    const float axial = 0.5f * mc * r * r + 0.4f * ms * r * r;
                    // The centroid of a hemisphere lies 3r/8 beyond the cylinder's end, and
                    // shifting its tensor there yields the h * h and 0.75 * h * r terms. With h =
                    // 0 the cylinder share vanishes and the sphere's 0.4 * m * r * r remains.
                    const float across = mc * (r * r / 4.0f + h * h / 3.0f) + ms * (0.4f * r * r + h * h + 0.75f * h * r);
                    return btVector3(axial, across, across);
                }
                case GeometryType::eCONVEXMESH:
                {
                    Vec3 low, high;
                    GetWorldBounds(g, Transform(), 1.0f, low, high);
                    // The mesh is treated as a solid box filling its bounds. Bounds from (0,0,0)
                    // to (2,2,2) give the centre (1,1,1) and half extents of 1.
                    centre = (ToBt(low) + ToBt(high)) * 0.5f;
                    const btVector3 e = (ToBt(high) - ToBt(low)) * 0.5f;
                    return btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) * (m / 3.0f);
                }
                default: return btVector3(0, 0, 0);
            }
        }
    }

    namespace Internal
    {
        // Carries pose and centreOfMass over to the solver. It has to run after either of them
        // changes, otherwise the body and its child shapes stay at the old frame.
        void RigidDynamicImpl::PlaceBodyAndChildren()
        {
            btRigidBody* body = Body();
            const btTransform frame = ToBt(pose) * ToBt(centreOfMass);
            body->setWorldTransform(frame);
            // The interpolation transform is moved as well, so that Bullet does not interpolate
            // from the place the body has just left.
            body->setInterpolationWorldTransform(frame);
            body->setUserIndex3(kNotPredictedAtRest);
            UpdateChildTransforms(*this);
            // The broadphase box is refreshed after the children have moved, because it is
            // computed from them. Without this, the world would keep looking for the body at its
            // old place until the box is next updated.
            if (scene != nullptr && scene->world != nullptr)
                scene->world->updateSingleAabb(body);
            PlaceTriggerObjects(*this);
        }

        // Brings the body in line with the stored mass, inertia and flags. The setters change a
        // field and then call this, so the rules for kinematic bodies and gravity are kept in one
        // place.
        void RigidDynamicImpl::ApplyMassProperties()
        {
            btRigidBody* body = Body();
            if ((rigidBodyFlags & eKINEMATIC) != 0)
            {
                // Zero mass makes the body immovable for the solver. The fields mass and inertia
                // are left as they are, so clearing the kinematic flag brings the real values
                // back.
                body->setMassProps(0.0f, btVector3(0, 0, 0));
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                body->setActivationState(DISABLE_DEACTIVATION);
            }
            else
            {
                body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
                body->setMassProps(mass, ToBt(inertia));
                // Bullet's setActivationState does not leave DISABLE_DEACTIVATION, so the state
                // has to be forced; otherwise a body that was once kinematic could never fall
                // asleep.
                if (body->getActivationState() == DISABLE_DEACTIVATION)
                    body->forceActivationState(ACTIVE_TAG);
            }
            // setMassProps changes the inertia in the body's own axes only; this derives the
            // world-space tensor that the solver uses.
            body->updateInertiaTensor();
            // Gravity comes after the mass because Bullet's setGravity turns the acceleration into
            // a force using the current mass.
            if ((actorFlags & eDISABLE_GRAVITY) != 0)
            {
                // The flag stops the world from applying its own gravity to the body, and the zero
                // vector removes what was already set.
                body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                body->setGravity(btVector3(0, 0, 0));
            }
            else
            {
                body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                // Outside a scene there is no gravity to take, so the body gets zero.
                body->setGravity(scene != nullptr ? ToBt(scene->desc.gravity) : btVector3(0, 0, 0));
            }
        }
    }

    RigidStatic* Physics::createRigidStatic(const Transform& pose)
    {
        RigidStaticImpl* actor = CreateActor<RigidStaticImpl>(pose);
        if (actor == nullptr)
            return nullptr;
        btCollisionObject* object = New<btCollisionObject>();
        if (object == nullptr)
        {
            Delete(actor->compound);
            Delete(actor);
            return nullptr;
        }
        object->setCollisionShape(actor->compound);
        object->setWorldTransform(ToBt(pose));
        // CF_CUSTOM_MATERIAL_CALLBACK makes Bullet call the contact-added callback for this
        // object's contacts.
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        // A static object left active makes every pair with it active: a body asleep on the floor
        // would still be collided against it each step. Asleep, its pairs are tested only while
        // the other side is awake.
        object->setActivationState(ISLAND_SLEEPING);
        // The user pointer is a void pointer and loses its type, so it is stored as RigidActorImpl
        // for both kinds of actor and has to be read back as exactly that.
        object->setUserPointer(static_cast<RigidActorImpl*>(actor));
        actor->object = object;
        return actor;
    }

    RigidDynamic* Physics::createRigidDynamic(const Transform& pose)
    {
        RigidDynamicImpl* actor = CreateActor<RigidDynamicImpl>(pose);
        if (actor == nullptr)
            return nullptr;
        // Mass and inertia of 1 are starting values. A mass of 0 would make Bullet set the body up
        // as static.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, actor->compound, btVector3(1, 1, 1));
        void* memory = Bodies().Take();
        // The pool may have no slot to give, so the constructor runs only on real memory, and the
        // failure is handled below with the compound and actor released.
        btRigidBody* body = memory != nullptr ? new (memory) btRigidBody(info) : nullptr;
        if (body == nullptr)
        {
            Delete(actor->compound);
            Delete(actor);
            return nullptr;
        }
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        body->setUserPointer(static_cast<RigidActorImpl*>(actor));
        actor->object = body;
        // The body is attached to the actor before this call, which works on it to set the first
        // frame.
        actor->PlaceBodyAndChildren();
        // Sends the actor's default threshold through the setter, so that it is converted to
        // speeds; the body would otherwise keep Bullet's own defaults.
        static_cast<RigidDynamic*>(actor)->setSleepThreshold(actor->sleepThreshold);
        return actor;
    }

    Scene* Actor::getScene() const
    {
        return ImplOf(this)->scene;
    }

    // Takes the actor apart from the outside in: it leaves the scene while everything still
    // exists, then the shapes go, then the collision object, then the compound that object points
    // to, and last the actor. The pointer must not be used afterwards.
    void Actor::release()
    {
        RigidActorImpl* self = ImplOf(this);
        if (self->scene != nullptr)
            self->scene->removeActor(*this, false);
        for (ShapeImpl* shape : self->shapes)
        {
            DetachFromActor(*shape);
            ReleaseShape(shape);
        }
        self->shapes.clear();
        // The two kinds of object come from different memory: bodies from the pool, static objects
        // from New.
        if (self->type == ActorType::eRIGID_DYNAMIC)
            DeleteBody(static_cast<btRigidBody*>(self->object));
        else
            Delete(self->object);
        Delete(self->compound);
        // The cast back to the concrete type matters, because Delete has to destroy and free the
        // object that New created.
        if (self->type == ActorType::eRIGID_DYNAMIC)
            Delete(static_cast<RigidDynamicImpl*>(static_cast<RigidDynamic*>(this)));
        else
            Delete(static_cast<RigidStaticImpl*>(static_cast<RigidStatic*>(this)));
    }

    Transform RigidActor::getGlobalPose() const
    {
        return ImplOf(this)->pose;
    }

    void RigidActor::setGlobalPose(const Transform& pose, bool autowake)
    {
        RigidActorImpl* self = ImplOf(this);
        // Stored first, because PlaceBodyAndChildren reads the pose from the actor.
        self->pose = pose;
        if (self->type == ActorType::eRIGID_DYNAMIC)
        {
            static_cast<RigidDynamicImpl*>(self)->PlaceBodyAndChildren();
            if (autowake && self->scene != nullptr)
                self->object->activate(true);
        }
        else
        {
            // A static actor has no centre of mass, so its pose is the object's frame without any
            // shift.
            self->object->setWorldTransform(ToBt(pose));
            if (self->scene != nullptr)
                self->scene->world->updateSingleAabb(self->object);
            PlaceTriggerObjects(*self);
        }
    }

// The downcast is valid because createRigidDynamic makes every RigidDynamic here as a
// RigidDynamicImpl. Both macros end with the member functions below.
#define KIT_DYNAMIC static_cast<RigidDynamicImpl*>(this)
#define KIT_CONST_DYNAMIC static_cast<const RigidDynamicImpl*>(this)

    // For a kinematic body the new mass is only kept; it takes effect once the kinematic flag is
    // cleared.
    void RigidDynamic::setMass(float mass)
    {
        KIT_DYNAMIC->mass = mass;
        KIT_DYNAMIC->ApplyMassProperties();
    }

    float RigidDynamic::getMass() const { return KIT_CONST_DYNAMIC->mass; }

    // The tensor is the diagonal in the axes of the centre-of-mass frame. Bullet turns a zero
    // component into an inverse of 0, which means no rotation about that axis.
    void RigidDynamic::setMassSpaceInertiaTensor(const Vec3& tensor)
    {
        KIT_DYNAMIC->inertia = tensor;
        KIT_DYNAMIC->ApplyMassProperties();
    }

    Vec3 RigidDynamic::getMassSpaceInertiaTensor() const { return KIT_CONST_DYNAMIC->inertia; }

    void RigidDynamic::setCMassLocalPose(const Transform& pose)
    {
        RigidDynamicImpl* self = KIT_DYNAMIC;
        // The solver keeps the velocity of the centre of mass; keep the actor's motion the same.
        const btVector3 angular = self->Body()->getAngularVelocity();
        // Has to be read before centreOfMass changes, as the old offset cannot be recovered from
        // the body afterwards.
        const btVector3 oldOffset = self->Body()->getWorldTransform().getOrigin() - ToBt(self->pose.p);
        self->centreOfMass = pose;
        self->PlaceBodyAndChildren();
        const btVector3 newOffset = self->Body()->getWorldTransform().getOrigin() - ToBt(self->pose.p);
        // The centre's velocity changes by the spin crossed with the shift. With spin (0,0,2) and
        // a centre moved by (1,0,0) in world axes, (0,2,0) is added, so each point of the actor
        // moves on as before.
        self->Body()->setLinearVelocity(self->Body()->getLinearVelocity() + angular.cross(newOffset - oldOffset));
        // The new pose may turn the mass frame, and the world-space tensor depends on that
        // rotation.
        self->Body()->updateInertiaTensor();
    }

    Transform RigidDynamic::getCMassLocalPose() const { return KIT_CONST_DYNAMIC->centreOfMass; }

    // The velocity is that of the centre of mass, not of the actor's origin; the two differ when
    // the body spins and the centre is offset.
    void RigidDynamic::setLinearVelocity(const Vec3& velocity, bool autowake)
    {
        KIT_DYNAMIC->Body()->setLinearVelocity(ToBt(velocity));
        // Waking applies only in a scene. Outside one the velocity is still stored on the body.
        if (autowake && KIT_DYNAMIC->scene != nullptr)
            KIT_DYNAMIC->Body()->activate(true);
    }

    Vec3 RigidDynamic::getLinearVelocity() const { return FromBt(KIT_CONST_DYNAMIC->Body()->getLinearVelocity()); }

    void RigidDynamic::setAngularVelocity(const Vec3& velocity, bool autowake)
    {
        KIT_DYNAMIC->Body()->setAngularVelocity(ToBt(velocity));
        if (autowake && KIT_DYNAMIC->scene != nullptr)
            KIT_DYNAMIC->Body()->activate(true);
    }

    Vec3 RigidDynamic::getAngularVelocity() const { return FromBt(KIT_CONST_DYNAMIC->Body()->getAngularVelocity()); }

    void RigidDynamic::setLinearDamping(float damping)
    {
        btRigidBody* body = KIT_DYNAMIC->Body();
        // Bullet sets both dampings in one call, so the angular one is read back and passed along
        // unchanged.
        body->setDamping(damping, body->getAngularDamping());
    }

    float RigidDynamic::getLinearDamping() const { return float(KIT_CONST_DYNAMIC->Body()->getLinearDamping()); }

    void RigidDynamic::setAngularDamping(float damping)
    {
        btRigidBody* body = KIT_DYNAMIC->Body();
        body->setDamping(body->getLinearDamping(), damping);
    }

    float RigidDynamic::getAngularDamping() const { return float(KIT_CONST_DYNAMIC->Body()->getAngularDamping()); }

    void RigidDynamic::setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations)
    {
        // The counts are only recorded on the actor; nothing is passed to the body here.
        KIT_DYNAMIC->positionIterations = positionIterations;
        KIT_DYNAMIC->velocityIterations = velocityIterations;
    }

    void RigidDynamic::getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const
    {
        positionIterations = KIT_CONST_DYNAMIC->positionIterations;
        velocityIterations = KIT_CONST_DYNAMIC->velocityIterations;
    }

    void RigidDynamic::setSleepThreshold(float threshold)
    {
        // The value is kept as given, so the getter returns it exactly, even a negative one, which
        // the conversion below treats as 0.
        KIT_DYNAMIC->sleepThreshold = threshold;
        // The threshold is kinetic energy per unit mass; the solver sleeps by speed.
        const float speed = std::sqrt(2.0f * std::fmax(threshold, 0.0f));
        // From e = v * v / 2 a threshold of 0.02 gives a speed of 0.2. The same number limits both
        // the linear and the angular speed.
        KIT_DYNAMIC->Body()->setSleepingThresholds(speed, speed);
    }

    float RigidDynamic::getSleepThreshold() const { return KIT_CONST_DYNAMIC->sleepThreshold; }

    void RigidDynamic::setActorFlag(ActorFlag flag, bool value)
    {
        uint32_t& flags = KIT_DYNAMIC->actorFlags;
        flags = value ? (flags | flag) : (flags & ~static_cast<uint32_t>(flag));
        // Gravity depends on an actor flag, and this call is what carries the change to the body.
        KIT_DYNAMIC->ApplyMassProperties();
    }

    uint32_t RigidDynamic::getActorFlags() const { return KIT_CONST_DYNAMIC->actorFlags; }

    void RigidDynamic::setRigidBodyFlag(RigidBodyFlag flag, bool value)
    {
        RigidDynamicImpl* self = KIT_DYNAMIC;
        uint32_t& flags = self->rigidBodyFlags;
        flags = value ? (flags | flag) : (flags & ~static_cast<uint32_t>(flag));
        if (flag == eKINEMATIC)
        {
            // The filter shader sees whether a body is kinematic.
            if (self->scene != nullptr)
                ++self->scene->filterVersion;
            // A target set earlier is dropped whenever this flag is written, on or off, so it
            // cannot act after a change of mode.
            self->hasKinematicTarget = false;
            if (value)
            {
                // Bodies turning kinematic lose their old velocities, so these do not come back
                // when the flag is cleared.
                self->Body()->setLinearVelocity(btVector3(0, 0, 0));
                self->Body()->setAngularVelocity(btVector3(0, 0, 0));
            }
            self->ApplyMassProperties();
        }
        else if (flag == eENABLE_CCD)
        {
            // Continuous motion clamping once a body moves more than a fraction of its size.
            self->Body()->setCcdMotionThreshold(value ? 0.05f : 0.0f);
            // Bullet compares the motion threshold with the distance moved in one step: at 0.05 a
            // move of 0.04 is left alone and one of 0.06 is clamped. A threshold of 0 turns the
            // clamping off.
            self->Body()->setCcdSweptSphereRadius(value ? 0.05f : 0.0f);
        }
    }

    uint32_t RigidDynamic::getRigidBodyFlags() const { return KIT_CONST_DYNAMIC->rigidBodyFlags; }

    void RigidDynamic::setKinematicTarget(const Transform& target)
    {
        RigidDynamicImpl* self = KIT_DYNAMIC;
        if ((self->rigidBodyFlags & eKINEMATIC) == 0 || self->scene == nullptr)
        {
            Report(eINVALID_OPERATION, "setKinematicTarget: the body is not kinematic or not in a scene", __FILE__, __LINE__);
            return;
        }
        // The body does not move here. The target is stored, and the flag on the scene records
        // that at least one body has one.
        self->kinematicTarget = target;
        self->hasKinematicTarget = true;
        self->scene->kinematicTargetsSet = true;
    }

    bool RigidDynamic::getKinematicTarget(Transform& target) const
    {
        // On false the caller's transform is left untouched.
        if (!KIT_CONST_DYNAMIC->hasKinematicTarget)
            return false;
        target = KIT_CONST_DYNAMIC->kinematicTarget;
        return true;
    }

    void RigidDynamic::addForce(const Vec3& force, ForceMode mode, bool autowake)
    {
        RigidDynamicImpl* self = KIT_DYNAMIC;
        // Kinematic bodies ignore forces, so the call has no effect on them and does not wake
        // them.
        if ((self->rigidBodyFlags & eKINEMATIC) != 0)
            return;
        btRigidBody* body = self->Body();
        const btVector3 f = ToBt(force);
        // For mass 2 and a vector of length 10, eFORCE accelerates by 5 over the step, eIMPULSE
        // changes the speed by 5 at once, eVELOCITY_CHANGE by 10 at once, and eACCELERATION
        // accelerates by 10, since multiplying by the mass cancels Bullet's division.
        switch (mode)
        {
            case ForceMode::eFORCE: body->applyCentralForce(f); break;
            case ForceMode::eIMPULSE: body->applyCentralImpulse(f); break;
            case ForceMode::eVELOCITY_CHANGE: body->setLinearVelocity(body->getLinearVelocity() + f); break;
            case ForceMode::eACCELERATION: body->applyCentralForce(f * self->mass); break;
        }
        if (autowake && self->scene != nullptr)
            body->activate(true);
    }

    void RigidDynamic::wakeUp()
    {
        if (KIT_DYNAMIC->scene != nullptr)
            KIT_DYNAMIC->Body()->activate(true);
    }

    bool RigidDynamic::isSleeping() const
    {
        // A body outside a scene counts as asleep. DISABLE_DEACTIVATION, the state given to
        // kinematic bodies, counts as awake.
        return KIT_CONST_DYNAMIC->scene == nullptr || KIT_CONST_DYNAMIC->Body()->getActivationState() == ISLAND_SLEEPING;
    }

#undef KIT_DYNAMIC
#undef KIT_CONST_DYNAMIC

    // Derives the mass frame and inertia from the shapes, assuming one density throughout, so each
    // shape's mass is its share of the total volume. One pass finds the volume, one the centre and
    // one the tensor about that centre; the tensor is then diagonalised. Shapes without
    // eSIMULATION_SHAPE count only when asked for, and all three passes have to apply the same
    // test.
    void SetMassAndUpdateInertia(RigidDynamic& actor, float mass, const Vec3* massLocalPose, bool includeNonSimulationShapes)
    {
        RigidDynamicImpl& self = static_cast<RigidDynamicImpl&>(actor);
        float totalVolume = 0.0f;
        for (const ShapeImpl* shape : self.shapes)
            if ((shape->flags & eSIMULATION_SHAPE) != 0 || includeNonSimulationShapes)
                totalVolume += Volume(shape->geometry);
        // Written as a negated comparison so that a NaN volume is caught too. Without a usable
        // volume, such as with no shapes, the body gets unit inertia and its centre at the actor's
        // origin.
        if (!(totalVolume > 0.0f) || !std::isfinite(totalVolume))
        {
            self.mass = mass;
            self.inertia = Vec3{ 1.0f, 1.0f, 1.0f };
            static_cast<RigidDynamic&>(self).setCMassLocalPose(Transform());
            self.ApplyMassProperties();
            return;
        }
        // Centre of mass, then the parallel-axis sum of every shape's tensor about it.
        btVector3 centre(0, 0, 0);
        for (const ShapeImpl* shape : self.shapes)
            if ((shape->flags & eSIMULATION_SHAPE) != 0 || includeNonSimulationShapes)
            {
                btVector3 own;
                // Only the centre is wanted here, so the mass of 1 is arbitrary and the returned
                // inertia is dropped.
                LocalInertia(shape->geometry, 1.0f, own);
                // Sums centres weighted by mass; the division after the loop makes it an average.
                // Two equal boxes at x = 0 and x = 2 with mass 10 give 5 * 0 + 5 * 2 = 10, then 10
                // / 10 = 1.
                centre += (ToBt(shape->localPose) * own) * (mass * Volume(shape->geometry) / totalVolume);
            }
        centre /= mass;
        // A centre given by the caller replaces the computed one before the tensor is built, so
        // the inertia is taken about the given point.
        if (massLocalPose != nullptr)
            centre = ToBt(*massLocalPose);
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const ShapeImpl* shape : self.shapes)
        {
            if ((shape->flags & eSIMULATION_SHAPE) == 0 && !includeNonSimulationShapes)
                continue;
            const float m = mass * Volume(shape->geometry) / totalVolume;
            btVector3 own;
            const btVector3 diagonal = LocalInertia(shape->geometry, m, own);
            const btMatrix3x3 rotation(ToBt(shape->localPose.q));
            btMatrix3x3 local(diagonal.x(), 0, 0, 0, diagonal.y(), 0, 0, 0, diagonal.z());
            // Turns the diagonal tensor from the shape's axes into the actor's axes, where the
            // tensors of differently rotated shapes can be added.
            btMatrix3x3 rotated = rotation * local * rotation.transpose();
            const btVector3 d = ToBt(shape->localPose) * own - centre;
            const float d2 = d.length2();
            // The shift adds m * (d2 on the diagonal minus d[r] * d[c]). For m = 5 and d = (1,0,0)
            // that is 0 about x and 5 about y and z.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    tensor[r][c] += rotated[r][c] + m * ((r == c ? d2 : 0.0f) - d[r] * d[c]);
        }
        btMatrix3x3 principal = btMatrix3x3::getIdentity();
        btMatrix3x3 diagonalised = tensor;
        // Bullet takes a diagonal inertia only, so the axes in which the tensor is diagonal are
        // sought, in at most 32 steps. The matrix is changed in place and principal receives the
        // rotation back to the actor's axes.
        diagonalised.diagonalize(principal, 1e-6f, 32);
        btQuaternion rotation;
        principal.getRotation(rotation);
        self.mass = mass;
        self.inertia = Vec3{ float(diagonalised[0][0]), float(diagonalised[1][1]), float(diagonalised[2][2]) };
        // The rotation goes into the mass frame, so the body's axes match the three inertia values
        // stored above; one without the other would describe a different body.
        static_cast<RigidDynamic&>(self).setCMassLocalPose(Transform{ FromBt(rotation), FromBt(centre) });
        // Setting the pose moves only the frame. This call hands the new mass and inertia to the
        // body and comes last, so the world-space tensor is built from the new frame.
        self.ApplyMassProperties();
    }
}

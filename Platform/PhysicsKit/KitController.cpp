// Character controllers: kinematic capsules of a manager bound to one scene, moved by a sweep
// that stops at the first blocking shape or controller and reports it.
#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"

namespace PhysicsKit
{
    using namespace Internal;

    namespace
    {
        // Declared ahead because each controller points back to its manager while the manager
        // lists its controllers.
        struct ControllerManagerImpl;

        // The controller keeps its own position and capsule size, and the actor is its body in the
        // scene: move() sweeps from the stored position and then places the actor to match. Moving
        // the actor directly would not change where the next move starts.
        struct ControllerImpl : Controller
        {
            ControllerManagerImpl* manager = nullptr;
            RigidDynamic* actor = nullptr;
            // Capsule centre. Kept as doubles for the public interface, but the sweep narrows it
            // to btScalar and writes the result back from that.
            double position[3] = { 0.0, 0.0, 0.0 };
            float radius = 0.5f;
            float height = 1.0f;
            // Gap left before a blocking surface, in the same unit as the displacement.
            // createController() clamps it to zero or more.
            float contactOffset = 0.01f;
            // Called on a blocking hit. May be null, and is not released with the controller.
            UserControllerHitReport* report = nullptr;
            void* user = nullptr;
        };

        // Owns the listed controllers, which its release() releases, but not the scene. The scene
        // has to outlive it, since createController() and move() reach through this pointer.
        struct ControllerManagerImpl : ControllerManager
        {
            SceneImpl* scene = nullptr;
            KitVector<ControllerImpl*> controllers;
        };

        // Managers alive across all scenes: raised once a manager is allocated, lowered when it is
        // released.
        uint32_t s_ManagerCount = 0;

        // A capsule standing along Y: the kit's capsules lie along X.
        const Quat kStanding{ 0.0f, 0.0f, 0.70710677f, 0.70710677f };

        // Linear search that tells controller bodies from ordinary actors; null means an ordinary
        // one. The sweep filter runs it for each candidate body that passes the first checks, so
        // its cost grows with the number of controllers.
        ControllerImpl* ControllerOfActor(const ControllerManagerImpl& manager, const RigidActorImpl* actor)
        {
            for (ControllerImpl* controller : manager.controllers)
                if (ImplOf(controller->actor) == actor)
                    return controller;
            return nullptr;
        }

        // Closest-hit sweep result that also remembers the kit shape that was hit. self must be
        // set before the sweep starts, because needsCollision dereferences it without a check;
        // filter may stay null, and then other controllers block like any body.
        struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback
        {
            SweepCallback(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
            const ControllerImpl* self = nullptr;
            ControllerFilterCallback* filter = nullptr;
            // Shape of the closest hit so far. Stays null if the actor that was hit lists no
            // shapes.
            const ShapeImpl* hitShape = nullptr;

            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const RigidActorImpl* actor = object != nullptr ? static_cast<const RigidActorImpl*>(object->getUserPointer()) : nullptr;
                // Refuses objects without an actor, the controller's own body, which would
                // otherwise block the sweep at its start, and any object that is not the main one
                // of its actor.
                if (actor == nullptr || actor == ImplOf(self->actor) || object != actor->object)
                    return false;
                // The user's filter is asked about other controllers only; ordinary actors go
                // straight to Bullet's group and mask test below.
                if (const ControllerImpl* other = ControllerOfActor(*self->manager, actor))
                    if (filter != nullptr && !filter->filter(*self, *other))
                        return false;
                return ClosestConvexResultCallback::needsCollision(proxy);
            }

            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
            {
                const RigidActorImpl* actor = static_cast<const RigidActorImpl*>(result.m_hitCollisionObject->getUserPointer());
                // Finds the shape in three steps: the lone shape of the actor's main object, then
                // the compound child named by the index in the result, range-checked before use,
                // and last the actor's first shape.
                const ShapeImpl* shape = result.m_hitCollisionObject == actor->object ? LoneShapeOf(*actor) : nullptr;
                if (shape == nullptr && result.m_localShapeInfo != nullptr && actor->compound != nullptr && result.m_localShapeInfo->m_triangleIndex >= 0
                    && result.m_localShapeInfo->m_triangleIndex < actor->compound->getNumChildShapes())
                    shape = ShapeOf(actor->compound->getChildShape(result.m_localShapeInfo->m_triangleIndex));
                if (shape == nullptr && !actor->shapes.empty())
                    shape = actor->shapes.front();
                // Trigger shapes live on objects of their own, which needsCollision refused.
                if (shape != nullptr && (shape->flags & eSIMULATION_SHAPE) == 0)
                    return m_closestHitFraction;
                // Bullet reports a hit only when it is nearer than the closest so far, so
                // overwriting hitShape keeps it paired with the stored fraction, normal and point.
                // Returning the unchanged fraction above leaves the sweep looking past a shape
                // that does not simulate.
                const btScalar fraction = ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
                hitShape = shape;
                return fraction;
            }
        };
    }

    void* Controller::getUserData() const { return static_cast<const ControllerImpl*>(this)->user; }
    void Controller::setUserData(void* userData) { static_cast<ControllerImpl*>(this)->user = userData; }
    RigidDynamic* Controller::getActor() const { return static_cast<const ControllerImpl*>(this)->actor; }
    ControllerManager* Controller::getManager() const { return static_cast<const ControllerImpl*>(this)->manager; }

    void Controller::getPosition(double out[3]) const
    {
        const ControllerImpl* self = static_cast<const ControllerImpl*>(this);
        out[0] = self->position[0];
        out[1] = self->position[1];
        out[2] = self->position[2];
    }

    // Makes one sweep and does not slide: whatever part of the displacement is left after the
    // first hit is dropped. Returns the collision flag for that hit, or 0 when the way was free or
    // the displacement was too short to act on.
    uint32_t Controller::move(const Vec3& displacement, float minDistance, float, const ControllerFilters& filters)
    {
        ControllerImpl* self = static_cast<ControllerImpl*>(this);
        const btVector3 disp = ToBt(displacement);
        const btScalar length = disp.length();
        // Written as a negated comparison so that a NaN length is refused too. With a minDistance
        // of zero or more it also keeps a zero length away from the divisions by length below.
        if (!(length > minDistance) || !std::isfinite(length))
            return 0;
        btDiscreteDynamicsWorld& world = *self->manager->scene->world;
        const btVector3 from(btScalar(self->position[0]), btScalar(self->position[1]), btScalar(self->position[2]));
        const btVector3 to = from + disp;
        // Bullet's capsule already stands along Y, so the sweep uses identity rotations where the
        // actor needs kStanding.
        btCapsuleShape capsule(self->radius, self->height);
        SweepCallback callback(from, to);
        callback.self = self;
        callback.filter = filters.cctFilterCallback;
        world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to), callback, 0.0f);

        uint32_t flags = 0;
        btScalar travelled = length;
        if (callback.hasHit())
        {
            // Stop short of the contact by the contact offset.
            travelled = std::max<btScalar>(0.0f, callback.m_closestHitFraction * length - self->contactOffset);
            const btVector3 normal = callback.m_hitNormalWorld;
            // The normal points from the surface towards the capsule. A 45 degree slope has y of
            // about 0.707 and counts as ground; at 46 degrees y is about 0.695 and it counts as a
            // side.
            flags = normal.y() > 0.7f ? eCOLLISION_DOWN : (normal.y() < -0.7f ? eCOLLISION_UP : eCOLLISION_SIDES);
            if (self->report != nullptr)
            {
                // The callbacks run before the position is updated, so getPosition() inside them
                // still gives the start of the move. They must not release this controller, which
                // is used again afterwards.
                ControllerHit base;
                base.controller = self;
                base.worldPos[0] = callback.m_hitPointWorld.x();
                base.worldPos[1] = callback.m_hitPointWorld.y();
                base.worldPos[2] = callback.m_hitPointWorld.z();
                base.worldNormal = FromBt(normal);
                base.dir = FromBt(disp / length);
                base.length = float(length);
                const RigidActorImpl* actor = static_cast<const RigidActorImpl*>(callback.m_hitCollisionObject->getUserPointer());
                if (ControllerImpl* other = ControllerOfActor(*self->manager, actor))
                {
                    ControllersHit hit;
                    // Copies the fields common to both kinds of hit into the base part of the
                    // specific one.
                    static_cast<ControllerHit&>(hit) = base;
                    hit.other = other;
                    self->report->onControllerHit(hit);
                }
                else
                {
                    ControllerShapeHit hit;
                    static_cast<ControllerHit&>(hit) = base;
                    hit.shape = const_cast<ShapeImpl*>(callback.hitShape);
                    hit.actor = actor->publicActor;
                    self->report->onShapeHit(hit);
                }
            }
        }
        const btVector3 at = from + disp / length * travelled;
        self->position[0] = at.x();
        self->position[1] = at.y();
        self->position[2] = at.z();
        self->actor->setGlobalPose(Transform{ kStanding, FromBt(at) }, false);
        // Refreshes the broadphase box at once, so another controller's sweep before the next
        // simulation step tests this body at its new place.
        RigidActorImpl* actor = ImplOf(self->actor);
        if (actor->scene != nullptr)
            actor->scene->world->updateSingleAabb(actor->object);
        return flags;
    }

    void Controller::release()
    {
        // Leaves the list first, since ControllerManager::release() loops until the list is empty.
        // The controller is deleted last because its manager and actor pointers are read until
        // then.
        ControllerImpl* self = static_cast<ControllerImpl*>(this);
        KitVector<ControllerImpl*>& list = self->manager->controllers;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
        self->actor->release();
        Delete(self);
    }

    Scene& ControllerManager::getScene() const { return *static_cast<const ControllerManagerImpl*>(this)->scene; }
    uint32_t ControllerManager::getNbControllers() const { return uint32_t(static_cast<const ControllerManagerImpl*>(this)->controllers.size()); }

    Controller* ControllerManager::getController(uint32_t index) const
    {
        const ControllerManagerImpl* self = static_cast<const ControllerManagerImpl*>(this);
        return index < self->controllers.size() ? self->controllers[index] : nullptr;
    }

    Controller* ControllerManager::createController(Physics& physics, const CapsuleControllerDesc& desc)
    {
        ControllerManagerImpl* self = static_cast<ControllerManagerImpl*>(this);
        // The negated comparisons refuse NaN as well as zero and negative sizes.
        if (!(desc.radius > 0.0f) || !(desc.height > 0.0f))
        {
            Report(eINVALID_PARAMETER, "createController: the radius and height must be positive", __FILE__, __LINE__);
            return nullptr;
        }
        Material* material = desc.material;
        // Without a material in the descriptor the first one the physics object holds is used; if
        // it has none, creation fails without a report.
        if (material == nullptr && physics.getMaterials(&material, 1, 0) != 1)
            return nullptr;
        ControllerImpl* controller = New<ControllerImpl>();
        if (controller == nullptr)
            return nullptr;
        const Vec3 at{ float(desc.position[0]), float(desc.position[1]), float(desc.position[2]) };
        controller->actor = physics.createRigidDynamic(Transform{ kStanding, at });
        // The kit's capsule takes half the height where the btCapsuleShape in move() takes all of
        // it: a height of 1.2 is passed here as 0.6. Both must describe the same capsule, or
        // sweeps would disagree with the body.
        if (controller->actor == nullptr || controller->actor->createShape(Geometry::Capsule(desc.radius, desc.height * 0.5f), *material, eSIMULATION_SHAPE | eSCENE_QUERY_SHAPE) == nullptr)
        {
            // Undone by hand, because Controller::release() needs the manager pointer, which is
            // not set yet.
            if (controller->actor != nullptr)
                controller->actor->release();
            Delete(controller);
            return nullptr;
        }
        // Made kinematic before it joins the scene, so that the simulation does not move it as a
        // dynamic body.
        controller->actor->setRigidBodyFlag(eKINEMATIC, true);
        controller->manager = self;
        for (int i = 0; i < 3; ++i)
            controller->position[i] = desc.position[i];
        controller->radius = desc.radius;
        controller->height = desc.height;
        // A negative offset would make move() travel past the contact.
        controller->contactOffset = std::max(0.0f, desc.contactOffset);
        controller->report = desc.reportCallback;
        controller->user = desc.userData;
        self->scene->addActor(*controller->actor);
        self->controllers.push_back(controller);
        return controller;
    }

    void ControllerManager::release()
    {
        ControllerManagerImpl* self = static_cast<ControllerManagerImpl*>(this);
        // Each release removes that controller from the list, which is what ends the loop.
        while (!self->controllers.empty())
            self->controllers.back()->release();
        Delete(self);
        --s_ManagerCount;
    }

    ControllerManager* CreateControllerManager(Scene& scene)
    {
        ControllerManagerImpl* manager = New<ControllerManagerImpl>();
        if (manager == nullptr)
            return nullptr;
        manager->scene = static_cast<SceneImpl*>(&scene);
        ++s_ManagerCount;
        return manager;
    }

    uint32_t GetControllerManagerCount()
    {
        return s_ManagerCount;
    }
}

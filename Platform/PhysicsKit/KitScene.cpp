// Scenes: the solver world, actors added and removed, the filter shader run per shape pair, the
// materials combined per contact, and the step run as a kit task.
#include <algorithm>
#include <cstring>
#include <thread>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "Platform/PhysicsKit/KitInternal.h"

namespace PhysicsKit
{
    using namespace Internal;

    namespace Internal
    {
        const ShapeImpl* ShapeOf(const btCollisionShape* shape)
        {
            return shape != nullptr ? static_cast<const ShapeImpl*>(shape->getUserPointer()) : nullptr;
        }

        uint64_t PairKey(const ShapeImpl& a, const ShapeImpl& b)
        {
            const uint64_t low = std::min(a.id, b.id), high = std::max(a.id, b.id);
            return (high << 32) | low;
        }
    }

    namespace
    {

        // Actor level: only two statics never meet; everything else goes down to the shape pairs.
        struct ActorOverlapFilter : btOverlapFilterCallback
        {
            bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
            {
                const btCollisionObject* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
                const btCollisionObject* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
                const RigidActorImpl* actorA = a != nullptr ? static_cast<const RigidActorImpl*>(a->getUserPointer()) : nullptr;
                const RigidActorImpl* actorB = b != nullptr ? static_cast<const RigidActorImpl*>(b->getUserPointer()) : nullptr;
                if (actorA == nullptr || actorB == nullptr || actorA == actorB)
                    return false;
                if (actorA->type != ActorType::eRIGID_DYNAMIC && actorB->type != ActorType::eRIGID_DYNAMIC)
                    return false;
                // Two trigger objects have no compound to filter their shapes: filter them here.
                const ShapeImpl* shapeA = a != actorA->object ? ShapeOf(a->getCollisionShape()) : nullptr;
                const ShapeImpl* shapeB = b != actorB->object ? ShapeOf(b->getCollisionShape()) : nullptr;
                if (shapeA != nullptr && shapeB != nullptr && actorA->scene != nullptr)
                    return actorA->scene->FilterPair(*shapeA, *shapeB);
                return true;
            }
        };

        bool ChildPairCallback(const btCollisionShape* shape0, const btCollisionShape* shape1)
        {
            const ShapeImpl* a = ShapeOf(shape0);
            const ShapeImpl* b = ShapeOf(shape1);
            if (a == nullptr || b == nullptr || a->actor == nullptr || b->actor == nullptr || a->actor->scene == nullptr)
                return false;
            return a->actor->scene->FilterPair(*a, *b);
        }

        // The dispatcher of a scene knows its scene, so that a pair's filter is checked against the
        // scene's version without a walk from the pair's objects to their shapes and actors.
        struct SceneDispatcher : btCollisionDispatcher
        {
            SceneDispatcher(btCollisionConfiguration* configuration, SceneImpl& owner) : btCollisionDispatcher(configuration), scene(owner) {}
            SceneImpl& scene;
        };

        // Whether a broadphase pair collides. A compound's children are filtered pair by pair
        // through the child pair callbacks, so a pair with a compound on either side passes here;
        // a trigger's object is one shape too, but two of them were filtered when the broadphase
        // found their pair; a pair with an actor colliding as its lone shape goes through the
        // scene's filter. The result is kept in the broadphase pair's spare word, stamped with the
        // scene's filter version (never 0, which the broadphase gives a new pair): the pair's
        // shapes, the filter shader and the pair flag table are asked again only when the version
        // moved on (a change of an object's shape moves it on), not in every step the pair is
        // collided.
        bool PairPassesFilter(btBroadphasePair& pair, SceneImpl& scene, const btCollisionObject& a, const btCollisionObject& b)
        {
            const uintptr_t stamp = static_cast<uintptr_t>(scene.filterVersion) << 1;
            const uintptr_t kept = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
            if ((kept & ~static_cast<uintptr_t>(1)) == stamp)
                return (kept & 1) != 0;
            bool passes = true;
            if (!a.getCollisionShape()->isCompound() && !b.getCollisionShape()->isCompound())
            {
                const ShapeImpl* kitA = ShapeOf(a.getCollisionShape());
                const ShapeImpl* kitB = ShapeOf(b.getCollisionShape());
                const bool loneA = kitA != nullptr && kitA->triggerObject != &a;
                const bool loneB = kitB != nullptr && kitB->triggerObject != &b;
                if (loneA || loneB)
                    passes = kitA != nullptr && kitB != nullptr && kitA->actor != nullptr && kitA->actor->scene != nullptr && kitA->actor->scene->FilterPair(*kitA, *kitB);
            }
            pair.m_internalInfo1 = reinterpret_cast<void*>(stamp | (passes ? 1u : 0u));
            return passes;
        }

        // The solver's own near callback with the scene's filter in front of it: a pair filtered
        // out drops its points at once. Written out rather than handing on to the solver's, which
        // would ask the dispatcher again whether the pair needs collision.
        void FilteringNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
        {
            btCollisionObject* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            btCollisionObject* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            // What the solver's callback asks first: most pairs of a resting scene stop here.
            if (!dispatcher.needsCollision(a, b))
                return;
            SceneImpl& scene = static_cast<SceneDispatcher&>(dispatcher).scene;
            // Whatever follows may change the pair's manifold.
            ++scene.collidedPairs;
            if (!PairPassesFilter(pair, scene, *a, *b))
            {
                if (pair.m_algorithm != nullptr)
                {
                    pair.m_algorithm->~btCollisionAlgorithm();
                    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                    pair.m_algorithm = nullptr;
                }
                return;
            }
            const btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
            const btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
            // The pair keeps its algorithm between steps.
            if (pair.m_algorithm == nullptr)
                pair.m_algorithm = dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
            if (pair.m_algorithm == nullptr)
                return;
            btManifoldResult result(&wrapA, &wrapB);
            if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE)
            {
                pair.m_algorithm->processCollision(&wrapA, &wrapB, info, &result);
                return;
            }
            const btScalar timeOfImpact = pair.m_algorithm->calculateTimeOfImpact(a, b, info, &result);
            if (info.m_timeOfImpact > timeOfImpact)
                info.m_timeOfImpact = timeOfImpact;
        }

        // The solver's world but for what a body asleep costs it each step. Before every step the
        // solver damps every body's velocity and predicts its frame from its pose and velocity,
        // asleep or not. A body asleep has no velocity (the solver zeroes it at the end of each
        // step), which the damping leaves as it is, and the frame predicted from a pose with no
        // velocity is the same for any step length: a body asleep without velocity whose frame was
        // last predicted so, from the pose it still has, keeps that frame.
        struct SceneWorld : btDiscreteDynamicsWorld
        {
            using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

            static bool HasNoVelocity(const btRigidBody& body)
            {
                // Every bit zero: a velocity of -0 moves a coordinate of -0 to +0 where +0 does not.
                const btVector3& linear = body.getLinearVelocity();
                const btVector3& angular = body.getAngularVelocity();
                uint32_t bits = 0;
                for (int axis = 0; axis < 3; ++axis)
                {
                    uint32_t word = 0;
                    std::memcpy(&word, &linear[axis], sizeof(word));
                    bits |= word;
                    std::memcpy(&word, &angular[axis], sizeof(word));
                    bits |= word;
                }
                return bits == 0;
            }

            void predictUnconstraintMotion(btScalar timeStep) override
            {
                for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
                {
                    btRigidBody& body = *m_nonStaticRigidBodies[i];
                    if (body.isStaticOrKinematicObject())
                        continue;
                    const bool resting = body.getActivationState() == ISLAND_SLEEPING && HasNoVelocity(body);
                    if (resting && body.getUserIndex3() == kPredictedAtRest)
                        continue;
                    body.applyDamping(timeStep);
                    body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
                    body.setUserIndex3(resting ? kPredictedAtRest : kNotPredictedAtRest);
                }
            }
        };

        float Combine(CombineMode mode, float a, float b)
        {
            switch (mode)
            {
                case CombineMode::eMIN: return std::min(a, b);
                case CombineMode::eMULTIPLY: return a * b;
                case CombineMode::eMAX: return std::max(a, b);
                default: return 0.5f * (a + b);
            }
        }

        // The higher of two combine modes wins, so "max" on either side gives max.
        CombineMode Stronger(CombineMode a, CombineMode b)
        {
            return static_cast<int32_t>(a) > static_cast<int32_t>(b) ? a : b;
        }

        bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int, const btCollisionObjectWrapper* wrap1, int, int)
        {
            const ShapeImpl* a = ShapeOf(wrap0->getCollisionShape());
            const ShapeImpl* b = ShapeOf(wrap1->getCollisionShape());
            if (a == nullptr || b == nullptr || a->material == nullptr || b->material == nullptr)
                return false;
            const MaterialImpl& ma = *a->material;
            const MaterialImpl& mb = *b->material;
            if (((ma.flags | mb.flags) & eDISABLE_FRICTION) != 0)
                point.m_combinedFriction = 0.0f;
            else
                point.m_combinedFriction = Combine(Stronger(ma.frictionCombine, mb.frictionCombine), ma.dynamicFriction, mb.dynamicFriction);
            point.m_combinedRestitution = Combine(Stronger(ma.restitutionCombine, mb.restitutionCombine), ma.restitution, mb.restitution);
            return true;
        }

        struct StepTask : LightCpuTask
        {
            SceneImpl* scene = nullptr;
            void run() override { scene->RunStep(); }
            const char* getName() const override { return "Kit Step Task"; }
        };

        // One step at a time per scene; scenes keep their task beside them.
        struct SceneWithTask : SceneImpl
        {
            StepTask step;
        };
    }

    namespace Internal
    {
        bool SceneImpl::FilterPair(const ShapeImpl& a, const ShapeImpl& b)
        {
            const uint32_t mask = eSIMULATION_SHAPE | eTRIGGER_SHAPE;
            if ((a.flags & mask) == 0 || (b.flags & mask) == 0 || &a == &b || a.actor == b.actor)
                return false;
            // Compound children are asked for in every step their boxes overlap: the filter
            // shader runs again only after what it reads changed.
            auto [entry, added] = pairFlags.try_emplace(PairKey(a, b));
            PairFilter& kept = entry->second;
            if (!added && kept.version == filterVersion)
                return kept.passes;
            uint16_t flags = 0;
            const uint16_t result = desc.filterShader != nullptr
                ? desc.filterShader(FilterAttributes(a), a.simulationFilter, FilterAttributes(b), b.simulationFilter, flags)
                : static_cast<uint16_t>(eFILTER_DEFAULT);
            if (desc.filterShader == nullptr)
                flags = eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT;
            const bool suppressed = (result & (eFILTER_KILL | eFILTER_SUPPRESS)) != 0;
            if (suppressed)
                flags = 0;
            if (added || kept.flags != flags)
            {
                reportingPairs -= (kept.flags & kTouchEvents) != 0 ? 1u : 0u;
                reportingPairs += (flags & kTouchEvents) != 0 ? 1u : 0u;
                kept.flags = flags;
                ++pairCacheVersion;
            }
            // A trigger's object has no contact response: its touches are found for the reports
            // but never solved.
            kept.passes = !suppressed && ((flags & eSOLVE_CONTACT) != 0 || ((a.flags | b.flags) & eTRIGGER_SHAPE) != 0);
            kept.version = filterVersion;
            return kept.passes;
        }

        SceneImpl::PairFlagMap::iterator SceneImpl::ErasePairFlags(PairFlagMap::iterator it)
        {
            reportingPairs -= (it->second.flags & kTouchEvents) != 0 ? 1u : 0u;
            ++pairCacheVersion;
            return pairFlags.erase(it);
        }

        void SceneImpl::RunStep()
        {
            const float dt = pendingStep;
            btContactSolverInfo& info = world->getSolverInfo();
            info.m_numIterations = std::max(1, desc.solverIterations);
            info.m_restitutionVelocityThreshold = desc.bounceThresholdVelocity;
            for (size_t i = 0, n = kinematicTargetsSet && dt > 0.0f ? actors.size() : 0; i < n; ++i)
            {
                if (actors[i]->type != ActorType::eRIGID_DYNAMIC)
                    continue;
                RigidDynamicImpl& dynamic = *static_cast<RigidDynamicImpl*>(actors[i]);
                if (!dynamic.hasKinematicTarget)
                    continue;
                // The solver gives a kinematic body the velocity of its move from its last pose to
                // its world pose over the step (any velocity set here is overwritten), and collides
                // it at the world pose: the body goes to its target and pushes at that speed.
                btRigidBody& body = *dynamic.Body();
                body.setInterpolationWorldTransform(body.getWorldTransform());
                body.setWorldTransform(ToBt(dynamic.kinematicTarget) * ToBt(dynamic.centreOfMass));
            }
            PrepareJoints(*this, dt);
            if (dt > 0.0f && desc.cloth)
                StepClothWorld(*this, dt);
            else if (dt > 0.0f)
                world->stepSimulation(dt, 0, dt);
            // Only a scene that had a kinematic target set has an actor with one.
            const bool targets = kinematicTargetsSet;
            kinematicTargetsSet = false;
            awakeDynamics = 0;
            for (size_t i = 0; i < actors.size(); ++i)
            {
                const btRigidBody* body = actorBodies[i];
                if (body == nullptr)
                    continue;
                const bool asleep = body->getActivationState() == ISLAND_SLEEPING;
                awakeDynamics += asleep ? 0u : 1u;
                // A body asleep without a target takes no pose from the step.
                if (asleep && !targets)
                    continue;
                RigidDynamicImpl& dynamic = *static_cast<RigidDynamicImpl*>(actors[i]);
                if (dynamic.hasKinematicTarget)
                {
                    dynamic.pose = dynamic.kinematicTarget;
                    dynamic.hasKinematicTarget = false;
                    dynamic.PlaceBodyAndChildren();
                    dynamic.Body()->setLinearVelocity(btVector3(0, 0, 0));
                    dynamic.Body()->setAngularVelocity(btVector3(0, 0, 0));
                }
                else if ((dynamic.rigidBodyFlags & eKINEMATIC) == 0 && dynamic.Body()->isActive())
                {
                    // Most bodies keep their centre of mass at their frame, where the solver frame
                    // is the pose itself.
                    const Transform& centre = dynamic.centreOfMass;
                    const bool centred = centre.p.x == 0.0f && centre.p.y == 0.0f && centre.p.z == 0.0f && centre.q.x == 0.0f && centre.q.y == 0.0f
                        && centre.q.z == 0.0f && centre.q.w == 1.0f;
                    dynamic.pose = centred ? FromBt(dynamic.Body()->getWorldTransform()) : FromBt(dynamic.Body()->getWorldTransform() * ToBt(centre).inverse());
                    if (dynamic.triggerShapes != 0)
                        PlaceTriggerObjects(dynamic);
                }
            }
            BuildReports();
            stepDone.store(true, std::memory_order_release);
        }

        void AddActorObject(SceneImpl& scene, RigidActorImpl& actor)
        {
            actor.scene = &scene;
            scene.ShapesChanged();
            if (actor.type == ActorType::eRIGID_DYNAMIC)
            {
                RigidDynamicImpl& dynamic = static_cast<RigidDynamicImpl&>(actor);
                scene.world->addRigidBody(dynamic.Body());
                dynamic.ApplyMassProperties();
                scene.kinematicTargetsSet = scene.kinematicTargetsSet || dynamic.hasKinematicTarget;
            }
            else
            {
                scene.world->addCollisionObject(actor.object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
            }
            for (ShapeImpl* shape : actor.shapes)
                if (shape->triggerObject != nullptr)
                {
                    PlaceTriggerObject(*shape);
                    scene.world->addCollisionObject(shape->triggerObject, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
                }
        }

        void RemoveActorObject(SceneImpl& scene, RigidActorImpl& actor)
        {
            scene.ShapesChanged();
            DetachJointsOf(scene, actor);
            for (ShapeImpl* shape : actor.shapes)
            {
                DropTouchesOf(scene, *shape);
                ForgetPairsOf(scene, *shape);
                if (shape->triggerObject != nullptr && shape->triggerObject->getBroadphaseHandle() != nullptr)
                    scene.world->removeCollisionObject(shape->triggerObject);
            }
            if (actor.type == ActorType::eRIGID_DYNAMIC)
                scene.world->removeRigidBody(static_cast<RigidDynamicImpl&>(actor).Body());
            else
                scene.world->removeCollisionObject(actor.object);
            actor.scene = nullptr;
        }

        void ForgetPairsOf(SceneImpl& scene, const ShapeImpl& shape)
        {
            // The shape's pairs that stay are filtered again when they are next collided.
            ++scene.filterVersion;
            // Only pairs that were filtered are kept (those suppressed too), far fewer than the
            // scene's shape pairs.
            for (auto it = scene.pairFlags.begin(); it != scene.pairFlags.end();)
            {
                const uint32_t low = static_cast<uint32_t>(it->first), high = static_cast<uint32_t>(it->first >> 32);
                it = low == shape.id || high == shape.id ? scene.ErasePairFlags(it) : std::next(it);
            }
        }
    }

    // Contact manifolds and collision algorithms each scene keeps ready in a pool.
    constexpr int kContactPoolSize = 128;

    Scene* Physics::createScene(const SceneDesc& desc)
    {
        SceneWithTask* scene = New<SceneWithTask>();
        if (scene == nullptr)
            return nullptr;
        scene->desc = desc;
        scene->step.scene = scene;
        // Bullet's 4,096-entry pools are written whole when a scene is made (megabytes touched at
        // start-up); past a small pool the dispatcher takes contacts from the heap instead.
        btDefaultCollisionConstructionInfo construction;
        construction.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
        construction.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
        if (desc.cloth)
            scene->configuration = New<btSoftBodyRigidBodyCollisionConfiguration>(construction);
        else
            scene->configuration = New<btDefaultCollisionConfiguration>(construction);
        scene->dispatcher = scene->configuration != nullptr ? New<SceneDispatcher>(scene->configuration, *scene) : nullptr;
        if (scene->dispatcher != nullptr)
            scene->dispatcher->setNearCallback(&FilteringNearCallback);
        scene->broadphase = New<btDbvtBroadphase>();
        scene->solver = New<btSequentialImpulseConstraintSolver>();
        if (scene->dispatcher != nullptr && scene->broadphase != nullptr && scene->solver != nullptr)
        {
            if (desc.cloth)
                scene->world = New<btSoftRigidDynamicsWorld>(scene->dispatcher, scene->broadphase, scene->solver, scene->configuration);
            else
                scene->world = New<SceneWorld>(scene->dispatcher, scene->broadphase, scene->solver, scene->configuration);
        }
        scene->overlapFilter = New<ActorOverlapFilter>();
        if (scene->world == nullptr || scene->overlapFilter == nullptr)
        {
            Report(eOUT_OF_MEMORY, "createScene: no memory for the scene", __FILE__, __LINE__);
            scene->release();
            return nullptr;
        }
        scene->world->getPairCache()->setOverlapFilterCallback(scene->overlapFilter);
        scene->world->setGravity(ToBt(desc.gravity));
        if (desc.cloth)
            SetClothWorldGravity(*scene, desc.gravity);
        scene->world->getDispatchInfo().m_useContinuous = desc.enableCCD;
        // A sleeping body or a static does not move in a step, so its bounds are not recomputed
        // each step (a compound's bounds are a transform of its box and a broadphase update per
        // object, a seventh of a resting scene's step); whatever moves or reshapes one updates its
        // bounds there. The soft bodies of a cloth scene keep the solver's own update of every
        // object.
        if (!desc.cloth)
            scene->world->setForceUpdateAllAabbs(false);
        gCompoundCompoundChildShapePairCallback = &ChildPairCallback;
        gCompoundChildShapePairCallback = &ChildPairCallback;
        gContactAddedCallback = &ContactAdded;
        return scene;
    }

    void Scene::release()
    {
        SceneWithTask* self = static_cast<SceneWithTask*>(this);
        if (self->stepRunning.load(std::memory_order_acquire))
            fetchResults(true);
        while (!self->joints.empty())
            self->joints.back()->release();
        if (self->desc.cloth)
            DetachCloths(*self);
        while (!self->actors.empty())
            removeActor(*self->actors.back()->publicActor, false);
        Delete(self->world);
        Delete(self->overlapFilter);
        Delete(self->solver);
        Delete(self->broadphase);
        Delete(self->dispatcher);
        Delete(self->configuration);
        Delete(self);
    }

    void Scene::setGravity(const Vec3& gravity)
    {
        SceneImpl* self = static_cast<SceneImpl*>(this);
        self->desc.gravity = gravity;
        self->world->setGravity(ToBt(gravity));
        if (self->desc.cloth)
            SetClothWorldGravity(*self, gravity);
    }

    Vec3 Scene::getGravity() const { return static_cast<const SceneImpl*>(this)->desc.gravity; }
    void Scene::setBounceThresholdVelocity(float velocity) { static_cast<SceneImpl*>(this)->desc.bounceThresholdVelocity = velocity; }
    float Scene::getBounceThresholdVelocity() const { return static_cast<const SceneImpl*>(this)->desc.bounceThresholdVelocity; }
    void Scene::setSimulationEventCallback(SimulationEventCallback* callback) { static_cast<SceneImpl*>(this)->eventCallback = callback; }
    SimulationEventCallback* Scene::getSimulationEventCallback() const { return static_cast<const SceneImpl*>(this)->eventCallback; }
    bool Scene::isAdaptiveForce() const { return static_cast<const SceneImpl*>(this)->desc.adaptiveForce; }

    void Scene::addActor(Actor& actor)
    {
        SceneImpl* self = static_cast<SceneImpl*>(this);
        RigidActorImpl& impl = *ImplOf(&actor);
        if (impl.scene != nullptr)
        {
            Report(eINVALID_OPERATION, "addActor: the actor is already in a scene", __FILE__, __LINE__);
            return;
        }
        self->actors.push_back(&impl);
        self->actorBodies.push_back(impl.type == ActorType::eRIGID_DYNAMIC ? static_cast<RigidDynamicImpl&>(impl).Body() : nullptr);
        AddActorObject(*self, impl);
    }

    void Scene::removeActor(Actor& actor, bool wakeOnLostTouch)
    {
        SceneImpl* self = static_cast<SceneImpl*>(this);
        RigidActorImpl& impl = *ImplOf(&actor);
        auto found = std::find(self->actors.begin(), self->actors.end(), &impl);
        if (found == self->actors.end())
        {
            Report(eINVALID_OPERATION, "removeActor: the actor is not in this scene", __FILE__, __LINE__);
            return;
        }
        if (wakeOnLostTouch && impl.object->getBroadphaseHandle() != nullptr)
        {
            // Bodies resting on the removed actor must not sleep in the air.
            btBroadphasePairArray& pairs = self->world->getPairCache()->getOverlappingPairArray();
            for (int i = 0; i < pairs.size(); ++i)
            {
                btCollisionObject* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
                btCollisionObject* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
                if (a == impl.object)
                    b->activate(true);
                else if (b == impl.object)
                    a->activate(true);
            }
        }
        self->actorBodies.erase(self->actorBodies.begin() + (found - self->actors.begin()));
        self->actors.erase(found);
        RemoveActorObject(*self, impl);
    }

    bool Scene::isClothScene() const
    {
        return static_cast<const SceneImpl*>(this)->desc.cloth;
    }

    uint32_t Scene::getNbActors(uint32_t typeFlags) const
    {
        uint32_t count = 0;
        for (const RigidActorImpl* actor : static_cast<const SceneImpl*>(this)->actors)
        {
            const uint32_t flag = actor->type == ActorType::eRIGID_DYNAMIC ? eACTOR_RIGID_DYNAMIC : eACTOR_RIGID_STATIC;
            if ((typeFlags & flag) != 0)
                ++count;
        }
        const SceneImpl* self = static_cast<const SceneImpl*>(this);
        if ((typeFlags & eACTOR_CLOTH) != 0 && self->desc.cloth)
            count += static_cast<uint32_t>(static_cast<const btSoftRigidDynamicsWorld*>(self->world)->getSoftBodyArray().size());
        return count;
    }

    void Scene::simulate(float elapsedTime, LightCpuTask* completion)
    {
        SceneWithTask* self = static_cast<SceneWithTask*>(this);
        if (self->stepRunning.load(std::memory_order_acquire))
        {
            Report(eINVALID_OPERATION, "simulate: the previous step's results were not fetched", __FILE__, __LINE__);
            return;
        }
        self->pendingStep = elapsedTime;
        self->stepDone.store(false, std::memory_order_release);
        self->stepRunning.store(true, std::memory_order_release);
        self->step.setContinuation(self->desc.cpuDispatcher, completion);
        self->step.removeReference();
    }

    bool Scene::fetchResults(bool block)
    {
        SceneImpl* self = static_cast<SceneImpl*>(this);
        if (!self->stepRunning.load(std::memory_order_acquire))
            return true;
        while (!self->stepDone.load(std::memory_order_acquire))
        {
            if (!block)
                return false;
            std::this_thread::yield();
        }
        self->stepRunning.store(false, std::memory_order_release);
        self->DeliverReports();
        return true;
    }

    uint32_t Scene::getNbAwakeDynamics() const
    {
        return static_cast<const SceneImpl*>(this)->awakeDynamics;
    }

    uint16_t Scene::getPairFlags(const Shape& a, const Shape& b) const
    {
        const SceneImpl* self = static_cast<const SceneImpl*>(this);
        auto found = self->pairFlags.find(PairKey(static_cast<const ShapeImpl&>(a), static_cast<const ShapeImpl&>(b)));
        return found != self->pairFlags.end() ? found->second.flags : 0;
    }

    void Scene::resetFiltering()
    {
        ++static_cast<SceneImpl*>(this)->filterVersion;
    }

    bool Scene::isTouching(const Shape& a, const Shape& b) const
    {
        const SceneImpl* self = static_cast<const SceneImpl*>(this);
        const ShapeImpl& shapeA = static_cast<const ShapeImpl&>(a);
        const ShapeImpl& shapeB = static_cast<const ShapeImpl&>(b);
        if (shapeA.actor->scene != self || shapeB.actor->scene != self)
            return false;
        // A compound's points name the child they came from; a trigger's object and an actor
        // colliding as its lone shape are one shape.
        auto objectOf = [](const ShapeImpl& shape) { return shape.triggerObject != nullptr ? shape.triggerObject : shape.actor->object; };
        auto childIndex = [](const ShapeImpl& shape) {
            if (shape.triggerObject != nullptr || shape.actor->object->getCollisionShape() == shape.collisionShape)
                return -1;
            const btCompoundShape& compound = *shape.actor->compound;
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                if (compound.getChildShape(i) == shape.collisionShape)
                    return i;
            return -2;
        };
        const btCollisionObject* objectA = objectOf(shapeA);
        const btCollisionObject* objectB = objectOf(shapeB);
        const int childA = childIndex(shapeA), childB = childIndex(shapeB);
        btDispatcher& dispatcher = *self->dispatcher;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
        {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
            const bool forward = manifold.getBody0() == objectA && manifold.getBody1() == objectB;
            const bool backward = manifold.getBody0() == objectB && manifold.getBody1() == objectA;
            if (!forward && !backward)
                continue;
            const int want0 = forward ? childA : childB, want1 = forward ? childB : childA;
            for (int i = 0; i < manifold.getNumContacts(); ++i)
            {
                const btManifoldPoint& point = manifold.getContactPoint(i);
                if ((want0 < 0 || point.m_index0 == want0) && (want1 < 0 || point.m_index1 == want1) && point.getDistance() <= 0.0f)
                    return true;
            }
        }
        return false;
    }
}

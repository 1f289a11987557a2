// Shapes: their solver shapes inside the actor's compound (a lone shape at the actor's frame is
// also the shape the actor's object collides as), local pose, flags, filter data, material and
// offsets; and world bounds of a geometry.
#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/KitInternal.h"

namespace PhysicsKit
{
    namespace Internal
    {
        namespace
        {
            // Every body's box is read by the solver several times a step: boxes side by side (see
            // SlotPool).
            SlotPool<sizeof(btBoxShape)>& Boxes()
            {
                // Never destroyed: an object may be released during the process's exit, after the
                // statics go.
                alignas(SlotPool<sizeof(btBoxShape)>) static unsigned char s_Storage[sizeof(SlotPool<sizeof(btBoxShape)>)];
                // The initialiser runs once, on the first call, and builds the pool in place
                // inside the static bytes, so no destructor is registered for it.
                static SlotPool<sizeof(btBoxShape)>* s_Pool = new (s_Storage) SlotPool<sizeof(btBoxShape)>();
                return *s_Pool;
            }
        }

        // Gatekeeper for CreateCollisionShape. For primitives, NaN, infinity and zero sizes fail,
        // as isfinite is tested beside the comparison. For meshes only the pointer is checked, not
        // the contents.
        bool IsValidGeometry(const Geometry& g)
        {
            auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
            switch (g.type)
            {
                case GeometryType::eBOX: return positive(g.halfExtents.x) && positive(g.halfExtents.y) && positive(g.halfExtents.z);
                case GeometryType::eSPHERE: return positive(g.radius);
                // A half height of zero is allowed: the capsule then has no straight part and is
                // as long as it is wide.
                case GeometryType::eCAPSULE: return positive(g.radius) && std::isfinite(g.halfHeight) && g.halfHeight >= 0.0f;
                case GeometryType::eCONVEXMESH: return g.convexMesh != nullptr;
                case GeometryType::eTRIANGLEMESH: return g.triangleMesh != nullptr;
                default: return false;
            }
        }

        // Builds the solver shape for a geometry and returns null if the geometry is invalid or
        // memory runs out. The caller owns the result and must free it with DestroyCollisionShape,
        // together with meshInterface, which stays null for every type but a triangle mesh.
        btCollisionShape* CreateCollisionShape(const Geometry& g, btTriangleIndexVertexArray*& meshInterface)
        {
            meshInterface = nullptr;
            if (!IsValidGeometry(g))
                return nullptr;
            switch (g.type)
            {
                case GeometryType::eBOX:
                {
                    // Boxes come from the pool and the other types from New, so
                    // DestroyCollisionShape has to tell them apart by shape type.
                    void* memory = Boxes().Take();
                    btBoxShape* box = memory != nullptr ? new (memory) btBoxShape(ToBt(g.halfExtents)) : nullptr;
                    // The margin lies inside the box; a thin box keeps a margin it can hold.
                    const float smallest = std::min(g.halfExtents.x, std::min(g.halfExtents.y, g.halfExtents.z));
                    // At 0.08 half the smallest half extent is 0.04, Bullet's usual convex margin.
                    // A box with half extents 0.5, 0.5, 0.05 gets a margin of 0.025 instead, so
                    // the margin can't use up its thin side.
                    if (box != nullptr && smallest < 0.08f)
                        box->setMargin(smallest * 0.5f);
                    return box;
                }
                case GeometryType::eSPHERE: return New<btSphereShape>(g.radius);
                // Bullet's capsule height runs between the centres of the two end spheres, hence
                // twice the half height without the radius. Radius 0.3 and half height 0.5 give a
                // height of 1.0 and a total length of 1.6, along X.
                case GeometryType::eCAPSULE: return New<btCapsuleShapeX>(g.radius, 2.0f * g.halfHeight);
                case GeometryType::eCONVEXMESH:
                {
                    const ConvexMeshImpl& mesh = *static_cast<const ConvexMeshImpl*>(g.convexMesh);
                    // Bullet copies the points into the hull. The stride is that of btVector3,
                    // which holds four floats, not three.
                    return New<btConvexHullShape>(&mesh.points[0].x(), static_cast<int>(mesh.points.size()), static_cast<int>(sizeof(btVector3)));
                }
                case GeometryType::eTRIANGLEMESH:
                {
                    TriangleMeshImpl& mesh = *static_cast<TriangleMeshImpl*>(g.triangleMesh);
                    // The array refers to the mesh's index and vertex memory without copying it,
                    // so neither vector may be resized or freed while a shape uses it. Three
                    // indices make a triangle: 12 indices are passed as 4 triangles with a stride
                    // of three ints.
                    meshInterface = New<btTriangleIndexVertexArray>(static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(), static_cast<int>(3 * sizeof(int)),
                        static_cast<int>(mesh.vertices.size()), &mesh.vertices[0][0], static_cast<int>(sizeof(btVector3)));
                    if (meshInterface == nullptr)
                        return nullptr;
                    // The two flags ask for quantized box compression and for the tree to be built
                    // right here, which makes creation slow for a large mesh.
                    return New<btBvhTriangleMeshShape>(meshInterface, true, true);
                }
                default: return nullptr;
            }
        }

        // Counterpart of CreateCollisionShape. The caller must first take the shape out of any
        // compound or collision object, since those keep plain pointers to it.
        void DestroyCollisionShape(btCollisionShape* shape, btTriangleIndexVertexArray* meshInterface)
        {
            if (shape != nullptr && shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
            {
                // A pooled box has its destructor run by hand, and then its slot goes back.
                // Passing it to Delete would hand the pool's memory to the wrong allocator.
                shape->~btCollisionShape();
                Boxes().Give(shape);
            }
            else
            {
                Delete(shape);
            }
            // Freed after the shape, because a triangle mesh shape points to its mesh interface.
            Delete(meshInterface);
        }

        // Works out the attribute bits from the current state of actor and shape at each call. A
        // trigger on a kinematic body yields the dynamic, kinematic and trigger bits together; a
        // shape without an actor counts as static.
        uint32_t FilterAttributes(const ShapeImpl& shape)
        {
            uint32_t attributes = eFILTER_OBJECT_RIGID_STATIC;
            if (shape.actor != nullptr && shape.actor->type == ActorType::eRIGID_DYNAMIC)
            {
                attributes = eFILTER_OBJECT_RIGID_DYNAMIC;
                if ((static_cast<const RigidDynamicImpl*>(shape.actor)->rigidBodyFlags & eKINEMATIC) != 0)
                    attributes |= eFILTER_OBJECT_KINEMATIC;
            }
            if ((shape.flags & eTRIGGER_SHAPE) != 0)
                attributes |= eFILTER_OBJECT_TRIGGER;
            return attributes;
        }

        namespace
        {
            // Pose of a shape within the compound. A dynamic body's compound is centred on its
            // centre of mass, while localPose is relative to the actor, so the centre of mass is
            // taken out first. With the centre of mass at (0, 1, 0) and an unrotated shape also at
            // (0, 1, 0), the result is the identity, which lets ChooseObjectShape use the child
            // alone. The shape must have an actor.
            btTransform ChildTransform(const ShapeImpl& shape)
            {
                btTransform local = ToBt(shape.localPose);
                if (shape.actor->type == ActorType::eRIGID_DYNAMIC)
                    return ToBt(static_cast<const RigidDynamicImpl*>(shape.actor)->centreOfMass).inverse() * local;
                return local;
            }
        }

        // Frees the shape with its solver shape, but doesn't detach it: the caller must have run
        // DetachFromActor first, as detachShape does. Null is accepted.
        void ReleaseShape(ShapeImpl* shape)
        {
            if (shape == nullptr)
                return;
            // Has to come before the deletes, while the shape can still be read.
            if (shape->actor != nullptr && shape->actor->scene != nullptr)
                ForgetPairsOf(*shape->actor->scene, *shape);
            DestroyCollisionShape(shape->collisionShape, shape->meshInterface);
            Delete(shape);
        }

        // Sets what the actor's object collides as, either the compound or its only child. It must
        // run after every change to the compound's children or their transforms; with no children
        // left the compound is chosen, so the object doesn't keep pointing to a removed child.
        void ChooseObjectShape(RigidActorImpl& actor)
        {
            // One child at the object's own frame collides as the child itself: the solver's
            // compound algorithms add a child tree walk, a pair cache and a filter call per child
            // pair to every pair of every step, and change how boxes settle. The compound keeps
            // its child either way, so a second shape, a local pose or a centre of mass that moves
            // the child off the frame only switches the object back.
            btCompoundShape& compound = *actor.compound;
            btCollisionShape* wanted = &compound;
            // The comparison is exact. A child off the frame by even a rounding error collides
            // through the compound, which is slower but keeps its offset.
            if (compound.getNumChildShapes() == 1 && compound.getChildTransform(0) == btTransform::getIdentity())
                wanted = compound.getChildShape(0);
            // Nothing to do if the choice stands, which also spares the pairs below from being
            // rebuilt for no reason.
            if (actor.object == nullptr || actor.object->getCollisionShape() == wanted)
                return;
            actor.object->setCollisionShape(wanted);
            SceneImpl* scene = actor.scene;
            if (scene == nullptr || scene->world == nullptr)
                return;
            scene->ShapesChanged();
            // The pairs' algorithms were made for the other shape.
            if (btBroadphaseProxy* proxy = actor.object->getBroadphaseHandle())
                scene->world->getPairCache()->cleanProxyFromPairs(proxy, scene->dispatcher);
        }

        // Recomputes the compound's child frames after a change of local pose or centre of mass,
        // then brings the object's shape and its broadphase box up to date. Trigger shapes are not
        // in the compound and are untouched here.
        void UpdateChildTransforms(RigidActorImpl& actor)
        {
            // By child index: the compound reorders its children on removal, and a search per
            // shape would make a centre-of-mass change quadratic in the shape count. Children that
            // stay put keep their place in the compound's box tree, whose update is not free.
            btCompoundShape& compound = *actor.compound;
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
            {
                const ShapeImpl* shape = static_cast<const ShapeImpl*>(compound.getChildShape(i)->getUserPointer());
                if (shape == nullptr)
                    continue;
                const btTransform frame = ChildTransform(*shape);
                // The last argument holds back the compound's own box update for each child; it is
                // done once after the loop.
                if (!(frame == compound.getChildTransform(i)))
                    compound.updateChildTransform(i, frame, false);
            }
            // The order matters: the compound's box must be right before the object's shape is
            // chosen, and the choice made before the broadphase box is computed from it.
            compound.recalculateLocalAabb();
            ChooseObjectShape(actor);
            RefreshBounds(actor);
        }

        // Recomputes the object's broadphase box at once instead of waiting for a step. An actor
        // outside a world has no broadphase handle and is skipped.
        void RefreshBounds(RigidActorImpl& actor)
        {
            if (actor.scene != nullptr && actor.scene->world != nullptr && actor.object->getBroadphaseHandle() != nullptr)
                actor.scene->world->updateSingleAabb(actor.object);
        }

        // Moves a trigger's own object to the actor's pose times the local pose. The centre of
        // mass plays no part, since this object is not a child of the compound. Plain shapes have
        // no trigger object and return at once.
        void PlaceTriggerObject(ShapeImpl& shape)
        {
            if (shape.triggerObject == nullptr)
                return;
            const btTransform frame = ToBt(shape.actor->pose) * ToBt(shape.localPose);
            shape.triggerObject->setWorldTransform(frame);
            // Keeps the interpolation transform equal to the real one, so the object shows no
            // leftover motion from its former place.
            shape.triggerObject->setInterpolationWorldTransform(frame);
            if (shape.actor->scene != nullptr && shape.triggerObject->getBroadphaseHandle() != nullptr)
                shape.actor->scene->world->updateSingleAabb(shape.triggerObject);
        }

        void PlaceTriggerObjects(RigidActorImpl& actor)
        {
            for (ShapeImpl* shape : actor.shapes)
                PlaceTriggerObject(*shape);
        }

        // Puts a shape into the solver: a plain shape becomes a child of the compound, a trigger
        // gets a collision object of its own. Actor, flags, local pose and collisionShape must be
        // set before the call. It returns false only if the trigger's object can't be allocated; a
        // plain shape always succeeds.
        bool AttachToActor(ShapeImpl& shape)
        {
            RigidActorImpl& actor = *shape.actor;
            // The compound's children are numbered anew.
            if (actor.scene != nullptr)
                actor.scene->ShapesChanged();
            if ((shape.flags & eTRIGGER_SHAPE) == 0)
            {
                actor.compound->addChildShape(ChildTransform(shape), shape.collisionShape);
                ChooseObjectShape(actor);
                RefreshBounds(actor);
                return true;
            }
            btCollisionObject* object = New<btCollisionObject>();
            if (object == nullptr)
                return false;
            // The object borrows the shape's solver shape. Its user pointer is the actor, while
            // the solver shape's user pointer is the ShapeImpl, so both can be found from a
            // contact.
            object->setCollisionShape(shape.collisionShape);
            object->setUserPointer(&actor);
            if (actor.type == ActorType::eRIGID_DYNAMIC)
            {
                // Moved by the kit, never by the solver, and never asleep: a resting body still
                // notices what enters its trigger.
                object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
                object->setActivationState(DISABLE_DEACTIVATION);
            }
            else
            {
                object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            }
            shape.triggerObject = object;
            ++actor.triggerShapes;
            // Placed before it is added to the world, so that its first broadphase box is already
            // in the right spot.
            PlaceTriggerObject(shape);
            if (actor.scene != nullptr)
                actor.scene->world->addCollisionObject(object, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
            return true;
        }

        // Undoes AttachToActor but leaves collisionShape, the actor link and the actor's shape
        // list alone; those are the caller's. It goes by triggerObject and not by the flags, so it
        // removes what was really attached even if the flags have changed since.
        void DetachFromActor(ShapeImpl& shape)
        {
            RigidActorImpl& actor = *shape.actor;
            SceneImpl* scene = actor.scene;
            if (scene != nullptr)
            {
                scene->ShapesChanged();
                // Done while the shape is still attached, before its trigger object or compound
                // child goes.
                DropTouchesOf(*scene, shape);
            }
            if (shape.triggerObject != nullptr)
            {
                // The world keeps a pointer to the object, so it must leave the world before it is
                // deleted.
                if (scene != nullptr && shape.triggerObject->getBroadphaseHandle() != nullptr)
                    scene->world->removeCollisionObject(shape.triggerObject);
                Delete(shape.triggerObject);
                shape.triggerObject = nullptr;
                --actor.triggerShapes;
                return;
            }
            actor.compound->removeChildShape(shape.collisionShape);
            // Going from two children to one may switch the object to the remaining child; going
            // from one to none puts it back on the compound before the caller frees the removed
            // shape.
            ChooseObjectShape(actor);
            RefreshBounds(actor);
            // Cached contacts may point at the child; the pair is rebuilt at the next step.
            if (scene != nullptr && scene->world != nullptr)
                if (btBroadphaseProxy* proxy = actor.object->getBroadphaseHandle())
                    scene->world->getPairCache()->cleanProxyFromPairs(proxy, scene->dispatcher);
        }
    }

    using namespace Internal;

    // Builds the solver shape first, then the ShapeImpl, and attaches it last; each failure undoes
    // the earlier steps and returns null. The actor's list holds the new shape until detachShape.
    Shape* RigidActor::createShape(const Geometry& geometry, Material& material, uint32_t flags)
    {
        RigidActorImpl* self = ImplOf(this);
        btTriangleIndexVertexArray* meshInterface = nullptr;
        btCollisionShape* collisionShape = CreateCollisionShape(geometry, meshInterface);
        if (collisionShape == nullptr)
        {
            Report(eINVALID_PARAMETER, "createShape: the geometry is not valid", __FILE__, __LINE__);
            return nullptr;
        }
        ShapeImpl* shape = New<ShapeImpl>();
        if (shape == nullptr)
        {
            DestroyCollisionShape(collisionShape, meshInterface);
            return nullptr;
        }
        static uint32_t s_NextShapeID = 0;
        // IDs start at 1 and rise by one per shape across all actors. They are not reused after a
        // release.
        shape->id = ++s_NextShapeID;
        shape->actor = self;
        shape->geometry = geometry;
        shape->collisionShape = collisionShape;
        shape->meshInterface = meshInterface;
        shape->flags = flags;
        shape->material = static_cast<MaterialImpl*>(&material);
        // Must be set before attaching: UpdateChildTransforms finds the ShapeImpl through this
        // pointer and skips children without one.
        collisionShape->setUserPointer(shape);
        if (!AttachToActor(*shape))
        {
            DestroyCollisionShape(collisionShape, meshInterface);
            Delete(shape);
            return nullptr;
        }
        // Listed only once attached, so a failed attach leaves the actor's list as it was.
        self->shapes.push_back(shape);
        return shape;
    }

    // Takes the shape off the actor and destroys it, so the reference is dead after the call. A
    // shape of another actor is reported and left alone.
    void RigidActor::detachShape(Shape& shape, bool wakeOnLostTouch)
    {
        RigidActorImpl* self = ImplOf(this);
        ShapeImpl* impl = static_cast<ShapeImpl*>(&shape);
        auto found = std::find(self->shapes.begin(), self->shapes.end(), impl);
        if (found == self->shapes.end())
        {
            Report(eINVALID_PARAMETER, "detachShape: the shape is not on this actor", __FILE__, __LINE__);
            return;
        }
        self->shapes.erase(found);
        DetachFromActor(*impl);
        // The flag forces activation, waking the body even where Bullet would otherwise leave its
        // state alone. Outside a scene there is nothing to wake.
        if (wakeOnLostTouch && self->scene != nullptr)
            self->object->activate(true);
        // Comes last because DetachFromActor still needs the solver shape to find its child in the
        // compound.
        ReleaseShape(impl);
    }

    uint32_t RigidActor::getNbShapes() const
    {
        return static_cast<uint32_t>(ImplOf(this)->shapes.size());
    }

    // Copies a page of the list and returns how many pointers were written. With 5 shapes, start 4
    // and size 2, it writes 1; a start past the end writes none and leaves out untouched.
    uint32_t RigidActor::getShapes(Shape** out, uint32_t size, uint32_t start) const
    {
        const RigidActorImpl* self = ImplOf(this);
        uint32_t written = 0;
        for (size_t i = start; i < self->shapes.size() && written < size; ++i)
            out[written++] = self->shapes[i];
        return written;
    }

    RigidActor* Shape::getActor() const { return static_cast<const ShapeImpl*>(this)->actor->publicActor; }
    GeometryType Shape::getGeometryType() const { return static_cast<const ShapeImpl*>(this)->geometry.type; }
    // A reference to the shape's own copy, so a later setGeometry changes what the caller sees
    // through it.
    const Geometry& Shape::getGeometry() const { return static_cast<const ShapeImpl*>(this)->geometry; }
    Transform Shape::getLocalPose() const { return static_cast<const ShapeImpl*>(this)->localPose; }
    uint32_t Shape::getFlags() const { return static_cast<const ShapeImpl*>(this)->flags; }
    FilterData Shape::getSimulationFilterData() const { return static_cast<const ShapeImpl*>(this)->simulationFilter; }
    FilterData Shape::getQueryFilterData() const { return static_cast<const ShapeImpl*>(this)->queryFilter; }
    // Only stored: unlike setSimulationFilterData, this leaves the scene's pairs alone.
    void Shape::setQueryFilterData(const FilterData& data) { static_cast<ShapeImpl*>(this)->queryFilter = data; }
    Material* Shape::getMaterial() const { return static_cast<const ShapeImpl*>(this)->material; }
    float Shape::getContactOffset() const { return static_cast<const ShapeImpl*>(this)->contactOffset; }
    float Shape::getRestOffset() const { return static_cast<const ShapeImpl*>(this)->restOffset; }
    void Shape::setRestOffset(float offset) { static_cast<ShapeImpl*>(this)->restOffset = offset; }

    // Replaces all flags at once. Only a change of the trigger bit moves the shape between
    // compound and own object; other bits are just stored.
    void Shape::setFlags(uint32_t flags)
    {
        ShapeImpl* self = static_cast<ShapeImpl*>(this);
        const bool wasTrigger = self->triggerObject != nullptr;
        const bool trigger = (flags & eTRIGGER_SHAPE) != 0;
        if (wasTrigger != trigger)
        {
            // The shape moves between the compound and an object of its own.
            DetachFromActor(*self);
            // Set between the two calls because AttachToActor reads the trigger bit to choose
            // where the shape goes.
            self->flags = flags;
            if (!AttachToActor(*self))
            {
                Report(eOUT_OF_MEMORY, "setFlags: no memory for the trigger; the shape stays a plain shape", __FILE__, __LINE__);
                self->flags = flags & ~static_cast<uint32_t>(eTRIGGER_SHAPE);
                // This second attach can't fail: without the trigger bit it takes the compound
                // path, which returns true. The shape is therefore never left detached.
                AttachToActor(*self);
            }
        }
        else
        {
            self->flags = flags;
        }
        if (self->actor->scene != nullptr)
        {
            self->actor->scene->ShapesChanged();
            // The trigger bit is part of FilterAttributes, so pairs met under the old flags must
            // not carry over.
            ForgetPairsOf(*self->actor->scene, *self);
        }
    }

    // Stores the data and has the scene forget the shape's pairs, so that decisions made with the
    // old data are not kept.
    void Shape::setSimulationFilterData(const FilterData& data)
    {
        ShapeImpl* self = static_cast<ShapeImpl*>(this);
        self->simulationFilter = data;
        if (self->actor->scene != nullptr)
            ForgetPairsOf(*self->actor->scene, *self);
    }

    // A shape holds one material: the first is used and further entries are ignored. On bad input
    // the old material stays.
    void Shape::setMaterials(Material* const* materials, uint32_t count)
    {
        if (materials == nullptr || count == 0 || materials[0] == nullptr)
        {
            Report(eINVALID_PARAMETER, "setMaterials: a shape needs one material", __FILE__, __LINE__);
            return;
        }
        static_cast<ShapeImpl*>(this)->material = static_cast<MaterialImpl*>(materials[0]);
    }

    // Stores the offset and, for a box, also uses it as the solver margin. NaN, infinity, zero and
    // negative values are reported and change nothing.
    void Shape::setContactOffset(float offset)
    {
        ShapeImpl* self = static_cast<ShapeImpl*>(this);
        if (!std::isfinite(offset) || offset <= 0.0f)
        {
            Report(eINVALID_PARAMETER, "setContactOffset: the offset must be greater than zero", __FILE__, __LINE__);
            return;
        }
        self->contactOffset = offset;
        if (self->actor != nullptr && self->actor->scene != nullptr)
            self->actor->scene->ShapesChanged();
        // Boxes keep their margin inside; other solver shapes grow by it, so only boxes take it.
        if (self->geometry.type == GeometryType::eBOX)
        {
            const Vec3& h = self->geometry.halfExtents;
            const float smallest = std::min(h.x, std::min(h.y, h.z));
            // Capped at half the smallest half extent, as at creation. A box with half extents
            // 0.5, 0.5, 0.02 and an offset of 0.02 gets a margin of 0.01, while getContactOffset
            // still returns 0.02.
            self->collisionShape->setMargin(std::min(offset, smallest * 0.5f));
        }
    }

    // A trigger has its own object moved. For a plain shape the compound's frames are gone through
    // again, which may also switch the object between compound and lone child.
    void Shape::setLocalPose(const Transform& pose)
    {
        ShapeImpl* self = static_cast<ShapeImpl*>(this);
        self->localPose = pose;
        if (self->triggerObject != nullptr)
            PlaceTriggerObject(*self);
        else
            UpdateChildTransforms(*self->actor);
    }

    // Swaps the solver shape and keeps the ShapeImpl, so its ID, flags, filters, local pose and
    // place in the actor's list survive. The new geometry must be of the same type.
    bool Shape::setGeometry(const Geometry& geometry)
    {
        ShapeImpl* self = static_cast<ShapeImpl*>(this);
        if (geometry.type != self->geometry.type)
        {
            Report(eINVALID_PARAMETER, "setGeometry: a shape keeps its geometry type", __FILE__, __LINE__);
            return false;
        }
        btTriangleIndexVertexArray* meshInterface = nullptr;
        // Built before anything is taken apart, so on failure the old shape is still attached and
        // working.
        btCollisionShape* replacement = CreateCollisionShape(geometry, meshInterface);
        if (replacement == nullptr)
        {
            Report(eINVALID_PARAMETER, "setGeometry: the geometry is not valid", __FILE__, __LINE__);
            return false;
        }
        if (self->triggerObject != nullptr)
        {
            // The trigger's object keeps its place; only its shape changes.
            if (SceneImpl* scene = self->actor->scene)
                if (btBroadphaseProxy* proxy = self->triggerObject->getBroadphaseHandle())
                    scene->world->getPairCache()->cleanProxyFromPairs(proxy, scene->dispatcher);
            self->triggerObject->setCollisionShape(replacement);
        }
        else
        {
            DetachFromActor(*self);
        }
        // By now neither the compound nor the trigger's object points to the old solver shape. For
        // a plain shape DetachFromActor needed the old pointer, and AttachToActor below needs the
        // new one, so the fields change between the two.
        DestroyCollisionShape(self->collisionShape, self->meshInterface);
        self->geometry = geometry;
        self->collisionShape = replacement;
        self->meshInterface = meshInterface;
        replacement->setUserPointer(self);
        if (self->triggerObject != nullptr)
            PlaceTriggerObject(*self);
        else
            AttachToActor(*self);
        return true;
    }

    // World box around a geometry at a pose. Inflation multiplies the half size about the centre:
    // 1 gives the plain box, and a span from -1 to 3 with 1.1 becomes -1.2 to 3.2.
    void GetWorldBounds(const Geometry& g, const Transform& pose, float inflation, Vec3& outMin, Vec3& outMax)
    {
        const btMatrix3x3 basis(ToBt(pose.q));
        const btVector3 origin = ToBt(pose.p);
        btVector3 low(0, 0, 0), high(0, 0, 0);
        // Box of the transformed points, exact for a mesh but linear in its point count. It starts
        // from the first point, so the mesh must have at least one.
        auto fromPoints = [&](const btVector3* points, size_t count) {
            low = high = basis * points[0] + origin;
            for (size_t i = 1; i < count; ++i)
            {
                const btVector3 p = basis * points[i] + origin;
                low.setMin(p);
                high.setMax(p);
            }
        };
        btVector3 extents(0, 0, 0);
        // Stays true for shapes symmetric about the pose's origin, whose box is origin plus and
        // minus extents. A null mesh or unknown type also keeps it, and with zero extents gives a
        // single point at the origin.
        bool centred = true;
        switch (g.type)
        {
            case GeometryType::eBOX:
            {
                const btMatrix3x3 absolute = basis.absolute();
                // The absolute rotation matrix adds up each axis's reach, whatever its sign. Half
                // extents of 1 turned 45 degrees about Z reach about 0.707 + 0.707 = 1.414 along X
                // and Y, and still 1 along Z.
                extents = absolute * ToBt(g.halfExtents);
                break;
            }
            case GeometryType::eSPHERE: extents = btVector3(g.radius, g.radius, g.radius); break;
            case GeometryType::eCAPSULE:
            {
                // The capsule lies along local X, so column 0 is its axis in the world. Half
                // height 1 and radius 0.5 turned 90 degrees about Z give extents of (0.5, 1.5,
                // 0.5).
                const btVector3 axis = basis.getColumn(0).absolute() * g.halfHeight;
                extents = axis + btVector3(g.radius, g.radius, g.radius);
                break;
            }
            case GeometryType::eCONVEXMESH:
                if (g.convexMesh != nullptr)
                {
                    const ConvexMeshImpl& mesh = *static_cast<const ConvexMeshImpl*>(g.convexMesh);
                    fromPoints(mesh.points.data(), mesh.points.size());
                    centred = false;
                }
                break;
            case GeometryType::eTRIANGLEMESH:
                if (g.triangleMesh != nullptr)
                {
                    const TriangleMeshImpl& mesh = *static_cast<const TriangleMeshImpl*>(g.triangleMesh);
                    fromPoints(mesh.vertices.data(), mesh.vertices.size());
                    centred = false;
                }
                break;
            default: break;
        }
        if (centred)
        {
            low = origin - extents;
            high = origin + extents;
        }
        // A mesh need not be centred on its origin, so the box is inflated about its own middle
        // and not about the pose.
        const btVector3 centre = (low + high) * 0.5f;
        const btVector3 half = (high - low) * 0.5f * inflation;
        outMin = FromBt(centre - half);
        outMax = FromBt(centre + half);
    }
}

// The kit's own records over the solver library; included only by the kit's sources.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstddef>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
    namespace Internal
    {
        // Every kit record and every solver allocation goes through the allocator the foundation
        // was made with.
        void* Allocate(size_t size);
        void Free(void* ptr);
        // Reports through the foundation's error callback when its level lets the code through.
        void Report(ErrorCode code, const char* message, const char* file, int line);

        inline bool IsFinite(const Vec3& v)
        {
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        }

        template<class T, class... Args>
        T* New(Args&&... args)
        {
            void* memory = Allocate(sizeof(T));
            return memory != nullptr ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
        }

        template<class T>
        void Delete(T* object)
        {
            if (object == nullptr)
                return;
            object->~T();
            Free(object);
        }

        // Standard containers inside the kit allocate through the kit too.
        template<class T>
        struct KitAllocator
        {
            typedef T value_type;
            KitAllocator() = default;
            template<class U>
            KitAllocator(const KitAllocator<U>&) {}
            T* allocate(size_t n)
            {
                void* memory = Allocate(n * sizeof(T));
                if (memory == nullptr)
                    std::abort();
                return static_cast<T*>(memory);
            }
            void deallocate(T* ptr, size_t) { Free(ptr); }
            template<class U>
            bool operator==(const KitAllocator<U>&) const { return true; }
            template<class U>
            bool operator!=(const KitAllocator<U>&) const { return false; }
        };

        template<class T>
        using KitVector = std::vector<T, KitAllocator<T>>;

        // Solver objects of one size side by side in blocks. The solver walks every body (and the
        // shape of each) several times a step; made one at a time, each would lie among the records
        // made with it (its actor, compound and shape records, and the engine's objects around
        // them), kilobytes from the next, so that every walk took a page and cache lines of its own
        // per object. Each slot names its block; a block goes back once its last object does.
        template<size_t kObjectSize>
        class SlotPool
        {
        public:
            SlotPool() = default;
            SlotPool(const SlotPool&) = delete;
            SlotPool& operator=(const SlotPool&) = delete;

            // Room for one object, 16-byte aligned; null without memory for a new block.
            void* Take()
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                Block* block = m_Room;
                if (block == nullptr || !HasRoom(*block))
                {
                    block = m_Blocks;
                    while (block != nullptr && !HasRoom(*block))
                        block = block->next;
                }
                if (block == nullptr)
                {
                    block = static_cast<Block*>(Allocate(sizeof(Block)));
                    if (block == nullptr)
                        return nullptr;
                    block->next = m_Blocks;
                    block->used = 0;
                    block->fresh = 0;
                    block->free = nullptr;
                    m_Blocks = block;
                }
                m_Room = block;
                Slot* slot = block->free;
                if (slot != nullptr)
                    block->free = slot->nextFree;
                else
                    slot = &block->slots[block->fresh++];
                slot->block = block;
                ++block->used;
                return slot->object;
            }

            // Room a Take gave, its object already destroyed.
            void Give(void* object)
            {
                if (object == nullptr)
                    return;
                std::lock_guard<std::mutex> lock(m_Mutex);
                Slot* slot = reinterpret_cast<Slot*>(static_cast<unsigned char*>(object) - offsetof(Slot, object));
                Block* block = slot->block;
                if (--block->used != 0)
                {
                    slot->nextFree = block->free;
                    block->free = slot;
                    return;
                }
                Block** link = &m_Blocks;
                while (*link != block)
                    link = &(*link)->next;
                *link = block->next;
                if (m_Room == block)
                    m_Room = nullptr;
                Free(block);
            }

        private:
            static constexpr uint32_t kSlotsPerBlock = 32;
            struct Block;
            struct Slot
            {
                // The block of an object handed out; in a free slot, the next free slot of its block.
                union
                {
                    Block* block;
                    Slot* nextFree;
                };
                alignas(16) unsigned char object[kObjectSize];
            };
            struct Block
            {
                Block* next;
                uint32_t used;
                // The slots from the front not handed out yet.
                uint32_t fresh;
                Slot* free;
                Slot slots[kSlotsPerBlock];
            };
            static bool HasRoom(const Block& block) { return block.free != nullptr || block.fresh < kSlotsPerBlock; }

            Block* m_Blocks = nullptr;
            // The block the last object came from, tried first.
            Block* m_Room = nullptr;
            std::mutex m_Mutex;
        };

        inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
        inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
        inline btTransform ToBt(const Transform& t) { return btTransform(ToBt(t.q), ToBt(t.p)); }
        inline Vec3 FromBt(const btVector3& v) { return Vec3{ float(v.x()), float(v.y()), float(v.z()) }; }
        inline Quat FromBt(const btQuaternion& q) { return Quat{ float(q.x()), float(q.y()), float(q.z()), float(q.w()) }; }
        inline Transform FromBt(const btTransform& t) { return Transform{ FromBt(t.getRotation()), FromBt(t.getOrigin()) }; }

        struct SceneImpl;
        struct RigidActorImpl;
        struct ClothImpl;

        struct MaterialImpl : Material
        {
            float staticFriction = 0.0f;
            float dynamicFriction = 0.0f;
            float restitution = 0.0f;
            uint32_t flags = 0;
            CombineMode frictionCombine = CombineMode::eAVERAGE;
            CombineMode restitutionCombine = CombineMode::eAVERAGE;
        };

        struct ConvexMeshImpl : ConvexMesh
        {
            KitVector<btVector3> points;
        };

        struct TriangleMeshImpl : TriangleMesh
        {
            KitVector<btVector3> vertices;
            KitVector<int> indices;
            // The stored index of each kept triangle; empty when every triangle was kept in order.
            KitVector<uint32_t> remap;
        };

        struct ShapeImpl : Shape
        {
            RigidActorImpl* actor = nullptr;
            // Names the shape in the scene's pair table.
            uint32_t id = 0;
            Geometry geometry;
            // The solver's shape: a child of the actor's compound, or for a trigger the shape of
            // its own object.
            btCollisionShape* collisionShape = nullptr;
            // A trigger is an object without contact response that follows the actor, so its
            // touches are found but never solved; null for the compound's children.
            btCollisionObject* triggerObject = nullptr;
            // Convex and triangle meshes keep the solver's view of the mesh data beside it.
            btTriangleIndexVertexArray* meshInterface = nullptr;
            Transform localPose;
            uint32_t flags = 0;
            FilterData simulationFilter;
            FilterData queryFilter;
            MaterialImpl* material = nullptr;
            float contactOffset = 0.02f;
            float restOffset = 0.0f;
        };

        // What statics and dynamics share; the public actor is the other base of each.
        struct RigidActorImpl
        {
            RigidActorImpl(ActorType actorType, RigidActor* self) : type(actorType), publicActor(self) {}
            ActorType type;
            RigidActor* publicActor;
            SceneImpl* scene = nullptr;
            // Statics hold a plain collision object, dynamics a rigid body; both over the compound,
            // or over its one child when that child sits at the object's frame.
            btCollisionObject* object = nullptr;
            btCompoundShape* compound = nullptr;
            KitVector<ShapeImpl*> shapes;
            // The shapes with a trigger object of their own: while there are none, a body that
            // moved has no trigger object to bring along and its shapes are not walked.
            uint32_t triggerShapes = 0;
            // The pose the engine sees; a body's solver frame is pose * centre of mass.
            Transform pose;
        };

        struct RigidStaticImpl : RigidStatic, RigidActorImpl
        {
            RigidStaticImpl() : RigidActorImpl(ActorType::eRIGID_STATIC, this) {}
        };

        struct RigidDynamicImpl : RigidDynamic, RigidActorImpl
        {
            RigidDynamicImpl() : RigidActorImpl(ActorType::eRIGID_DYNAMIC, this) {}
            btRigidBody* Body() const { return static_cast<btRigidBody*>(object); }
            float mass = 1.0f;
            Vec3 inertia{ 1.0f, 1.0f, 1.0f };
            Transform centreOfMass;
            uint32_t actorFlags = 0;
            uint32_t rigidBodyFlags = 0;
            uint32_t positionIterations = 4;
            uint32_t velocityIterations = 1;
            float sleepThreshold = 0.005f;
            bool hasKinematicTarget = false;
            Transform kinematicTarget;
            // Writes mass, inertia and the kinematic state into the body.
            void ApplyMassProperties();
            // Moves the solver frame to pose * centre and the compound's children to centre^-1 * local.
            void PlaceBodyAndChildren();
        };

        struct JointImpl : Joint
        {
            btTypedConstraint* constraint = nullptr;
            // The fixed side of a joint to the world.
            btRigidBody* world = nullptr;
            btJointFeedback feedback;
            SceneImpl* scene = nullptr;
            RigidActorImpl* actor0 = nullptr;
            RigidActorImpl* actor1 = nullptr;
            bool inWorld = false;
            bool broken = false;
            float breakForce = 3.4028235e38f;
            float breakTorque = 3.4028235e38f;
            Vec3 lastForce;
            Vec3 lastTorque;
        };

        // A body's third user index tells whether its predicted frame was last made while it lay
        // asleep without velocity, from the frame it has; whatever sets the body's frame resets it
        // (the solver gives a new body -1).
        constexpr int kPredictedAtRest = 1;
        constexpr int kNotPredictedAtRest = -1;

        // The pair flags that ask for touch reports.
        constexpr uint16_t kTouchEvents = eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_PERSISTS | eNOTIFY_TOUCH_LOST;

        // One shape pair that touched at the last step; a is the side of the manifold's body 0.
        struct TouchEntry
        {
            uint64_t key = 0;
            ShapeImpl* a = nullptr;
            ShapeImpl* b = nullptr;
            // The actors of a and b: a shape keeps its actor for life, and the reports name the
            // actors without the walk from each shape.
            RigidActor* actors[2] = { nullptr, nullptr };
            uint16_t pairFlags = 0;
            bool trigger = false;
            // The step that last found the pair, and what it found: the pair's points in that
            // step's list and the manifold whose point opened the pair.
            uint32_t step = 0;
            uint32_t firstPoint = 0;
            uint32_t pointCount = 0;
            uint32_t manifold = 0;
            // For a pair the step found anew, the order it was opened in, which decides between
            // two openings of one pair.
            uint32_t sequence = 0;
        };

        // One contact report of a step as the event callback gets it.
        struct ContactReport
        {
            ContactPairHeader header;
            ContactPair pair;
        };

        // What the reports found for a manifold's first pair of children at the last step: kept
        // while the manifold names the same two objects and children and the scene's shapes and
        // pair flags have not changed since, so that a resting pair's manifold is reported without
        // the walk from its objects to its shapes and without the pair flag lookup.
        struct ManifoldPairCache
        {
            const btCollisionObject* body0 = nullptr;
            const btCollisionObject* body1 = nullptr;
            int index0 = -1;
            int index1 = -1;
            ShapeImpl* a = nullptr;
            ShapeImpl* b = nullptr;
            uint64_t key = 0;
            // The larger contact offset of the two shapes and whether one is a trigger.
            float contactOffset = 0.0f;
            uint16_t pairFlags = 0;
            bool trigger = false;
            uint32_t version = 0;
            // Where the pair stood in the scene's touches after the last step, if this manifold's
            // points put it there; checked against the key before it is believed.
            uint32_t touchHint = 0;
        };

        struct SceneImpl : Scene
        {
            SceneDesc desc;
            btDefaultCollisionConfiguration* configuration = nullptr;
            btCollisionDispatcher* dispatcher = nullptr;
            btDbvtBroadphase* broadphase = nullptr;
            btSequentialImpulseConstraintSolver* solver = nullptr;
            btDiscreteDynamicsWorld* world = nullptr;
            btOverlapFilterCallback* overlapFilter = nullptr;
            SimulationEventCallback* eventCallback = nullptr;
            KitVector<RigidActorImpl*> actors;
            // Beside each actor, its rigid body (null for a static): what a step left asleep is
            // told from the body, without a read of the actor's record.
            KitVector<btRigidBody*> actorBodies;
            // A shape pair's last filter: the pair flags it gave (0 when it suppressed the pair),
            // whether the pair collides, and the filter version it was made at.
            struct PairFilter
            {
                uint16_t flags = 0;
                bool passes = false;
                uint32_t version = 0;
            };
            using PairFlagMap = std::unordered_map<uint64_t, PairFilter, std::hash<uint64_t>, std::equal_to<uint64_t>, KitAllocator<std::pair<const uint64_t, PairFilter>>>;
            // Changed only through FilterPair and ErasePairFlags, which keep reportingPairs.
            PairFlagMap pairFlags;
            // The pairs in pairFlags that ask for a touch event; while there are none, no point of
            // a step is reported and its manifolds need no walk.
            uint32_t reportingPairs = 0;
            // Set when an actor of the scene gets a kinematic target: only then are the actors
            // walked for their targets before a step.
            bool kinematicTargetsSet = false;
            // The dynamic actors awake when the last step ended.
            uint32_t awakeDynamics = 0;
            LightCpuTask* pendingCompletion = nullptr;
            float pendingStep = 0.0f;
            std::atomic<bool> stepRunning{ false };
            std::atomic<bool> stepDone{ false };
            KitVector<JointImpl*> joints;
            // Sorted by key: the pairs touching after the last step. A step marks those it finds
            // again in place and collects the pairs it finds anew beside them, so a step of the
            // same touching pairs neither sorts, searches nor copies them.
            KitVector<TouchEntry> touches;
            KitVector<TouchEntry> foundTouches;
            KitVector<TouchEntry> mergedTouches;
            // Counts the steps whose reports were built; the touches a step found carry its count.
            uint32_t reportStep = 0;
            // The pairs the near callback collided since the last reports were built.
            uint32_t collidedPairs = 0;
            // What the last walk of the manifolds read: their list, and the report cache version it
            // ran under; and whether it found and lost no pair. A step that collided no pair and
            // left every dynamic asleep solved nothing either, so its manifolds hold what that walk
            // read: with the same list under the same version, and the walk steady, the walk would
            // give its points and touches again, and is not repeated.
            KitVector<btPersistentManifold*> walkedManifolds;
            uint32_t walkedVersion = 0;
            bool steadyWalk = false;
            // The step's points, kept between steps so that a step does not allocate them anew
            // (freeing them each step trimmed and regrew the heap). The reports of the step name
            // their points here until the next step.
            KitVector<ContactPairPoint> currentPoints;
            // By manifold index, and the version its entries must carry to hold: it moves on with
            // every change of the pair flags and every shape or actor that joins or leaves.
            KitVector<ManifoldPairCache> manifoldPairs;
            uint32_t pairCacheVersion = 1;
            // What a pair's last filter was made under: it moves on with every shape or actor that
            // joins or leaves, every change of a shape's filter data or flags or of an actor's
            // kinematic state, and every resetFiltering. A broadphase pair of lone shapes keeps
            // its last filter's result with the version it was made at and is filtered again only
            // when the version moved on.
            uint32_t filterVersion = 1;
            // Shapes or actors joined, left or changed: the report caches and the pairs' filters
            // are made anew.
            void ShapesChanged()
            {
                ++pairCacheVersion;
                ++filterVersion;
            }
            // The reports of the last step (the contact reports kept until the next step's are
            // built), and trigger pairs of shapes removed since.
            KitVector<ContactReport> contactReports;
            KitVector<TriggerPair> triggerPairs;
            KitVector<TriggerPair> removedTriggerPairs;
            KitVector<ConstraintInfo> brokenJoints;
            // Cloth of a cloth scene, stepped in solver passes by StepClothWorld.
            KitVector<ClothImpl*> cloths;
            void RunStep();
            // After the solver: the touch diff and the broken joints, into the report buffers.
            void BuildReports();
            // The step's points from the manifolds, with the touches they keep and find.
            void WalkManifolds(btPersistentManifold* const* manifoldList, int manifolds, uint32_t step);
            // On the thread that fetches: the buffers to the event callback, then emptied.
            void DeliverReports();
            // Filters one shape pair and remembers the pair flags; a pair filtered at the current
            // filter version gives its kept result.
            bool FilterPair(const ShapeImpl& a, const ShapeImpl& b);
            PairFlagMap::iterator ErasePairFlags(PairFlagMap::iterator it);
        };

        inline RigidActorImpl* ImplOf(Actor* actor)
        {
            if (actor->getConcreteType() == ActorType::eRIGID_DYNAMIC)
                return static_cast<RigidDynamicImpl*>(static_cast<RigidDynamic*>(actor));
            return static_cast<RigidStaticImpl*>(static_cast<RigidStatic*>(actor));
        }

        inline const RigidActorImpl* ImplOf(const Actor* actor)
        {
            return ImplOf(const_cast<Actor*>(actor));
        }

        // Object attributes of a shape as the filter shader sees them.
        uint32_t FilterAttributes(const ShapeImpl& shape);
        void AddActorObject(SceneImpl& scene, RigidActorImpl& actor);
        void RemoveActorObject(SceneImpl& scene, RigidActorImpl& actor);
        void ForgetPairsOf(SceneImpl& scene, const ShapeImpl& shape);
        // A shape leaves the scene: its touches go, its trigger pairs are reported as removed.
        void DropTouchesOf(SceneImpl& scene, const ShapeImpl& shape);
        // Joints of an actor leaving the scene leave the solver too.
        void DetachJointsOf(SceneImpl& scene, const RigidActorImpl& actor);
        // Break thresholds for a step of dt.
        void PrepareJoints(SceneImpl& scene, float dt);
        uint64_t PairKey(const ShapeImpl& a, const ShapeImpl& b);
        const ShapeImpl* ShapeOf(const btCollisionShape* shape);
        void ReleaseShape(ShapeImpl* shape);
        // Child frames after a local pose or centre-of-mass change.
        void UpdateChildTransforms(RigidActorImpl& actor);
        // The object collides as its compound, or as the compound's one child when that child sits
        // at the object's frame; called whenever the children or their frames change.
        void ChooseObjectShape(RigidActorImpl& actor);
        // The shape an actor's own object collides as when that is one of its shapes, not the compound.
        inline const ShapeImpl* LoneShapeOf(const RigidActorImpl& actor)
        {
            const btCollisionShape* shape = actor.object->getCollisionShape();
            return shape != actor.compound ? static_cast<const ShapeImpl*>(shape->getUserPointer()) : nullptr;
        }
        // The actor's bounds in the scene's broadphase after its compound changed. The solver
        // recomputes only the bounds of awake objects each step, so a change to a sleeping body or
        // a static must bring its bounds along itself.
        void RefreshBounds(RigidActorImpl& actor);
        // Puts the shape in the actor's compound, or a trigger into its own object (in the world
        // when the actor is); false without memory for the object.
        bool AttachToActor(ShapeImpl& shape);
        // Takes the shape out of the compound or drops its trigger object.
        void DetachFromActor(ShapeImpl& shape);
        // Trigger objects at actor pose * local pose.
        void PlaceTriggerObjects(RigidActorImpl& actor);
        void PlaceTriggerObject(ShapeImpl& shape);
        // The solver shape for a geometry (null for an invalid one), with its mesh interface.
        btCollisionShape* CreateCollisionShape(const Geometry& geometry, btTriangleIndexVertexArray*& meshInterface);
        void DestroyCollisionShape(btCollisionShape* shape, btTriangleIndexVertexArray* meshInterface);
        bool IsValidGeometry(const Geometry& geometry);
        // A cloth scene's step: the solver passes of its world with each cloth's projections after
        // every pass.
        void StepClothWorld(SceneImpl& scene, float dt);
        // A cloth scene going away: its cloths stay, out of any scene.
        void DetachCloths(SceneImpl& scene);
        // The soft-body world's own gravity follows the scene's.
        void SetClothWorldGravity(SceneImpl& scene, const Vec3& gravity);
    }
}

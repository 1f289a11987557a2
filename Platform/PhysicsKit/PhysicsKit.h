// The physics kit: foundation, physics object, scenes, rigid actors, shapes and materials, shaped
// by what the engine's physics calls. The backend (a rigid-body solver library) stays behind this
// header; engine code sees only these types.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace PhysicsKit
{
    // The version word the engine asks for; any other is refused.
    constexpr uint32_t kVersion = 0x03030100;

    struct Vec3
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
    };

    struct Quat
    {
        float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    };

    // Rotation then translation: a point maps to q * point + p.
    struct Transform
    {
        Quat q;
        Vec3 p;
    };

    // Four words the filter shader, the queries and the engine's reports read.
    struct FilterData
    {
        uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
    };

    struct TolerancesScale
    {
        float length = 1.0f;
        float mass = 1000.0f;
        float speed = 10.0f;
    };

    // ---- Services the engine hands the kit

    class AllocatorCallback
    {
    public:
        virtual ~AllocatorCallback() = default;
        // 16-byte aligned memory, or null when there is none.
        virtual void* allocate(size_t size, const char* typeName, const char* file, int line) = 0;
        virtual void deallocate(void* ptr) = 0;
    };

    enum ErrorCode : int32_t
    {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128,
        eMASK_ALL = -1,
    };

    class ErrorCallback
    {
    public:
        virtual ~ErrorCallback() = default;
        virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;
    };

    class CpuDispatcher;

    // A unit of kit work with a reference count; at zero it is submitted to its dispatcher. Its
    // release hands the continuation on.
    class LightCpuTask
    {
    public:
        LightCpuTask() = default;
        virtual ~LightCpuTask() = default;
        LightCpuTask(const LightCpuTask&) = delete;
        LightCpuTask& operator=(const LightCpuTask&) = delete;

        virtual void run() = 0;
        virtual const char* getName() const = 0;
        // Drops the continuation's reference.
        virtual void release();

        // Count 1, the continuation (may be null) and the dispatcher that runs the task at 0.
        void setContinuation(CpuDispatcher* dispatcher, LightCpuTask* continuation);
        void addReference();
        void removeReference();
        int32_t getReference() const { return m_RefCount.load(std::memory_order_acquire); }
        CpuDispatcher* getTaskManager() const { return m_Dispatcher; }

    protected:
        CpuDispatcher* m_Dispatcher = nullptr;
        LightCpuTask* m_Continuation = nullptr;
        std::atomic<int32_t> m_RefCount{ 0 };
    };

    class CpuDispatcher
    {
    public:
        virtual ~CpuDispatcher() = default;
        virtual void submitTask(LightCpuTask& task) = 0;
        virtual uint32_t getWorkerCount() const = 0;
    };

    // ---- Filtering

    enum FilterObjectFlag : uint32_t
    {
        eFILTER_OBJECT_RIGID_STATIC = 0,
        eFILTER_OBJECT_RIGID_DYNAMIC = 1,
        eFILTER_OBJECT_KINEMATIC = 1u << 4,
        eFILTER_OBJECT_TRIGGER = 1u << 5,
    };

    enum FilterFlag : uint16_t
    {
        eFILTER_DEFAULT = 0,
        eFILTER_KILL = 1,
        eFILTER_SUPPRESS = 2,
    };

    enum PairFlag : uint16_t
    {
        eSOLVE_CONTACT = 0x1,
        eMODIFY_CONTACTS = 0x2,
        eNOTIFY_TOUCH_FOUND = 0x4,
        eNOTIFY_TOUCH_PERSISTS = 0x8,
        eNOTIFY_TOUCH_LOST = 0x10,
        eNOTIFY_CONTACT_POINTS = 0x200,
        eDETECT_DISCRETE_CONTACT = 0x400,
        eDETECT_CCD_CONTACT = 0x800,
    };

    // Called for every shape pair that may touch; returns filter flags and fills the pair flags.
    typedef uint16_t (*SimulationFilterShader)(uint32_t attributes0, FilterData data0, uint32_t attributes1, FilterData data1, uint16_t& pairFlags);

    // ---- Objects

    class Actor;
    class RigidActor;
    class RigidStatic;
    class RigidDynamic;
    class Scene;
    class Shape;
    class Material;
    class ConvexMesh;
    class TriangleMesh;

    enum class ActorType : int32_t
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1,
    };

    enum ActorTypeFlag : uint32_t
    {
        eACTOR_RIGID_STATIC = 1,
        eACTOR_RIGID_DYNAMIC = 2,
        // Cloth actors, which only a cloth scene holds.
        eACTOR_CLOTH = 0x20,
    };

    enum ActorFlag : uint32_t
    {
        eDISABLE_GRAVITY = 2,
    };

    enum RigidBodyFlag : uint32_t
    {
        eKINEMATIC = 1,
        eENABLE_CCD = 4,
    };

    enum ShapeFlag : uint32_t
    {
        eSIMULATION_SHAPE = 1,
        eSCENE_QUERY_SHAPE = 2,
        eTRIGGER_SHAPE = 4,
        eVISUALIZATION = 8,
    };

    enum class ForceMode : int32_t
    {
        eFORCE = 0,
        eIMPULSE = 1,
        eVELOCITY_CHANGE = 2,
        eACCELERATION = 3,
    };

    enum class CombineMode : int32_t
    {
        eAVERAGE = 0,
        eMIN = 1,
        eMULTIPLY = 2,
        eMAX = 3,
    };

    enum MaterialFlag : uint32_t
    {
        eDISABLE_FRICTION = 2,
    };

    enum class GeometryType : int32_t
    {
        eSPHERE = 0,
        ePLANE = 1,
        eCAPSULE = 2,
        eBOX = 3,
        eCONVEXMESH = 4,
        eTRIANGLEMESH = 5,
        eHEIGHTFIELD = 6,
        eINVALID = -1,
    };

    // One shape's geometry; the fields its type does not use stay 0. Capsules lie along X.
    struct Geometry
    {
        GeometryType type = GeometryType::eINVALID;
        Vec3 halfExtents;
        float radius = 0.0f;
        float halfHeight = 0.0f;
        ConvexMesh* convexMesh = nullptr;
        TriangleMesh* triangleMesh = nullptr;

        static Geometry Box(const Vec3& halfExtents);
        static Geometry Sphere(float radius);
        static Geometry Capsule(float radius, float halfHeight);
        static Geometry Convex(ConvexMesh& mesh);
        static Geometry Triangles(TriangleMesh& mesh);
    };

    class Foundation
    {
    public:
        // Which error codes reach the error callback.
        void setErrorLevel(uint32_t mask);
        uint32_t getErrorLevel() const;
        void release();

    protected:
        Foundation() = default;
        ~Foundation() = default;
    };

    // Null when the version differs, a foundation already exists or the allocator gives nothing.
    Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors);

    struct SceneDesc
    {
        Vec3 gravity{ 0.0f, -9.81f, 0.0f };
        SimulationFilterShader filterShader = nullptr;
        CpuDispatcher* cpuDispatcher = nullptr;
        float bounceThresholdVelocity = 2.0f;
        float contactOffsetFallback = 0.01f;
        bool enableCCD = true;
        bool adaptiveForce = false;
        int32_t solverIterations = 6;
        // A scene whose world also steps cloth (soft bodies) beside rigid actors.
        bool cloth = false;
    };

    // ---- Reports of a step, delivered by fetchResults on the thread that calls it

    // ContactPair::flags and TriggerPair::flags: a side whose shape was removed; such a pointer
    // names a shape that no longer exists and may only be compared.
    enum PairReportFlag : uint16_t
    {
        eREMOVED_SHAPE_0 = 1,
        eREMOVED_SHAPE_1 = 2,
        // The points carry the impulses the solver applied.
        eHAS_IMPULSES = 0x20,
    };

    // ContactPairHeader::flags.
    enum PairHeaderFlag : uint16_t
    {
        eREMOVED_ACTOR_0 = 1,
        eREMOVED_ACTOR_1 = 2,
    };

    struct ContactPairPoint
    {
        Vec3 position;
        float separation = 0.0f;
        // Points from shape 1 towards shape 0.
        Vec3 normal;
        Vec3 impulse;
    };

    struct ContactPair
    {
        Shape* shapes[2] = { nullptr, nullptr };
        uint16_t flags = 0;
        // eNOTIFY_TOUCH_FOUND, eNOTIFY_TOUCH_PERSISTS or eNOTIFY_TOUCH_LOST.
        uint16_t events = 0;
        uint32_t contactCount = 0;
        const ContactPairPoint* contacts = nullptr;
        // Copies up to capacity points; returns how many.
        uint32_t extractContacts(ContactPairPoint* out, uint32_t capacity) const;
    };

    struct ContactPairHeader
    {
        RigidActor* actors[2] = { nullptr, nullptr };
        uint16_t flags = 0;
    };

    struct TriggerPair
    {
        Shape* triggerShape = nullptr;
        Shape* otherShape = nullptr;
        // eNOTIFY_TOUCH_FOUND or eNOTIFY_TOUCH_LOST.
        uint32_t status = 0;
        // eREMOVED_SHAPE_0 for the trigger shape, eREMOVED_SHAPE_1 for the other.
        uint16_t flags = 0;
    };

    class Joint;

    struct ConstraintInfo
    {
        Joint* joint = nullptr;
        // The joint's user data.
        void* externalReference = nullptr;
    };

    class SimulationEventCallback
    {
    public:
        virtual ~SimulationEventCallback() = default;
        virtual void onWake(Actor** actors, uint32_t count) = 0;
        virtual void onSleep(Actor** actors, uint32_t count) = 0;
        // Pairs whose pair flags ask for touch reports; one header per actor pair.
        virtual void onContact(const ContactPairHeader&, const ContactPair*, uint32_t) {}
        // Trigger pairs found and lost, and pairs of removed trigger or other shapes.
        virtual void onTrigger(TriggerPair*, uint32_t) {}
        // Joints whose break force was exceeded; they stay broken and leave the step.
        virtual void onConstraintBreak(ConstraintInfo*, uint32_t) {}
    };

    // ---- Scene queries

    enum QueryFlag : uint32_t
    {
        eQUERY_STATIC = 1,
        eQUERY_DYNAMIC = 2,
        eQUERY_PREFILTER = 4,
        eQUERY_POSTFILTER = 8,
    };

    enum class QueryHitType : uint32_t
    {
        eNONE = 0,
        eTOUCH = 1,
        eBLOCK = 2,
    };

    struct QueryHit
    {
        Shape* shape = nullptr;
        RigidActor* actor = nullptr;
        Vec3 position;
        Vec3 normal;
        float distance = 0.0f;
        // The triangle's index in the mesh's stored order for triangle meshes, else 0xFFFFFFFF.
        uint32_t faceIndex = 0xFFFFFFFFu;
        // Barycentric coordinates of the hit in its triangle; 0 off triangle meshes.
        float u = 0.0f, v = 0.0f;
    };

    class QueryFilterCallback
    {
    public:
        virtual ~QueryFilterCallback() = default;
        virtual QueryHitType preFilter(const FilterData& filterData, const Shape& shape, const RigidActor& actor) = 0;
        virtual QueryHitType postFilter(const FilterData& filterData, const QueryHit& hit) = 0;
    };

    // Touches are handed over whenever the buffer fills and at the end; the closest block is kept.
    class HitCallback
    {
    public:
        HitCallback(QueryHit* touchBuffer, uint32_t touchCapacity) : touches(touchBuffer), maxNbTouches(touchCapacity) {}
        virtual ~HitCallback() = default;
        // False stops the query.
        virtual bool processTouches(const QueryHit* hits, uint32_t count) = 0;

        QueryHit block;
        bool hasBlock = false;
        QueryHit* touches;
        uint32_t maxNbTouches;
        uint32_t nbTouches = 0;
    };

    // A holder of one blocking hit.
    class SingleHitCallback : public HitCallback
    {
    public:
        SingleHitCallback() : HitCallback(nullptr, 0) {}
        bool processTouches(const QueryHit*, uint32_t) override { return true; }
    };

    // ---- Cooking: meshes turned into the kit's own cooked bytes and read back

    class OutputStream
    {
    public:
        virtual ~OutputStream() = default;
        // Returns how many bytes were taken.
        virtual uint32_t write(const void* source, uint32_t count) = 0;
    };

    class InputStream
    {
    public:
        virtual ~InputStream() = default;
        // Returns how many bytes were copied; fewer than asked at the end of the data.
        virtual uint32_t read(void* destination, uint32_t count) = 0;
    };

    enum ConvexFlag : uint32_t
    {
        // The hull is computed from the points (the only way the kit cooks convex meshes).
        eCOMPUTE_CONVEX = 4,
    };

    enum MeshFlag : uint32_t
    {
        eFLIPNORMALS = 1,
        e16_BIT_INDICES = 2,
    };

    struct ConvexMeshDesc
    {
        const void* points = nullptr;
        uint32_t pointStride = 12;
        uint32_t pointCount = 0;
        uint32_t flags = 0;
        // The hull keeps at most this many vertices (at most 256).
        uint16_t vertexLimit = 256;
    };

    struct TriangleMeshDesc
    {
        const void* points = nullptr;
        uint32_t pointStride = 12;
        uint32_t pointCount = 0;
        // Three indices a triangle, 16-bit with e16_BIT_INDICES, else 32-bit.
        const void* triangles = nullptr;
        uint32_t triangleStride = 12;
        uint32_t triangleCount = 0;
        uint32_t flags = 0;
        float convexEdgeThreshold = 0.001f;
    };

    // The cooked-byte layout: magic, version, kind, then counts and little-endian arrays.
    constexpr uint32_t kCookedMagic = 0x4D43584Fu; // "OXCM"
    constexpr uint32_t kCookedVersion = 1;
    constexpr uint32_t kCookedConvexKind = 1;
    constexpr uint32_t kCookedTriangleKind = 2;
    constexpr uint32_t kMaxConvexVertices = 256;
    // Cooked meshes above these counts are refused as corrupt.
    constexpr uint32_t kMaxCookedVertices = 1u << 22;
    constexpr uint32_t kMaxCookedTriangles = 1u << 22;

    // Hull of the points (at most the vertex limit of them) written as cooked convex bytes. False,
    // reported, for bad descriptions and hulls with fewer than 4 vertices.
    bool CookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream);
    // Triangles with an index outside the points fail; degenerate triangles are dropped and the
    // face index of every kept one is kept beside it.
    bool CookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream);
    // True when the bytes begin with the cooked magic (they may still be refused when read).
    bool IsCookedData(const void* data, size_t size);

    class Physics
    {
    public:
        const TolerancesScale& getTolerancesScale() const;
        Scene* createScene(const SceneDesc& desc);
        Material* createMaterial(float staticFriction, float dynamicFriction, float restitution);
        uint32_t getNbMaterials() const;
        // Copies up to size materials from index start on; returns how many.
        uint32_t getMaterials(Material** out, uint32_t size, uint32_t start = 0) const;
        RigidStatic* createRigidStatic(const Transform& pose);
        RigidDynamic* createRigidDynamic(const Transform& pose);
        // The points are copied; null for fewer than 4 or non-finite points.
        ConvexMesh* createConvexMesh(const Vec3* points, uint32_t count);
        // The vertices and triangles (three indices each) are copied; null for bad indices.
        TriangleMesh* createTriangleMesh(const Vec3* vertices, uint32_t vertexCount, const uint32_t* indices, uint32_t triangleCount);
        // From cooked bytes: null, reported, for bytes of another kind, version or a count that the
        // data does not hold.
        ConvexMesh* createConvexMesh(InputStream& stream);
        TriangleMesh* createTriangleMesh(InputStream& stream);
        // Fixed joint; both actors must be dynamic or null and, when given, not the same actor.
        Joint* createFixedJoint(RigidActor* actor0, const Transform& frame0, RigidActor* actor1, const Transform& frame1);
        void release();

    protected:
        Physics() = default;
        ~Physics() = default;
    };

    // Null without a foundation or for another version.
    Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale);
    // What the engine calls after the physics object: false when it has none.
    bool InitExtensions(Physics* physics);
    void CloseExtensions();

    class ConvexMesh
    {
    public:
        uint32_t getNbVertices() const;
        // Vertex index of the hull; the origin past the end.
        Vec3 getVertex(uint32_t index) const;
        void release();

    protected:
        ConvexMesh() = default;
        ~ConvexMesh() = default;
    };

    class TriangleMesh
    {
    public:
        uint32_t getNbVertices() const;
        uint32_t getNbTriangles() const;
        // The face index of a kept triangle: its place in the cooked description.
        uint32_t getTriangleFaceIndex(uint32_t triangle) const;
        void release();

    protected:
        TriangleMesh() = default;
        ~TriangleMesh() = default;
    };

    class Material
    {
    public:
        void setStaticFriction(float value);
        void setDynamicFriction(float value);
        void setRestitution(float value);
        float getStaticFriction() const;
        float getDynamicFriction() const;
        float getRestitution() const;
        void setFlag(MaterialFlag flag, bool value);
        uint32_t getFlags() const;
        void setFrictionCombineMode(CombineMode mode);
        void setRestitutionCombineMode(CombineMode mode);
        CombineMode getFrictionCombineMode() const;
        CombineMode getRestitutionCombineMode() const;
        void release();

        void* userData = nullptr;

    protected:
        Material() = default;
        ~Material() = default;
    };

    class Shape
    {
    public:
        RigidActor* getActor() const;
        GeometryType getGeometryType() const;
        const Geometry& getGeometry() const;
        // Same type only: a box stays a box. False, reported, for another type.
        bool setGeometry(const Geometry& geometry);
        Transform getLocalPose() const;
        void setLocalPose(const Transform& pose);
        uint32_t getFlags() const;
        void setFlags(uint32_t flags);
        FilterData getSimulationFilterData() const;
        void setSimulationFilterData(const FilterData& data);
        FilterData getQueryFilterData() const;
        void setQueryFilterData(const FilterData& data);
        void setMaterials(Material* const* materials, uint32_t count);
        Material* getMaterial() const;
        void setContactOffset(float offset);
        float getContactOffset() const;
        void setRestOffset(float offset);
        float getRestOffset() const;

        void* userData = nullptr;

    protected:
        Shape() = default;
        ~Shape() = default;
    };

    class Actor
    {
    public:
        ActorType getConcreteType() const { return m_ConcreteType; }
        Scene* getScene() const;
        // Takes the actor out of its scene first and releases its shapes.
        void release();

        void* userData = nullptr;

    protected:
        explicit Actor(ActorType type) : m_ConcreteType(type) {}
        ~Actor() = default;

    private:
        ActorType m_ConcreteType;
    };

    class RigidActor : public Actor
    {
    public:
        // The shape is exclusive to this actor; null for an invalid geometry.
        Shape* createShape(const Geometry& geometry, Material& material, uint32_t flags);
        // Releases the shape.
        void detachShape(Shape& shape, bool wakeOnLostTouch = true);
        uint32_t getNbShapes() const;
        uint32_t getShapes(Shape** out, uint32_t size, uint32_t start = 0) const;
        Transform getGlobalPose() const;
        void setGlobalPose(const Transform& pose, bool autowake = true);

    protected:
        explicit RigidActor(ActorType type) : Actor(type) {}
        ~RigidActor() = default;
    };

    class RigidStatic : public RigidActor
    {
    protected:
        RigidStatic() : RigidActor(ActorType::eRIGID_STATIC) {}
        ~RigidStatic() = default;
    };

    class RigidDynamic : public RigidActor
    {
    public:
        void setMass(float mass);
        float getMass() const;
        void setMassSpaceInertiaTensor(const Vec3& tensor);
        Vec3 getMassSpaceInertiaTensor() const;
        // The centre of mass and the inertia frame in the actor frame; the actor pose is kept.
        void setCMassLocalPose(const Transform& pose);
        Transform getCMassLocalPose() const;
        void setLinearVelocity(const Vec3& velocity, bool autowake = true);
        Vec3 getLinearVelocity() const;
        void setAngularVelocity(const Vec3& velocity, bool autowake = true);
        Vec3 getAngularVelocity() const;
        void setLinearDamping(float damping);
        float getLinearDamping() const;
        void setAngularDamping(float damping);
        float getAngularDamping() const;
        void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations = 1);
        void getSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const;
        void setSleepThreshold(float threshold);
        float getSleepThreshold() const;
        void setActorFlag(ActorFlag flag, bool value);
        uint32_t getActorFlags() const;
        void setRigidBodyFlag(RigidBodyFlag flag, bool value);
        uint32_t getRigidBodyFlags() const;
        void setKinematicTarget(const Transform& target);
        bool getKinematicTarget(Transform& target) const;
        void addForce(const Vec3& force, ForceMode mode = ForceMode::eFORCE, bool autowake = true);
        void wakeUp();
        bool isSleeping() const;

    protected:
        RigidDynamic() : RigidActor(ActorType::eRIGID_DYNAMIC) {}
        ~RigidDynamic() = default;
    };

    // Centre of mass and inertia from the shapes at uniform density, scaled to the mass; without a
    // shape that counts, the mass alone with inertia (1, 1, 1) at the origin.
    void SetMassAndUpdateInertia(RigidDynamic& actor, float mass, const Vec3* massLocalPose, bool includeNonSimulationShapes);

    // Axis-aligned world box of a geometry at a pose, grown by the inflation factor.
    void GetWorldBounds(const Geometry& geometry, const Transform& pose, float inflation, Vec3& outMin, Vec3& outMax);

    // A ray against one shape placed at a pose (its actor's pose is not read); no filtering.
    // Returns 1 with the hit, 0 without.
    uint32_t RaycastShape(const Vec3& origin, const Vec3& unitDir, const Shape& shape, const Transform& pose, float maxDistance, QueryHit& hit);

    // Holds two actors (actor 0 may be null: the world) at their frames. A joint breaks when the
    // force it takes exceeds its break force; it then leaves the step and is reported once.
    class Joint
    {
    public:
        void setBreakForce(float force, float torque);
        // The force and torque the joint applied to actor 0 in the last step (at its break, the
        // break step's).
        void getForce(Vec3& linear, Vec3& angular) const;
        bool isBroken() const;
        // Takes the joint out of its scene.
        void release();

        void* userData = nullptr;

    protected:
        Joint() = default;
        ~Joint() = default;
    };

    class Scene
    {
    public:
        void setGravity(const Vec3& gravity);
        Vec3 getGravity() const;
        void setBounceThresholdVelocity(float velocity);
        float getBounceThresholdVelocity() const;
        void setSimulationEventCallback(SimulationEventCallback* callback);
        SimulationEventCallback* getSimulationEventCallback() const;
        void addActor(Actor& actor);
        void removeActor(Actor& actor, bool wakeOnLostTouch = true);
        uint32_t getNbActors(uint32_t typeFlags) const;
        bool isAdaptiveForce() const;
        // Made with SceneDesc::cloth.
        bool isClothScene() const;
        // Starts one step on the dispatcher; the completion task's reference is dropped when the
        // step has run. Without a dispatcher the step runs at once.
        void simulate(float elapsedTime, LightCpuTask* completion = nullptr);
        // True when a started step has finished and its results are in (at once with block).
        bool fetchResults(bool block);
        // The dynamic actors of the scene that were awake when the last step ended.
        uint32_t getNbAwakeDynamics() const;
        // The pair flags the filter shader gave the shapes of two actors at their last test; 0
        // when the pair was suppressed or never tested.
        uint16_t getPairFlags(const Shape& a, const Shape& b) const;
        // True when the last step found contact points between the two shapes, solved or not.
        bool isTouching(const Shape& a, const Shape& b) const;
        // A shape pair is filtered when the broadphase finds it and again after anything the
        // filter reads changes. The kit sees its own shapes' filter data, flags and actors; what
        // the filter shader reads beyond them (the engine's layer matrix, ignore sets) is the
        // caller's to announce here: every pair is filtered again when it is next collided.
        void resetFiltering();
        // Shapes along a unit direction up to distance, each shape tested alone (a compound's
        // children one by one); a ray starting inside a convex shape hits it at distance 0. True
        // when a block or a touch was found.
        bool raycast(const Vec3& origin, const Vec3& unitDir, float distance, HitCallback& hits, uint32_t queryFlags, const FilterData& filterData, QueryFilterCallback* filter) const;
        // Shapes overlapping a sphere or box at a pose, as touches (no post-filter, no distance).
        bool overlap(const Geometry& geometry, const Transform& pose, HitCallback& hits, uint32_t queryFlags, const FilterData& filterData, QueryFilterCallback* filter) const;
        void addJoint(Joint& joint);
        void release();

    protected:
        Scene() = default;
        ~Scene() = default;
    };
}

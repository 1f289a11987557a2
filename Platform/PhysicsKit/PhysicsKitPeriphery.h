// The kit's periphery beside scenes and rigid actors: character controllers with their manager,
// batched rays, wheeled vehicles driven by suspension rays, and cloth for a cloth scene. Shaped
// by what the engine's physics calls; the backend stays behind this header like the rest.
#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
    // ---- Counters the kit keeps of its periphery work, for tests and benchmarks

    struct PeripheryCounters
    {
        uint64_t batchRaycasts = 0;
        uint64_t batchExecutes = 0;
        uint64_t vehicleUpdates = 0;
        uint64_t suspensionRaycastCalls = 0;
        uint64_t clothSolverPasses = 0;
    };
    const PeripheryCounters& GetPeripheryCounters();
    void ResetPeripheryCounters();

    // ---- Character controllers

    class Controller;
    class ControllerManager;

    struct ControllerHit
    {
        // The moving controller.
        Controller* controller = nullptr;
        // The contact in double precision, as the controller's position is kept.
        double worldPos[3] = { 0.0, 0.0, 0.0 };
        Vec3 worldNormal;
        Vec3 dir;
        float length = 0.0f;
    };

    struct ControllerShapeHit : ControllerHit
    {
        Shape* shape = nullptr;
        RigidActor* actor = nullptr;
    };

    struct ControllersHit : ControllerHit
    {
        Controller* other = nullptr;
    };

    struct ControllerObstacleHit : ControllerHit
    {
        const void* userData = nullptr;
    };

    // Whether two controllers collide; without one they always do.
    class ControllerFilterCallback
    {
    public:
        virtual ~ControllerFilterCallback() = default;
        virtual bool filter(const Controller& a, const Controller& b) = 0;
    };

    class UserControllerHitReport
    {
    public:
        virtual ~UserControllerHitReport() = default;
        virtual void onShapeHit(const ControllerShapeHit& hit) = 0;
        virtual void onControllerHit(const ControllersHit& hit) = 0;
        virtual void onObstacleHit(const ControllerObstacleHit& hit) = 0;
    };

    struct CapsuleControllerDesc
    {
        double position[3] = { 0.0, 0.0, 0.0 };
        float radius = 0.5f;
        // Of the cylinder between the two end spheres; the capsule stands along Y.
        float height = 1.0f;
        float contactOffset = 0.01f;
        Material* material = nullptr;
        UserControllerHitReport* reportCallback = nullptr;
        void* userData = nullptr;
    };

    enum ControllerCollisionFlag : uint32_t
    {
        eCOLLISION_SIDES = 1,
        eCOLLISION_UP = 2,
        eCOLLISION_DOWN = 4,
    };

    struct ControllerFilters
    {
        ControllerFilterCallback* cctFilterCallback = nullptr;
    };

    // A kinematic capsule moved by sweeps: a move stops at the first blocking shape or controller
    // along the way, reports it and does not slide. The kit has no obstacles of its own, so
    // obstacle hits come only from whoever adds them.
    class Controller
    {
    public:
        void* getUserData() const;
        void setUserData(void* userData);
        // The kinematic actor that carries the controller's capsule shape.
        RigidDynamic* getActor() const;
        ControllerManager* getManager() const;
        void getPosition(double out[3]) const;
        // Returns ControllerCollisionFlag bits.
        uint32_t move(const Vec3& displacement, float minDistance, float elapsedTime, const ControllerFilters& filters);
        void release();

    protected:
        Controller() = default;
        ~Controller() = default;
    };

    class ControllerManager
    {
    public:
        Scene& getScene() const;
        // Null for a radius or height that is not positive or without the scene's material.
        Controller* createController(Physics& physics, const CapsuleControllerDesc& desc);
        uint32_t getNbControllers() const;
        Controller* getController(uint32_t index) const;
        // Releases every controller with the manager.
        void release();

    protected:
        ControllerManager() = default;
        ~ControllerManager() = default;
    };

    ControllerManager* CreateControllerManager(Scene& scene);
    // Managers alive in the process.
    uint32_t GetControllerManagerCount();

    // ---- Batched rays

    struct RaycastQueryResult
    {
        QueryHit block;
        bool hasBlock = false;
        // The userData the ray was queued with.
        const void* userData = nullptr;
        // Touches are not collected: a batch gives each ray its closest block only.
        uint32_t nbTouches = 0;
    };

    // Called per candidate shape: the ray's filter data and the shape's query filter data.
    typedef QueryHitType (*BatchQueryPreFilterShader)(FilterData queryFilterData, FilterData objectFilterData, const void* constantBlock, uint32_t constantBlockSize, uint32_t& hitFlags);

    struct BatchQueryDesc
    {
        uint32_t maxRaycasts = 0;
        RaycastQueryResult* raycastResults = nullptr;
        BatchQueryPreFilterShader preFilterShader = nullptr;
        const void* filterShaderData = nullptr;
        uint32_t filterShaderDataSize = 0;
    };

    class BatchQuery;
    // Null without memory or with no room for a ray.
    BatchQuery* CreateBatchQuery(Scene& scene, const BatchQueryDesc& desc);

    class BatchQuery
    {
    public:
        // Queued until execute; a ray past the capacity is reported and dropped.
        void raycast(const Vec3& origin, const Vec3& unitDir, float distance, const FilterData& filterData, const void* userData = nullptr);
        // Runs the queued rays into the results in queue order and empties the queue.
        void execute();
        uint32_t getNbQueued() const;
        void release();

    protected:
        BatchQuery() = default;
        ~BatchQuery() = default;
    };

    // ---- Vehicles driven by suspension rays

    struct VehicleSuspensionData
    {
        float springStrength = 35000.0f;
        float springDamperRate = 4500.0f;
        float maxCompression = 0.3f;
        float maxDroop = 0.1f;
        float sprungMass = 0.0f;
    };

    struct VehicleWheelData
    {
        float radius = 0.5f;
        float width = 0.3f;
        float mass = 20.0f;
        float moi = 2.5f;
        float dampingRate = 0.25f;
    };

    struct VehicleTireData
    {
        // Lateral force per unit slip angle as a multiple of the load.
        float latStiffness = 17.0f;
        // Longitudinal force per unit slip as a multiple of the load.
        float longitudinalStiffness = 10.0f;
        uint32_t type = 0;
    };

    class VehicleWheelsSimData
    {
    public:
        // Null without memory; every wheel enabled with default data and travel (0, -1, 0).
        static VehicleWheelsSimData* allocate(uint32_t nbWheels);
        void free();
        uint32_t getNbWheels() const;
        void disableWheel(uint32_t wheel);
        void enableWheel(uint32_t wheel);
        bool getIsWheelDisabled(uint32_t wheel) const;
        // Offsets from the body's centre of mass, in the body's axes.
        Vec3 getWheelCentreOffset(uint32_t wheel) const;
        void setWheelCentreOffset(uint32_t wheel, const Vec3& offset);
        Vec3 getSuspTravelDirection(uint32_t wheel) const;
        void setSuspTravelDirection(uint32_t wheel, const Vec3& direction);
        const VehicleSuspensionData& getSuspensionData(uint32_t wheel) const;
        void setSuspensionData(uint32_t wheel, const VehicleSuspensionData& data);
        Vec3 getSuspForceAppPointOffset(uint32_t wheel) const;
        void setSuspForceAppPointOffset(uint32_t wheel, const Vec3& offset);
        Vec3 getTireForceAppPointOffset(uint32_t wheel) const;
        void setTireForceAppPointOffset(uint32_t wheel, const Vec3& offset);
        const VehicleWheelData& getWheelData(uint32_t wheel) const;
        void setWheelData(uint32_t wheel, const VehicleWheelData& data);
        const VehicleTireData& getTireData(uint32_t wheel) const;
        void setTireData(uint32_t wheel, const VehicleTireData& data);
        FilterData getSceneQueryFilterData(uint32_t wheel) const;
        void setSceneQueryFilterData(uint32_t wheel, const FilterData& data);

    protected:
        VehicleWheelsSimData() = default;
        ~VehicleWheelsSimData() = default;
    };

    class VehicleWheelsDynData
    {
    public:
        void* getUserData(uint32_t wheel) const;
        void setUserData(uint32_t wheel, void* userData);
        float getWheelRotationSpeed(uint32_t wheel) const;
        // Torques about the wheel's axle: drive forward when positive; brakes oppose the spin.
        void setDriveTorque(uint32_t wheel, float torque);
        void setBrakeTorque(uint32_t wheel, float torque);
        // About the travel direction, radians.
        void setSteerAngle(uint32_t wheel, float angle);

    protected:
        VehicleWheelsDynData() = default;
        ~VehicleWheelsDynData() = default;
    };

    struct WheelQueryResult
    {
        bool isInAir = true;
        Shape* tireContactShape = nullptr;
        RigidActor* tireContactActor = nullptr;
        Vec3 tireContactPoint;
        Vec3 tireContactNormal;
        // Compression from the rest position, positive into the body.
        float suspJounce = 0.0f;
        float suspSpringForce = 0.0f;
        float tireFriction = 0.0f;
    };

    struct VehicleWheelQueryResult
    {
        WheelQueryResult* wheelQueryResults = nullptr;
        uint32_t nbWheelQueryResults = 0;
    };

    class VehicleWheels
    {
    public:
        RigidDynamic* getRigidDynamicActor() const;
        uint32_t getNbWheels() const;
        VehicleWheelsSimData& getWheelsSimData();
        const VehicleWheelsSimData& getWheelsSimData() const;
        VehicleWheelsDynData& getWheelsDynData();
        void release();

    protected:
        VehicleWheels() = default;
        ~VehicleWheels() = default;
    };

    // The simulation data is copied; the actor must be dynamic and outlive the vehicle.
    VehicleWheels* CreateVehicleWheels(RigidDynamic& actor, const VehicleWheelsSimData& simData);

    class VehicleDrivableSurfaceToTireFrictionPairs
    {
    public:
        static VehicleDrivableSurfaceToTireFrictionPairs* allocate(uint32_t maxTireTypes, uint32_t maxSurfaceTypes);
        // Surface type i belongs to material i (a null material matches shapes of any material
        // not listed); every pair's friction starts at 1.
        void setup(uint32_t nbTireTypes, uint32_t nbSurfaceTypes, const Material* const* drivableSurfaceMaterials, const uint32_t* surfaceTypes);
        void setTypePairFriction(uint32_t surfaceType, uint32_t tireType, float friction);
        float getTypePairFriction(uint32_t surfaceType, uint32_t tireType) const;
        // The friction of a tire type on a shape's material.
        float getFriction(const Material* material, uint32_t tireType) const;
        void release();

    protected:
        VehicleDrivableSurfaceToTireFrictionPairs() = default;
        ~VehicleDrivableSurfaceToTireFrictionPairs() = default;
    };

    // Vehicle support beside the physics object: false without one.
    bool InitVehicleSDK(Physics& physics);
    void CloseVehicleSDK();
    bool IsVehicleSDKInitialized();

    // The mass carried by each of n wheels at the offsets so that the masses add up to the total
    // and balance about the centre of mass in the plane across the gravity axis (0 X, 1 Y, 2 Z);
    // with more wheels than that fixes, the split closest to equal. A centre of mass outside the
    // wheels gives negative masses. False for n = 0.
    bool VehicleComputeSprungMasses(uint32_t nbWheels, const Vec3* offsets, const Vec3& centreOfMass, float totalMass, uint32_t gravityDirection, float* sprungMasses);

    // Queues one suspension ray per enabled wheel of each vehicle (all of them when the flags are
    // null) and runs the batch; a vehicle whose wheels do not fit in the results is skipped.
    void VehicleSuspensionRaycasts(BatchQuery& batchQuery, uint32_t nbVehicles, VehicleWheels* const* vehicles, uint32_t nbRaycastResults, RaycastQueryResult* raycastResults, const bool* vehiclesToRaycast = nullptr);

    // Suspension, damper and tire forces from the last rays, applied to each body for dt; the
    // wheel results are filled when given.
    void VehicleUpdates(float dt, const Vec3& gravity, const VehicleDrivableSurfaceToTireFrictionPairs& frictionPairs, uint32_t nbVehicles, VehicleWheels* const* vehicles, VehicleWheelQueryResult* results);

    // ---- Cloth

    struct ClothParticle
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        // 0 fixes the particle.
        float invWeight = 0.0f;
    };

    // Sphere or constraint: a centre in the cloth's frame and a radius.
    struct ClothSphere
    {
        float x = 0.0f, y = 0.0f, z = 0.0f, radius = 0.0f;
    };
    typedef ClothSphere ClothCollisionSphere;
    typedef ClothSphere ClothParticleMotionConstraint;
    typedef ClothSphere ClothParticleSeparationConstraint;

    struct ClothMeshDesc
    {
        const void* points = nullptr;
        uint32_t pointStride = 16;
        uint32_t pointCount = 0;
        const void* invMasses = nullptr;
        uint32_t invMassStride = 16;
        const void* triangles = nullptr;
        uint32_t triangleStride = 6;
        uint32_t triangleCount = 0;
        // e16_BIT_INDICES or 32-bit indices.
        uint32_t flags = 0;
    };

    enum class ClothFabricPhaseType : int32_t
    {
        eVERTICAL = 0,
        eHORIZONTAL = 1,
        eBENDING = 2,
        eSHEARING = 3,
    };

    struct ClothStretchConfig
    {
        float stiffness = 1.0f;
        float stiffnessMultiplier = 1.0f;
        float compressionLimit = 1.0f;
        float stretchLimit = 1.0f;
    };

    struct ClothTetherConfig
    {
        float stiffness = 1.0f;
        float stretchLimit = 1.0f;
    };

    enum ClothFlag : uint32_t
    {
        eCLOTH_SWEPT_CONTACT = 4,
    };

    // The particles, their edges and bending pairs, and for every free particle its tether: the
    // nearest fixed particle along the mesh with that distance.
    class ClothFabric
    {
    public:
        uint32_t getNbParticles() const;
        uint32_t getNbStretchEdges() const;
        uint32_t getNbBendingPairs() const;
        uint32_t getNbTethers() const;
        void release();

    protected:
        ClothFabric() = default;
        ~ClothFabric() = default;
    };

    // Null for an index outside the points, no points or no triangles. With geodesic tethers the
    // tether length is the shortest path along the edges, else the straight distance.
    ClothFabric* ClothFabricCreate(Physics& physics, const ClothMeshDesc& desc, const Vec3& gravityDirection, bool useGeodesicTether);

    class ClothParticleData
    {
    public:
        // Current and previous particles in the cloth's frame; writes through them are taken
        // over at unlock.
        ClothParticle* particles = nullptr;
        ClothParticle* previousParticles = nullptr;
        void unlock();

    protected:
        ClothParticleData() = default;
        ~ClothParticleData() = default;
    };

    // Particles over a soft body of the cloth scene's world. The solver's passes run at the solver
    // frequency; after each pass the kit projects the particles onto the tethers, the motion
    // constraints (inside), the separation constraints and collision shapes (outside), in the
    // cloth's frame.
    class Cloth
    {
    public:
        ClothFabric* getFabric() const;
        Scene* getScene() const;
        uint32_t getNbParticles() const;
        void setActorFlag(ActorFlag flag, bool value);
        uint32_t getActorFlags() const;
        // World box of the particles grown about its centre by the inflation factor.
        void getWorldBounds(float inflation, Vec3& outMin, Vec3& outMax) const;
        // Null while already locked.
        ClothParticleData* lockParticleData();
        // Current and previous positions (previous may be null: at rest).
        void setParticles(const ClothParticle* current, const ClothParticle* previous);
        Transform getGlobalPose() const;
        // Moves the frame at once; the particles keep their place in it.
        void setGlobalPose(const Transform& pose);
        // Where the frame goes at the next step; the particles feel the move by the inertia scale.
        void setTargetPose(const Transform& pose);
        void clearInterpolation();
        ClothStretchConfig getStretchConfig(ClothFabricPhaseType type) const;
        void setStretchConfig(ClothFabricPhaseType type, const ClothStretchConfig& config);
        ClothTetherConfig getTetherConfig() const;
        void setTetherConfig(const ClothTetherConfig& config);
        void setDampingCoefficient(const Vec3& damping);
        Vec3 getDampingCoefficient() const;
        void setLinearInertiaScale(const Vec3& scale);
        void setAngularInertiaScale(const Vec3& scale);
        Vec3 getLinearInertiaScale() const;
        void setFrictionCoefficient(float friction);
        float getFrictionCoefficient() const;
        void setCollisionMassScale(float scale);
        float getCollisionMassScale() const;
        void setClothFlag(ClothFlag flag, bool value);
        uint32_t getClothFlags() const;
        // Extra collision points per triangle: four entries each (three particles, a weight index).
        void setVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount, const Vec3* weights);
        uint32_t getNbVirtualParticles() const;
        void setSolverFrequency(float frequency);
        float getSolverFrequency() const;
        void setSleepLinearVelocity(float threshold);
        float getSleepLinearVelocity() const;
        // One per particle, or null to drop them.
        void setMotionConstraints(const ClothParticleMotionConstraint* constraints);
        bool getMotionConstraints(ClothParticleMotionConstraint* out) const;
        uint32_t getNbMotionConstraints() const;
        void setSeparationConstraints(const ClothParticleSeparationConstraint* constraints);
        uint32_t getNbSeparationConstraints() const;
        // Replaces the spheres; capsules naming spheres past the new count are dropped.
        void setCollisionSpheres(const ClothCollisionSphere* spheres, uint32_t count);
        uint32_t getNbCollisionSpheres() const;
        void getCollisionSpheres(ClothCollisionSphere* out) const;
        // A capsule between two spheres; refused (reported) for an index past the spheres.
        void addCollisionCapsule(uint32_t first, uint32_t second);
        uint32_t getNbCollisionCapsules() const;
        void removeCollisionCapsule(uint32_t index);
        // Takes the cloth out of its scene; the fabric stays.
        void release();

        void* userData = nullptr;

    protected:
        Cloth() = default;
        ~Cloth() = default;
    };

    // Null without particles, for a count other than the fabric's or without memory.
    Cloth* CreateCloth(Physics& physics, const Transform& globalPose, ClothFabric& fabric, const ClothParticle* particles, uint32_t flags);
    // Only a cloth scene takes cloth; a cloth is in one scene at a time.
    bool AddCloth(Scene& scene, Cloth& cloth);
    void RemoveCloth(Scene& scene, Cloth& cloth);
    // Copies up to size cloths of the scene from index start on; returns how many.
    uint32_t GetClothActors(const Scene& scene, Cloth** out, uint32_t size, uint32_t start = 0);
}

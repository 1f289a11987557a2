// Wheeled vehicles on a rigid dynamic: per-wheel simulation data, suspension rays through a batch
// query, and the update that pushes the body with spring, damper and tire forces.
#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"

namespace PhysicsKit
{
    using namespace Internal;

    namespace
    {
        // Shared by the whole process and plain integers without a lock; the suspension and update
        // functions below raise their counts directly, other kit code goes through the reference
        // accessors.
        PeripheryCounters s_Counters;
        bool s_VehicleSDK = false;

        // Setup of one wheel, written by the setters and only read while rays are cast and forces
        // computed. All offsets and the travel direction are in the body's solver frame, whose
        // origin is the centre of mass.
        struct WheelSim
        {
            bool disabled = false;
            Vec3 centreOffset;
            Vec3 travel{ 0.0f, -1.0f, 0.0f };
            VehicleSuspensionData suspension;
            Vec3 suspForcePoint;
            Vec3 tireForcePoint;
            VehicleWheelData wheel;
            VehicleTireData tire;
            FilterData queryFilter;
        };

        struct SimDataImpl : VehicleWheelsSimData
        {
            // Indexed by wheel number, in step with the dynamic data's list of the same length.
            KitVector<WheelSim> wheels;
        };

        // State of one wheel that changes from update to update. The suspension pass fills the ray
        // fields; the update reads them and carries spin and jounce over to the next call.
        struct WheelDyn
        {
            void* userData = nullptr;
            float rotationSpeed = 0.0f;
            float driveTorque = 0.0f;
            float brakeTorque = 0.0f;
            float steer = 0.0f;
            // The damper takes its speed from the change in this value, and only when hadContact
            // says that the last update also touched ground.
            float previousJounce = 0.0f;
            bool hadContact = false;
            // The ray of the last suspension pass: its result, or null when none was cast.
            const RaycastQueryResult* ray = nullptr;
            // World space, as is rayDir, which is unit length because the update uses it as a
            // rotation axis and as the line of the spring force.
            btVector3 rayStart;
            btVector3 rayDir;
        };

        struct DynDataImpl : VehicleWheelsDynData
        {
            KitVector<WheelDyn> wheels;
        };

        // Holds both wheel data blocks by value, so they live and die with the vehicle. The actor
        // is only pointed to and must outlive it.
        struct VehicleImpl : VehicleWheels
        {
            RigidDynamic* actor = nullptr;
            SimDataImpl sim;
            DynDataImpl dyn;
        };

        // A friction table with one row for each surface type and one column for each tire type,
        // plus the list that maps a material to its surface type.
        struct FrictionPairsImpl : VehicleDrivableSurfaceToTireFrictionPairs
        {
            // The maxima fix the table's size and row stride for its whole life; the counts below
            // them are what the last setup asked for, cut to these maxima.
            uint32_t maxTires = 0, maxSurfaces = 0;
            uint32_t tires = 0, surfaces = 0;
            // Parallel to surfaceTypes: entry i of both describes one drivable surface. A null
            // material marks the fallback entry.
            KitVector<const Material*> materials;
            KitVector<uint32_t> surfaceTypes;
            KitVector<float> friction;
        };

        // The body's solver frame (at the centre of mass) and its rotation.
        btTransform BodyFrame(const VehicleImpl& vehicle)
        {
            const RigidDynamicImpl& body = *static_cast<const RigidDynamicImpl*>(vehicle.actor);
            return body.Body()->getWorldTransform();
        }
    }

    namespace Internal
    {
        // These return references so that kit code outside this file can raise the counts in
        // place.
        uint64_t& BatchRaycastCounter() { return s_Counters.batchRaycasts; }
        uint64_t& BatchExecuteCounter() { return s_Counters.batchExecutes; }
        uint64_t& ClothPassCounter() { return s_Counters.clothSolverPasses; }
    }

    const PeripheryCounters& GetPeripheryCounters() { return s_Counters; }
    void ResetPeripheryCounters() { s_Counters = PeripheryCounters(); }

    // Only sets a flag, which IsVehicleSDKInitialized reports; the physics object is not used and
    // a repeated call changes nothing.
    bool InitVehicleSDK(Physics&)
    {
        s_VehicleSDK = true;
        return true;
    }

    void CloseVehicleSDK() { s_VehicleSDK = false; }
    bool IsVehicleSDKInitialized() { return s_VehicleSDK; }

// Both macros rely on the enclosing method naming its parameter wheel, and that index must be
// below the wheel count. The cast holds because allocate and the vehicle create nothing but
// SimDataImpl.
#define SIM static_cast<SimDataImpl*>(this)->wheels[wheel]
#define CSIM static_cast<const SimDataImpl*>(this)->wheels[wheel]

    VehicleWheelsSimData* VehicleWheelsSimData::allocate(uint32_t nbWheels)
    {
        SimDataImpl* data = New<SimDataImpl>();
        if (data != nullptr)
            data->wheels.resize(nbWheels);
        return data;
    }

    // Only for data that came from allocate. The block returned by getWheelsSimData is a member of
    // its vehicle and goes with the vehicle's release.
    void VehicleWheelsSimData::free() { Delete(static_cast<SimDataImpl*>(this)); }
    uint32_t VehicleWheelsSimData::getNbWheels() const { return uint32_t(static_cast<const SimDataImpl*>(this)->wheels.size()); }
    // A disabled wheel casts no ray and gets no ground contact, but it keeps its index and still
    // counts in getNbWheels.
    void VehicleWheelsSimData::disableWheel(uint32_t wheel) { SIM.disabled = true; }
    void VehicleWheelsSimData::enableWheel(uint32_t wheel) { SIM.disabled = false; }
    bool VehicleWheelsSimData::getIsWheelDisabled(uint32_t wheel) const { return CSIM.disabled; }
    Vec3 VehicleWheelsSimData::getWheelCentreOffset(uint32_t wheel) const { return CSIM.centreOffset; }
    void VehicleWheelsSimData::setWheelCentreOffset(uint32_t wheel, const Vec3& offset) { SIM.centreOffset = offset; }
    Vec3 VehicleWheelsSimData::getSuspTravelDirection(uint32_t wheel) const { return CSIM.travel; }
    // Need not be unit length: the suspension pass normalizes it and falls back to world down when
    // it is close to zero.
    void VehicleWheelsSimData::setSuspTravelDirection(uint32_t wheel, const Vec3& direction) { SIM.travel = direction; }
    const VehicleSuspensionData& VehicleWheelsSimData::getSuspensionData(uint32_t wheel) const { return CSIM.suspension; }
    void VehicleWheelsSimData::setSuspensionData(uint32_t wheel, const VehicleSuspensionData& data) { SIM.suspension = data; }
    Vec3 VehicleWheelsSimData::getSuspForceAppPointOffset(uint32_t wheel) const { return CSIM.suspForcePoint; }
    void VehicleWheelsSimData::setSuspForceAppPointOffset(uint32_t wheel, const Vec3& offset) { SIM.suspForcePoint = offset; }
    Vec3 VehicleWheelsSimData::getTireForceAppPointOffset(uint32_t wheel) const { return CSIM.tireForcePoint; }
    void VehicleWheelsSimData::setTireForceAppPointOffset(uint32_t wheel, const Vec3& offset) { SIM.tireForcePoint = offset; }
    const VehicleWheelData& VehicleWheelsSimData::getWheelData(uint32_t wheel) const { return CSIM.wheel; }
    void VehicleWheelsSimData::setWheelData(uint32_t wheel, const VehicleWheelData& data) { SIM.wheel = data; }
    const VehicleTireData& VehicleWheelsSimData::getTireData(uint32_t wheel) const { return CSIM.tire; }
    void VehicleWheelsSimData::setTireData(uint32_t wheel, const VehicleTireData& data) { SIM.tire = data; }
    FilterData VehicleWheelsSimData::getSceneQueryFilterData(uint32_t wheel) const { return CSIM.queryFilter; }
    void VehicleWheelsSimData::setSceneQueryFilterData(uint32_t wheel, const FilterData& data) { SIM.queryFilter = data; }

#undef SIM
#undef CSIM
#define DYN static_cast<DynDataImpl*>(this)->wheels[wheel]

    void* VehicleWheelsDynData::getUserData(uint32_t wheel) const { return static_cast<const DynDataImpl*>(this)->wheels[wheel].userData; }
    void VehicleWheelsDynData::setUserData(uint32_t wheel, void* userData) { DYN.userData = userData; }
    float VehicleWheelsDynData::getWheelRotationSpeed(uint32_t wheel) const { return static_cast<const DynDataImpl*>(this)->wheels[wheel].rotationSpeed; }
    // Stays in force for every later update until it is set again; the same goes for brake torque
    // and steer angle.
    void VehicleWheelsDynData::setDriveTorque(uint32_t wheel, float torque) { DYN.driveTorque = torque; }
    // Braking is an amount that works against the spin in either direction, so a negative value is
    // cut to 0 instead of speeding the wheel up.
    void VehicleWheelsDynData::setBrakeTorque(uint32_t wheel, float torque) { DYN.brakeTorque = std::max(0.0f, torque); }
    // In radians, turned about the axis opposite to the suspension ray.
    void VehicleWheelsDynData::setSteerAngle(uint32_t wheel, float angle) { DYN.steer = angle; }

#undef DYN

    RigidDynamic* VehicleWheels::getRigidDynamicActor() const { return static_cast<const VehicleImpl*>(this)->actor; }
    uint32_t VehicleWheels::getNbWheels() const { return uint32_t(static_cast<const VehicleImpl*>(this)->sim.wheels.size()); }
    VehicleWheelsSimData& VehicleWheels::getWheelsSimData() { return static_cast<VehicleImpl*>(this)->sim; }
    const VehicleWheelsSimData& VehicleWheels::getWheelsSimData() const { return static_cast<const VehicleImpl*>(this)->sim; }
    VehicleWheelsDynData& VehicleWheels::getWheelsDynData() { return static_cast<VehicleImpl*>(this)->dyn; }
    // Frees the vehicle with its wheel data and leaves the rigid actor alone.
    void VehicleWheels::release() { Delete(static_cast<VehicleImpl*>(this)); }

    // Returns null when there is no memory. The wheel setup is copied, so the caller keeps its own
    // block and may free it or build further vehicles from it.
    VehicleWheels* CreateVehicleWheels(RigidDynamic& actor, const VehicleWheelsSimData& simData)
    {
        VehicleImpl* vehicle = New<VehicleImpl>();
        if (vehicle == nullptr)
            return nullptr;
        vehicle->actor = &actor;
        vehicle->sim.wheels = static_cast<const SimDataImpl&>(simData).wheels;
        // One dynamic entry for each simulated wheel, disabled ones included, because the later
        // loops use one index for both lists.
        vehicle->dyn.wheels.resize(vehicle->sim.wheels.size());
        return vehicle;
    }

    VehicleDrivableSurfaceToTireFrictionPairs* VehicleDrivableSurfaceToTireFrictionPairs::allocate(uint32_t maxTireTypes, uint32_t maxSurfaceTypes)
    {
        FrictionPairsImpl* pairs = New<FrictionPairsImpl>();
        if (pairs == nullptr)
            return nullptr;
        pairs->maxTires = maxTireTypes;
        pairs->maxSurfaces = maxSurfaceTypes;
        // Every pair starts at friction 1. The product is taken in size_t so that two large 32-bit
        // counts do not wrap.
        pairs->friction.assign(size_t(maxTireTypes) * maxSurfaceTypes, 1.0f);
        return pairs;
    }

    void VehicleDrivableSurfaceToTireFrictionPairs::setup(uint32_t nbTireTypes, uint32_t nbSurfaceTypes, const Material* const* drivableSurfaceMaterials, const uint32_t* surfaceTypes)
    {
        FrictionPairsImpl* self = static_cast<FrictionPairsImpl*>(this);
        self->tires = std::min(nbTireTypes, self->maxTires);
        self->surfaces = std::min(nbSurfaceTypes, self->maxSurfaces);
        // Only the pointers are kept, and lookups compare them by address. Both arrays must hold
        // at least as many entries as the clamped surface count.
        self->materials.assign(drivableSurfaceMaterials, drivableSurfaceMaterials + self->surfaces);
        self->surfaceTypes.assign(surfaceTypes, surfaceTypes + self->surfaces);
        // Pair values set earlier are wiped, so setTypePairFriction has to come after setup.
        std::fill(self->friction.begin(), self->friction.end(), 1.0f);
    }

    void VehicleDrivableSurfaceToTireFrictionPairs::setTypePairFriction(uint32_t surfaceType, uint32_t tireType, float friction)
    {
        FrictionPairsImpl* self = static_cast<FrictionPairsImpl*>(this);
        // Pairs outside the table are ignored without a report. With 4 tire types at most, surface
        // 2 and tire 1 land at entry 2 * 4 + 1 = 9.
        if (surfaceType < self->maxSurfaces && tireType < self->maxTires)
            self->friction[size_t(surfaceType) * self->maxTires + tireType] = friction;
    }

    float VehicleDrivableSurfaceToTireFrictionPairs::getTypePairFriction(uint32_t surfaceType, uint32_t tireType) const
    {
        const FrictionPairsImpl* self = static_cast<const FrictionPairsImpl*>(this);
        if (surfaceType >= self->maxSurfaces || tireType >= self->maxTires)
            return 1.0f;
        return self->friction[size_t(surfaceType) * self->maxTires + tireType];
    }

    float VehicleDrivableSurfaceToTireFrictionPairs::getFriction(const Material* material, uint32_t tireType) const
    {
        const FrictionPairsImpl* self = static_cast<const FrictionPairsImpl*>(this);
        // Surface type 0 is the answer when neither the material nor a null entry is in the list.
        uint32_t surface = 0;
        // An exact match ends the search; a null entry is only remembered, so a match later in the
        // list still wins over it. With materials A, null, B and types 1, 5, 2, looking up B gives
        // 2 and an unlisted material gives 5.
        for (uint32_t i = 0; i < self->surfaces; ++i)
            if (self->materials[i] == material)
            {
                surface = self->surfaceTypes[i];
                break;
            }
            else if (self->materials[i] == nullptr)
                surface = self->surfaceTypes[i];
        return getTypePairFriction(surface, tireType);
    }

    void VehicleDrivableSurfaceToTireFrictionPairs::release() { Delete(static_cast<FrictionPairsImpl*>(this)); }

    // Shares the total mass among n wheels so that it balances about the centre of mass. The
    // gravity direction is an axis index, 0 to 2 for x, y, z; out needs room for n values and
    // stays untouched when n is 0.
    bool VehicleComputeSprungMasses(uint32_t n, const Vec3* offsets, const Vec3& centreOfMass, float totalMass, uint32_t gravityDirection, float* out)
    {
        if (n == 0)
            return false;
        // The two axes across gravity.
        const uint32_t a0 = (gravityDirection + 1) % 3, a1 = (gravityDirection + 2) % 3;
        auto axis = [](const Vec3& v, uint32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); };
        // Offsets about the wheels' mean; the masses that balance about the centre of mass and
        // are closest to equal follow from the moments of the wheel positions.
        double mean0 = 0.0, mean1 = 0.0;
        for (uint32_t i = 0; i < n; ++i)
        {
            mean0 += axis(offsets[i], a0);
            mean1 += axis(offsets[i], a1);
        }
        mean0 /= n;
        mean1 /= n;
        // Second moments of the wheel positions about their mean, forming the symmetric 2x2 matrix
        // of the balance equations.
        double s00 = 0.0, s01 = 0.0, s11 = 0.0;
        for (uint32_t i = 0; i < n; ++i)
        {
            const double d0 = axis(offsets[i], a0) - mean0, d1 = axis(offsets[i], a1) - mean1;
            s00 += d0 * d0;
            s01 += d0 * d1;
            s11 += d1 * d1;
        }
        // The balance asks sum m_i d_i = M (c - mean); m = M/n + d_i . lambda.
        const double t0 = totalMass * (axis(centreOfMass, a0) - mean0), t1 = totalMass * (axis(centreOfMass, a1) - mean1);
        double l0 = 0.0, l1 = 0.0;
        const double det = s00 * s11 - s01 * s01;
        const double trace = s00 + s11;
        // The determinant is compared with the squared trace so that the test does not depend on
        // the vehicle's size. When all wheels share one point the trace is near 0, both branches
        // are skipped and each gets an equal share.
        if (trace > 1e-12 && det > 1e-9 * trace * trace)
        {
            // Cramer's rule on the 2x2 system.
            l0 = (s11 * t0 - s01 * t1) / det;
            l1 = (s00 * t1 - s01 * t0) / det;
        }
        else if (trace > 1e-12)
        {
            // The wheels stand on a line: only the balance along it can be met.
            double e0 = 1.0, e1 = 0.0;
            // Without a cross moment the line runs along one of the two axes, the one with the
            // larger spread.
            if (s00 < s11)
            {
                e0 = 0.0;
                e1 = 1.0;
            }
            if (std::fabs(s01) > 1e-12)
            {
                // The larger eigenvalue of the moment matrix; its eigenvector (s01, lambda - s00)
                // points along the line of wheels.
                const double lambda = 0.5 * (trace + std::sqrt((s00 - s11) * (s00 - s11) + 4.0 * s01 * s01));
                e0 = s01;
                e1 = lambda - s00;
                const double length = std::sqrt(e0 * e0 + e1 * e1);
                e0 /= length;
                e1 /= length;
            }
            // The balance projected on that line: the target moment divided by the spread along
            // it. Two wheels at z +1 and -1 have a spread of 2, so k is t0 / 2.
            const double k = (t0 * e0 + t1 * e1) / (s00 * e0 * e0 + 2.0 * s01 * e0 * e1 + s11 * e1 * e1);
            l0 = k * e0;
            l1 = k * e1;
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            const double d0 = axis(offsets[i], a0) - mean0, d1 = axis(offsets[i], a1) - mean1;
            out[i] = float(double(totalMass) / n + d0 * l0 + d1 * l1);
        }
        return true;
    }

    // Casts one ray for each enabled wheel of the chosen vehicles and leaves the result pointers
    // for VehicleUpdates. A null vehiclesToRaycast chooses all; wheels of a vehicle left out count
    // as off the ground in the next update.
    void VehicleSuspensionRaycasts(BatchQuery& batchQuery, uint32_t nbVehicles, VehicleWheels* const* vehicles, uint32_t nbRaycastResults, RaycastQueryResult* raycastResults, const bool* vehiclesToRaycast)
    {
        ++s_Counters.suspensionRaycastCalls;
        // A queued ray and its result slot. The wheel gets its pointer only after the batch has
        // run; the wheel lists are not resized meanwhile, so the address holds.
        struct Pending
        {
            WheelDyn* wheel;
            uint32_t index;
        };
        KitVector<Pending> pending;
        uint32_t used = 0;
        for (uint32_t v = 0; v < nbVehicles; ++v)
        {
            VehicleImpl& vehicle = *static_cast<VehicleImpl*>(vehicles[v]);
            // Cleared before any skip, so that no wheel keeps a pointer into the results of an
            // earlier pass.
            for (WheelDyn& wheel : vehicle.dyn.wheels)
                wheel.ray = nullptr;
            if (vehiclesToRaycast != nullptr && !vehiclesToRaycast[v])
                continue;
            uint32_t needed = 0;
            for (const WheelSim& wheel : vehicle.sim.wheels)
                needed += wheel.disabled ? 0 : 1;
            // A vehicle gets rays for all its enabled wheels or for none. With 6 of 8 results
            // used, one that needs 4 is reported and skipped, while a later one that needs 2 still
            // fits.
            if (used + needed > nbRaycastResults)
            {
                Report(eINVALID_PARAMETER, "VehicleSuspensionRaycasts: the results have no room for this vehicle's wheels", __FILE__, __LINE__);
                continue;
            }
            const btTransform frame = BodyFrame(vehicle);
            for (size_t w = 0; w < vehicle.sim.wheels.size(); ++w)
            {
                const WheelSim& sim = vehicle.sim.wheels[w];
                if (sim.disabled)
                    continue;
                WheelDyn& dyn = vehicle.dyn.wheels[w];
                const btVector3 centre = frame * ToBt(sim.centreOffset);
                btVector3 dir = frame.getBasis() * ToBt(sim.travel);
                // Normalizing a vector this short would divide by nearly zero.
                if (dir.fuzzyZero())
                    dir = btVector3(0, -1, 0);
                dir.normalize();
                // Starting above the rest position by the full compression keeps the ray's origin
                // over the ground even when the wheel is pushed all the way up.
                dyn.rayStart = centre - dir * sim.suspension.maxCompression;
                dyn.rayDir = dir;
                // Reaches from the fully raised wheel centre to the bottom of the tire at full
                // droop. With compression 0.3, droop 0.1 and radius 0.5 the ray is 0.9 long.
                const float length = sim.suspension.maxCompression + sim.suspension.maxDroop + sim.wheel.radius;
                batchQuery.raycast(FromBt(dyn.rayStart), FromBt(dir), length, sim.queryFilter, &dyn);
                pending.push_back(Pending{ &dyn, used });
                ++used;
            }
        }
        batchQuery.execute();
        // Slot numbers follow the order in which the rays were queued, so raycastResults has to be
        // the array the batch fills in that order. It must stay alive until VehicleUpdates has
        // read it.
        for (const Pending& p : pending)
            p.wheel->ray = &raycastResults[p.index];
    }

    // Expects the suspension pass to have run first for this step. Each wheel's impulses change
    // the body's velocity at once, so the next wheel of the same vehicle already sees them.
    void VehicleUpdates(float dt, const Vec3& gravity, const VehicleDrivableSurfaceToTireFrictionPairs& frictionPairs, uint32_t nbVehicles, VehicleWheels* const* vehicles, VehicleWheelQueryResult* results)
    {
        // Written as a negation so that NaN is turned away along with zero and negative steps; the
        // damper speed below divides by dt.
        if (!(dt > 0.0f))
            return;
        const btVector3 g = ToBt(gravity);
        for (uint32_t v = 0; v < nbVehicles; ++v)
        {
            ++s_Counters.vehicleUpdates;
            VehicleImpl& vehicle = *static_cast<VehicleImpl*>(vehicles[v]);
            RigidDynamicImpl& bodyImpl = *static_cast<RigidDynamicImpl*>(vehicle.actor);
            btRigidBody& body = *bodyImpl.Body();
            // A copy taken once: impulses change velocity but not the pose, so one frame serves
            // all wheels.
            const btTransform frame = body.getWorldTransform();
            const bool kinematic = (bodyImpl.rigidBodyFlags & eKINEMATIC) != 0;
            bool pushed = false;
            for (size_t w = 0; w < vehicle.sim.wheels.size(); ++w)
            {
                const WheelSim& sim = vehicle.sim.wheels[w];
                WheelDyn& dyn = vehicle.dyn.wheels[w];
                WheelQueryResult wheelResult;
                const RaycastQueryResult* ray = sim.disabled ? nullptr : dyn.ray;
                const VehicleSuspensionData& susp = sim.suspension;
                // A wheel without ground hangs at full droop.
                float jounce = -susp.maxDroop;
                float longitudinal = 0.0f;
                if (ray != nullptr && ray->hasBlock)
                {
                    // Zero at the rest distance, positive when compressed. With compression 0.3
                    // and radius 0.5, a hit at 0.8 gives 0, at 0.7 gives 0.1, and at 0.4 the 0.4
                    // is cut to 0.3.
                    jounce = std::min(susp.maxCompression, susp.maxCompression + sim.wheel.radius - ray->block.distance);
                    if (jounce < -susp.maxDroop)
                        jounce = -susp.maxDroop;
                }
                // The length is checked again with the current suspension data, which the setters
                // may have changed since the ray was cast.
                if (ray != nullptr && ray->hasBlock && ray->block.distance <= susp.maxCompression + susp.maxDroop + sim.wheel.radius)
                {
                    const btVector3 dir = dyn.rayDir;
                    // On the first update after landing there is no earlier contact to compare
                    // with, and taking the whole jump from full droop as speed would give a damper
                    // spike.
                    const float speed = dyn.hadContact ? (jounce - dyn.previousJounce) / dt : 0.0f;
                    // The sprung mass's weight holds the wheel at rest at jounce 0.
                    const float weight = susp.sprungMass * float(std::max<btScalar>(0.0f, g.dot(dir)));
                    // Held at 0 or more because the ground can push the wheel but not pull it. A
                    // sprung mass of 500 under 9.81 weighs 4905; with stiffness 35000 and jounce
                    // 0.05 at no speed the force is 4905 + 1750 = 6655.
                    const float spring = std::max(0.0f, weight + susp.springStrength * jounce + susp.springDamperRate * speed);
                    const btVector3 normal = ToBt(ray->block.normal);
                    const btVector3 contact = ToBt(ray->block.position);
                    const btVector3 suspPoint = frame * ToBt(sim.suspForcePoint);
                    const btVector3 tirePoint = frame * ToBt(sim.tireForcePoint);

                    // The tire's axes on the ground: forward is the body's Z turned by the steer.
                    btVector3 forward = frame.getBasis() * btVector3(0, 0, 1);
                    if (dyn.steer != 0.0f)
                        forward = forward.rotate(-dir, dyn.steer);
                    // Removes the part along the ground normal, so that tire forces lie in the
                    // contact plane.
                    forward -= normal * forward.dot(normal);
                    btVector3 lateral = normal.cross(forward);
                    float tireLong = 0.0f, tireLat = 0.0f;
                    const float friction = frictionPairs.getFriction(ray->block.shape != nullptr ? ray->block.shape->getMaterial() : nullptr, sim.tire.type);
                    // A forward axis that runs along the normal leaves nothing to normalize; both
                    // tire forces then stay 0 and only the suspension acts.
                    if (!forward.fuzzyZero() && !lateral.fuzzyZero())
                    {
                        forward.normalize();
                        lateral.normalize();
                        // The point is given relative to the centre of mass in world axes, which
                        // adds the body's spin to its linear velocity.
                        const btVector3 velocity = body.getVelocityInLocalPoint(contact - frame.getOrigin());
                        const float vLong = float(velocity.dot(forward)), vLat = float(velocity.dot(lateral));
                        const float rim = dyn.rotationSpeed * sim.wheel.radius;
                        // Positive when the rim outruns the ground, which drives the body forward.
                        // The divisor is the larger of the two speeds but at least 1, so slip
                        // stays finite near standstill: rim 12 against ground 10 gives 2 / 12,
                        // about 0.17.
                        const float slip = (rim - vLong) / std::max(1.0f, std::max(std::fabs(vLong), std::fabs(rim)));
                        // The floor of 0.5 on the forward speed keeps small sideways motion of a
                        // nearly still wheel from reading as a slip angle close to 90 degrees.
                        const float slipAngle = std::atan2(vLat, std::max(std::fabs(vLong), 0.5f));
                        const float limit = friction * spring;
                        tireLong = sim.tire.longitudinalStiffness * spring * slip;
                        tireLat = -sim.tire.latStiffness * spring * slipAngle;
                        const float magnitude = std::sqrt(tireLong * tireLong + tireLat * tireLat);
                        // Both forces are scaled together so that their direction is kept while
                        // their combined size meets the grip limit. Forces of 3000 and 4000 with a
                        // limit of 3000 have size 5000, scale by 0.6 and become 1800 and 2400.
                        if (magnitude > limit && magnitude > 0.0f)
                        {
                            tireLong *= limit / magnitude;
                            tireLat *= limit / magnitude;
                        }
                        longitudinal = tireLong;
                    }
                    // A kinematic body is not pushed, yet its contact, spring force and wheel spin
                    // are still computed and reported.
                    if (!kinematic)
                    {
                        // Force times dt is applied as an impulse, so nothing accumulates in the
                        // body for the solver to clear. The offset is from the centre of mass, as
                        // Bullet expects.
                        body.applyImpulse(-dir * (spring * dt), suspPoint - frame.getOrigin());
                        body.applyImpulse((forward * tireLong + lateral * tireLat) * dt, tirePoint - frame.getOrigin());
                        pushed = true;
                    }
                    wheelResult.isInAir = false;
                    wheelResult.tireContactShape = ray->block.shape;
                    wheelResult.tireContactActor = ray->block.actor;
                    wheelResult.tireContactPoint = ray->block.position;
                    wheelResult.tireContactNormal = ray->block.normal;
                    wheelResult.suspSpringForce = spring;
                    wheelResult.tireFriction = friction;
                    dyn.hadContact = true;
                }
                else
                {
                    dyn.hadContact = false;
                }
                wheelResult.suspJounce = jounce;
                dyn.previousJounce = jounce;
                // The wheel's spin under drive, brake and the ground's answer.
                const float moi = std::max(1e-3f, sim.wheel.moi);
                // A tire force that pushes the body forward slows the wheel by force times radius,
                // and one that drags the body speeds it up.
                float omega = dyn.rotationSpeed + (dyn.driveTorque - longitudinal * sim.wheel.radius) / moi * dt;
                const float brake = dyn.brakeTorque / moi * dt;
                // Braking stops at zero and cannot reverse the spin: at speed 2, a brake step of 5
                // gives 0, not -3. A wheel at rest stays at rest.
                omega = omega > 0.0f ? std::max(0.0f, omega - brake) : std::min(0.0f, omega + brake);
                // The factor is cut at 0 because a large damping rate times dt would otherwise
                // flip the spin's sign.
                dyn.rotationSpeed = omega * std::max(0.0f, 1.0f - sim.wheel.dampingRate * dt);
                // Results are optional, and wheels beyond the caller's array are simulated but not
                // written out.
                if (results != nullptr && w < results[v].nbWheelQueryResults && results[v].wheelQueryResults != nullptr)
                    results[v].wheelQueryResults[w] = wheelResult;
            }
            // Applying an impulse in Bullet does not wake a sleeping body, so without this the
            // push would have no effect on one. A body outside a scene is left as it is.
            if (pushed && bodyImpl.scene != nullptr)
                body.activate(true);
        }
    }
}

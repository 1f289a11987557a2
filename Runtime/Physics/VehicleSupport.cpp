// Vehicle support: the registry, the per-step update before the simulation, the suspension-ray
// pre-filter and the wheel colliders' offsets and sprung masses.
#include "Runtime/Physics/VehicleSupport.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
    // Keeps the registry of kit vehicles and runs them through one step. A vehicle's index is its
    // slot in arrays that run in parallel, and the same index is held by its body and stamped into
    // the query filter data of its shapes and wheels. The step first works off the dirty set that
    // asks for such stamps, then enlarges the ray buffers if wheels were added, casts the
    // suspension rays and lets the vehicle update read their hits. CreateVehicleResources has to
    // come before RegisterVehicle, which refuses to work without a scene. Slots are emptied but
    // not reused until ReleaseVehicleResources clears the registry, so an index keeps its meaning
    // in between.
    constexpr uint32_t kReserved = 256;
    // Capacity made before a wheel is registered; UpdateVehicles replaces the buffers once more
    // rays than this are needed.
    constexpr uint32_t kInitialRaycasts = 128;

    // One block: this header, then capacity ray results.
    struct RaycastBuffers
    {
        // Points into the same block, just past the header, so freeing the header frees the
        // results too.
        PhysicsKit::RaycastQueryResult* results;
        PhysicsKit::BatchQueryPreFilterShader preFilter;
        uint32_t reserved[2];
        uint32_t capacity;
    };

    // vehicles, wheelResults and wheelStorage are indexed alike. A forgotten vehicle leaves a null
    // in vehicles while its entries in the other two stay, so the later slots do not move.
    struct VehicleState
    {
        std::vector<PhysicsKit::VehicleWheels*> vehicles;
        std::vector<PhysicsKit::VehicleWheelQueryResult> wheelResults;
        // The wheel results' storage; a moved vector keeps its buffer, so the pointers hold.
        std::vector<std::vector<PhysicsKit::WheelQueryResult>> wheelStorage;
        // dirty and dirtyBits describe one set: the list is what the update walks, the bits tell
        // in constant time whether an index is queued already.
        std::vector<int32_t> dirty;
        std::vector<uint32_t> dirtyBits;
        RaycastBuffers* buffers = nullptr;
        // Sum of the wheel counts of the vehicles still registered, at one suspension ray per
        // wheel.
        uint32_t wheelsNeeded = 0;
        PhysicsKit::BatchQuery* batchQuery = nullptr;
        PhysicsKit::VehicleDrivableSurfaceToTireFrictionPairs* friction = nullptr;
        PhysicsKit::Scene* scene = nullptr;
    };

    VehicleState& State()
    {
        static VehicleState s_State;
        return s_State;
    }

    RaycastBuffers* AllocateVehicleRaycastBuffers(uint32_t capacity)
    {
        // The batch query writes into a plain array, so header and results are sized together and
        // share one allocation and one free.
        const size_t size = sizeof(RaycastBuffers) + sizeof(PhysicsKit::RaycastQueryResult) * capacity;
        void* block = ORVIX_MALLOC_ALIGNED(kMemPhysics, size, 16);
        if (block == nullptr)
            return nullptr;
        RaycastBuffers* buffers = static_cast<RaycastBuffers*>(block);
        // With 8-byte pointers the header takes 32 bytes (28 rounded up), a multiple of 16, so the
        // results keep the block's 16-byte alignment.
        buffers->results = reinterpret_cast<PhysicsKit::RaycastQueryResult*>(static_cast<uint8_t*>(block) + sizeof(RaycastBuffers));
        // The block is raw memory: the results are constructed in place before the query gets to
        // see them.
        for (uint32_t i = 0; i < capacity; ++i)
            new (&buffers->results[i]) PhysicsKit::RaycastQueryResult();
        buffers->preFilter = &VehicleRaycastPreFilter;
        buffers->reserved[0] = buffers->reserved[1] = 0;
        buffers->capacity = capacity;
        return buffers;
    }

    // Both pointers end up null, so a second call does nothing and UpdateVehicles can tell that
    // there is nothing to cast rays with.
    void FreeBuffersAndQuery(VehicleState& state)
    {
        if (state.buffers != nullptr)
            ORVIX_FREE(kMemPhysics, state.buffers);
        state.buffers = nullptr;
        if (state.batchQuery != nullptr)
            state.batchQuery->release();
        state.batchQuery = nullptr;
    }

    // The previous buffers and query must be freed before the call, since both pointers are
    // overwritten here. When the allocation fails or there is no scene, no query is made and
    // UpdateVehicles stops before the rays.
    void MakeBuffersAndQuery(VehicleState& state, uint32_t capacity)
    {
        state.buffers = AllocateVehicleRaycastBuffers(capacity);
        if (state.buffers == nullptr || state.scene == nullptr)
            return;
        PhysicsKit::BatchQueryDesc desc;
        desc.maxRaycasts = capacity;
        desc.raycastResults = state.buffers->results;
        desc.preFilterShader = &VehicleRaycastPreFilter;
        state.batchQuery = PhysicsKit::CreateBatchQuery(*state.scene, desc);
    }

    // Word 2 keeps its low half; the upper half names the vehicle (index + 1).
    uint32_t StampWord2(uint32_t word2, int32_t index)
    {
        // The + 1 keeps 0 free for "no vehicle": index 2 turns 0x00050010 into 0x00030010, and
        // index 0 is stamped as 1. With 16 bits for the name, 65534 is the largest index that
        // fits.
        return (word2 & 0xFFFFu) | (static_cast<uint32_t>(index + 1) << 16);
    }

    void GrowDirtyBits(VehicleState& state, size_t count)
    {
        // Rounded up to whole words with a floor of 8: 256 vehicles need 8 words, 257 need 9. The
        // vector is not shrunk here, so bits set earlier survive.
        const size_t words = std::max<size_t>(kReserved / 32, (count + 31) / 32);
        if (state.dirtyBits.size() < words)
            state.dirtyBits.resize(words, 0);
    }
}

void WheelCollider::Create(Rigidbody* ignoreRigidbody)
{
    if (GetShape() != nullptr)
        DestroyShape();
    // The y scale alone sizes the wheel, as it does in SetupVehicleWheelOffsets, so the sphere and
    // the offsets agree on the radius.
    const float scale = std::fabs(GetTransformRef().GetLossyScale().y);
    // A radius of 0.5 under a y scale of -2 gives 1. The floor keeps a zero scale or radius from
    // making a sphere of no size.
    CreateWithGeometry(PhysicsKit::Geometry::Sphere(std::max(1e-5f, std::fabs(m_Radius * scale))), ignoreRigidbody);
    if (PhysicsKit::Shape* shape = GetShape())
    {
        // Clears one bit and keeps the others, so the shape can still be hit by queries while it
        // takes no part in contacts.
        shape->setFlags(shape->getFlags() & ~static_cast<uint32_t>(PhysicsKit::eSIMULATION_SHAPE));
        NotifyRigidbodyMassChanged();
    }
}

// The wheels hold this collider as a raw user pointer, which UpdateVehicleSprungMasses casts and
// follows. It is cleared in each registered vehicle that names it before the base class takes the
// collider down.
void WheelCollider::CleanupBeforeDestroy()
{
    for (PhysicsKit::VehicleWheels* vehicle : State().vehicles)
        if (vehicle != nullptr)
            for (uint32_t wheel = 0; wheel < vehicle->getNbWheels(); ++wheel)
                if (vehicle->getWheelsDynData().getUserData(wheel) == this)
                    vehicle->getWheelsDynData().setUserData(wheel, nullptr);
    Super::CleanupBeforeDestroy();
}

void CreateVehicleResources(PhysicsKit::Scene& scene)
{
    VehicleState& state = State();
    // Has to be set before MakeBuffersAndQuery, which makes no batch query without a scene.
    state.scene = &scene;
    state.vehicles.reserve(kReserved);
    state.wheelResults.reserve(kReserved);
    state.dirty.reserve(kReserved);
    GrowDirtyBits(state, kReserved);
    state.wheelsNeeded = 0;
    MakeBuffersAndQuery(state, kInitialRaycasts);
    state.friction = PhysicsKit::VehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
    if (state.friction != nullptr)
    {
        // One tire type by one surface type: the table has a single entry, filed under a null
        // material as surface type 0.
        const PhysicsKit::Material* materials[1] = { nullptr };
        const uint32_t types[1] = { 0 };
        state.friction->setup(1, 1, materials, types);
    }
}

void ReleaseVehicleResources()
{
    // The bodies' actors must still exist at this point, because each body is found through its
    // vehicle's actor.
    VehicleState& state = State();
    FreeBuffersAndQuery(state);
    if (state.friction != nullptr)
        state.friction->release();
    state.friction = nullptr;
    for (PhysicsKit::VehicleWheels* vehicle : state.vehicles)
        if (vehicle != nullptr)
        {
            // The body outlives the registry here: it must not reach the released vehicle.
            if (Rigidbody* body = static_cast<Rigidbody*>(vehicle->getRigidDynamicActor()->userData))
                body->SetKitVehicle(nullptr, -1);
            // Comes after the body has been told, since the vehicle is what leads to the actor and
            // the body.
            vehicle->release();
        }
    state.wheelStorage.clear();
    state.vehicles.clear();
    state.wheelResults.clear();
    state.dirty.clear();
    // The bits are zeroed but keep their size, unlike the emptied vectors, so the set can be used
    // again at once.
    std::fill(state.dirtyBits.begin(), state.dirtyBits.end(), 0u);
    state.wheelsNeeded = 0;
    // From here on RegisterVehicle returns -1 until resources are created again.
    state.scene = nullptr;
}

void FreeVehicleContainers()
{
    // Swapping with an empty temporary gives the memory back, which clear() does not do. The
    // vehicles themselves are not released here, so ReleaseVehicleResources has to run first.
    VehicleState& state = State();
    std::vector<PhysicsKit::VehicleWheels*>().swap(state.vehicles);
    std::vector<PhysicsKit::VehicleWheelQueryResult>().swap(state.wheelResults);
    std::vector<std::vector<PhysicsKit::WheelQueryResult>>().swap(state.wheelStorage);
    std::vector<int32_t>().swap(state.dirty);
    std::vector<uint32_t>().swap(state.dirtyBits);
}

int32_t RegisterVehicle(Rigidbody& body, PhysicsKit::VehicleWheels& vehicle)
{
    VehicleState& state = State();
    // Nothing has been stored at this point, so after a -1 the vehicle still belongs to the
    // caller.
    if (state.scene == nullptr)
        return -1;
    // New vehicles go to the end even when an earlier slot is empty: with three slots, one of them
    // null, the next index is 3.
    const int32_t index = static_cast<int32_t>(state.vehicles.size());
    const uint32_t wheels = vehicle.getNbWheels();
    state.wheelStorage.emplace_back(wheels);
    PhysicsKit::VehicleWheelQueryResult results;
    // The kit gets a bare pointer to the storage, so the inner vector must not be resized after
    // this.
    results.wheelQueryResults = state.wheelStorage.back().data();
    results.nbWheelQueryResults = wheels;
    state.vehicles.push_back(&vehicle);
    state.wheelResults.push_back(results);
    GrowDirtyBits(state, state.vehicles.size());
    state.wheelsNeeded += wheels;
    body.SetKitVehicle(&vehicle, index);
    // The shapes carry no stamp for this index yet. Without the mark the vehicle's rays would not
    // recognise its own shapes.
    MarkVehicleDirty(index);
    return index;
}

void ForgetVehicleOfBody(Rigidbody& body)
{
    VehicleState& state = State();
    const int32_t index = body.GetVehicleIndex();
    // The slot must still hold this body's own vehicle, so a stale index cannot release a vehicle
    // registered by another body.
    if (index >= 0 && static_cast<size_t>(index) < state.vehicles.size() && state.vehicles[static_cast<size_t>(index)] == body.GetKitVehicle())
    {
        PhysicsKit::VehicleWheels* vehicle = state.vehicles[static_cast<size_t>(index)];
        // The wheel count is read before the release. The min keeps the unsigned sum from wrapping
        // below zero.
        state.wheelsNeeded -= std::min(state.wheelsNeeded, vehicle->getNbWheels());
        vehicle->release();
        // Emptied and not erased: erasing would shift the later vehicles away from the indices
        // held by their bodies and stamped into their filter data.
        state.vehicles[static_cast<size_t>(index)] = nullptr;
        // A count of zero makes ForgetVehicleWheelShape pass over the slot.
        state.wheelResults[static_cast<size_t>(index)].nbWheelQueryResults = 0;
    }
    body.SetKitVehicle(nullptr, -1);
}

uint32_t GetRegisteredVehicleCount()
{
    return static_cast<uint32_t>(State().vehicles.size());
}

PhysicsKit::VehicleWheelQueryResult* GetVehicleWheelResults(int32_t index)
{
    VehicleState& state = State();
    // The pointer goes into a vector, so it may dangle after the next registration. An emptied
    // slot still gives a result, with a count of zero.
    return index >= 0 && static_cast<size_t>(index) < state.wheelResults.size() ? &state.wheelResults[static_cast<size_t>(index)] : nullptr;
}

uint32_t GetVehicleRaycastCapacity()
{
    const RaycastBuffers* buffers = State().buffers;
    return buffers != nullptr ? buffers->capacity : 0;
}

uint32_t GetVehicleDirtyBitCapacity()
{
    return static_cast<uint32_t>(State().dirtyBits.size() * 32);
}

void MarkVehicleDirty(int32_t index)
{
    // The index is not checked against the registry here; UpdateVehicles skips what it cannot
    // find.
    VehicleState& state = State();
    if (index < 0)
        return;
    GrowDirtyBits(state, static_cast<size_t>(index) + 1);
    uint32_t& word = state.dirtyBits[static_cast<size_t>(index) / 32];
    // Index 37 is bit 5 of word 1.
    const uint32_t bit = 1u << (static_cast<uint32_t>(index) % 32);
    if ((word & bit) != 0)
        return;
    word |= bit;
    state.dirty.push_back(index);
}

void ForgetVehicleWheelShape(const PhysicsKit::Shape* shape)
{
    if (shape == nullptr)
        return;
    // Compares addresses without following them and looks at all vehicles, since one shape can
    // carry the wheels of several.
    for (PhysicsKit::VehicleWheelQueryResult& results : State().wheelResults)
        for (uint32_t i = 0; i < results.nbWheelQueryResults; ++i)
        {
            PhysicsKit::WheelQueryResult& wheel = results.wheelQueryResults[i];
            if (wheel.tireContactShape != shape)
                continue;
            wheel.isInAir = true;
            wheel.tireContactShape = nullptr;
            wheel.tireContactActor = nullptr;
        }
}

PhysicsKit::QueryHitType VehicleRaycastPreFilter(PhysicsKit::FilterData queryData, PhysicsKit::FilterData shapeData, const void*, uint32_t, uint32_t&)
{
    const uint32_t queryVehicle = queryData.word2 >> 16, shapeVehicle = shapeData.word2 >> 16;
    // Equal upper halves mean the ray would hit its own vehicle. The test for 0 keeps unstamped
    // shapes, which are all 0, from being taken for one vehicle.
    if (queryVehicle == shapeVehicle && queryVehicle != 0)
        return PhysicsKit::QueryHitType::eNONE;
    if (queryData.word1 == 0 && queryData.word3 == 0)
        return PhysicsKit::QueryHitType::eNONE;
    // A wheel must not stand on a trigger, so the ray passes through it.
    const Collider* collider = Collider::FromFilterHandle(shapeData.word1);
    if (collider != nullptr && collider->SupportsTrigger() && collider->GetIsTrigger())
        return PhysicsKit::QueryHitType::eNONE;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // The low byte of word0 is used as the layer on both sides. A missing manager drops the layer
    // test alone. Bit 0x10 lies in the half of word2 that the index stamp leaves untouched, so it
    // still counts on stamped shapes.
    if ((manager != nullptr && manager->GetIgnoreLayerCollision(static_cast<int32_t>(queryData.word0 & 0xFFu), static_cast<int32_t>(shapeData.word0 & 0xFFu)))
        || IsCollisionPairIgnored(queryData, shapeData) || ((queryData.word2 | shapeData.word2) & 0x10u) != 0)
        return PhysicsKit::QueryHitType::eNONE;
    return PhysicsKit::QueryHitType::eBLOCK;
}

void PhysicsManager::UpdateVehicles(float dt)
{
    VehicleState& state = State();
    for (int32_t index : state.dirty)
    {
        uint32_t& word = state.dirtyBits[static_cast<size_t>(index) / 32];
        const uint32_t bit = 1u << (static_cast<uint32_t>(index) % 32);
        // Passes over an index beyond the registry and a slot emptied since it was queued.
        if ((word & bit) == 0 || static_cast<size_t>(index) >= state.vehicles.size() || state.vehicles[static_cast<size_t>(index)] == nullptr)
            continue;
        word &= ~bit;
        PhysicsKit::VehicleWheels& vehicle = *state.vehicles[static_cast<size_t>(index)];
        PhysicsKit::RigidDynamic* actor = vehicle.getRigidDynamicActor();
        const uint32_t count = actor->getNbShapes();
        PhysicsKit::Shape* batch[8];
        for (uint32_t start = 0; start < count; start += 8)
        {
            // Shapes are fetched eight at a time into a fixed array: 19 shapes come as 8, 8 and 3.
            const uint32_t got = actor->getShapes(batch, 8, start);
            for (uint32_t i = 0; i < got; ++i)
            {
                PhysicsKit::FilterData data = batch[i]->getQueryFilterData();
                data.word2 = StampWord2(data.word2, index);
                batch[i]->setQueryFilterData(data);
            }
        }
        PhysicsKit::VehicleWheelsSimData& sim = vehicle.getWheelsSimData();
        // The wheels' ray filter data gets the same stamp as the shapes. The pre-filter compares
        // the two, so stamping one side alone would let a wheel stand on its own car.
        for (uint32_t wheel = 0; wheel < sim.getNbWheels(); ++wheel)
        {
            PhysicsKit::FilterData data = sim.getSceneQueryFilterData(wheel);
            data.word2 = StampWord2(data.word2, index);
            sim.setSceneQueryFilterData(wheel, data);
        }
    }
    state.dirty.clear();
    // Skipped entries left their bits set. Were they to stay, MarkVehicleDirty would take those
    // indices for queued and not add them again.
    std::fill(state.dirtyBits.begin(), state.dirtyBits.end(), 0u);

    if (GetVehicleRaycastCapacity() < state.wheelsNeeded)
    {
        FreeBuffersAndQuery(state);
        // The spare 32 save a rebuild for the next few wheels: a need of 130 against a capacity of
        // 128 makes 162.
        MakeBuffersAndQuery(state, state.wheelsNeeded + 32);
    }
    if (state.vehicles.empty() || state.batchQuery == nullptr || state.buffers == nullptr || state.friction == nullptr || state.scene == nullptr)
        return;
    PhysicsKit::VehicleWheels* const* vehicles = state.vehicles.data();
    PhysicsKit::VehicleWheelQueryResult* results = state.wheelResults.data();
    uint32_t count = static_cast<uint32_t>(state.vehicles.size());
    // Slots emptied by a body going away are left out.
    std::vector<PhysicsKit::VehicleWheels*> live;
    // These are copies of the entries, but their pointers still lead to the registry's wheel
    // storage, so the update's results arrive where GetVehicleWheelResults finds them.
    std::vector<PhysicsKit::VehicleWheelQueryResult> liveResults;
    // The arrays are handed over as they are unless a slot is empty; then both are packed in the
    // same order, so vehicle and results still match.
    if (std::find(state.vehicles.begin(), state.vehicles.end(), nullptr) != state.vehicles.end())
    {
        for (size_t i = 0; i < state.vehicles.size(); ++i)
            if (state.vehicles[i] != nullptr)
            {
                live.push_back(state.vehicles[i]);
                liveResults.push_back(state.wheelResults[i]);
            }
        vehicles = live.data();
        results = liveResults.data();
        count = static_cast<uint32_t>(live.size());
        if (count == 0)
            return;
    }
    // The rays come first: the update that follows works from the hits they leave on the wheels.
    PhysicsKit::VehicleSuspensionRaycasts(*state.batchQuery, count, vehicles, state.buffers->capacity, state.buffers->results);
    PhysicsKit::VehicleUpdates(dt, state.scene->getGravity(), *state.friction, count, vehicles, results);
}

void Rigidbody::UpdateVehicleSprungMasses(PhysicsKit::VehicleWheels& vehicle, float mass)
{
    PhysicsKit::VehicleWheelsSimData& sim = vehicle.getWheelsSimData();
    const uint32_t wheels = vehicle.getNbWheels();
    std::vector<uint32_t> collected;
    std::vector<PhysicsKit::Vec3> offsets;
    collected.reserve(wheels);
    offsets.reserve(wheels);
    for (uint32_t wheel = 0; wheel < wheels; ++wheel)
    {
        // A disabled wheel carries nothing, so the mass is shared among the others. collected maps
        // a place in the packed arrays back to the wheel's index.
        if (sim.getIsWheelDisabled(wheel))
            continue;
        // Null once the collider has been destroyed; the offset stored last is then used.
        // Otherwise the offset is refreshed before it is read below.
        if (WheelCollider* collider = static_cast<WheelCollider*>(vehicle.getWheelsDynData().getUserData(wheel)))
            SetupVehicleWheelOffsets(*collider);
        collected.push_back(wheel);
        offsets.push_back(sim.getWheelCentreOffset(wheel));
    }
    const uint32_t n = static_cast<uint32_t>(collected.size());
    if (n == 0)
        return;
    std::vector<float> sprung(n, 0.0f);
    // The centre of mass is the origin because the wheel offsets are measured from it.
    PhysicsKit::VehicleComputeSprungMasses(n, offsets.data(), PhysicsKit::Vec3{ 0.0f, 0.0f, 0.0f }, mass, 1, sprung.data());
    // One negative share discards the whole split for an even one: 1200 over four wheels is 300
    // each.
    if (std::any_of(sprung.begin(), sprung.end(), [](float m) { return m < 0.0f; }))
        std::fill(sprung.begin(), sprung.end(), mass / static_cast<float>(n));
    for (uint32_t i = 0; i < n; ++i)
    {
        PhysicsKit::VehicleSuspensionData data = sim.getSuspensionData(collected[i]);
        // The floor keeps the sprung mass above zero.
        data.sprungMass = sprung[i] < 1e-5f ? 1e-5f : sprung[i];
        sim.setSuspensionData(collected[i], data);
    }
}

void SetupVehicleWheelOffsets(WheelCollider& wheel)
{
    Rigidbody* body = wheel.GetRigidbody();
    PhysicsKit::VehicleWheels* vehicle = body != nullptr ? body->GetKitVehicle() : nullptr;
    // The wheel index is a public field, so it is checked against the vehicle before it is used on
    // the simulation data.
    if (vehicle == nullptr || wheel.m_WheelIndex < 0 || static_cast<uint32_t>(wheel.m_WheelIndex) >= vehicle->getNbWheels() || body->GetActor() == nullptr)
        return;
    const uint32_t k = static_cast<uint32_t>(wheel.m_WheelIndex);
    const Transform& wheelTransform = *static_cast<Transform*>(wheel.GetGameObject().GetTransformPtr());
    const Transform& bodyTransform = *static_cast<Transform*>(body->GetGameObject().GetTransformPtr());
    const float sy = wheelTransform.GetLossyScale().y;
    const float radius = std::max(1e-5f, std::fabs(wheel.m_Radius * sy));
    const float distance = std::max(1e-5f, std::fabs(wheel.m_SuspensionDistance * sy));
    const float force = wheel.m_ForceAppPointDistance * std::fabs(sy);
    // The centre of mass is taken to the world without the transform's scale, as the actor's pose
    // has none.
    const Vector3f centreOfMass = bodyTransform.GetLocalToWorldMatrixNoScale().MultiplyPoint3(FromKit(body->GetActor()->getCMassLocalPose().p));
    // A difference of two world points, turned into the body's frame as a vector so that the
    // body's position does not enter. The wheel's own centre does get its transform's scale.
    const Vector3f offset = bodyTransform.GetWorldToLocalMatrixNoScale().MultiplyVector3(wheelTransform.TransformPoint(wheel.m_Center) - centreOfMass);
    PhysicsKit::VehicleWheelsSimData& sim = vehicle->getWheelsSimData();
    const Vector3f travel = FromKit(sim.getSuspTravelDirection(k));
    // With a distance of 0.3, a target of 0.5 moves the centre 0.15 along the travel, a target of
    // 1 leaves it in place and 0 moves it the full 0.3.
    const Vector3f centre = offset + travel * ((1.0f - wheel.m_SuspensionTargetPosition) * distance);
    // With a radius of 0.5 and a force distance of 0.2 the point lies 0.3 from the centre along
    // the travel; with 0 it lies a full radius away.
    const Vector3f point = centre + travel * (radius - force);
    sim.setWheelCentreOffset(k, ToKit(centre));
    sim.setTireForceAppPointOffset(k, ToKit(point));
    sim.setSuspForceAppPointOffset(k, ToKit(point));
}

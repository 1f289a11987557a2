// The cloth's setters, its kit cloth's life, the skinned input each frame, the write-back after
// the cloth step and the collision spheres from sphere and capsule colliders.
#include "Runtime/Physics/Cloth.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/ClothColliders.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsModule.h"

namespace
{
    // The largest finite float marks "no limit". The code tests for it with a plain less-than, so
    // a limited value has to be strictly smaller.
    constexpr float kNoLimit = 3.4028235e38f;
    const char* const kAtLeastZero = "value must be greater than or equal to 0";
    const char* const kAtMostOne = "value must be smaller than or equal to 1";
    const char* const kAboveZero = "value must be greater than 0";
    const char* const kAtLeastOne = "value must be greater than or equal to 1";

    void ReportValue(const char* message)
    {
        LogMessage(message, 0, "", 0, kError, 0);
    }

    // A value in [0, 1]: out-of-range values are corrected, NaN keeps the old value.
    float UnitRange(float value, float old)
    {
        // NaN needs its own test first: it compares false with both bounds and would otherwise be
        // returned and stored as if it were in range.
        if (std::isnan(value))
        {
            ReportValue(kAtLeastZero);
            return old;
        }
        if (value < 0.0f)
        {
            ReportValue(kAtLeastZero);
            return 0.0f;
        }
        if (value > 1.0f)
        {
            ReportValue(kAtMostOne);
            return 1.0f;
        }
        return value;
    }

    // Like UnitRange but without an upper bound: -2 becomes 0, 7 stays 7, and NaN returns the old
    // value.
    float NotNegative(float value, float old)
    {
        if (std::isnan(value))
        {
            ReportValue(kAtLeastZero);
            return old;
        }
        if (value < 0.0f)
        {
            ReportValue(kAtLeastZero);
            return 0.0f;
        }
        return value;
    }

    template<class T>
    T* Resolve(int32_t instanceID)
    {
        // ID 0 means no object. An object of another type also gives null through the cast, so
        // callers test one pointer for both cases.
        return instanceID != 0 ? dynamic_cast<T*>(Object::IDToPointerOrLoad(instanceID)) : nullptr;
    }

    // The stride is in bytes and may be larger than a Vector3f, because positions and normals sit
    // between other vertex data. The copy through memcpy puts no alignment demand on the buffer.
    Vector3f At(const uint8_t* base, int32_t stride, size_t index)
    {
        Vector3f v;
        std::memcpy(&v, base + static_cast<size_t>(stride) * index, sizeof(v));
        return v;
    }

    void Put(uint8_t* base, int32_t stride, size_t index, const Vector3f& v)
    {
        std::memcpy(base + static_cast<size_t>(stride) * index, &v, sizeof(v));
    }

    // Goes through the engine's vector type and back, so that an engine quaternion can turn a kit
    // vector.
    PhysicsKit::Vec3 Rotate(const Quaternionf& q, const PhysicsKit::Vec3& v)
    {
        return ToKit(RotateVectorByQuat(q, FromKit(v)));
    }
}

Cloth::Cloth(MemLabelId label)
    : Component(label)
    , m_BendingStiffness(0.0f)
    , m_StretchingStiffness(1.0f)
    , m_UseTethers(false)
    , m_UseGravity(true)
    , m_Damping(0.0f)
    , m_InertiaScale(1.0f)
    , m_Friction(0.5f)
    , m_CollisionMassScale(0.0f)
    , m_UseContinuousCollision(true)
    , m_UseVirtualParticles(false)
    , m_BoundsCenter(0.0f, 0.0f, 0.0f)
    , m_BoundsExtents(0.0f, 0.0f, 0.0f)
    , m_SolverFrequency(300)
    , m_SleepThreshold(0.1f)
    , m_KitCloth(nullptr)
    , m_ClothScene(nullptr)
    , m_Mesh(0)
    , m_ParticleCount(0)
    , m_RenderVertexCount(0)
    , m_VertexOutput(nullptr)
    , m_NormalOutput(nullptr)
    , m_OutputStride(0)
    , m_SimulatedPositionWeight(1.0f)
    , m_ResetRequested(false)
    , m_HasFixedParticles(false)
{
}

// Frees nothing of the kit: the kit cloth and its fabric are raw pointers given back by
// ReleaseKitCloth, so CleanupBeforeDestroy has to run first.
Cloth::~Cloth() = default;

void Cloth::CleanupBeforeDestroy()
{
    // Comes before the base cleanup because the release still looks up the renderer through the
    // game object to clear its link.
    ReleaseKitCloth();
    Super::CleanupBeforeDestroy();
}

// Null when there is no game object, no component of that class, or one that doesn't implement
// ClothRenderer. The result isn't cached, so each caller sees the present state.
ClothRenderer* Cloth::GetRenderer() const
{
    GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? dynamic_cast<ClothRenderer*>(owner->FindComponentDerived(ClothRenderer::kClassID)) : nullptr;
}

// As in the other setters, the value is stored even without a kit cloth; ApplyAllSettings hands it
// over once Initialize has made one.
void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = UnitRange(value, m_BendingStiffness);
    if (m_KitCloth == nullptr)
        return;
    // The phase's present config is read first so that only its stiffness changes and its other
    // fields are kept.
    PhysicsKit::ClothStretchConfig config = m_KitCloth->getStretchConfig(PhysicsKit::ClothFabricPhaseType::eBENDING);
    config.stiffness = m_BendingStiffness;
    m_KitCloth->setStretchConfig(PhysicsKit::ClothFabricPhaseType::eBENDING, config);
}

void Cloth::SetStretchingStiffness(float value)
{
    if (std::isnan(value))
        ReportValue(kAboveZero);
    else if (value <= 0.0f)
    {
        // Zero stiffness would let the cloth fall apart; the weakest stiffness is kept instead.
        ReportValue(kAboveZero);
        // The smallest normal positive float, so the stored value stays above zero and passes this
        // same check when ApplyAllSettings sends it again.
        m_StretchingStiffness = FLT_MIN;
    }
    else if (value > 1.0f)
    {
        ReportValue(kAtMostOne);
        m_StretchingStiffness = 1.0f;
    }
    else
        m_StretchingStiffness = value;
    if (m_KitCloth == nullptr)
        return;
    // Stretching covers both the vertical and the horizontal phase; bending has its own phase and
    // setter.
    for (PhysicsKit::ClothFabricPhaseType phase : { PhysicsKit::ClothFabricPhaseType::eVERTICAL, PhysicsKit::ClothFabricPhaseType::eHORIZONTAL })
    {
        PhysicsKit::ClothStretchConfig config = m_KitCloth->getStretchConfig(phase);
        config.stiffness = m_StretchingStiffness;
        m_KitCloth->setStretchConfig(phase, config);
    }
}

void Cloth::SetUseTethers(bool value)
{
    // The wish is stored as given, while the kit cloth gets stiffness 1 only if some particle is
    // fixed, since a tether needs an anchor. m_HasFixedParticles is set by Initialize, so this has
    // to be sent again after it, which ApplyAllSettings does.
    m_UseTethers = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setTetherConfig(PhysicsKit::ClothTetherConfig{ m_UseTethers && m_HasFixedParticles ? 1.0f : 0.0f, 1.0f });
}

void Cloth::SetUseGravity(bool value)
{
    // The kit flag has the opposite sense: it disables gravity, hence the negation.
    m_UseGravity = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setActorFlag(PhysicsKit::eDISABLE_GRAVITY, !m_UseGravity);
}

void Cloth::SetDamping(float value)
{
    m_Damping = UnitRange(value, m_Damping);
    if (m_KitCloth != nullptr)
        m_KitCloth->setDampingCoefficient(PhysicsKit::Vec3{ m_Damping, m_Damping, m_Damping });
}

void Cloth::SetInertiaScale(float value)
{
    m_InertiaScale = value;
    if (m_KitCloth == nullptr)
        return;
    m_KitCloth->setLinearInertiaScale(PhysicsKit::Vec3{ value, value, value });
    m_KitCloth->setAngularInertiaScale(PhysicsKit::Vec3{ value, value, value });
}

void Cloth::SetFriction(float value)
{
    m_Friction = UnitRange(value, m_Friction);
    if (m_KitCloth != nullptr)
        m_KitCloth->setFrictionCoefficient(m_Friction);
}

void Cloth::SetCollisionMassScale(float value)
{
    m_CollisionMassScale = NotNegative(value, m_CollisionMassScale);
    if (m_KitCloth != nullptr)
        m_KitCloth->setCollisionMassScale(m_CollisionMassScale);
}

void Cloth::SetUseContinuousCollision(bool value)
{
    m_UseContinuousCollision = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setClothFlag(PhysicsKit::eCLOTH_SWEPT_CONTACT, value);
}

void Cloth::SetUseVirtualParticles(bool value)
{
    m_UseVirtualParticles = value;
    if (m_KitCloth == nullptr)
        return;
    // One weight triple shared by all virtual particles. Equal thirds put each one at the centre
    // of its triangle.
    const PhysicsKit::Vec3 weights[1] = { PhysicsKit::Vec3{ 0.33333334f, 0.33333334f, 0.33333334f } };
    if (!value)
    {
        // A count of zero removes the virtual particles that an earlier call may have set.
        m_KitCloth->setVirtualParticles(0, nullptr, 1, weights);
        return;
    }
    std::vector<uint32_t> indices;
    // Each triangle takes four entries, three particle indices and one weight index: 12 triangle
    // indices are 4 triangles and give 16 entries.
    indices.reserve(m_Triangles.size() / 3 * 4);
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        indices.push_back(m_Triangles[t]);
        indices.push_back(m_Triangles[t + 1]);
        indices.push_back(m_Triangles[t + 2]);
        // Index into the weights array, which has a single entry, so it is 0 for each triangle.
        indices.push_back(0);
    }
    m_KitCloth->setVirtualParticles(static_cast<uint32_t>(m_Triangles.size() / 3), indices.data(), 1, weights);
}

void Cloth::SetSolverFrequency(uint32_t value)
{
    // The value is unsigned, so zero is the one value below the minimum of 1.
    if (value == 0)
    {
        ReportValue(kAtLeastOne);
        value = 1;
    }
    m_SolverFrequency = value;
    if (m_KitCloth != nullptr)
        m_KitCloth->setSolverFrequency(static_cast<float>(value));
}

void Cloth::SetSleepThreshold(float value)
{
    m_SleepThreshold = NotNegative(value, m_SleepThreshold);
    if (m_KitCloth != nullptr)
        m_KitCloth->setSleepLinearVelocity(m_SleepThreshold);
}

// Sends each stored setting to a newly made kit cloth. Stored values that went through a checking
// setter are already in range, so passing them through it again leaves them unchanged. Initialize
// calls this last, when the triangles and m_HasFixedParticles, which two of the setters read, are
// final.
void Cloth::ApplyAllSettings()
{
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetUseTethers(m_UseTethers);
    if (m_KitCloth != nullptr)
        m_KitCloth->setActorFlag(PhysicsKit::eDISABLE_GRAVITY, !m_UseGravity);
    SetDamping(m_Damping);
    if (m_KitCloth != nullptr)
    {
        m_KitCloth->setLinearInertiaScale(PhysicsKit::Vec3{ m_InertiaScale, m_InertiaScale, m_InertiaScale });
        m_KitCloth->setAngularInertiaScale(PhysicsKit::Vec3{ m_InertiaScale, m_InertiaScale, m_InertiaScale });
    }
    SetFriction(m_Friction);
    SetCollisionMassScale(m_CollisionMassScale);
    if (m_KitCloth != nullptr)
        m_KitCloth->setClothFlag(PhysicsKit::eCLOTH_SWEPT_CONTACT, m_UseContinuousCollision);
    SetUseVirtualParticles(m_UseVirtualParticles);
    SetSolverFrequency(m_SolverFrequency);
    SetSleepThreshold(m_SleepThreshold);
}

// May be called at any time, also with no kit cloth, and leaves the object ready for another
// Initialize. Settings, coefficients and collider lists are kept.
void Cloth::ReleaseKitCloth()
{
    if (m_KitCloth != nullptr)
    {
        // The fabric is fetched first because the cloth can't be asked for it after its release.
        // The cloth goes before the fabric it was built on.
        PhysicsKit::ClothFabric* fabric = m_KitCloth->getFabric();
        m_KitCloth->release();
        if (fabric != nullptr)
            fabric->release();
        m_KitCloth = nullptr;
    }
    m_ClothScene = nullptr;
    // The link is cleared only if it still names this cloth, so a link to another cloth on the
    // same renderer survives.
    if (ClothRenderer* renderer = GetRenderer())
        if (renderer->GetClothLink() == this)
            renderer->SetClothLink(nullptr);
    m_ParticleCount = 0;
    m_RenderVertexCount = 0;
    m_CapsulePairs.clear();
}

// Rebuilds one normal per particle from m_ParticlePositions and m_Triangles. Initialize uses it on
// the extracted mesh, and WriteBackSimulation after storing the new positions.
void Cloth::ComputeParticleNormals()
{
    m_ParticleNormals.assign(m_ParticlePositions.size(), Vector3f(0.0f, 0.0f, 0.0f));
    const std::vector<Vector3f>& p = m_ParticlePositions;
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const uint16_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        // A triangle naming a particle outside the array is left out, which keeps the reads and
        // the sums below within bounds.
        if (a >= p.size() || b >= p.size() || c >= p.size())
            continue;
        // The cross product isn't normalized, so larger triangles weigh more. For (0,0,0),
        // (1,0,0), (0,1,0) it is (0,0,1); with edges twice as long it is (0,0,4).
        const Vector3f n = Cross(p[b] - p[a], p[c] - p[a]);
        m_ParticleNormals[a] += n;
        m_ParticleNormals[b] += n;
        m_ParticleNormals[c] += n;
    }
    for (Vector3f& n : m_ParticleNormals)
    {
        const float length = Magnitude(n);
        // A particle without triangles, or whose normals cancel out, gets the zero vector instead
        // of a division by almost nothing.
        n = length <= 1e-5f ? Vector3f(0.0f, 0.0f, 0.0f) : n / length;
    }
}

// Needs a kit cloth. Bounds from (-1,0,0) to (3,2,0) give centre (1,1,0) and extents (2,1,0), so
// extents are half sizes.
void Cloth::RefreshBounds()
{
    PhysicsKit::Vec3 low, high;
    m_KitCloth->getWorldBounds(1.0f, low, high);
    m_BoundsCenter = (FromKit(low) + FromKit(high)) * 0.5f;
    m_BoundsExtents = (FromKit(high) - FromKit(low)) * 0.5f;
}

// Builds the kit cloth from the renderer's mesh: welded particles and triangles, then fabric,
// cloth, collision, scene and settings. Failure leaves m_KitCloth null, which callers must test
// afterwards; SetSkinnedVertices then tries again with its next input.
void Cloth::Initialize()
{
    // Starts from nothing, so a repeated call neither leaks the earlier cloth nor leaves it in the
    // scene.
    ReleaseKitCloth();
    ClothRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
    {
        LogMessage("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", 0, "", 0, kError, GetInstanceID());
        return;
    }
    renderer->SetClothLink(this);
    Mesh* mesh = renderer->GetClothMesh();
    if (mesh == nullptr)
        return;
    Mesh* stored = Resolve<Mesh>(m_Mesh);
    // Coefficients are indexed by particle and mean nothing on another mesh. With the same mesh,
    // or when the stored one no longer resolves, they are kept.
    if (stored != nullptr && stored != mesh)
        std::vector<ClothCoefficient>().swap(m_Coefficients);
    m_Mesh = mesh->GetInstanceID();

    // The remap gives the particle of each render vertex. Several render vertices may share one
    // particle, so the two counts differ and the remap has to be used between them.
    if (!ExtractCollisionData(*mesh, m_ParticlePositions, m_Triangles, m_VertexRemap))
    {
        LogMessage("Cannot initialize Cloth: Unable to extract collision mesh", 0, "", 0, kError, GetInstanceID());
        return;
    }
    // Degenerate triangles are overwritten by the last one and the same place is tested again.
    for (size_t t = 0; t + 2 < m_Triangles.size();)
    {
        const uint16_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        if (a == b || b == c || a == c)
        {
            // With triangles A, B, C and B degenerate, C takes B's place and the list shrinks to
            // A, C. If the last one is itself degenerate it is copied onto itself and cut off,
            // which ends the loop. Triangle order isn't kept.
            const size_t last = m_Triangles.size() - 3;
            m_Triangles[t] = m_Triangles[last];
            m_Triangles[t + 1] = m_Triangles[last + 1];
            m_Triangles[t + 2] = m_Triangles[last + 2];
            m_Triangles.resize(last);
            continue;
        }
        t += 3;
    }
    const uint32_t particleCount = static_cast<uint32_t>(m_ParticlePositions.size());
    ComputeParticleNormals();

    PhysicsKit::Scene* scene = GetOrCreateClothScene();
    PhysicsKit::Physics* physics = GetPhysicsKit();
    if (scene == nullptr || physics == nullptr)
        return;
    const Transform& root = renderer->GetClothRootBone();
    // The world gravity is turned into the root bone's frame before it is given to the fabric.
    const PhysicsKit::Vec3 gravity = Rotate(Inverse(root.GetRotation()), scene->getGravity());

    std::vector<PhysicsKit::ClothParticle> particles(particleCount);
    // Entries already present are kept and missing ones get the defaults, the largest float for
    // both distances, so such particles are free.
    m_Coefficients.resize(particleCount);
    m_HasFixedParticles = false;
    const Matrix3x3f rotationAndScale = root.GetWorldRotationAndScale();
    bool anyFree = false;
    for (uint32_t i = 0; i < particleCount; ++i)
    {
        m_ParticlePositions[i] = rotationAndScale.MultiplyVector3(m_ParticlePositions[i]);
        const Vector3f& p = m_ParticlePositions[i];
        const bool free = m_Coefficients[i].maxDistance > 0.0f;
        // The last value is the inverse weight: 0 holds a particle fixed and 1 lets it move. A
        // maxDistance of 0 gives 0, and 0.1 gives 1.
        particles[i] = PhysicsKit::ClothParticle{ p.x, p.y, p.z, free ? 1.0f : 0.0f };
        anyFree = anyFree || free;
        m_HasFixedParticles = m_HasFixedParticles || !free;
    }
    // This also catches a mesh without particles, so taking the address of particles[0] below is
    // valid.
    if (particleCount == 0 || !anyFree)
    {
        LogMessage("All cloth particles are fixed so the Cloth component is not initialized", 0, "", 0, kLog, GetInstanceID());
        return;
    }

    PhysicsKit::ClothMeshDesc desc;
    desc.points = particles.data();
    // Points and inverse masses are read from the same interleaved array, each stepping by a whole
    // ClothParticle.
    desc.pointStride = sizeof(PhysicsKit::ClothParticle);
    desc.pointCount = particleCount;
    desc.invMasses = &particles[0].invWeight;
    desc.invMassStride = sizeof(PhysicsKit::ClothParticle);
    desc.triangles = m_Triangles.data();
    // Three 16-bit indices of two bytes each, matching the flag set below.
    desc.triangleStride = 6;
    desc.triangleCount = static_cast<uint32_t>(m_Triangles.size() / 3);
    desc.flags = PhysicsKit::e16_BIT_INDICES;
    PhysicsKit::ClothFabric* fabric = PhysicsKit::ClothFabricCreate(*physics, desc, gravity, true);
    if (fabric == nullptr)
    {
        LogMessage("Cannot initialize Cloth: Could not create PhysX PxClothFabric", 0, "", 0, kError, GetInstanceID());
        return;
    }
    m_KitCloth = PhysicsKit::CreateCloth(*physics, PhysicsKit::Transform(), *fabric, particles.data(), 0);
    if (m_KitCloth == nullptr)
    {
        // Without a cloth the fabric has no owner: it goes now, and the next input tries again.
        LogMessage("Cannot initialize Cloth: Could not create the kit cloth", 0, "", 0, kError, GetInstanceID());
        fabric->release();
        return;
    }
    m_ParticleCount = particleCount;
    m_RenderVertexCount = static_cast<uint32_t>(m_VertexRemap.size());
    // Spheres and capsules are given to the cloth before it enters the scene, so its first step
    // already has them.
    SetupCollision();
    m_KitCloth->userData = this;
    PhysicsKit::AddCloth(*scene, *m_KitCloth);
    m_ClothScene = scene;
    // The earlier output buffers belong to an older input. With null here WriteBackSimulation does
    // nothing until SetSkinnedVertices supplies new ones.
    m_VertexOutput = nullptr;
    m_NormalOutput = nullptr;
    m_OutputStride = 0;
    RefreshBounds();
    ApplyAllSettings();
}

// Collects the distinct live sphere colliders of the pairs, then sends spheres and capsules. Later
// frames reuse this list, so a collider put into the pairs afterwards joins only when this runs
// again.
void Cloth::SetupCollision()
{
    if (m_KitCloth == nullptr)
        return;
    m_UsedSphereColliders.clear();
    m_UsedSphereColliders.reserve(2 * (m_SphereColliderPairs.size() + m_CapsuleColliders.size()));
    // A collider used in several pairs is listed once and so gives one shared sphere: pairs (5,6)
    // and (6,7) give 5, 6, 7.
    auto listed = [this](int32_t id) { return std::find(m_UsedSphereColliders.begin(), m_UsedSphereColliders.end(), id) != m_UsedSphereColliders.end(); };
    for (const ClothSphereColliderPair& pair : m_SphereColliderPairs)
    {
        if (Resolve<SphereCollider>(pair.first) != nullptr && !listed(pair.first))
            m_UsedSphereColliders.push_back(pair.first);
        if (Resolve<SphereCollider>(pair.second) != nullptr && !listed(pair.second))
            m_UsedSphereColliders.push_back(pair.second);
    }
    UpdateCollisionSpheres();
    // Spheres go before capsules, because a capsule is a pair of indices into the sphere list.
    m_KitCloth->setCollisionSpheres(m_CollisionSpheres.data(), static_cast<uint32_t>(m_CollisionSpheres.size()));
    // Forgets what an earlier kit cloth was given, so that the comparison in SendCapsules isn't
    // made against its pairs.
    m_CapsulePairs.clear();
    SendCapsules(m_CurrentPairs);
}

void Cloth::SendCapsules(const std::vector<std::pair<uint32_t, uint32_t>>& pairs)
{
    // Skips the work when nothing changed. The kit cloth's own count is compared too, so a
    // different number of capsules there leads to a resend even if the remembered pairs are equal.
    if (m_KitCloth == nullptr || (pairs == m_CapsulePairs && m_KitCloth->getNbCollisionCapsules() == pairs.size()))
        return;
    // Removes from the end, so the index passed is valid on each turn until none is left.
    while (m_KitCloth->getNbCollisionCapsules() != 0)
        m_KitCloth->removeCollisionCapsule(m_KitCloth->getNbCollisionCapsules() - 1);
    for (const std::pair<uint32_t, uint32_t>& pair : pairs)
        m_KitCloth->addCollisionCapsule(pair.first, pair.second);
    m_CapsulePairs = pairs;
}

// Recomputes m_CollisionSpheres and m_CurrentPairs from the colliders' present transforms without
// touching the kit cloth; the callers send both. Listed sphere colliders come first, then two
// spheres for each capsule collider.
void Cloth::UpdateCollisionSpheres()
{
    m_CollisionSpheres.clear();
    m_CurrentPairs.clear();
    ClothRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return;
    // The matrix leaves out the root's scale because the radii are already in world size and must
    // match the distances between centres.
    const Matrix4x4f toLocal = renderer->GetClothRootBone().GetWorldToLocalMatrixNoScale();
    // The sphere index of each used collider that still resolves; a dead one is skipped and the
    // later spheres move up.
    std::vector<std::pair<int32_t, uint32_t>> index;
    for (int32_t id : m_UsedSphereColliders)
        if (const SphereCollider* sphere = Resolve<SphereCollider>(id))
        {
            const Vector3f c = toLocal.MultiplyPoint3(SphereWorldCentre(*sphere));
            // The index is taken before the push. With colliders 5, 6, 7 and 6 gone, 5 gets sphere
            // 0 and 7 gets sphere 1.
            index.push_back({ id, static_cast<uint32_t>(m_CollisionSpheres.size()) });
            m_CollisionSpheres.push_back(PhysicsKit::ClothCollisionSphere{ c.x, c.y, c.z, ScaledSphereRadius(*sphere) });
        }
    auto find = [&index](int32_t id, uint32_t& out) {
        for (const auto& entry : index)
            if (entry.first == id)
            {
                out = entry.second;
                return true;
            }
        return false;
    };
    // Capsule pairs are rebuilt from the current list, so a skipped collider never leaves a pair
    // naming the wrong spheres.
    for (const ClothSphereColliderPair& pair : m_SphereColliderPairs)
    {
        uint32_t a = 0, b = 0;
        // Both ends must be live and different. A pair with one live collider makes no capsule,
        // but its sphere is still in the list.
        if (pair.first != pair.second && find(pair.first, a) && find(pair.second, b))
            m_CurrentPairs.push_back({ a, b });
    }
    for (int32_t id : m_CapsuleColliders)
    {
        const CapsuleCollider* capsule = Resolve<CapsuleCollider>(id);
        if (capsule == nullptr)
            continue;
        const ScaledCapsule size = ScaledCapsuleSize(*capsule);
        Matrix4x4f matrix;
        MultiplyMatrices3x4(toLocal, CapsuleWorldMatrix(*capsule), matrix);
        // The capsule matrix has its long axis on x, so the sphere centres lie half a length to
        // either side of the origin: length 3 gives x = 1.5 and -1.5.
        const Vector3f ends[2] = { matrix.MultiplyPoint3(Vector3f(size.length * 0.5f, 0.0f, 0.0f)), matrix.MultiplyPoint3(Vector3f(-size.length * 0.5f, 0.0f, 0.0f)) };
        const uint32_t first = static_cast<uint32_t>(m_CollisionSpheres.size());
        for (const Vector3f& end : ends)
            m_CollisionSpheres.push_back(PhysicsKit::ClothCollisionSphere{ end.x, end.y, end.z, size.radius });
        m_CurrentPairs.push_back({ first, first + 1 });
    }
}

// Takes a frame's skinned vertices, makes or remakes the kit cloth when needed, then updates its
// pose, constraints and collision. The buffers are remembered, and WriteBackSimulation writes into
// them after the step, so they must stay valid until then.
void Cloth::SetSkinnedVertices(void* vertices, void* normals, void*, int32_t stride)
{
    ClothRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return;
    Mesh* mesh = renderer->GetClothMesh();
    Mesh* stored = Resolve<Mesh>(m_Mesh);
    // Any change of mesh or vertex count makes the remap and particles stale. The missing kit
    // cloth is tested as well, so a failed start is repeated here.
    if (mesh == nullptr || mesh != stored || mesh->GetVertexCount() != m_RenderVertexCount || m_KitCloth == nullptr)
        Initialize();
    if (m_KitCloth == nullptr || vertices == nullptr || stride < static_cast<int32_t>(sizeof(Vector3f)))
        return;
    const uint8_t* input = static_cast<const uint8_t*>(vertices);
    const uint8_t* inputNormals = static_cast<const uint8_t*>(normals);
    // Limits the loops to vertices that have a remap entry, since each one looks up its particle
    // there.
    const size_t count = std::min(m_VertexRemap.size(), static_cast<size_t>(m_RenderVertexCount));

    const Transform& root = renderer->GetClothRootBone();
    Vector3f position;
    Quaternionf rotation;
    root.GetPositionAndRotation(position, rotation);
    const PhysicsKit::Transform pose = KitPose(position, rotation);
    m_KitCloth->setTargetPose(pose);

    if (m_ResetRequested || !IsWorldPlaying())
    {
        m_ResetRequested = false;
        if (PhysicsKit::ClothParticleData* data = m_KitCloth->lockParticleData())
        {
            // Works on a copy so that the inverse weights are kept; only the positions are
            // overwritten, and fixed particles stay fixed.
            std::vector<PhysicsKit::ClothParticle> copy(data->particles, data->particles + m_ParticleCount);
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f v = At(input, stride, i);
                PhysicsKit::ClothParticle& p = copy[m_VertexRemap[i]];
                p.x = v.x;
                p.y = v.y;
                p.z = v.z;
            }
            // The lock is given up before setParticles writes to the same cloth.
            data->unlock();
            m_KitCloth->setParticles(copy.data(), copy.data());
        }
        // The pose is set at once instead of being approached as a target, and interpolation is
        // cleared, so the jump isn't simulated as movement.
        m_KitCloth->setGlobalPose(pose);
        m_KitCloth->clearInterpolation();
    }

    const Vector3f scale = root.GetLossyScale();
    // Distances are single numbers, so a non-uniform scale is averaged: (1, 2, 3) gives 2.
    const float s = (scale.x + scale.y + scale.z) / 3.0f;
    // Each particle starts without a limit, which remains for a particle no render vertex maps to.
    std::vector<PhysicsKit::ClothParticleMotionConstraint> constraints(m_ParticleCount, PhysicsKit::ClothParticleMotionConstraint{ 0.0f, 0.0f, 0.0f, kNoLimit });
    bool constrained = false;
    for (size_t i = 0; i < count; ++i)
    {
        const uint16_t p = m_VertexRemap[i];
        const Vector3f v = At(input, stride, i);
        const float maxDistance = m_Coefficients[p].maxDistance;
        constraints[p] = PhysicsKit::ClothParticleMotionConstraint{ v.x, v.y, v.z, maxDistance };
        // Only real limits are scaled. Multiplying the largest float by a scale above 1 would
        // overflow to infinity. With s = 2, a maxDistance of 0.1 becomes a radius of 0.2.
        if (maxDistance < kNoLimit)
        {
            constraints[p].radius = s * maxDistance;
            constrained = true;
        }
    }
    // The constraints are also sent when the weight isn't 1, even if nothing is limited, because
    // WriteBackSimulation reads the skinned positions back from them for its blend.
    if (constrained || m_SimulatedPositionWeight != 1.0f)
        m_KitCloth->setMotionConstraints(constraints.data());
    else if (m_KitCloth->getNbMotionConstraints() != 0)
        m_KitCloth->setMotionConstraints(nullptr);

    bool separated = false;
    if (inputNormals != nullptr)
    {
        const Mesh* storedMesh = Resolve<Mesh>(m_Mesh);
        const float d = storedMesh != nullptr ? Magnitude(storedMesh->GetLocalAABB().m_Extent) : 0.0f;
        for (size_t i = 0; i < count; ++i)
        {
            const uint16_t p = m_VertexRemap[i];
            // The mesh extent caps the sphere size, so an unlimited maxDistance, which overflows
            // when doubled, still gives a finite length.
            const float length = std::min(d, 2.0f * m_Coefficients[p].maxDistance);
            // The sphere centre is moved this far behind the surface. With s = 1, d = 0.5,
            // maxDistance 0.1 and collisionSphereDistance 0.05, length is 0.2 and n is 0.25, so
            // the sphere ends 0.05 behind the skinned position.
            const float n = m_Coefficients[p].collisionSphereDistance + length;
            PhysicsKit::ClothParticleMotionConstraint& c = constraints[p];
            const Vector3f normal = At(inputNormals, stride, i);
            c.x -= normal.x * n;
            c.y -= normal.y * n;
            c.z -= normal.z * n;
            if (n < kNoLimit)
            {
                c.radius = s * length;
                separated = true;
            }
            else
                c.radius = length;
        }
    }
    // The array is reused from the motion constraints, which were already sent above. Without any
    // separated particle, constraints from an earlier frame are removed.
    if (separated)
        m_KitCloth->setSeparationConstraints(constraints.data());
    else if (m_KitCloth->getNbSeparationConstraints() != 0)
        m_KitCloth->setSeparationConstraints(nullptr);

    m_VertexOutput = static_cast<uint8_t*>(vertices);
    m_NormalOutput = static_cast<uint8_t*>(normals);
    m_OutputStride = stride;
    UpdateCollisionSpheres();
    if (!m_CollisionSpheres.empty())
        m_KitCloth->setCollisionSpheres(m_CollisionSpheres.data(), static_cast<uint32_t>(m_CollisionSpheres.size()));
    // Comes after the spheres were sent, since the pairs index that list.
    SendCapsules(m_CurrentPairs);
}

// Runs after the cloth step, copying each particle to all render vertices that share it. Normals
// are rebuilt only if the input had a normal buffer. Once the lock is taken, no path may return
// before the unlock.
void Cloth::WriteBackSimulation()
{
    if (m_VertexOutput == nullptr || m_KitCloth == nullptr)
        return;
    PhysicsKit::ClothParticleData* data = m_KitCloth->lockParticleData();
    if (data == nullptr)
        return;
    const size_t count = std::min(m_VertexRemap.size(), static_cast<size_t>(m_RenderVertexCount));
    std::vector<PhysicsKit::ClothParticleMotionConstraint> constraints;
    // At weight 1 the simulated position is used as it is, and the constraints needn't be read
    // back.
    const bool blend = m_SimulatedPositionWeight != 1.0f && m_KitCloth->getNbMotionConstraints() != 0;
    if (blend)
    {
        constraints.resize(m_ParticleCount);
        m_KitCloth->getMotionConstraints(constraints.data());
    }
    const float w = m_SimulatedPositionWeight;
    for (size_t i = 0; i < count; ++i)
    {
        const uint16_t p = m_VertexRemap[i];
        const PhysicsKit::ClothParticle& particle = data->particles[p];
        Vector3f position(particle.x, particle.y, particle.z);
        // With w = 0.25, a skinned x of 0 and a simulated x of 4 give 1.
        if (blend)
            position = Vector3f(constraints[p].x, constraints[p].y, constraints[p].z) * (1.0f - w) + position * w;
        // Stored before the normals are computed, because ComputeParticleNormals reads these
        // positions.
        m_ParticlePositions[p] = position;
        Put(m_VertexOutput, m_OutputStride, i, position);
    }
    if (m_NormalOutput != nullptr)
    {
        ComputeParticleNormals();
        for (size_t i = 0; i < count; ++i)
            Put(m_NormalOutput, m_OutputStride, i, m_ParticleNormals[m_VertexRemap[i]]);
    }
    data->unlock();
    RefreshBounds();
}

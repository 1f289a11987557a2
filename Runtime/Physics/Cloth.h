// The cloth: the mesh of the skinned renderer on its game object as kit cloth in the cloth scene.
// The welded vertices become particles, each frame's skinned vertices pin and limit them, sphere
// and capsule colliders push them, and after the cloth step the particles are written back into
// the renderer's vertex buffer. No class of this build derives from it, so no cloth is made.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/Math/Vector3f.h"

class Cloth;
class Mesh;
class Transform;

// What a cloth reads of the skinned mesh renderer on its game object (class 137): its mesh, its
// root bone, the cloth link the cloth sets and clears, and the upload after the cloth step.
class ClothRenderer
{
public:
    static constexpr int32_t kClassID = 137;
    virtual ~ClothRenderer() = default;
    virtual Mesh* GetClothMesh() const = 0;
    // The root bone when set, else the renderer's own transform.
    virtual Transform& GetClothRootBone() const = 0;
    virtual void SetClothLink(Cloth* cloth) = 0;
    virtual Cloth* GetClothLink() const = 0;
    // Maps the vertex buffer, copies the CPU-skinned vertices and updates the bounds.
    virtual void UploadSkinnedVertices() = 0;
};

// Two sphere colliders (instance IDs) joined as a capsule; one live collider gives one sphere.
struct ClothSphereColliderPair
{
    int32_t first = 0;
    int32_t second = 0;
};

struct ClothCoefficient
{
    // <= 0 fixes the particle to its skinned position; the largest float means no limit.
    float maxDistance = 3.4028235e38f;
    float collisionSphereDistance = 3.4028235e38f;
};

class Cloth : public Component
{
public:
    typedef Component Super;
    explicit Cloth(MemLabelId label);
    ~Cloth() override;

    void CleanupBeforeDestroy() override;

    // Each stores the (corrected) value and passes it on to the kit cloth; out-of-range values
    // and NaN are reported as errors.
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetUseTethers(bool value);
    void SetUseGravity(bool value);
    void SetDamping(float value);
    void SetInertiaScale(float value);
    void SetFriction(float value);
    void SetCollisionMassScale(float value);
    void SetUseContinuousCollision(bool value);
    void SetUseVirtualParticles(bool value);
    void SetSolverFrequency(uint32_t value);
    void SetSleepThreshold(float value);
    void ApplyAllSettings();

    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    float GetFriction() const { return m_Friction; }
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    uint32_t GetSolverFrequency() const { return m_SolverFrequency; }

    void Initialize();
    void SetSkinnedVertices(void* vertices, void* normals, void* tangents, int32_t stride);
    void WriteBackSimulation();
    void ReleaseKitCloth();
    void SetupCollision();
    void UpdateCollisionSpheres();
    void ComputeParticleNormals();

    std::vector<ClothCoefficient>& GetCoefficients() { return m_Coefficients; }
    std::vector<int32_t>& GetCapsuleColliders() { return m_CapsuleColliders; }
    std::vector<ClothSphereColliderPair>& GetSphereColliderPairs() { return m_SphereColliderPairs; }
    const std::vector<PhysicsKit::ClothCollisionSphere>& GetCollisionSpheres() const { return m_CollisionSpheres; }
    // The capsules as sphere index pairs, as last given to the kit cloth.
    const std::vector<std::pair<uint32_t, uint32_t>>& GetCapsulePairs() const { return m_CapsulePairs; }
    PhysicsKit::Cloth* GetKitCloth() const { return m_KitCloth; }
    uint32_t GetParticleCount() const { return m_ParticleCount; }
    uint32_t GetRenderVertexCount() const { return m_RenderVertexCount; }
    const std::vector<Vector3f>& GetParticlePositions() const { return m_ParticlePositions; }
    ClothRenderer* GetRenderer() const;
    const Vector3f& GetBoundsCenter() const { return m_BoundsCenter; }
    const Vector3f& GetBoundsExtents() const { return m_BoundsExtents; }

private:
    void RefreshBounds();
    // The capsule pairs of the current sphere list, sent again when they changed.
    void SendCapsules(const std::vector<std::pair<uint32_t, uint32_t>>& pairs);

    float m_BendingStiffness;
    float m_StretchingStiffness;
    bool m_UseTethers;
    bool m_UseGravity;
    float m_Damping;
    float m_InertiaScale;
    float m_Friction;
    float m_CollisionMassScale;
    bool m_UseContinuousCollision;
    bool m_UseVirtualParticles;
    Vector3f m_BoundsCenter;
    Vector3f m_BoundsExtents;
    uint32_t m_SolverFrequency;
    float m_SleepThreshold;
    std::vector<ClothCoefficient> m_Coefficients;
    std::vector<int32_t> m_CapsuleColliders;
    std::vector<ClothSphereColliderPair> m_SphereColliderPairs;
    std::vector<int32_t> m_UsedSphereColliders;
    std::vector<PhysicsKit::ClothCollisionSphere> m_CollisionSpheres;
    std::vector<std::pair<uint32_t, uint32_t>> m_CapsulePairs;
    std::vector<std::pair<uint32_t, uint32_t>> m_CurrentPairs;
    PhysicsKit::Cloth* m_KitCloth;
    PhysicsKit::Scene* m_ClothScene;
    int32_t m_Mesh;
    uint32_t m_ParticleCount;
    uint32_t m_RenderVertexCount;
    std::vector<uint16_t> m_VertexRemap;
    std::vector<uint16_t> m_Triangles;
    std::vector<Vector3f> m_ParticlePositions;
    std::vector<Vector3f> m_ParticleNormals;
    uint8_t* m_VertexOutput;
    uint8_t* m_NormalOutput;
    int32_t m_OutputStride;
    float m_SimulatedPositionWeight;
    bool m_ResetRequested;
    bool m_HasFixedParticles;
};

// The global manager of 3D physics: the settings stored in "mainData", the layer collision
// matrix, the rigidbodies' depth and interpolation lists, and the scene's filter shader.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Tarmic/ScriptCollision.h"

// A stored reference to a physics material, kept by instance ID.
struct PhysicMaterialReference
{
    int32_t instanceID = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
    static const char* GetTypeString() { return "PPtr<PhysicMaterial>"; }
};

class Collider;
class Rigidbody;
struct RigidbodyInterpolationInfo;

// One hit of a scene query, laid out like the script value type: 44 bytes where pointers are 32
// bits; the collider word is pointer-sized, so the record is 48 bytes on 64-bit builds.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;
    float distance;
    float u, v;
    Collider* collider;
};
static_assert(sizeof(RaycastHit) == 40 + sizeof(void*), "RaycastHit keeps the script layout");

// 0 the manager's m_QueriesHitTriggers, 1 ignore triggers, 2 hit them.
enum QueryTriggerInteraction : int32_t
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};

// The engine's query filter: layer mask, trigger handling, bodies that detect no collisions, an
// actor to skip; hits that start inside a shape are dropped.
class CastFilter : public PhysicsKit::QueryFilterCallback
{
public:
    CastFilter(PhysicsKit::QueryHitType hitType, const PhysicsKit::RigidActor* ignore, uint32_t layerMask, bool hitTriggers)
        : m_HitType(hitType), m_Ignore(ignore), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
    {
    }
    PhysicsKit::QueryHitType preFilter(const PhysicsKit::FilterData& filterData, const PhysicsKit::Shape& shape, const PhysicsKit::RigidActor& actor) override;
    PhysicsKit::QueryHitType postFilter(const PhysicsKit::FilterData& filterData, const PhysicsKit::QueryHit& hit) override;

private:
    PhysicsKit::QueryHitType m_HitType;
    const PhysicsKit::RigidActor* m_Ignore;
    uint32_t m_LayerMask;
    bool m_HitTriggers;
};

// Hit triggers from the interaction value.
bool QueriesHitTriggers(int32_t interaction);
void ConvertRaycastHit(const PhysicsKit::QueryHit& hit, RaycastHit& out);

class PhysicsManager : public GlobalGameManager, public PhysicsKit::SimulationEventCallback
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 55;
    static constexpr const char* kClassName = "PhysicsManager";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kLayerCount = 32;
    static constexpr int32_t kDepthListCount = 64;

    explicit PhysicsManager(MemLabelId label);
    ~PhysicsManager() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // The kit's wake and sleep reports carry nothing the engine uses.
    void onWake(PhysicsKit::Actor**, uint32_t) override {}
    void onSleep(PhysicsKit::Actor**, uint32_t) override {}
    // Reports are only recorded here; ProcessReports sends their messages after the write-back.
    void onContact(const PhysicsKit::ContactPairHeader& header, const PhysicsKit::ContactPair* pairs, uint32_t count) override;
    void onTrigger(PhysicsKit::TriggerPair* pairs, uint32_t count) override;
    void onConstraintBreak(PhysicsKit::ConstraintInfo* constraints, uint32_t count) override;

    // One fixed step: save poses, update vehicles, simulate, write back parents first, send the
    // reports.
    void FixedUpdate();
    // The registered vehicles: filter-data stamps, ray buffers, suspension rays and forces.
    void UpdateVehicles(float dt);
    void ResetInterpolation();
    void InterpolateRigidbodies();
    void ProcessReports();
    // The once-a-frame cloth hook: steps the cloth scene while it holds cloth and releases it
    // once it holds none.
    void UpdateCloth();
    void StepClothScene();
    // After the cloth step: the renderers of the frame's cloth upload their vertices.
    void FinishCloth();
    // While off, transform changes are not pushed back into the kit by colliders (and, for the
    // rigidbody flag, by rigidbodies).
    void SetColliderTransformNotifications(bool on) { m_ColliderNotifications = on; }
    bool GetRigidbodyNotifications() const { return m_RigidbodyNotifications; }
    double GetSimulatedTime() const { return m_SimulatedTime; }

    // Quiet trigger pairs of the collider (or of the rigidbody's colliders) start sending
    // "OnTriggerStay"; forgetting drops them from the quiet pairs.
    void StartTriggerStayForCollider(const Collider& collider);
    void StartTriggerStayForRigidbody(const Rigidbody& rigidbody);
    void ForgetTriggerPairsOfCollider(const Collider& collider);
    void ForgetTriggerPairsOfRigidbody(const Rigidbody& rigidbody);

    // Scene queries; a unit direction. Results stay valid until the next query of the kind.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask, int32_t interaction);
    const std::vector<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, int32_t interaction);
    const std::vector<Collider*>& OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask, int32_t interaction);

    const Vector3f& GetGravity() const { return m_Gravity; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int32_t GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    void SetEnableAdaptiveForce(bool value) { m_EnableAdaptiveForce = value; }
    bool GetColliderNotifications() const { return m_ColliderNotifications; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // Ignored while the kit is down; a value <= 0 is refused with a logged error.
    void SetDefaultContactOffset(float offset);
    // Kit material 0 from the default physics material, or the built-in values without one.
    void ApplyDefaultMaterial();
    // True when layers a and b do not collide; layers outside 0..31 are an error and collide.
    bool GetIgnoreLayerCollision(int32_t a, int32_t b) const;
    void SetIgnoreLayerCollision(int32_t a, int32_t b, bool ignore);

    // Rigidbodies by hierarchy depth, so poses are written back parents first; a depth above 62
    // is logged and shares list 63.
    void AddRigidbodyToDepthList(int32_t depth, ListNode<Rigidbody>& node);
    List<Rigidbody>& GetDepthList(int32_t depth) { return m_DepthLists[depth]; }
    List<RigidbodyInterpolationInfo>& GetInterpolationList() { return m_InterpolationList; }

    struct TriggerRecord
    {
        uint32_t status;
        Collider* trigger;
        Collider* other;
    };
    typedef std::pair<const PhysicsKit::Shape*, const PhysicsKit::Shape*> TriggerKey;
    typedef std::pair<Collider*, Collider*> TriggerValue;
    typedef std::map<TriggerKey, TriggerValue> TriggerMap;
    const TriggerMap& GetTriggerStayMap() const { return m_TriggerStayMap; }
    const TriggerMap& GetQuietTriggerMap() const { return m_QuietTriggerMap; }

private:
    void ApplyKitMaterialValues(float dynamicFriction, float staticFriction, float restitution);
    void ProcessTriggerEnterExit();
    void ProcessTriggerStay();
    void ProcessCollisions();
    void PrefetchReceivers(size_t record) const;
    void ProcessJointBreaks();
    void WriteBackPoses();

    Vector3f m_Gravity;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    float m_BounceThreshold;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    bool m_ColliderNotifications;
    PhysicMaterialReference m_DefaultMaterial;
    Object* m_DefaultMaterialObject;
    int32_t m_SolverIterationCount;
    std::vector<int32_t> m_ColliderClasses;
    bool m_RigidbodyClassPresent;
    std::vector<uint32_t> m_LayerCollisionMatrix;
    List<Rigidbody> m_DepthLists[kDepthListCount];
    List<RigidbodyInterpolationInfo> m_InterpolationList;
    bool m_RigidbodyNotifications;
    double m_SimulatedTime;
    std::vector<TriggerRecord> m_TriggerRecords;
    // The first m_CollisionRecordCount are this step's; the records are refilled step after step so
    // that their point lists keep their memory.
    std::vector<CollisionRecord> m_CollisionRecords;
    size_t m_CollisionRecordCount = 0;
    struct BrokenJoint
    {
        int32_t instanceID;
        float force;
    };
    std::vector<BrokenJoint> m_BrokenJoints;
    TriggerMap m_TriggerStayMap;
    TriggerMap m_QuietTriggerMap;
    std::vector<PhysicsKit::QueryHit> m_RaycastTouches;
    std::vector<PhysicsKit::QueryHit> m_OverlapTouches;
    std::vector<RaycastHit> m_RaycastHits;
    std::vector<Collider*> m_OverlapColliders;
    // The renderers whose cloth vertices this frame's FinishCloth uploads.
    std::vector<class ClothRenderer*> m_ClothSkinningData;
};

// The physics steps the player loop calls by name; each does nothing unless the physics kit is up
// (between a successful InitializePhysics and CleanupPhysics).
void PhysicsFixedUpdateCallback();
void PhysicsClothCallback();
void PhysicsInterpolationCallback();
void PhysicsPausedCallback();
void PhysicsResetInterpolationCallback();

// The manager in context slot 9, or null.
PhysicsManager* GetPhysicsManagerPtr();

// Report flags of both shapes, suppression of disabled, layer-ignored and pair-ignored
// collisions, touch reports only for triggers, continuous detection by the word-2 bits.
uint16_t SimulationFilterShader(uint32_t attributes0, PhysicsKit::FilterData data0, uint32_t attributes1, PhysicsKit::FilterData data1, uint16_t& pairFlags);
// True when the colliders the filter handles (word 1) name ignore each other.
bool IsCollisionPairIgnored(const PhysicsKit::FilterData& a, const PhysicsKit::FilterData& b);
// The kit filters a shape pair when it is found and again only after what the filter reads
// changed: the writers of the layer matrix and of the ignore sets call this, so that every pair is
// filtered again at its next collision. The fixed step also compares the manager in slot 9 and its
// matrix with those the pairs were last filtered under.
void FilterSettingsChanged();

void RegisterPhysicsClasses(class ClassRegistry& registry);

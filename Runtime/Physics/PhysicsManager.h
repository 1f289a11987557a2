// The global manager of 3D physics: the settings stored in "mainData", the layer collision
// matrix, the rigidbodies' depth and interpolation lists, and the scene's filter shader.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/Math/Vector3f.h"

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

class Rigidbody;
struct RigidbodyInterpolationInfo;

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

private:
    void ApplyKitMaterialValues(float dynamicFriction, float staticFriction, float restitution);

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
};

// The manager in context slot 9, or null.
PhysicsManager* GetPhysicsManagerPtr();

// Report flags of both shapes, suppression of disabled, layer-ignored and pair-ignored
// collisions, touch reports only for triggers, continuous detection by the word-2 bits.
uint16_t SimulationFilterShader(uint32_t attributes0, PhysicsKit::FilterData data0, uint32_t attributes1, PhysicsKit::FilterData data1, uint16_t& pairFlags);
// True when the colliders the filter handles (word 1) name ignore each other.
bool IsCollisionPairIgnored(const PhysicsKit::FilterData& a, const PhysicsKit::FilterData& b);

void RegisterPhysicsClasses(class ClassRegistry& registry);

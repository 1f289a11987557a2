// The project's 2D physics settings: gravity, solver iterations, the solver tunables, the query
// and callback options and the 32x32 layer collision matrix. Loaded from "mainData" into slot 16.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Math/Vector2f.h"

// A stored reference to a 2D physics material, kept by instance ID.
struct PhysicsMaterial2DReference
{
    int32_t instanceID = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
    static const char* GetTypeString() { return "PPtr<PhysicsMaterial2D>"; }
};

// The values the solver reads in place of fixed constants, filled from the settings.
struct Physics2DTunables
{
    float polygonRadius = 0.01f;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 0.13962635f;
    float maxTranslation = 100.0f;
    float maxTranslationSquared = 10000.0f;
    float maxRotation = 157.07964f;
    float maxRotationSquared = 24674.012f;
    float baumgarte = 0.2f;
    float toiBaumgarte = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 0.034906588f;
};

// The record the settings last filled; the contact listener reads the velocity threshold.
const Physics2DTunables& GetPhysics2DTunables();

class Physics2DSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 19;
    static constexpr const char* kClassName = "Physics2DSettings";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kLayerCount = 32;

    explicit Physics2DSettings(MemLabelId label);
    ~Physics2DSettings() override;

    int32_t GetClassIDVirtual() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CheckConsistency() override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Class initialisation: the field rename and the module's world.
    static void InitializeClass();
    static void CleanupClass();

    // True when layers a and b do not collide; layers outside 0..31 are a logged error, false.
    bool GetIgnoreLayerCollision(int32_t a, int32_t b) const;
    void SetIgnoreLayerCollision(int32_t a, int32_t b, bool ignore);
    // Gravity into the world; a non-zero gravity wakes dynamic bodies whose gravity scale is not 0.
    void ApplyToWorld();
    void ApplyTunables();

    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector2f& gravity) { m_Gravity = gravity; }
    int32_t GetVelocityIterations() const { return m_VelocityIterations; }
    int32_t GetPositionIterations() const { return m_PositionIterations; }
    float GetVelocityThreshold() const { return m_VelocityThreshold; }
    float GetMaxLinearCorrection() const { return m_MaxLinearCorrection; }
    float GetMinPenetrationForPenalty() const { return m_MinPenetrationForPenalty; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetQueriesStartInColliders() const { return m_QueriesStartInColliders; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    void SetQueriesStartInColliders(bool value) { m_QueriesStartInColliders = value; }
    void SetChangeStopsCallbacks(bool value) { m_ChangeStopsCallbacks = value; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

private:
    std::vector<uint32_t> m_LayerCollisionMatrix;
    PhysicsMaterial2DReference m_DefaultMaterial;
    Vector2f m_Gravity;
    int32_t m_VelocityIterations;
    int32_t m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;
    float m_MinPenetrationForPenalty;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;
    bool m_QueriesHitTriggers;
    bool m_QueriesStartInColliders;
    bool m_ChangeStopsCallbacks;
};

class ClassRegistry;

// The manager in slot 16, or null.
Physics2DSettings* GetPhysics2DSettingsPtr();
void RegisterPhysics2DClasses(ClassRegistry& registry);

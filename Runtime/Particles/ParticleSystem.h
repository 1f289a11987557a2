// The particle system component: its stored settings and sixteen modules, its particles, and the
// operations that start, stop and clear it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

class SizeModule;
class RotationModule;
class ColorModule;
class UVModule;
class VelocityModule;
class ForceModule;
class ExternalForcesModule;
class ClampVelocityModule;
class SizeBySpeedModule;
class RotationBySpeedModule;
class ColorBySpeedModule;
class CollisionModule;
class SubModule;

class ParticleSystem : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 198;
    static constexpr const char* kClassName = "ParticleSystem";
    static constexpr bool kIsAbstract = false;
    // The most particles a system reserves room for when it joins the update list.
    static constexpr size_t kMaxReservedParticles = 50000;

    explicit ParticleSystem(MemLabelId label);
    ~ParticleSystem() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Adds a ParticleSystemRenderer when the game object has none; a failure is logged.
    void AddRequiredComponents();

    void Play(bool allowPrewarm = true);
    void Stop();
    void Clear(bool finishUpdate);
    bool IsAlive() const;
    bool GetLoop() const { return m_ReadOnlyState->looping; }
    void SetEmissionEnabled(bool enabled);
    bool IsPlaying() const { return m_State->playing; }
    bool IsStopped() const { return m_State->stopped; }
    bool IsPaused() const { return !m_State->playing && !m_State->stopped; }

    ParticleSystemParticles& GetParticles() { return m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_StagingParticles; }
    size_t GetParticleCount() const { return m_Particles.GetParticleCount(); }
    // The texture sheet's tiles when that module is enabled, else 1 and 1.
    void GetTextureSheetTiles(int32_t& outTilesX, int32_t& outTilesY) const;

    bool SupportsProceduralMode() const;
    // A renderer drawing stretched billboards, or none, decides; then the two state flags.
    bool UsesProceduralMode() const;
    size_t EstimateMaxParticles() const;
    // The longest chain of start lifetimes through the sub-emitter slots, each system once.
    float MaxSubEmitterLifetime(float base) const;

    // Waits until no simulation job of any system runs. Main thread only.
    static void SyncJobs();

    // Membership of the update list.
    void AddToManager();
    void RemoveFromManager();
    int32_t GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int32_t index) { m_ManagerIndex = index; }

    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    const ParticleSystemState& GetState() const { return *m_State; }

    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const InitialModule& GetInitialModule() const { return m_InitialModule; }
    const ShapeModule& GetShapeModule() const { return m_ShapeModule; }
    const EmissionModule& GetEmissionModule() const { return m_EmissionModule; }
    SizeModule& GetSizeModule() const { return *m_SizeModule; }
    RotationModule& GetRotationModule() const { return *m_RotationModule; }
    ColorModule& GetColorModule() const { return *m_ColorModule; }
    UVModule& GetUVModule() const { return *m_UVModule; }
    VelocityModule& GetVelocityModule() const { return *m_VelocityModule; }
    ForceModule& GetForceModule() const { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() const { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() const { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() const { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() const { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() const { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() const { return *m_CollisionModule; }
    SubModule& GetSubModule() const { return *m_SubModule; }

    // The two mesh messages, forwarded to the shape module.
    static void InitializeClass();

private:
    float MaxSubEmitterLifetimeVisiting(float base, const ParticleSystem** visited, size_t& visitedCount, size_t capacity) const;
    ParticleConsistencyContext GetConsistencyContext() const;

    ParticleSystemParticles m_Particles;
    ParticleSystemParticles m_StagingParticles;
    ParticleSystemReadOnlyState* m_ReadOnlyState;
    ParticleSystemState* m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule;
    RotationModule* m_RotationModule;
    ColorModule* m_ColorModule;
    UVModule* m_UVModule;
    VelocityModule* m_VelocityModule;
    ForceModule* m_ForceModule;
    ExternalForcesModule* m_ExternalForcesModule;
    ClampVelocityModule* m_ClampVelocityModule;
    SizeBySpeedModule* m_SizeBySpeedModule;
    RotationBySpeedModule* m_RotationBySpeedModule;
    ColorBySpeedModule* m_ColorBySpeedModule;
    CollisionModule* m_CollisionModule;
    SubModule* m_SubModule;
    float m_JobDeltaTime;
    int32_t m_LastCollisionQuality;
    int32_t m_CollisionSkipPeriod;
    int32_t m_CollisionSkipCounter;
    int32_t m_RaycastBudget;
    int32_t m_ManagerIndex;
};

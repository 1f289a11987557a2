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
struct ParticleRenderData;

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
    const ParticleSystemParticles& GetParticles() const { return m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_StagingParticles; }
    size_t GetParticleCount() const { return m_Particles.GetParticleCount(); }
    // The texture sheet's tiles when that module is enabled, else 1 and 1.
    void GetTextureSheetTiles(int32_t& outTilesX, int32_t& outTilesY) const;

    // The render data of particles [from, to): their colours and sizes through the colour and size
    // modules, and their sheet places when the texture sheet module is enabled (or the sheet array
    // already exists). The particles themselves are not changed.
    void PrepareRenderData(const ParticleSystemParticles& particles, size_t from, size_t to, ParticleRenderData& data) const;

    bool SupportsProceduralMode() const;
    // A renderer drawing stretched billboards, or none, decides; then the two state flags.
    bool UsesProceduralMode() const;
    size_t EstimateMaxParticles() const;
    // The longest chain of start lifetimes through the sub-emitter slots, each system once.
    float MaxSubEmitterLifetime(float base) const;

    // Waits until no simulation job of any system runs and finishes the frame's update, unless the
    // frame's delta time is below 0.0001. Main thread only.
    static void SyncJobs();

    // The frame's two hooks: prepare every listed system and start the jobs; finish them and drop
    // the systems that stopped emitting and have no particles. The first reads the time manager.
    static void BeginUpdateAll();
    static void BeginUpdateAll(float dt);
    static void EndUpdateAll();
    // Shares the quality level's raycast budget among the systems that collide with the world.
    static void DistributeRaycastBudget(int32_t total);
    int32_t GetRaycastBudget() const { return m_RaycastBudget; }

    // Runs the system for t seconds at once and leaves it Paused. With restart it starts from an
    // empty, reseeded system and only the span whose particles are still alive is simulated.
    void Simulate(float t, bool restart);
    // Renderer visibility: an invisible procedural system empties and leaves the list, and is
    // rebuilt for the time it was away when seen again. The At forms take the current time.
    void BecameInvisible();
    void BecameVisible();
    void Cull();
    void CullAt(double now);
    void BecameVisibleAt(double now);

    // One system's road through a frame: the main-thread preparation, the simulation (the job body)
    // and the main-thread finish. Mode 0 uses the frame's steps, mode 1 the fixed step.
    void UpdatePrepare(float dt, int mode);
    void UpdateSimulation(float dt, int mode, bool procedural, int32_t raycastBudget);
    void UpdateFinish();
    void UpdateImmediate(float dt, int mode, bool procedural, int32_t raycastBudget);
    // Sets the clock for a prewarm of t seconds; false, logged, when float precision cannot step it.
    bool CalculatePrewarm(float t, float& outSpan);
    // A bound on the particle steps of the coming update, for the sub-emitter event buffer.
    size_t EstimateParticleSteps(float dt, int mode) const;
    // Takes the start delay out of t.
    void ConsumeStartDelay(float& t);
    // Moves the particles emitted outside an update into the main buffer.
    void FlushStagingParticles();

    // Sub-emitter triggers of particle i: its world position and velocity (plus animated velocity);
    // one trigger of one target, queued as an event for the end of the update.
    void GetParticleWorldPositionAndVelocity(size_t i, Vector3f& outPosition, Vector3f& outVelocity) const;
    void TriggerSubEmitter(EmissionProgress& progress, const SubEmitterCache& cache, int32_t kind, int32_t index, size_t i, float time,
        float deltaTime, float duration);
    // One pair of "OnParticleCollision" messages per distinct receiver of the previous frame's
    // collision events (this system's object first), in ascending instance-ID order; receivers no
    // longer alive are skipped. Main thread.
    void SendCollisionMessages();
    // Removes particle i (the last one moves into its place) after its death sub-emitters fire.
    void KillParticle(size_t index, size_t& count);
    // The window of a death or collision trigger: the target's bursts at its time 0.
    static constexpr float kSubEmitterTriggerWindow = 0.0001f;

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
    float GetStepDeltaTime(int mode, float dt) const;
    // Takes the transform's matrices and scale; the first update after Play also restarts the delay.
    void SyncEmitterTransform();
    void Tick(float s);
    void StepLoop(float step, bool procedural);
    void UpdateParticles(size_t from, float dt);
    void UpdateModulesIncremental(size_t from, size_t to, float dt);
    void AgeAndIntegrate(size_t from, float dt);
    void Emit(float t1, float dt, uint32_t total, uint32_t continuous, float remaining);
    size_t AddNewParticles(uint32_t count);
    void StartParticles(size_t first, float t1, float dt, uint32_t continuous, float remaining, const Matrix4x4f& emission,
        const EmissionProgress& progress);
    void RecordPendingEmission(float t1, float dt, uint32_t total, uint32_t continuous);
    void SpawnPendingEmissions();
    void UpdateBounds();
    const Matrix4x4f& GetEmissionMatrix(Matrix4x4f& scratch) const;
    void PrewarmOnPlay();
    size_t CacheSubEmitters();
    void ProcessSubEmitterEvents();
    void EmitFromSubEmitterEvent(const SubEmitterEvent& event);
    void EnsureSubEmitterActive();
    void ReleaseFrameData();
    static void UpdateJob(void* userData, uint32_t index);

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
    // What the update reads of the renderer, taken by the main-thread preparation (-1: none).
    int32_t m_RendererMode;
    float m_RendererVelocityScale;
    float m_RendererLengthScale;
    bool m_ProceduralBounds;
    bool m_WarnedDroppedEvents = false;
    bool m_WarnedSelfSubEmitter = false;
};

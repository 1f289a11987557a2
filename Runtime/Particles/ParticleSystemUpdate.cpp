// The frame's particle update: the two frame steps (begin and end), the jobs, and each system's preparation,
// sub-stepped simulation (emission, start and catch-up of new particles, ageing, integration), bounds
// and finish; prewarm, Simulate, the procedural rebuild and the culling of invisible systems.
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
    // Frames shorter than this do no particle work at all.
    constexpr float kMinFrameDeltaTime = 0.0001f;
    // Steps shorter than this freeze the system, bounds included.
    constexpr float kMinStep = 0.00001f;
    constexpr float kMaxStep = 0.03f;
    // StartParticles and SpawnPendingEmissions both draw the start speed from the particle's seed
    // with this salt. They must share it, or a particle built procedurally would get another speed
    // than a stepped one.
    constexpr uint32_t kStartSpeedSalt = 0x96AA4DE3u;
    // Upper limit of the event buffer one update reserves. The buffer does not grow during
    // simulation, so triggers beyond its capacity are dropped.
    constexpr size_t kMaxSubEmitterEvents = 1024;
    // The most steps one update takes. Stored settings (a huge playback speed with a short cycle)
    // could otherwise ask for more steps than would end; the time beyond is dropped.
    constexpr int64_t kMaxStepsPerUpdate = 1000000;

    // The current quality level's collision raycasts per frame; 4 without the quality settings.
    int32_t QualityRaycastBudget()
    {
        const QualitySettings* settings = GetQualitySettingsPtr();
        return settings != nullptr ? settings->GetCurrent().particleRaycastBudget : 4;
    }

    // The step of mode 1, of the prewarm arithmetic and of sub-emitter catch-up; 0.02 s stands in
    // when there is no time manager.
    float FixedDeltaTime()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    }

    // The delta time of the frame now running: the time manager's, or the last one the update was
    // given when there is none (tools and tests drive the update by hand).
    float CurrentFrameDeltaTime(const ParticleSystemManager& manager)
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetDeltaTime() : manager.frameDeltaTime;
    }

    double CurrentTime()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetCurTime() : 0.0;
    }

    float TimeSinceSceneLoad()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    }

    ParticleSystemRenderer* RendererOf(const ParticleSystem& system)
    {
        GameObject* gameObject = system.GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    }

    float MaxOf(const MinMaxCurve& curve)
    {
        float lo = 0.0f, hi = 0.0f;
        curve.FindMinMax(lo, hi);
        return hi;
    }

    // The sub-step of a frame: frames above 0.03 s are split into equal steps.
    float SplitStep(float dt)
    {
        // The division is rounded up, so that the steps are equal and none exceeds the limit: 0.1
        // s / 0.03 gives 3.33, hence 4 steps of 0.025 s.
        return dt > kMaxStep ? dt / std::ceil(dt / kMaxStep) : dt;
    }

    // Very long catch-ups take longer steps, never longer than a cycle.
    float StepFor(float accumulated, float step, float lengthInSec)
    {
        // The larger threshold must be tested first. With a cycle of 5 s, 1500 s pending takes
        // steps of 5 s, 250 s takes steps of 1 s, and from 100 s down the normal step returns. The
        // limit to one cycle matters because Tick takes off a single cycle per step.
        if (accumulated > 1000.0f)
            return std::min(10.0f, lengthInSec);
        if (accumulated > 100.0f)
            return std::min(1.0f, lengthInSec);
        return step;
    }

    // The job receives the address of the array, which must stay alive and unchanged until the
    // fence is synced; the callers pass arrays owned by the manager. Without a scheduler the jobs
    // run here in list order and the fence is not touched.
    void ScheduleSystems(JobFence& fence, ParticleArray<ParticleSystem*>& systems, JobForEachFunc job, int32_t flags)
    {
        if (systems.empty())
            return;
        if (!JobSchedulerExists())
        {
            for (size_t i = 0; i < systems.size(); ++i)
                job(&systems, uint32_t(i));
            return;
        }
        ScheduleJobParallelFor(fence, job, &systems, int32_t(systems.size()), nullptr, flags);
    }

    // Starting the long jobs first keeps a big system from being picked up last and holding up the
    // wait. The counts are read here before the jobs begin to change them.
    void SortLargestFirst(ParticleArray<ParticleSystem*>& systems)
    {
        std::stable_sort(systems.data(), systems.data() + systems.size(),
            [](const ParticleSystem* l, const ParticleSystem* r) { return l->GetParticleCount() > r->GetParticleCount(); });
    }

    void Append(ParticleArray<ParticleSystem*>& systems, ParticleSystem* system)
    {
        const size_t at = systems.size();
        systems.resize_uninitialized(at + 1);
        systems[at] = system;
    }

    // Waits for the frame's jobs and finishes every listed system.
    void FinishFrame(ParticleSystemManager& manager)
    {
        // Finishing touches particles, events and bounds, so no job may still be writing them.
        if (!manager.jobFence.IsEmpty())
            SyncFence(manager.jobFence);
        // Finishing a system can start its sub-emitter targets, which then join the manager. The
        // count taken beforehand keeps the loop from running on over such additions, and the
        // second test keeps the index valid should the list shrink.
        const size_t count = manager.GetCount();
        for (size_t i = 0; i < count && i < manager.GetCount(); ++i)
            manager.GetSystem(i).UpdateFinish();
        manager.collisionJobs.clear();
        manager.otherJobs.clear();
        manager.jobsInFlight = false;
    }
}

// Makes the particle buffers readable on the calling thread and, in a normal frame, finishes the
// update as well. Repeated calls are cheap, because the first full one clears jobsInFlight.
void ParticleSystem::SyncJobs()
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    if (!manager.jobsInFlight)
        return;
    if (!manager.jobFence.IsEmpty())
        SyncFence(manager.jobFence);
    // In a frame too short for particle work the jobs are waited for but not finished. The flag
    // stays set, and the next BeginUpdateAll does the finishing.
    if (CurrentFrameDeltaTime(manager) < kMinFrameDeltaTime)
        return;
    FinishFrame(manager);
}

void ParticleSystem::BeginUpdateAll()
{
    const TimeManager* time = GetTimeManagerPtr();
    BeginUpdateAll(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

// Runs in fixed phases: finish what is left over, prepare the systems, share out the raycasts,
// then start the jobs. The simulation of systems without collision may still be running on return,
// so readers must go through SyncJobs.
void ParticleSystem::BeginUpdateAll(float dt)
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    // An update left unfinished by a frame too short to finish it is finished now, before its
    // caches and events are prepared afresh.
    if (manager.jobsInFlight)
        FinishFrame(manager);
    manager.frameDeltaTime = dt;
    // Written as a negated comparison so that a NaN frame time is turned away too.
    if (!(dt >= kMinFrameDeltaTime))
        return;

    for (size_t i = 0; i < manager.GetCount();)
    {
        ParticleSystem& system = manager.GetSystem(i);
        GameObject* gameObject = system.GetGameObjectPtr();
        if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        {
            // The last system takes this index and is examined next.
            system.RemoveFromManager();
            continue;
        }
        system.m_State->asyncUpdate = true;
        system.UpdatePrepare(dt, 0);
        ++i;
    }
    // Preparation reaches into other systems: it marks sub-emitter targets and switches on the
    // axis arrays of children. That is why the loop above completes before the first job starts.
    manager.jobsInFlight = true;
    // Must follow the preparation, which moves staged particles into the counts used for sharing,
    // and precede the jobs, which read the result.
    DistributeRaycastBudget(QualityRaycastBudget());

    manager.collisionJobs.clear();
    manager.otherJobs.clear();
    for (size_t i = 0; i < manager.GetCount(); ++i)
    {
        ParticleSystem& system = manager.GetSystem(i);
        // A job is given just the list and an index, so the frame time travels in the system
        // itself.
        system.m_JobDeltaTime = dt;
        Append(system.m_CollisionModule->GetEnabled() ? manager.collisionJobs : manager.otherJobs, &system);
    }
    SortLargestFirst(manager.collisionJobs);
    SortLargestFirst(manager.otherJobs);
    // Systems with collision are simulated to the end before the others are even scheduled. When
    // this function returns, only the second group can still be in flight, and jobFence covers it.
    ScheduleSystems(manager.collisionFence, manager.collisionJobs, &ParticleSystem::UpdateJob, kJobTypeReadyAtOnce);
    if (!manager.collisionFence.IsEmpty())
        SyncFence(manager.collisionFence);
    ScheduleSystems(manager.jobFence, manager.otherJobs, &ParticleSystem::UpdateJob, kJobTypeWorkerQueue);
}

// May run on a worker thread. Sub-emissions it triggers are queued in the system's own state and
// reach their targets in UpdateFinish.
void ParticleSystem::UpdateJob(void* userData, uint32_t index)
{
    ParticleSystem& system = *(*static_cast<ParticleArray<ParticleSystem*>*>(userData))[index];
    system.UpdateSimulation(system.m_JobDeltaTime, 0, false, system.m_RaycastBudget);
}

void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    ParticleSystemManager& manager = GetParticleSystemManager();
    for (size_t i = 0; i < manager.GetCount(); ++i)
    {
        ParticleSystem& system = manager.GetSystem(i);
        GameObject* gameObject = system.GetGameObjectPtr();
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && system.m_CollisionModule->collisionMessages)
        {
            // SendCollisionMessages reads the previous array, so the swap has to come first: it
            // turns the events just gathered into the previous ones and empties the other array
            // for the next update.
            system.m_Particles.SwapCollisionEventArrays();
            system.SendCollisionMessages();
        }
    }
    // Retires systems that have no particles left and will emit none. This happens after the
    // messages, in a loop of its own, because a removal puts another system at the same index,
    // which is then examined without advancing.
    for (size_t i = 0; i < manager.GetCount();)
    {
        ParticleSystem& system = manager.GetSystem(i);
        ParticleSystemState& state = *system.m_State;
        if (system.GetParticleCount() == 0 && state.playing && state.stopEmitting)
        {
            state.playing = false;
            system.RemoveFromManager();
            continue;
        }
        ++i;
    }
}

// Sends a pair of messages per receiver: the system's object is told about the other object, then
// the other about the system's.
void ParticleSystem::SendCollisionMessages()
{
    const ParticleArray<ParticleCollisionEventRecord>& events = m_Particles.GetPreviousCollisionEvents();
    if (events.empty())
        return;
    // Receivers first: a handler may destroy objects or send messages of its own.
    std::vector<PPtr<GameObject>> receivers;
    // Merges neighbouring events with the same id, so a single pair per receiver depends on the
    // events being ordered by it. Ids 5, 5, 9 give two receivers, while 5, 9, 5 would give three.
    int32_t last = -1;
    for (size_t e = 0; e < events.size(); ++e)
    {
        const int32_t key = events[e].rigidBodyOrColliderInstanceID;
        if (key == last)
            continue;
        Object* object = Object::IDToPointer(key);
        Component* component = dynamic_cast<Component*>(object);
        GameObject* other = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (other == nullptr)
            continue;
        last = key;
        receivers.push_back(PPtr<GameObject>(other->GetInstanceID()));
    }
    // Objects are held by instance ID and looked up before use, so one destroyed by an earlier
    // handler yields null instead of a dangling pointer.
    const PPtr<GameObject> self(GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetInstanceID() : 0);
    for (const PPtr<GameObject>& receiver : receivers)
    {
        GameObject* source = self.Dereference();
        GameObject* other = receiver.Dereference();
        if (source == nullptr || other == nullptr)
            continue;
        MessageData toSource;
        toSource.SetData(static_cast<Object*>(other), GameObject::kClassID);
        source->SendMessageAny(kParticleCollision, toSource);
        // The first message may have destroyed either object, so both are looked up again before
        // the second is sent.
        if ((other = receiver.Dereference()) == nullptr || (source = self.Dereference()) == nullptr)
            continue;
        MessageData toOther;
        toOther.SetData(static_cast<Object*>(source), GameObject::kClassID);
        other->SendMessageAny(kParticleCollision, toOther);
    }
}

// Shares the raycasts of one frame among the systems that may use them now. Quality 0 gets one per
// particle outside the total. The others first receive an equal share, limited by their particle
// count, and then what is left over in list order.
void ParticleSystem::DistributeRaycastBudget(int32_t total)
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    ParticleArray<ParticleSystem*> shared;
    for (size_t i = 0; i < manager.GetCount(); ++i)
    {
        ParticleSystem& system = manager.GetSystem(i);
        const CollisionModule& collision = *system.m_CollisionModule;
        const int32_t quality = collision.quality;
        if (quality != system.m_LastCollisionQuality)
        {
            // With a period of 4 the system is budgeted in one call out of five: the counter goes
            // 4, 3, 2, 1, 0, receives rays at 0 and starts again at 4. With a period of 0 the
            // counter stays at 0 and no call is skipped.
            system.m_CollisionSkipPeriod = system.m_CollisionSkipCounter = quality == 2 ? 4 : 0;
            system.m_LastCollisionQuality = quality;
        }
        system.m_RaycastBudget = 0;
        GameObject* gameObject = system.GetGameObjectPtr();
        const bool budgeted = gameObject != nullptr && gameObject->IsActiveInHierarchy() && collision.GetEnabled() && collision.type == 1
            && system.m_CollisionSkipCounter == 0;
        if (!budgeted)
            continue;
        if (quality == 0)
            system.m_RaycastBudget = int32_t(system.GetParticleCount());
        else
            Append(shared, &system);
    }
    if (!shared.empty())
    {
        int32_t left = std::max(total, 0);
        // A total of 10 for systems of 2, 50 and 3 particles gives a share of 3, handed out as 2,
        // 3 and 3. The second loop gives the remaining 2 to the system of 50, which ends with 5.
        const int32_t share = left / int32_t(shared.size());
        for (size_t i = 0; i < shared.size(); ++i)
        {
            const int32_t given = std::min(share, int32_t(shared[i]->GetParticleCount()));
            shared[i]->m_RaycastBudget = given;
            left = std::max(left - given, 0);
        }
        for (size_t i = 0; i < shared.size(); ++i)
        {
            const int32_t more = std::min(int32_t(shared[i]->GetParticleCount()) - shared[i]->m_RaycastBudget, left);
            shared[i]->m_RaycastBudget += more;
            left -= more;
        }
    }
    // The counters move after the sharing that tested them, and they do so for systems without a
    // budget too, so the rhythm does not depend on a system being eligible.
    for (size_t i = 0; i < manager.GetCount(); ++i)
    {
        ParticleSystem& system = manager.GetSystem(i);
        if (system.m_CollisionSkipCounter == 0)
            system.m_CollisionSkipCounter = system.m_CollisionSkipPeriod;
        else
            --system.m_CollisionSkipCounter;
    }
}

void ParticleSystem::SyncEmitterTransform()
{
    ParticleSystemState& state = *m_State;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformPtr()) : nullptr;
    // Must be read before the matrix is replaced; UpdatePrepare derives the emitter's velocity
    // from the two positions.
    state.previousPosition = state.localToWorld.GetPosition();
    if (transform != nullptr)
    {
        // The matrix leaves out scale, which is kept apart in emitterScale. The inverse is renewed
        // with it so that the two stay a pair.
        state.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        InvertMatrix4x4Affine(state.localToWorld, state.worldToLocal);
        state.emitterScale = transform->GetLossyScale();
    }
    // At the first update there is no earlier position. Using the current one avoids a false jump
    // from the origin, which would give new particles a huge inherited velocity. The start delay
    // is loaded here, once.
    if (state.firstUpdate)
    {
        state.previousPosition = state.localToWorld.GetPosition();
        state.delayLeft = m_ReadOnlyState->startDelay;
        state.firstUpdate = false;
    }
}

// Gathers what the simulation needs from other objects, since the simulation itself may run on a
// worker. UpdateFinish releases the per-frame part again.
void ParticleSystem::UpdatePrepare(float dt, int)
{
    ParticleSystemState& state = *m_State;
    SyncEmitterTransform();
    // Only a system simulated in world space has an emitter velocity: a move of 0.5 units in 0.02
    // s gives 25 units per second. In local space the particles travel with the transform, so it
    // is zero. The test on dt also protects the division.
    if (dt > kMinFrameDeltaTime && state.playing)
        state.emitterVelocity = m_ReadOnlyState->moveWithTransform ? Vector3f(0.0f, 0.0f, 0.0f)
                                                                   : (state.localToWorld.GetPosition() - state.previousPosition) / dt;
    FlushStagingParticles();

    // What the job reads of the renderer is taken here, on the main thread.
    const ParticleSystemRenderer* renderer = RendererOf(*this);
    m_RendererMode = renderer != nullptr ? renderer->GetRenderMode() : -1;
    m_RendererVelocityScale = renderer != nullptr ? renderer->m_VelocityScale : 0.0f;
    m_RendererLengthScale = renderer != nullptr ? renderer->m_LengthScale : 0.0f;
    m_ProceduralBounds = UsesProceduralMode();

    if (m_RendererMode == kParticleRenderMesh)
    {
        // Mesh particles turn about an axis: this system's and its children's buffers keep one.
        m_Particles.SetUsesAxisOfRotation();
        m_StagingParticles.SetUsesAxisOfRotation();
        if (Transform* transform = static_cast<Transform*>(GetGameObject().GetTransformPtr()))
        {
            for (int32_t c = 0; c < transform->GetChildrenCount(); ++c)
            {
                GameObject* child = transform->GetChild(c).GetGameObjectPtr();
                if (ParticleSystem* childSystem = child != nullptr ? child->QueryComponent<ParticleSystem>() : nullptr)
                {
                    childSystem->m_Particles.SetUsesAxisOfRotation();
                    childSystem->m_StagingParticles.SetUsesAxisOfRotation();
                }
            }
        }
    }
    // The arrays must be in use before the modules write to them. The staging buffer gets the same
    // arrays because its particles are later copied into the main one.
    if (m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled())
    {
        m_Particles.SetUsesRotationalSpeed();
        m_StagingParticles.SetUsesRotationalSpeed();
    }
    if (m_SubModule->GetEnabled())
    {
        const int births = m_SubModule->GetSubEmitterTypeCount(kSubEmitterBirth);
        if (births >= 1)
        {
            m_Particles.SetNumEmitAccumulators(births);
            m_StagingParticles.SetNumEmitAccumulators(births);
        }
    }
    const size_t cached = CacheSubEmitters();
    // Triggers of a synchronous update queue their events too: emitting at once could add particles
    // to a system whose buffer is being walked (a target whose new particles die at once and trigger
    // back into this system). The queue empties in this update's finish, still on the main thread.
    if (cached > 0)
    {
        // The worst case is one event per cached target, particle and step. Two targets with an
        // estimate of 300 reserve 600 entries, and with 800 the limit of 1024 applies.
        const size_t steps = EstimateParticleSteps(dt, 0);
        state.subEmitterEvents.free_memory();
        state.subEmitterEvents.reserve(std::max<size_t>(1, std::min(cached * std::max<size_t>(steps, 1), kMaxSubEmitterEvents)));
        state.subEmitterEvents.clear();
        state.hasEventBuffer = true;
    }
    // Planes and force zones are collected for this update and given back in ReleaseFrameData.
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->PreparePlanes(*m_ReadOnlyState, state);
    if (m_ExternalForcesModule->GetEnabled())
        ExternalForcesModule::PrepareZones(*m_ReadOnlyState, state, TimeSinceSceneLoad());
}

// Mode 1 ignores the frame time and uses the fixed step; other modes split the frame's own time.
float ParticleSystem::GetStepDeltaTime(int mode, float dt) const
{
    return mode == 1 ? FixedDeltaTime() : SplitStep(dt);
}

// Advances one prepared system by dt. Stepped systems move their particles in StepLoop, whereas
// procedural ones collect emission records there and rebuild the particles from them afterwards.
// The bounds are renewed even when the system is not playing.
void ParticleSystem::UpdateSimulation(float dt, int mode, bool procedural, int32_t raycastBudget)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    state.stepRaycastBudget = raycastBudget;
    const float sdt = std::max(0.0f, settings.speed) * dt;
    const float step = GetStepDeltaTime(mode, sdt);
    // Also turns away NaN and, in modes that split the frame, a playback speed of 0. Returning
    // here leaves time, particles and bounds as they were.
    if (!(step >= kMinStep))
        return;
    if (state.playing)
    {
        state.accumulatedTime += sdt;
        // Emission that is not driven by time happens once for the whole update instead of in each
        // sub-step. It precedes StepLoop, so the new particles take part in the steps that follow.
        if (m_EmissionModule.settings.m_Type != kEmissionTypeTime && !state.stopEmitting)
        {
            const float t0 = state.time;
            // The end time wraps in a looping system: 4.9 s plus 0.2 s in a cycle of 5 s ends at
            // 0.1 s. Otherwise it stops at the cycle's length.
            const float t1 = settings.looping ? std::fmod(state.time + state.accumulatedTime, settings.lengthInSec)
                                              : std::min(state.time + state.accumulatedTime, settings.lengthInSec);
            uint32_t total = 0, continuous = 0;
            if (m_EmissionModule.GetEnabled())
                EmissionModule::CountToEmit(state.emissionProgress, total, continuous, m_EmissionModule.settings, state.emitterVelocity, t0, t1,
                    sdt, settings.lengthInSec);
            Emit(t1, sdt, total, continuous, 0.0f);
        }
        StepLoop(step, procedural);
        if (procedural)
            SpawnPendingEmissions();
    }
    UpdateBounds();
}

// Takes the waiting time out of t and leaves the rest for simulation. With 0.5 s to wait, a t of
// 0.2 becomes 0 and 0.3 s remain; with 0.1 s to wait, a t of 0.25 becomes 0.15 and the delay is
// over.
void ParticleSystem::ConsumeStartDelay(float& t)
{
    ParticleSystemState& state = *m_State;
    if (state.delayLeft <= 0.0f)
        return;
    state.delayLeft -= t;
    t = state.delayLeft < 0.0f ? -state.delayLeft : 0.0f;
    state.delayLeft = std::max(state.delayLeft, 0.0f);
}

void ParticleSystem::Tick(float s)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    state.time += s;
    // Queued events grow older with the clock, so that the target can later advance the new
    // particles by the time passed since the trigger.
    for (size_t e = 0; e < state.subEmitterEvents.size(); ++e)
        state.subEmitterEvents[e].age += s;
    if (settings.looping && state.time > settings.lengthInSec)
    {
        // Takes off one cycle, which is enough only while a step is no longer than a cycle. The
        // subtraction keeps the phase: 5.01 s in a cycle of 5 s continues at 0.01 s.
        state.time -= settings.lengthInSec;
        ++state.loopCount;
    }
    else if (!settings.looping)
        state.time = std::min(state.time, settings.lengthInSec);
}

// Spends the accumulated time in steps. A rest shorter than a step stays in accumulatedTime and
// counts towards the next update.
void ParticleSystem::StepLoop(float step, bool procedural)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    ConsumeStartDelay(state.accumulatedTime);
    float s = step;
    for (int64_t steps = 0; state.accumulatedTime >= s; ++steps)
    {
        if (steps == kMaxStepsPerUpdate)
        {
            state.accumulatedTime = 0.0f;
            break;
        }
        // Chosen anew for each step, because the long steps of a big catch-up give way to normal
        // ones as the pending time falls.
        s = StepFor(state.accumulatedTime, step, settings.lengthInSec);
        const float t0 = state.time;
        Tick(s);
        const float t1 = state.time;
        // How many steps are still to come after this one: 0.09 s pending with steps of 0.03 s
        // leaves 2. StartParticles uses it to place new particles where a moving emitter was at
        // that earlier moment.
        const float remaining = std::max(0.0f, state.accumulatedTime / s - 1.0f);
        // The flag is set before the emission below, so the step that reaches the end of a
        // non-looping cycle emits nothing by time. Living particles go on until they die.
        if (t1 >= settings.lengthInSec && !settings.looping)
        {
            state.stopped = true;
            state.stopEmitting = true;
        }
        if (procedural)
        {
            for (size_t p = 0; p < state.pendingEmissions.size(); ++p)
                state.pendingEmissions[p].age += s;
        }
        else
            UpdateParticles(0, s);
        // Emission follows the update of the existing particles. StartParticles advances new ones
        // by their own part of the step, so emitting earlier would move them twice.
        if (m_EmissionModule.settings.m_Type == kEmissionTypeTime && !state.stopEmitting)
        {
            uint32_t total = 0, continuous = 0;
            if (m_EmissionModule.GetEnabled())
                EmissionModule::CountToEmit(state.emissionProgress, total, continuous, m_EmissionModule.settings, state.emitterVelocity, t0, t1, s,
                    settings.lengthInSec);
            if (procedural)
                RecordPendingEmission(t1, s, total, continuous);
            else
                Emit(t1, s, total, continuous, remaining);
        }
        state.accumulatedTime -= s;
        FlushStagingParticles();
        // Leaves before the bounds are renewed, because UpdateSimulation does that after the last
        // step. Between steps they are refreshed only when the external forces module is on.
        if (state.accumulatedTime < s)
            break;
        if (!procedural && m_ExternalForcesModule->GetEnabled())
            UpdateBounds();
    }
}

// Works on the range [from, to), which is the whole buffer in a normal step and a single particle
// during catch-up. The order counts: the clamp sees velocities after the velocity and force
// modules, and rotation by speed sees the clamped result.
void ParticleSystem::UpdateModulesIncremental(size_t from, size_t to, float dt)
{
    m_InitialModule.Update(*m_ReadOnlyState, *m_State, m_Particles, from, to, dt);
    if (m_RotationModule->GetEnabled())
        m_RotationModule->Update(m_Particles, from, to);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->Update(*m_ReadOnlyState, *m_State, m_Particles, from, to);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->Update(*m_ReadOnlyState, *m_State, m_Particles, from, to, dt);
    if (m_ExternalForcesModule->GetEnabled())
        m_ExternalForcesModule->Update(*m_ReadOnlyState, *m_State, m_Particles, from, to, dt);
    if (m_ClampVelocityModule->GetEnabled())
        m_ClampVelocityModule->Update(*m_ReadOnlyState, *m_State, m_Particles, from, to, dt);
    if (m_RotationBySpeedModule->GetEnabled())
        m_RotationBySpeedModule->Update(m_Particles, from, to);
}

void ParticleSystem::AgeAndIntegrate(size_t from, float dt)
{
    ParticleSystemParticles& ps = m_Particles;
    size_t count = ps.GetParticleCount();
    // Age is a percentage. A lifetime of 4 s has an inverse of 0.25, so a step of 0.02 s adds 2 *
    // 0.25 = 0.5 percent.
    const float ageStep = dt * 100.0f;
    for (size_t i = from; i < count;)
    {
        ps.age[i] += ageStep * ps.inverseStartLifetime[i];
        if (ps.age[i] > 100.0f)
        {
            // The last particle moves to this index and has not been aged yet, so the index stays
            // where it is. Deaths take replacements from the end, which leaves particles below
            // from untouched.
            KillParticle(i, count);
            continue;
        }
        ++i;
    }
    // KillParticle lowers only the local count, so the arrays are cut here, before the loops below
    // and later modules read their size.
    ps.SetParticleCount(count);
    for (size_t i = from; i < count; ++i)
        ps.position[i] += (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
    if (ps.GetUsesRotationalSpeed())
    {
        for (size_t i = from; i < count; ++i)
            ps.rotation[i] += ps.rotationalSpeed[i] * dt;
    }
}

// One full step for the particles from the given index on. Sub-emitters run after ageing, so
// particles that died in this step are no longer among those they visit, and collision comes last,
// on the moved positions.
void ParticleSystem::UpdateParticles(size_t from, float dt)
{
    UpdateModulesIncremental(from, m_Particles.GetParticleCount(), dt);
    AgeAndIntegrate(from, dt);
    if (m_SubModule->GetEnabled())
        m_SubModule->Update(*this, from, m_Particles.GetParticleCount(), dt);
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->Update(*this, from, dt);
}

// The death events must be queued before the kill, because the last particle then overwrites the
// position and velocity they read. Each trigger starts from fresh progress, so one death does not
// carry emission over to the next.
void ParticleSystem::KillParticle(size_t index, size_t& count)
{
    const ParticleSystemState& state = *m_State;
    for (int32_t l = 0; l < state.subEmitterCacheCount[kSubEmitterDeath]; ++l)
    {
        EmissionProgress progress;
        TriggerSubEmitter(progress, state.subEmitterCaches[kSubEmitterDeath][l], kSubEmitterDeath, l, index, kSubEmitterTriggerWindow,
            kSubEmitterTriggerWindow, 1.0f);
    }
    m_Particles.Kill(index, count);
}

// Events are passed in world space whatever space the system simulates in. The matrix has no
// scale, so turning a velocity into world space keeps its length.
void ParticleSystem::GetParticleWorldPositionAndVelocity(size_t i, Vector3f& outPosition, Vector3f& outVelocity) const
{
    const ParticleSystemParticles& ps = m_Particles;
    outPosition = ps.position[i];
    outVelocity = ps.velocity[i] + ps.animatedVelocity[i];
    if (m_ReadOnlyState->moveWithTransform)
    {
        outPosition = m_State->localToWorld.MultiplyPoint3(outPosition);
        outVelocity = m_State->localToWorld.MultiplyVector3(outVelocity);
    }
}

// Works out how many particles the trigger emits and queues them as one event. The target is not
// touched here, as this may run in a job while the target is being simulated too.
void ParticleSystem::TriggerSubEmitter(EmissionProgress& progress, const SubEmitterCache& cache, int32_t kind, int32_t index, size_t i, float time,
    float deltaTime, float duration)
{
    SubEmitterEvent event;
    GetParticleWorldPositionAndVelocity(i, event.position, event.velocity);
    uint32_t count = 0, rateCount = 0;
    EmissionModule::CountToEmit(progress, count, rateCount, cache.emission, event.velocity, std::max(0.0f, time - deltaTime), time, deltaTime,
        duration);
    // Nothing is queued for an empty result, but the caller's progress has already been passed
    // through the count and may have changed.
    if (count == 0)
        return;
    event.progress = progress;
    event.kind = kind;
    event.index = index;
    event.count = int32_t(count);
    event.continuous = int32_t(rateCount);
    event.deltaTime = deltaTime;
    event.time = time;
    event.age = 0.0f;
    ParticleSystemState& state = *m_State;
    ParticleArray<SubEmitterEvent>& events = state.subEmitterEvents;
    // The array is filled up to its reserved capacity and no further, so the resize below does not
    // have to allocate.
    if (!state.hasEventBuffer || events.size() >= events.capacity())
    {
        // Said once, on the main thread, when the update finishes.
        state.droppedSubEmitterEvents = true;
        return;
    }
    events.resize_uninitialized(events.size() + 1);
    events[events.size() - 1] = event;
}

// Returns the index of the first new particle, which equals the particle count when none fitted.
// With a limit of 100 and 90 alive, a request for 30 adds 10. If the limit has dropped to 50, the
// inner maximum keeps the 90 and adds none.
size_t ParticleSystem::AddNewParticles(uint32_t count)
{
    const size_t first = m_Particles.GetParticleCount();
    const size_t cap = size_t(std::max(m_InitialModule.maxNumParticles, 0));
    const size_t wanted = std::min(first + size_t(count), std::max(cap, first));
    if (wanted > first)
    {
        m_Particles.EnsureCapacityForAdd(wanted);
        m_Particles.SetParticleCount(wanted);
    }
    return first;
}

// The result may refer to the caller's scratch matrix, which must live as long as the reference.
// Local-space systems emit in their own space and get the identity.
const Matrix4x4f& ParticleSystem::GetEmissionMatrix(Matrix4x4f& scratch) const
{
    if (!m_ReadOnlyState->moveWithTransform)
        return m_State->localToWorld;
    scratch.SetIdentity();
    return scratch;
}

// Adds the particles up to the limit and starts them. With a full buffer StartParticles finds
// nothing from first on and returns.
void ParticleSystem::Emit(float t1, float dt, uint32_t total, uint32_t continuous, float remaining)
{
    if (total == 0)
        return;
    const size_t first = AddNewParticles(total);
    Matrix4x4f scratch;
    StartParticles(first, t1, dt, continuous, remaining, GetEmissionMatrix(scratch), m_State->emissionProgress);
}

// Gives the particles from first to the end their start values, then brings each forward by the
// time since its birth. The steps build on each other: initial values, shape, start speed,
// catch-up.
void ParticleSystem::StartParticles(size_t first, float t1, float dt, uint32_t continuous, float remaining, const Matrix4x4f& emission,
    const EmissionProgress& progress)
{
    ParticleSystemParticles& ps = m_Particles;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const ParticleSystemState& state = *m_State;
    if (first >= ps.GetParticleCount())
        return;
    m_InitialModule.Start(settings, state, ps, emission, first, t1);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(settings, state, ps, emission, first, t1);

    const float normalizedTime = t1 / settings.lengthInSec;
    size_t count = ps.GetParticleCount();
    for (size_t i = first; i < count; ++i)
    {
        // Until here the velocity holds the direction set by the start calls, so it is multiplied
        // by the speed and must not have other velocities added before. The emitter's share comes
        // on top.
        const float speed = m_InitialModule.startSpeed.Evaluate(normalizedTime, RandomFromSeed(ps.randomSeed[i], kStartSpeedSalt));
        ps.velocity[i] = ps.velocity[i] * speed + state.emitterVelocity * m_InitialModule.inheritVelocity;
    }

    // Catch-up: rate particles are spread over the step and start where the emitter was at their
    // birth; burst particles are born at the end of the step.
    for (size_t i = first; i < count;)
    {
        const size_t k = i - first;
        // The fraction of the step that has passed since birth. With a carry of 0.5 and a spacing
        // of 0.25, the first two rate particles get 0.125 and 0.375. Burst particles keep 0 and
        // are not advanced.
        float f = 0.0f;
        if (k < continuous)
            f = std::min(1.0f, std::max(0.0f, (float(k) + progress.carry) * progress.spacing));
        const float pdt = f * dt;
        UpdateModulesIncremental(i, i + 1, pdt);
        // Moves the particle back to where the emitter was at its birth. At 10 units per second,
        // with dt 0.02, f 0.5 and one step remaining, that is 10 * 1.5 * 0.02 = 0.3 units.
        ps.position[i] -= state.emitterVelocity * ((f + remaining) * dt);
        ps.age[i] += pdt * 100.0f * ps.inverseStartLifetime[i];
        // A lifetime shorter than the elapsed part of the step ends the particle at once. The
        // replacement from the end is then handled at this same index.
        if (ps.age[i] > 100.0f)
        {
            KillParticle(i, count);
            continue;
        }
        ps.position[i] += (ps.velocity[i] + ps.animatedVelocity[i]) * pdt;
        if (ps.GetUsesRotationalSpeed())
            ps.rotation[i] += ps.rotationalSpeed[i] * pdt;
        if (m_SubModule->GetEnabled())
            m_SubModule->Update(*this, i, i + 1, pdt);
        ++i;
    }
    ps.SetParticleCount(count);
}

// The limit counts recorded particles, since the buffer is rebuilt later. With a maximum of 100
// and 95 pending, an emission of 10 is recorded as 5. The sums are 64-bit so that they cannot
// overflow.
void ParticleSystem::RecordPendingEmission(float t1, float dt, uint32_t total, uint32_t continuous)
{
    ParticleSystemState& state = *m_State;
    int64_t pending = 0;
    for (size_t p = 0; p < state.pendingEmissions.size(); ++p)
        pending += state.pendingEmissions[p].count;
    const int64_t allowed = std::min<int64_t>(pending + total, std::max(m_InitialModule.maxNumParticles, 0));
    if (allowed <= pending)
        return;
    PendingEmission record;
    record.time = t1;
    record.age = 0.0f;
    // Carry and spacing are stored because the emission progress moves on with the next step. A
    // spacing of 0.25 in a step of 0.02 s is kept as 0.005 s between births.
    record.carry = state.emissionProgress.carry;
    record.spacingTime = state.emissionProgress.spacing * dt;
    record.count = int32_t(allowed - pending);
    record.continuous = int32_t(continuous);
    const size_t at = state.pendingEmissions.size();
    state.pendingEmissions.resize_uninitialized(at + 1);
    state.pendingEmissions[at] = record;
}

// Throws the particles away and builds them again from the records, each directly at its present
// age. The result therefore does not depend on the number of steps since the emission.
void ParticleSystem::SpawnPendingEmissions()
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    ParticleSystemParticles& ps = m_Particles;
    ps.SetParticleCount(0);
    Matrix4x4f scratch;
    const Matrix4x4f& emission = GetEmissionMatrix(scratch);
    Vector3f gravity;
    m_InitialModule.GetGravity(settings, state, gravity);
    ParticleArray<PendingEmission>& records = state.pendingEmissions;
    for (size_t r = 0; r < records.size();)
    {
        const size_t first = ps.GetParticleCount();
        m_InitialModule.StartPending(settings, state, ps, records[r]);
        const size_t count = ps.GetParticleCount();
        if (count == first)
        {
            // Every particle of the record has died: the last record takes its place.
            records[r] = records[records.size() - 1];
            // The moved record has not been handled yet, so r stays. The order of the records may
            // change freely, as they are built independently.
            records.resize_uninitialized(records.size() - 1);
            continue;
        }
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.Start(settings, state, ps, emission, first, records[r].time);
        const float normalizedTime = records[r].time / settings.lengthInSec;
        for (size_t i = first; i < count; ++i)
        {
            ps.velocity[i] *= m_InitialModule.startSpeed.Evaluate(normalizedTime, RandomFromSeed(ps.randomSeed[i], kStartSpeedSalt));
            // The particle's own elapsed time, which the start wrote as its age.
            const float a = ps.age[i] * 0.01f / ps.inverseStartLifetime[i];
            // Motion under constant acceleration: after 2 s with a gravity of -10, the fall is 0.5
            // * -10 * 4 = -20 units and the velocity has changed by -20. The position comes first
            // because the formula needs the velocity at birth.
            ps.position[i] += ps.velocity[i] * a + gravity * (0.5f * a * a);
            ps.velocity[i] += gravity * a;
        }
        ++r;
    }
    // These modules have closed forms as well and add their effect for the whole age on top of the
    // motion above.
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->UpdateProcedural(settings, state, ps);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->ApplyProcedural(settings, state, ps);
    if (m_RotationModule->GetEnabled())
        m_RotationModule->UpdateProcedural(ps);
}

// Finds the box that encloses the particles, in the space they are simulated in. Stepped systems
// measure the positions; procedural ones derive the box from the extremes of their settings. A
// margin for particle size is added to both.
void ParticleSystem::UpdateBounds()
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemParticles& ps = m_Particles;
    const size_t count = ps.GetParticleCount();
    if (count == 0)
    {
        // Without particles the box is a point at the origin, with no size margin.
        state.boundsMin = state.boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    Vector3f lo, hi;
    if (!m_ProceduralBounds)
    {
        lo = hi = ps.position[0];
        for (size_t i = 1; i < count; ++i)
            WidenMinMax(lo, hi, ps.position[i]);
        if (m_RendererMode == kParticleRenderStretched)
        {
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
                const float speedSq = SqrMagnitude(v);
                // A resting particle has no stretch direction and would divide by zero. For the
                // others the far end of the streak is added: with speed 10, velocity scale 0.1,
                // length scale 2 and size 0.5, it lies 10 * (0.1 + 1 / 10) = 2 units behind.
                if (speedSq > std::numeric_limits<float>::epsilon())
                    WidenMinMax(lo, hi, ps.position[i] - v * (m_RendererVelocityScale + m_RendererLengthScale * ps.size[i] / std::sqrt(speedSq)));
            }
        }
    }
    else
    {
        // The longest lifetime times the slowest and fastest start speed gives the reach along z.
        // The box starts at the origin so that it includes particles just born, and a negative
        // speed extends it backwards.
        const float lifeMax = MaxOf(m_InitialModule.startLifetime);
        float minSpeed = 0.0f, maxSpeed = 0.0f;
        m_InitialModule.startSpeed.FindMinMax(minSpeed, maxSpeed);
        lo = hi = Vector3f(0.0f, 0.0f, 0.0f);
        WidenMinMax(lo, hi, Vector3f(0.0f, 0.0f, minSpeed * lifeMax));
        WidenMinMax(lo, hi, Vector3f(0.0f, 0.0f, maxSpeed * lifeMax));
        if (m_ShapeModule.GetEnabled())
        {
            Vector3f shapeMin, shapeMax;
            m_ShapeModule.CalculateProceduralBounds(state.emitterScale, minSpeed * lifeMax, maxSpeed * lifeMax, shapeMin, shapeMax);
            WidenMinMax(lo, hi, shapeMin);
            WidenMinMax(lo, hi, shapeMax);
        }
        if (m_VelocityModule->GetEnabled())
        {
            Vector3f driftMin, driftMax;
            m_VelocityModule->CalculateProceduralBounds(driftMin, driftMax, state.worldToLocal, lifeMax);
            // Low ends are added to low ends and high ends to high ends, so the box covers any mix
            // of start motion and drift.
            lo += driftMin;
            hi += driftMax;
        }
        if (m_ForceModule->GetEnabled())
        {
            Vector3f pushMin, pushMax;
            m_ForceModule->GetProceduralBounds(pushMin, pushMax, state.worldToLocal, lifeMax);
            lo += pushMin;
            hi += pushMax;
        }
        Vector3f gravity;
        m_InitialModule.GetGravity(*m_ReadOnlyState, state, gravity);
        // Gravity widens only the side it points to, since newborn particles have not fallen yet.
        // With a lifetime of 2 s and -10 along y, the low side drops by 20 and the high side
        // stays.
        const Vector3f fall = gravity * (0.5f * lifeMax * lifeMax);
        for (int axis = 0; axis < 3; ++axis)
        {
            if (fall[axis] > 0.0f)
                hi[axis] += fall[axis];
            else
                lo[axis] += fall[axis];
        }
    }
    // Unbounded terms of opposite signs (an infinite speed or lifetime against a drift or a fall the
    // other way) leave an axis without a number: its extent is unknown, so it is taken as unbounded.
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::isnan(lo[axis]))
            lo[axis] = -std::numeric_limits<float>::infinity();
        if (std::isnan(hi[axis]))
            hi[axis] = std::numeric_limits<float>::infinity();
    }
    // The box so far holds points, and the margin makes room for the quads around them. A largest
    // start size of 2 gives 1.42, and a size curve with a maximum of 0.5 halves that to 0.71.
    float margin = MaxOf(m_InitialModule.startSize) * 0.71f;
    if (m_SizeModule->GetEnabled())
        margin *= MaxOf(m_SizeModule->curve);
    if (m_SizeBySpeedModule->GetEnabled())
        margin *= MaxOf(m_SizeBySpeedModule->curve);
    // A size curve read with NaN or unbounded values gives no usable margin: the minimum stands in,
    // so that the bounds stay numbers.
    margin = std::isfinite(margin) ? std::max(margin, state.minBoundsMargin) : state.minBoundsMargin;
    const Vector3f m(margin, margin, margin);
    state.boundsMin = lo - m;
    state.boundsMax = hi + m;
}

// Runs after the simulation, outside the jobs, so it may touch other systems and the renderer. The
// order matters: events need the caches that ReleaseFrameData then clears.
void ParticleSystem::UpdateFinish()
{
    ParticleSystemState& state = *m_State;
    if (state.droppedSubEmitterEvents && !m_WarnedDroppedEvents)
    {
        m_WarnedDroppedEvents = true;
        WarningStringObject(Format("Particle system '%s' triggered more sub-emitter emissions in one update than it can hold: the rest are dropped",
                                GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : ""),
            GetInstanceID());
    }
    state.droppedSubEmitterEvents = false;
    if (!state.subEmitterEvents.empty())
        ProcessSubEmitterEvents();
    ReleaseFrameData();
    FlushStagingParticles();
    // The renderer's box takes a centre and half sizes: a range from -1 to 3 becomes centre 1 and
    // extent 2.
    if (ParticleSystemRenderer* renderer = RendererOf(*this))
        renderer->SetLocalAABB(AABB((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f));
}

// The caches hold plain pointers to target systems, which may be destroyed between updates, so
// they must not survive this one.
void ParticleSystem::ReleaseFrameData()
{
    ParticleSystemState& state = *m_State;
    for (int32_t kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        for (SubEmitterCache& cache : state.subEmitterCaches[kind])
            cache = SubEmitterCache();
        state.subEmitterCacheCount[kind] = 0;
    }
    state.subEmitterEvents.free_memory();
    state.hasEventBuffer = false;
    ExternalForcesModule::ReleaseZones(state);
    CollisionModule::ReleasePlanes(state);
}

// The same three phases as a frame update, for this system alone and on the calling thread, with
// no job left behind.
void ParticleSystem::UpdateImmediate(float dt, int mode, bool procedural, int32_t raycastBudget)
{
    m_State->asyncUpdate = false;
    UpdatePrepare(dt, mode);
    UpdateSimulation(dt, mode, procedural, raycastBudget);
    UpdateFinish();
}

// Moves the staged particles to the end of the main buffer. Room and count must be set before the
// copy, and the staging buffer is emptied only after it.
void ParticleSystem::FlushStagingParticles()
{
    const size_t staged = m_StagingParticles.GetParticleCount();
    if (staged == 0)
        return;
    const size_t first = m_Particles.GetParticleCount();
    m_Particles.EnsureCapacityForAdd(first + staged);
    m_Particles.SetParticleCount(first + staged);
    m_Particles.CopyFromBuffer(m_StagingParticles, first, m_Particles.GetUsesAxisOfRotation(), m_Particles.GetNumEmitAccumulators() > 0);
    m_StagingParticles.SetParticleCount(0);
}

// Copies the emission settings of the targets, so that a job does not read them from systems that
// may be changing. Returns how many were cached over the sub-emitter kinds.
size_t ParticleSystem::CacheSubEmitters()
{
    if (!m_SubModule->GetEnabled())
        return 0;
    size_t total = 0;
    for (int32_t kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        ParticleSystem* targets[2];
        const int count = m_SubModule->GetSubEmitterPtrsOfKind(kind, targets);
        m_State->subEmitterCacheCount[kind] = count;
        int cachedCount = 0;
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& target = *targets[i];
            // A system among its own targets would stop emitting by itself for good.
            if (&target == this)
            {
                if (!m_WarnedSelfSubEmitter)
                {
                    m_WarnedSelfSubEmitter = true;
                    WarningStringObject(Format("Particle system '%s' lists itself as a sub-emitter: that slot is skipped",
                                            GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetName() : ""),
                        GetInstanceID());
                }
                continue;
            }
            // Entries are packed: a skipped slot leaves no gap, and the index stored in an event
            // refers to this packed position.
            SubEmitterCache& cache = m_State->subEmitterCaches[kind][cachedCount++];
            cache.emission = target.m_EmissionModule.settings;
            cache.startDelay = target.m_ReadOnlyState->startDelay;
            // A looping target gets the largest float as its length, so its emission does not run
            // out within a particle's life.
            cache.lengthInSec = target.m_ReadOnlyState->looping ? std::numeric_limits<float>::max() : target.m_ReadOnlyState->lengthInSec;
            cache.startLifetime = target.m_InitialModule.startLifetime.GetScalar();
            cache.target = &target;
            // From now on the target emits through events. These flags stay set after the update,
            // unlike the cache.
            target.m_State->stopEmitting = true;
            target.m_State->proceduralBlocked = true;
            target.m_State->isSubEmitterTarget = true;
        }
        m_State->subEmitterCacheCount[kind] = cachedCount;
        total += size_t(cachedCount);
    }
    return total;
}

void ParticleSystem::ProcessSubEmitterEvents()
{
    ParticleSystemState& state = *m_State;
    for (size_t e = 0; e < state.subEmitterEvents.size(); ++e)
    {
        // The reference stays valid while the target emits: triggers set off there go into the
        // target's own queue, and a system is not cached as its own target.
        const SubEmitterEvent& event = state.subEmitterEvents[e];
        if (event.kind < 0 || event.kind >= kSubEmitterKindCount)
            continue;
        if (event.index < 0 || event.index >= state.subEmitterCacheCount[event.kind])
            continue;
        if (ParticleSystem* target = state.subEmitterCaches[event.kind][event.index].target)
            target->EmitFromSubEmitterEvent(event);
    }
    state.subEmitterEvents.clear();
}

// Starts the particles of one event in this system and then brings them up to the present.
void ParticleSystem::EmitFromSubEmitterEvent(const SubEmitterEvent& event)
{
    if (event.count <= 0)
        return;
    ParticleSystemState& state = *m_State;
    // Must be read before particles are added: an empty system may have been retired by
    // EndUpdateAll and then has to be made active again.
    const bool wasEmpty = GetParticleCount() == 0;
    Vector3f origin = event.position;
    Vector3f direction = event.velocity;
    if (m_ReadOnlyState->moveWithTransform)
    {
        // Events arrive in world space, while a system that moves with its transform keeps
        // particles in local space.
        origin = state.worldToLocal.MultiplyPoint3(origin);
        direction = state.worldToLocal.MultiplyVector3(direction);
    }
    // Turns +z to the direction of the event's velocity (no turn for a resting event).
    Matrix4x4f emission;
    emission.SetIdentity();
    const float speed = Magnitude(direction);
    if (speed > std::numeric_limits<float>::epsilon())
    {
        Matrix3x3f rotation;
        rotation.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), direction / speed);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                emission.Get(row, column) = rotation.Get(row, column);
    }
    emission.SetPosition(origin);
    const size_t first = AddNewParticles(uint32_t(event.count));
    StartParticles(first, event.time, event.deltaTime, uint32_t(std::max(event.continuous, 0)), 0.0f, emission, event.progress);
    if (wasEmpty)
        EnsureSubEmitterActive();
    const float fixed = FixedDeltaTime();
    // A fixed step of zero would never use up the age, and the loop would not end.
    if (fixed > kMinFrameDeltaTime)
    {
        // Catches up in whole fixed steps, for the new particles only: an age of 0.05 s with steps
        // of 0.02 s gives two steps, and the last 0.01 s is left out.
        for (float age = event.age; fixed <= age; age -= fixed)
            UpdateParticles(first, fixed);
    }
}

// Playing lets the simulation step the particles. Keeping stopEmitting set leaves emission to the
// events and allows EndUpdateAll to retire the system once it is empty.
void ParticleSystem::EnsureSubEmitterActive()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    m_State->playing = true;
    m_State->stopEmitting = true;
    AddToManager();
}

// Plays StepLoop through on copies and adds up the particles of each step, without changing the
// system. Deaths and the particle limit are ignored, so the estimate tends to be high. Changes to
// stepping or emission there belong here too.
size_t ParticleSystem::EstimateParticleSteps(float dt, int mode) const
{
    const ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    size_t n = GetParticleCount();
    const float sdt = std::max(0.0f, settings.speed) * dt;
    const float step = GetStepDeltaTime(mode, sdt);
    if (!(step >= kMinStep) || step > dt)
        return 5 + n;
    EmissionProgress progress = state.emissionProgress;
    float accumulated = state.accumulatedTime + sdt;
    float time = state.time;
    size_t total = 0;
    float s = step;
    for (int64_t steps = 0; accumulated >= s && steps < kMaxStepsPerUpdate; ++steps)
    {
        s = StepFor(accumulated, step, settings.lengthInSec);
        const float t0 = time;
        time += s;
        time = settings.looping ? (time > settings.lengthInSec ? time - settings.lengthInSec : time) : std::min(time, settings.lengthInSec);
        if (m_EmissionModule.GetEnabled())
        {
            uint32_t emitted = 0, continuous = 0;
            EmissionModule::CountToEmit(progress, emitted, continuous, m_EmissionModule.settings, state.emitterVelocity, t0, time, s,
                settings.lengthInSec);
            n += emitted;
        }
        // Ten particles and three steps that emit 5 each add 15, 20 and 25. The return value is
        // then 60 + 5 + 25 = 90.
        total += n;
        accumulated -= s;
    }
    return total + 5 + n;
}

// Finds the shortest stretch to simulate so that the particles alive at time t exist, and sets the
// clock and emission carry for its beginning. False means nothing is left to show or the numbers
// are too large for float steps.
bool ParticleSystem::CalculatePrewarm(float t, float& outSpan)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const float fixed = FixedDeltaTime();
    const float lifeMax = MaxOf(m_InitialModule.startLifetime);
    const float length = settings.lengthInSec;
    // After the cycle and the longest lifetime the last particle is gone: a length of 5 s and a
    // lifetime of 3 s leave nothing at 9 s.
    if (!settings.looping && lifeMax + length < t)
        return false;
    float chain = lifeMax;
    if (m_SubModule->GetEnabled())
        chain = std::max(lifeMax, MaxSubEmitterLifetime(lifeMax));
    const float r = std::fmod(t, fixed);
    float start = t - chain - r;
    float span = r + chain;
    // Without prewarm there is nothing before time zero. For t = 1 and a chain of 3 s, the start
    // moves from -2 to 0 and the span shrinks to 1.
    if (!settings.prewarm)
    {
        start = std::max(start, 0.0f);
        span = std::min(span, t);
    }
    const bool negative = start < 0.0f;
    float added = 0.0f;
    if (negative)
    {
        // A start before zero is moved up by whole cycles, which keeps the phase. For t = 0, a
        // cycle of 5 s and a chain of 3 s, -3 becomes 2, and simulating 3 s from there ends at the
        // cycle's end. The loop below catches rounding that still leaves it negative.
        const float cycles = std::ceil(-start / length);
        added = cycles * length;
        start += added;
        while (start < 0.0f)
        {
            start += length;
            added += length;
        }
    }
    state.time = std::fmod(start, length);
    const float bound = negative ? added : 2.0f * start;
    // If adding a fixed step does not change the value, float precision is used up and the loop
    // below would stand still. The negated form rejects NaN as well.
    if (!(start + fixed > start) || !(bound + fixed > bound))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
            GetInstanceID());
        return false;
    }
    // The carry the emission would have reached, counted over the last stretch before the bound (at
    // most a cycle, and a bounded number of steps: the carry stays within [0, 1) whatever the window).
    EmissionProgress progress;
    if (m_EmissionModule.GetEnabled())
    {
        const float window = std::min(length, 10000.0f * fixed);
        for (float x = std::max(start, bound - window); x + 0.0001f < bound; x += fixed)
        {
            uint32_t total = 0, continuous = 0;
            const float t0 = std::fmod(x, length);
            const float t1 = std::fmod(x + fixed, length);
            EmissionModule::CountToEmit(progress, total, continuous, m_EmissionModule.settings, Vector3f(0.0f, 0.0f, 0.0f), t0, t1, fixed, length);
        }
    }
    // Started at the very beginning (nothing to warm), nothing is owed: the particles are those of
    // a fresh start.
    if (!negative && !(bound > start))
        state.emissionProgress.carry = 0.0f;
    else
    {
        // Only the fractional part is kept: a counted carry of 0.3 becomes 0.7 for a negative
        // start, and a carry of 0 gives 1, which wraps to 0.
        const float carry = negative ? 1.0f - progress.carry : progress.carry + 0.0001f;
        state.emissionProgress.carry = carry - std::floor(carry);
    }
    outSpan = span;
    return true;
}

// Takes the system to time t after a restart, or forward by t without one, in fixed steps and with
// no raycast budget. It ends paused and out of the manager, so the caller has to play it to let it
// run on.
void ParticleSystem::Simulate(float t, bool restart)
{
    ParticleSystemState& state = *m_State;
    if (restart)
    {
        // The generators go back to their seeds before anything is emitted, so that a restart does
        // not continue the random sequences of the previous run.
        m_InitialModule.ResetSeed(*m_ReadOnlyState);
        m_ShapeModule.ResetSeed(*m_ReadOnlyState);
        Stop();
        Clear(true);
        Play(false);
        // The start delay counts once: here, not again at the update's first preparation.
        SyncEmitterTransform();
        ConsumeStartDelay(t);
        float span = 0.0f;
        if (CalculatePrewarm(t, span))
        {
            UpdateImmediate(span, 1, UsesProceduralMode(), 0);
            state.playing = false;
            state.stopped = false;
        }
        else
        {
            Stop();
            Clear(true);
        }
    }
    else
    {
        // UpdateSimulation steps only a playing system, so the flag is on just for this update.
        state.playing = true;
        UpdateImmediate(t, 1, false, 0);
        state.playing = false;
        state.stopped = false;
    }
    RemoveFromManager();
}

void ParticleSystem::PrewarmOnPlay()
{
    // Time 0 is enough: CalculatePrewarm then simulates the stretch before zero that covers the
    // longest lifetime. A system that does not loop has no earlier cycle to warm up from.
    if (m_ReadOnlyState->prewarm && m_ReadOnlyState->looping)
        Simulate(0.0f, true);
}

void ParticleSystem::BecameInvisible()
{
    const ParticleSystemRenderer* renderer = RendererOf(*this);
    // Only procedural systems are culled, as their particles can be rebuilt for a later moment
    // without the steps in between. Others keep simulating while out of sight.
    if (renderer == nullptr || !renderer->IsInScene() || m_State->culled || !UsesProceduralMode())
        return;
    Cull();
}

void ParticleSystem::Cull()
{
    CullAt(CurrentTime());
}

// Drops the particles and leaves the update until the system is seen again. The clock and loop
// count must outlive the clear, because BecameVisibleAt adds the hidden time to them.
void ParticleSystem::CullAt(double now)
{
    if (!IsWorldPlaying())
        return;
    m_State->culled = true;
    Clear(false);
    m_State->cullTime = now;
    RemoveFromManager();
}

void ParticleSystem::BecameVisible()
{
    BecameVisibleAt(CurrentTime());
}

void ParticleSystem::BecameVisibleAt(double now)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    if (!state.culled)
        return;
    // Reset before the early returns, so a system that was stopped while hidden does not stay
    // marked as culled.
    state.culled = false;
    if (state.stopEmitting || !state.playing || !IsWorldPlaying())
        return;
    const double elapsed = now - state.cullTime;
    // The system ended while hidden. With a length of 5 s, a lifetime of 2 s and a clock at 3 s, 5
    // hidden seconds give 8, past the 7 at which the last particle died.
    if (!settings.looping && double(state.time) + elapsed > double(settings.lengthInSec) + double(m_InitialModule.startLifetime.GetScalar()))
    {
        state.stopped = true;
        state.stopEmitting = true;
        Clear(true);
        return;
    }
    const double length = settings.lengthInSec;
    // The full time since the start: 12 s hidden, a clock at 2 s and 3 finished loops of 5 s make
    // 29 s. Doubles keep the sum exact enough after long absences.
    double span = elapsed + double(state.time) + double(state.loopCount) * length;
    if (settings.looping)
    {
        // Only the last cycles matter: whole cycles beyond one cycle and the longest lifetime chain
        // are dropped, which keeps the clock's phase and the particles alive now, and keeps the span
        // small enough to step in float.
        float chain = MaxOf(m_InitialModule.startLifetime);
        if (m_SubModule->GetEnabled())
            chain = std::max(chain, MaxSubEmitterLifetime(chain));
        const double keep = length + double(chain);
        // With a cycle of 5 s and a chain of 3 s, 8 s are worth keeping. A span of 29 s loses 4
        // cycles and becomes 9 s, which is the same 4 s into the cycle.
        if (span > keep)
            span -= std::floor((span - keep) / length) * length;
    }
    // Simulate leaves the system paused and removed from the manager, so playing has to come after
    // it.
    Simulate(float(span), true);
    Play(true);
}

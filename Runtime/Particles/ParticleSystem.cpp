// The particle system component: construction, stored form, play state, procedural-mode conditions,
// capacity estimate and the update-list membership.
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleSystemGeometry.h"
#include "Runtime/Particles/ParticleSystemManager.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

// Keeps one component's life in three stores: stored settings, runtime state flags and two
// particle buffers. Transfer fills the settings and caches whether procedural mode is possible,
// then AwakeFromLoad takes the transform's matrices and may call Play. Play sets the state flags
// and joins the update list, unless the system is culled in procedural mode. Stop only raises
// flags, so Clear has to follow it to end playing and leave the list at once. Membership of that
// list is judged by m_ManagerIndex, which is negative while the system is outside it.
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(ParticleSystem)

namespace
{
    template<class T>
    T* NewModule()
    {
        return ORVIX_NEW(T, kMemParticles)();
    }

    // Frees through the ParticleSystemModule base, so T must derive from it and be a complete type
    // here. The label must match the one NewModule allocates with. Taking the pointer by reference
    // lets the member itself be nulled.
    template<class T>
    void DeleteModule(T*& module)
    {
        ORVIX_DELETE(static_cast<ParticleSystemModule*>(module), kMemParticles);
        module = nullptr;
    }

    // The downcast holds because InitializeClass registers this handler under ParticleSystem's own
    // class ID.
    void HandleMeshModified(Component* receiver, int32_t, MessageData&)
    {
        ParticleSystem& system = static_cast<ParticleSystem&>(*receiver);
        system.GetShapeModule().BuildMeshCache();
    }

    void HandleMeshDeleted(Component* receiver, int32_t, MessageData&)
    {
        static_cast<ParticleSystem&>(*receiver).GetShapeModule().OnMeshDeleted();
    }

    // Takes the upper end of the start lifetime curve, the longest any particle can be given at
    // birth; the lower end is discarded.
    float MaxStartLifetime(const ParticleSystem& system)
    {
        float lo = 0.0f, hi = 0.0f;
        system.GetInitialModule().startLifetime.FindMinMax(lo, hi);
        return hi;
    }

    bool CurvesFitPolynomialForm(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
    {
        return CanBuildPolynomialCurves(x) && CanBuildPolynomialCurves(y) && CanBuildPolynomialCurves(z);
    }
}

// The manager index must start at -1: AddToManager takes any index from 0 up as already listed and
// would return without adding the system.
ParticleSystem::ParticleSystem(MemLabelId label)
    : Component(label)
    , m_ReadOnlyState(ORVIX_NEW(ParticleSystemReadOnlyState, kMemParticles)())
    , m_State(ORVIX_NEW(ParticleSystemState, kMemParticles)())
    , m_ShapeModule(this)
    , m_SizeModule(NewModule<SizeModule>())
    , m_RotationModule(NewModule<RotationModule>())
    , m_ColorModule(NewModule<ColorModule>())
    , m_UVModule(NewModule<UVModule>())
    , m_VelocityModule(NewModule<VelocityModule>())
    , m_ForceModule(NewModule<ForceModule>())
    , m_ExternalForcesModule(NewModule<ExternalForcesModule>())
    , m_ClampVelocityModule(NewModule<ClampVelocityModule>())
    , m_SizeBySpeedModule(NewModule<SizeBySpeedModule>())
    , m_RotationBySpeedModule(NewModule<RotationBySpeedModule>())
    , m_ColorBySpeedModule(NewModule<ColorBySpeedModule>())
    , m_CollisionModule(NewModule<CollisionModule>())
    , m_SubModule(NewModule<SubModule>())
    , m_JobDeltaTime(1.0f)
    , m_LastCollisionQuality(0)
    , m_CollisionSkipPeriod(0)
    , m_CollisionSkipCounter(0)
    , m_RaycastBudget(0)
    , m_ManagerIndex(-1)
    , m_RendererMode(-1)
    , m_RendererVelocityScale(0.0f)
    , m_RendererLengthScale(0.0f)
    , m_ProceduralBounds(false)
{
}

// Leaves the update list before anything is freed, so the list holds no system whose modules or
// state are gone. The two state blocks go last, after the modules.
ParticleSystem::~ParticleSystem()
{
    RemoveFromManager();
    DeleteModule(m_SizeModule);
    DeleteModule(m_RotationModule);
    DeleteModule(m_ColorModule);
    DeleteModule(m_UVModule);
    DeleteModule(m_VelocityModule);
    DeleteModule(m_ForceModule);
    DeleteModule(m_ExternalForcesModule);
    DeleteModule(m_ClampVelocityModule);
    DeleteModule(m_SizeBySpeedModule);
    DeleteModule(m_RotationBySpeedModule);
    DeleteModule(m_ColorBySpeedModule);
    DeleteModule(m_CollisionModule);
    DeleteModule(m_SubModule);
    ORVIX_DELETE(m_State, kMemParticles);
    ORVIX_DELETE(m_ReadOnlyState, kMemParticles);
}

int32_t ParticleSystem::GetClassIDVirtual() const
{
    return kClassID;
}

ParticleConsistencyContext ParticleSystem::GetConsistencyContext() const
{
    ParticleConsistencyContext context;
    context.objectName = GetName();
    context.instanceID = GetInstanceID();
    return context;
}

// One body serves reading, writing, pointer remapping and type trees, so the order and names of
// these calls define the stored form; moving or renaming one changes the layout. The consistency
// checks follow their block directly and run in every direction, not just on reading.
template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const ParticleConsistencyContext context = GetConsistencyContext();
    ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    transfer.Transfer(settings.lengthInSec, "lengthInSec");
    transfer.Transfer(settings.startDelay, "startDelay");
    transfer.Transfer(settings.speed, "speed");
    transfer.Transfer(settings.randomSeed, "randomSeed");
    transfer.Transfer(settings.looping, "looping");
    transfer.Transfer(settings.prewarm, "prewarm");
    transfer.Transfer(settings.playOnAwake, "playOnAwake");
    transfer.Transfer(settings.moveWithTransform, "moveWithTransform");
    // Follows the run of flags so that the modules start at an aligned position; without it
    // everything stored after this point would shift.
    transfer.Align();
    settings.CheckConsistency(context);

    transfer.Transfer(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency(context);
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency(context);
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency(context);
    transfer.Transfer(*m_SizeModule, "SizeModule");
    transfer.Transfer(*m_RotationModule, "RotationModule");
    transfer.Transfer(*m_ColorModule, "ColorModule");
    transfer.Transfer(*m_UVModule, "UVModule");
    m_UVModule->CheckConsistency(context);
    transfer.Transfer(*m_VelocityModule, "VelocityModule");
    m_VelocityModule->CheckConsistency(context);
    transfer.Transfer(*m_ForceModule, "ForceModule");
    m_ForceModule->CheckConsistency(context);
    transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule->CheckConsistency(context);
    transfer.Transfer(*m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule->CheckConsistency(context);
    transfer.Transfer(*m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule->CheckConsistency(context);
    transfer.Transfer(*m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule->CheckConsistency(context);
    transfer.Transfer(*m_CollisionModule, "CollisionModule");
    m_CollisionModule->CheckConsistency(context);
    transfer.Transfer(*m_SubModule, "SubModule");

    // Stands at the end because SupportsProceduralMode looks at settings and modules that must all
    // have been read by then. The answer is cached, and UsesProceduralMode reads the cached flag
    // instead of testing the curves again.
    if constexpr (TransferFunction::IsReading())
    {
        m_State->supportsProcedural = SupportsProceduralMode();
        // Cleared again when the component wakes.
        m_State->proceduralBlocked = true;
    }
}

// The template's body is visible only in this file, so each transfer type needs its instantiation
// here; a new type without one fails at link time.
template void ParticleSystem::Transfer(BinaryWriteTransfer&);
template void ParticleSystem::Transfer(BinaryReadTransfer&);
template void ParticleSystem::Transfer(SwappedBinaryReadTransfer&);
template void ParticleSystem::Transfer(RemapPPtrsTransfer&);
template void ParticleSystem::Transfer(TypeTreeTransfer&);
template void ParticleSystem::Transfer(ConvertingReadTransfer&);

void ParticleSystem::CleanupBeforeDestroy()
{
    // A running job may still be simulating this system.
    SyncJobs();
    m_ShapeModule.UnlinkMeshListener();
    Super::CleanupBeforeDestroy();
}

// Does nothing without a game object or when a renderer is already there, so repeated calls never
// add a second one.
void ParticleSystem::AddRequiredComponents()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    std::string error;
    Component* added = AddComponent(*gameObject, ParticleSystemRenderer::kClassID, nullptr, &error);
    // The cast gives null both for a failed add and for a component of another type, so one test
    // covers both.
    ParticleSystemRenderer* renderer = dynamic_cast<ParticleSystemRenderer*>(added);
    if (renderer == nullptr)
    {
        LogString(error.empty() ? std::string("Can't add the ParticleSystemRenderer") : error);
        return;
    }
    // Slot 0 has to exist before it is set: a count of 0 is raised to 1, while a larger count is
    // kept.
    renderer->SetMaterialCount(std::max(renderer->GetMaterialCount(), 1));
    renderer->SetMaterialSlot(0, 0);
}

void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Creation from code wakes with this mode right after the component joined its game object:
    // the one moment the renderer it needs is added.
    if (mode == kInstantiateOrCreateFromCodeAwakeFromLoad)
        AddRequiredComponents();
    Super::AwakeFromLoad(mode);
    m_InitialModule.AwakeFromLoad(*m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(*m_ReadOnlyState);
    GameObject* gameObject = GetGameObjectPtr();
    // An inactive object, or a wake in the default mode, skips this block: the matrices stay as
    // they were and procedural mode remains blocked if Transfer blocked it.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy() && mode != kDefaultAwakeFromLoad)
    {
        if (Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr()))
        {
            m_State->localToWorld = transform->GetLocalToWorldMatrixNoScale();
            // Inverts the scale-free matrix just stored, so the two matrices undo each other
            // exactly as a pair without scale.
            InvertMatrix4x4Affine(m_State->localToWorld, m_State->worldToLocal);
        }
        m_State->minBoundsMargin = 0.0f;
        m_State->proceduralBlocked = false;
        if (IsWorldPlaying() && mode != kAnimationAwakeFromLoad && m_ReadOnlyState->playOnAwake)
            Play(true);
    }
    // Runs in every mode. After the Play above it is harmless, since AddToManager returns at once
    // for a listed system.
    if (GetParticleCount() > 0 || m_State->playing)
        AddToManager();
}

// The order matters: jobs must end before the buffers they work on are emptied, and Stop must
// precede Clear, because Clear drops the playing flag only when stopEmitting is set. Clear(false)
// leaves the last bounds in place.
void ParticleSystem::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    SyncJobs();
    Stop();
    Clear(false);
    RemoveFromManager();
}

// Ignored without a game object that is active in its hierarchy. What happens next depends on the
// flags: a sub-emitter target takes a short path, a stopped system starts a new cycle, and any
// other just goes on.
void ParticleSystem::Play(bool allowPrewarm)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    ParticleSystemState& state = *m_State;
    // A sub-emitter's target is listed and marked playing, but stopped stays set and its clock,
    // delay and prewarm are left alone. A second Play on it changes nothing.
    if (state.isSubEmitterTarget)
    {
        if (state.playing)
            return;
        state.playing = true;
        state.stopped = true;
        AddToManager();
        return;
    }
    state.stopEmitting = false;
    state.playing = true;
    state.firstUpdate = true;
    // Play never clears stopped: on a playing system it restarts the cycle and keeps the particles,
    // on a paused one it continues from the clock.
    if (state.stopped)
    {
        // Prewarm rules out the start delay: delayLeft is set only for a system without prewarm.
        // With prewarm set but not allowed by the caller, neither step happens.
        if (!m_ReadOnlyState->prewarm)
            state.delayLeft = m_ReadOnlyState->startDelay;
        else if (allowPrewarm)
            PrewarmOnPlay();
        // These resets follow the prewarm, so the cycle begins at time 0 and loop 0 whatever clock
        // the prewarm left behind.
        state.playing = true;
        state.time = 0.0f;
        state.loopCount = 0;
        // Must be cleared before the culling test below, which asks UsesProceduralMode and would
        // get false while the block stands.
        state.proceduralBlocked = false;
        state.accumulatedTime = 0.0f;
        state.emissionProgress = EmissionProgress();
    }
    // A culled procedural system stays culled until it becomes visible again; its time away counts
    // from this restart.
    if (state.culled && UsesProceduralMode())
    {
        Cull();
        return;
    }
    AddToManager();
}

// Only raises flags: living particles stay, and playing remains true until Clear or the end of an
// update finds nothing left to run.
void ParticleSystem::Stop()
{
    m_State->stopped = true;
    m_State->stopEmitting = true;
}

// On a system that still emits this removes the particles and the queued emissions, but it keeps
// playing and stays listed. Only after Stop does it also end playing.
void ParticleSystem::Clear(bool finishUpdate)
{
    m_Particles.SetParticleCount(0);
    m_StagingParticles.SetParticleCount(0);
    m_State->pendingEmissions.clear();
    if (m_State->stopEmitting)
    {
        m_State->playing = false;
        RemoveFromManager();
    }
    if (finishUpdate)
    {
        // An empty system bounds nothing.
        m_State->boundsMin = Vector3f(0.0f, 0.0f, 0.0f);
        m_State->boundsMax = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

// A paused system counts as alive because stopped is false. After Stop the system is alive while
// playing is still set; after Stop and Clear all three tests fail.
bool ParticleSystem::IsAlive() const
{
    return m_State->playing || !m_State->stopped || GetParticleCount() > 0;
}

// Blocks procedural mode on every call, even when the value does not change. The block lasts until
// the component wakes or Play starts a stopped system.
void ParticleSystem::SetEmissionEnabled(bool enabled)
{
    m_State->proceduralBlocked = true;
    m_EmissionModule.SetEnabled(enabled);
}

void ParticleSystem::GetTextureSheetTiles(int32_t& outTilesX, int32_t& outTilesY) const
{
    if (m_UVModule->GetEnabled())
    {
        m_UVModule->GetNumTiles(outTilesX, outTilesY);
        return;
    }
    outTilesX = outTilesY = 1;
}

// Copies colours and sizes first, then lets the modules change the copies in place. Only the
// colour array is measured, so sizes must be at least as long. With from 0, to 100, room for 80
// and 90 particles, to becomes 80; an empty range returns without touching the sheet.
void ParticleSystem::PrepareRenderData(const ParticleSystemParticles& particles, size_t from, size_t to, ParticleRenderData& data) const
{
    const size_t capacity = data.colors.size();
    to = std::min(to, std::min(capacity, particles.GetParticleCount()));
    if (from >= to)
        return;
    std::copy(particles.color.data() + from, particles.color.data() + to, data.colors.begin() + ptrdiff_t(from));
    std::copy(particles.size.data() + from, particles.size.data() + to, data.sizes.begin() + ptrdiff_t(from));
    if (m_ColorModule->GetEnabled())
        m_ColorModule->Update(particles, data.colors.data(), from, to);
    if (m_ColorBySpeedModule->GetEnabled())
        m_ColorBySpeedModule->Update(particles, data.colors.data(), from, to);
    if (m_SizeModule->GetEnabled())
        m_SizeModule->Update(particles, data.sizes.data(), from, to);
    if (m_SizeBySpeedModule->GetEnabled())
        m_SizeBySpeedModule->Update(particles, data.sizes.data(), from, to);
    // With the module off, an existing sheet array still has its range set to 0, or the particles
    // would show frames left there by an earlier use.
    if (m_UVModule->GetEnabled())
    {
        // Made on first use, every entry zeroed: the earlier systems of a combined buffer show frame 0.
        if (data.sheet.empty())
            data.sheet.assign(capacity, 0.0f);
        m_UVModule->Update(particles, data.sheet.data(), from, to);
    }
    else if (!data.sheet.empty())
        std::fill(data.sheet.begin() + ptrdiff_t(from), data.sheet.begin() + ptrdiff_t(to), 0.0f);
}

// Disabled modules never refuse the mode, whatever their curves hold. Size, colour and sheet
// modules, by-speed forms included, set no condition here; PrepareRenderData applies them to the
// render data.
bool ParticleSystem::SupportsProceduralMode() const
{
    if (!m_ReadOnlyState->moveWithTransform)
        return false;
    const int16_t lifetimeState = m_InitialModule.startLifetime.GetMinMaxState();
    if (lifetimeState != kMMCScalar && lifetimeState != kMMCCurve)
        return false;
    if (m_EmissionModule.settings.m_Type != kEmissionTypeTime)
        return false;
    // These five refuse by being enabled at all, while rotation, velocity and force below refuse
    // only when their curves have no polynomial form.
    if (m_ExternalForcesModule->GetEnabled() || m_ClampVelocityModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled()
        || m_CollisionModule->GetEnabled() || m_SubModule->GetEnabled())
        return false;
    if (m_RotationModule->GetEnabled() && !CanBuildPolynomialCurves(m_RotationModule->curve))
        return false;
    if (m_VelocityModule->GetEnabled() && !CurvesFitPolynomialForm(m_VelocityModule->x, m_VelocityModule->y, m_VelocityModule->z))
        return false;
    if (m_ForceModule->GetEnabled()
        && (m_ForceModule->randomizePerFrame || !CurvesFitPolynomialForm(m_ForceModule->x, m_ForceModule->y, m_ForceModule->z)))
        return false;
    return true;
}

// A missing game object or renderer does not rule the mode out; the two flags then decide. The
// render mode is read on every call because the cached flag does not cover it.
bool ParticleSystem::UsesProceduralMode() const
{
    GameObject* gameObject = GetGameObjectPtr();
    const ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderStretched)
        return false;
    return m_State->supportsProcedural && !m_State->proceduralBlocked;
}

// Adds the particles that continuous emission can keep alive, highest rate times longest lifetime,
// to the fullest group of bursts alive together. With rate 10 and lifetime 2 the first part is 20.
size_t ParticleSystem::EstimateMaxParticles() const
{
    const float lifeMax = MaxStartLifetime(*this);
    float rateMin = 0.0f, rateMax = 0.0f;
    m_EmissionModule.settings.rate.FindMinMax(rateMin, rateMax);
    // Truncation of a product outside the unsigned range is undefined; such a product only means "many".
    const double product = double(lifeMax) * double(rateMax);
    // The cap is applied before the cast, and a product that is zero, negative or not a number
    // gives 0. It limits this part only, so the returned sum can exceed it.
    const size_t base = product > 0.0 ? size_t(std::min(product, double(kMaxReservedParticles))) : 0;

    const EmissionSettings& emission = m_EmissionModule.settings;
    const int bursts = std::min<int>(emission.m_BurstCount, EmissionSettings::kMaxBursts);
    size_t burstTerm = 0;
    // Tries each burst as the start of a window one lifetime long. With lifetime 2 and bursts of
    // 30, 20 and 40 at 0, 1 and 4 seconds, the windows hold 50, 20 and 40, so 50 counts.
    for (int i = 0; i < bursts; ++i)
    {
        size_t sum = emission.burstParticleCount[i];
        // Stops at the first burst outside the window, which relies on the burst times being in
        // ascending order.
        for (int j = i + 1; j < bursts && emission.burstTime[j] <= emission.burstTime[i] + lifeMax; ++j)
            sum += emission.burstParticleCount[j];
        burstTerm = std::max(burstTerm, sum);
    }
    return base + burstTerm;
}

// The system enters itself as visited, so a chain that leads back to it ends there. Its own
// lifetime is not added; the caller puts that into base if it is wanted.
float ParticleSystem::MaxSubEmitterLifetime(float base) const
{
    const ParticleSystem* visited[64];
    size_t count = 1;
    visited[0] = this;
    return MaxSubEmitterLifetimeVisiting(base, visited, count, 64);
}

// Base carries the lifetimes summed so far. From base 0, a target with lifetime 2 whose own target
// has lifetime 3 gives 2, then 5, and 5 is returned. Without targets the result is 0, not base.
float ParticleSystem::MaxSubEmitterLifetimeVisiting(float base, const ParticleSystem** visited, size_t& visitedCount, size_t capacity) const
{
    float result = 0.0f;
    ParticleSystem* targets[SubModule::kSlotCount];
    const int count = m_SubModule->GetSubEmitterPtrs(targets);
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystem* target = targets[i];
        // The visited list is shared by all branches, so a system reachable by two paths counts
        // only on the first one taken. Once the list is full, further targets are skipped, which
        // also bounds the recursion.
        if (std::find(visited, visited + visitedCount, target) != visited + visitedCount || visitedCount == capacity)
            continue;
        visited[visitedCount++] = target;
        const float v = base + MaxStartLifetime(*target);
        result = std::max({ result, v, target->MaxSubEmitterLifetimeVisiting(v, visited, visitedCount, capacity) });
    }
    return result;
}

void ParticleSystem::AddToManager()
{
    if (m_ManagerIndex >= 0)
        return;
    // Takes the smallest of the estimate, the fixed cap and the system's own maximum, with a
    // negative maximum counted as 0. An estimate of 70 with a maximum of 1000 reserves 70.
    const size_t reserve = std::min({ EstimateMaxParticles(), kMaxReservedParticles, size_t(std::max(m_InitialModule.maxNumParticles, 0)) });
    m_Particles.Reserve(reserve);
    GetParticleSystemManager().Add(*this);
}

// Also called for systems that were never listed or have already left, as in the destructor and
// after Clear in Deactivate, so the manager's Remove has to accept them.
void ParticleSystem::RemoveFromManager()
{
    GetParticleSystemManager().Remove(*this);
}

void ParticleSystem::InitializeClass()
{
    GetParticleSystemManager();
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMeshDelete, HandleMeshDeleted, kDidModifyMeshDelete.parameterClassID);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, HandleMeshModified, kDidModifyMesh.parameterClassID);
}

// Culling groups, their manager and the script-facing creation and destruction.
#include "Runtime/Camera/CullingGroup.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Culling/CullingGroupJobs.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/MainThreadJobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/CommonScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // Tracks the visibility and distance band of spheres for each group and reports changes as
    // events. Groups enter the manager's list when constructed and leave it when destroyed.
    // CullAndSendEvents passes pointers into the groups to the cull work, which writes new states
    // in place, and then sends the differences from the last reported states. Events go to the
    // installed sink or, without one, to the group's script object. The manager must exist before
    // a group is constructed for the constructor to list it.
    CullingGroupManager* s_Manager = nullptr;
    // When set, it takes over event delivery completely and the script call is skipped.
    CullingGroupEventSink s_EventSink = nullptr;

    void DestroyGroup(CullingGroup* group)
    {
        ORVIX_DELETE(group, kMemCulling);
    }

    // The finalizer's group, destroyed on the main thread's next queued-job pass.
    class DestroyCullingGroupJob : public MainThreadJob
    {
    public:
        explicit DestroyCullingGroupJob(CullingGroup* group) : m_Group(group) {}
        void Execute() override { DestroyGroup(m_Group); }

    private:
        CullingGroup* m_Group;
    };
}

// The group takes over both handles and frees them in its destructor. Without a manager its index
// stays -1 and it takes no part in culls.
CullingGroup::CullingGroup(ScriptingGCHandle scriptHandle, ScriptingGCHandle secondHandle)
    : m_ScriptHandle(scriptHandle)
    , m_ListIndex(-1)
    , m_Spheres(nullptr)
    , m_SphereCount(0)
    , m_ReferencePoint(0.0f, 0.0f, 0.0f)
    , m_KeepBeyondLastBand(0)
    , m_SecondScriptHandle(secondHandle)
{
    if (s_Manager != nullptr)
        s_Manager->Add(this);
}

CullingGroup::~CullingGroup()
{
    if (m_ListIndex != -1 && s_Manager != nullptr)
        s_Manager->Remove(this);
    if (m_ScriptHandle != 0)
        ScriptingGCHandleFree(m_ScriptHandle);
    if (m_SecondScriptHandle != 0)
        ScriptingGCHandleFree(m_SecondScriptHandle);
}

// Keeps the caller's pointer rather than a copy, so the array must stay alive and in place until
// it is replaced or the group is gone. Both state arrays restart at zero: a sphere that is visible
// at the next cull is reported even if it was visible before the call.
void CullingGroup::SetSpheres(const Vector4f* spheres, int32_t count)
{
    m_Spheres = count > 0 ? spheres : nullptr;
    m_SphereCount = m_Spheres != nullptr ? count : 0;
    m_States.assign(size_t(m_SphereCount), 0);
    m_PreviousStates.assign(size_t(m_SphereCount), 0);
}

void CullingGroup::SetTargetCamera(Camera* camera)
{
    m_TargetCamera = camera;
}

Camera* CullingGroup::GetTargetCamera() const
{
    return m_TargetCamera.Dereference();
}

void CullingGroup::SetReferenceTransform(Transform* transform)
{
    m_ReferenceTransform = transform;
}

// Stores squared distances, each repeated in four lanes: 10 and 20 become 100 and 400. The list is
// replaced as a whole, and a count of zero leaves the group without bands.
void CullingGroup::SetBandDistances(const float* distances, int32_t count)
{
    m_Thresholds.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const float squared = distances[i] * distances[i];
        m_Thresholds.push_back(Vector4f(squared, squared, squared, squared));
    }
}

// The transform takes priority and is read anew at each cull, so the origin follows it. The fixed
// point serves when there is no transform to dereference.
Vector3f CullingGroup::GetDistanceOrigin() const
{
    if (Transform* transform = m_ReferenceTransform.Dereference())
        return transform->GetPosition();
    return m_ReferencePoint;
}

// Only a reported sphere has its previous state updated. A sphere that just became hidden is
// skipped by the visible pass, still differs, and is sent by the second pass; one already sent is
// not repeated. The events are gathered before any handler runs.
void CullingGroup::SendChanges(bool visibleOnly)
{
    std::vector<CullingGroupEvent, LabelAllocator<CullingGroupEvent, kMemTempAlloc>> events;
    for (int32_t i = 0; i < m_SphereCount; ++i)
    {
        const uint8_t current = m_States[size_t(i)];
        const uint8_t previous = m_PreviousStates[size_t(i)];
        if (current == previous || (visibleOnly && (current & kCullingGroupVisibleBit) == 0))
            continue;
        events.push_back(CullingGroupEvent{i, previous, current, {0, 0}});
        m_PreviousStates[size_t(i)] = current;
    }
    SendCullingGroupEvents(*this, events.data(), int32_t(events.size()));
}

void CullingGroup::SendVisibleChanges()
{
    SendChanges(true);
}

void CullingGroup::SendOtherChanges()
{
    SendChanges(false);
}

// The index doubles as the mark of membership, so adding a listed group again does nothing.
void CullingGroupManager::Add(CullingGroup* group)
{
    if (group == nullptr || group->GetListIndex() != -1)
        return;
    group->SetListIndex(int32_t(m_Groups.size()));
    m_Groups.push_back(group);
}

// Fills the gap with the last group, so order is not kept: removing B from A, B, C, D gives A, D,
// C, with D at index 1. The pointer comparison keeps a stale index from removing another group.
void CullingGroupManager::Remove(CullingGroup* group)
{
    const int32_t index = group->GetListIndex();
    if (index < 0 || size_t(index) >= m_Groups.size() || m_Groups[size_t(index)] != group)
        return;
    m_Groups[size_t(index)] = m_Groups.back();
    m_Groups[size_t(index)]->SetListIndex(index);
    m_Groups.pop_back();
    // Must come last: when the removed group is itself the last one, the step above has just
    // written its old index back.
    group->SetListIndex(-1);
}

void CullingGroupManager::CullAndSendEvents(const CullParams& params, Camera* camera)
{
    if (m_Groups.empty())
        return;
    CullingGroupFrustum frustum;
    // Planes beyond the limit are dropped, which can only let more spheres pass.
    frustum.planeCount = std::min(params.planeCount, int32_t(kCullingGroupMaxPlanes));
    for (int32_t p = 0; p < frustum.planeCount; ++p)
        frustum.planes[p] = Vector4f(params.planes[p].normal, params.planes[p].distance);
    // The inputs hold raw pointers into the groups' arrays, so spheres, states and bands must not
    // change until the work below is done.
    std::vector<CullingGroupInput, LabelAllocator<CullingGroupInput, kMemTempAlloc>> inputs(m_Groups.size());
    for (size_t g = 0; g < m_Groups.size(); ++g)
    {
        CullingGroup& group = *m_Groups[g];
        CullingGroupInput& input = inputs[g];
        input.spheres = group.GetSpheres();
        input.sphereCount = group.GetSphereCount();
        input.states = group.GetStates().data();
        input.targetCamera = group.GetTargetCamera();
        input.referencePoint = group.GetDistanceOrigin();
        input.bandThresholds = group.GetThresholds().data();
        input.bandCount = int32_t(group.GetThresholds().size());
        input.keepFarVisible = group.GetKeepBeyondLastBand();
    }
    JobFence fence;
    if (JobSchedulerExists())
    {
        ScheduleCullingGroupJobs(fence, frustum, camera, inputs.data(), int32_t(inputs.size()), JobFence());
        // The wait cannot move further down: the frustum and inputs are locals, and the events
        // below need finished states.
        SyncFence(fence);
    }
    else
    {
        // Without workers the same work runs here, group by group.
        for (const CullingGroupInput& input : inputs)
        {
            const CullingGroupWork work = GetCullingGroupWork(input, camera);
            if (input.sphereCount <= 0)
                continue;
            if (work == kCullingGroupDistance || work == kCullingGroupVisibilityAndDistance)
                ComputeCullingGroupBands(input.referencePoint, input.bandThresholds, input.bandCount, input.spheres, 0, input.sphereCount, input.states);
            // Clearing removes only the visible bit and leaves the band as it is.
            if (work == kCullingGroupVisibility || work == kCullingGroupVisibilityAndDistance)
                CullSpheresAgainstFrustum(frustum, input.spheres, 0, input.sphereCount, input.states);
            else if (work == kCullingGroupClearVisibility)
                for (int32_t i = 0; i < input.sphereCount; ++i)
                    input.states[i] &= uint8_t(~kCullingGroupVisibleBit);
            // Runs last because it needs the final band and must override the visibility result.
            // With two bands, a visible sphere in band 2 lies beyond the last distance; masking
            // keeps band 2 and drops the visible bit.
            if (input.bandCount > 0 && !input.keepFarVisible)
                for (int32_t i = 0; i < input.sphereCount; ++i)
                    if ((input.states[i] & kCullingGroupBandMask) >= input.bandCount)
                        input.states[i] &= kCullingGroupBandMask;
        }
    }
    // A script handler may dispose groups: walk a copy and skip those that left the list.
    const GroupArray groups(m_Groups);
    for (CullingGroup* group : groups)
    {
        // The list is searched before the group is dereferenced, since a pointer in the copy may
        // belong to a destroyed group. Groups aimed at another camera report during that camera's
        // cull.
        if (std::find(m_Groups.begin(), m_Groups.end(), group) == m_Groups.end() || group->GetTargetCamera() != camera)
            continue;
        group->SendVisibleChanges();
        group->SendOtherChanges();
    }
}

CullingGroupManager* GetCullingGroupManagerPtr()
{
    return s_Manager;
}

void CreateCullingGroupManager()
{
    if (s_Manager == nullptr)
        s_Manager = ORVIX_NEW(CullingGroupManager, kMemCulling)();
}

// Resetting the indices makes the destructors of surviving groups skip Remove, even if a new
// manager exists by then. It also lets Add accept those groups again.
void DestroyCullingGroupManager()
{
    if (s_Manager == nullptr)
        return;
    // Groups outliving the manager are no longer listed.
    for (CullingGroup* group : s_Manager->GetGroups())
        group->SetListIndex(-1);
    ORVIX_DELETE(s_Manager, kMemCulling);
    s_Manager = nullptr;
}

void SetCullingGroupEventSink(CullingGroupEventSink sink)
{
    s_EventSink = sink;
}

// Without a sink, the events are dropped when the script method is unknown or the group's script
// object no longer exists.
void SendCullingGroupEvents(CullingGroup& group, const CullingGroupEvent* events, int32_t count)
{
    if (s_EventSink != nullptr)
    {
        s_EventSink(group, events, count);
        return;
    }
    TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || manager->GetCommonClasses().cullingGroupSendEvents == nullptr)
        return;
    ScriptingObjectPtr target = ScriptingGCHandleGetTarget(group.GetScriptHandle());
    if (target == nullptr)
        return;
    ScriptingInvocation invocation(manager->GetCommonClasses().cullingGroupSendEvents);
    invocation.m_Object = target;
    // Passes the address of the array itself, which SendChanges frees once the call returns. The
    // script side must read the events during the call.
    invocation.m_Arguments.AddIntPtr(const_cast<CullingGroupEvent*>(events));
    invocation.m_Arguments.AddInt(count);
    invocation.Invoke();
}

CullingGroup* CullingGroup_Create(ScriptingGCHandle scriptHandle, ScriptingGCHandle secondHandle)
{
    return ORVIX_NEW(CullingGroup, kMemCulling)(scriptHandle, secondHandle);
}

// Clears the caller's pointer through the reference, so a second call finds null and does nothing.
void CullingGroup_Dispose(CullingGroup*& group)
{
    if (group == nullptr)
        return;
    DestroyGroup(group);
    group = nullptr;
}

void CullingGroup_FinalizerFailure(CullingGroup*& group)
{
    ErrorString("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash.");
    if (group == nullptr)
        return;
    // Cull jobs on the main thread's culls may be reading the group: it goes on the main thread.
    QueueMainThreadJob(new DestroyCullingGroupJob(group));
    // The queued job now owns the group, and clearing the pointer keeps a later Dispose from
    // destroying it twice. Until the job runs, the group stays in the manager's list and is still
    // culled.
    group = nullptr;
}

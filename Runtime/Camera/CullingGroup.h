// Culling groups: script-owned arrays of bounding spheres without renderers. Each camera cull tests
// the spheres of every live group on jobs (visibility against the camera's planes, distance bands
// from a reference point) and hands the groups that target that camera their state changes.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class Camera;
class Transform;
struct CullParams;

// The record scripts receive; records are 8 bytes apart.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "script event records are 8 bytes apart");

class CullingGroup
{
public:
    typedef std::vector<uint8_t, LabelAllocator<uint8_t, kMemCulling>> StateArray;
    typedef std::vector<Vector4f, LabelAllocator<Vector4f, kMemCulling>> ThresholdArray;

    // Listed with the manager from construction on.
    CullingGroup(ScriptingGCHandle scriptHandle, ScriptingGCHandle secondHandle);
    // Leaves the manager's list, releases both script handles.
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // x, y, z, radius per sphere; the caller keeps the array alive. States start at 0.
    void SetSpheres(const Vector4f* spheres, int32_t count);
    void SetTargetCamera(Camera* camera);
    Camera* GetTargetCamera() const;
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    void SetReferenceTransform(Transform* transform);
    // Distances (not squared); stored squared, four copies each.
    void SetBandDistances(const float* distances, int32_t count);
    void SetKeepBeyondLastBand(bool keep) { m_KeepBeyondLastBand = keep ? 1 : 0; }

    const Vector4f* GetSpheres() const { return m_Spheres; }
    int32_t GetSphereCount() const { return m_SphereCount; }
    StateArray& GetStates() { return m_States; }
    const StateArray& GetPreviousStates() const { return m_PreviousStates; }
    const ThresholdArray& GetThresholds() const { return m_Thresholds; }
    bool GetKeepBeyondLastBand() const { return m_KeepBeyondLastBand != 0; }
    // The reference transform's world position when it resolves, else the reference point.
    Vector3f GetDistanceOrigin() const;
    ScriptingGCHandle GetScriptHandle() const { return m_ScriptHandle; }
    int32_t GetListIndex() const { return m_ListIndex; }
    void SetListIndex(int32_t index) { m_ListIndex = index; }

    // The events of spheres that are visible now and changed, then the events of every other change.
    void SendVisibleChanges();
    void SendOtherChanges();

private:
    void SendChanges(bool visibleOnly);

    ScriptingGCHandle m_ScriptHandle;
    int32_t m_ListIndex;
    PPtr<Camera> m_TargetCamera;
    const Vector4f* m_Spheres;
    int32_t m_SphereCount;
    StateArray m_States;
    StateArray m_PreviousStates;
    Vector3f m_ReferencePoint;
    PPtr<Transform> m_ReferenceTransform;
    ThresholdArray m_Thresholds;
    uint8_t m_KeepBeyondLastBand;
    ScriptingGCHandle m_SecondScriptHandle;
};

class CullingGroupManager
{
public:
    typedef std::vector<CullingGroup*, LabelAllocator<CullingGroup*, kMemCulling>> GroupArray;

    void Add(CullingGroup* group);
    // Swap-removes the group; its index becomes -1.
    void Remove(CullingGroup* group);
    const GroupArray& GetGroups() const { return m_Groups; }
    // The sphere jobs for this camera's cull, waited for at once, then the two event calls of
    // each group that targets the camera, in list order.
    void CullAndSendEvents(const CullParams& params, Camera* camera);

private:
    GroupArray m_Groups;
};

// Null outside the span between the camera class's start-up and clean-up.
CullingGroupManager* GetCullingGroupManagerPtr();
void CreateCullingGroupManager();
void DestroyCullingGroupManager();

// How a group's events reach the script layer (null: the scripting manager's
// "CullingGroup.SendEvents" with the group's script object, the event array and the count).
typedef void (*CullingGroupEventSink)(CullingGroup& group, const CullingGroupEvent* events, int32_t count);
void SetCullingGroupEventSink(CullingGroupEventSink sink);
void SendCullingGroupEvents(CullingGroup& group, const CullingGroupEvent* events, int32_t count);

// The native side of the script object's creation (no internal call makes groups), Dispose and
// the collector's finalizer. The finalizer runs on the collector's thread: it logs, then queues
// the destruction for the main thread's next queued-job pass, outside any cull.
CullingGroup* CullingGroup_Create(ScriptingGCHandle scriptHandle, ScriptingGCHandle secondHandle);
void CullingGroup_Dispose(CullingGroup*& group);
void CullingGroup_FinalizerFailure(CullingGroup*& group);

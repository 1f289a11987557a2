// The level-of-detail group manager, its per-camera records and the engine-wide instance.
#include "Runtime/Camera/LODGroupManager.h"

#include "Runtime/Core/Containers/HandleAllocator.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"

namespace
{
    // A record is recomputed at most this often, however many times a frame a camera culls.
    constexpr double kRecomputeInterval = 0.001;
    constexpr float kDefaultExpiryTime = 0.5f;

    HandleAllocator* s_HandlePool = nullptr;
    LODGroupManager* s_LODGroupManager = nullptr;

    double ReadTimeSinceStartup(void*)
    {
        return GetTimeSinceStartup();
    }

    void InitializeLODGroupManager(void*)
    {
        s_HandlePool = ORVIX_NEW(HandleAllocator, kMemCulling)(kMemCulling);
        s_LODGroupManager = ORVIX_NEW(LODGroupManager, kMemCulling)(*s_HandlePool);
    }

    void CleanupLODGroupManager(void*)
    {
        // The manager hands its index back to the pool, so it goes first.
        ORVIX_DELETE(s_LODGroupManager, kMemCulling);
        s_LODGroupManager = nullptr;
        ORVIX_DELETE(s_HandlePool, kMemCulling);
        s_HandlePool = nullptr;
    }

    InitCleanupRegistration s_LODGroupManagerRegistration(&InitializeLODGroupManager, &CleanupLODGroupManager);
}

bool CameraLODData::GetView(LODDataView& view, double now)
{
    view.masks = masks.data();
    view.fades = fades.data();
    view.count = static_cast<int32_t>(masks.size());
    if (now - lastComputationTime > kRecomputeInterval)
    {
        lastComputationTime = now;
        return true;
    }
    return false;
}

bool CameraLODData::IsExpired(double expiry, double now) const
{
    return now - lastComputationTime > expiry;
}

LODGroupManager::LODGroupManager(HandleAllocator& handlePool)
    : m_HandlePool(handlePool)
    , m_Index(static_cast<int32_t>(handlePool.AllocateIndex()) - 1)
    , m_LODBias(1.0f)
    , m_MaximumLODLevel(0)
    , m_ExpiryTime(kDefaultExpiryTime)
    , m_Clock(&ReadTimeSinceStartup)
    , m_ClockUserData(nullptr)
{
    m_Groups.push_back(LODGroupRecord());
}

LODGroupManager::~LODGroupManager()
{
    for (CameraLODData* record : m_CameraData)
        ORVIX_DELETE(record, kMemCulling);
    m_CameraData.clear();
    if (m_Index >= 0)
        m_HandlePool.FreeIndex(static_cast<uint32_t>(m_Index + 1));
}

void LODGroupManager::SetClock(ClockFunction clock, void* userData)
{
    m_Clock = clock != nullptr ? clock : &ReadTimeSinceStartup;
    m_ClockUserData = clock != nullptr ? userData : nullptr;
}

double LODGroupManager::Now() const
{
    return m_Clock(m_ClockUserData);
}

void LODGroupManager::CollectForCamera(const Camera*, ManagerList& managers, bool)
{
    // Slot 0 of the pool is reserved, so its slot count is one more than the managers it can name.
    const uint32_t slots = m_HandlePool.GetSlotCount();
    managers.assign(slots > 0 ? slots - 1 : 0, nullptr);
    if (m_Index >= 0 && static_cast<size_t>(m_Index) < managers.size())
        managers[static_cast<size_t>(m_Index)] = this;
    // Optional modules would add their managers here; the module slot that would carry them is
    // never filled in this system.
}

void LODGroupManager::GetCameraLODData(LODDataView& view, const LODCullingParameters& parameters, const Camera* camera, float frameValue)
{
    CameraLODData* record = nullptr;
    for (CameraLODData* candidate : m_CameraData)
    {
        if (candidate->camera == camera)
        {
            record = candidate;
            break;
        }
    }
    if (record == nullptr)
    {
        record = ORVIX_NEW(CameraLODData, kMemCulling)();
        record->camera = camera;
        record->masks.assign(m_Groups.size(), 0);
        record->fades.assign(m_Groups.size(), 0.0f);
        m_CameraData.push_back(record);
    }
    if (record->GetView(view, Now()))
        ComputeCameraLODs(parameters, frameValue, *record);
}

void LODGroupManager::ComputeCameraLODs(const LODCullingParameters&, float, CameraLODData& data)
{
    // The reserved entry never shows a level. Groups from entry 1 on would be selected here against
    // the camera's screen measure and the LOD bias; no component adds groups in this system.
    if (!data.masks.empty())
        data.masks[0] = 0;
    if (!data.fades.empty())
        data.fades[0] = 0.0f;
}

void LODGroupManager::ExpireCameraData()
{
    const double now = Now();
    for (size_t i = 0; i < m_CameraData.size();)
    {
        // A released record's place is taken by the last one, which is then checked in turn.
        if (m_CameraData[i]->IsExpired(m_ExpiryTime, now))
            ReleaseCameraData(m_CameraData, i);
        else
            ++i;
    }
}

void LODGroupManager::RemoveCamera(const Camera* camera)
{
    for (size_t i = 0; i < m_CameraData.size(); ++i)
    {
        if (m_CameraData[i]->camera == camera)
        {
            ReleaseCameraData(m_CameraData, i);
            return;
        }
    }
}

void LODGroupManager::ReleaseCameraData(CameraDataList& records, size_t position)
{
    if (position >= records.size())
        return;
    ORVIX_DELETE(records[position], kMemCulling);
    records[position] = records.back();
    records.pop_back();
}

LODGroupManager* GetLODGroupManager()
{
    return s_LODGroupManager;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return s_LODGroupManager;
}

HandleAllocator* GetLODHandlePool()
{
    return s_HandlePool;
}

float MaskedWeightLookup(int32_t groupIndex, uint32_t rendererLODMask, const uint8_t* masks, const float* fades)
{
    if (groupIndex <= 0 || masks == nullptr || fades == nullptr)
        return 0.0f;
    return (masks[groupIndex] & rendererLODMask) != 0 ? fades[groupIndex] : 0.0f;
}

float GetNodeLODFade(uint32_t lodGroupSet, int32_t lodGroup, uint32_t lodMask, const LODDataView* lodData, size_t lodDataCount)
{
    if (lodMask == 0 || lodData == nullptr || lodGroupSet >= lodDataCount)
        return 0.0f;
    const LODDataView& record = lodData[lodGroupSet];
    return lodGroup < record.count ? MaskedWeightLookup(lodGroup, lodMask, record.masks, record.fades) : 0.0f;
}

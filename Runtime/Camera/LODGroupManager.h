// The level-of-detail group manager: which LOD of each group a camera shows and how far its
// cross-fade has gone, kept per camera, refreshed at most once a millisecond and dropped after half
// a second without use.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

class Camera;
class HandleAllocator;

// What the culling tells the manager about the camera it culls for.
struct LODCullingParameters
{
    bool orthographic = false;
    // Vertical field of view in degrees, for a camera that is not orthographic.
    float fieldOfView = 60.0f;
    // Half the view height, for an orthographic camera.
    float orthographicSize = 5.0f;
};

// One group table entry. No component adds groups in this system, so the table holds only the
// reserved all-zero entry 0; the fields a group's selection reads belong to the LOD group component.
struct LODGroupRecord
{
    int32_t lodCount = 0;
};

// What the culling keeps of a camera's results for one frame.
struct LODDataView
{
    const uint8_t* masks = nullptr;
    const float* fades = nullptr;
    int32_t count = 0;
};

// A camera's results: one mask (bit i: LOD level i shown) and one fade per group.
struct CameraLODData
{
    typedef std::vector<uint8_t, LabelAllocator<uint8_t, kMemCulling>> MaskArray;
    typedef std::vector<float, LabelAllocator<float, kMemCulling>> FadeArray;

    const Camera* camera = nullptr;
    // Seconds since start-up on the manager's clock.
    double lastComputationTime = 0.0;
    MaskArray masks;
    FadeArray fades;

    // Fills the view; when more than a millisecond passed since the last computation, stores now
    // as the computation time and answers true (the caller recomputes).
    bool GetView(LODDataView& view, double now);
    bool IsExpired(double expiry, double now) const;
};

class LODGroupManager
{
public:
    typedef std::vector<LODGroupManager*, LabelAllocator<LODGroupManager*, kMemCulling>> ManagerList;
    typedef std::vector<CameraLODData*, LabelAllocator<CameraLODData*, kMemCulling>> CameraDataList;
    // The clock the per-camera records are timed with, in seconds since start-up.
    typedef double (*ClockFunction)(void* userData);

    // Takes its index from the handle pool, which must outlive the manager.
    explicit LODGroupManager(HandleAllocator& handlePool);
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    // Sizes the list to the handle pool, puts this manager at its index; optional modules with
    // managers of their own would add them unless skipModules is set (no module of this system has).
    void CollectForCamera(const Camera* camera, ManagerList& managers, bool skipModules);
    // Finds or makes the camera's record, recomputes it when stale, and hands out its view.
    void GetCameraLODData(LODDataView& view, const LODCullingParameters& parameters, const Camera* camera, float frameValue);
    // Releases every record not computed within the expiry time.
    void ExpireCameraData();
    // Releases the camera's record, when there is one.
    void RemoveCamera(const Camera* camera);
    // Frees a record and moves the last record into its position.
    static void ReleaseCameraData(CameraDataList& records, size_t position);

    void SetLODBias(float bias) { m_LODBias = bias; }
    float GetLODBias() const { return m_LODBias; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    float GetExpiryTime() const { return m_ExpiryTime; }
    int32_t GetIndex() const { return m_Index; }
    int32_t GetGroupCount() const { return static_cast<int32_t>(m_Groups.size()); }
    const CameraDataList& GetCameraData() const { return m_CameraData; }

    // The default clock is GetTimeSinceStartup; null goes back to it.
    void SetClock(ClockFunction clock, void* userData);
    double Now() const;

private:
    void ComputeCameraLODs(const LODCullingParameters& parameters, float frameValue, CameraLODData& data);

    typedef std::vector<LODGroupRecord, LabelAllocator<LODGroupRecord, kMemCulling>> GroupTable;

    HandleAllocator& m_HandlePool;
    int32_t m_Index;
    GroupTable m_Groups;
    float m_LODBias;
    int32_t m_MaximumLODLevel;
    float m_ExpiryTime;
    CameraDataList m_CameraData;
    ClockFunction m_Clock;
    void* m_ClockUserData;
};

// The engine-wide manager and its handle pool, made by a static initialiser and freed by its
// clean-up; null outside that span.
LODGroupManager* GetLODGroupManager();
LODGroupManager* GetLODGroupManagerPtr();
HandleAllocator* GetLODHandlePool();

// The fade value the culling stores for a renderer with a non-zero LOD mask: the group's fade when
// one of the renderer's levels is shown, else 0.
float MaskedWeightLookup(int32_t groupIndex, uint32_t rendererLODMask, const uint8_t* masks, const float* fades);
// The fade of a culled node from the camera's LOD data (one view per group set): the lookup above
// for a node in a group (non-zero mask) whose set and group the data covers, else 0. Both the
// visible renderers and the shadow casters take their fade from it.
float GetNodeLODFade(uint32_t lodGroupSet, int32_t lodGroup, uint32_t lodMask, const LODDataView* lodData, size_t lodDataCount);

// The tree billboards' batch manager: one entry per billboard user, entries whose materials agree
// grouped into batches of at most four entries and 32 images, a private copy of each entry's
// billboard geometry, and before each camera renders the camera-facing vectors the billboard
// shaders read. Nothing of this build adds entries, so the per-camera work runs over an empty array.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Meshes/TreeBillboards.h"
#include "Runtime/Vertex/BillboardInstances.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

class Camera;
class Object;
struct Matrix4x4f;

// What a billboard asset (class 226) gives the manager: a view of its geometry and images.
class BillboardAssetView
{
public:
    static constexpr int32_t kClassID = 226;
    virtual ~BillboardAssetView() = default;
    virtual BillboardData GetBillboardData() const = 0;
};

struct BillboardEntry
{
    // The billboard object's instance ID; 0 = a free entry.
    int32_t object = 0;
    // Non-zero keeps the entry; the next clean-up frees an entry whose flag is 0.
    uint32_t keep = 0;
    // The entry's own copy of the billboard's data, its arrays owned by the entry.
    BillboardData data{};
    void* deviceGeometry = nullptr;
    uint32_t contentHash = 0;
    int32_t batch = -1;
};

struct BillboardBatch
{
    uint32_t key = 0;
    // Engine objects a batch may own (nothing of this build makes them), released with the batch.
    Object* first = nullptr;
    uint8_t firstDirty = 1;
    Object* second = nullptr;
    uint8_t secondDirty = 1;
    int32_t members[kBillboardsPerBatch] = { -1, -1, -1, -1 };
};

class BillboardBatchManager
{
public:
    // The camera's camera-to-world matrix; false when it cannot be had. Installed by the camera code.
    typedef bool (*CameraMatrixFunc)(Camera& camera, Matrix4x4f& cameraToWorld);
    // The quality level's "billboardsFaceCameraPosition". Installed by the quality settings.
    typedef bool (*FaceCameraPositionFunc)();

    // The first manager made is the process-wide one, the one OnEngineCleanup reaches, until its
    // destructor.
    BillboardBatchManager();
    ~BillboardBatchManager();
    BillboardBatchManager(const BillboardBatchManager&) = delete;
    BillboardBatchManager& operator=(const BillboardBatchManager&) = delete;

    // The process-wide manager, made and destroyed by the init/clean-up registry; null outside.
    static BillboardBatchManager* Get();
    static void SetCameraMatrixSource(CameraMatrixFunc source);
    static void SetFaceCameraPositionSource(FaceCameraPositionFunc source);

    // The camera's pre-render step, called by name from each camera's render before it draws; and
    // the first step of engine clean-up, called by name from the player's.
    static void OnCameraPreRender(Camera& camera);
    static void OnEngineCleanup();

    // A billboard user's entry for the billboard object; Remove flags it for the next clean-up.
    int32_t AddEntry(int32_t billboardInstanceID);
    void RemoveEntry(int32_t entry);

    // The per-camera work for a camera-to-world matrix: clean-up, batch update, the shared block
    // emptied and filled with the camera-facing vectors.
    void PrepareForCamera(const Matrix4x4f& cameraToWorld);
    void CleanupRemoved();
    void UpdateBatches(bool faceCameraPosition);

    const std::vector<BillboardEntry>& GetEntries() const { return m_Entries; }
    const std::vector<BillboardBatch>& GetBatches() const { return m_Batches; }
    ShaderPropertyBlock& GetProperties() { return m_Properties; }
    // The face-camera setting the batches were last built for.
    bool GetFaceCameraPosition() const { return m_FaceCameraPosition != 0; }

private:
    bool AddToBatch(int32_t entryIndex);
    void RemoveFromBatch(int32_t entryIndex);
    int32_t BatchImageCount(const BillboardBatch& batch, int32_t except) const;
    void ReleaseCopy(BillboardEntry& entry);
    void CopyData(BillboardEntry& entry, const BillboardData& view);

    std::vector<BillboardEntry> m_Entries;
    std::vector<int32_t> m_FreeEntries;
    std::vector<BillboardBatch> m_Batches;
    std::vector<int32_t> m_FreeBatches;
    ShaderPropertyBlock m_Properties;
    uint8_t m_FaceCameraPosition;
};

// The key billboards of a material batch under: the per-tree values cleared on the material, then
// its content hash. 0 when the material does not resolve.
uint32_t ComputeBillboardBatchKey(int32_t materialInstanceID);

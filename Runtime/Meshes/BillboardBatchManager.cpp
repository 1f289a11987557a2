// The tree billboards' batch manager.
#include "Runtime/Meshes/BillboardBatchManager.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    // Interned in place at start-up, like the camera-facing names.
    struct BillboardNames
    {
        FastPropertyName mainTex, bumpMap, cutoff, shininess;
        FastPropertyName treeInfo[4];
        FastPropertyName treeSize[4];
        FastPropertyName imageTexCoords[kMaxBillboardImages];

        // The registry keeps the name texts it is given: they live here for the process.
        char treeInfoText[4][16];
        char treeSizeText[4][16];
        char imageTexCoordsText[kMaxBillboardImages][24];

        // Formats the indexed names into the member buffers before interning them, because Init is
        // handed a pointer into those buffers. The object must therefore never be copied or moved
        // once built.
        BillboardNames()
        {
            mainTex.Init("_MainTex");
            bumpMap.Init("_BumpMap");
            cutoff.Init("_Cutoff");
            shininess.Init("_Shininess");
            for (int i = 0; i < 4; ++i)
            {
                std::snprintf(treeInfoText[i], sizeof(treeInfoText[i]), "_TreeInfo%d", i);
                std::snprintf(treeSizeText[i], sizeof(treeSizeText[i]), "_TreeSize%d", i);
                treeInfo[i].Init(treeInfoText[i]);
                treeSize[i].Init(treeSizeText[i]);
            }
            for (int i = 0; i < kMaxBillboardImages; ++i)
            {
                std::snprintf(imageTexCoordsText[i], sizeof(imageTexCoordsText[i]), "_ImageTexCoords%d", i);
                imageTexCoords[i].Init(imageTexCoordsText[i]);
            }
        }
    };

    BillboardNames& Names()
    {
        // Built on first use, so the names exist no matter which caller arrives first; later calls
        // return the same object.
        static BillboardNames s_Names;
        return s_Names;
    }

    // The process-wide manager, which may belong to a caller; s_Created below tracks only the one
    // the registry has to delete.
    BillboardBatchManager* s_Manager = nullptr;
    BillboardBatchManager::CameraMatrixFunc s_CameraMatrix = nullptr;
    BillboardBatchManager::FaceCameraPositionFunc s_FaceCameraPosition = nullptr;

    // The manager the registry made, as opposed to one a caller owns.
    BillboardBatchManager* s_Created = nullptr;

    void CreateManager(void*)
    {
        // A manager that a caller made earlier keeps its place, and the registry then makes none.
        // The constructor itself fills s_Manager.
        if (s_Manager == nullptr)
            s_Created = ORVIX_NEW(BillboardBatchManager, kMemRenderer)();
    }

    void DestroyManager(void*)
    {
        // Deletes only the registry's own manager; the manager's destructor clears s_Manager when
        // it was the process-wide one.
        if (s_Created != nullptr)
            ORVIX_DELETE(s_Created, kMemRenderer);
        s_Created = nullptr;
    }

    // Constructing this object at static initialisation is what hooks the two callbacks into
    // engine start-up and clean-up.
    InitCleanupRegistration s_BillboardBatchManagerRegistration(&CreateManager, &DestroyManager);

    // Copies count elements of T, not images or vertices, so callers multiply by the elements per
    // item. An empty or null source gives null, which FreeArray accepts.
    template<class T>
    T* CopyArray(const T* source, size_t count)
    {
        if (source == nullptr || count == 0)
            return nullptr;
        T* copy = static_cast<T*>(AllocateLabeled(count * sizeof(T), 16, kMemRenderer, kAllocateOptionNone, __FILE__, __LINE__));
        std::memcpy(copy, source, count * sizeof(T));
        return copy;
    }

    void FreeArray(const void* p)
    {
        if (p != nullptr)
            ORVIX_FREE(kMemRenderer, const_cast<void*>(p));
    }

    // Fingerprints the size values, the image rectangles and the image flags, which lets
    // UpdateBatches notice a changed asset without comparing arrays. Each image contributes 16
    // bytes of rectangle and one byte of flag.
    uint32_t ContentHash(const BillboardData& data)
    {
        uint32_t crc = Crc32Init();
        crc = Crc32Update(crc, &data.width, sizeof(float));
        crc = Crc32Update(crc, &data.bottom, sizeof(float));
        crc = Crc32Update(crc, &data.height, sizeof(float));
        if (data.imageTexCoords != nullptr)
            crc = Crc32Update(crc, data.imageTexCoords, size_t(data.imageCount) * 16);
        if (data.imageFlags != nullptr)
            crc = Crc32Update(crc, data.imageFlags, data.imageCount);
        return Crc32Finish(crc);
    }

    void MarkDirty(BillboardBatch& batch)
    {
        batch.firstDirty = 1;
        batch.secondDirty = 1;
    }

    // Resolves the ID again on every call, so an object destroyed since the last update comes back
    // as null and no pointer is kept between updates.
    const BillboardAssetView* FindAsset(int32_t instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->IsDerivedFromClassID(BillboardAssetView::kClassID))
            return nullptr;
        // BillboardAssetView does not derive from Object, so the pointer has to cross between two
        // bases of the real class, which a static_cast cannot do.
        return dynamic_cast<const BillboardAssetView*>(object);
    }
}

// Works on the material itself and not on a copy: after the call its per-tree properties are zero.
// Two different materials with equal remaining content give the same key and can share a batch.
uint32_t ComputeBillboardBatchKey(int32_t materialInstanceID)
{
    Orvix::Material* material = dynamic_cast<Orvix::Material*>(Object::IDToPointer(materialInstanceID));
    if (material == nullptr)
        return 0;
    // The per-tree values differ between trees of one batch: cleared, they do not split batches.
    const ColorRGBAf zero(0.0f, 0.0f, 0.0f, 0.0f);
    BillboardNames& names = Names();
    for (int i = 0; i < 4; ++i)
    {
        material->SetColor(names.treeInfo[i], zero);
        material->SetColor(names.treeSize[i], zero);
    }
    for (int i = 0; i < kMaxBillboardImages; ++i)
        material->SetColor(names.imageTexCoords[i], zero);
    return material->ComputeCRC();
}

BillboardBatchManager::BillboardBatchManager()
    : m_FaceCameraPosition(0)
{
    // Interns the shader names while the manager is being made, before any batching needs them.
    Names();
    // The first manager is the process-wide one, the one engine clean-up reaches.
    if (s_Manager != nullptr)
        return;
    s_Manager = this;
}

// Gives up the process-wide place first, then frees each entry's arrays and the objects held by
// the batches.
BillboardBatchManager::~BillboardBatchManager()
{
    if (s_Manager == this)
        s_Manager = nullptr;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        ReleaseCopy(m_Entries[i]);
    for (BillboardBatch& batch : m_Batches)
    {
        DestroySingleObject(batch.first);
        DestroySingleObject(batch.second);
    }
}

BillboardBatchManager* BillboardBatchManager::Get()
{
    return s_Manager;
}

void BillboardBatchManager::SetCameraMatrixSource(CameraMatrixFunc source)
{
    s_CameraMatrix = source;
}

void BillboardBatchManager::SetFaceCameraPositionSource(FaceCameraPositionFunc source)
{
    s_FaceCameraPosition = source;
}

// Does nothing when there is no manager, no matrix source is installed, or the source cannot
// supply a matrix for this camera.
void BillboardBatchManager::OnCameraPreRender(Camera& camera)
{
    FrameTraceMark("BillboardBatchManager::OnCameraPreRender");
    Matrix4x4f cameraToWorld;
    if (s_Manager == nullptr || s_CameraMatrix == nullptr || !s_CameraMatrix(camera, cameraToWorld))
        return;
    s_Manager->PrepareForCamera(cameraToWorld);
}

void BillboardBatchManager::OnEngineCleanup()
{
    if (s_Manager != nullptr)
        s_Manager->CleanupRemoved();
}

// Returns a slot index that stays valid until the entry is cleaned up, since slots are reused but
// never erased. The entry holds no data and no batch yet; the next UpdateBatches fills both in.
int32_t BillboardBatchManager::AddEntry(int32_t billboardInstanceID)
{
    int32_t index;
    if (!m_FreeEntries.empty())
    {
        index = m_FreeEntries.back();
        m_FreeEntries.pop_back();
    }
    else
    {
        index = int32_t(m_Entries.size());
        m_Entries.emplace_back();
    }
    BillboardEntry& entry = m_Entries[size_t(index)];
    // A reused slot is reset completely, so no batch index or hash of its former user survives.
    entry = BillboardEntry();
    entry.object = billboardInstanceID;
    entry.keep = 1;
    return index;
}

// Only lowers the flag. The slot, its batch membership and its arrays stay in place until
// CleanupRemoved runs, and an index out of range is ignored.
void BillboardBatchManager::RemoveEntry(int32_t entry)
{
    if (entry >= 0 && size_t(entry) < m_Entries.size())
        m_Entries[size_t(entry)].keep = 0;
}

void BillboardBatchManager::PrepareForCamera(const Matrix4x4f& cameraToWorld)
{
    // Removed entries go first, so the batch update does not spend work on them or let them take
    // up room in a batch.
    CleanupRemoved();
    UpdateBatches(s_FaceCameraPosition != nullptr && s_FaceCameraPosition());
    m_Properties.Clear();
    SetBillboardCameraFacingProperties(cameraToWorld, m_Properties);
    // The hash covers the block's contents, so it is computed after the vectors are written.
    m_Properties.ComputeHash();
}

// Sums the images of the batch's members, leaving out one entry. Passing -1 leaves out nobody,
// because empty slots are skipped already.
int32_t BillboardBatchManager::BatchImageCount(const BillboardBatch& batch, int32_t except) const
{
    int32_t images = 0;
    for (int32_t member : batch.members)
        if (member >= 0 && member != except)
            images += int32_t(m_Entries[size_t(member)].data.imageCount);
    return images;
}

// Places an unbatched entry, using the data already copied into it. On false the entry's batch
// stays -1, so the next UpdateBatches tries again.
bool BillboardBatchManager::AddToBatch(int32_t entryIndex)
{
    BillboardEntry& entry = m_Entries[size_t(entryIndex)];
    if (Object::IDToPointer(entry.data.material) == nullptr)
        return false;
    const int32_t images = int32_t(entry.data.imageCount);
    if (images == 0)
        return false;
    if (images > kMaxBillboardImages)
    {
        ErrorStringObject(Format("Tree has too many billboard images (max %d).", kMaxBillboardImages), entry.object);
        return false;
    }
    const uint32_t key = ComputeBillboardBatchKey(entry.data.material);
    int32_t chosen = -1;
    for (size_t b = 0; b < m_Batches.size() && chosen < 0; ++b)
    {
        const BillboardBatch& batch = m_Batches[b];
        bool used = false, free = false;
        for (int32_t member : batch.members)
        {
            used = used || member >= 0;
            free = free || member < 0;
        }
        // A batch without members is skipped here because it sits in m_FreeBatches; choosing it
        // would leave it both in use and listed as free. With a limit of 32, a batch holding 20
        // images accepts 12 more but not 13.
        if (used && free && batch.key == key && BatchImageCount(batch, -1) + images <= kMaxBillboardImages)
            chosen = int32_t(b);
    }
    if (chosen < 0)
    {
        if (!m_FreeBatches.empty())
        {
            chosen = m_FreeBatches.back();
            m_FreeBatches.pop_back();
        }
        else
        {
            chosen = int32_t(m_Batches.size());
            m_Batches.emplace_back();
        }
        m_Batches[size_t(chosen)] = BillboardBatch();
        m_Batches[size_t(chosen)].key = key;
    }
    // The reference is taken only now, since emplace_back above may have moved the whole array.
    BillboardBatch& batch = m_Batches[size_t(chosen)];
    MarkDirty(batch);
    for (int32_t& member : batch.members)
    {
        if (member < 0)
        {
            member = entryIndex;
            break;
        }
    }
    entry.batch = chosen;
    entry.contentHash = ContentHash(entry.data);
    return true;
}

// Takes the entry out of its batch and resets its batch link and hash. The last member to leave
// releases the batch's objects and puts the slot on the free list; otherwise the remaining members
// only see the batch marked dirty.
void BillboardBatchManager::RemoveFromBatch(int32_t entryIndex)
{
    BillboardEntry& entry = m_Entries[size_t(entryIndex)];
    if (entry.batch >= 0 && size_t(entry.batch) < m_Batches.size())
    {
        BillboardBatch& batch = m_Batches[size_t(entry.batch)];
        bool anyLeft = false;
        for (int32_t& member : batch.members)
        {
            if (member == entryIndex)
                member = -1;
            anyLeft = anyLeft || member >= 0;
        }
        if (!anyLeft)
        {
            DestroySingleObject(batch.first);
            DestroySingleObject(batch.second);
            // Resetting drops the pointers just destroyed, so neither a later reuse nor the
            // manager's destructor sees them.
            batch = BillboardBatch();
            m_FreeBatches.push_back(entry.batch);
        }
        else
            MarkDirty(batch);
    }
    entry.contentHash = 0;
    entry.batch = -1;
}

void BillboardBatchManager::ReleaseCopy(BillboardEntry& entry)
{
    FreeArray(entry.data.imageTexCoords);
    FreeArray(entry.data.imageFlags);
    FreeArray(entry.data.vertices);
    FreeArray(entry.data.indices);
    // The material ID is carried over the reset, so the entry still names its material after its
    // arrays are gone.
    const int32_t material = entry.data.material;
    entry.data = BillboardData{};
    entry.data.material = material;
    // No device geometry is made for billboards in this build; the handle stays null.
    entry.deviceGeometry = nullptr;
}

void BillboardBatchManager::CopyData(BillboardEntry& entry, const BillboardData& view)
{
    // The old arrays are freed before the view is read, so the view must not point into this
    // entry's own copy.
    ReleaseCopy(entry);
    // Brings over the plain values together with the asset's array pointers. The four lines below
    // must replace every one of those pointers, or ReleaseCopy would later free memory the asset
    // owns.
    entry.data = view;
    entry.data.imageTexCoords = CopyArray(view.imageTexCoords, size_t(view.imageCount) * 4);
    entry.data.imageFlags = CopyArray(view.imageFlags, view.imageCount);
    entry.data.vertices = CopyArray(view.vertices, size_t(view.vertexCount) * 2);
    entry.data.indices = CopyArray(view.indices, view.indexCount);
}

void BillboardBatchManager::CleanupRemoved()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        BillboardEntry& entry = m_Entries[i];
        // Slots already free have object 0; without this test they would be pushed onto the free
        // list again at each clean-up.
        if (entry.object == 0 || entry.keep != 0)
            continue;
        // Must come before the reset below, which wipes the batch index this call relies on.
        RemoveFromBatch(int32_t(i));
        entry.object = 0;
        ReleaseCopy(entry);
        entry = BillboardEntry();
        m_FreeEntries.push_back(int32_t(i));
    }
}

// Brings each live entry in line with its asset: copy the data, find a batch, then react to a
// changed material key, facing mode, image count or content. Entries whose asset has vanished
// leave their batch but keep their slot until RemoveEntry and a clean-up.
void BillboardBatchManager::UpdateBatches(bool faceCameraPosition)
{
    const uint8_t face = faceCameraPosition ? 1 : 0;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const int32_t index = int32_t(i);
        if (m_Entries[i].object == 0)
            continue;
        const BillboardAssetView* asset = FindAsset(m_Entries[i].object);
        // A new entry takes the asset's data before it can be batched.
        if (m_Entries[i].batch < 0 && asset != nullptr && m_Entries[i].data.imageCount == 0)
            CopyData(m_Entries[i], asset->GetBillboardData());
        // An entry that cannot be placed now is left for the next update, and the code below may
        // rely on a valid batch index.
        if (m_Entries[i].batch < 0 && !AddToBatch(index))
            continue;
        if (asset == nullptr)
        {
            RemoveFromBatch(index);
            continue;
        }
        const BillboardData view = asset->GetBillboardData();
        // Points into m_Batches, which AddToBatch can reallocate; after rebatch the pointer must
        // not be used, which is why both callers continue at once.
        BillboardBatch* batch = &m_Batches[size_t(m_Entries[i].batch)];
        const auto others = [&]() {
            int32_t count = 0;
            for (int32_t member : batch->members)
                count += member >= 0 && member != index ? 1 : 0;
            return count;
        };
        // Leaves the old batch, refreshes the copy and looks for a new batch, in that order,
        // because AddToBatch reads the material and image count from the copy.
        const auto rebatch = [&]() {
            RemoveFromBatch(index);
            CopyData(m_Entries[i], view);
            AddToBatch(index);
        };
        const uint32_t key = ComputeBillboardBatchKey(view.material);
        if (key != batch->key || face != m_FaceCameraPosition)
        {
            // An entry that shares its batch has to move out, as the others may still match the
            // old key. An entry alone simply gives the batch its new key.
            if (others() > 0)
            {
                rebatch();
                continue;
            }
            batch->key = key;
            MarkDirty(*batch);
        }
        // Counts the other members plus the new image total. If the others hold 28 images and this
        // entry grows from 4 to 5, the sum of 33 exceeds 32 and the entry moves.
        if (view.imageCount != m_Entries[i].data.imageCount
            && BatchImageCount(*batch, index) + int32_t(view.imageCount) > kMaxBillboardImages)
        {
            rebatch();
            continue;
        }
        const uint32_t hash = ContentHash(view);
        if (hash != m_Entries[i].contentHash)
        {
            MarkDirty(*batch);
            CopyData(m_Entries[i], view);
            m_Entries[i].contentHash = hash;
        }
    }
    // Stored after the loop, so every entry was compared with the previous setting; storing it
    // earlier would hide the change from the later ones.
    m_FaceCameraPosition = face;
}

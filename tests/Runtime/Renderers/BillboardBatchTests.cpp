// The tree billboards' batch manager: batches by material key within the image and member limits,
// re-batching when the face-camera setting changes, clean-up of removed entries, and the
// camera-facing vectors set from the camera pre-render callback.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/BillboardBatchManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Renderers/RendererWorld.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // A billboard asset for the tests: its images and material are set by the test.
    class TestBillboardAsset : public NamedObject, public BillboardAssetView
    {
    public:
        typedef NamedObject Super;
        static constexpr int32_t kClassID = BillboardAssetView::kClassID;
        static constexpr const char* kClassName = "TestBillboardAsset";
        static constexpr bool kIsAbstract = false;
        explicit TestBillboardAsset(MemLabelId label) : NamedObject(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }

        BillboardData GetBillboardData() const override
        {
            BillboardData data{};
            data.width = 2.0f;
            data.height = 3.0f;
            data.bottom = -0.5f;
            data.imageTexCoords = rects.data();
            data.imageFlags = flags.data();
            data.imageCount = uint32_t(flags.size());
            data.vertices = corners;
            data.vertexCount = 4;
            data.indices = indices;
            data.indexCount = 6;
            data.material = material;
            return data;
        }

        void SetImages(uint32_t count)
        {
            rects.assign(size_t(count) * 4, 0.25f);
            flags.assign(count, 1);
        }

        std::vector<float> rects;
        std::vector<uint8_t> flags;
        int32_t material = 0;
        const float corners[8] = { -1, 0, 1, 0, 1, 1, -1, 1 };
        const uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };
    };

    struct BillboardWorld
    {
        BillboardWorld()
            : manager(BillboardBatchManager::Get() != nullptr ? *BillboardBatchManager::Get() : own)
        {
            EnsureTestClassRegistered<TestBillboardAsset>();
            materialA = MakeMaterial(false);
            materialB = MakeMaterial(true);
        }

        ~BillboardWorld()
        {
            // The process-wide manager outlives the test: its entries go with the test's objects.
            for (size_t i = 0; i < manager.GetEntries().size(); ++i)
                manager.RemoveEntry(int32_t(i));
            manager.CleanupRemoved();
            for (Object* object : objects)
                DestroySingleObject(object);
        }

        int32_t MakeMaterial(bool keyword)
        {
            Orvix::Material* material = static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
            if (keyword)
                material->EnableKeyword("BILLBOARD_FACE_CAMERA_POS");
            objects.push_back(material);
            return material->GetInstanceID();
        }

        TestBillboardAsset& MakeAsset(uint32_t images, int32_t material)
        {
            TestBillboardAsset* asset = static_cast<TestBillboardAsset*>(Object::Produce(TestBillboardAsset::kClassID, 0, kMemBaseObject, kCreateNormal));
            asset->SetImages(images);
            asset->material = material;
            objects.push_back(asset);
            return *asset;
        }

        int32_t Add(uint32_t images, int32_t material)
        {
            return manager.AddEntry(MakeAsset(images, material).GetInstanceID());
        }

        int32_t BatchOf(int32_t entry) const { return manager.GetEntries()[size_t(entry)].batch; }

        RendererWorld world;
        // The registry's manager when the registry has run, else the test's own (which then is
        // the process-wide one).
        BillboardBatchManager own;
        BillboardBatchManager& manager;
        int32_t materialA = 0;
        int32_t materialB = 0;
        std::vector<Object*> objects;
    };

    Matrix4x4f s_CameraToWorld;
    bool CameraMatrix(Camera&, Matrix4x4f& out)
    {
        out = s_CameraToWorld;
        return true;
    }

    bool s_Face = false;
    bool FaceCameraPosition() { return s_Face; }
}

TEST(BillboardBatches, ImageAndMemberLimitsAndMaterialKeys)
{
    // Entries and batches are numbered in the order a manager that never held any hands them out; the process-wide manager keeps its freed slots.
    ORVIX_TEST_IN_FRESH_PROCESS();
    BillboardWorld w;
    ASSERT_EQ(BillboardBatchManager::Get(), &w.manager);

    const int32_t full = w.Add(32, w.materialA);
    const int32_t small = w.Add(1, w.materialA);
    const int32_t twentyA = w.Add(20, w.materialA);
    const int32_t twentyB = w.Add(20, w.materialA);
    LogCapture log;
    const int32_t tooMany = w.Add(33, w.materialA);
    w.manager.UpdateBatches(false);

    EXPECT_GE(w.BatchOf(full), 0);
    for (int32_t other : { small, twentyA, twentyB })
        EXPECT_NE(w.BatchOf(other), w.BatchOf(full)) << "32 images fill a batch";
    EXPECT_NE(w.BatchOf(twentyA), w.BatchOf(twentyB)) << "20 + 20 images exceed a batch";
    EXPECT_TRUE(log.Contains("Tree has too many billboard images (max 32)."));
    EXPECT_EQ(w.BatchOf(tooMany), -1);

    // Four small billboards of one material share a batch; a fifth starts another, and another
    // material never joins them.
    std::vector<int32_t> same;
    for (int i = 0; i < 5; ++i)
        same.push_back(w.Add(2, w.materialB));
    const int32_t otherMaterial = w.Add(2, w.materialA);
    w.manager.UpdateBatches(false);
    std::set<int32_t> batches;
    for (int i = 0; i < 4; ++i)
        batches.insert(w.BatchOf(same[size_t(i)]));
    EXPECT_EQ(batches.size(), 1u);
    EXPECT_NE(w.BatchOf(same[4]), w.BatchOf(same[0]));
    EXPECT_NE(w.BatchOf(otherMaterial), w.BatchOf(same[4]));
    EXPECT_EQ(ComputeBillboardBatchKey(w.materialB), w.manager.GetBatches()[size_t(w.BatchOf(same[0]))].key);
    EXPECT_NE(ComputeBillboardBatchKey(w.materialA), ComputeBillboardBatchKey(w.materialB));

    // The entry copies the asset's arrays.
    const BillboardEntry& entry = w.manager.GetEntries()[size_t(full)];
    EXPECT_EQ(entry.data.imageCount, 32u);
    EXPECT_NE(entry.data.imageTexCoords, nullptr);
    EXPECT_NE(entry.contentHash, 0u);

    // Removed entries go at the next clean-up; a batch whose last member goes is freed.
    const int32_t lonelyBatch = w.BatchOf(same[4]);
    w.manager.RemoveEntry(same[4]);
    w.manager.OnEngineCleanup();
    EXPECT_EQ(w.manager.GetEntries()[size_t(same[4])].object, 0);
    EXPECT_EQ(w.manager.GetBatches()[size_t(lonelyBatch)].members[0], -1);
    EXPECT_EQ(w.manager.GetBatches()[size_t(lonelyBatch)].key, 0u);
}

TEST(BillboardBatches, KeyChangesRebatchAndAnAssetGoneLeavesItsBatch)
{
    // Entries and batches are numbered in the order a manager that never held any hands them out.
    ORVIX_TEST_IN_FRESH_PROCESS();
    BillboardWorld w;
    TestBillboardAsset& first = w.MakeAsset(4, w.materialA);
    const int32_t a = w.manager.AddEntry(first.GetInstanceID());
    const int32_t b = w.Add(4, w.materialA);
    w.manager.UpdateBatches(false);
    ASSERT_EQ(w.BatchOf(a), w.BatchOf(b));

    // The face-camera setting changes: the members re-batch under the unchanged key and stay together.
    w.manager.UpdateBatches(true);
    EXPECT_EQ(w.BatchOf(a), w.BatchOf(b));
    EXPECT_GE(w.BatchOf(a), 0);

    // A member whose material changes leaves a shared batch for one of the new key; alone in a
    // batch, an entry takes the new key with it.
    first.material = w.materialB;
    const int32_t shared = w.BatchOf(b);
    w.manager.UpdateBatches(true);
    EXPECT_NE(w.BatchOf(a), shared);
    EXPECT_EQ(w.BatchOf(b), shared);
    EXPECT_EQ(w.manager.GetBatches()[size_t(w.BatchOf(a))].key, ComputeBillboardBatchKey(w.materialB));
    first.material = w.materialA;
    const int32_t alone = w.BatchOf(a);
    w.manager.UpdateBatches(true);
    EXPECT_EQ(w.BatchOf(a), alone);
    EXPECT_EQ(w.manager.GetBatches()[size_t(alone)].key, ComputeBillboardBatchKey(w.materialA));

    // More images than the batch's others leave room for: re-batched into a batch of its own.
    TestBillboardAsset& growing = w.MakeAsset(4, w.materialA);
    const int32_t c = w.manager.AddEntry(growing.GetInstanceID());
    w.manager.UpdateBatches(true);
    ASSERT_EQ(w.BatchOf(c), w.BatchOf(b)) << "the first batch of the key with room";
    growing.SetImages(30);
    w.manager.UpdateBatches(true);
    EXPECT_GE(w.BatchOf(c), 0);
    EXPECT_NE(w.BatchOf(c), w.BatchOf(b));
    EXPECT_EQ(w.BatchOf(b), shared);
    EXPECT_EQ(w.manager.GetEntries()[size_t(c)].data.imageCount, 30u);

    // A billboard object that is gone takes its entry out of its batch.
    TestBillboardAsset& asset = w.MakeAsset(3, w.materialA);
    const int32_t gone = w.manager.AddEntry(asset.GetInstanceID());
    w.manager.UpdateBatches(true);
    ASSERT_GE(w.BatchOf(gone), 0);
    w.objects.pop_back();
    DestroySingleObject(&asset);
    w.manager.UpdateBatches(true);
    EXPECT_EQ(w.BatchOf(gone), -1);
}

TEST(BillboardBatches, CameraPreRenderSetsTheFacingVectors)
{
    BillboardWorld w;
    BillboardBatchManager::SetCameraMatrixSource(&CameraMatrix);
    BillboardBatchManager::SetFaceCameraPositionSource(&FaceCameraPosition);
    const int32_t entry = w.Add(2, w.materialA);
    const int32_t removed = w.Add(2, w.materialA);
    w.manager.RemoveEntry(removed);

    // A camera looking straight down the y axis: its own x axis becomes the tangent.
    s_CameraToWorld.SetIdentity();
    const float columns[16] = { 1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 5, 0, 1 };
    for (int i = 0; i < 16; ++i)
        s_CameraToWorld.m_Data[i] = columns[i];
    s_Face = true;
    int camera = 0;
    // The camera itself is only handed to the matrix source, so a stand-in reference serves.
    BillboardBatchManager::OnCameraPreRender(*reinterpret_cast<Camera*>(&camera));

    const float* tangent = w.manager.GetProperties().GetVector(MakePropertyName("_BillboardTangent"));
    const float* normal = w.manager.GetProperties().GetVector(MakePropertyName("_BillboardNormal"));
    ASSERT_TRUE(tangent != nullptr && normal != nullptr);
    EXPECT_EQ(std::vector<float>(tangent, tangent + 4), (std::vector<float>{ 1, 0, 0, 0 }));
    EXPECT_NEAR(normal[2], -1.0f, 1e-6f) << "up x tangent";
    const uint32_t hash = w.manager.GetProperties().GetHash();
    EXPECT_NE(hash, ShaderPropertyBlock::GetEmptyHash());
    EXPECT_GE(w.BatchOf(entry), 0) << "the pre-render step batches new entries";
    EXPECT_EQ(w.manager.GetEntries()[size_t(removed)].object, 0) << "and cleans up removed ones";

    BillboardBatchManager::SetCameraMatrixSource(nullptr);
    BillboardBatchManager::SetFaceCameraPositionSource(nullptr);
}

// Tests of the LOD group manager under a clock the tests move: per-camera records made on first use,
// refreshed at most once a millisecond, expired after half a second, removed with their camera.
#include <gtest/gtest.h>

#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Core/Containers/HandleAllocator.h"

namespace
{
    struct TestClock
    {
        double now = 100.0;
        static double Read(void* userData) { return static_cast<TestClock*>(userData)->now; }
    };

    // Cameras are only compared by address here.
    const Camera* FakeCamera(const char& tag)
    {
        return reinterpret_cast<const Camera*>(&tag);
    }

    class LODGroupManagerTest : public testing::Test
    {
    protected:
        LODGroupManagerTest()
            : m_Pool(kMemCulling)
            , m_Manager(m_Pool)
        {
            m_Manager.SetClock(&TestClock::Read, &m_Clock);
        }

        const CameraLODData* RecordOf(const Camera* camera) const
        {
            for (const CameraLODData* record : m_Manager.GetCameraData())
            {
                if (record->camera == camera)
                    return record;
            }
            return nullptr;
        }

        LODDataView Cull(const Camera* camera)
        {
            LODDataView view;
            m_Manager.GetCameraLODData(view, LODCullingParameters(), camera, 0.0f);
            m_Manager.ExpireCameraData();
            return view;
        }

        TestClock m_Clock;
        HandleAllocator m_Pool;
        LODGroupManager m_Manager;
        const char m_TagA = 'a';
        const char m_TagB = 'b';
    };
}

TEST_F(LODGroupManagerTest, StartsWithTheReservedGroupAndDefaults)
{
    EXPECT_EQ(m_Manager.GetIndex(), 0);
    EXPECT_EQ(m_Manager.GetGroupCount(), 1);
    EXPECT_EQ(m_Manager.GetLODBias(), 1.0f);
    EXPECT_EQ(m_Manager.GetMaximumLODLevel(), 0);
    EXPECT_EQ(m_Manager.GetExpiryTime(), 0.5f);
    EXPECT_TRUE(m_Manager.GetCameraData().empty());
}

TEST_F(LODGroupManagerTest, CollectingPutsEachManagerAtItsIndex)
{
    LODGroupManager::ManagerList managers;
    m_Manager.CollectForCamera(FakeCamera(m_TagA), managers, false);
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], &m_Manager);

    // A second manager of the same pool takes the next index, and the list grows to hold it.
    {
        LODGroupManager second(m_Pool);
        EXPECT_EQ(second.GetIndex(), 1);
        second.CollectForCamera(FakeCamera(m_TagA), managers, true);
        ASSERT_EQ(managers.size(), 2u);
        EXPECT_EQ(managers[0], nullptr);
        EXPECT_EQ(managers[1], &second);
    }
    // Its index went back to the pool.
    LODGroupManager third(m_Pool);
    EXPECT_EQ(third.GetIndex(), 1);
}

TEST_F(LODGroupManagerTest, TheReservedEntryShowsNothing)
{
    const LODDataView view = Cull(FakeCamera(m_TagA));
    ASSERT_EQ(view.count, 1);
    ASSERT_NE(view.masks, nullptr);
    ASSERT_NE(view.fades, nullptr);
    EXPECT_EQ(view.masks[0], 0);
    EXPECT_EQ(view.fades[0], 0.0f);
    EXPECT_EQ(MaskedWeightLookup(0, 0xFFFFFFFFu, view.masks, view.fades), 0.0f);
}

TEST_F(LODGroupManagerTest, CullingTwiceWithinAMillisecondReusesTheResult)
{
    const Camera* camera = FakeCamera(m_TagA);
    Cull(camera);
    ASSERT_EQ(m_Manager.GetCameraData().size(), 1u);
    EXPECT_EQ(RecordOf(camera)->lastComputationTime, 100.0);

    m_Clock.now = 100.0005;
    Cull(camera);
    ASSERT_EQ(m_Manager.GetCameraData().size(), 1u);
    EXPECT_EQ(RecordOf(camera)->lastComputationTime, 100.0) << "not recomputed within a millisecond";

    m_Clock.now = 100.0011;
    Cull(camera);
    ASSERT_EQ(m_Manager.GetCameraData().size(), 1u);
    EXPECT_EQ(RecordOf(camera)->lastComputationTime, 100.0011);
}

TEST_F(LODGroupManagerTest, ACameraThatStopsRenderingLosesItsRecordAfterHalfASecond)
{
    const Camera* idle = FakeCamera(m_TagA);
    const Camera* busy = FakeCamera(m_TagB);
    Cull(idle);
    for (double t : { 100.2, 100.4, 100.5, 100.6 })
    {
        m_Clock.now = t;
        Cull(busy);
    }
    // At 100.5 the idle record was exactly half a second old and stayed; at 100.6 it went.
    EXPECT_EQ(RecordOf(idle), nullptr);
    ASSERT_NE(RecordOf(busy), nullptr);
    EXPECT_EQ(m_Manager.GetCameraData().size(), 1u);

    // Rendering it again makes a fresh record.
    Cull(idle);
    ASSERT_NE(RecordOf(idle), nullptr);
    EXPECT_EQ(RecordOf(idle)->lastComputationTime, 100.6);
    EXPECT_EQ(m_Manager.GetCameraData().size(), 2u);
}

TEST_F(LODGroupManagerTest, ExpiringSeveralRecordsChecksTheOneMovedIntoAFreedPlace)
{
    const char tags[4] = { 'w', 'x', 'y', 'z' };
    for (const char& tag : tags)
        Cull(FakeCamera(tag));
    m_Clock.now = 101.0;
    m_Manager.ExpireCameraData();
    EXPECT_TRUE(m_Manager.GetCameraData().empty());
}

TEST_F(LODGroupManagerTest, DestroyingACameraRemovesItsRecordAtOnce)
{
    const Camera* a = FakeCamera(m_TagA);
    const Camera* b = FakeCamera(m_TagB);
    Cull(a);
    Cull(b);
    m_Manager.RemoveCamera(a);
    EXPECT_EQ(RecordOf(a), nullptr);
    ASSERT_NE(RecordOf(b), nullptr);
    EXPECT_EQ(m_Manager.GetCameraData().size(), 1u);

    const char unknownTag = 'u';
    m_Manager.RemoveCamera(FakeCamera(unknownTag));
    EXPECT_EQ(m_Manager.GetCameraData().size(), 1u);
}

TEST_F(LODGroupManagerTest, RecordStalenessAndExpiryUseStrictComparisons)
{
    CameraLODData record;
    record.lastComputationTime = 10.0;
    LODDataView view;
    EXPECT_FALSE(record.GetView(view, 10.001));
    EXPECT_EQ(record.lastComputationTime, 10.0);
    EXPECT_TRUE(record.GetView(view, 10.0015));
    EXPECT_EQ(record.lastComputationTime, 10.0015);
    EXPECT_FALSE(record.IsExpired(0.5, 10.5015));
    EXPECT_TRUE(record.IsExpired(0.5, 10.6));
}

TEST(LODGroupManagerEngineTests, TheEngineWideManagerExistsAfterStartUp)
{
    LODGroupManager* manager = GetLODGroupManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetLODGroupManagerPtr(), manager);
    ASSERT_NE(GetLODHandlePool(), nullptr);
    EXPECT_EQ(manager->GetIndex(), 0);
    EXPECT_EQ(manager->GetGroupCount(), 1);
    // Without a clock of its own it runs on the real one.
    manager->SetClock(nullptr, nullptr);
    EXPECT_GE(manager->Now(), 0.0);
}

TEST(LODGroupManagerEngineTests, MaskedWeightIsTheGroupsFadeWhenALevelOfTheRendererIsShown)
{
    const uint8_t masks[3] = { 0, 0x2, 0x1 };
    const float fades[3] = { 0.0f, 0.25f, 0.75f };
    EXPECT_EQ(MaskedWeightLookup(1, 0x2, masks, fades), 0.25f);
    EXPECT_EQ(MaskedWeightLookup(1, 0x1, masks, fades), 0.0f);
    EXPECT_EQ(MaskedWeightLookup(2, 0x3, masks, fades), 0.75f);
    EXPECT_EQ(MaskedWeightLookup(0, 0x3, masks, fades), 0.0f);
}

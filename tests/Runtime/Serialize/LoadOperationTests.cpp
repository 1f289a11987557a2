// Tests of the load operation's hand-over: the integration budget measured exactly on a driven
// clock, a busy activation lock, an ID pushed twice, the early-integrated classes, and procedural
// textures holding the operation back.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Serialize/LoadOperation.h"
#include "Runtime/Serialize/PreloadClock.h"
#include "tests/Runtime/Serialize/SceneTestSupport.h"

namespace
{
    // Every reading of the clock moves it on by one step.
    std::atomic<uint64_t> s_Now{ 1000000000u };
    // Nanoseconds added per reading. Zero stops the clock, so a budget above zero cannot run out.
    std::atomic<uint64_t> s_Step{ 0 };
    uint64_t DrivenClock()
    {
        // Returns the time before the step, so two readings in a row lie exactly one step apart.
        // The addition is atomic, so readings on different threads do not lose a step.
        return s_Now.fetch_add(s_Step.load());
    }

    bool s_ProceduralBusy = false;
    bool ProceduralBusy()
    {
        return s_ProceduralBusy;
    }

    // Adds no behaviour of its own, so the tests exercise what LoadOperation itself does.
    class TestLoadOperation : public LoadOperation
    {
    public:
        TestLoadOperation() : LoadOperation(kMemSerialization) {}
    };

    class LoadOperationTest : public SceneLoadingTest
    {
    protected:
        void SetUp() override
        {
            SceneLoadingTest::SetUp();
            SetPreloadClock(&DrivenClock);
            // The step and the busy flag outlive a test, so a value left by the one before is
            // cleared here.
            s_Step = 0;
            s_ProceduralBusy = false;
            m_Operation = ORVIX_NEW(TestLoadOperation, kMemSerialization)();
        }
        void TearDown() override
        {
            // What a test left queued is integrated, so the activation queue ends empty.
            m_Operation->IntegrateLoadedObjects(1 << 30);
            Manager().IntegrateAllThreadedObjects();
            // Gives up the reference held since SetUp, after the queue inside the operation has
            // been emptied.
            m_Operation->Release();
            SceneLoadingTest::TearDown();
        }

        // count assets read as a loading thread reads them: completed, in the activation queue.
        std::vector<int32_t> ReadAssets(const char* name, int32_t count)
        {
            std::vector<std::pair<Object*, int64_t>> objects;
            for (int32_t i = 0; i < count; ++i)
                objects.push_back(std::make_pair(&MakeSource<LoadTestAsset>(), i + 1));
            const std::string path = WriteFile(name, objects);
            // The sources must be gone before the read, so that the IDs returned stand for the
            // objects from the file.
            DestroySources();
            std::vector<int64_t> pathIDs;
            std::vector<int32_t> ids;
            // Leaves the objects read but not yet awake: they wait in the activation queue until
            // an operation or the manager integrates them.
            Manager().LoadFileCompletelyThreaded(path, pathIDs, ids, -1, false, nullptr);
            // Drops what was logged so far, so a test counts only the awakes of its own
            // integration.
            AwakeLog().clear();
            return ids;
        }

        TestLoadOperation* m_Operation = nullptr;
    };

    TEST_F(LoadOperationTest, TheBudgetIsSpentInWholeMillisecondsOfTheClock)
    {
        struct Case
        {
            uint64_t stepNanoseconds;
            int32_t budgetMs;
            int32_t queued;
            size_t integrated;
            // The expected return value: whether the queue ended empty, not whether time was left.
            // An empty queue therefore counts as drained even on a budget of 0.
            bool drained;
        };
        // The budget is checked before each object, and the elapsed time is cut to whole
        // milliseconds. With a step of 999999 the checks see 0.999999, 1.999998 and 2.999997 ms,
        // which count as 0, 1 and 2. Against a budget of 2 the first two pass and the third stops,
        // so 2 of 10 objects are integrated. With a budget of 0 or less even the first check
        // fails.
        const Case cases[] = {
            // One millisecond per reading: the checks at 1, 2 and 3 ms pass, the one at 4 ms ends it.
            { 1000000, 4, 10, 3, false },
            { 1000000, 1, 10, 0, false },
            // Just under a millisecond per reading still counts as 0 ms for the first readings.
            { 999999, 2, 10, 2, false },
            { 0, 1, 10, 10, true },
            { 0, 0, 10, 0, false },
            { 0, -5, 3, 0, false },
            { 0, 0, 0, 0, true },
        };
        int index = 0;
        for (const Case& c : cases)
        {
            // The counter gives each case its own file name, so no case meets a file the
            // persistent manager already knows.
            const std::vector<int32_t> ids = ReadAssets(("budget" + std::to_string(index++) + ".assets").c_str(), c.queued);
            for (int32_t id : ids)
                m_Operation->GetLoadedObjects().Push(id);
            // Set only after the assets are read, so the steps are counted from the integration
            // alone.
            s_Step = c.stepNanoseconds;
            EXPECT_EQ(m_Operation->IntegrateLoadedObjects(c.budgetMs), c.drained) << c.budgetMs << " ms";
            EXPECT_EQ(AwakeLog().size(), c.integrated) << c.budgetMs << " ms";
            // An ID takes four bytes. The first case integrates 3 of 10 and leaves 7, which is 28
            // bytes.
            EXPECT_EQ(m_Operation->GetLoadedObjects().GetByteCount(), (c.queued - c.integrated) * 4u);
            // Integrated in the order pushed, with the load mode of file objects.
            for (size_t i = 0; i < AwakeLog().size(); ++i)
                EXPECT_EQ(AwakeLog()[i], "Awake " + std::to_string(ids[i]) + " 3");
            // With the clock stopped the remaining IDs are integrated whatever their number, and
            // the next case starts with an empty queue.
            s_Step = 0;
            EXPECT_TRUE(m_Operation->IntegrateLoadedObjects(1000));
        }
    }

    TEST_F(LoadOperationTest, ABusyActivationLockIntegratesNothingAndALaterStepTakesTheValues)
    {
        const std::vector<int32_t> ids = ReadAssets("locked.assets", 3);
        for (int32_t id : ids)
            m_Operation->GetLoadedObjects().Push(id);

        std::mutex mutex;
        std::condition_variable changed;
        bool locked = false;
        bool release = false;
        // The lock is taken on a second thread, so that it is busy from the point of view of the
        // test's thread, which does the integrating.
        std::thread holder([&]() {
            Manager().LockActivation();
            {
                std::unique_lock<std::mutex> lock(mutex);
                locked = true;
                changed.notify_all();
                // Waiting gives up only the local mutex; the activation lock stays held until the
                // test sets release.
                changed.wait(lock, [&] { return release; });
            }
            Manager().UnlockActivation();
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Without this wait the integration could run before the holder has the lock and
            // succeed. The predicate also covers a notification sent before the wait began.
            changed.wait(lock, [&] { return locked; });
        }
        // The clock stands still, so the budget cannot be the reason for the false: the lock was
        // busy, and the call returned instead of waiting for it.
        EXPECT_FALSE(m_Operation->IntegrateLoadedObjects(1000));
        EXPECT_TRUE(AwakeLog().empty());
        // Three IDs of four bytes: the refused step took none off the queue, so none is lost.
        EXPECT_EQ(m_Operation->GetLoadedObjects().GetByteCount(), 12u);
        {
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
            changed.notify_all();
        }
        // Once the holder has ended the lock is free for certain, so the second attempt cannot
        // fail by timing.
        holder.join();

        EXPECT_TRUE(m_Operation->IntegrateLoadedObjects(1000));
        EXPECT_EQ(AwakeLog().size(), 3u);
        for (int32_t id : ids)
            EXPECT_NE(Object::IDToPointer(id), nullptr);
    }

    TEST_F(LoadOperationTest, AnIDPushedTwiceIsIntegratedOnce)
    {
        const std::vector<int32_t> ids = ReadAssets("twice.assets", 2);
        // Once by the per-object callback, once by the activation-queue sweep.
        m_Operation->GetLoadedObjects().Push(ids[0]);
        // Adds both IDs, so the queue now holds the first, the first again and the second: three
        // entries, 12 bytes.
        Manager().PushActivationQueueIDs(m_Operation->GetLoadedObjects());
        EXPECT_EQ(m_Operation->GetLoadedObjects().GetByteCount(), 12u);
        EXPECT_TRUE(m_Operation->IntegrateLoadedObjects(1000));
        // The repeated ID is consumed without a second awake and without an error, and the order
        // is that of the first push.
        EXPECT_EQ(AwakeLog(), (std::vector<std::string>{ "Awake " + std::to_string(ids[0]) + " 3", "Awake " + std::to_string(ids[1]) + " 3" }));
    }

    TEST_F(LoadOperationTest, OnlyMeshesTexturesAndClipsArePushedAsTheyAreRead)
    {
        MeshStandIn& mesh = MakeSource<MeshStandIn>();
        LoadTestAsset& asset = MakeSource<LoadTestAsset>();
        // The queue is passed as the callback's user data. The asset goes through the same call
        // but is not pushed, which leaves a single ID of four bytes.
        LoadOperation::OnObjectLoaded(mesh, &m_Operation->GetLoadedObjects());
        LoadOperation::OnObjectLoaded(asset, &m_Operation->GetLoadedObjects());
        int32_t front = 0;
        ASSERT_TRUE(m_Operation->GetLoadedObjects().Front(front));
        EXPECT_EQ(front, mesh.GetInstanceID());
        EXPECT_EQ(m_Operation->GetLoadedObjects().GetByteCount(), 4u);
        EXPECT_TRUE(LoadOperation::IsEarlyIntegratedClass(MeshStandIn::kClassID));
        EXPECT_FALSE(LoadOperation::IsEarlyIntegratedClass(LoadTestAsset::kClassID));
        // An ID that names no class must be answered with false too.
        EXPECT_FALSE(LoadOperation::IsEarlyIntegratedClass(-1));
        // The mesh was made here and never read by a loading thread, so its ID is taken off before
        // TearDown integrates the queue.
        m_Operation->GetLoadedObjects().PopFront();
    }

    TEST_F(LoadOperationTest, ProceduralTexturesInTheMakingHoldTheOperationBackEvenWhenTheQueueIsEmpty)
    {
        // Changes one hook in a copy of the current set, so the others the fixture installed stay
        // in place.
        SceneLoadingHooks hooks = GetSceneLoadingHooks();
        hooks.isProceduralSystemBusy = &ProceduralBusy;
        SetSceneLoadingHooks(hooks);
        s_ProceduralBusy = true;
        // Nothing was pushed, so the queue alone would let the operation go on; only the busy hook
        // holds it back.
        EXPECT_FALSE(m_Operation->CanIntegrate(4));
        s_ProceduralBusy = false;
        EXPECT_TRUE(m_Operation->CanIntegrate(4));
        // The main-thread part frees the buffers.
        m_Operation->IntegrateMainThread();
        EXPECT_EQ(m_Operation->GetLoadedObjects().GetTotalCapacity(), 0u);
    }
}

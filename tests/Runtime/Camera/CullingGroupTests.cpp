// Culling groups through a camera's cull: the two event calls per group, groups of other cameras,
// distance bands with and without keep-beyond-last-band, and destruction from the collector's
// finalizer deferred to the main thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Core/Culling/CullingGroupJobs.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Jobs/MainThreadJobs.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    struct SentEvents
    {
        CullingGroup* group;
        std::vector<CullingGroupEvent> events;
    };
    std::vector<SentEvents> s_Sent;

    void RecordEvents(CullingGroup& group, const CullingGroupEvent* events, int32_t count)
    {
        s_Sent.push_back(SentEvents{ &group, std::vector<CullingGroupEvent>(events, events + count) });
    }

    class CullingGroupTest : public testing::TestWithParam<int32_t>
    {
    protected:
        void SetUp() override
        {
            s_Sent.clear();
            SetCullingGroupEventSink(&RecordEvents);
            if (GetParam() >= 0)
                CreateJobScheduler(GetParam());
        }
        void TearDown() override
        {
            SetCullingGroupEventSink(nullptr);
            if (JobSchedulerExists())
                DestroyJobScheduler();
        }

        void Cull(Camera& camera)
        {
            s_Sent.clear();
            CullOutput output;
            ASSERT_TRUE(camera.Cull(output, 0));
        }

        CameraWorld m_World;
    };
}

TEST_P(CullingGroupTest, TwoCallsPerCullAndNoEventsForOtherCameras)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    Camera& other = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    // Sphere 0 in front, sphere 1 behind, sphere 2 far to the side.
    const Vector4f spheres[3] = { Vector4f(0.0f, 0.0f, 10.0f, 1.0f), Vector4f(0.0f, 0.0f, -10.0f, 1.0f), Vector4f(500.0f, 0.0f, 10.0f, 1.0f) };
    CullingGroup* mine = CullingGroup_Create(0, 0);
    mine->SetSpheres(spheres, 3);
    mine->SetTargetCamera(&camera);
    CullingGroup* theirs = CullingGroup_Create(0, 0);
    theirs->SetSpheres(spheres, 3);
    theirs->SetTargetCamera(&other);
    theirs->GetStates()[0] = kCullingGroupVisibleBit;

    Cull(camera);
    ASSERT_EQ(s_Sent.size(), 2u);
    EXPECT_EQ(s_Sent[0].group, mine);
    ASSERT_EQ(s_Sent[0].events.size(), 1u);
    EXPECT_EQ(s_Sent[0].events[0].index, 0);
    EXPECT_EQ(s_Sent[0].events[0].previousState, 0);
    EXPECT_EQ(s_Sent[0].events[0].currentState, kCullingGroupVisibleBit);
    EXPECT_TRUE(s_Sent[1].events.empty());
    // The other camera's group loses its visible bits.
    EXPECT_EQ(theirs->GetStates()[0], 0);

    // Nothing changed: two calls, both empty.
    Cull(camera);
    ASSERT_EQ(s_Sent.size(), 2u);
    EXPECT_TRUE(s_Sent[0].events.empty());
    EXPECT_TRUE(s_Sent[1].events.empty());

    // Turning away: the sphere that stops being visible is reported in the second call.
    TransformOf(camera.GetGameObject()).SetPosition(Vector3f(0.0f, 0.0f, 20.0f));
    Cull(camera);
    ASSERT_EQ(s_Sent.size(), 2u);
    EXPECT_TRUE(s_Sent[0].events.empty());
    ASSERT_EQ(s_Sent[1].events.size(), 1u);
    EXPECT_EQ(s_Sent[1].events[0].index, 0);
    EXPECT_EQ(s_Sent[1].events[0].previousState, kCullingGroupVisibleBit);
    EXPECT_EQ(s_Sent[1].events[0].currentState, 0);

    CullingGroup_Dispose(mine);
    EXPECT_EQ(mine, nullptr);
    CullingGroup_Dispose(theirs);
    EXPECT_TRUE(GetCullingGroupManagerPtr()->GetGroups().empty());
}

TEST_P(CullingGroupTest, BandsAndKeepBeyondLastBand)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    // All in front of the camera, at distances 5, 15 and 50 from the reference point.
    const Vector4f spheres[3] = { Vector4f(0.0f, 0.0f, 5.0f, 0.0f), Vector4f(0.0f, 0.0f, 15.0f, 0.0f), Vector4f(0.0f, 0.0f, 50.0f, 0.0f) };
    const float bands[2] = { 10.0f, 20.0f };
    CullingGroup* group = CullingGroup_Create(0, 0);
    group->SetSpheres(spheres, 3);
    group->SetTargetCamera(&camera);
    group->SetBandDistances(bands, 2);
    group->SetReferencePoint(Vector3f(0.0f, 0.0f, 0.0f));

    Cull(camera);
    EXPECT_EQ(group->GetStates()[0], kCullingGroupVisibleBit | 0);
    EXPECT_EQ(group->GetStates()[1], kCullingGroupVisibleBit | 1);
    // Beyond the last band: reported invisible.
    EXPECT_EQ(group->GetStates()[2], 2);
    ASSERT_EQ(s_Sent.size(), 2u);
    EXPECT_EQ(s_Sent[0].events.size(), 2u);
    ASSERT_EQ(s_Sent[1].events.size(), 1u);
    EXPECT_EQ(s_Sent[1].events[0].index, 2);

    group->SetKeepBeyondLastBand(true);
    Cull(camera);
    EXPECT_EQ(group->GetStates()[2], kCullingGroupVisibleBit | 2);
    ASSERT_EQ(s_Sent[0].events.size(), 1u);
    EXPECT_EQ(s_Sent[0].events[0].previousState, 2);

    // Without thresholds only the visible bit moves, and the flag has no effect.
    group->SetBandDistances(nullptr, 0);
    group->SetKeepBeyondLastBand(false);
    group->GetStates()[2] = 0;
    Cull(camera);
    EXPECT_EQ(group->GetStates()[2], kCullingGroupVisibleBit);
    CullingGroup_Dispose(group);
}

TEST_P(CullingGroupTest, TheFinalizerLogsAndLeavesTheDestructionToTheMainThread)
{
    CullingGroup* group = CullingGroup_Create(0, 0);
    ASSERT_EQ(GetCullingGroupManagerPtr()->GetGroups().size(), 1u);
    LogCapture log;
    std::thread finalizer([&group] { CullingGroup_FinalizerFailure(group); });
    finalizer.join();
    EXPECT_EQ(group, nullptr);
    EXPECT_TRUE(log.Contains("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash."));
    // Still listed (a cull may be reading it) until the main thread's queued jobs run.
    EXPECT_EQ(GetCullingGroupManagerPtr()->GetGroups().size(), 1u);
    ExecuteMainThreadJobs();
    EXPECT_TRUE(GetCullingGroupManagerPtr()->GetGroups().empty());
}

// -1: no job scheduler at all; 0 and 3 workers.
INSTANTIATE_TEST_SUITE_P(Workers, CullingGroupTest, testing::Values(-1, 0, 3));

// Tests of the culling-group sphere jobs: visibility against a frustum, distance bands, groups aimed
// at another camera, spheres beyond the last band, and the split of many groups over jobs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Culling/CullingGroupJobs.h"
#include "tests/Runtime/Core/Jobs/JobTestFixture.h"

namespace
{
    // Stand-ins for two cameras: only their addresses are compared.
    const Camera* const kCullingCamera = reinterpret_cast<const Camera*>(0x1000);
    const Camera* const kOtherCamera = reinterpret_cast<const Camera*>(0x2000);

    // The box -10 <= x, y, z <= 10 with inward normals.
    CullingGroupFrustum BoxFrustum()
    {
        CullingGroupFrustum frustum;
        const Vector4f planes[6] = {
            { 1, 0, 0, 10 }, { -1, 0, 0, 10 }, { 0, 1, 0, 10 }, { 0, -1, 0, 10 }, { 0, 0, 1, 10 }, { 0, 0, -1, 10 },
        };
        for (int i = 0; i < 6; ++i)
            frustum.planes[i] = planes[i];
        frustum.planeCount = 6;
        return frustum;
    }

    // Squared distances, each in all four lanes.
    std::vector<Vector4f> Thresholds(std::initializer_list<float> squaredDistances)
    {
        std::vector<Vector4f> thresholds;
        for (float d : squaredDistances)
            thresholds.push_back(Vector4f(d, d, d, d));
        return thresholds;
    }

    struct Group
    {
        std::vector<Vector4f> spheres;
        std::vector<uint8_t> states;
        std::vector<Vector4f> thresholds;
        CullingGroupInput input;

        Group(std::vector<Vector4f> s, std::vector<Vector4f> t, const Camera* camera, uint8_t initialState = 0)
            : spheres(std::move(s)), states(spheres.size(), initialState), thresholds(std::move(t))
        {
            input.spheres = spheres.data();
            input.sphereCount = int32_t(spheres.size());
            input.states = states.data();
            input.targetCamera = camera;
            input.bandThresholds = thresholds.data();
            input.bandCount = int32_t(thresholds.size());
        }
    };

    void RunJobs(std::vector<CullingGroupInput> inputs)
    {
        JobFence fence;
        ScheduleCullingGroupJobs(fence, BoxFrustum(), kCullingCamera, inputs.data(), int32_t(inputs.size()), JobFence());
        SyncFence(fence);
    }

    class CullingGroupJobsTests : public JobWorkersTest
    {
    };
}

TEST_P(CullingGroupJobsTests, VisibilityKeepsTheBandBits)
{
    // Inside, touching a face from outside, and fully outside.
    Group group({ { 0, 0, 0, 1 }, { 10.5f, 0, 0, 0.5f }, { 0, 12, 0, 1 }, { 0, 0, -20, 1 } }, {}, kCullingCamera, 0x03);
    group.states[2] = 0x80 | 0x03;
    RunJobs({ group.input });
    EXPECT_EQ(group.states, (std::vector<uint8_t>{ 0x83, 0x83, 0x03, 0x03 }));
}

TEST_P(CullingGroupJobsTests, BandsCountThresholdsStrictlyExceeded)
{
    // From the origin: squared distances 0, 4, 9, 25, and 25 less a squared radius of 9; a sphere
    // exactly at a threshold is not beyond it.
    Group group({ { 0, 0, 0, 0 }, { 2, 0, 0, 0 }, { 0, 3, 0, 0 }, { 0, 0, 5, 0 }, { 0, 0, 5, 3 } },
        Thresholds({ 4, 9, 16 }), kCullingCamera);
    group.input.keepFarVisible = true;
    RunJobs({ group.input });
    EXPECT_EQ(group.states, (std::vector<uint8_t>{ 0x80, 0x80, 0x81, 0x83, 0x82 }));
}

TEST_P(CullingGroupJobsTests, SpheresBeyondTheLastBandHideUnlessKeptVisible)
{
    const std::vector<Vector4f> spheres = { { 1, 0, 0, 0 }, { 3, 0, 0, 0 }, { 9, 0, 0, 0 } };
    for (bool keepFarVisible : { false, true })
    {
        SCOPED_TRACE(keepFarVisible);
        Group group(spheres, Thresholds({ 4, 25 }), kCullingCamera);
        group.input.keepFarVisible = keepFarVisible;
        RunJobs({ group.input });
        const uint8_t far = keepFarVisible ? 0x82 : 0x02;
        EXPECT_EQ(group.states, (std::vector<uint8_t>{ 0x80, 0x81, far }));
    }
}

TEST_P(CullingGroupJobsTests, GroupsOfAnotherCameraGetOnlyDistances)
{
    // With bands: distances only, the visible bit cleared. Without: every visible bit cleared.
    Group banded({ { 1, 0, 0, 0 }, { 3, 0, 0, 0 } }, Thresholds({ 4 }), kOtherCamera, 0x80);
    Group plain({ { 0, 0, 0, 1 }, { 1, 1, 1, 1 } }, {}, kOtherCamera, 0x85);
    RunJobs({ banded.input, plain.input });
    EXPECT_EQ(banded.states, (std::vector<uint8_t>{ 0x00, 0x01 }));
    EXPECT_EQ(plain.states, (std::vector<uint8_t>{ 0x05, 0x05 }));
}

TEST_P(CullingGroupJobsTests, ManyGroupsSplitOverJobsMatchASphereBySphereCheck)
{
    // Group sizes that put job boundaries inside groups and leave an empty group in the middle.
    const int sizes[] = { 300, 0, 7, 1201, 2, 490 };
    std::vector<Group> groups;
    uint32_t seed = 12345;
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return (float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f) * range;
    };
    int index = 0;
    for (int size : sizes)
    {
        std::vector<Vector4f> spheres;
        for (int i = 0; i < size; ++i)
            spheres.push_back(Vector4f(next(15), next(15), next(15), next(2) + 2.0f));
        const bool banded = index % 2 == 1;
        const Camera* camera = index == 4 ? kOtherCamera : kCullingCamera;
        groups.emplace_back(spheres, banded ? Thresholds({ 25, 100, 200 }) : std::vector<Vector4f>(), camera, 0x7F);
        groups.back().input.referencePoint = Vector3f(1, 2, 3);
        ++index;
    }
    std::vector<CullingGroupInput> inputs;
    for (Group& group : groups)
        inputs.push_back(group.input);
    RunJobs(inputs);

    for (size_t g = 0; g < groups.size(); ++g)
    {
        const Group& group = groups[g];
        for (size_t i = 0; i < group.spheres.size(); ++i)
        {
            const Vector4f& s = group.spheres[i];
            const bool inside = s.x >= -10 - s.w && s.x <= 10 + s.w && s.y >= -10 - s.w && s.y <= 10 + s.w && s.z >= -10 - s.w && s.z <= 10 + s.w;
            const bool visibility = group.input.targetCamera == kCullingCamera;
            uint8_t expected;
            if (group.input.bandCount > 0)
            {
                const float dx = s.x - 1, dy = s.y - 2, dz = s.z - 3;
                const float d = dx * dx + dy * dy + dz * dz - s.w * s.w;
                const uint8_t band = uint8_t((d > 25) + (d > 100) + (d > 200));
                expected = band;
                if (visibility && inside && band < 3)
                    expected |= 0x80;
            }
            else
            {
                expected = uint8_t(0x7F | (visibility && inside ? 0x80 : 0));
            }
            ASSERT_EQ(group.states[i], expected) << "group " << g << " sphere " << i;
        }
    }
}

TEST_P(CullingGroupJobsTests, NoSpheresScheduleNothing)
{
    Group empty({}, {}, kCullingCamera);
    std::vector<CullingGroupInput> inputs = { empty.input, empty.input };
    JobFence fence;
    ScheduleCullingGroupJobs(fence, BoxFrustum(), kCullingCamera, inputs.data(), int32_t(inputs.size()), JobFence());
    EXPECT_TRUE(fence.IsEmpty());
    ScheduleCullingGroupJobs(fence, BoxFrustum(), kCullingCamera, nullptr, 0, JobFence());
    EXPECT_TRUE(fence.IsEmpty());
}

ORVIX_INSTANTIATE_JOB_WORKERS(CullingGroupJobsTests);

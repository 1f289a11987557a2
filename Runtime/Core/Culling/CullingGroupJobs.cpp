// Splitting culling-group spheres into jobs, and the per-sphere visibility and band computation.
#include "Runtime/Core/Culling/CullingGroupJobs.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Splits the spheres of all culling groups into jobs that write one state byte per sphere.
    // ScheduleCullingGroupJobs copies each group's settings into a record, cuts the spheres into
    // ranges, and puts header, records, ranges and job starts into one allocation. CullingGroupJob
    // then walks the ranges of its job and runs the work kind chosen by GetCullingGroupWork. Bands
    // are written before visibility, because the band step overwrites the whole byte while the
    // others change only the visible bit. Spheres, states and thresholds stay in the caller's
    // memory, which must live until the jobs have finished.
    struct CullingGroupRecord
    {
        const Vector4f* spheres;
        uint8_t* states;
        CullingGroupWork work;
        Vector3f referencePoint;
        const Vector4f* thresholds;
        // Already limited to 0-127 by UsableBandCount, so HideBeyondLastBand can compare it
        // directly with the band bits.
        int32_t bandCount;
        bool keepFarVisible;
    };

    // Spheres [start, start + count) of one group.
    struct CullingGroupRange
    {
        int32_t start;
        int32_t count;
        // Index into the records; start and count are relative to this group's own sphere array,
        // not to the total over all groups.
        int32_t group;
    };

    // Rounds up to the next multiple of alignment, which must be a power of two for the mask to
    // work: 13 with alignment 8 gives 20 & ~7 = 16.
    size_t AlignUp(size_t value, size_t alignment)
    {
        return (value + alignment - 1) & ~(alignment - 1);
    }

    // Bands live in bits 0-6 of the state byte; more would spill into the visible bit.
    int32_t UsableBandCount(int32_t bandCount)
    {
        // A count of n gives bands 0 to n, so 127 thresholds still fit in seven bits. A count of
        // 200 becomes 127, and a negative one means no bands.
        if (bandCount < 0)
            return 0;
        return bandCount > kCullingGroupBandMask ? kCullingGroupBandMask : bandCount;
    }

    // Leaves the band bits as they are: 0x83 becomes 0x03.
    void ClearVisibility(uint8_t* states, int32_t first, int32_t end)
    {
        for (int32_t i = first; i < end; ++i)
            states[i] &= uint8_t(~kCullingGroupVisibleBit);
    }

    // A band equal to bandCount means that the sphere exceeded every threshold. With 3 bands, 0x83
    // becomes 0x03, while 0x82 stays visible. Needs the bands and the visible bit to be final for
    // the range.
    void HideBeyondLastBand(int32_t bandCount, uint8_t* states, int32_t first, int32_t end)
    {
        for (int32_t i = first; i < end; ++i)
            if ((states[i] & kCullingGroupBandMask) >= bandCount)
                states[i] &= uint8_t(~kCullingGroupVisibleBit);
    }
}

struct CullingGroupJobData
{
    // Held by value, so the caller's frustum may change or go away once the jobs are scheduled.
    // The pointers below lead into the same allocation as this header, so the header must not be
    // moved on its own.
    CullingGroupFrustum frustum;
    CullingGroupRecord* groups;
    CullingGroupRange* ranges;
    // Job j handles ranges [jobRangeStart[j], jobRangeStart[j + 1]).
    int32_t* jobRangeStart;
    int32_t jobCount;
};

// The cameras are compared by pointer only. A group with 3 bands that targets another camera gets
// distance work alone, which also leaves its spheres without the visible bit.
CullingGroupWork GetCullingGroupWork(const CullingGroupInput& group, const Camera* cullingCamera)
{
    const bool hasBands = UsableBandCount(group.bandCount) > 0;
    const bool visibility = group.targetCamera == cullingCamera;
    if (hasBands)
        return visibility ? kCullingGroupVisibilityAndDistance : kCullingGroupDistance;
    return visibility ? kCullingGroupVisibility : kCullingGroupClearVisibility;
}

// Changes only bit 7, so bands already in the byte survive. With a planeCount of 0 every sphere
// counts as visible.
void CullSpheresAgainstFrustum(const CullingGroupFrustum& frustum, const Vector4f* spheres, int32_t first, int32_t end, uint8_t* states)
{
    for (int32_t i = first; i < end; ++i)
    {
        const Vector4f& sphere = spheres[i];
        bool inside = true;
        for (int32_t p = 0; p < frustum.planeCount && inside; ++p)
        {
            const Vector4f& plane = frustum.planes[p];
            const float distance = plane.x * sphere.x + plane.y * sphere.y + plane.z * sphere.z + plane.w;
            // A sphere is rejected only when it lies wholly behind a plane: at distance -2 a
            // radius of 3 passes, a radius of 1 does not. The plane normals must have unit length
            // for the distance to be comparable with the radius.
            inside = distance >= -sphere.w;
        }
        if (inside)
            states[i] |= kCullingGroupVisibleBit;
        else
            states[i] &= uint8_t(~kCullingGroupVisibleBit);
    }
}

// Overwrites the whole byte and so clears the visible bit; visibility has to be computed
// afterwards. With ascending thresholds, the count of exceeded ones is the index of the first
// threshold not exceeded.
void ComputeCullingGroupBands(const Vector3f& referencePoint, const Vector4f* thresholds, int32_t bandCount,
    const Vector4f* spheres, int32_t first, int32_t end, uint8_t* states)
{
    bandCount = UsableBandCount(bandCount);
    auto distanceOf = [&](const Vector4f& sphere) {
        const float dx = sphere.x - referencePoint.x;
        const float dy = sphere.y - referencePoint.y;
        const float dz = sphere.z - referencePoint.z;
        // No square root is taken, so this is not the squared distance to the sphere's surface. A
        // centre 10 away with radius 6 gives 100 - 36 = 64, which a threshold of 64 does not count
        // as exceeded. The value is negative when the reference point is inside the sphere.
        return dx * dx + dy * dy + dz * dz - sphere.w * sphere.w;
    };

    int32_t i = first;
    // Four spheres against one threshold vector at a time; the lanes of a threshold are equal.
    for (; i + 4 <= end; i += 4)
    {
        float d[4];
        int32_t band[4] = { 0, 0, 0, 0 };
        for (int lane = 0; lane < 4; ++lane)
            d[lane] = distanceOf(spheres[i + lane]);
        for (int32_t b = 0; b < bandCount; ++b)
        {
            const float* threshold = thresholds[b].GetPtr();
            for (int lane = 0; lane < 4; ++lane)
                band[lane] += d[lane] > threshold[lane] ? 1 : 0;
        }
        for (int lane = 0; lane < 4; ++lane)
            states[i + lane] = uint8_t(band[lane]);
    }
    // Handles the up to three spheres left over: of 10 spheres, 8 go through the loop above and 2
    // come here. Reading only x gives the same band because the lanes are equal.
    for (; i < end; ++i)
    {
        const float d = distanceOf(spheres[i]);
        int32_t band = 0;
        for (int32_t b = 0; b < bandCount; ++b)
            band += d > thresholds[b].x ? 1 : 0;
        states[i] = uint8_t(band);
    }
}

// Ranges of one group do not overlap, so jobs sharing a group write different state bytes and need
// no lock between them.
void CullingGroupJob(void* jobData, uint32_t jobIndex)
{
    const CullingGroupJobData& data = *static_cast<const CullingGroupJobData*>(jobData);
    if (int32_t(jobIndex) >= data.jobCount)
        return;
    for (int32_t r = data.jobRangeStart[jobIndex]; r < data.jobRangeStart[jobIndex + 1]; ++r)
    {
        const CullingGroupRange& range = data.ranges[r];
        const CullingGroupRecord& group = data.groups[range.group];
        const int32_t first = range.start;
        const int32_t end = range.start + range.count;
        switch (group.work)
        {
        case kCullingGroupClearVisibility:
            ClearVisibility(group.states, first, end);
            break;
        case kCullingGroupVisibility:
            CullSpheresAgainstFrustum(data.frustum, group.spheres, first, end, group.states);
            break;
        case kCullingGroupDistance:
            ComputeCullingGroupBands(group.referencePoint, group.thresholds, group.bandCount, group.spheres, first, end, group.states);
            break;
        case kCullingGroupVisibilityAndDistance:
            // The order matters: run the other way round, the band bytes would erase the visible
            // bits just set.
            ComputeCullingGroupBands(group.referencePoint, group.thresholds, group.bandCount, group.spheres, first, end, group.states);
            CullSpheresAgainstFrustum(data.frustum, group.spheres, first, end, group.states);
            break;
        }
        // A group without bands has no "beyond the last band": every sphere would count as far and
        // a visibility-only group could never be visible.
        if (!group.keepFarVisible && group.bandCount > 0)
            HideBeyondLastBand(group.bandCount, group.states, first, end);
    }
}

// One free releases header, records, ranges and starts together, since they share a block. The
// label must match the one used for the allocation.
void CullingGroupJobCleanup(void* jobData)
{
    ORVIX_FREE(kMemTempJobAlloc, jobData);
}

void ScheduleCullingGroupJobs(JobFence& fence, const CullingGroupFrustum& frustum, const Camera* camera,
    const CullingGroupInput* groups, int32_t groupCount, const JobFence& dependency)
{
    if (groups == nullptr || groupCount <= 0)
        return;

    // Summed in 64 bits so that many large groups cannot overflow; negative counts are treated as
    // empty here and in the walk below.
    int64_t totalSpheres = 0;
    for (int32_t g = 0; g < groupCount; ++g)
        if (groups[g].sphereCount > 0)
            totalSpheres += groups[g].sphereCount;
    if (totalSpheres == 0)
        return;
    // Job ranges index spheres with 32-bit integers.
    if (totalSpheres > INT32_MAX)
        totalSpheres = INT32_MAX;

    BlockRange blocks[kMaxBlockRangeJobs];
    const int32_t jobCount = ConfigureBlockRangesWithMinItems(blocks, int32_t(totalSpheres), kCullingGroupMinSpheresPerJob);

    // One block: the header, then the group records, the ranges (a job's share may cross group
    // boundaries, so there are at most groups + jobs - 1 of them) and the per-job range starts.
    const size_t maxRanges = size_t(groupCount) + size_t(jobCount);
    // Each offset is rounded up to the alignment of the array that starts there, since the
    // preceding part may end at any size.
    const size_t groupsOffset = AlignUp(sizeof(CullingGroupJobData), alignof(CullingGroupRecord));
    const size_t rangesOffset = AlignUp(groupsOffset + sizeof(CullingGroupRecord) * size_t(groupCount), alignof(CullingGroupRange));
    const size_t startsOffset = AlignUp(rangesOffset + sizeof(CullingGroupRange) * maxRanges, alignof(int32_t));
    // One start more than there are jobs, so the last job also finds its end at jobRangeStart[j +
    // 1].
    const size_t totalSize = startsOffset + sizeof(int32_t) * size_t(jobCount + 1);
    char* block = static_cast<char*>(ORVIX_MALLOC(kMemTempJobAlloc, totalSize));

    CullingGroupJobData* data = new (block) CullingGroupJobData;
    data->frustum = frustum;
    // The plane array has room for kCullingGroupMaxPlanes entries, and the culling loop trusts
    // this count as its bound.
    if (data->frustum.planeCount > kCullingGroupMaxPlanes)
        data->frustum.planeCount = kCullingGroupMaxPlanes;
    data->groups = reinterpret_cast<CullingGroupRecord*>(block + groupsOffset);
    data->ranges = reinterpret_cast<CullingGroupRange*>(block + rangesOffset);
    data->jobRangeStart = reinterpret_cast<int32_t*>(block + startsOffset);
    data->jobCount = jobCount;

    for (int32_t g = 0; g < groupCount; ++g)
    {
        const CullingGroupInput& input = groups[g];
        CullingGroupRecord& record = data->groups[g];
        record.spheres = input.spheres;
        record.states = input.states;
        record.work = GetCullingGroupWork(input, camera);
        const bool hasBands = record.work == kCullingGroupDistance || record.work == kCullingGroupVisibilityAndDistance;
        // Only the two distance kinds read the reference point and thresholds, so other groups get
        // neutral values.
        record.referencePoint = hasBands ? input.referencePoint : Vector3f();
        record.thresholds = hasBands ? input.bandThresholds : nullptr;
        record.bandCount = UsableBandCount(input.bandCount);
        record.keepFarVisible = input.keepFarVisible;
    }

    // Walk the groups once, cutting each job's consecutive share of all spheres into group ranges.
    int32_t rangeCount = 0;
    // The position in the groups carries over from job to job. With groups of 300 and 500 spheres
    // and two jobs of 400, job 0 gets 300 from group 0 and 100 from group 1, job 1 gets the 400
    // from offset 100 of group 1, and the starts are 0, 2, 3.
    int32_t group = 0;
    int32_t offsetInGroup = 0;
    for (int32_t j = 0; j < jobCount; ++j)
    {
        data->jobRangeStart[j] = rangeCount;
        int32_t remaining = blocks[j].rangeSize;
        while (remaining > 0 && group < groupCount)
        {
            const int32_t groupSize = groups[group].sphereCount > 0 ? groups[group].sphereCount : 0;
            const int32_t available = groupSize - offsetInGroup;
            // Steps over both used-up and empty groups without writing a range, which keeps the
            // range count within maxRanges.
            if (available <= 0)
            {
                ++group;
                offsetInGroup = 0;
                continue;
            }
            const int32_t take = available < remaining ? available : remaining;
            data->ranges[rangeCount++] = CullingGroupRange{ offsetInGroup, take, group };
            offsetInGroup += take;
            remaining -= take;
        }
    }
    data->jobRangeStart[jobCount] = rangeCount;

    // From here the block belongs to the jobs, and the cleanup callback frees it.
    ScheduleJobParallelForDepends(fence, &CullingGroupJob, data, jobCount, dependency, &CullingGroupJobCleanup);
}

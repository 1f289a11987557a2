// Fuzz target: arbitrary bytes read as a ReflectionProbe by the native, byte-swapped and converting
// reads, laid out as ObjectReadFuzzing.h says. Each probe read is made consistent, checked for the
// ranges the renders rely on, written again, and then used as the manager uses it: its records
// rebuilt, renderers of several sizes matched against it, and its render requests queued and purged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<ReflectionProbe>* s_Reads = nullptr;

    void Use(ReflectionProbe& probe, uint32_t options)
    {
        probe.CheckConsistency();
        if (probe.m_Resolution < 1 || probe.m_Resolution > 2048 || !(probe.m_NearClip >= 0.01f) || !(probe.m_FarClip > probe.m_NearClip))
            std::abort();
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(options, 0, 0);
        writer.InitWrite(sink);
        probe.VirtualRedirectTransfer(transfer);
        writer.CompleteWriting();

        ReflectionProbes manager;
        manager.AddProbe(&probe);
        manager.RebuildRecords();
        const AABB box = ReflectionProbes::GetProbeBox(probe);
        ReflectionProbeBlend blend;
        for (float size : { 0.0f, 0.5f, 1e6f })
            for (int32_t usage = 1; usage <= 3; ++usage)
                manager.GetBlendData(AABB(box.m_Center, Vector3f(size, size, size)), PPtr<Transform>(), usage, blend);
        CompareReflectionProbes(&probe, &probe);
        for (int32_t slicing = 0; slicing < 3; ++slicing)
            manager.RequestRender(probe, slicing, nullptr, true);
        manager.ProbeDestroyed(&probe);
        if (manager.GetQueuedRequestCount() != 0 || manager.GetImmediateRequestCount() != 0)
            std::abort();
    }

    void WriteReflectionProbeReadSeeds(FuzzSeedWriter& writer)
    {
        ReflectionProbe probe(kMemBaseObject);
        probe.m_Mode = kReflectionProbeRealtime;
        probe.m_RefreshMode = ReflectionProbe::kRefreshEveryFrame;
        probe.m_TimeSlicingMode = kReflectionProbeIndividualFaces;
        probe.m_BoxProjection = true;
        ObjectReadFuzzing<ReflectionProbe>::AddSeeds(writer, probe);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static ObjectReadFuzzing<ReflectionProbe> reads;
    s_Reads = &reads;
    WriteFuzzSeedsIfAsked(argc, argv, WriteReflectionProbeReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Reads->Read(data, size, &Use);
    return 0;
}

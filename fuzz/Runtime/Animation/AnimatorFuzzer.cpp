// Fuzz target: arbitrary bytes read as an Animator by the native, byte-swapped and converting reads
// (the converting read also meets the older "m_AnimatePhysics" form); the animator is then asked to
// bind (it has no game object, so it must refuse quietly), its setters answered, and it is written
// again. Control byte: bit 6 the big-endian converting read, the low six bits the block size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    ObjectReadFuzzing<Animator>* s_AnimatorReads = nullptr;

    void RunAnimator(Animator& animator, uint32_t options)
    {
        animator.IsBound();
        animator.SetFloat(1u, 0.5f);
        animator.SetTrigger(1u);
        animator.GetCullingMode();
        animator.GetUpdateMode();
        animator.GetTimeUpdateMode();
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(options, 0, 0);
        writer.InitWrite(sink);
        animator.VirtualRedirectTransfer(transfer);
        writer.CompleteWriting();
    }

    // Animators in each update and culling mode, with root motion and without a hierarchy.
    void WriteAnimatorSeeds(FuzzSeedWriter& writer)
    {
        for (int32_t mode = 0; mode < 3; ++mode)
        {
            Animator animator(kMemBaseObject);
            animator.SetUpdateMode(mode);
            animator.SetApplyRootMotion(mode == 1);
            animator.SetHasTransformHierarchy(mode != 2);
            for (uint8_t control : { uint8_t(0), uint8_t(21), uint8_t(0x40 | 9) })
            {
                std::vector<uint8_t> bytes = { control };
                const std::vector<uint8_t> stream = WriteObjectStream(animator, (control & 0x40) != 0);
                bytes.insert(bytes.end(), stream.begin(), stream.end());
                writer.Add("mode" + std::to_string(mode) + "-" + std::to_string(control), bytes);
            }
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static ObjectReadFuzzing<Animator> reads;
    s_AnimatorReads = &reads;
    WriteFuzzSeedsIfAsked(argc, argv, WriteAnimatorSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_AnimatorReads->Read(data, size, &RunAnimator);
    return 0;
}

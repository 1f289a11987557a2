// Fuzz target: "CompressedAnimationCurve" records read from arbitrary bytes and decompressed into a
// rotation curve, which is then evaluated. Byte 0: block size (bits 0 to 5); bit 6 reads byte-swapped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Vertex/CompressedAnimationCurve.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // Gives the record's stored form as the native binary write lays it out, so each seed starts
    // as a stream the read side can take whole.
    std::vector<uint8_t> WriteCurve(CompressedAnimationCurve& record)
    {
        // Declared before the transfer whose writer is pointed at it, so it is destroyed after
        // that writer.
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        record.Transfer(transfer);
        // Comes before the sink is collected, so the bytes taken are those of a finished stream.
        writer.CompleteWriting();
        return CollectWrittenBytes(sink);
    }

    void WriteCompressedAnimationCurveSeeds(FuzzSeedWriter& writer)
    {
        const Quaternionf values[3] = { Quaternionf::Identity(), Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f),
            Quaternionf(0.5f, -0.5f, 0.5f, 0.5f) };
        const float times[3] = { 0.0f, 0.5f, 1.25f };
        // Two passes over the same times and values: the first gives every key equal in and out
        // slopes, the second different ones. At i = 2 the in slope is (0.2, -0.2, 0.3, 0) and the
        // differing out slope (0, 0.4, 0, -0.2).
        for (int differing = 0; differing < 2; ++differing)
        {
            AnimationCurveQuat::Keyframe keys[3];
            for (int i = 0; i < 3; ++i)
            {
                keys[i] = AnimationCurveQuat::Keyframe(times[i], values[i]);
                keys[i].inSlope = Quaternionf(0.1f * i, -0.2f, 0.3f, 0.0f);
                keys[i].outSlope = differing ? Quaternionf(0.0f, 0.4f, 0.0f, -0.1f * i) : keys[i].inSlope;
            }
            AnimationCurveQuat curve;
            curve.Assign(keys, keys + 3);
            curve.SetPostInfinity(kCurveWrapRepeat);
            CompressedAnimationCurve record;
            record.CompressQuaternionCurve(curve, "Hips/Spine/Chest");
            // Control byte 7 means blocks of 1 + 7 = 8 bytes, with bit 6 clear for the native read
            // that matches how WriteCurve wrote the stream.
            std::vector<uint8_t> bytes = { 7 };
            const std::vector<uint8_t> stored = WriteCurve(record);
            bytes.insert(bytes.end(), stored.begin(), stored.end());
            writer.Add(differing ? "differing-slopes" : "equal-slopes", bytes);
        }
    }

    // The byte order is fixed by the transfer type, so both reads run the same steps. The record
    // is the caller's and keeps whatever the bytes gave it.
    template<class Kind>
    void ReadCurve(FuzzCachedBlocks& blocks, CompressedAnimationCurve& record)
    {
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        // The range is the whole input after the control byte, which is empty when the input is
        // that byte alone.
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        record.Transfer(transfer);
        reader.End();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Comes before the seeds, since writing them already compresses curves and runs a transfer.
    InitializeSerializeFuzzing();
    WriteFuzzSeedsIfAsked(argc, argv, WriteCompressedAnimationCurveSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The added 1 keeps the block size within 1 to 64, so a control byte of 0 never asks for empty
    // blocks.
    FuzzCachedBlocks blocks(data + 1, size - 1, 1 + (data[0] & 0x3F));
    CompressedAnimationCurve record;
    if (data[0] & 0x40)
        ReadCurve<SwappedBinaryReadTransfer>(blocks, record);
    else
        ReadCurve<BinaryReadTransfer>(blocks, record);
    AnimationCurveQuat curve;
    std::string path;
    // Decompression may refuse the record or give a curve without keys. The range and the
    // evaluations below are asked only of a curve with at least one key.
    if (record.DecompressQuaternionCurve(curve, path) && curve.GetKeyCount() > 0)
    {
        float begin = 0.0f, end = 0.0f;
        curve.GetRange(begin, end);
        curve.Evaluate(begin);
        // One second past the last key, so the wrap after the end is evaluated too: a curve ending
        // at 1.25 is asked for 2.25.
        curve.Evaluate(end + 1.0f);
        // Compressing what came back keeps to the key count.
        CompressedAnimationCurve again;
        again.CompressQuaternionCurve(curve, path);
    }
    return 0;
}

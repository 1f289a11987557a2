// Fuzz target: arbitrary bytes read as an AnimationClip by the native, byte-swapped and converting
// reads, then the clip queried, its muscle clip sampled forward, backward and curve by curve, its
// human pose extracted, and the clip written again.
// Control byte: bit 7 sets the option that skips compressed rotation curves, bit 6 the big-endian
// converting read, the low six bits the block size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tools/KinetraBuilder/ClipBuilder.h"

namespace
{
    // Points at the type tree that LLVMFuzzerInitialize fills once from a freshly built clip.
    // ReadConverting dereferences it without a null check, so initialization has to finish before
    // the first input is read.
    TypeTree* s_ClipTree = nullptr;

    void Sample(const AnimationClip& clip)
    {
        const kinetra::ClipMuscleConstant* muscle = GetMuscleClipIfValid(clip);
        if (muscle == nullptr || muscle->m_Clip.IsNull())
            return;
        const kinetra::Clip& compiled = *muscle->m_Clip.Get();
        // The curve memory and the output are both created from this allocator, so it is declared
        // before them and stays alive until the last use of either.
        kinetra::memory::ChainedAllocator allocator(4096);
        const uint32_t count = kinetra::GetClipCurveCount(compiled);
        kinetra::ClipMemory* memory = kinetra::CreateClipMemory(compiled, count, allocator);
        kinetra::ClipOutput* output = kinetra::CreateClipOutput(compiled, allocator);
        if (memory == nullptr || output == nullptr)
            return;
        // The order matters because one ClipMemory is carried through all samples: time -1 comes
        // first, 1e30 runs far ahead, and 0.5 and the start time then jump back over state left by
        // a later time. The stop and start times come from the input, so they can be any float, in
        // either order.
        const float times[] = {-1.0f, 0.0f, 0.25f, muscle->m_StopTime, 1e30f, 0.5f, muscle->m_StartTime};
        for (float time : times)
            kinetra::EvaluateClip(compiled, kinetra::ClipInput{time}, *memory, *output);
        // The cap of 64 bounds the work when an input states a huge curve count. Each curve gets
        // its own time, so curve 3 is sampled near 0.3 and curve 63 near 6.3.
        for (uint32_t curve = 0; curve < count && curve < 64; ++curve)
            kinetra::EvaluateClipCurve(compiled, kinetra::ClipInput{0.1f * static_cast<float>(curve)}, *memory, curve);
        kinetra::HumanPose pose;
        // The loop over single curves is not handed the output, so the values turned into a pose
        // here are those of the last whole-clip sample, at m_StartTime. The next call reuses the
        // same pose for the start values.
        kinetra::ClipValuesToHumanPose(*muscle, output->m_Values, output->m_Count, pose);
        kinetra::ClipStartValuesToHumanPose(*muscle, muscle->m_ValueArrayDelta.begin(), muscle->m_ValueArrayDelta.m_Count, pose);
        kinetra::HasMotionCurves(*muscle);
        kinetra::HasRootCurves(*muscle);
    }

    // Runs after each of the three reads. Results of the queries are dropped, since what is tested
    // is that they cope with whatever was read. Writing comes last and takes the options of the
    // read, so a clip read with kSwapEndianess is also written with it.
    void Check(AnimationClip& clip, uint32_t options)
    {
        clip.DrivesHumanoid();
        clip.GetPerceivedSpeed();
        clip.GetMuscleClipLength();
        Sample(clip);
        for (QuaternionCurve& curve : clip.m_RotationCurves)
            curve.curve.Evaluate(0.5f);
        for (FloatCurve& curve : clip.m_FloatCurves)
            curve.curve.Evaluate(0.5f);
        // Declared before the transfer so that it is destroyed after it: the transfer's writer is
        // pointed at this sink.
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(options, 0, 0);
        writer.InitWrite(sink);
        clip.VirtualRedirectTransfer(transfer);
        writer.CompleteWriting();
    }

    // Kind alone selects the byte order; options carries no swap flag here. Reading starts at
    // offset 0 with a new clip, so earlier reads of the same blocks leave nothing behind. The
    // reader is ended before Check starts its own write.
    template<class Kind>
    void ReadStreamed(FuzzCachedBlocks& blocks, uint32_t options)
    {
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(options, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        AnimationClip clip(kMemBaseObject);
        clip.VirtualRedirectTransfer(transfer);
        reader.End();
        Check(clip, options);
    }

    // Unlike ReadStreamed, this needs the stored layout and the length when the reader is set up,
    // because fields are matched through the type tree. Byte order comes from kSwapEndianess in
    // options.
    void ReadConverting(FuzzCachedBlocks& blocks, uint32_t options)
    {
        ConvertingReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(s_ClipTree->Root(), 0, blocks.GetLength(), options, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        AnimationClip clip(kMemBaseObject);
        clip.VirtualRedirectTransfer(transfer);
        reader.End();
        Check(clip, options);
    }

    template<class T>
    KeyframeTpl<T> Key(float time, const T& value, const T& slope)
    {
        KeyframeTpl<T> key(time, value);
        key.inSlope = slope;
        key.outSlope = slope;
        return key;
    }

    // A clip with streamed, dense and constant curves, once plain and once compressed.
    void WriteAnimationClipSeeds(FuzzSeedWriter& writer)
    {
        for (bool compressed : {false, true})
        {
            AnimationClip clip(kMemBaseObject);
            clip.SetName("Seed");
            clip.m_Compressed = compressed;
            FloatCurve speed;
            speed.attribute = "Spine Front-Back";
            speed.classID = 95;
            const Keyframe keys[] = {Key(0.0f, 0.0f, 1.0f), Key(0.5f, 2.0f, 0.0f), Key(1.0f, -1.0f, -2.0f)};
            speed.curve.Assign(keys, keys + 3);
            clip.m_FloatCurves.push_back(speed);
            QuaternionCurve rotation;
            rotation.path = "Hips";
            // Turns from identity to 90 degrees about y: 0.7071 is the sine and cosine of the half
            // angle, 45 degrees.
            const KeyframeTpl<Quaternionf> rotations[] = {Key(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Quaternionf(0.0f, 0.5f, 0.0f, 0.0f)),
                Key(1.0f, Quaternionf(0.0f, 0.7071f, 0.0f, 0.7071f), Quaternionf(0.0f, 0.5f, 0.0f, 0.0f))};
            rotation.curve.Assign(rotations, rotations + 2);
            clip.m_RotationCurves.push_back(rotation);
            kinetra::builder::ClipDescription description;
            kinetra::builder::ClipCurveDescription d;
            d.curve = speed.curve;
            // The second argument is the character count without the terminator, 16 here, and has
            // to change along with the string.
            d.id = Crc32("Spine Front-Back", 16);
            d.humanSlot = 42;
            description.curves.push_back(d);
            kinetra::builder::AppendComponentCurves(description, rotation.curve, kinetra::builder::kClipCurveDense, Crc32("Hips", 4), Crc32("QuaternionX", 11));
            // d keeps its id and human slot and is cut to the first key, so the description ends
            // with a curve that holds the single value 0.
            d.curve.Assign(keys, keys + 1);
            description.curves.push_back(d);
            // Built with the clip's own blob allocator, since the result is handed to this same
            // clip.
            const kinetra::builder::BuiltClip built = kinetra::builder::BuildClipMuscleConstant(description, clip.GetBlobAllocator());
            clip.SetMuscleClip(built.constant, built.byteSize);
            AnimationEvent event;
            event.time = 0.5f;
            event.functionName = "Step";
            clip.m_Events.push_back(event);
            // Gives block sizes 1, 18 and 34. The last control, 97, has bit 6 set, so its stream
            // is written big-endian to match what the converting read will expect.
            for (uint8_t control : {uint8_t(0), uint8_t(17), uint8_t(0x40 | 33)})
            {
                std::vector<uint8_t> bytes = {control};
                const std::vector<uint8_t> stream = WriteObjectStream(clip, (control & 0x40) != 0);
                bytes.insert(bytes.end(), stream.begin(), stream.end());
                writer.Add(std::string(compressed ? "compressed-" : "plain-") + std::to_string(control), bytes);
            }
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    RegisterAnimationClipFieldRenames();
    // Static because s_ClipTree keeps pointing at it after this function returns.
    static TypeTree clipTree;
    AnimationClip clip(kMemBaseObject);
    TypeTreeTransfer transfer(clipTree, 0, &clip, sizeof(clip));
    clip.VirtualRedirectTransfer(transfer);
    s_ClipTree = &clipTree;
    WriteFuzzSeedsIfAsked(argc, argv, WriteAnimationClipSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const uint32_t options = (control & 0x80) != 0 ? kSkipCompressedRotationCurves : 0u;
    // Adding 1 keeps the block size within 1 to 64, never zero. Control 0xC5, for example, sets
    // both flags and gives blocks of 6 bytes.
    FuzzCachedBlocks blocks(data + 1, size - 1, 1 + (control & 0x3F));
    ReadStreamed<BinaryReadTransfer>(blocks, options);
    ReadStreamed<SwappedBinaryReadTransfer>(blocks, options);
    // Only this read takes the swap flag; the two above have their byte order fixed by type.
    ReadConverting(blocks, options | ((control & 0x40) != 0 ? kSwapEndianess : 0u));
    return 0;
}

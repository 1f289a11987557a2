// Fuzz target: arbitrary bytes read as an Avatar or as a controller constant by the native,
// byte-swapped and converting reads, then every offset of what was read walked by writing it again.
// Control byte: bit 7 picks the controller constant, bit 6 the big-endian converting read, the low
// six bits the block size.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/HumanIK.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/HumanRetarget.h"
#include "Runtime/Kinetra/HumanTwist.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"
#include "Runtime/Kinetra/KinetraFieldRenames.h"
#include "Runtime/Kinetra/Memory/BlobReadFaults.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"
#include "tools/KinetraBuilder/ContentBuilder.h"
#include "tools/KinetraBuilder/HumanRig.h"

namespace
{
    // Both trees are set once in LLVMFuzzerInitialize and point at static objects there, so they
    // stay valid for every input. ReadConverting and ControllerStream dereference them without a
    // null test.
    TypeTree* s_AvatarTree = nullptr;
    TypeTree* s_ControllerTree = nullptr;

    // Writing resolves every offset pointer and touches every element the record reaches.
    template<class T>
    size_t WalkByWriting(T& record)
    {
        // The order is fixed: set up the writer, attach the sink, transfer the record, complete
        // the writing, and only then take the length. The calls in this file ignore the length;
        // the walk itself is what they want.
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        transfer.TransferRoot(record, T::GetTypeString());
        writer.CompleteWriting();
        return static_cast<size_t>(sink.GetLength());
    }

    // A human that passed the load's human check is evaluated the way a humanoid frame does it:
    // retargeting, IK with every goal and the look-at on, the twist pass and the copy into the
    // avatar's pose. Damaged transforms may give poses that are not finite, never a crash.
    void EvaluateHuman(const kinetra::AvatarConstant& constant)
    {
        // All poses below are made in this local allocator and none is freed by hand, so no pose
        // may be kept after the function returns.
        kinetra::memory::ChainedAllocator allocator(16 * 1024);
        // The human and its skeleton are dereferenced untested, so this may be called only for an
        // avatar whose IsHuman() is true, as CheckAvatar does.
        const kinetra::Human& human = *constant.m_Human;
        const kinetra::Skeleton& skeleton = *human.m_Skeleton;
        kinetra::SkeletonPose* local = kinetra::CreateSkeletonPose(skeleton, allocator);
        kinetra::SkeletonPose* global = kinetra::CreateSkeletonPose(skeleton, allocator);
        kinetra::SkeletonPose* work = kinetra::CreateSkeletonPose(skeleton, allocator);
        // A pose that could not be made ends the evaluation quietly; it does not count as a
        // failure of the input.
        if (local == nullptr || global == nullptr || work == nullptr)
            return;
        kinetra::HumanPose pose;
        pose.m_LookAtPosition = kinetra::float4(0.3f, 1.5f, 1.0f, 0.0f);
        pose.m_LookAtWeight = kinetra::float4(0.5f, 1.0f, 1.0f, 1.0f);
        for (kinetra::HumanGoal& goal : pose.m_GoalArray)
        {
            goal.m_X.t = kinetra::float4(0.1f, 0.2f, 0.3f, 0.0f);
            goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 1.0f;
        }
        for (float& muscle : pose.m_DoFArray)
            muscle = 0.5f;
        kinetra::HumanPose out;
        // SolveHumanIK below reads its goals from out, not from pose. Starting as a copy, out
        // still has the goals and weights set above wherever the retargeting leaves a field
        // unwritten.
        out = pose;
        kinetra::HumanPoseToSkeletonPose(human, pose, nullptr, kinetra::xform(), out, *local, *global);
        // Global poses are computed again from local ones here, so the IK starts with the two in
        // agreement.
        kinetra::SkeletonPoseComputeGlobal(skeleton, *local, *global);
        kinetra::SolveHumanIK(human, out, *local, *global, *work);
        kinetra::DistributeLimbTwists(human, *local, *work);
        // The avatar skeleton is optional: with a null pointer the copy is skipped and the human
        // part alone has been exercised.
        if (const kinetra::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get())
        {
            if (kinetra::SkeletonPose* avatarPose = kinetra::CreateSkeletonPose(*avatarSkeleton, allocator))
                kinetra::CopySkeletonPoseToIndices(*local, *avatarPose, constant.m_HumanSkeletonIndexArray.m_Count, constant.m_HumanSkeletonIndexArray.begin());
        }
    }

    void CheckAvatar(Avatar& avatar)
    {
        // A load never leaves a constant that fails its check.
        kinetra::AvatarConstant* constant = avatar.GetAvatarConstant();
        // Null counts as a failure too, so even a load from garbage has to leave a constant that
        // passes. The null test comes first because the check takes a reference.
        if (constant == nullptr || kinetra::CheckAvatarConstant(*constant) != nullptr)
            std::abort();
        avatar.CheckConsistency();
        // The constant pointer was fetched before these calls and is used after them, so neither
        // may replace or free the avatar's constant.
        avatar.AwakeFromLoad(kDefaultAwakeFromLoad);
        if (avatar.IsHuman())
            EvaluateHuman(*constant);
        WalkByWriting(*constant);
    }

    // What an asset does with its controller constant: read it, then keep it only when it passes.
    template<class Kind>
    void ReadController(Kind& transfer)
    {
        // The record and the data read for it live in this allocator. The transfer is given its
        // address, so nothing more may be read through the transfer once this function returns;
        // both callers then only end the reader.
        kinetra::memory::ChainedAllocator allocator(4096);
        // Built by placement new in the allocator's memory, so it must not be deleted; no
        // destructor is run for it.
        kinetra::ControllerConstant* constant = new (allocator.Allocate(sizeof(kinetra::ControllerConstant), alignof(kinetra::ControllerConstant))) kinetra::ControllerConstant();
        transfer.SetBlobAllocator(&allocator);
        bool failed = false;
        {
            // The scope surrounds just the read, and its result is copied to failed because the
            // scope is gone by the time the record is judged.
            kinetra::BlobReadScope scope;
            transfer.TransferRoot(*constant, kinetra::ControllerConstant::GetTypeString());
            failed = scope.HasFaults();
        }
        // A read with faults is cleared without being checked, since failed is tested first. A
        // read without faults still has to pass the check.
        if (failed || kinetra::CheckControllerConstant(*constant) != nullptr)
            kinetra::ClearControllerConstant(*constant, allocator);
        // This runs for kept and cleared records alike, so clearing must itself leave a record
        // that passes the check and can be written.
        if (kinetra::CheckControllerConstant(*constant) != nullptr)
            std::abort();
        WalkByWriting(*constant);
    }

    // Kind sets the byte order of the read. Each call starts again at offset 0 of the same blocks
    // with a new transfer and a new target, so the reads do not depend on each other.
    template<class Kind>
    void ReadStreamed(FuzzCachedBlocks& blocks, bool controller)
    {
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        if (controller)
        {
            ReadController(transfer);
        }
        else
        {
            Avatar avatar(kMemBaseObject);
            avatar.VirtualRedirectTransfer(transfer);
            CheckAvatar(avatar);
        }
        reader.End();
    }

    // Here the input is read through a type tree that describes its layout. The tree must match
    // the kind of record, so the controller flag picks both the tree and the target.
    void ReadConverting(FuzzCachedBlocks& blocks, bool controller, bool swap)
    {
        ConvertingReadTransfer transfer;
        const TypeTree& tree = controller ? *s_ControllerTree : *s_AvatarTree;
        CachedReader& reader = transfer.SetupRead(tree.Root(), 0, blocks.GetLength(), swap ? kSwapEndianess : 0u, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        if (controller)
        {
            ReadController(transfer);
        }
        else
        {
            Avatar avatar(kMemBaseObject);
            avatar.VirtualRedirectTransfer(transfer);
            CheckAvatar(avatar);
        }
        reader.End();
    }

    // The stream is written in native order first, then swapped field by field with the help of
    // the type tree. The swapped form therefore needs s_ControllerTree to be set already.
    std::vector<uint8_t> ControllerStream(kinetra::ControllerConstant& constant, bool swapped)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        transfer.TransferRoot(constant, kinetra::ControllerConstant::GetTypeString());
        writer.CompleteWriting();
        const std::vector<uint8_t> bytes = CollectWrittenBytes(sink);
        return swapped ? SwapStreamByTypeTree(*s_ControllerTree, bytes) : bytes;
    }

    // The builder's humanoid, rig and generic avatars and the player controller, at a few block sizes, in
    // each byte order.
    void WriteKinetraConstantSeeds(FuzzSeedWriter& writer)
    {
        // These give block sizes of 1, 16 and 36. The last also has bit 6 set, so its stream is
        // written swapped, to match the converting read that bit selects.
        const uint8_t controls[] = { 0, 15, 0x40 | 35 };
        const std::pair<const char*, kinetra::builder::AvatarDescription> avatars[] = {
            { "humanoid", kinetra::builder::MakeHumanoidAvatarDescription() },
            { "generic", kinetra::builder::MakeGenericAvatarDescription(30) },
            { "humanrig", kinetra::builder::MakeHumanRigDescription() },
        };
        for (const auto& entry : avatars)
        {
            Avatar avatar(kMemBaseObject);
            uint32_t size = 0;
            // The constant is built in the avatar's own blob allocator, so it lives as long as the
            // avatar that receives it below.
            kinetra::AvatarConstant* built = kinetra::builder::BuildAvatarConstant(entry.second, avatar.GetBlobAllocator(), &size);
            // The rig with its joint frames, so the limb solver meets bent limbs and real axes.
            if (built != nullptr && std::string(entry.first) == "humanrig")
                kinetra::builder::SetHumanRigAxes(*built->m_Human);
            avatar.SetAvatarConstant(built, size);
            for (const auto& path : kinetra::builder::BuildPathTable(entry.second))
                avatar.GetTOS().emplace(path.first, EngineString(path.second.c_str()));
            for (uint8_t control : controls)
            {
                std::vector<uint8_t> bytes = { control };
                const std::vector<uint8_t> stream = WriteObjectStream(avatar, (control & 0x40) != 0);
                bytes.insert(bytes.end(), stream.begin(), stream.end());
                writer.Add(std::string("avatar-") + entry.first + "-" + std::to_string(control), bytes);
            }
        }
        kinetra::memory::ChainedAllocator allocator(4096);
        kinetra::ControllerConstant* controller = kinetra::builder::BuildControllerConstant(kinetra::builder::MakePlayerControllerDescription(), allocator);
        for (uint8_t control : controls)
        {
            // Bit 7 is added to the byte but not to the seed's name: control 99 gives first byte
            // 227 and the name "controller-99".
            std::vector<uint8_t> bytes = { static_cast<uint8_t>(control | 0x80) };
            const std::vector<uint8_t> stream = ControllerStream(*controller, (control & 0x40) != 0);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("controller-" + std::to_string(control), bytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    kinetra::RegisterConstantFieldRenames();
    // The tree is static because s_AvatarTree keeps its address after this function returns; the
    // avatar itself is needed only while the tree is built.
    static TypeTree avatarTree;
    Avatar avatar(kMemBaseObject);
    TypeTreeTransfer avatarTransfer(avatarTree, 0, &avatar, sizeof(avatar));
    avatar.VirtualRedirectTransfer(avatarTransfer);
    s_AvatarTree = &avatarTree;
    static TypeTree controllerTree;
    kinetra::ControllerConstant controller;
    TypeTreeTransfer controllerTransfer(controllerTree, 0, &controller, sizeof(controller));
    controllerTransfer.TransferRoot(controller, kinetra::ControllerConstant::GetTypeString());
    s_ControllerTree = &controllerTree;
    // Seeds come last, as swapped controller seeds use the tree stored just above.
    WriteFuzzSeedsIfAsked(argc, argv, WriteKinetraConstantSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An input of the control byte alone goes on: the reads then run over zero bytes, and their
    // results must still pass the checks.
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const bool controller = (control & 0x80) != 0;
    // Adding 1 keeps the block size between 1 and 64, never zero. Small blocks make values
    // straddle block borders: with size 1, every multi-byte value does.
    FuzzCachedBlocks blocks(data + 1, size - 1, 1 + (control & 0x3F));
    ReadStreamed<BinaryReadTransfer>(blocks, controller);
    ReadStreamed<SwappedBinaryReadTransfer>(blocks, controller);
    // Bit 6 matters only to this read; the two above run in both byte orders whatever the control
    // byte says.
    ReadConverting(blocks, controller, (control & 0x40) != 0);
    return 0;
}

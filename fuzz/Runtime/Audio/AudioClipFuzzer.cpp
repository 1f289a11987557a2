// Fuzz target: an audio clip read from arbitrary bytes, then checked and woken as a load does, with
// no audio running (so no file the bytes name is opened), and its open mode worked out. Byte 0:
// bits 0 to 5 pick the block size, bits 6 and 7 the read (native, byte-swapped, converting with
// the class's own type tree, converting from the other byte order). The rest is the clip's stream.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "fuzz/Support/FuzzBlocks.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    TypeTree s_Tree;

    void WriteAudioClipSeeds(FuzzSeedWriter& writer)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemAudio, kCreateNormal));
        clip->Reset();
        clip->SetName("sine");
        clip->m_Channels = 2;
        clip->m_Frequency = 48000;
        clip->m_Length = 0.6f;
        clip->m_LoadType = 2;
        clip->m_Resource.m_Source = "level0.resource";
        clip->m_Resource.m_Size = 4096;
        for (uint8_t kind = 0; kind < 4; ++kind)
        {
            std::vector<uint8_t> bytes = { static_cast<uint8_t>((kind << 6) | 31) };
            const std::vector<uint8_t> stream = WriteObjectStream(*clip, kind == 1 || kind == 3);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("AudioClip-" + std::to_string(kind), bytes);
        }
        DestroySingleObject(clip);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartClassFuzzing(RegisterAudioClipClasses);
    Object* object = Object::Produce(AudioClip::kClassID, 0, kMemAudio, kCreateNormal);
    GenerateTypeTree(*object, s_Tree, 0);
    DestroySingleObject(object);
    WriteFuzzSeedsIfAsked(argc, argv, WriteAudioClipSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t blockSize = 1 + (data[0] & 0x3F);
    const int kind = data[0] >> 6;
    FuzzBlocks blocks(data + 1, size - 1, blockSize);
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemAudio, kCreateNormal));
    ReadObjectFromBlocks(*clip, blocks, static_cast<FuzzTransferKind>(kind), &s_Tree);
    clip->CheckConsistency();
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    clip->GetOpenParameters(true);
    clip->GetLoadState();
    DestroySingleObject(clip);
    return 0;
}

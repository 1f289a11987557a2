// Fuzz target: an audio source read from arbitrary bytes in its current stored form or, through the
// converting read, as data of the first or second layout; then checked, woken and evaluated at a
// few distances into a channel that has no kit channel. Byte 0: bits 0 to 3 pick the block size,
// bits 4 and 5 the stored layout (current, first, second, current), bits 6 and 7 the read (native,
// byte-swapped, converting, converting from the other byte order). The rest is the source's stream.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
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
    // The two older layouts, as far as the converting read looks at them.
    struct FirstLayout
    {
        PPtr<AudioClip> clip;
        bool playOnAwake = true, loop = false;
        float volume = 1.0f, pitch = 1.0f, minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(clip, "m_audioClip");
            transfer.Transfer(playOnAwake, "m_PlayOnAwake");
            transfer.Transfer(loop, "Loop");
            transfer.Align();
            transfer.Transfer(volume, "m_Volume");
            transfer.Transfer(pitch, "m_Pitch");
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        }
        static const char* GetTypeString() { return "AudioSource"; }
    };

    struct SecondLayout
    {
        float minDistance = 1.0f, maxDistance = 100.0f;
        AnimationCurve rolloff, pan, spread;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(minDistance, "MinDistance");
            transfer.Transfer(maxDistance, "MaxDistance");
            transfer.Transfer(rolloff, "rolloffCustomCurve");
            transfer.Transfer(pan, "panLevelCustomCurve");
            transfer.Transfer(spread, "spreadCustomCurve");
        }
        static const char* GetTypeString() { return "AudioSource"; }
    };

    TypeTree s_Trees[3];

    template<class T>
    void DescribeLayout(TypeTree& tree)
    {
        T value;
        TypeTreeTransfer transfer(tree, 0, &value, sizeof(T));
        transfer.TransferRoot(value, T::GetTypeString());
    }

    void WriteAudioSourceSeeds(FuzzSeedWriter& writer)
    {
        AudioSource* source = static_cast<AudioSource*>(Object::Produce(AudioSource::kClassID, 0, kMemAudio, kCreateNormal));
        source->Reset();
        source->SetMaxDistance(40.0f);
        source->SetRolloffMode(2);
        for (uint8_t kind = 0; kind < 4; ++kind)
        {
            std::vector<uint8_t> bytes = { static_cast<uint8_t>((kind << 6) | 15) };
            const std::vector<uint8_t> stream = WriteObjectStream(*source, kind == 1 || kind == 3);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("AudioSource-" + std::to_string(kind), bytes);
        }
        DestroySingleObject(source);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartClassFuzzing(RegisterAudioClasses);
    Object* object = Object::Produce(AudioSource::kClassID, 0, kMemAudio, kCreateNormal);
    GenerateTypeTree(*object, s_Trees[0], 0);
    DestroySingleObject(object);
    DescribeLayout<FirstLayout>(s_Trees[1]);
    DescribeLayout<SecondLayout>(s_Trees[2]);
    WriteFuzzSeedsIfAsked(argc, argv, WriteAudioSourceSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t blockSize = 1 + (data[0] & 0x0F);
    const int layout = (data[0] >> 4) & 3;
    int kind = data[0] >> 6;
    // The older layouts only arrive through the converting read.
    if (layout == 1 || layout == 2)
        kind |= kFuzzReadConverting;
    FuzzBlocks blocks(data + 1, size - 1, blockSize);
    AudioSource* source = static_cast<AudioSource*>(Object::Produce(AudioSource::kClassID, 0, kMemAudio, kCreateNormal));
    ReadObjectFromBlocks(*source, blocks, static_cast<FuzzTransferKind>(kind), &s_Trees[layout == 3 ? 0 : layout]);
    source->CheckConsistency();
    source->AwakeFromLoad(kDefaultAwakeFromLoad);
    {
        SoundChannelInstance channel(SoundHandle(), true);
        for (float distance : { 0.0f, 1.0f, source->GetMaxDistance() * 0.5f, source->GetMaxDistance() * 2.0f })
        {
            source->ApplySpatialParameters(channel, distance);
            source->ApplyReverbZoneMix(channel, distance);
        }
    }
    source->GetRolloff();
    DestroySingleObject(source);
    return 0;
}

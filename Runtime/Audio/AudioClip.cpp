// Clips: the stored form, the open mode and effective load type, load and unload on request, and
// channels with a start delay.
#include "Runtime/Audio/AudioClip.h"

#include <string>

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/WWW.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    constexpr uint32_t kModeHardware = 0x20;
    constexpr uint32_t kModeSoftware = 0x40;
    constexpr uint32_t kModeAccurateTime = 0x4000;
    // The awake mode bit under which a loaded clip keeps the sound it has.
    constexpr int32_t kAwakeKeepSound = 0x20;

    // The presence of the sound manager is the one test for audio being on; callers answer with an
    // empty handle, a zero or false when it is absent.
    bool AudioEnabled() { return GetSoundManager() != nullptr; }
}

SampleClip::SampleClip(MemLabelId label) : Super(label)
{
    // The node is a member of the clip, so its owner pointer leads from a list entry back to the
    // clip.
    m_ModifiedNode.owner = this;
}

SampleClip::~SampleClip()
{
    // Unlinked here as well as in CleanupBeforeDestroy, so a clip destroyed without that call
    // leaves no list pointing into freed memory.
    m_ModifiedNode.Unlink();
}

int32_t SampleClip::GetClassIDVirtual() const
{
    return kClassID;
}

void SampleClip::CleanupBeforeDestroy()
{
    m_Sound.Release();
    m_ModifiedNode.Unlink();
    Super::CleanupBeforeDestroy();
}

int32_t SampleClip::GetLoadState() const
{
    if (!AudioEnabled())
        return 0;
    return m_Sound.GetLoadState();
}

template<class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    // No field holds an object reference.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // The name goes through a local copy: writing takes it from GetName, and reading must hand
        // the result back through SetName.
        std::string name = GetName();
        transfer.Transfer(name, "m_Name");
        if constexpr (TransferFunction::IsReading())
            SetName(name.c_str());
        transfer.Transfer(m_LoadType, "m_LoadType");
        transfer.Transfer(m_Channels, "m_Channels");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
        // Pads after the one-byte flag before the next integer. The order of transfers and
        // alignments is the stored layout, so moving one makes existing data read wrongly.
        transfer.Align();
        transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
        transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
        transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
        transfer.Transfer(m_Legacy3D, "m_Legacy3D");
        transfer.Align();
        transfer.Transfer(m_Resource, "m_Resource");
        transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
        transfer.Align();
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(SampleClip)

SampleClip::OpenParameters SampleClip::GetOpenParameters(bool logBackgroundTracker) const
{
    OpenParameters open;
    const bool hardware = m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8;
    // Exactly one of the hardware and software bits is set: formats 4, 5 and 8 take hardware,
    // every other value software.
    open.mode = (hardware ? kModeHardware : kModeSoftware) | AudioKit::MODE_3D | AudioKit::MODE_LOOP_NORMAL;
    if (m_IsTrackerFormat)
    {
        // This branch never adds the non-blocking bit, so a tracker clip opens blocking even with
        // m_LoadInBackground set. The flag follows the stored load type, before the adjustments
        // below.
        open.mode |= kModeAccurateTime;
        open.flags = m_LoadType == 1 ? static_cast<uint32_t>(kSoundFlagInstancePerChannel) : 0u;
        if (m_LoadInBackground && logBackgroundTracker)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block the system. Consider changing the load type of the AudioClip such that it is loaded when the scene is initialized.", GetInstanceID());
    }
    else if (m_LoadInBackground)
        open.mode |= AudioKit::MODE_NONBLOCKING;

    // The stored type is adjusted in a local copy and the field keeps its value. With three or
    // more channels, type 1 becomes a stream unless the compression format is 0. With fewer
    // channels, a stream shorter than half a second becomes type 1: a stereo clip of 0.3 seconds
    // stored as 2 opens as 1, while a six-channel clip of that length stays 2.
    int32_t loadType = m_LoadType;
    if (m_Channels >= 3)
    {
        if (loadType == 1 && m_CompressionFormat != 0)
            loadType = 2;
    }
    else if (loadType == 2 && m_Length < 0.5f)
        loadType = 1;

    if (loadType == 2)
    {
        // Streaming replaces whatever flags the tracker branch chose, so every streamed clip gets
        // an instance per channel.
        open.mode |= AudioKit::MODE_CREATESTREAM;
        open.flags = kSoundFlagInstancePerChannel;
    }
    else if (loadType == 1)
        open.mode |= AudioKit::MODE_CREATECOMPRESSEDSAMPLE;
    else if (loadType == 0)
        open.mode |= AudioKit::MODE_CREATESAMPLE;
    else
        return OpenParameters{ open.mode, open.flags, -1 };
    // Set only once the type is known to be 0, 1 or 2; LoadSound takes a negative value as a
    // refusal and leaves m_Sound alone.
    open.loadType = loadType;
    return open;
}

void SampleClip::LoadSound()
{
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr || (!m_PreloadAudioData && !m_LoadedDynamically) || m_Resource.m_Source.empty())
        return;
    const OpenParameters open = GetOpenParameters(true);
    if (open.loadType < 0)
        return;
    m_Sound = manager->GetHandle(m_Resource, m_SubsoundIndex, open.mode, open.flags, GetInstanceID(), false);
}

bool SampleClip::LoadAudioData()
{
    SoundManager* manager = GetSoundManager();
    // With audio disabled the request counts as fulfilled, although nothing is loaded.
    if (manager == nullptr)
        return true;
    // False here means there was nothing to do: the clip is preloaded or an earlier request still
    // stands.
    if (m_PreloadAudioData || m_LoadedDynamically)
        return false;
    // Must be set before LoadSound, which returns early for a clip that is neither preloaded nor
    // marked as loaded on request.
    m_LoadedDynamically = true;
    LoadSound();
    manager->RegisterModifiedClip(this);
    // True says the request was taken; whether a sound came of it shows in GetLoadState.
    return true;
}

bool SampleClip::UnloadAudioData()
{
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return true;
    if (m_PreloadAudioData)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", GetInstanceID());
        return false;
    }
    if (!m_LoadedDynamically)
        return false;
    const SoundHandle::LoadState state = m_Sound.GetLoadState();
    // Only a warning: the unload goes on. An empty handle, such as that of a clip without a
    // resource path, does not warn.
    if (m_Sound.IsValid() && state != SoundHandle::kLoadStateLoaded && state != SoundHandle::kLoadStateFailed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be doing too many dynamic load/unload operations which will negatively affect performance.", GetInstanceID());
    // From here on LoadSound does nothing for this clip, so CreateChannel cannot bring the sound
    // back until LoadAudioData is called again.
    m_LoadedDynamically = false;
    manager->UnloadDynamicClip(this);
    return true;
}

AudioClip::AudioClip(MemLabelId label) : Super(label) {}
AudioClip::~AudioClip() = default;

int32_t AudioClip::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    // AudioClip stores nothing of its own; its download and script state exists only at run time.
    SampleClip::Transfer(transfer);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AudioClip)

void AudioClip::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    if ((static_cast<int32_t>(awakeMode) & kAwakeKeepSound) != 0)
        return;
    ReloadSound();
}

SoundHandle AudioClip::CreateSound()
{
    if (!AudioEnabled())
        return SoundHandle();
    if (!IsDownloadClip())
    {
        // LoadSound writes m_Sound itself and may return without touching it. ReloadSound has
        // emptied the handle beforehand, so in that case an empty one is returned.
        LoadSound();
        return m_Sound;
    }
    // The sound is made once the download is complete. A streamed download waits too: the request
    // offers no lock over its growing data, so the kit must not read it while it grows.
    WWW* stream = m_Legacy->stream;
    // An unfinished download yields an empty handle, not an error; CreateChannel tries again each
    // time it finds no valid sound.
    if (stream == nullptr || stream->GetProgress() != 1.0f || !stream->IsDone())
        return SoundHandle();
    AudioManager* manager = GetAudioManagerPtr();
    SoundManager* sounds = GetSoundManager();
    if (manager == nullptr || sounds == nullptr)
        return SoundHandle();
    AudioKit::Sound* sound = manager->CreateFMODSoundFromWWW(stream, m_Legacy->audioType, m_Legacy->format, m_Frequency, m_Channels, m_Legacy->streamed,
        m_Legacy->compressed);
    if (sound == nullptr)
        return SoundHandle();
    return sounds->GetHandleFromFMODSound(sound, 0, GetInstanceID());
}

float AudioClip::GetLength() const
{
    if (!IsDownloadClip())
        return m_Length;
    // The kit's length is in milliseconds: 1500 becomes 1.5.
    return m_Sound.IsValid() ? m_Sound.GetLengthMS() * 0.001f : 0.0f;
}

bool AudioClip::InitStream(WWW* stream, bool streamed, bool compressed, int32_t audioType)
{
    if (stream == nullptr)
        return false;
    const std::string url = stream->GetUrl();
    std::string extension = GetPathNameExtension(url);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // A type given by the caller wins; the extension is consulted only for 0.
    if (audioType == 0)
        audioType = GetTypeFromExtension(extension.c_str());
    if (audioType == 0)
    {
        ErrorStringObject(Format("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str()), GetInstanceID());
        return false;
    }
    // These are the values GetTypeFromExtension gives for it, mod, s3m and xm. A module that is
    // not streamed passes this check.
    if (streamed && (audioType == 10 || audioType == 12 || audioType == 17 || audioType == 21))
    {
        ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.", GetInstanceID());
        return false;
    }
    // Ogg Vorbis downloads are refused whether streamed or not.
    if (audioType == 14)
    {
        ErrorStringObject(Format("Streaming of '%s' on this platform is not supported", extension.c_str()), GetInstanceID());
        return false;
    }
    // All refusals come before this point, so a rejected request leaves the clip's existing state
    // unchanged.
    if (m_Legacy == nullptr)
        m_Legacy = std::make_unique<LegacyClipData>();
    m_Legacy->audioType = audioType;
    m_Legacy->stream = stream;
    stream->Retain();
    m_Legacy->downloadBacked = true;
    m_Legacy->streamed = streamed;
    m_Legacy->compressed = compressed;
    // The fields above must be set first, since CreateSound picks the download path by
    // downloadBacked and reads the rest. The result is ignored because the download may still be
    // running.
    ReloadSound();
    return true;
}

void AudioClip::CleanupBeforeDestroy()
{
    if (m_Legacy != nullptr && m_Legacy->stream != nullptr)
    {
        // The sound was made from this request, so it is released before the clip's reference on
        // the request. The null pointer afterwards keeps a second call from releasing twice.
        m_Sound.Release();
        m_Legacy->stream->Release();
        m_Legacy->stream = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

bool AudioClip::ReloadSound()
{
    if (!AudioEnabled())
        return false;
    // The old sound goes first, so a failed attempt leaves the clip with no sound instead of the
    // previous one.
    m_Sound.Release();
    m_Sound = CreateSound();
    return m_Sound.IsValid();
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (!AudioEnabled())
        return SoundChannel();
    if (!m_Sound.IsValid())
    {
        // A download clip may have finished since the last attempt; a resource clip loads only if
        // it is preloaded or was requested.
        if (IsDownloadClip())
            ReloadSound();
        else
            LoadSound();
    }
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (startTime != 0 && channel.IsValid())
    {
        // The kit takes the 64-bit clock as two halves: 0x100000005 gives hi 1 and lo 5. A failed
        // setDelay is logged and the channel is still returned.
        const uint32_t hi = static_cast<uint32_t>(startTime >> 32);
        const uint32_t lo = static_cast<uint32_t>(startTime);
        LogAudioCallResult(channel->setDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, hi, lo), "Runtime/Audio/AudioClip", __LINE__, "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, hi, lo)");
    }
    return channel;
}

int32_t AudioClip::GetTypeFromExtension(const char* extension)
{
    if (extension == nullptr)
        return 0;
    // Lowercased in a copy, so "WAV" gives 20. The extension must come without its dot: ".wav"
    // matches nothing and gives 0.
    std::string text(extension);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (text == "ogg")
        return 14;
    if (text == "mp2" || text == "mp3")
        return 13;
    if (text == "wav")
        return 20;
    if (text == "it")
        return 10;
    if (text == "xm")
        return 21;
    if (text == "s3m")
        return 17;
    if (text == "mod")
        return 12;
    return 0;
}

bool AudioClip::IsFormatSupported(const char* name)
{
    return IsAudioFileFormatSupported(name);
}

void RegisterAudioClipClasses(ClassRegistry& registry)
{
    registry.RegisterClassCallback(SampleClip::kClassID, &RegisterObjectClass<SampleClip>, nullptr, nullptr, nullptr);
    registry.RegisterClassCallback(AudioClip::kClassID, &RegisterObjectClass<AudioClip>, nullptr, nullptr, nullptr);
}

// Sound handles, sound instances and the sound manager.
#include "Runtime/Audio/Sound/SoundManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    constexpr const char* kSoundManagerModule = "Runtime/Audio/Sound/SoundManager";
// The macro expands where it is used, so __LINE__ gives the caller's line; the text is passed
// apart from the call and is logged exactly as written there.
#define SOUND_CALL(text, call) LogAudioCallResult(static_cast<int32_t>(call), kSoundManagerModule, __LINE__, text)

    void ReleaseRecord(SoundWeakRecord<SoundHandle::Instance>* record)
    {
        // fetch_sub returns the count before the subtraction, so 1 means this was the last
        // reference. The object's own reference is counted too, so the record outlives both the
        // object and its last handle.
        if (record != nullptr && record->refCount.fetch_sub(1) == 1)
            ORVIX_DELETE(record, kMemAudio);
    }

    // The three ways a start can fail, with the message each gives; true when the failure leaves the
    // channel waiting (the streaming system was not ready).
    bool ReportStartFailure(AudioKit::RESULT result, int32_t clip)
    {
        if (result == AudioKit::ERR_VOICE_ALLOC)
        {
            WarningStringObject("Ran out of virtual channels. Sound will not be played.", clip);
            return false;
        }
        // The kit is only busy in this case, so true tells the caller to keep the channel in the
        // pending list, where a later update tries it again.
        if (result == AudioKit::ERR_NOTREADY)
        {
            WarningStringObject(Format("Streaming system overload -- deferring playback. FMOD Error: %s", AudioKit::DescribeResult(result)), clip);
            return true;
        }
        ErrorStringObject(Format("Sound could not be played. FMOD Error: %s", AudioKit::DescribeResult(result)), clip);
        return false;
    }
}

void ReleaseSoundWeakRecord(SoundWeakRecord<SoundHandle::Instance>* record)
{
    ReleaseRecord(record);
}

// Null off the main thread and also while there is no audio manager, so callers test the result
// before using it.
SoundManager* GetSoundManager()
{
    SOUND_MAIN_THREAD_OR(nullptr);
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

// ---- SoundHandle ----

SoundHandle::SoundHandle(Instance* instance)
{
    // An instance that has emptied its weak record gets no new handles; a handle made from it is
    // simply empty.
    if (instance == nullptr || instance->m_WeakData == nullptr)
        return;
    m_Record = instance->m_WeakData;
    m_Record->refCount.fetch_add(1);
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Record(other.m_Record)
{
    if (m_Record != nullptr)
        m_Record->refCount.fetch_add(1);
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    // Equal records need no change of count. This covers self-assignment and two empty handles as
    // well.
    if (m_Record == other.m_Record)
        return *this;
    SoundWeakRecord<Instance>* old = m_Record;
    // The target is read before the release, since dropping the last reference deletes the record
    // it is stored in.
    Instance* oldTarget = old != nullptr ? old->target : nullptr;
    m_Record = other.m_Record;
    if (m_Record != nullptr)
        m_Record->refCount.fetch_add(1);
    ReleaseRecord(old);
    // This must follow the release: the instance compares the count with 1, its own reference, and
    // would still see this handle if asked earlier.
    if (oldTarget != nullptr && SoundCheckMainThread("SoundHandle& SoundHandle::operator=(const SoundHandle&)"))
        oldTarget->ReleaseIfNotReferenced();
    return *this;
}

SoundHandle::~SoundHandle()
{
    if (m_Record == nullptr)
        return;
    // As in the assignment, the target is fetched while the record is sure to exist, and the
    // instance is asked only after the count has dropped.
    Instance* target = m_Record->target;
    ReleaseRecord(m_Record);
    m_Record = nullptr;
    if (target != nullptr && SoundCheckMainThread("SoundHandle::~SoundHandle()"))
        target->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::operator->() const
{
    SOUND_MAIN_THREAD_OR(nullptr);
    return m_Record != nullptr ? m_Record->target : nullptr;
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    Instance* instance = Get();
    if (instance == nullptr || instance->m_LoadState == kLoadStateFailed)
        return SoundChannel();
    // The handle passes itself along because the instance may redirect it to a sibling that plays
    // the new channel.
    return instance->CreateChannel(*this, paused);
}

SoundHandle::LoadState SoundHandle::GetLoadState() const
{
    Instance* instance = Get();
    return instance != nullptr ? instance->m_LoadState : kLoadStateNone;
}

float SoundHandle::GetLengthMS() const
{
    Instance* instance = Get();
    // The kit is asked only about a loaded sound; an empty handle or a sound still loading reports
    // a length of 0.
    if (instance == nullptr || instance->m_LoadState != kLoadStateLoaded)
        return 0.0f;
    unsigned int length = 0;
    SOUND_CALL("instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)", instance->m_Sound->getLength(&length, AudioKit::TIMEUNIT_MS));
    return static_cast<float>(length);
}

// ---- SoundHandle::Instance ----

SoundHandle::Instance::Instance()
    : m_UserData{ SoundInstanceUserDataTag(), this, kSoundInstanceUserDataText },
      m_NextSibling(this),
      m_PrevSibling(this),
      m_WeakData(ORVIX_NEW(SoundWeakRecord<Instance>, kMemAudio)())
{
    m_Node.owner = this;
    // The record starts with a count of 1, which is this instance's own reference. A count of 1
    // later therefore means that no handle is left.
    m_WeakData->target = this;
}

// Makes every handle of this instance read null at once. The record itself stays until the last
// handle drops it, and a second call does nothing, so both Dispose and the destructor can call
// this.
void SoundHandle::Instance::EmptyWeakRecord()
{
    if (m_WeakData == nullptr)
        return;
    m_WeakData->target = nullptr;
    ReleaseRecord(m_WeakData);
    m_WeakData = nullptr;
}

void SoundHandle::Instance::LeaveSiblingRing()
{
    // In a ring A, B, C, when B leaves, A's next becomes C and C's previous becomes A. An instance
    // that is alone links to itself, so leaving again changes nothing.
    m_PrevSibling->m_NextSibling = m_NextSibling;
    m_NextSibling->m_PrevSibling = m_PrevSibling;
    m_NextSibling = m_PrevSibling = this;
}

SoundHandle::Instance::~Instance()
{
    // The handles go empty first, so the channels' own handles cannot dispose this instance again.
    // The channels go at once (a playing one stops its kit voice without an end notice), since the
    // sound is released below and the kit reports ends only at its next update.
    EmptyWeakRecord();
    const double start = SoundWatchStart();
    // A list link has no destructor of its own, so the loop relies on each deleted channel
    // unlinking itself; the watchdog ends it if the list does not shrink.
    while (!m_Channels.Empty() && !SOUND_STUCK(start))
        ORVIX_DELETE(m_Channels.First()->owner, kMemAudio);
    LeaveSiblingRing();
    // Just one object is released. While m_FSB is set, m_Sound is at most a sub-sound taken from
    // it and goes with it; a file without sub-sounds, or a sound made directly, is held in m_Sound
    // alone.
    if (m_FSB != nullptr)
        SOUND_CALL("m_FSB->release()", m_FSB->release());
    else if (m_Sound != nullptr)
        SOUND_CALL("m_Sound->release()", m_Sound->release());
    // The instance may be in the manager's loading, loaded or disposed list. Unlinking works for
    // whichever it is, so no caller has to remove it first.
    m_Node.Unlink();
    m_Channels.Clear();
    m_PendingChannels.Clear();
}

// Used for channels that were created before the sound could play. On a deferred start the
// channel's pending link is left in place, which is what makes the next update try again.
bool SoundHandle::Instance::StartPendingChannel(SoundChannelInstance& channel)
{
    AudioKit::System* system = GetAudioKitSystem();
    AudioKit::Channel* fmodChannel = nullptr;
    // The voice is started paused, so that the channel can be attached and its buffered parameters
    // forwarded before anything is heard. Without a kit system the result is an error that ends in
    // the general failure message.
    const AudioKit::RESULT result = system != nullptr ? system->playSound(AudioKit::CHANNEL_FREE, m_Sound, true, &fmodChannel) : AudioKit::ERR_UNINITIALIZED;
    if (result == AudioKit::OK && fmodChannel != nullptr)
    {
        channel.SetFMODChannel(fmodChannel);
        channel.m_PendingNode.Unlink();
        return true;
    }
    return ReportStartFailure(result, m_ClipInstanceID);
}

// Returns a playing channel, a channel waiting for the load or for the streaming system, or an
// empty one on failure. The caller's handle can point to a different instance afterwards.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    SOUND_MAIN_THREAD_OR(SoundChannel());
    if (m_LoadState == kLoadStateFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return SoundChannel();
    // The first channel uses this instance itself; a sibling is needed only when a channel is
    // already listed here.
    if ((m_Flags & kSoundFlagInstancePerChannel) != 0 && !m_Channels.Empty())
    {
        // The last argument forces a new instance. Without it a shareable sound could be found
        // again in the loaded list, and that could be this very instance.
        SoundHandle sibling = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_ClipInstanceID, true);
        Instance* instance = sibling.Get();
        if (instance == nullptr)
            return SoundChannel();
        // Into the ring just before this instance.
        instance->m_NextSibling = this;
        // The old previous link is used twice before it is overwritten, so the order matters. With
        // A alone, adding B gives A both links to B and B both links to A; adding C then places it
        // between B and A.
        instance->m_PrevSibling = m_PrevSibling;
        m_PrevSibling->m_NextSibling = instance;
        m_PrevSibling = instance;
        if (instance->m_LoadState == kLoadStateFailed)
        {
            manager->DisposeSound(instance);
            return SoundChannel();
        }
        // The caller's handle now follows the sibling that will play. Dropping its reference to
        // this instance can at most queue the instance for disposal, so it still exists until this
        // call returns.
        handle = sibling;
        // The sibling has no channels yet, so this call takes the ordinary path and goes one level
        // deep only.
        if (instance->m_LoadState == kLoadStateLoaded)
            return instance->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(sibling, paused);
        // The channel joins two lists: the pending one, from which the manager's update starts it
        // once the load ends, and the channel list, which marks the instance as busy and lets
        // disposal find the channel.
        instance->m_PendingChannels.Append(channel->m_PendingNode);
        instance->m_Channels.Append(channel->m_InstanceNode);
        return channel;
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    // A sound still loading accepts channels too. The caller can set parameters on the returned
    // channel right away, as they are buffered until a kit channel is attached.
    if (m_LoadState != kLoadStateLoaded)
    {
        m_PendingChannels.Append(channel->m_PendingNode);
        m_Channels.Append(channel->m_InstanceNode);
        return channel;
    }
    AudioKit::System* system = GetAudioKitSystem();
    AudioKit::Channel* fmodChannel = nullptr;
    const AudioKit::RESULT result = system != nullptr ? system->playSound(AudioKit::CHANNEL_FREE, m_Sound, true, &fmodChannel) : AudioKit::ERR_UNINITIALIZED;
    if (result == AudioKit::OK && fmodChannel != nullptr)
    {
        channel->SetFMODChannel(fmodChannel);
        // Listing the channel is also what makes the next request on a one-channel instance go to
        // a sibling.
        m_Channels.Append(channel->m_InstanceNode);
        return channel;
    }
    // A deferred channel is returned as if it had started. The update's pass over the loaded
    // sounds retries it for as long as it stays pending.
    if (ReportStartFailure(result, m_ClipInstanceID))
    {
        m_PendingChannels.Append(channel->m_PendingNode);
        m_Channels.Append(channel->m_InstanceNode);
        return channel;
    }
    // The local handle is weak and does not own the channel, and no list of this instance holds it
    // yet, so it has to be deleted explicitly.
    ORVIX_DELETE(channel.Get(), kMemAudio);
    return SoundChannel();
}

namespace
{
    // The kit answers a failed open with the open's own error and the error state: that is the end
    // of the load, not a failed query, or the instance would wait for ever.
    bool ReadOpenState(AudioKit::Sound* sound, AudioKit::OPENSTATE& state)
    {
        if (sound == nullptr)
            return false;
        const AudioKit::RESULT result = sound->getOpenState(&state, nullptr, nullptr);
        return result == AudioKit::OK || state == AudioKit::OPENSTATE_ERROR;
    }
}

// Moves the load on by at most one stage a call: from the file to the sub-sound, then to loaded. A
// file without sub-sounds goes straight to loaded, and an open error in either stage ends in the
// failed state.
void SoundHandle::Instance::UpdateLoadState()
{
    SOUND_MAIN_THREAD_OR();
    // Starting from the loading state lets ReadOpenState tell a failed open, which sets the error
    // state, from a query that failed without setting any.
    AudioKit::OPENSTATE state = AudioKit::OPENSTATE_LOADING;
    if (m_LoadState == kLoadStateLoadingFSB)
    {
        if (!ReadOpenState(m_FSB, state))
            return;
        if (state == AudioKit::OPENSTATE_READY)
        {
            SOUND_CALL("m_FSB->setUserData(&m_UserData)", m_FSB->setUserData(&m_UserData));
            int numSubSounds = 0;
            SOUND_CALL("m_FSB->getNumSubSounds(&numSubSounds)", m_FSB->getNumSubSounds(&numSubSounds));
            if (numSubSounds < 1)
            {
                // The file itself is the playable sound, so the pointer moves rather than being
                // copied; the destructor then finds it in one place and releases it once.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoadStateLoaded;
            }
            else if (m_FSB->getSubSound(m_SubSoundIndex, &m_Sound) == AudioKit::OK)
                m_LoadState = kLoadStateLoadingSubSound;
        }
        else if (state == AudioKit::OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
    else if (m_LoadState == kLoadStateLoadingSubSound)
    {
        if (!ReadOpenState(m_Sound, state))
            return;
        if (state == AudioKit::OPENSTATE_READY)
        {
            SOUND_CALL("m_Sound->setUserData(&m_UserData)", m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoadStateLoaded;
        }
        else if (state == AudioKit::OPENSTATE_ERROR)
            m_LoadState = kLoadStateFailed;
    }
}

// Stops the channels, empties the handles and queues the instance. The object is destroyed later,
// by the manager's update, so pointers to it stay usable until then.
void SoundHandle::Instance::Dispose()
{
    SOUND_MAIN_THREAD_OR();
    // The extra reference keeps the count above 1 while channels stop and may drop their handles.
    // Once the record is emptied below, this handle has no target, so its end does not touch the
    // instance.
    SoundHandle keep(this);
    const double start = SoundWatchStart();
    for (SoundListNode<SoundChannelInstance>* n = m_Channels.First(); n != m_Channels.End() && !SOUND_STUCK(start);)
    {
        // The next link is read first, in case stopping takes the channel out of the list.
        SoundListNode<SoundChannelInstance>* next = n->next;
        n->owner->Stop();
        n = next;
    }
    EmptyWeakRecord();
    LeaveSiblingRing();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    SOUND_MAIN_THREAD_OR();
    // A count of 1 is the instance's own reference. No record at all means the handles were
    // already emptied and disposal is under way.
    if (m_WeakData == nullptr || m_WeakData->refCount.load() != 1)
        return;
    // A sound still loading is left alone. When its load completes, the manager's update holds a
    // temporary handle, and the end of that handle runs this check again.
    if (m_LoadState != kLoadStateLoaded && m_LoadState != kLoadStateFailed)
        return;
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// ---- SoundManager ----

SoundManager::SoundManager()
{
    SoundCheckMainThread("SoundManager::SoundManager()");
}

SoundManager::~SoundManager()
{
    SOUND_MAIN_THREAD_OR();
    AudioKit::System* system = GetAudioKitSystem();
    const double start = SoundWatchStart();
    while (!m_LoadingSounds.Empty() && !SOUND_STUCK(start))
    {
        // Update moves each instance whose load has ended out of the loading list, and the kit's
        // own update lets the remaining loads advance; the loop needs both.
        Update();
        if (system != nullptr)
            system->update();
    }
    for (SoundListNode<SoundHandle::Instance>* n = m_LoadedSounds.First(); n != m_LoadedSounds.End() && !SOUND_STUCK(start);)
    {
        // Disposal moves the link into another list, so the way onward has to be saved before it.
        SoundListNode<SoundHandle::Instance>* next = n->next;
        DisposeSound(n->owner);
        n = next;
    }
    FlushDisposedSounds();
    // Whatever a stuck wait left behind is destroyed here; the kit system still exists.
    while (!m_DisposedSounds.Empty())
        DestroyInstance(m_DisposedSounds.First()->owner);
    while (!m_LoadingSounds.Empty())
        DestroyInstance(m_LoadingSounds.First()->owner);
    // Channels made without a sound instance (a script filter's) go with the manager.
    while (!m_Channels.Empty())
        ORVIX_DELETE(m_Channels.First()->owner, kMemAudio);
    m_ModifiedClips.Clear();
}

void SoundManager::DestroyInstance(SoundHandle::Instance* instance)
{
    // The instance's destructor unlinks it from its list, so the loops that destroy the first
    // entry until a list is empty do come to an end.
    ORVIX_DELETE(instance, kMemAudio);
}

// Returns a matching loaded sound or opens a new one. A blocking open is settled before the
// return, a non-blocking one comes back still loading, and an empty handle reports failure.
SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex, uint32_t mode, uint32_t flags, int32_t clipInstanceID, bool forceNew)
{
    SOUND_MAIN_THREAD_OR(SoundHandle());
    const double start = SoundWatchStart();
    if (!forceNew)
    {
        for (SoundListNode<SoundHandle::Instance>* n = m_LoadedSounds.First(); n != m_LoadedSounds.End() && !SOUND_STUCK(start); n = n->next)
        {
            SoundHandle::Instance* instance = n->owner;
            // Sharing is decided by the flags of the instance found, not by those requested.
            // Sounds still in the loading list are not searched, and disposed ones have left this
            // list.
            if ((instance->m_Flags & kSoundFlagShareable) != 0 && instance->m_Resource == resource && instance->m_SubSoundIndex == subSoundIndex && instance->m_Mode == mode)
                return SoundHandle(instance);
        }
    }
    // The kit takes 32-bit offsets and lengths.
    if (resource.m_Offset > 0xFFFFFFFFull || resource.m_Size > 0xFFFFFFFFull || resource.m_Offset + resource.m_Size > 0xFFFFFFFFull)
    {
        // The sum counts as well as each value: offset 0xFFFFFFF0 and size 0x20 both fit in 32
        // bits, but together they give 0x100000010 and are refused.
        ErrorStringObject(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", resource.m_Source.c_str(), "the sound data lies past 4 GiB in its file"), clipInstanceID);
        return SoundHandle();
    }
    AudioKit::System* system = GetAudioKitSystem();
    if (system == nullptr)
        return SoundHandle();

    // The instance must exist before the kit call, because the kit is handed the address of the
    // user data inside it.
    SoundHandle::Instance* instance = ORVIX_NEW(SoundHandle::Instance, kMemAudio)();
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_LoadState = SoundHandle::kLoadStateLoadingFSB;
    instance->m_Mode = mode;
    instance->m_Flags = flags;
    instance->m_Resource = resource;
    instance->m_ClipInstanceID = clipInstanceID;
    // A blocking open goes into the loaded list at once, as it is settled before this method
    // returns; a non-blocking one waits in the loading list for the updates.
    const bool nonBlocking = (mode & AudioKit::MODE_NONBLOCKING) != 0;
    (nonBlocking ? m_LoadingSounds : m_LoadedSounds).Append(instance->m_Node);

    AudioKit::CREATESOUNDEXINFO exinfo{};
    exinfo.cbsize = static_cast<int>(sizeof(exinfo));
    exinfo.userdata = &instance->m_UserData;
    exinfo.fileoffset = static_cast<unsigned int>(resource.m_Offset);
    exinfo.length = static_cast<unsigned int>(resource.m_Size);
    exinfo.suggestedsoundtype = nonBlocking ? AudioKit::SOUND_TYPE_UNKNOWN : AudioKit::SOUND_TYPE_SOUNDBANK;
    AudioKit::RESULT result = system->createSound(resource.m_Source.c_str(), mode, &exinfo, &instance->m_FSB);
    if (result == AudioKit::ERR_FORMAT)
    {
        exinfo.suggestedsoundtype = AudioKit::SOUND_TYPE_UNKNOWN;
        result = system->createSound(resource.m_Source.c_str(), mode, &exinfo, &instance->m_FSB);
    }
    if (result != AudioKit::OK)
    {
        ErrorStringObject(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", resource.m_Source.c_str(), AudioKit::DescribeResult(result)), clipInstanceID);
        // Cleared so that the destructor does not try to release a sound that was never opened.
        instance->m_FSB = nullptr;
        DestroyInstance(instance);
        return SoundHandle();
    }
    if (!nonBlocking && !AwaitLoading(instance))
    {
        DestroyInstance(instance);
        return SoundHandle();
    }
    return SoundHandle(instance);
}

// Creates a sound that is not part of a bank: the kit sound goes directly into m_Sound and the
// state is loaded from the start, so the file and sub-sound stages are never run.
AudioKit::RESULT SoundManager::createSound(const char* name, uint32_t mode, AudioKit::CREATESOUNDEXINFO* exinfo, SoundHandle& handle, uint32_t flags, int32_t clipInstanceID)
{
    SOUND_MAIN_THREAD_OR(AudioKit::ERR_INVALID_HANDLE);
    AudioKit::System* system = GetAudioKitSystem();
    if (system == nullptr)
    {
        // The caller's handle is emptied on failure, so it cannot go on naming the sound it held
        // before.
        handle.Release();
        return AudioKit::ERR_UNINITIALIZED;
    }
    SoundHandle::Instance* instance = ORVIX_NEW(SoundHandle::Instance, kMemAudio)();
    instance->m_LoadState = SoundHandle::kLoadStateLoaded;
    instance->m_Flags = flags;
    instance->m_ClipInstanceID = clipInstanceID;
    instance->m_Mode = mode;
    ((mode & AudioKit::MODE_NONBLOCKING) != 0 ? m_LoadingSounds : m_LoadedSounds).Append(instance->m_Node);
    // The caller's structure is changed here, and before the kit call that reads it. Without a
    // structure the sound gets no user data from this method.
    if (exinfo != nullptr)
        exinfo->userdata = &instance->m_UserData;
    const AudioKit::RESULT result = system->createSound(name, mode, exinfo, &instance->m_Sound);
    if (result != AudioKit::OK)
    {
        instance->m_Sound = nullptr;
        DestroyInstance(instance);
        handle.Release();
        return result;
    }
    handle = SoundHandle(instance);
    return AudioKit::OK;
}

// Wraps a kit sound that was made elsewhere. The new instance takes it over: with m_FSB null, its
// destructor releases the sound.
SoundHandle SoundManager::GetHandleFromFMODSound(AudioKit::Sound* sound, uint32_t flags, int32_t clipInstanceID)
{
    SOUND_MAIN_THREAD_OR(SoundHandle());
    if (sound == nullptr)
        return SoundHandle();
    const double start = SoundWatchStart();
    // A sound that already has an instance gets another handle to it; a second instance would
    // release the same kit sound twice.
    for (SoundListNode<SoundHandle::Instance>* n = m_LoadedSounds.First(); n != m_LoadedSounds.End() && !SOUND_STUCK(start); n = n->next)
        if (n->owner->m_LoadState == SoundHandle::kLoadStateLoaded && n->owner->m_Sound == sound)
            return SoundHandle(n->owner);
    SoundHandle::Instance* instance = ORVIX_NEW(SoundHandle::Instance, kMemAudio)();
    instance->m_Sound = sound;
    instance->m_Flags = flags;
    instance->m_ClipInstanceID = clipInstanceID;
    SOUND_CALL("sound->getMode(&instance->m_Mode)", sound->getMode(&instance->m_Mode));
    instance->m_LoadState = SoundHandle::kLoadStateLoaded;
    m_LoadedSounds.Append(instance->m_Node);
    return SoundHandle(instance);
}

bool SoundManager::AwaitLoading(SoundHandle::Instance* instance)
{
    SOUND_MAIN_THREAD_OR(false);
    auto settled = [instance] { return instance->m_LoadState == SoundHandle::kLoadStateLoaded || instance->m_LoadState == SoundHandle::kLoadStateFailed; };
    if (!settled())
        instance->UpdateLoadState();
    // The second step is for banks: the first call gets from the file to the sub-sound, the second
    // from the sub-sound to loaded.
    if (!settled())
        instance->UpdateLoadState();
    return instance->m_LoadState != SoundHandle::kLoadStateFailed;
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    SOUND_MAIN_THREAD_OR();
    if (instance == nullptr || instance->m_Disposed)
        return;
    // Appending first takes the link out of the loading or loaded list, so an instance is in one
    // list at a time. Destruction waits for the update's disposal pass.
    m_DisposedSounds.Append(instance->m_Node);
    instance->m_Disposed = true;
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    SOUND_MAIN_THREAD_OR();
    const double start = SoundWatchStart();
    while (instance != nullptr && !SOUND_STUCK(start))
    {
        // Both values are read before Dispose, which leaves the ring and points the instance at
        // itself. In a ring A, B, C starting at A, the walk disposes A, then C, and then B, which
        // is alone by then and ends the loop.
        SoundHandle::Instance* previous = instance->m_PrevSibling;
        const bool alone = previous == instance;
        instance->Dispose();
        if (alone)
            break;
        instance = previous;
    }
}

// Answers whether a channel that was not stopped was tried, whatever came of it. A false answer
// means the list was empty or held only stopped channels.
bool SoundManager::StartPendingChannels(SoundHandle::Instance& instance)
{
    bool tried = false;
    for (SoundListNode<SoundChannelInstance>* c = instance.m_PendingChannels.First(); c != instance.m_PendingChannels.End();)
    {
        // Each branch can take this link out of the list or delete its channel, so the next one is
        // saved first.
        SoundListNode<SoundChannelInstance>* next = c->next;
        SoundChannelInstance* channel = c->owner;
        if (channel->m_Stopped)
            c->Unlink();
        else
        {
            tried = true;
            // False means a final failure, and the channel is deleted; a deferred channel counts
            // as true and keeps its place in the list.
            if (!instance.StartPendingChannel(*channel))
                ORVIX_DELETE(channel, kMemAudio);
        }
        c = next;
    }
    return tried;
}

void SoundManager::UpdateChannels()
{
    SOUND_MAIN_THREAD_OR();
    for (SoundListNode<SoundChannelInstance>* n = m_Channels.First(); n != m_Channels.End();)
    {
        // Saved first because a channel may go away during its own update.
        SoundListNode<SoundChannelInstance>* next = n->next;
        n->owner->Update();
        n = next;
    }
}

void SoundManager::Update()
{
    SOUND_MAIN_THREAD_OR();
    UpdateChannels();
    const double start = SoundWatchStart();

    // Loading pass: instances that finished start their pending channels and move on. A start that
    // fails for good drops its channel (its handles go empty); one the streaming system deferred
    // stays pending and is retried by every later update.
    for (SoundListNode<SoundHandle::Instance>* n = m_LoadingSounds.First(); n != m_LoadingSounds.End() && !SOUND_STUCK(start);)
    {
        SoundListNode<SoundHandle::Instance>* next = n->next;
        SoundHandle::Instance* instance = n->owner;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded)
        {
            // Failed channels are deleted below and drop their handles. This reference keeps the
            // instance from being queued in the middle of that, and its end queues the instance if
            // nobody else refers to it.
            SoundHandle keep(instance);
            // Read before the channels are started, since starting them empties the list.
            const bool nonePending = instance->m_PendingChannels.Empty();
            // The channels are tried first in either case. With two pending channels that were
            // both stopped, both values are false and the sound is disposed; with no pending
            // channels the sound moves to the loaded list.
            const bool tried = StartPendingChannels(*instance) || nonePending;
            // An instance disposed in the meantime is already in the disposed list, and appending
            // it to the loaded one would take it out again.
            if (!instance->m_Disposed)
            {
                if (tried)
                    m_LoadedSounds.Append(instance->m_Node);
                else
                    DisposeSound(instance);
            }
        }
        else if (instance->m_LoadState == SoundHandle::kLoadStateFailed)
        {
            // One message is logged for each channel that still wanted to play. The channels
            // themselves are deleted with the instance in the disposal pass.
            for (SoundListNode<SoundChannelInstance>* c = instance->m_PendingChannels.First(); c != instance->m_PendingChannels.End(); c = c->next)
                if (!c->owner->m_Stopped)
                    ErrorStringObject(Format("Sound could not be played. FMOD Error: %s", "the sound failed to load"), instance->m_ClipInstanceID);
            DisposeSound(instance);
        }
        n = next;
    }

    for (SoundListNode<SoundHandle::Instance>* n = m_LoadedSounds.First(); n != m_LoadedSounds.End() && !SOUND_STUCK(start);)
    {
        SoundListNode<SoundHandle::Instance>* next = n->next;
        // In this list, pending channels are those whose start was deferred by the streaming
        // system.
        if (!n->owner->m_PendingChannels.Empty())
        {
            SoundHandle keep(n->owner);
            StartPendingChannels(*n->owner);
        }
        n = next;
    }

    // Disposal pass. An instance disposed while still loading stays queued until its load ends.
    for (SoundListNode<SoundHandle::Instance>* n = m_DisposedSounds.First(); n != m_DisposedSounds.End() && !SOUND_STUCK(start);)
    {
        SoundListNode<SoundHandle::Instance>* next = n->next;
        SoundHandle::Instance* instance = n->owner;
        // The loading pass no longer reaches an instance in this list, so its load has to be
        // polled here.
        if (instance->m_LoadState != SoundHandle::kLoadStateLoaded && instance->m_LoadState != SoundHandle::kLoadStateFailed)
            instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded || instance->m_LoadState == SoundHandle::kLoadStateFailed)
            DestroyInstance(instance);
        n = next;
    }
}

// Blocks until the queued instances are destroyed or the watchdog's 15 seconds are over. The first
// update handles those whose load has ended; the loop waits for the others.
void SoundManager::FlushDisposedSounds()
{
    SOUND_MAIN_THREAD_OR();
    if (m_DisposedSounds.Empty())
        return;
    AudioKit::System* system = GetAudioKitSystem();
    Update();
    if (system != nullptr)
        system->update();
    const double start = SoundWatchStart();
    while (!m_DisposedSounds.Empty() && !SOUND_STUCK(start))
    {
        // The pause is 10,000,000 nanoseconds, or 10 ms, which gives the kit time to load without
        // keeping this thread busy.
        struct timespec pause = { 0, 10 * 1000 * 1000 };
        nanosleep(&pause, nullptr);
        Update();
        if (system != nullptr)
            system->update();
    }
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    SOUND_MAIN_THREAD_OR();
    // The list links through the clip's own node, so registering allocates nothing and a clip
    // holds one place at most.
    if (clip != nullptr)
        m_ModifiedClips.Append(clip->m_ModifiedNode);
}

void SoundManager::UnloadDynamicClip(SampleClip* clip)
{
    SOUND_MAIN_THREAD_OR();
    if (clip == nullptr)
        return;
    // An empty or already disposed handle gives null here. Otherwise the whole sibling ring is
    // disposed, including the instances made for simultaneous channels.
    if (SoundHandle::Instance* instance = clip->m_Sound.Get())
        DynamicUnload(instance);
    // Done even when the clip had no sound, so that the clip leaves the list of modified clips in
    // either case.
    clip->m_ModifiedNode.Unlink();
}

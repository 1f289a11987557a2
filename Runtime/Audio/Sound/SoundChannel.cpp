// Channel instances: the parameter buffer, forwarding to the kit channel, and the end callback.
#include "Runtime/Audio/Sound/SoundChannel.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/Sound/SoundManager.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Keeps a playing sound's settings separate from the kit channel that plays it. Setters store
    // each value in a buffer, then forward it to a live voice or mark it pending; SetFMODChannel
    // attaches a voice and applies what was waiting. LiveChannel is the gate before nearly every
    // kit call, since a kit channel may end or be reused at any moment. When the kit reports the
    // end, the callback deletes the instance, whose destructor tells its owner. SoundChannel
    // handles point to a shared weak record, so they outlive the instance and then give null.
    constexpr const char* kSoundChannelModule = "Runtime/Audio/Sound/SoundChannel";
// A macro, so that the log gets the line of the call itself; the text names the kit call that
// failed.
#define CHANNEL_CALL(text, call) LogAudioCallResult(static_cast<int32_t>(call), kSoundChannelModule, __LINE__, text)

    // Returns the kit's code after logging a failure; the forwarded path of every setter.
    AudioKit::RESULT Forward(AudioKit::RESULT result, int line, const char* text)
    {
        LogAudioCallResult(static_cast<int32_t>(result), kSoundChannelModule, line, text);
        return result;
    }

    float Clamp01(float value) { return std::min(std::max(value, 0.0f), 1.0f); }
}

// The setters store the pan level, spread and distances already clamped, so a value given while no
// channel existed reaches the kit inside the same range as one given later.
void SoundChannelInstance::ParameterBuffer::Apply(AudioKit::Channel* channel)
{
    // Most calls find nothing waiting and leave here without testing the separate flags.
    if (!anyPending)
        return;
    anyPending = false;
    if (mutePending)
        CHANNEL_CALL("channel->setMute(mute)", channel->setMute(mute));
    if (loopPending)
        channel->setMode(loop ? AudioKit::MODE_LOOP_NORMAL : AudioKit::MODE_LOOP_OFF);
    if (pcmPending)
        CHANNEL_CALL("channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)", channel->setPosition(position_pcm, AudioKit::TIMEUNIT_PCM));
    if (groupPending)
        CHANNEL_CALL("channel->setChannelGroup(group)", channel->setChannelGroup(group));
    if (priorityPending)
        CHANNEL_CALL("channel->setPriority(priority)", channel->setPriority(priority));
    if (reverbPending)
        CHANNEL_CALL("channel->setReverbProperties(&reverbproperties)", channel->setReverbProperties(&reverbproperties));
    if (delayPending[AudioKit::DELAYTYPE_DSPCLOCK_START])
        CHANNEL_CALL("channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])",
            channel->setDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, delayhi[AudioKit::DELAYTYPE_DSPCLOCK_START], delaylo[AudioKit::DELAYTYPE_DSPCLOCK_START]));
    if (delayPending[AudioKit::DELAYTYPE_DSPCLOCK_END])
        CHANNEL_CALL("channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])",
            channel->setDelay(AudioKit::DELAYTYPE_DSPCLOCK_END, delayhi[AudioKit::DELAYTYPE_DSPCLOCK_END], delaylo[AudioKit::DELAYTYPE_DSPCLOCK_END]));
    if (panPending)
        CHANNEL_CALL("channel->setPan(pan)", channel->setPan(pan));
    if (positionPending)
    {
        // Position and velocity travel in one kit call, so a waiting position takes the last
        // stored velocity with it.
        CHANNEL_CALL("channel->set3DAttributes(&pos, &vel)", channel->set3DAttributes(&pos, &vel));
        velocityPending = false;
    }
    if (dopplerPending)
        CHANNEL_CALL("channel->set3DDopplerLevel(dopplerlevel)", channel->set3DDopplerLevel(dopplerlevel));
    if (distancesPending)
        CHANNEL_CALL("channel->set3DMinMaxDistance(minDist, maxDist)", channel->set3DMinMaxDistance(minDist, maxDist));
    if (panLevelPending)
        CHANNEL_CALL("channel->set3DPanLevel(panlevel)", channel->set3DPanLevel(panlevel));
    if (spreadPending)
        CHANNEL_CALL("channel->set3DSpread(spread)", channel->set3DSpread(spread));
    // The flags are cleared in one go after sending, so a second Apply doesn't repeat old values
    // over newer ones.
    mutePending = loopPending = pcmPending = groupPending = priorityPending = reverbPending = false;
    delayPending[0] = delayPending[1] = false;
    panPending = positionPending = dopplerPending = distancesPending = panLevelPending = spreadPending = false;
}

SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused)
    : m_Paused(paused),
      m_UserData{ SoundChannelUserDataTag(), this, kSoundChannelUserDataText },
      m_SoundHandle(handle),
      m_WeakData(ORVIX_NEW(SoundWeakRecord<SoundChannelInstance>, kMemAudio)())
{
    // The list nodes carry a pointer back to the instance, which is how the end callback gets from
    // a node in the manager's list to its channel.
    m_InstanceNode.owner = m_PendingNode.owner = m_ManagerNode.owner = this;
    m_WeakData->target = this;
    if (SoundManager* manager = GetSoundManager())
        manager->m_Channels.Append(m_ManagerNode);
}

// The owner is told first, while the weak record still points here, so the handle it receives
// still works during the notice.
SoundChannelInstance::~SoundChannelInstance()
{
    if (m_AudioSource != nullptr)
    {
        SoundChannelOwner* owner = m_AudioSource;
        // Cleared before the call, so that a Stop made from inside the notice can't report the end
        // a second time.
        m_AudioSource = nullptr;
        owner->OnChannelEnded(SoundChannel(this));
    }
    // A kit voice still playing for this instance stops without reporting its end to freed memory.
    if (m_FMODChannel != nullptr)
    {
        void* userData = nullptr;
        // The kit channel is touched only while it carries this instance's record; otherwise it
        // may already be playing another sound.
        if (m_FMODChannel->getUserData(&userData) == AudioKit::OK && userData == &m_UserData)
        {
            m_FMODChannel->setUserData(nullptr);
            m_FMODChannel->setCallback(nullptr);
            m_FMODChannel->stop();
        }
    }
    m_InstanceNode.Unlink();
    m_PendingNode.Unlink();
    m_ManagerNode.Unlink();
    // Handles that still hold the record see null from here on. The instance then drops its own
    // reference, and whoever drops the last one deletes the record.
    m_WeakData->target = nullptr;
    if (m_WeakData->refCount.fetch_sub(1) == 1)
        ORVIX_DELETE(m_WeakData, kMemAudio);
    m_WeakData = nullptr;
}

// ERR_INVALID_HANDLE is the result a method gives back when its main-thread check fails.
#define SETTER_BEGIN() SOUND_MAIN_THREAD_OR(AudioKit::ERR_INVALID_HANDLE)
// Expects the value to be in m_Buffer already. Without a live voice it marks the value as waiting
// and returns OK from the calling method; otherwise it clears the mark, because the newest value
// is about to be forwarded. After it m_FMODChannel is not null. It expands to several statements,
// so it can't be the body of an if without braces.
#define PENDING(flag)             \
    if (LiveChannel() == nullptr)  \
    {                              \
        m_Buffer.flag = true;      \
        m_Buffer.anyPending = true; \
        return AudioKit::OK;       \
    }                              \
    m_Buffer.flag = false
// Passes the source text of the call along, so the log shows which kit call was refused.
#define FORWARD_VOICE(call) ForwardToVoice((call), __LINE__, #call)

// The kit channel while it still carries this instance's voice, else null. The mixer ends a voice
// (its sound played out, a stop) on its own thread and frees the kit channel at once, while the end
// notice reaches the main thread only with the kit's next update; a sound played meanwhile may even
// have taken the freed kit channel for its own voice. Either way the voice is over: the instance
// lets go of the kit channel, keeps buffering what it is given and waits for its end notice.
AudioKit::Channel* SoundChannelInstance::LiveChannel()
{
    if (m_FMODChannel == nullptr)
        return nullptr;
    void* userData = nullptr;
    // The address of m_UserData serves as the voice's identity. ForgetVoice sets m_FMODChannel to
    // null, so the return below then gives null.
    if (m_FMODChannel->getUserData(&userData) != AudioKit::OK || userData != &m_UserData)
        ForgetVoice();
    return m_FMODChannel;
}

// The buffer is left alone, and m_VoiceEnded stays set until SetFMODChannel attaches a new voice.
void SoundChannelInstance::ForgetVoice()
{
    m_FMODChannel = nullptr;
    m_VoiceEnded = true;
}

// A call the kit refused because the voice ended since LiveChannel looked is the same normal end.
AudioKit::RESULT SoundChannelInstance::ForwardToVoice(AudioKit::RESULT result, int line, const char* text)
{
    // Only an invalid handle whose channel answers that it isn't playing passes as a normal end
    // and gives OK. Any other refusal is logged and returned to the caller.
    if (result == AudioKit::ERR_INVALID_HANDLE && m_FMODChannel != nullptr)
    {
        bool playing = true;
        if (m_FMODChannel->isPlaying(&playing) == AudioKit::OK && !playing)
        {
            ForgetVoice();
            return AudioKit::OK;
        }
    }
    return Forward(result, line, text);
}

// Either pointer may be null, which leaves that half of the buffer as it was.
AudioKit::RESULT SoundChannelInstance::set3DAttributes(const AudioKit::VECTOR* pos, const AudioKit::VECTOR* vel)
{
    SETTER_BEGIN();
    if (pos != nullptr)
        m_Buffer.pos = *pos;
    if (vel != nullptr)
        m_Buffer.vel = *vel;
    if (LiveChannel() == nullptr)
    {
        // The marks add up: a position given earlier stays waiting when a later call brings only a
        // velocity.
        m_Buffer.positionPending = m_Buffer.positionPending || pos != nullptr;
        m_Buffer.velocityPending = m_Buffer.velocityPending || vel != nullptr;
        m_Buffer.anyPending = true;
        return AudioKit::OK;
    }
    m_Buffer.positionPending = m_Buffer.velocityPending = false;
    return FORWARD_VOICE(m_FMODChannel->set3DAttributes(pos, vel));
}

AudioKit::RESULT SoundChannelInstance::set3DDopplerLevel(float dopplerlevel)
{
    SETTER_BEGIN();
    m_Buffer.dopplerlevel = dopplerlevel;
    PENDING(dopplerPending);
    return FORWARD_VOICE(m_FMODChannel->set3DDopplerLevel(dopplerlevel));
}

AudioKit::RESULT SoundChannelInstance::set3DMinMaxDistance(float minDist, float maxDist)
{
    SETTER_BEGIN();
    // Keeps 0 <= minimum <= maximum: (-1, 5) becomes (0, 5), and (10, 4) becomes (10, 10). The
    // buffer and the kit get the same corrected pair.
    minDist = minDist > 0 ? minDist : 0;
    maxDist = minDist < maxDist ? maxDist : minDist;
    m_Buffer.minDist = minDist;
    m_Buffer.maxDist = maxDist;
    PENDING(distancesPending);
    return FORWARD_VOICE(m_FMODChannel->set3DMinMaxDistance(minDist, maxDist));
}

AudioKit::RESULT SoundChannelInstance::set3DPanLevel(float panlevel)
{
    SETTER_BEGIN();
    // Clamped before it is stored, so 1.5 is kept and sent as 1.
    panlevel = Clamp01(panlevel);
    m_Buffer.panlevel = panlevel;
    PENDING(panLevelPending);
    return FORWARD_VOICE(m_FMODChannel->set3DPanLevel(panlevel));
}

AudioKit::RESULT SoundChannelInstance::set3DSpread(float spread)
{
    SETTER_BEGIN();
    // Limits the angle to 0 to 360 degrees; 400 becomes 360.
    spread = std::min(std::max(spread, 0.0f), 360.0f);
    m_Buffer.spread = spread;
    PENDING(spreadPending);
    return FORWARD_VOICE(m_FMODChannel->set3DSpread(spread));
}

AudioKit::RESULT SoundChannelInstance::setChannelGroup(AudioKit::ChannelGroup* group)
{
    SETTER_BEGIN();
    // A null group doesn't replace the stored one, though a live voice is still given the null.
    if (group != nullptr)
        m_Buffer.group = group;
    PENDING(groupPending);
    return FORWARD_VOICE(m_FMODChannel->setChannelGroup(group));
}

AudioKit::RESULT SoundChannelInstance::setDelay(AudioKit::DELAYTYPE delaytype, uint32_t delayhi, uint32_t delaylo)
{
    SETTER_BEGIN();
    // Checked before anything is stored, because the type is the index into the delay arrays.
    if (delaytype < 0 || delaytype >= kDelayTypeCount)
        return AudioKit::ERR_INVALID_PARAM;
    m_Buffer.delayhi[delaytype] = delayhi;
    m_Buffer.delaylo[delaytype] = delaylo;
    PENDING(delayPending[delaytype]);
    return FORWARD_VOICE(m_FMODChannel->setDelay(delaytype, delayhi, delaylo));
}

AudioKit::RESULT SoundChannelInstance::setMute(bool mute)
{
    SETTER_BEGIN();
    m_Buffer.mute = mute;
    PENDING(mutePending);
    return FORWARD_VOICE(m_FMODChannel->setMute(mute));
}

AudioKit::RESULT SoundChannelInstance::setPan(float pan)
{
    SETTER_BEGIN();
    m_Buffer.pan = pan;
    PENDING(panPending);
    return FORWARD_VOICE(m_FMODChannel->setPan(pan));
}

AudioKit::RESULT SoundChannelInstance::setPriority(int priority)
{
    SETTER_BEGIN();
    m_Buffer.priority = priority;
    PENDING(priorityPending);
    return FORWARD_VOICE(m_FMODChannel->setPriority(priority));
}

AudioKit::RESULT SoundChannelInstance::setReverbProperties(const AudioKit::REVERB_CHANNELPROPERTIES* reverbproperties)
{
    SETTER_BEGIN();
    // The properties are copied, so the caller's structure needn't outlive the call.
    if (reverbproperties != nullptr)
        m_Buffer.reverbproperties = *reverbproperties;
    PENDING(reverbPending);
    return FORWARD_VOICE(m_FMODChannel->setReverbProperties(reverbproperties));
}

AudioKit::RESULT SoundChannelInstance::SetLoop(bool loop)
{
    SETTER_BEGIN();
    m_Buffer.loop = loop;
    PENDING(loopPending);
    return ForwardToVoice(m_FMODChannel->setMode(loop ? AudioKit::MODE_LOOP_NORMAL : AudioKit::MODE_LOOP_OFF), __LINE__, "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
}

// Seeking can come too early for the kit. Such a position is kept and tried again by Update, and
// the caller gets OK in every case that reaches the kit.
AudioKit::RESULT SoundChannelInstance::SetPositionPCM(uint32_t samples)
{
    SETTER_BEGIN();
    m_Buffer.position_pcm = samples;
    PENDING(pcmPending);
    const AudioKit::RESULT result = m_FMODChannel->setPosition(samples, AudioKit::TIMEUNIT_PCM);
    if (result == AudioKit::ERR_NOTREADY)
    {
        // PENDING has just cleared this mark, so it must be set again for Update to find the
        // position.
        m_Buffer.pcmPending = true;
        m_Buffer.anyPending = true;
    }
    else
        ForwardToVoice(result, __LINE__, "result");
    return AudioKit::OK;
}

// Answers from the buffer and not from the kit, so a delay that is still waiting for a voice is
// reported too.
AudioKit::RESULT SoundChannelInstance::getDelay(AudioKit::DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo) const
{
    SETTER_BEGIN();
    if (delaytype < 0 || delaytype >= kDelayTypeCount)
        return AudioKit::ERR_INVALID_PARAM;
    if (delayhi != nullptr)
        *delayhi = m_Buffer.delayhi[delaytype];
    if (delaylo != nullptr)
        *delaylo = m_Buffer.delaylo[delaytype];
    return AudioKit::OK;
}

AudioKit::RESULT SoundChannelInstance::isPlaying(bool* playing)
{
    SETTER_BEGIN();
    // An instance without a voice, whether not yet started or already over, reports that it isn't
    // playing and counts as a success.
    if (LiveChannel() == nullptr)
    {
        if (playing != nullptr)
            *playing = false;
        return AudioKit::OK;
    }
    const AudioKit::RESULT result = m_FMODChannel->isPlaying(playing);
    // An ended voice leaves the kit channel without one: that is "not playing", not a failure.
    if (result == AudioKit::ERR_INVALID_HANDLE && playing != nullptr)
    {
        *playing = false;
        return AudioKit::OK;
    }
    return Forward(result, __LINE__, "m_FMODChannel->isPlaying(playing)");
}

AudioKit::RESULT SoundChannelInstance::getReverbProperties(AudioKit::REVERB_CHANNELPROPERTIES* props)
{
    SETTER_BEGIN();
    // Filled from the buffer first, which is the whole answer when there is no voice; a live voice
    // then gets the same structure to fill in.
    if (props != nullptr)
        *props = m_Buffer.reverbproperties;
    if (LiveChannel() == nullptr)
        return AudioKit::OK;
    return ForwardToVoice(m_FMODChannel->getReverbProperties(props), __LINE__, "m_FMODChannel->getReverbProperties(reverbproperties)");
}

// Null just detaches the kit channel and leaves the buffered values for a later one.
void SoundChannelInstance::SetFMODChannel(AudioKit::Channel* fmodchannel)
{
    SOUND_MAIN_THREAD_OR();
    m_FMODChannel = fmodchannel;
    if (fmodchannel == nullptr)
        return;
    m_VoiceEnded = false;
    // Must come before the buffered values are applied: UpdateVolume and the others go through
    // LiveChannel, which would drop a voice that doesn't carry this record yet.
    CHANNEL_CALL("fmodchannel->setUserData(&m_UserData)", fmodchannel->setUserData(&m_UserData));
    CHANNEL_CALL("fmodchannel->setCallback(FMODChannelCallback)", fmodchannel->setCallback(&FMODChannelCallback));
    // The sound's own rate has to be known before UpdatePitch runs, since the pitch is multiplied
    // by it.
    CHANNEL_CALL("fmodchannel->getFrequency(&m_BaseFrequency)", fmodchannel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

// The pause state goes last, so a voice that is released here starts with its volume, pitch and
// buffered settings in place. Each step checks the voice again, because it may end between them.
void SoundChannelInstance::ApplyBufferedParameters()
{
    SOUND_MAIN_THREAD_OR();
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::UpdateVolume()
{
    SOUND_MAIN_THREAD_OR();
    if (LiveChannel() == nullptr)
        return;
    // With a volume of 0.8 and a scale of 0.5 the kit gets 0.4; when the scale isn't in use it
    // gets 0.8.
    const float mixVolume = m_UseVolumeScale ? m_Volume * m_VolumeScale : m_Volume;
    ForwardToVoice(m_FMODChannel->setVolume(mixVolume), __LINE__, "m_FMODChannel->setVolume(mixVolume)");
}

void SoundChannelInstance::UpdatePitch()
{
    SOUND_MAIN_THREAD_OR();
    if (LiveChannel() == nullptr)
        return;
    // Pitch is a factor on the base frequency: 0.5 on a 44100 Hz sound plays it at 22050 Hz.
    ForwardToVoice(m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency), __LINE__, "m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency)");
}

void SoundChannelInstance::UpdatePauseState()
{
    SOUND_MAIN_THREAD_OR();
    // A voice that ended before its end notice arrived has nothing left to pause.
    if (LiveChannel() == nullptr)
        return;
    const bool paused = m_Paused;
    ForwardToVoice(m_FMODChannel->setPaused(paused), __LINE__, "m_FMODChannel->setPaused(paused)");
}

// An instance in the pending list tells its owner at once; one with a live voice also has that
// voice stopped.
void SoundChannelInstance::Stop()
{
    SOUND_MAIN_THREAD_OR();
    if (m_PendingNode.IsLinked())
    {
        if (m_AudioSource != nullptr)
        {
            SoundChannelOwner* owner = m_AudioSource;
            // With the owner cleared, the destructor doesn't report the same end again. The owner
            // must not delete the instance during the notice, as m_Stopped is written afterwards.
            m_AudioSource = nullptr;
            owner->OnChannelEnded(SoundChannel(this));
        }
        m_Stopped = true;
    }
    // Stopping a voice that has already ended is done; a kit channel that another voice took since
    // is not this instance's to stop.
    if (LiveChannel() == nullptr)
        return;
    ForwardToVoice(m_FMODChannel->stop(), __LINE__, "m_FMODChannel->stop()");
}

// Retries a position the kit wasn't ready for. Any result but OK leaves it waiting for the next
// update.
void SoundChannelInstance::Update()
{
    SOUND_MAIN_THREAD_OR();
    if (m_Buffer.pcmPending && LiveChannel() != nullptr)
        if (m_FMODChannel->setPosition(m_Buffer.position_pcm, AudioKit::TIMEUNIT_PCM) == AudioKit::OK)
            m_Buffer.pcmPending = false;
}

// The kit hands the ended voice's user data along; it is taken for a channel instance only when it
// is the record of one still in the manager's list, since an instance may have been destroyed
// directly (with its sound) between the voice's end and the notice.
AudioKit::RESULT SoundChannelInstance::FMODChannelCallback(AudioKit::Channel* fmodchannel, AudioKit::CHANNEL_CALLBACKTYPE type, void* data1, void*)
{
    // Here data1 is the record of the ended voice. It may point to freed memory, so it is only
    // compared as an address until a listed instance turns out to own it.
    SOUND_MAIN_THREAD_OR(AudioKit::OK);
    if (type != AudioKit::CHANNEL_CALLBACKTYPE_END || data1 == nullptr)
        return AudioKit::OK;
    // A record that a voice playing now carries belongs to a live channel, not to the ended one.
    void* current = nullptr;
    // The kit channel may have been given to a new voice before this notice came, and an instance
    // whose voice is playing must not be deleted.
    if (fmodchannel != nullptr && fmodchannel->getUserData(&current) == AudioKit::OK && current == data1)
        return AudioKit::OK;
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return AudioKit::OK;
    for (SoundListNode<SoundChannelInstance>* n = manager->m_Channels.First(); n != manager->m_Channels.End(); n = n->next)
    {
        SoundChannelInstance* instance = n->owner;
        if (&instance->m_UserData != data1)
            continue;
        if (instance->m_UserData.tag != SoundChannelUserDataTag() || instance->m_UserData.owner == nullptr)
            return AudioKit::OK;
        // Cleared so that the destructor leaves the kit channel alone, since its voice is already
        // over.
        instance->m_FMODChannel = nullptr;
        // The destructor tells the owner and unlinks the instance. The node n is part of the
        // deleted object, so the loop must not go on after this.
        ORVIX_DELETE(instance, kMemAudio);
        return AudioKit::OK;
    }
    return AudioKit::OK;
}

// A handle holds a reference to the weak record, not to the instance, so it never keeps a sound
// playing. A null instance gives an empty handle.
SoundChannel::SoundChannel(SoundChannelInstance* instance)
{
    if (instance == nullptr || instance->GetWeakRecord() == nullptr)
        return;
    m_Record = instance->GetWeakRecord();
    m_Record->refCount.fetch_add(1);
}

SoundChannel::SoundChannel(const SoundChannel& other) : m_Record(other.m_Record)
{
    if (m_Record != nullptr)
        m_Record->refCount.fetch_add(1);
}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    // The new reference is taken before the old one is dropped. Assigning a sole handle to itself
    // goes from 1 to 2 and back to 1, where the reverse order would delete the record still in
    // use.
    if (other.m_Record != nullptr)
        other.m_Record->refCount.fetch_add(1);
    SoundWeakRecord<SoundChannelInstance>* old = m_Record;
    m_Record = other.m_Record;
    if (old != nullptr && old->refCount.fetch_sub(1) == 1)
        ORVIX_DELETE(old, kMemAudio);
    return *this;
}

SoundChannel::~SoundChannel()
{
    // The value returned is the count before the subtraction, so 1 means this was the last
    // reference.
    if (m_Record != nullptr && m_Record->refCount.fetch_sub(1) == 1)
        ORVIX_DELETE(m_Record, kMemAudio);
}

// Gives null for an empty handle and for a channel that has ended, so callers must check the
// result before using it.
SoundChannelInstance* SoundChannel::operator->() const
{
    SOUND_MAIN_THREAD_OR(nullptr);
    return m_Record != nullptr ? m_Record->target : nullptr;
}

// The returned handle doesn't own the new instance: letting go of the handle doesn't end the
// sound, and the end callback deletes the instance when its voice is over.
SoundChannel SoundChannel::Create(const SoundHandle& handle, bool paused)
{
    SoundChannelInstance* instance = ORVIX_NEW(SoundChannelInstance, kMemAudio)(handle, paused);
    return SoundChannel(instance);
}

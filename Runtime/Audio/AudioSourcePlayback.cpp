// Playback of an audio source: its dry and wet channel groups routed into the audio manager's
// output groups, the main channel started by Play and scheduled by the manager, one-shots, Stop,
// pause and the end of a channel, and the kit's 3D rolloff callback.
#include "Runtime/Audio/AudioSource.h"

#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"

#define SOURCE_CALL(text, call) LogAudioCallResult(static_cast<int32_t>(call), kAudioSourceModule, __LINE__, text)

// Two links, the owner and the channel handle: 16 bytes where pointers are 32 bits.
static_assert(sizeof(OneShotEntry) == 4 * sizeof(void*), "a one-shot entry is four pointers");

namespace
{
    bool AudioDisabled()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager == nullptr || manager->m_DisableAudio;
    }

    AudioKit::System* KitSystem()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetFMODSystem() : nullptr;
    }
}

void AudioFilter::Init()
{
    AudioKit::System* system = KitSystem();
    if (AudioDisabled() || system == nullptr || m_DSP != nullptr || m_Type == kNoDSPType)
        return;
    if (system->createDSPByType(static_cast<AudioKit::DSP_TYPE>(m_Type), &m_DSP) == AudioKit::OK && m_DSP != nullptr)
        m_DSP->setBypass(!GetEnabled());
}

AudioKit::DSP* AudioFilter::GetDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP != nullptr)
        m_DSP->release();
    m_DSP = nullptr;
}

AudioKit::ChannelGroup* AudioSource::GetOutputGroup() const
{
    // A mixer group reference never resolves in this system (no mixer group class), so the output
    // is always one of the manager's four groups.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    if (BypassListenerEffects)
        return m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume() : manager->GetChannelGroup_NoFX_UseVolume();
    return m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume() : manager->GetChannelGroup_FX_UseVolume();
}

void AudioSource::SetupChannelGroups()
{
    AudioKit::System* system = KitSystem();
    if (system == nullptr)
        return;
    if (m_dryGroup == nullptr)
        SOURCE_CALL("GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)", system->createChannelGroup("ASrcDryGroup", &m_dryGroup));
    if (m_wetGroup == nullptr)
        SOURCE_CALL("GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)", system->createChannelGroup("ASrcWetGroup", &m_wetGroup));
    if (!Spatialize)
    {
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            m_SpatializerDSP->release();
        m_SpatializerDSP = nullptr;
    }
    else if (m_SpatializerDSP == nullptr)
    {
        AudioEffectHandle* definition = GetAudioManager().FindSpatializerDefinition();
        if (definition != nullptr)
        {
            void* data = nullptr;
            m_SpatializerDSP = definition->CreateInstance(system, nullptr, nullptr, &data);
            m_SpatializerData = static_cast<AudioSpatializerData*>(data);
            if (m_SpatializerDSP != nullptr && m_dryGroup != nullptr)
                m_dryGroup->addDSP(m_SpatializerDSP, nullptr);
        }
        else
            WarningStringObject("Failed to initialize spatializer. No plugin has been selected. Please check the spatializer plugin in the audio settings.", GetInstanceID());
    }
    ApplyRouting();
    ApplyFilters();
}

void AudioSource::ApplyRouting()
{
    if (m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    AudioKit::ChannelGroup* newParentGroup = GetOutputGroup();
    if (newParentGroup == nullptr)
        return;
    AudioKit::ChannelGroup* parentGroup = nullptr;
    if (BypassEffects)
    {
        SOURCE_CALL("m_dryGroup->getParentGroup(&parentGroup)", m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != newParentGroup)
            SOURCE_CALL("newParentGroup->addGroup(m_dryGroup)", newParentGroup->addGroup(m_dryGroup));
    }
    else
    {
        SOURCE_CALL("m_dryGroup->getParentGroup(&parentGroup)", m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != m_wetGroup)
            SOURCE_CALL("m_wetGroup->addGroup(m_dryGroup)", m_wetGroup->addGroup(m_dryGroup));
        parentGroup = nullptr;
        SOURCE_CALL("m_wetGroup->getParentGroup(&parentGroup)", m_wetGroup->getParentGroup(&parentGroup));
        if (parentGroup != newParentGroup)
            SOURCE_CALL("newParentGroup->addGroup(m_wetGroup)", newParentGroup->addGroup(m_wetGroup));
    }
    if (GameObject* gameObject = GetGameObjectPtr())
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFromClassID(AudioFilter::kClassID))
                if (AudioKit::DSP* dsp = static_cast<AudioFilter*>(component)->GetDSP())
                    dsp->setActive(!BypassEffects);
        }
}

bool AudioSource::GetFilterDSPs(std::vector<AudioKit::DSP*>& dsps, bool create)
{
    // Built-in filter components contribute their DSPs; script behaviours carry none.
    (void)create;
    if (GameObject* gameObject = GetGameObjectPtr())
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFromClassID(AudioFilter::kClassID))
                if (AudioKit::DSP* dsp = static_cast<AudioFilter*>(component)->GetDSP())
                    dsps.push_back(dsp);
        }
    return !dsps.empty();
}

void AudioSource::ApplyFilters()
{
    if (m_wetGroup == nullptr)
        return;
    std::vector<AudioKit::DSP*> dsps;
    GetFilterDSPs(dsps, true);
    for (AudioKit::DSP* dsp : dsps)
    {
        if (dsp == m_PlayingDSP)
            continue;
        SOURCE_CALL("dsp->remove()", dsp->remove());
        SOURCE_CALL("m_wetGroup->addDSP(dsp, 0)", m_wetGroup->addDSP(dsp, nullptr));
    }
}

void AudioSource::Play(double start)
{
    if (AudioDisabled())
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupChannelGroups();
    AudioClip* clip = m_audioClip;
    if (clip != nullptr && clip->GetLoadState() == SoundHandle::kLoadStateNone)
        clip->LoadAudioData();

    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        SOURCE_CALL("m_Channel->setChannelGroup(m_dryGroup)", instance->setChannelGroup(m_dryGroup));
        if (instance->m_Paused)
        {
            ApplyParameters();
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }

    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true);
        if (!m_Channel.IsValid())
            return;
        m_Channel->m_AudioSource = this;
    }
    else
    {
        std::vector<AudioKit::DSP*> dsps;
        GetFilterDSPs(dsps, true);
        // Only script filters can be played without a clip, and no script behaviour here has one.
        const GameObject* gameObject = GetGameObjectPtr();
        WarningString(Format("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).", gameObject != nullptr ? gameObject->GetName() : ""));
        return;
    }

    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return;
    SOURCE_CALL("m_Channel->setChannelGroup(m_dryGroup)", instance->setChannelGroup(m_dryGroup));
    ApplyFilters();
    ApplyParameters();
    m_Paused = false;
    SOURCE_CALL("m_Channel->SetPositionPCM(m_StartPositionPCM)", instance->SetPositionPCM(m_StartPositionPCM));
    GetAudioManager().ScheduleSource(*this, start);
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (AudioDisabled())
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupChannelGroups();
    if (clip.GetLoadState() == SoundHandle::kLoadStateNone)
        clip.LoadAudioData();

    OneShotEntry* entry = ORVIX_NEW(OneShotEntry, kMemAudio)();
    entry->node.owner = entry;
    entry->channel = clip.CreateChannel(true);
    SoundChannelInstance* instance = entry->channel.Get();
    if (instance == nullptr)
    {
        entry->node.Unlink();
        entry->channel = SoundChannel();
        ORVIX_DELETE(entry, kMemAudio);
        return;
    }
    instance->m_UseVolumeScale = true;
    instance->m_VolumeScale = volumeScale;
    instance->UpdateVolume();
    SOURCE_CALL("channel->SetLoop(false)", instance->SetLoop(false));
    instance->m_AudioSource = this;
    ApplyFilters();
    if (m_dryGroup != nullptr)
        SOURCE_CALL("channel->setChannelGroup(m_dryGroup)", instance->setChannelGroup(m_dryGroup));
    const Vector3f position = GetGameObjectPtr() != nullptr && GetGameObject().GetTransformPtr() != nullptr ? static_cast<Transform*>(GetGameObject().GetTransformPtr())->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const AudioKit::VECTOR kitPosition{ position.x, position.y, position.z };
    SOURCE_CALL("channel->set3DAttributes(&pos, 0)", instance->set3DAttributes(&kitPosition, nullptr));
    m_OneShots.Append(entry->node);
    const SoundChannel channel = entry->channel;
    ApplyParameters();
    UpdateChannel(channel);
    GetAudioManager().AddSource(*this);
    m_Paused = false;
    UpdatePauseState();
}

void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStartDelay = false;
    m_HasScheduledEndDelay = false;
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        // The source lets go of the channel now; its end notice, when the kit gives it, reaches no one.
        instance->m_AudioSource = nullptr;
        instance->Stop();
    }
    m_Channel = SoundChannel();

    if (stopOneShots && !m_OneShots.Empty())
    {
        // The handles are collected first, so no entry is unlinked while the list is walked.
        std::vector<SoundChannel> stopList;
        stopList.reserve(m_OneShots.Count());
        for (SoundListNode<OneShotEntry>* n = m_OneShots.First(); n != m_OneShots.End(); n = n->next)
            stopList.push_back(n->owner->channel);
        for (const SoundChannel& channel : stopList)
        {
            if (SoundChannelInstance* instance = channel.Get())
            {
                instance->m_AudioSource = nullptr;
                instance->Stop();
            }
            OnChannelEnded(channel);
        }
    }

    if (m_PlayingDSP != nullptr)
    {
        SOURCE_CALL("m_PlayingDSP->remove()", m_PlayingDSP->remove());
        m_PlayingDSP = nullptr;
    }

    if (m_OneShots.Empty())
    {
        std::vector<AudioKit::DSP*> dsps;
        GetFilterDSPs(dsps, true);
        for (AudioKit::DSP* dsp : dsps)
            SOURCE_CALL("dsp->remove()", dsp->remove());
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveSource(*this);
        else
        {
            m_ScheduledNode.Unlink();
            m_PlayingNode.Unlink();
        }
    }
}

void AudioSource::OnChannelEnded(const SoundChannel& channel)
{
    if (channel == m_Channel)
    {
        m_Channel = SoundChannel();
        m_HasScheduledStartDelay = false;
        m_HasScheduledEndDelay = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnscheduleSource(*this);
        else
            m_ScheduledNode.Unlink();
        return;
    }
    for (SoundListNode<OneShotEntry>* n = m_OneShots.First(); n != m_OneShots.End();)
    {
        SoundListNode<OneShotEntry>* next = n->next;
        OneShotEntry* entry = n->owner;
        if (entry->channel == channel)
        {
            entry->node.Unlink();
            entry->channel = SoundChannel();
            ORVIX_DELETE(entry, kMemAudio);
        }
        n = next;
    }
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    const bool paused = manager->IsSourcePaused((m_IgnoreListenerPause & 1) != 0);
    if (paused && m_PauseStartDSPClock == 0)
        m_PauseStartDSPClock = manager->GetDSPClock();
    else if (!paused && m_PauseStartDSPClock != 0)
    {
        if (m_HasScheduledStartDelay || m_HasScheduledEndDelay)
            ShiftScheduledDelays(manager->GetDSPClock() - m_PauseStartDSPClock);
        m_PauseStartDSPClock = 0;
    }
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->m_Paused = m_Paused || paused;
        instance->UpdatePauseState();
    }
    for (SoundListNode<OneShotEntry>* n = m_OneShots.First(); n != m_OneShots.End(); n = n->next)
        if (SoundChannelInstance* instance = n->owner->channel.Get())
        {
            instance->m_Paused = m_Paused || paused;
            instance->UpdatePauseState();
        }
}

void AudioSource::ShiftScheduledDelays(uint64_t offset)
{
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return;
    const AudioKit::DELAYTYPE types[2] = { AudioKit::DELAYTYPE_DSPCLOCK_START, AudioKit::DELAYTYPE_DSPCLOCK_END };
    const bool shift[2] = { m_HasScheduledStartDelay, m_HasScheduledEndDelay };
    for (int i = 0; i < 2; ++i)
    {
        if (!shift[i])
            continue;
        unsigned int hi = 0;
        unsigned int lo = 0;
        SOURCE_CALL("m_Channel->getDelay(delaytype, &hi, &lo)", instance->getDelay(types[i], &hi, &lo));
        const uint64_t shifted = ((static_cast<uint64_t>(hi) << 32) | lo) + offset;
        SOURCE_CALL("m_Channel->setDelay(delaytype, hi, lo)", instance->setDelay(types[i], static_cast<uint32_t>(shifted >> 32), static_cast<uint32_t>(shifted)));
    }
}

bool AudioSource::IsPlaying()
{
    if (m_ScheduledNode.IsLinked() && !m_Paused)
        return true;
    if (!m_OneShots.Empty() && !m_Paused)
        return true;
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return false;
    bool playing = false;
    if (instance->isPlaying(&playing) != AudioKit::OK)
        return false;
    if (!m_Paused)
        return true;
    return playing && !instance->m_Paused;
}

void AudioSource::Cleanup()
{
    Stop(true);
    if (GameObject* gameObject = GetGameObjectPtr())
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFromClassID(AudioFilter::kClassID))
                static_cast<AudioFilter*>(component)->Cleanup();
        }
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        m_SpatializerDSP->release();
    m_SpatializerDSP = nullptr;
    if (m_dryGroup != nullptr)
        SOURCE_CALL("m_dryGroup->release()", m_dryGroup->release());
    if (m_wetGroup != nullptr)
        SOURCE_CALL("m_wetGroup->release()", m_wetGroup->release());
    m_dryGroup = nullptr;
    m_wetGroup = nullptr;
}

float AudioSource::RolloffCallback(AudioKit::Channel* channel, float)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != AudioKit::OK || userData == nullptr)
        return 1.0f;
    const SoundUserData* record = static_cast<const SoundUserData*>(userData);
    if (record->tag != SoundChannelUserDataTag() || record->owner == nullptr)
        return 1.0f;
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(record->owner);
    AudioSource* source = dynamic_cast<AudioSource*>(instance->m_AudioSource);
    return source != nullptr ? source->GetRolloff() : 1.0f;
}

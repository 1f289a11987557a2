// Playback of an audio source: its dry and wet channel groups routed into the audio manager's
// output groups, the main channel started by Play and scheduled by the manager, one-shots, Stop,
// pause and the end of a channel, and the kit's 3D rolloff callback.
#include "Runtime/Audio/AudioSource.h"

#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/Mixer/AudioMixer.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"

// The macro yields the value of LogAudioCallResult, which FilterOf tests as true for success.
// Because it is a macro, __LINE__ is the line of the use, so a logged failure points at the call
// itself.
#define SOURCE_CALL(text, call) LogAudioCallResult(static_cast<int32_t>(call), kAudioSourceModule, __LINE__, text)

// Two links, the owner and the channel handle: 16 bytes where pointers are 32 bits.
static_assert(sizeof(OneShotEntry) == 4 * sizeof(void*), "a one-shot entry is four pointers");

namespace
{
    // A script behaviour's filter DSP: made on demand (when the script filters audio and the game
    // object is active), or only an existing one. Stand-ins under the behaviour's ID carry none.
    AudioKit::DSP* ScriptFilterDSP(Component& component, bool create)
    {
        TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(&component);
        if (behaviour == nullptr)
            return nullptr;
        return static_cast<AudioKit::DSP*>(create ? GetOrCreateAudioFilter(*behaviour) : GetAudioFilterDSP(*behaviour));
    }

    // Reads back the filter object that a DSP carries as its user data. The cast has no type
    // check, so a DSP passed here must hold an AudioCustomFilter there, or nothing. A null DSP or
    // a failed kit call gives null, and callers test for it.
    AudioCustomFilter* FilterOf(AudioKit::DSP* dsp)
    {
        void* userData = nullptr;
        if (dsp == nullptr || !SOURCE_CALL("m_PlayingDSP->getUserData((void**)&filter)", dsp->getUserData(&userData)))
            return nullptr;
        return static_cast<AudioCustomFilter*>(userData);
    }
}

// Creates the DSP once. It does nothing when audio is disabled, when there is no kit system, when
// a DSP already exists, or while m_Type is still kNoDSPType. A failed creation is not remembered,
// so the next GetDSP tries again.
void AudioFilter::Init()
{
    AudioKit::System* system = GetAudioKitSystem();
    if (IsAudioDisabled() || system == nullptr || m_DSP != nullptr || m_Type == kNoDSPType)
        return;
    // A unit made for a disabled component starts bypassed, so it passes sound through unchanged.
    if (system->createDSPByType(static_cast<AudioKit::DSP_TYPE>(m_Type), &m_DSP) == AudioKit::OK && m_DSP != nullptr)
        m_DSP->setBypass(!GetEnabled());
}

// Creates the DSP on first use. The result can still be null after Init, so callers check it
// before use.
AudioKit::DSP* AudioFilter::GetDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

// Nulling the pointer after the release lets a later GetDSP build a new unit instead of returning
// the released one.
void AudioFilter::Cleanup()
{
    if (m_DSP != nullptr)
        m_DSP->release();
    m_DSP = nullptr;
}

// Picks the group this source feeds: a resolved mixer group first, otherwise one of the manager's
// four groups, chosen by two flags. With BypassListenerEffects set and m_IgnoreListenerVolume
// clear, for example, the result is the NoFX_UseVolume group. Null means there is no audio
// manager, and ApplyRouting then leaves the groups where they are.
AudioKit::ChannelGroup* AudioSource::GetOutputGroup() const
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // No mixer group class is registered, so the reference resolves only through a resolver a
    // mixer owner installs (tests do).
    AudioMixerGroupTarget target;
    // A reference that resolves to a mixer without a channel group for that guid falls through to
    // the manager's groups below.
    if (ResolveAudioMixerGroup(OutputAudioMixerGroup.GetInstanceID(), target))
        if (AudioKit::ChannelGroup* group = target.mixer->GetGroupChannelGroup(target.guid))
            return group;
    if (BypassListenerEffects)
        return m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume() : manager->GetChannelGroup_NoFX_UseVolume();
    return m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume() : manager->GetChannelGroup_FX_UseVolume();
}

// Brings the source's kit objects up to date, and may be called repeatedly because it creates only
// what is missing. Play and PlayOneShot run it before they make a channel, since the channel is
// then put into m_dryGroup.
void AudioSource::SetupChannelGroups()
{
    AudioKit::System* system = GetAudioKitSystem();
    if (system == nullptr)
        return;
    if (m_dryGroup == nullptr)
        SOURCE_CALL("GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)", system->createChannelGroup("ASrcDryGroup", &m_dryGroup));
    if (m_wetGroup == nullptr)
        SOURCE_CALL("GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)", system->createChannelGroup("ASrcWetGroup", &m_wetGroup));
    // The data pointer was handed out together with the DSP by CreateInstance, so both are dropped
    // together when spatializing is switched off.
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
            // The instance's data comes back through the last argument and is stored beside the
            // DSP. If this yields no DSP, m_SpatializerDSP stays null and the next call tries
            // again.
            m_SpatializerDSP = definition->CreateInstance(system, nullptr, nullptr, &data);
            m_SpatializerData = static_cast<AudioSpatializerData*>(data);
            // The unit sits on the dry group, which takes the main channel and the one-shots
            // alike, so one instance processes them together.
            if (m_SpatializerDSP != nullptr && m_dryGroup != nullptr)
                m_dryGroup->addDSP(m_SpatializerDSP, nullptr);
        }
        else
            WarningStringObject("Failed to initialize spatializer. No plugin has been selected. Please check the spatializer plugin in the audio settings.", GetInstanceID());
    }
    // Both steps run on every call, not only after creation, because setters such as
    // SetBypassEffects just store a flag. A changed flag or output therefore takes effect at the
    // next Play or PlayOneShot at the latest.
    ApplyRouting();
    ApplyFilters();
}

// Builds one of two chains: dry group to output when BypassEffects is set, otherwise dry group to
// wet group to output. ApplyFilters attaches the filter DSPs to the wet group, so the first chain
// goes round them. A group is moved only when its present parent differs from the wanted one.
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
        // Cleared so that a failed query below compares null with the output group, not the dry
        // group's parent left over from the query above.
        parentGroup = nullptr;
        SOURCE_CALL("m_wetGroup->getParentGroup(&parentGroup)", m_wetGroup->getParentGroup(&parentGroup));
        if (parentGroup != newParentGroup)
            SOURCE_CALL("newParentGroup->addGroup(m_wetGroup)", newParentGroup->addGroup(m_wetGroup));
    }
    // Built-in filters are also switched on or off directly. GetDSP creates a missing unit here,
    // so even a filter that has not been used yet gets the right state.
    if (GameObject* gameObject = GetGameObjectPtr())
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFromClassID(AudioFilter::kClassID))
                if (AudioKit::DSP* dsp = static_cast<AudioFilter*>(component)->GetDSP())
                    dsp->setActive(!BypassEffects);
        }
}

// Appends the filter DSPs in component order; Play relies on this when it takes the first one as
// its sound generator. The return value tests the whole vector, so pass an empty one. The create
// flag governs script filters only: a built-in filter makes its DSP on demand either way.
bool AudioSource::GetFilterDSPs(std::vector<AudioKit::DSP*>& dsps, bool create)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component == nullptr)
                continue;
            AudioKit::DSP* dsp = nullptr;
            if (component->IsDerivedFromClassID(AudioFilter::kClassID))
                dsp = static_cast<AudioFilter*>(component)->GetDSP();
            else if (component->IsDerivedFromClassID(TarmicBehaviour::kClassID))
                dsp = ScriptFilterDSP(*component, create);
            if (dsp != nullptr)
                dsps.push_back(dsp);
        }
    return !dsps.empty();
}

// Does nothing when the output reference resolves to no mixer, as the manager's own groups need no
// such preparation here.
void AudioSource::EnsureOutputChainReady()
{
    AudioMixerGroupTarget target;
    if (ResolveAudioMixerGroup(OutputAudioMixerGroup.GetInstanceID(), target))
        target.mixer->EnsureChainReady();
}

// Asks only for DSPs that already exist, so that tearing down does not create a unit just to clean
// it up.
void AudioSource::CleanupScriptFilters()
{
    if (GameObject* gameObject = GetGameObjectPtr())
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentPtrAtIndex(i);
            TarmicBehaviour* behaviour = component != nullptr ? dynamic_cast<TarmicBehaviour*>(component) : nullptr;
            if (behaviour == nullptr)
                continue;
            if (AudioCustomFilter* filter = FilterOf(static_cast<AudioKit::DSP*>(GetAudioFilterDSP(*behaviour))))
                filter->Cleanup();
        }
}

// Attaches the game object's filters to the wet group. Each DSP is removed before it is added, so
// repeated calls do not insert the same unit twice.
void AudioSource::ApplyFilters()
{
    if (m_wetGroup == nullptr)
        return;
    std::vector<AudioKit::DSP*> dsps;
    GetFilterDSPs(dsps, true);
    for (AudioKit::DSP* dsp : dsps)
    {
        // This unit generates the sound of the main channel. Moving it into the wet group as an
        // effect would take it away from the channel that plays it.
        if (dsp == m_PlayingDSP)
            continue;
        SOURCE_CALL("dsp->remove()", dsp->remove());
        SOURCE_CALL("m_wetGroup->addDSP(dsp, 0)", m_wetGroup->addDSP(dsp, nullptr));
    }
}

// Starts the main channel, or resumes it if it exists and is paused; a running one is stopped and
// replaced. With a clip the channel comes from the clip, without one from the first filter DSP on
// the game object. The start value goes unread to the manager's schedule, and a resumed channel
// does not use it.
void AudioSource::Play(double start)
{
    if (IsAudioDisabled())
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupChannelGroups();
    EnsureOutputChainReady();
    AudioClip* clip = m_audioClip;
    // Loading is requested only from the "none" state, so a clip in another load state is not
    // asked again.
    if (clip != nullptr && clip->GetLoadState() == SoundHandle::kLoadStateNone)
        clip->LoadAudioData();

    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        SOURCE_CALL("m_Channel->setChannelGroup(m_dryGroup)", instance->setChannelGroup(m_dryGroup));
        // The instance's flag combines the source's own pause with the manager's, as
        // UpdatePauseState last wrote it. Clearing m_Paused lifts only the first, and the
        // UpdatePauseState call below keeps the channel paused while the manager still holds it.
        if (instance->m_Paused)
        {
            ApplyParameters();
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        // One-shots keep playing when the main channel restarts.
        Stop(false);
    }

    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true);
        if (!m_Channel.IsValid())
            return;
        // This back link is how RolloffCallback finds the source from a kit channel. Stop cuts it
        // before it stops the channel.
        m_Channel->m_AudioSource = this;
    }
    else
    {
        std::vector<AudioKit::DSP*> dsps;
        if (!GetFilterDSPs(dsps, true))
        {
            const GameObject* gameObject = GetGameObjectPtr();
            WarningString(Format("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).", gameObject != nullptr ? gameObject->GetName() : ""));
            return;
        }
        // A custom filter's DSP can serve only one user at a time, so one that already has a
        // listener is refused before anything is changed on it.
        AudioCustomFilter* filter = FilterOf(dsps[0]);
        if (filter != nullptr && filter->GetListener() != nullptr)
        {
            WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener at a time. In this case it was attached to the AudioListener first, so it remains connected to this.", GetInstanceID());
            return;
        }
        if (filter != nullptr)
            filter->SetPlayingSource(this);
        // Set before the later ApplyFilters call, which skips this unit. SetupChannelGroups has
        // already put it into the wet group as an ordinary filter, so it must be removed from
        // there before it can be played.
        m_PlayingDSP = dsps[0];
        SOURCE_CALL("m_PlayingDSP->remove()", m_PlayingDSP->remove());
        AudioKit::System* system = GetAudioKitSystem();
        AudioKit::Channel* fmodChannel = nullptr;
        // Passing true starts the channel paused, so mode, frequency, group and position can be
        // set before anything is heard.
        const AudioKit::RESULT played = system != nullptr ? system->playDSP(AudioKit::CHANNEL_FREE, m_PlayingDSP, true, &fmodChannel) : AudioKit::ERR_UNINITIALIZED;
        if (played != AudioKit::OK)
        {
            if (played == AudioKit::ERR_VOICE_ALLOC)
                WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
            else
                ErrorStringObject(Format("Sound could not be played. FMOD Error: %s", AudioKit::DescribeResult(played)), GetInstanceID());
            return;
        }
        // Looping, 3D and software mixed; the unit's blocks come at the output's rate.
        SOURCE_CALL("fmodChannel->setMode (mode)", fmodChannel->setMode(0x52));
        int samplerate = 0;
        SOURCE_CALL("GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL, NULL)", system->getSoftwareFormat(&samplerate, nullptr, nullptr, nullptr, nullptr, nullptr));
        SOURCE_CALL("fmodChannel->setFrequency(samplerate)", fmodChannel->setFrequency(static_cast<float>(samplerate)));
        // There is no clip behind this channel, so it is made with an empty sound handle and the
        // kit channel is attached by hand.
        m_Channel = SoundChannel::Create(SoundHandle(), true);
        if (SoundChannelInstance* instance = m_Channel.Get())
        {
            instance->SetFMODChannel(fmodChannel);
            instance->m_AudioSource = this;
        }
    }

    // Both ways of making a channel meet here, and either can have left the handle without an
    // instance.
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return;
    SOURCE_CALL("m_Channel->setChannelGroup(m_dryGroup)", instance->setChannelGroup(m_dryGroup));
    // Needed again although SetupChannelGroups did it: the Stop(false) above detaches the filters
    // when no one-shot is running.
    ApplyFilters();
    ApplyParameters();
    m_Paused = false;
    SOURCE_CALL("m_Channel->SetPositionPCM(m_StartPositionPCM)", instance->SetPositionPCM(m_StartPositionPCM));
    // Comes last, so that group, filters, parameters and start position are in place when the
    // manager takes over the start.
    GetAudioManager().ScheduleSource(*this, start);
}

// Plays a clip on a channel of its own next to the main one, so several can overlap. It is added
// to the manager directly instead of being scheduled.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (IsAudioDisabled())
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupChannelGroups();
    EnsureOutputChainReady();
    if (clip.GetLoadState() == SoundHandle::kLoadStateNone)
        clip.LoadAudioData();

    OneShotEntry* entry = ORVIX_NEW(OneShotEntry, kMemAudio)();
    // List walks reach the entry through node.owner, so this must be set before the node is
    // appended.
    entry->node.owner = entry;
    entry->channel = clip.CreateChannel(true);
    SoundChannelInstance* instance = entry->channel.Get();
    if (instance == nullptr)
    {
        // The entry has not been appended yet, so it is freed on the spot. Once it is in
        // m_OneShots, OnChannelEnded is what frees it.
        entry->node.Unlink();
        entry->channel = SoundChannel();
        ORVIX_DELETE(entry, kMemAudio);
        return;
    }
    // The scale is stored on the channel instance, so each one-shot keeps its own value while
    // sharing the source's settings.
    instance->m_UseVolumeScale = true;
    instance->m_VolumeScale = volumeScale;
    instance->UpdateVolume();
    // A one-shot has to come to an end, because its end is what releases the list entry.
    SOURCE_CALL("channel->SetLoop(false)", instance->SetLoop(false));
    instance->m_AudioSource = this;
    ApplyFilters();
    if (m_dryGroup != nullptr)
        SOURCE_CALL("channel->setChannelGroup(m_dryGroup)", instance->setChannelGroup(m_dryGroup));
    // Without a game object or transform the sound is placed at the origin. Only the position is
    // set here; the velocity argument is null.
    const Vector3f position = GetGameObjectPtr() != nullptr && GetGameObject().GetTransformPtr() != nullptr ? static_cast<Transform*>(GetGameObject().GetTransformPtr())->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const AudioKit::VECTOR kitPosition{ position.x, position.y, position.z };
    SOURCE_CALL("channel->set3DAttributes(&pos, 0)", instance->set3DAttributes(&kitPosition, nullptr));
    m_OneShots.Append(entry->node);
    const SoundChannel channel = entry->channel;
    ApplyParameters();
    UpdateChannel(channel);
    GetAudioManager().AddSource(*this);
    // Clearing the source's own pause affects the main channel too, since UpdatePauseState covers
    // both: a one-shot on a paused source also lets the main channel continue, unless the
    // manager's pause holds it.
    m_Paused = false;
    UpdatePauseState();
}

// Ends the main channel and, on request, the one-shots. While one-shots are left running, the
// filters stay attached and the source stays with the manager, because those sounds still need
// both.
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
            // With the back link cut, the entry is unlinked and freed by calling the end handler
            // directly.
            OnChannelEnded(channel);
        }
    }

    // The generator unit is detached and its filter told that it has no source any more. Clearing
    // m_PlayingDSP lets ApplyFilters treat the unit as an ordinary effect again.
    if (m_PlayingDSP != nullptr)
    {
        SOURCE_CALL("m_PlayingDSP->remove()", m_PlayingDSP->remove());
        if (AudioCustomFilter* filter = FilterOf(m_PlayingDSP))
            filter->SetPlayingSource(nullptr);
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
            // With no manager left, the source takes its own nodes out of the lists, so they keep
            // no link to it.
            m_ScheduledNode.Unlink();
            m_PlayingNode.Unlink();
        }
    }
}

// Handles the end of either kind of channel. The main channel's handle and delay flags are cleared
// and the source leaves the schedule; for a one-shot, the entry is unlinked and deleted. A handle
// that matches neither changes nothing.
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
        // Read before the entry can be deleted, since the node lives inside the entry.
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

// Combines the source's own pause with the manager's and passes the result to the main channel and
// each one-shot. Only the manager's pause is timed: m_PauseStartDSPClock holds the clock at which
// it began, and zero means none is running.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // Only the lowest bit of the stored byte counts as the flag.
    const bool paused = manager->IsSourcePaused((m_IgnoreListenerPause & 1) != 0);
    if (paused && m_PauseStartDSPClock == 0)
        m_PauseStartDSPClock = manager->GetDSPClock();
    else if (!paused && m_PauseStartDSPClock != 0)
    {
        // Scheduled times are absolute clock values, so they move by the length of the pause.
        // Paused at 48000 and resumed at 96000, a start set for 60000 becomes 108000 and is still
        // 12000 ticks away.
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

// Adds the offset to the delays set on the main channel; one-shots are not touched. It must run
// once per pause, as each call adds the offset again.
void AudioSource::ShiftScheduledDelays(uint64_t offset)
{
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return;
    const AudioKit::DELAYTYPE types[2] = { AudioKit::DELAYTYPE_DSPCLOCK_START, AudioKit::DELAYTYPE_DSPCLOCK_END };
    // A delay that was not scheduled is skipped, because adding the offset would turn its unset
    // value into a real clock time.
    const bool shift[2] = { m_HasScheduledStartDelay, m_HasScheduledEndDelay };
    for (int i = 0; i < 2; ++i)
    {
        if (!shift[i])
            continue;
        unsigned int hi = 0;
        unsigned int lo = 0;
        SOURCE_CALL("m_Channel->getDelay(delaytype, &hi, &lo)", instance->getDelay(types[i], &hi, &lo));
        // The kit splits the 64-bit clock into two 32-bit halves, so they are joined before adding
        // to let the carry through. With hi 0, lo 0xFFFFFFF0 and an offset of 0x20, the sum is
        // 0x100000010, written back as hi 1 and lo 0x10.
        const uint64_t shifted = ((static_cast<uint64_t>(hi) << 32) | lo) + offset;
        SOURCE_CALL("m_Channel->setDelay(delaytype, hi, lo)", instance->setDelay(types[i], static_cast<uint32_t>(shifted >> 32), static_cast<uint32_t>(shifted)));
    }
}

// A source waiting in the schedule counts as playing, and so does one with only one-shots left,
// provided its own pause is off. A pause from the manager alone does not make the answer false.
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
    // With the source's own pause off, a main channel that answers the query is enough, whatever
    // it reported in playing.
    if (!m_Paused)
        return true;
    // Reached only with m_Paused set. The instance's flag can still be clear until
    // UpdatePauseState passes the pause on, and until then a running channel counts as playing.
    return playing && !instance->m_Paused;
}

// Releases the source's kit objects from the inside out: channels first, then filter and
// spatializer units, then the groups that held them. The pointers are nulled, so a later Play
// builds everything anew through SetupChannelGroups.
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
    CleanupScriptFilters();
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

// Finds the source behind a kit channel and returns its attenuation. The kit's distance argument
// is ignored, as GetRolloff works from the source's own distance to the listener. Each missing
// link in the chain gives 1.0, which means no attenuation.
float AudioSource::RolloffCallback(AudioKit::Channel* channel, float)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != AudioKit::OK || userData == nullptr)
        return 1.0f;
    const SoundUserData* record = static_cast<const SoundUserData*>(userData);
    // The tag is compared before the owner is cast, because the user data is an untyped pointer
    // and the static_cast below checks nothing.
    if (record->tag != SoundChannelUserDataTag() || record->owner == nullptr)
        return 1.0f;
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(record->owner);
    // The owner can be null, as after Stop, or something other than an AudioSource; the
    // dynamic_cast gives null in both cases.
    AudioSource* source = dynamic_cast<AudioSource*>(instance->m_AudioSource);
    return source != nullptr ? source->GetRolloff() : 1.0f;
}

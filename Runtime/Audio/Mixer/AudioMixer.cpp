// The mixer owner's operations: building the runtime, the frame update, routing, mute and solo,
// the chain a source plays into, and clean-up.
#include "Runtime/Audio/Mixer/AudioMixer.h"

#include <cstring>

#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Builds a mixer's runtime on first use and keeps it wired into the audio graph. Update,
    // RouteOutput, GetGroupChannelGroup and EnsureChainReady go through EnsureRuntime, which loads
    // the constant, creates the runtime, lists the mixer with the manager and applies mute, solo
    // and bypass. Output references pass through the one installed resolver, so a mixer can play
    // into a group of another mixer. Cleanup drops the runtime but keeps the constant, so a later
    // call can build it again.
    AudioMixerGroupResolver s_Resolver = nullptr;
    // Mixers output into mixers; a chain longer than this is taken for a loop.
    constexpr int kMaxChainLength = 64;

    bool AnyAncestorFlag(const AudioMixerConstant& constant, int32_t group, uint8_t AudioMixerGroupConstant::*flag)
    {
        // The walk starts at the group itself, so its own flag counts too. It ends at parent -1,
        // at an index outside the groups, or at the guard, which stops parents that form a loop.
        for (int guard = 0; group >= 0 && static_cast<uint32_t>(group) < constant.groupCount && guard <= kMaxChainLength; ++guard)
        {
            if (constant.groups[static_cast<size_t>(group)].*flag != 0)
                return true;
            group = constant.groups[static_cast<size_t>(group)].parentIndex;
        }
        return false;
    }
}

void SetAudioMixerGroupResolver(AudioMixerGroupResolver resolver)
{
    s_Resolver = resolver;
}

bool ResolveAudioMixerGroup(int32_t groupInstanceID, AudioMixerGroupTarget& target)
{
    target = AudioMixerGroupTarget();
    // Callers use target.mixer without a check of their own, so a resolver that reports success
    // with a null mixer counts as a failure. ID 0 means no reference and does not reach the
    // resolver.
    return groupInstanceID != 0 && s_Resolver != nullptr && s_Resolver(groupInstanceID, target) && target.mixer != nullptr;
}

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer()
{
    Cleanup();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveMixer(*this);
}

void* AudioMixer::Allocate(size_t size, size_t alignment)
{
    return ORVIX_MALLOC_ALIGNED(kMemAudio, size, alignment);
}

void AudioMixer::Free(void* memory)
{
    ORVIX_FREE(kMemAudio, memory);
}

float AudioMixer::GetSuspendThresholdRatio() const
{
    // Decibels to a power ratio: the factor is 0.1 for power, where an amplitude takes 0.05, and
    // 3.322996 stands for log2(10). The default of -80 dB gives about 1e-8.
    return m_EnableSuspend ? FastExp2(m_SuspendThreshold * 0.1f * 3.322996f) : 0.0f;
}

bool AudioMixer::EnsureRuntime()
{
    if (IsAudioDisabled())
        return false;
    if (m_Runtime != nullptr)
        return true;
    if (m_Constant == nullptr)
        m_Constant = LoadConstant();
    AudioKit::System* system = GetAudioKitSystem();
    if (m_Constant == nullptr || system == nullptr)
        return false;
    // m_Runtime is set before the steps below, so a call back into EnsureRuntime from the hook or
    // the rerouting returns at once instead of building a second runtime.
    m_Runtime = AudioMixerRuntime::Create(*m_Constant, system, *this, GetStartSnapshotIndex(), m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    // The manager updates and routes every mixer it lists.
    GetAudioManager().AddMixer(*this);
    OnRuntimeBuilt();
    ApplyMuteSolo();
    ApplyBypass();
    return true;
}

void AudioMixer::Cleanup()
{
    if (m_Runtime == nullptr || m_Constant == nullptr)
        return;
    AudioMixerRuntime* runtime = m_Runtime;
    // Cleared before Destroy, so a nested Cleanup finds nothing to tear down and GetRuntime no
    // longer hands out the dying runtime.
    m_Runtime = nullptr;
    AudioMixerRuntime::Destroy(*m_Constant, runtime, GetAudioKitSystem(), *this);
}

void AudioMixer::Update(float delta)
{
    if (IsAudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return;
    }
    AudioMixerRuntime::Update(*m_Constant, *m_Runtime, delta, GetAudioKitSystem(), GetSuspendThresholdRatio());
}

void AudioMixer::RouteOutput()
{
    if (IsAudioDisabled() || !EnsureRuntime())
        return;
    AudioKit::ChannelGroup* output = GetAudioManager().GetChannelGroup_FX_UseVolume();
    AudioMixerGroupTarget target;
    if (ResolveAudioMixerGroup(m_OutputGroup, target))
    {
        // This may build the target mixer's runtime. For a muted target group it yields that
        // mixer's mute group, which then becomes the parent here.
        if (AudioKit::ChannelGroup* group = target.mixer->GetGroupChannelGroup(target.guid))
            output = group;
        else
            ErrorString(Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName()));
    }
    if (output != nullptr && m_Runtime->groups[0] != nullptr)
    {
        AudioKit::ChannelGroup* parent = nullptr;
        m_Runtime->groups[0]->getParentGroup(&parent);
        if (parent != output)
            output->addGroup(m_Runtime->groups[0]);
    }
}

AudioKit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const AudioMixerGroupGUID& guid)
{
    if (IsAudioDisabled())
        return nullptr;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return nullptr;
    }
    const AudioMixerGroupGUID* guids = m_Constant->groupGUIDs.Get();
    // A linear search in which the first matching GUID wins; without a GUID array the loop is
    // skipped and the result is null.
    for (uint32_t g = 0; g < m_Constant->groupCount && guids != nullptr; ++g)
        if (std::memcmp(guids[g].bytes, guid.bytes, sizeof(guid.bytes)) == 0)
            return m_Runtime->groupMute[g] != 0 ? m_Runtime->muteGroup : m_Runtime->groups[g];
    return nullptr;
}

void AudioMixer::EnsureChainReady()
{
    if (IsAudioDisabled())
        return;
    AudioMixer* mixer = this;
    for (int step = 0; mixer != nullptr && step < kMaxChainLength; ++step)
    {
        if (!mixer->EnsureRuntime())
        {
            ErrorString("Mixer is not initialized");
            return;
        }
        // Wakes each mixer on the way to the device, since a source is only heard if the mixers
        // behind its own run as well.
        mixer->m_Runtime->SetSuspended(false);
        AudioMixerGroupTarget target;
        mixer = ResolveAudioMixerGroup(mixer->m_OutputGroup, target) ? target.mixer : nullptr;
    }
}

void AudioMixer::ApplyMuteSolo()
{
    if (IsAudioDisabled() || m_Runtime == nullptr)
        return;
    const AudioMixerConstant& constant = *m_Constant;
    bool anySolo = false;
    for (uint32_t g = 0; g < constant.groupCount; ++g)
        anySolo = anySolo || constant.groups[g].solo != 0;
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        const int32_t group = static_cast<int32_t>(g);
        // Once a group is soloed, the mute flags are not read at all. With solo on group 1, its
        // child 2 stays unmuted even if its own mute flag is set, while a sibling 3 outside that
        // branch is muted.
        const bool muted = anySolo ? !AnyAncestorFlag(constant, group, &AudioMixerGroupConstant::solo) : AnyAncestorFlag(constant, group, &AudioMixerGroupConstant::mute);
        m_Runtime->SetGroupMute(group, muted);
        // A muted plugin effect is told so through its state; the mixer's own effects have none.
        for (uint32_t e = 0; e < constant.effectCount; ++e)
        {
            const AudioMixerEffectConstant& effect = constant.effects[e];
            AudioKit::DSP* dsp = m_Runtime->effects[e].dsp;
            if (effect.groupIndex != group || effect.type < 0 || dsp == nullptr)
                continue;
            void* userData = nullptr;
            if (dsp->getUserData(&userData) != AudioKit::OK || userData == nullptr)
                continue;
            uint32_t& flags = static_cast<AudioEffectState*>(userData)->visible.fields.flags;
            flags = muted ? (flags | 0x4u) : (flags & ~0x4u);
        }
    }
    // GetGroupChannelGroup answers differently for muted groups, so connections made before the
    // change have to be looked up again.
    RerouteAll();
}

void AudioMixer::ApplyBypass()
{
    if (!IsAudioDisabled() && m_Runtime != nullptr)
        m_Runtime->UpdateBypass(*m_Constant);
}

void AudioMixer::RerouteAll()
{
    if (!IsAudioDisabled())
        GetAudioManager().RerouteSourcesAndMixers();
}

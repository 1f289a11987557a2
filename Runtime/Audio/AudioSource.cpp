// The audio source's settings, stored form, limits and the per-update evaluation of its channels.
// Playback (groups, Play, one-shots, Stop, pause and channel ends) is in AudioSourcePlayback.cpp.
#include "Runtime/Audio/AudioSource.h"

#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

// Keeps a source's settings valid and carries them to the channels it plays: the main one in
// m_Channel and the one-shots in m_OneShots. Values arrive through Transfer, Reset or the setters;
// CheckConsistency repairs them, and ApplyParameters pushes the whole set to live channels. While
// the source is added to its manager, Update or FixedUpdate, whichever the velocity mode selects,
// runs UpdateChannel on each valid channel, which sends position and velocity, evaluates the
// distance curves and ends in SetVolume. With a spatializer unit, m_SpatializerData carries the
// results to it, and SetVolume reads the blend back from there.
const char* const kAudioSourceModule = "Runtime/Audio/AudioSource";

// A macro so that __LINE__ names the place of the call. It only hands the result on for logging: a
// failed kit call does not stop the steps after it.
#define SOURCE_CALL(text, call) LogAudioCallResult(static_cast<int32_t>(call), kAudioSourceModule, __LINE__, text)

namespace
{
    constexpr int32_t kRigidbodyClassID = 54;
    constexpr int32_t kLowPassFilterClassID = 169;

    // A non-finite value takes its default; a finite one is clamped.
    float Clamp(float v, float low, float high, float fallback)
    {
        if (!std::isfinite(v))
            return fallback;
        return v < low ? low : (v > high ? high : v);
    }

    float ClampVolume(float v) { return Clamp(v, 0.0f, 1.0f, 1.0f); }
    float ClampDoppler(float v) { return Clamp(v, 0.0f, 5.0f, 1.0f); }
    float ClampSpan(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    void SetSingleKey(AnimationCurve& curve, float value)
    {
        const Keyframe key(0.0f, value);
        curve.Assign(&key, &key + 1);
    }

    // A curve without keys gets its default; a single key is kept within [0, high].
    void RepairCurve(AnimationCurve& curve, float defaultValue, float high)
    {
        if (curve.GetKeyCount() == 0)
            SetSingleKey(curve, defaultValue);
        else if (curve.GetKeyCount() == 1)
        {
            Keyframe key = curve.GetKey(0);
            key.value = std::isfinite(key.value) ? std::min(std::max(key.value, 0.0f), high) : defaultValue;
            curve.Assign(&key, &key + 1);
        }
    }

    // A component added to the same game object may be a filter, so the source applies its filters
    // again. The cast holds because InitializeClass registers this handler for the source's own
    // class ID.
    void SourceDidAddComponent(Component* receiver, int32_t, MessageData&)
    {
        static_cast<AudioSource*>(receiver)->ApplyFilters();
    }
}

AudioSource::AudioSource(MemLabelId label)
    : Super(label)
    , Priority(128)
    , DopplerLevel(1.0f)
    , MinDistance(1.0f)
    , MaxDistance(500.0f)
    , Pan2D(0.0f)
    , m_Pitch(1.0f)
    , m_Volume(1.0f)
    , rolloffMode(0)
    , Loop(false)
    , Mute(false)
    , Spatialize(false)
    , BypassEffects(false)
    , BypassListenerEffects(false)
    , BypassReverbZones(false)
    , m_IgnoreListenerPause(0)
    , m_dryGroup(nullptr)
    , m_wetGroup(nullptr)
    , m_IgnoreListenerVolume(false)
    , m_PlayOnAwake(true)
    , m_HasScheduledStartDelay(false)
    , m_HasScheduledEndDelay(false)
    , m_VelocityUpdateMode(0)
    , m_LastPosition(0.0f, 0.0f, 0.0f)
    , m_PauseStartDSPClock(0)
    , m_StartPositionPCM(0)
    , m_Paused(true)
    , m_PlayingDSP(nullptr)
    , m_SpatializerDSP(nullptr)
    , m_SpatializerData(nullptr)
    , m_LoadedFromOlderVersion(false)
{
    // The list nodes point back at their source, so code walking a list of nodes can get from a
    // node to its source.
    m_PlayingNode.owner = m_ScheduledNode.owner = this;
    // The rolloff curve is left without keys here; CheckConsistency gives it its default line.
    SetSingleKey(panLevelCustomCurve, 1.0f);
    SetSingleKey(reverbZoneMixCustomCurve, 1.0f);
    SetSingleKey(spreadCustomCurve, 0.0f);
}

AudioSource::~AudioSource()
{
    // The nodes leave their lists first, so no list keeps a pointer into the freed source.
    m_ScheduledNode.Unlink();
    m_PlayingNode.Unlink();
    // A channel that outlives the source must not report its end to it. A source that never played
    // has no channel to walk: it may be freed by the batch delete's thread, where the sound layer
    // refuses every handle.
    if (!m_OneShots.Empty() || !(m_Channel == SoundChannel()))
        ForEachChannelInstance([](SoundChannelInstance& instance) { instance.m_AudioSource = nullptr; });
    // Nor may a script filter it still plays (every release of the unit stops the source first, so
    // the unit is alive here) keep a pointer to it.
    void* filter = nullptr;
    if (m_PlayingDSP != nullptr && m_PlayingDSP->getUserData(&filter) == AudioKit::OK && filter != nullptr)
        static_cast<AudioCustomFilter*>(filter)->SetPlayingSource(nullptr);
    // The channel reference is dropped only after the instance's back pointer was cleared above.
    m_Channel = SoundChannel();
    while (!m_OneShots.Empty())
    {
        // Unlinking moves First() on to the next entry, which is what ends this loop; the entry
        // has to be unlinked before it is deleted, as the node lives inside it.
        OneShotEntry* entry = m_OneShots.First()->owner;
        entry->node.Unlink();
        ORVIX_DELETE(entry, kMemAudio);
    }
}

int32_t AudioSource::GetClassIDVirtual() const
{
    return kClassID;
}

void AudioSource::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
}

void AudioSource::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &SourceDidAddComponent, kMessageParameterNone);
}

// One template serves every kind of transfer, so the order of the calls and the Align steps apply
// to writing and reading alike. Changing them changes the stored layout.
template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    Super::Transfer(transfer);
    // A remapping pass deals only with references to other objects, so it visits the mixer group
    // and the clip and skips the plain values.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(OutputAudioMixerGroup, "OutputAudioMixerGroup");
        transfer.Transfer(m_audioClip, "m_audioClip");
        return;
    }
    else
    {
        bool storedVersion2 = false;
        if constexpr (TransferFunction::IsConvertingRead())
        {
            if (!transfer.IsCurrentVersion())
            {
                // Remembered for CheckConsistency, which needs the clip to decide whether an old
                // source has to become 2D.
                m_LoadedFromOlderVersion = true;
                if (transfer.IsStoredVersion(1))
                {
                    // The first layout: a volume band and a rolloff factor instead of curves.
                    float minVolume = 0.0f;
                    float maxVolume = 1.0f;
                    float rolloffFactor = 1.0f;
                    transfer.Transfer(m_audioClip, "m_audioClip");
                    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
                    transfer.Transfer(m_Volume, "m_Volume");
                    transfer.Transfer(m_Pitch, "m_Pitch");
                    transfer.Transfer(minVolume, "m_MinVolume");
                    transfer.Transfer(maxVolume, "m_MaxVolume");
                    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
                    transfer.Transfer(Loop, "Loop");
                    // The conversion bakes m_Volume into the curve, so the volume has to be read
                    // before this call.
                    ConvertLegacyRolloff(rolloffFactor, minVolume, maxVolume);
                    rolloffMode = 2;
                    // The first layout ends here; the spread, blend and reverb curves keep the
                    // keys they had before the read.
                    return;
                }
                storedVersion2 = transfer.IsStoredVersion(2);
            }
        }
        transfer.Transfer(OutputAudioMixerGroup, "OutputAudioMixerGroup");
        transfer.Transfer(m_audioClip, "m_audioClip");
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
        transfer.Align();
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.Transfer(Loop, "Loop");
        transfer.Transfer(Mute, "Mute");
        transfer.Transfer(Spatialize, "Spatialize");
        transfer.Align();
        transfer.Transfer(Priority, "Priority");
        transfer.Transfer(DopplerLevel, "DopplerLevel");
        transfer.Transfer(MinDistance, "MinDistance");
        transfer.Transfer(MaxDistance, "MaxDistance");
        transfer.Transfer(Pan2D, "Pan2D");
        transfer.Transfer(rolloffMode, "rolloffMode");
        transfer.Transfer(BypassEffects, "BypassEffects");
        transfer.Transfer(BypassListenerEffects, "BypassListenerEffects");
        transfer.Transfer(BypassReverbZones, "BypassReverbZones");
        transfer.Align();
        transfer.Transfer(rolloffCustomCurve, "rolloffCustomCurve");
        transfer.Transfer(panLevelCustomCurve, "panLevelCustomCurve");
        transfer.Transfer(spreadCustomCurve, "spreadCustomCurve");
        transfer.Transfer(reverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
        // That version stored its curves over world distance; they are over distance / MaxDistance now.
        if (storedVersion2 && std::isfinite(MaxDistance) && MaxDistance > 0.0f)
        {
            // A key stored at distance 250 with a MaxDistance of 500 moves to 0.5. This relies on
            // MaxDistance having been read above, and it is still the raw stored value, hence the
            // checks.
            const float factor = 1.0f / MaxDistance;
            // The reciprocal of an extremely small MaxDistance overflows to infinity, which would
            // ruin the key times.
            if (std::isfinite(factor) && factor > 0.0f)
            {
                rolloffCustomCurve.ScaleTime(factor);
                panLevelCustomCurve.ScaleTime(factor);
                spreadCustomCurve.ScaleTime(factor);
            }
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AudioSource)

void AudioSource::Reset()
{
    Super::Reset();
    Priority = 128;
    DopplerLevel = 1.0f;
    MinDistance = 1.0f;
    MaxDistance = 500.0f;
    Pan2D = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    rolloffMode = 0;
    Loop = Mute = Spatialize = false;
    BypassEffects = BypassListenerEffects = BypassReverbZones = false;
    m_PlayOnAwake = true;
    // Emptying the curves makes CheckConsistency refill them: rolloff falls from 1 to 0, blend and
    // spread become a constant 0, and the reverb mix a constant 1. The blend thus differs from the
    // constructor's, which is 1.
    rolloffCustomCurve.Assign(nullptr, nullptr);
    panLevelCustomCurve.Assign(nullptr, nullptr);
    spreadCustomCurve.Assign(nullptr, nullptr);
    reverbZoneMixCustomCurve.Assign(nullptr, nullptr);
    CheckConsistency();
}

// Brings each setting into the range the rest of the class relies on. Values that are not finite
// take a default, since an ordinary comparison would let NaN through.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = ClampVolume(m_Volume);
    Priority = Priority < 0 ? 0 : (Priority > 256 ? 256 : Priority);
    m_Pitch = Clamp(m_Pitch, -3.0f, 3.0f, 1.0f);
    DopplerLevel = ClampDoppler(DopplerLevel);
    MinDistance = std::isfinite(MinDistance) ? std::max(0.0f, MinDistance) : 1.0f;
    if (!std::isfinite(MaxDistance))
        MaxDistance = 500.0f;
    // The minimum is repaired first because the maximum is measured against it: a minimum of 2
    // with a maximum of 0.5 gives about 2.000001. Even with a minimum of 0 the maximum stays above
    // zero, so CurveAtDistance can divide by it.
    if (MaxDistance < MinDistance + 1e-6f)
        MaxDistance = MinDistance + 1e-6f;
    if (!std::isfinite(Pan2D))
        Pan2D = 0.0f;
    // An empty rolloff curve gets a straight fall over the normalised distance, not the single
    // constant key RepairCurve would give it, which would mean no falloff at all.
    if (rolloffCustomCurve.GetKeyCount() == 0)
    {
        const Keyframe keys[2] = { Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f) };
        rolloffCustomCurve.Assign(keys, keys + 2);
    }
    else
        RepairCurve(rolloffCustomCurve, 1.0f, 1.0f);
    RepairCurve(panLevelCustomCurve, 0.0f, 1.0f);
    RepairCurve(spreadCustomCurve, 0.0f, 1.0f);
    // The reverb mix may go up to 1.1, as ApplyReverbZoneMix treats the part above 1 as a boost.
    RepairCurve(reverbZoneMixCustomCurve, 1.0f, 1.1f);
    // Only a constant blend is replaced; a blend curve with several keys is kept even for a 2D
    // clip.
    if (m_LoadedFromOlderVersion && panLevelCustomCurve.GetKeyCount() == 1)
    {
        // A clip that was 2D stays 2D.
        AudioClip* clip = m_audioClip;
        if (clip != nullptr && !clip->m_Legacy3D)
        {
            SetSingleKey(panLevelCustomCurve, 0.0f);
            if (reverbZoneMixCustomCurve.GetKeyCount() == 1)
                SetSingleKey(reverbZoneMixCustomCurve, 0.0f);
        }
    }
}

void AudioSource::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    if (IsAddedToManager())
    {
        ApplyParameters();
        // In these modes the velocity baseline moves to the current position, so the next position
        // difference is not measured from an outdated place.
        if ((static_cast<int32_t>(awakeMode) & (0x1 | 0x4 | 0x8)) != 0)
            m_LastPosition = GetPosition();
    }
    Super::AwakeFromLoad(awakeMode);
}

void AudioSource::AddToManager()
{
    // A source made without a clip or a filter (one added by a script, which sets its clip later)
    // has nothing to play yet: its wake-up plays nothing instead of warning.
    std::vector<AudioKit::DSP*> filters;
    // The filters are queried only when there is no clip, since the test stops at the first reason
    // to play.
    if (m_PlayOnAwake && IsWorldPlaying() && (static_cast<AudioClip*>(m_audioClip) != nullptr || GetFilterDSPs(filters, true)))
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    // Playback is stopped before Cleanup runs.
    Stop(true);
    Cleanup();
}

// The mode is looked up once, when a game object is first available, and then kept. Mode 0 means
// undecided, and neither update step touches the channels while it lasts.
void AudioSource::EnsureVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
}

// Mode 2 updates the channels here and mode 1 in FixedUpdate, so a source is never updated by
// both.
void AudioSource::Update()
{
    EnsureVelocityUpdateMode();
    if (m_VelocityUpdateMode == 2 && IsAddedToManager())
        UpdateAllChannels();
}

void AudioSource::FixedUpdate()
{
    EnsureVelocityUpdateMode();
    if (m_VelocityUpdateMode == 1 && IsAddedToManager())
        UpdateAllChannels();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_audioClip;
}

void AudioSource::SetPlayOnAwake(bool playOnAwake)
{
    if (m_PlayOnAwake != playOnAwake)
        m_PlayOnAwake = playOnAwake;
}

// Visits the live one-shots first and then the main channel, skipping handles that no longer
// resolve. The next node is read after f returns, so f must not unlink or free an entry.
template<class F>
void AudioSource::ForEachChannelInstance(F&& f)
{
    for (SoundListNode<OneShotEntry>* n = m_OneShots.First(); n != m_OneShots.End(); n = n->next)
        if (SoundChannelInstance* instance = n->owner->channel.Get())
            f(*instance);
    if (SoundChannelInstance* instance = m_Channel.Get())
        f(*instance);
}

// Like the other setters, this pushes the value to the channels even when it did not change, which
// is how ApplyParameters resends the settings by passing each field to its own setter.
void AudioSource::SetDopplerLevel(float level)
{
    const float v = ClampDoppler(level);
    if (v != DopplerLevel)
        DopplerLevel = v;
    ForEachChannelInstance([&](SoundChannelInstance& c) { SOURCE_CALL("channel->set3DDopplerLevel(DopplerLevel)", c.set3DDopplerLevel(DopplerLevel)); });
}

void AudioSource::SetPriority(int32_t priority)
{
    const int32_t v = priority < 0 ? 0 : (priority > 256 ? 256 : priority);
    if (v != Priority)
        Priority = v;
    ForEachChannelInstance([&](SoundChannelInstance& c) { SOURCE_CALL("channel->setPriority(Priority)", c.setPriority(Priority)); });
}

void AudioSource::SetMinDistance(float distance)
{
    const float v = std::isfinite(distance) ? std::max(0.0f, distance) : 1.0f;
    if (v != MinDistance)
        MinDistance = v;
    ForEachChannelInstance([&](SoundChannelInstance& c) { SOURCE_CALL("channel->set3DMinMaxDistance(MinDistance, MaxDistance)", c.set3DMinMaxDistance(MinDistance, MaxDistance)); });
}

void AudioSource::SetMaxDistance(float distance)
{
    // The maximum cannot go below the current minimum: with MinDistance 10, asking for 4 gives 10.
    const float v = std::isfinite(distance) ? std::max(distance, MinDistance) : 500.0f;
    if (v != MaxDistance)
        MaxDistance = v;
    ForEachChannelInstance([&](SoundChannelInstance& c) { SOURCE_CALL("channel->set3DMinMaxDistance(MinDistance, MaxDistance)", c.set3DMinMaxDistance(MinDistance, MaxDistance)); });
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = ClampVolume(volume);
    float applied = m_Volume;
    // With spatializer data the distance falloff is mixed into the volume here, weighted by the
    // blend: volume 0.8, rolloff 0.5 and blend 0.5 give 0.8 * (1 - 0.5 * 0.5) = 0.6. A blend of 0
    // leaves the volume alone, and a blend of 1 applies the full rolloff.
    if (m_SpatializerData != nullptr)
        applied = m_Volume * (1.0f + (GetRolloff() - 1.0f) * m_SpatializerData->spatialBlend);
    ForEachChannelInstance([&](SoundChannelInstance& c) {
        c.m_Volume = applied;
        c.UpdateVolume();
    });
}

// A refused value leaves both m_Pitch and the channels as they were. The checks for infinity and
// NaN come first, so the comparisons and the clamp below work on finite numbers.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    AudioClip* clip = m_audioClip;
    // Backward playback is refused only when both fields are nonzero; a 0 in either one lets a
    // negative pitch through.
    if (clip != nullptr && pitch < 0.0f && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
    {
        WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which are stored in an uncompressed format or will be decompressed at load time.", GetInstanceID());
        return;
    }
    // A streamed download can only be played forwards and at most three times as fast.
    if (clip != nullptr && clip->IsStreamedDownloadClip())
        pitch = std::min(std::max(pitch, 0.0f), 3.0f);
    if (m_Pitch != pitch)
        m_Pitch = pitch;
    ForEachChannelInstance([&](SoundChannelInstance& c) {
        c.m_Pitch = pitch;
        c.UpdatePitch();
    });
}

void AudioSource::SetLoop(bool loop)
{
    if (Loop != loop)
        Loop = loop;
    // One-shots are kept from looping whatever Loop says, as a looping one would not come to an
    // end by itself; only the main channel follows the setting.
    for (SoundListNode<OneShotEntry>* n = m_OneShots.First(); n != m_OneShots.End(); n = n->next)
        if (SoundChannelInstance* instance = n->owner->channel.Get())
            SOURCE_CALL("channel->SetLoop(false)", instance->SetLoop(false));
    if (SoundChannelInstance* instance = m_Channel.Get())
        SOURCE_CALL("m_Channel->SetLoop(Loop)", instance->SetLoop(Loop));
}

void AudioSource::SetMute(bool mute)
{
    if (Mute != mute)
        Mute = mute;
    ForEachChannelInstance([&](SoundChannelInstance& c) { SOURCE_CALL("channel->setMute(Mute)", c.setMute(Mute)); });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    if (Spatialize != spatialize)
        Spatialize = spatialize;
    // The groups are rebuilt only when the setting and the presence of a spatializer unit
    // disagree, and only once the kit's system exists. Otherwise the flag is just stored, and a
    // later ApplyParameters tries again.
    if (Spatialize != (m_SpatializerDSP != nullptr) && GetAudioManagerPtr() != nullptr && GetAudioManager().GetFMODSystem() != nullptr)
        SetupChannelGroups();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int32_t id = clip != nullptr ? clip->GetInstanceID() : 0;
    // Setting the same clip again returns early, so it does not interrupt what is playing.
    if (id == m_audioClip.GetInstanceID())
        return;
    // Playback stops while m_audioClip still names the old clip.
    Stop(true);
    m_audioClip = PPtr<AudioClip>(id);
}

// Sends all settings to the channels. The minimum distance goes before the maximum, which is
// clamped against it.
void AudioSource::ApplyParameters()
{
    ApplyRouting();
    SetDopplerLevel(DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(Priority);
    SetMinDistance(MinDistance);
    SetMaxDistance(MaxDistance);
    // The pan has no push of its own here: UpdateAllChannels delivers it through
    // ApplySpatialParameters, so it has to be clamped before that call.
    const float pan = std::isfinite(Pan2D) ? std::min(std::max(Pan2D, -1.0f), 1.0f) : 0.0f;
    if (pan != Pan2D)
        Pan2D = pan;
    UpdateAllChannels();
    // UpdateChannel already ends in SetVolume, but it may return early or have no valid channel to
    // work on; this call applies the volume in those cases too.
    SetVolume(m_Volume);
    SetLoop(Loop);
    SetMute(Mute);
    SetSpatialize(Spatialize);
}

void AudioSource::UpdateAllChannels()
{
    for (SoundListNode<OneShotEntry>* n = m_OneShots.First(); n != m_OneShots.End();)
    {
        // The next node is taken before the update, so the walk survives the current entry being
        // removed by it.
        SoundListNode<OneShotEntry>* next = n->next;
        if (n->owner->channel.IsValid())
            UpdateChannel(n->owner->channel);
        n = next;
    }
    if (m_Channel.IsValid())
        UpdateChannel(m_Channel);
}

Vector3f AudioSource::GetPosition() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransformPtr()) : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Without a manager, a listener or a transform the distance is 0, so the curves are then read at
// their start, as if the listener stood at the source.
float AudioSource::DistanceToListener(const Vector3f& position) const
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    if (listener == nullptr || listener->GetGameObjectPtr() == nullptr)
        return 0.0f;
    const Transform* transform = static_cast<const Transform*>(listener->GetGameObject().GetTransformPtr());
    return transform != nullptr ? Magnitude(transform->GetPosition() - position) : 0.0f;
}

// Curves run over distance / MaxDistance: at distance 125 with a MaxDistance of 500 the curve is
// read at 0.25. A single key counts as a constant and needs no evaluation.
float AudioSource::CurveAtDistance(AnimationCurve& curve, float distance) const
{
    if (MaxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / MaxDistance);
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

AudioRolloffSettings AudioSource::RolloffSettings()
{
    AudioRolloffSettings settings;
    settings.minDistance = MinDistance;
    settings.maxDistance = MaxDistance;
    settings.rolloffMode = rolloffMode;
    // The settings point at the source's own curve rather than copying it, so they must not
    // outlive the source.
    settings.rolloffCurve = &rolloffCustomCurve;
    return settings;
}

// The manager computes the attenuation from the distance, and a spatializer that supplies a
// callback may then replace it. Without a manager the result is 1, meaning no falloff.
float AudioSource::GetRolloff()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return 1.0f;
    const float distance = DistanceToListener(GetPosition());
    float attenuation = manager->CalculateRolloff(RolloffSettings(), distance);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr && m_SpatializerData->distanceAttenuationCallback != nullptr)
    {
        void* instance = nullptr;
        if (m_SpatializerDSP->getUserData(&instance) == AudioKit::OK && instance != nullptr)
        {
            // The output starts at the manager's value, so a callback that succeeds without
            // writing anything changes nothing; a nonzero return discards its output.
            float out = attenuation;
            if (m_SpatializerData->distanceAttenuationCallback(static_cast<AudioEffectState*>(instance), distance, attenuation, &out) == 0)
                attenuation = out;
        }
    }
    return attenuation;
}

// Refreshes one channel from the current position. The order matters at the end:
// ApplySpatialParameters stores the blend in the spatializer data, and SetVolume reads it from
// there.
void AudioSource::UpdateChannel(const SoundChannel& handle)
{
    // The source holds its own reference for the time of the update.
    SoundChannel channel = handle;
    SoundChannelInstance* instance = channel.Get();
    if (instance == nullptr)
        return;
    bool playing = false;
    if (instance->isPlaying(&playing) == AudioKit::ERR_INVALID_HANDLE)
        return;
    // The kit reports a voice that ended on the mixer thread as "not playing" rather than as an
    // invalid handle, before the end notice reaches the main thread: there is nothing to update.
    if (!playing && (instance->GetFMODChannel() != nullptr || instance->HasVoiceEnded()))
        return;
    const Vector3f position = GetPosition();
    Vector3f velocity(0.0f, 0.0f, 0.0f);
    bool haveVelocity = false;
    // A rigidbody's own velocity is preferred, and the search ends at the first one that supplies
    // it. With no physics module the velocity falls back to the position difference.
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        for (size_t i = 0; i < gameObject->GetComponentCount() && !haveVelocity; ++i)
            if (gameObject->GetComponentClassIDAtIndex(i) == kRigidbodyClassID)
                if (IPhysics* physics = GetIPhysics())
                {
                    velocity = physics->GetRigidbodyVelocity(gameObject->GetComponentAtIndex(i));
                    haveVelocity = true;
                }
    }
    if (!haveVelocity)
        velocity = (position - m_LastPosition) * AudioStepInverseDelta();
    const AudioKit::VECTOR kitPosition = ToKit(position);
    const AudioKit::VECTOR kitVelocity = ToKit(velocity);
    SOURCE_CALL("channel->set3DAttributes(&pos, &vel)", instance->set3DAttributes(&kitPosition, &kitVelocity));
    const float distance = DistanceToListener(position);
    // A low-pass filter component (class 169) would take its cutoff from the distance here; the
    // class is not registered, so a game object never has one.
    (void)kLowPassFilterClassID;
    ApplySpatialParameters(*instance, distance);
    ApplyReverbZoneMix(*instance, distance);
    UpdateSpatializerMatrices();
    m_LastPosition = position;
    // This sets the volume on all of the source's channels, not just this one, using the distance
    // as it is now.
    SetVolume(m_Volume);
}

void AudioSource::ApplySpatialParameters(SoundChannelInstance& channel, float distance)
{
    const float spatialBlendLevel = ClampSpan(CurveAtDistance(panLevelCustomCurve, distance));
    const float spreadValue = CurveAtDistance(spreadCustomCurve, distance);
    const float spread = spreadValue < 0.0f ? 0.0f : (spreadValue > 1.0f ? 1.0f : spreadValue);
    const float stereoPan = std::min(std::max(Pan2D, -1.0f), 1.0f);
    // With a spatializer unit the kit's channel gets fixed neutral values, so that blend, spread
    // and pan are not applied twice; the unit gets the real values through the data below.
    if (m_SpatializerDSP != nullptr)
    {
        SOURCE_CALL("channel->set3DPanLevel (0.0f)", channel.set3DPanLevel(0.0f));
        SOURCE_CALL("channel->set3DSpread (180.0f)", channel.set3DSpread(180.0f));
        SOURCE_CALL("channel->setPan (0.0f)", channel.setPan(0.0f));
    }
    else
    {
        SOURCE_CALL("channel->set3DPanLevel (spatialBlendLevel)", channel.set3DPanLevel(spatialBlendLevel));
        // The curve's 0 to 1 range becomes degrees: 0.25 gives a spread of 90.
        SOURCE_CALL("channel->set3DSpread (spread * 360.0f)", channel.set3DSpread(spread * 360.0f));
        SOURCE_CALL("channel->setPan (stereoPan)", channel.setPan(stereoPan));
    }
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = spatialBlendLevel;
        m_SpatializerData->spread = spread * 360.0f;
        m_SpatializerData->stereoPan = stereoPan;
    }
}

void AudioSource::ApplyReverbZoneMix(SoundChannelInstance& channel, float distance)
{
    float mix = 0.0f;
    // Bypassing the zones leaves the mix at 0, which takes the same path as a curve that evaluates
    // to 0.
    if (!BypassReverbZones)
    {
        mix = CurveAtDistance(reverbZoneMixCustomCurve, distance);
        mix = std::isfinite(mix) ? std::min(std::max(mix, 0.0f), 1.1f) : 0.0f;
    }
    AudioKit::REVERB_CHANNELPROPERTIES props{};
    // The current properties are read first because the set call below passes the whole structure;
    // only the room level is meant to change.
    SOURCE_CALL("channel->getReverbProperties (&props)", channel.getReverbProperties(&props));
    if (mix <= 0.0f)
        props.room = -10000;
    else if (mix <= 1.0f)
        props.room = static_cast<int>(std::log10(mix) * 2000.0f);
    else
        props.room = std::min(1000, static_cast<int>((mix - 1.0f) * 10000.0f));
    SOURCE_CALL("channel->setReverbProperties(&props)", channel.setReverbProperties(&props));
    if (m_SpatializerData != nullptr)
        m_SpatializerData->reverbZoneMix = mix;
}

void AudioSource::UpdateSpatializerMatrices()
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformPtr()) : nullptr;
    if (transform == nullptr)
        return;
    const Matrix4x4f source = transform->GetLocalToWorldMatrix();
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager != nullptr ? manager->GetAudioListener() : nullptr;
    // With no listener the source's own matrix is used in its place, so the unit still receives a
    // filled matrix.
    const Matrix4x4f& listenerMatrix = listener != nullptr ? listener->GetWorldToLocalMatrix() : source;
    for (int i = 0; i < 16; ++i)
    {
        m_SpatializerData->sourceMatrix[i] = source[i];
        m_SpatializerData->listenerMatrix[i] = listenerMatrix[i];
    }
}

// Samples the old falloff formula into curve keys. With a factor of 1 and a volume of 1, distance
// 2 gives 1/2 and distance 4 gives 1/4; a factor of 0 gives a constant volume.
void AudioSource::ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume)
{
    const auto g = [&](float d) {
        const float denominator = 1.0f + (d - 1.0f) * rolloffFactor;
        // Below distance 1 a factor of 1 or more can bring the denominator to zero or under it, as
        // at distance 0 with factor 1; the volume is then taken undivided.
        float v = m_Volume * (denominator > 0.0f ? 1.0f / denominator : 1.0f);
        v = std::min(v, maxVolume);
        // The minimum is applied last, so it wins if the stored band is inverted.
        v = std::max(v, minVolume);
        return v;
    };
    rolloffCustomCurve.Assign(nullptr, nullptr);
    rolloffCustomCurve.AddKey(Keyframe(0.0f, g(0.0f)));
    // A corrupt maximum distance must not make the doubling run without end.
    const float maximum = std::isfinite(MaxDistance) ? std::min(MaxDistance, 1e30f) : 0.0f;
    // Doubling puts the keys close together near the source, where the falloff is steepest. With a
    // maximum of 500 the loop sets 13 keys, from 0.1 to 409.6, and the keys at 0 and 500 are added
    // around it.
    for (float d = 0.1f; d < maximum; d *= 2.0f)
    {
        const float step = d / 10.0f;
        Keyframe key(d, g(d));
        // Each side's slope is measured separately over a tenth of the distance, so a corner where
        // the volume band cuts the falloff is not smoothed away.
        key.inSlope = (g(d) - g(d - step)) / step;
        key.outSlope = (g(d + step) - g(d)) / step;
        rolloffCustomCurve.AddKey(key);
    }
    rolloffCustomCurve.AddKey(Keyframe(maximum, g(maximum)));
}

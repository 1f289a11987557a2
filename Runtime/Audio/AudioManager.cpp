// The audio manager's settings, updates, scheduled starts, pause, distance attenuation and the
// smoothing coefficient; start-up and shut-down of the kit are in AudioManagerLifecycle.cpp.
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioScriptBufferCache.h"
#include "Runtime/Audio/Mixer/AudioMixer.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Core/Time/TimeManager.h"

namespace
{
    // Runs the engine's side of audio around one kit system. Each frame Update advances the
    // mixers, moves due scheduled sources to the playing list, updates listeners and sources,
    // publishes state for the DSP code, and then lets the kit process the result; resets requested
    // meanwhile come last. FixedUpdate walks just the listener and source lists. Pause changes are
    // timed on the DSP clock, and the ticks lost that way shift later scheduled starts. Much of
    // the code does nothing while the kit system is null, as with disabled audio or a failed
    // start.
    const char* const kManagerModule = "Runtime/Audio/AudioManager";
    AudioDSPGlobalState s_DSPGlobalState;
    AudioHostHooks s_HostHooks;
    int32_t s_SteppedOutputRate = 0;

    // A non-finite setting takes its default; a finite one is clamped.
    float ClampSetting(float value, float low, float high, float fallback)
    {
        // Tested first because NaN fails both comparisons below and would pass through unclamped.
        // Infinity takes the fallback too, not the upper bound.
        if (!std::isfinite(value))
            return fallback;
        return value < low ? low : (value > high ? high : value);
    }

    int32_t ClampSetting(int32_t value, int32_t low, int32_t high)
    {
        return value < low ? low : (value > high ? high : value);
    }
}

AudioDSPGlobalState& GetAudioDSPGlobalState()
{
    return s_DSPGlobalState;
}

void SetAudioHostHooks(const AudioHostHooks& hooks)
{
    s_HostHooks = hooks;
}

const AudioHostHooks& GetAudioHostHooks()
{
    return s_HostHooks;
}

void SetAudioSteppedOutputRate(int32_t updatesPerSecond)
{
    s_SteppedOutputRate = updatesPerSecond;
}

int32_t GetAudioSteppedOutputRate()
{
    return s_SteppedOutputRate;
}

// The serialized settings start with the same values that Reset assigns, so a changed default
// belongs in both places.
AudioManager::AudioManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_Volume(1.0f)
    , m_RolloffScale(1.0f)
    , m_DopplerFactor(1.0f)
    , m_DefaultSpeakerMode(2)
    , m_SampleRate(0)
    , m_DSPBufferSize(0)
    , m_VirtualVoiceCount(512)
    , m_RealVoiceCount(32)
    , m_DisableAudio(false)
    , m_AppliedVolume(1.0f)
    , m_ListenerPaused(false)
    , m_PlayerPaused(false)
    , m_FMODSystem(nullptr)
    , m_ChannelGroup_FMODMaster(nullptr)
    , m_ChannelGroup_FX_IgnoreVolume(nullptr)
    , m_ChannelGroup_FX_UseVolume(nullptr)
    , m_ChannelGroup_NoFX_IgnoreVolume(nullptr)
    , m_ChannelGroup_NoFX_UseVolume(nullptr)
    , m_DriverCaps(0)
    , m_DriverSpeakerMode(2)
    , m_LastFMODErrorResult(0)
    , m_PausedDSPTicks(0)
    , m_PauseStartDSPClock(0)
    , m_ConfigurationChanged(false)
    , m_DeviceWasChanged(false)
    , m_ResetRequested(false)
    , m_ConfigChangeDepth(0)
    , m_MasterDSP(nullptr)
    , m_SoundManager(nullptr)
    , m_ScriptBufferCache(nullptr)
{
}

AudioManager::~AudioManager()
{
}

int32_t AudioManager::GetClassIDVirtual() const
{
    return kClassID;
}

// Restores the serialized settings alone. The running system, the lists and the pause state stay
// as they are until AwakeFromLoad applies the new values.
void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
}

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = ClampSetting(m_Volume, 0.0f, 1.0f, 1.0f);
    m_RolloffScale = ClampSetting(m_RolloffScale, 0.0f, 10.0f, 1.0f);
    m_DopplerFactor = ClampSetting(m_DopplerFactor, 0.0f, 10.0f, 1.0f);
    // Integers go to the nearest bound, not to their default: a speaker mode of 0 becomes 1,
    // although the default is 2. Zero stays valid for the sample rate and buffer size below, while
    // both voice counts need at least 1.
    m_DefaultSpeakerMode = ClampSetting(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = ClampSetting(m_SampleRate, 0, 96000);
    m_DSPBufferSize = ClampSetting(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = ClampSetting(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = ClampSetting(m_RealVoiceCount, 1, 255);
}

void AudioManager::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitFMOD();
        // A freshly started system begins with the listener unpaused; the player's pause flag is
        // kept.
        m_ListenerPaused = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    // These five settings are compared with the configuration in use, and a difference in one is
    // enough for a full reset. Volume, Doppler factor and rolloff scale are missing here because
    // ApplySettingsToSystem can change them on a running system.
    if (m_SampleRate != m_ActiveConfig.sampleRate || m_DSPBufferSize != m_ActiveConfig.dspBufferSize || m_DefaultSpeakerMode != m_ActiveConfig.speakerMode || m_VirtualVoiceCount != m_ActiveConfig.virtualVoiceCount || m_RealVoiceCount != m_ActiveConfig.realVoiceCount)
    {
        ResetSoundSystem();
        // The reset may leave no system behind, and ApplySettingsToSystem uses the pointer without
        // a check of its own.
        if (m_FMODSystem == nullptr)
            return;
    }
    ApplySettingsToSystem();
}

void AudioManager::ApplySettingsToSystem()
{
    // The master volume goes to the two UseVolume groups; sounds routed to the IgnoreVolume groups
    // keep their level.
    m_AppliedVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        AUDIO_CALL(kManagerModule, m_ChannelGroup_FX_UseVolume->setVolume(m_AppliedVolume));
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        AUDIO_CALL(kManagerModule, m_ChannelGroup_NoFX_UseVolume->setVolume(m_AppliedVolume));
    AUDIO_CALL(kManagerModule, m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale));
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the mixers are still updated, but with no time passing.
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // A mixer may leave the list during its update (a failed build); the list is copied first.
    for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
        mixer->Update(delta);
    // Runs before the source walk below, so a source taken off the schedule gets its first Update
    // in this same frame.
    ProcessScheduledSources();
    // A listener or source may leave its list during its own update; the next link is read first.
    for (SoundListNode<AudioListener>* n = m_Listeners.First(); n != m_Listeners.End();)
    {
        SoundListNode<AudioListener>* next = n->next;
        n->owner->Update();
        n = next;
    }
    for (SoundListNode<AudioSource>* n = m_Sources.First(); n != m_Sources.End();)
    {
        SoundListNode<AudioSource>* next = n->next;
        n->owner->Update();
        n = next;
    }
    int rate = 0;
    AUDIO_CALL(kManagerModule, m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
    AudioDSPGlobalState& state = GetAudioDSPGlobalState();
    state.sampleRate.store(rate);
    const uint32_t paused = GetPlayerPauseState() != kPlayerRunning ? 2u : 0u;
    uint32_t flags = state.flags.load();
    // Replaces the two low bits and keeps the others, even if another thread changes the word in
    // between: a failed exchange reloads flags and the new value is computed again. While running,
    // 6 becomes (6 & ~3) | 1 = 5.
    while (!state.flags.compare_exchange_weak(flags, (flags & ~3u) | 1u | paused))
    {
    }
    // Comes after the listener and source updates so that the kit processes the attributes set in
    // this frame.
    AUDIO_CALL(kManagerModule, m_FMODSystem->update());
    // The exchange reads and clears the request in one step, so one arriving from another thread
    // just afterwards survives for the next frame. Resetting here also keeps the system in place
    // during the walks above.
    if (m_ResetRequested.exchange(false))
        ResetSoundSystem();
    DispatchConfigurationChanged();
}

void AudioManager::FixedUpdate()
{
    // Mixers, scheduled starts and the kit's own update are left to Update, so several fixed steps
    // in one frame don't repeat them.
    if (m_FMODSystem == nullptr)
        return;
    for (SoundListNode<AudioListener>* n = m_Listeners.First(); n != m_Listeners.End();)
    {
        SoundListNode<AudioListener>* next = n->next;
        n->owner->FixedUpdate();
        n = next;
    }
    for (SoundListNode<AudioSource>* n = m_Sources.First(); n != m_Sources.End();)
    {
        SoundListNode<AudioSource>* next = n->next;
        n->owner->FixedUpdate();
        n = next;
    }
}

void AudioManager::AddSource(AudioSource& source)
{
    source.m_PlayingNode.owner = &source;
    m_Sources.Append(source.m_PlayingNode);
}

void AudioManager::RemoveSource(AudioSource& source)
{
    // A source may be waiting, playing or both, so it leaves both lists.
    source.m_ScheduledNode.Unlink();
    source.m_PlayingNode.Unlink();
}

void AudioManager::ScheduleSource(AudioSource& source, double startValue)
{
    source.m_ScheduledNode.owner = &source;
    // Interpreted when ProcessScheduledSources takes the source off the list; scheduling again
    // before that replaces the value.
    source.m_ScheduledStart = startValue;
    m_ScheduledSources.Append(source.m_ScheduledNode);
}

void AudioManager::UnscheduleSource(AudioSource& source)
{
    source.m_ScheduledNode.Unlink();
}

void AudioManager::AddListener(AudioListener& listener)
{
    listener.m_Node.owner = &listener;
    m_Listeners.Append(listener.m_Node);
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.m_Node.Unlink();
}

AudioListener* AudioManager::GetAudioListener() const
{
    // With several listeners the list order decides which one is reported.
    return m_Listeners.Empty() ? nullptr : m_Listeners.head.next->owner;
}

bool AudioManager::IsSourcePlayingListed(const AudioSource& source) const
{
    // A linear walk, with a cost that grows with the number of playing sources, whereas
    // IsSourceScheduled just asks the node.
    for (const SoundListNode<AudioSource>* n = m_Sources.head.next; n != &m_Sources.head; n = n->next)
        if (n->owner == &source)
            return true;
    return false;
}

bool AudioManager::IsSourceScheduled(const AudioSource& source) const
{
    return source.m_ScheduledNode.IsLinked();
}

void AudioManager::ProcessScheduledSources()
{
    if (m_FMODSystem == nullptr)
        return;
    // Read once for the whole batch, so sources scheduled with the same negative delay start on
    // the same tick even if the clock advances during the loop.
    const uint64_t now = GetDSPClock();
    while (!m_ScheduledSources.Empty())
    {
        AudioSource& source = *m_ScheduledSources.First()->owner;
        // Unlinking is what moves the loop forward, since its condition is an empty list.
        source.m_ScheduledNode.Unlink();
        // A value of 0 asks for an immediate start and needs no delay on the channel.
        if (source.m_ScheduledStart != 0.0)
        {
            int rate = 0;
            AUDIO_CALL(kManagerModule, m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
            const uint64_t start = ScheduledStartClock(source.m_ScheduledStart, rate, m_PausedDSPTicks, now);
            // The kit takes the 64-bit clock as two halves: a start of 0x100000005 is passed as
            // high 1 and low 5. A source without a main channel skips the call but is still marked
            // and moved.
            if (SoundChannelInstance* channel = source.GetMainChannel().Get())
                LogAudioCallResult(channel->setDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, static_cast<uint32_t>(start >> 32), static_cast<uint32_t>(start)), kManagerModule, __LINE__, "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, hi, lo)");
            source.MarkScheduledStartDelay();
        }
        // From here on the per-frame updates, pause changes and rerouting reach the source,
        // because they walk the playing list and not the scheduled one.
        AddSource(source);
        source.UpdateAllChannels();
        source.UpdatePauseState();
    }
}

void AudioManager::RerouteSourcesAndMixers()
{
    // This walk reads the next link after the call, unlike the one in Update, so ApplyRouting must
    // leave the source in the list.
    for (SoundListNode<AudioSource>* n = m_Sources.First(); n != m_Sources.End(); n = n->next)
        n->owner->ApplyRouting();
    // Routing may build a mixer another one outputs into, which joins the list: walk a copy.
    for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
        mixer->RouteOutput();
}

void AudioManager::AddMixer(AudioMixer& mixer)
{
    // A repeated add is ignored; a second entry would update the mixer twice per frame and advance
    // it by double the time.
    if (std::find(m_Mixers.begin(), m_Mixers.end(), &mixer) == m_Mixers.end())
        m_Mixers.push_back(&mixer);
}

void AudioManager::RemoveMixer(AudioMixer& mixer)
{
    m_Mixers.erase(std::remove(m_Mixers.begin(), m_Mixers.end(), &mixer), m_Mixers.end());
}

AudioScriptBufferCache& AudioManager::GetScriptBufferCache()
{
    if (m_ScriptBufferCache == nullptr)
        m_ScriptBufferCache = ORVIX_NEW(AudioScriptBufferCache, kMemAudio)();
    return *m_ScriptBufferCache;
}

void AudioManager::ReleaseScriptBuffers()
{
    // Goes through the accessor, so a cache that doesn't exist yet is made here first. Without a
    // manager nothing happens.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetScriptBufferCache().Reallocate();
}

float AudioStepInverseDelta()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return 1.0f;
    const float delta = time->GetDeltaTime();
    // A 0.02 s step gives 50. For a step near zero the factor 1 avoids a huge or infinite result,
    // and a velocity computed with it equals the plain movement.
    return delta > 1e-5f ? 1.0f / delta : 1.0f;
}

void AudioManager::SetListenerPause(bool pause)
{
    if (m_ListenerPaused == pause)
        return;
    m_ListenerPaused = pause;
    UpdatePauseState();
}

void AudioManager::SetPlayerPause(bool pause)
{
    if (m_PlayerPaused == pause)
        return;
    m_PlayerPaused = pause;
    UpdatePauseState();
}

void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t clock = GetDSPClock();
    // The two pause reasons overlap as one period: it starts with the first and ends when both are
    // cleared. A start clock of 0 means none is being timed. Pausing at tick 48000 and resuming at
    // 72000 adds 24000 to the paused ticks.
    if (m_ListenerPaused || m_PlayerPaused)
    {
        if (m_PauseStartDSPClock == 0)
            m_PauseStartDSPClock = clock;
    }
    else if (m_PauseStartDSPClock != 0)
    {
        m_PausedDSPTicks += clock - m_PauseStartDSPClock;
        m_PauseStartDSPClock = 0;
    }
    // Reaches playing sources; those still scheduled get their pause state when
    // ProcessScheduledSources moves them.
    for (SoundListNode<AudioSource>* n = m_Sources.First(); n != m_Sources.End();)
    {
        SoundListNode<AudioSource>* next = n->next;
        n->owner->UpdatePauseState();
        n = next;
    }
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    // Both halves start at zero, so the result is defined even if the kit call fails and writes
    // nothing.
    unsigned int high = 0;
    unsigned int low = 0;
    AUDIO_CALL(kManagerModule, m_FMODSystem->getDSPClock(&high, &low));
    return (static_cast<uint64_t>(high) << 32) | low;
}

uint64_t ScheduledStartClock(double startValue, int32_t sampleRate, uint64_t pausedTicks, uint64_t currentClock)
{
    // At 48000 Hz with 24000 paused ticks, a start value of 2.0 gives 96000 + 24000 = 120000. A
    // value of -0.5 at clock 100000 gives 24000 + 100000 = 124000; paused ticks don't enter there,
    // as the delay counts from the present clock.
    if (startValue > 0.0)
        return static_cast<uint64_t>(startValue * sampleRate) + pausedTicks;
    if (startValue < 0.0)
        return static_cast<uint64_t>(-startValue * sampleRate) + currentClock;
    return currentClock;
}

int32_t AudioManager::GetVelocityUpdateMode(const GameObject& gameObject)
{
    constexpr int32_t kRigidbodyClassID = 54;
    const GameObject* current = &gameObject;
    while (current != nullptr)
    {
        // The search begins with the object itself and climbs to the root. Class IDs are compared
        // for equality, so a class derived from the rigidbody wouldn't count.
        for (size_t i = 0; i < current->GetComponentCount(); ++i)
            if (current->GetComponentClassIDAtIndex(i) == kRigidbodyClassID)
                return 1;
        const Transform* transform = static_cast<const Transform*>(current->GetTransformPtr());
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return 2;
}

void AudioManager::SetListener3DAttributes(const AudioKit::VECTOR& position, const AudioKit::VECTOR& velocity, const AudioKit::VECTOR& forward, const AudioKit::VECTOR& up)
{
    if (m_FMODSystem != nullptr)
        AUDIO_CALL(kManagerModule, m_FMODSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up));
}

float AudioManager::CalculateRolloff(const AudioRolloffSettings& source, float distance) const
{
    float result = 1.0f;
    const float minimum = source.minDistance;
    const float maximum = source.maxDistance;
    switch (source.rolloffMode)
    {
        case 0:
        {
            // Distance beyond the minimum is stretched by the rolloff scale: with minimum 1,
            // distance 4 and scale 2, d is 1 + 3 * 2 = 7 and the gain 1/7. Closer than the minimum
            // the quotient exceeds 1 and is cut at the end. The maximum distance plays no part in
            // this mode.
            float d = distance;
            if (m_RolloffScale != 1.0f && minimum < d)
                d = minimum + (d - minimum) * m_RolloffScale;
            result = minimum / std::max(d, 1e-6f);
            break;
        }
        case 1:
            // With a range of 10 to 110, distance 60 gives 50 / 100 = 0.5. An empty or reversed
            // range keeps full volume instead of dividing by zero.
            if (maximum - minimum > 0.0f)
                result = (maximum - distance) / (maximum - minimum);
            break;
        case 2:
            // The curve is read at the distance as a fraction of the maximum, so 60 of 120
            // evaluates it at 0.5. Without a curve the gain stays 1.
            if (maximum > 0.0f && source.rolloffCurve != nullptr)
                result = source.rolloffCurve->Evaluate(distance / maximum);
            break;
        default:
            break;
    }
    // Written as a negated comparison so that NaN, for instance from a curve, ends as silence
    // along with negative gains.
    if (!(result >= 0.0f))
        return 0.0f;
    return result > 1.0f ? 1.0f : result;
}

float SmoothingCoefficient(float a, float x)
{
    if (!(x > 0.0f))
        return 1.0f;
    // The power is computed as 2^(log2(v) / x). The float's exponent bits give the whole part of
    // the logarithm, and a cubic in the mantissa approximates the rest. For a = 0.5, v is 0.5 with
    // exponent -1 and c = 0, so the logarithm is -1.
    const float v = 1.0f - a;
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    const float exponent = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFFu) - 127);
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    const float c = mantissa - 1.0f;
    const float log2v = exponent + 1.4379071f * c - 0.6322882f * c * c + 0.19438113f * c * c * c;
    float y = log2v / x;
    // Below -127 the biased exponent would turn negative and the shift would build a meaningless
    // float. At the limit its bits are 0, the power is 0 and the function returns 1.
    if (y < -127.0f)
        y = -127.0f;
    // Splits y into a whole exponent and a fraction from 0 up to 1. With a = 0.5 and x = 2, y is
    // -0.5, n is -1 and f is 0.5; the result is about 0.290, against an exact 0.293.
    const float n = std::floor(y);
    const float f = y - n;
    const uint32_t powerBits = static_cast<uint32_t>(static_cast<int32_t>(n) + 127) << 23;
    float power;
    std::memcpy(&power, &powerBits, sizeof(power));
    const float twoToY = power * (1.0f + 0.6822701f * f + 0.31772992f * f * f);
    return 1.0f - twoToY;
}

AudioEffectHandle* AudioManager::FindSpatializerDefinition()
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    std::vector<AudioEffectHandle*> spatializers;
    GetSpatializerDefinitions(spatializers);
    // Names must match exactly, and the first match wins. The vector is local, but the handle
    // returned is a copied pointer and doesn't depend on it.
    for (AudioEffectHandle* handle : spatializers)
        if (m_SpatializerPlugin == handle->GetName())
            return handle;
    return nullptr;
}

std::vector<AudioEffectHandle*>& AudioManager::GetEffectDefinitionList()
{
    // Room is reserved once, on first use, so the array isn't moved while it grows to 1024
    // entries. Callers receive the member itself and can change it.
    if (m_EffectDefinitions.capacity() == 0)
        m_EffectDefinitions.reserve(1024);
    return m_EffectDefinitions;
}

AudioManager& GetAudioManager()
{
    // Dereferences the slot's content, so a manager must exist; code that may run without one uses
    // GetAudioManagerPtr.
    return *static_cast<AudioManager*>(GetManagerFromContext(kAudioManagerSlot));
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPtrFromContext(kAudioManagerSlot));
}

bool IsAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    // A missing manager counts as disabled, and testing for it first keeps the setting from being
    // read through null.
    return manager == nullptr || manager->m_DisableAudio;
}

AudioKit::System* GetAudioKitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

// One entry point for the manager, clip and component classes, so a caller needs no knowledge of
// the separate registration functions.
void RegisterAudioClasses(ClassRegistry& registry)
{
    registry.RegisterClassCallback(AudioManager::kClassID, &RegisterObjectClass<AudioManager>, nullptr, nullptr, nullptr);
    RegisterAudioClipClasses(registry);
    RegisterAudioComponentClasses(registry);
}

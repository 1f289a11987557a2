// The component that plays sound at a game object's position: the user's playback settings and
// four distance curves with their stored form and limits, the per-update evaluation of every
// channel it owns (3D attributes, spatial blend, spread, pan, reverb mix, volume), and playback:
// the dry and wet channel groups, the main channel, one-shots, scheduled starts, pause and the end
// of a channel.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/Sound/SoundChannel.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/AnimationCurve.h"

class AudioClip;
struct AudioRolloffSettings;
struct AudioSpatializerData;

// The reference type of a source's mixer output. No mixer group class is registered in this
// system, so such a reference resolves only through a mixer owner's resolver; the name is what the
// stored form calls it.
class AudioMixerGroup
{
public:
    static constexpr const char* kClassName = "AudioMixerGroup";
};

// A one-shot's place in its source's list; owned by the source, freed when its channel ends. Two
// links, the owner and a channel handle: 16 bytes with 32-bit pointers, 32 with 64-bit ones.
struct OneShotEntry
{
    SoundListNode<OneShotEntry> node;
    SoundChannel channel;
};

// The abstract base of the built-in filter effects a source drives on its game object. No class
// derived from it is registered, so a game object never holds one.
class AudioFilter : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 181;
    static constexpr const char* kClassName = "AudioFilter";
    static constexpr bool kIsAbstract = true;
    // The kit's DSP type value that means "no DSP".
    static constexpr int32_t kNoDSPType = 65536;

    explicit AudioFilter(MemLabelId label) : Behaviour(label) {}
    void Init();
    AudioKit::DSP* GetDSP();
    void Cleanup();

protected:
    int32_t m_Type = kNoDSPType;
    AudioKit::DSP* m_DSP = nullptr;
};

class AudioSource : public AudioBehaviour, public SoundChannelOwner
{
public:
    typedef AudioBehaviour Super;
    static constexpr int32_t kClassID = 82;
    static constexpr const char* kClassName = "AudioSource";
    static constexpr bool kIsAbstract = false;
    static constexpr int16_t kVersion = 4;

    explicit AudioSource(MemLabelId label);
    ~AudioSource() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();

    // Accessors.
    float GetPitch() const { return m_Pitch; }
    float GetVolume() const { return m_Volume; }
    float GetMinDistance() const { return MinDistance; }
    float GetMaxDistance() const { return MaxDistance; }
    int32_t GetRolloffMode() const { return rolloffMode; }
    AnimationCurve& GetCustomRolloffCurve() { return rolloffCustomCurve; }
    bool GetLoop() const { return Loop; }
    bool GetMute() const { return Mute; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    int32_t GetPriority() const { return Priority; }
    float GetDopplerLevel() const { return DopplerLevel; }
    float GetPan2D() const { return Pan2D; }
    AudioClip* GetAudioClip() const;
    int32_t GetAudioClipInstanceID() const { return m_audioClip.GetInstanceID(); }
    void SetPlayOnAwake(bool playOnAwake);

    // Setters: the clamped value is stored when it differs, then applied to every channel.
    void SetDopplerLevel(float level);
    void SetPriority(int32_t priority);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetSpatialize(bool spatialize);
    void SetAudioClip(AudioClip* clip);
    void SetRolloffMode(int32_t mode) { rolloffMode = mode; }
    void SetPan2D(float pan) { Pan2D = pan; }
    void SetBypassEffects(bool bypass) { BypassEffects = bypass; }
    void SetBypassListenerEffects(bool bypass) { BypassListenerEffects = bypass; }
    void SetBypassReverbZones(bool bypass) { BypassReverbZones = bypass; }
    void SetIgnoreListenerPause(bool ignore) { m_IgnoreListenerPause = ignore ? 1 : 0; }
    void SetIgnoreListenerVolume(bool ignore) { m_IgnoreListenerVolume = ignore; }

    AnimationCurve& GetPanLevelCurve() { return panLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return spreadCustomCurve; }
    AnimationCurve& GetReverbZoneMixCurve() { return reverbZoneMixCustomCurve; }

    void ApplyParameters();
    void UpdateAllChannels();
    void UpdateChannel(const SoundChannel& channel);
    void ApplySpatialParameters(SoundChannelInstance& channel, float distance);
    void ApplyReverbZoneMix(SoundChannelInstance& channel, float distance);
    void UpdateSpatializerMatrices();
    // The distance attenuation at the source's distance to the active listener.
    float GetRolloff();
    void ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume);

    // Playback.
    void Play(double start);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    bool IsPlaying();
    void UpdatePauseState();
    void ShiftScheduledDelays(uint64_t offset);
    void OnChannelEnded(const SoundChannel& channel) override;
    void SetupChannelGroups();
    void ApplyRouting();
    bool GetFilterDSPs(std::vector<AudioKit::DSP*>& dsps, bool create);
    void ApplyFilters();
    void Cleanup();
    // The script filters of the game object release their units.
    void CleanupScriptFilters();
    // When the output reaches into a mixer: that mixer and those it outputs into are built and
    // running.
    void EnsureOutputChainReady();
    void SetOutputAudioMixerGroupInstanceID(int32_t instanceID) { OutputAudioMixerGroup.SetInstanceID(instanceID); }
    AudioKit::DSP* GetPlayingDSP() const { return m_PlayingDSP; }
    static float RolloffCallback(AudioKit::Channel* channel, float distance);

    const SoundChannel& GetMainChannel() const { return m_Channel; }
    size_t GetOneShotCount() const { return m_OneShots.Count(); }
    template<class F>
    void ForEachOneShot(F&& f)
    {
        for (SoundListNode<OneShotEntry>* n = m_OneShots.First(); n != m_OneShots.End(); n = n->next)
            f(*n->owner);
    }
    AudioKit::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    AudioKit::ChannelGroup* GetOutputGroup() const;
    bool HasScheduledStartDelay() const { return m_HasScheduledStartDelay; }
    bool IsLoadedFromOlderVersion() const { return m_LoadedFromOlderVersion; }
    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

    // What the audio manager keeps of the source: its playing-list node, its scheduled-list node
    // with the requested start, and the start delay it sets when it processes the schedule.
    SoundListNode<AudioSource> m_PlayingNode;
    SoundListNode<AudioSource> m_ScheduledNode;
    double m_ScheduledStart = 0.0;
    void MarkScheduledStartDelay() { m_HasScheduledStartDelay = true; }

private:
    template<class F>
    void ForEachChannelInstance(F&& f);
    void EnsureVelocityUpdateMode();
    Vector3f GetPosition() const;
    float DistanceToListener(const Vector3f& position) const;
    float CurveAtDistance(AnimationCurve& curve, float distance) const;
    AudioRolloffSettings RolloffSettings();

    AnimationCurve panLevelCustomCurve;
    AnimationCurve reverbZoneMixCustomCurve;
    AnimationCurve spreadCustomCurve;
    AnimationCurve rolloffCustomCurve;
    int32_t Priority;
    float DopplerLevel;
    float MinDistance;
    float MaxDistance;
    float Pan2D;
    float m_Pitch;
    float m_Volume;
    int32_t rolloffMode;
    bool Loop;
    bool Mute;
    bool Spatialize;
    bool BypassEffects;
    bool BypassListenerEffects;
    bool BypassReverbZones;
    uint8_t m_IgnoreListenerPause;
    SoundList<OneShotEntry> m_OneShots;
    PPtr<AudioClip> m_audioClip;
    PPtr<AudioMixerGroup> OutputAudioMixerGroup;
    SoundChannel m_Channel;
    AudioKit::ChannelGroup* m_dryGroup;
    AudioKit::ChannelGroup* m_wetGroup;
    bool m_IgnoreListenerVolume;
    bool m_PlayOnAwake;
    bool m_HasScheduledStartDelay;
    bool m_HasScheduledEndDelay;
    int32_t m_VelocityUpdateMode;
    Vector3f m_LastPosition;
    uint64_t m_PauseStartDSPClock;
    uint32_t m_StartPositionPCM;
    bool m_Paused;
    AudioKit::DSP* m_PlayingDSP;
    AudioKit::DSP* m_SpatializerDSP;
    AudioSpatializerData* m_SpatializerData;
    bool m_LoadedFromOlderVersion;
};

// The source file name every kit failure of the source is logged under.
extern const char* const kAudioSourceModule;

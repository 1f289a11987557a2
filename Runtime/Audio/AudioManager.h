// The global manager of audio: its settings, the audio kit's system with the engine's channel
// groups and master DSP, the per-frame and fixed-step updates, scheduled starts, pause, device
// and configuration changes, and start-up and shut-down of the kit.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/Sound/SoundCommon.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3f.h"

class AudioEffectHandle;
class AudioListener;
class AudioMixer;
class AudioScriptBufferCache;
class WWW;
class AudioSource;
class SoundManager;
class ClassRegistry;

// The one record the DSP code shares with the manager. The mixer thread advances the clock and
// reads the rest; the main thread writes the rest. Both sides use atomics so neither sees a torn
// 64-bit clock or flag word.
struct AudioDSPGlobalState
{
    std::atomic<uint64_t> dspClock{ 0 };
    // Bit 0: set by every manager update; bit 1: set while the player is paused.
    std::atomic<uint32_t> flags{ 0 };
    std::atomic<int32_t> sampleRate{ 0 };
    std::atomic<int32_t> dspBufferSize{ 0 };
};

AudioDSPGlobalState& GetAudioDSPGlobalState();

// Stand-ins for what no engine library offers the audio manager yet: native plugins with their
// effect definitions, and a listener for configuration changes in place of the scripts' method.
// Every entry may be null, which reads as "absent": no plugins, and the manager calls the static
// script method of AudioSettings itself.
// Not an upward call: the player fills nothing here (it has no native audio plugins); the tests
// install plugins and a listener to watch the manager.
struct AudioHostHooks
{
    // Native plugins and the effect definitions each offers (count; the array stays the plugin's).
    int32_t (*getNativePluginCount)() = nullptr;
    int32_t (*getNativePluginEffectDefinitions)(int32_t plugin, struct AudioEffectDefinition*** definitions) = nullptr;
    // Tells the listener the audio configuration changed, in place of the scripts.
    void (*notifyConfigurationChanged)(bool deviceWasChanged) = nullptr;
};

void SetAudioHostHooks(const AudioHostHooks& hooks);
const AudioHostHooks& GetAudioHostHooks();

// Updates per second that step the null output instead of a real-time thread (the headless
// player steps it once per display-link tick, so a run is reproducible); 0, the default, for the
// thread. Read when the audio system starts; the player's start-up sets it in batch mode.
void SetAudioSteppedOutputRate(int32_t updatesPerSecond);
int32_t GetAudioSteppedOutputRate();

// What distance attenuation reads of an audio source.
struct AudioRolloffSettings
{
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    // 0 logarithmic, 1 linear, 2 custom curve.
    int32_t rolloffMode = 0;
    AnimationCurve* rolloffCurve = nullptr;
};

// The output's extra driver data: the platform audio session's category and two switches.
struct AudioExtraDriverData
{
    int32_t sessionCategory = 1;
    bool forceSpeakerOutput = false;
    bool forceMixWithOthers = true;
};

// 1 - (1 - a)^(1/x) through the two polynomial approximations; 1 when x is not above 0.
float SmoothingCoefficient(float a, float x);
// The DSP clock a scheduled start value names: positive values are times on the pause-free clock,
// negative ones delays from now; 0 starts at once (the current clock).
uint64_t ScheduledStartClock(double startValue, int32_t sampleRate, uint64_t pausedTicks, uint64_t currentClock);
// The inverse delta time of the step in progress (the fixed step inside the fixed update, the frame
// otherwise), 1 when the step is not above 1e-5 s or no time manager exists.
float AudioStepInverseDelta();
// An engine vector as the audio kit takes it.
inline AudioKit::VECTOR ToKit(const Vector3f& v)
{
    return AudioKit::VECTOR{ v.x, v.y, v.z };
}

class AudioManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 11;
    static constexpr const char* kClassName = "AudioManager";
    static constexpr bool kIsAbstract = false;

    explicit AudioManager(MemLabelId label);
    ~AudioManager() override;

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    int32_t GetClassIDVirtual() const override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // Per frame and per fixed step, from the audio module.
    void Update();
    void FixedUpdate();

    void SetListenerPause(bool pause);
    void SetPlayerPause(bool pause);
    bool IsSourcePaused(bool ignoreListenerPause) const { return m_PlayerPaused || (!ignoreListenerPause && m_ListenerPaused); }
    uint64_t GetDSPClock() const;
    uint64_t GetPausedDSPTicks() const { return m_PausedDSPTicks; }

    // 1 when the game object or an ancestor has a rigidbody (class 54, exactly): its components
    // place their sound in the fixed step; else 2, in the frame update.
    static int32_t GetVelocityUpdateMode(const class GameObject& gameObject);
    // The playing, listener and scheduled lists. Removing a source unlinks it from the scheduled and
    // the playing list; scheduling (re)links it with its start value.
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void ScheduleSource(AudioSource& source, double startValue);
    void UnscheduleSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    // The first listener in the list, or null.
    AudioListener* GetAudioListener() const;
    // Sets the start delays of the scheduled sources and moves them to the playing list.
    void ProcessScheduledSources();
    bool IsSourcePlayingListed(const AudioSource& source) const;
    bool IsSourceScheduled(const AudioSource& source) const;
    // Re-routes every playing source, then every mixer's output (outputs changed).
    void RerouteSourcesAndMixers();
    // The mixers the manager updates every frame and routes; a mixer owner joins and leaves.
    void AddMixer(AudioMixer& mixer);
    void RemoveMixer(AudioMixer& mixer);
    const std::vector<AudioMixer*>& GetMixers() const { return m_Mixers; }
    // The script filters' and PCM readers' arrays, made on first use.
    AudioScriptBufferCache& GetScriptBufferCache();
    // The second engine callback array's entry: the cache's arrays sized anew.
    static void ReleaseScriptBuffers();

    void SetListener3DAttributes(const AudioKit::VECTOR& position, const AudioKit::VECTOR& velocity, const AudioKit::VECTOR& forward, const AudioKit::VECTOR& up);
    float CalculateRolloff(const AudioRolloffSettings& source, float distance) const;
    AudioEffectHandle* FindSpatializerDefinition();
    // The registry sweep over the native plugins' effect definitions.
    AudioEffectHandle** GetEffectDefinitions(int32_t& count);
    void GetSpatializerDefinitions(std::vector<AudioEffectHandle*>& out);
    std::vector<AudioEffectHandle*>& GetEffectDefinitionList();

    // Start-up, set-up, reset and shut-down of the kit.
    bool InitFMOD();
    bool SetupFMODSystem();
    bool CheckFMODInitStep(AudioKit::RESULT result, const char* message);
    void RerouteReverbDSPs();
    void CloseFMOD();
    void ResetSoundSystem();
    void DispatchConfigurationChanged();
    static AudioKit::RESULT HandleDeviceChange(AudioKit::System* system, AudioKit::SYSTEM_CALLBACKTYPE type, void* data1, void* data2);
    static int32_t MasterDSPProcess(struct AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t outChannels);

    AudioKit::System* GetFMODSystem() const { return m_FMODSystem; }
    AudioKit::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    AudioKit::DSP* GetMasterDSP() const { return m_MasterDSP; }
    // Made at the end of the kit's start-up, destroyed before the kit closes; null without audio.
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    // The sound of a download clip over the request's bytes (sample, compressed sample or stream),
    // not looping; null without a system, or with the kit's failure recorded as the last error.
    AudioKit::Sound* CreateFMODSoundFromWWW(WWW* request, int32_t audioType, int32_t format, int32_t frequency, int32_t channels, bool stream, bool compressed);
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int32_t GetLastFMODErrorResult() const { return m_LastFMODErrorResult; }
    const AudioExtraDriverData& GetExtraDriverData() const { return m_ExtraDriverData; }
    int32_t GetConfigChangeDepth() const { return m_ConfigChangeDepth; }
    bool IsResetRequested() const { return m_ResetRequested.load(); }

    struct ActiveConfig
    {
        int32_t speakerMode = 2;
        int32_t sampleRate = 0;
        int32_t dspBufferSize = 0;
        int32_t virtualVoiceCount = 512;
        int32_t realVoiceCount = 32;
    };
    const ActiveConfig& GetActiveConfig() const { return m_ActiveConfig; }

    // The serialized settings.
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int32_t m_DefaultSpeakerMode;
    int32_t m_SampleRate;
    int32_t m_DSPBufferSize;
    int32_t m_VirtualVoiceCount;
    int32_t m_RealVoiceCount;
    std::string m_SpatializerPlugin;
    bool m_DisableAudio;

private:
    void UpdatePauseState();
    void ApplySettingsToSystem();
    // Around a reset: each script filter's bypass state is kept, then the filters let go of their
    // units; afterwards the units come back with the kept state.
    void SaveScriptFilterBypassStates();
    void RestoreScriptFilterBypassStates();
    void ReleaseHalfBuiltSystem();

    float m_AppliedVolume;
    bool m_ListenerPaused;
    bool m_PlayerPaused;
    AudioKit::System* m_FMODSystem;
    AudioKit::ChannelGroup* m_ChannelGroup_FMODMaster;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_UseVolume;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_UseVolume;
    uint32_t m_DriverCaps;
    int32_t m_DriverSpeakerMode;
    ActiveConfig m_ActiveConfig;
    std::string m_LastErrorString;
    int32_t m_LastFMODErrorResult;
    uint64_t m_PausedDSPTicks;
    uint64_t m_PauseStartDSPClock;
    // Set by the kit's device callback, which may run on another thread.
    std::atomic<bool> m_ConfigurationChanged;
    std::atomic<bool> m_DeviceWasChanged;
    std::atomic<bool> m_ResetRequested;
    int32_t m_ConfigChangeDepth;
    AudioKit::DSP* m_MasterDSP;
    SoundManager* m_SoundManager;
    std::vector<AudioEffectHandle*> m_EffectDefinitions;
    SoundList<AudioSource> m_Sources;
    SoundList<AudioListener> m_Listeners;
    SoundList<AudioSource> m_ScheduledSources;
    std::vector<AudioMixer*> m_Mixers;
    AudioScriptBufferCache* m_ScriptBufferCache;
    AudioExtraDriverData m_ExtraDriverData;
};

// Context slot 3; null while no audio manager exists.
AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();
// True without an audio manager or when its settings switch audio off.
bool IsAudioDisabled();
// The audio manager's kit system; null without a manager or before the system is made.
AudioKit::System* GetAudioKitSystem();

void RegisterAudioClasses(ClassRegistry& registry);

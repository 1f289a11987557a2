// Start-up, set-up, reverb rerouting, device changes, reset, configuration notices and shut-down
// of the audio kit's system.
#include <cstdlib>
#include <cstring>

#include "Runtime/Audio/AudioCallbacks.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioEffect.h"
#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioScriptBufferCache.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Mixer/AudioMixer.h"
#include "Runtime/Audio/Sound/SoundManager.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"

namespace
{
    // Brings the audio system up, tears it down and rebuilds it in place while one manager object
    // stays alive. Start-up runs from InitFMOD through SetupFMODSystem, then builds the clock unit
    // and the channel group tree, and a failure on the way ends in ReleaseHalfBuiltSystem. A reset
    // is CloseFMOD followed by InitFMOD on the same system object, after which filters, clips,
    // sources and listeners are restored in that order. The device callback does little beyond
    // switching driver and raising atomic flags; DispatchConfigurationChanged later turns them
    // into one notice to scripts.
    const char* const kLifecycleModule = "Runtime/Audio/AudioManager";
    // The manager the kit's device callback reaches; published by the constructor's counterpart
    // here, at start-up, and cleared at destruction.
    AudioManager* s_PublishedManager = nullptr;

    // A hook installed by the host takes the notice over completely; the scripting call is made
    // when there is none.
    void NotifyScriptsOfConfigurationChange(bool deviceWasChanged)
    {
        const AudioHostHooks& hooks = GetAudioHostHooks();
        if (hooks.notifyConfigurationChanged != nullptr)
        {
            hooks.notifyConfigurationChanged(deviceWasChanged);
            return;
        }
        ScriptingInvocation invocation("OrvixEngine.dll", "OrvixEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged");
        invocation.m_Arguments.AddBoolean(deviceWasChanged);
        invocation.InvokeIfValid();
    }

    // Gathers the pointers into a local vector before the first call, so the callback does not run
    // inside the object search. The static_cast relies on the class ID search returning nothing
    // but T.
    template<class T, class F>
    void ForEachObjectOf(F&& f)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(T::kClassID, objects, true);
        for (Object* object : objects)
            f(*static_cast<T*>(object));
    }

    // Script behaviours only: in a world where a stand-in holds their class ID, it is skipped.
    template<class F>
    void ForEachScriptBehaviour(F&& f)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(TarmicBehaviour::kClassID, objects, true);
        for (Object* object : objects)
            if (TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(object))
                f(*behaviour);
    }

    // The mixer thread's end: a thread the script buffers attached leaves the script runtime.
    void MixerThreadStarts() {}
    void MixerThreadEnds() { DetachAudioMixerThreadFromScripts(); }
}

// Passes the signal through unchanged and uses the call itself as a clock. With length 1024 and
// two channels, the clock advances by 1024 sample frames, not 2048, while 1024 * 2 floats (8192
// bytes) are copied.
int32_t AudioManager::MasterDSPProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
{
    AudioDSPGlobalState* global = static_cast<AudioDSPGlobalState*>(state->visible.fields.effectData);
    global->dspClock.fetch_add(length, std::memory_order_acq_rel);
    std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(inChannels));
    return 0;
}

// Turns a kit result into a bool so that start-up steps can be chained with &&. The first failure
// stops the chain, so the stored error text and code belong to the step that failed and are not
// overwritten by later ones.
bool AudioManager::CheckFMODInitStep(AudioKit::RESULT result, const char* message)
{
    if (result == AudioKit::OK)
        return true;
    m_LastErrorString = AudioKit::DescribeResult(result);
    m_LastFMODErrorResult = result;
    ErrorString(std::string(message) + m_LastErrorString);
    return false;
}

bool AudioManager::InitFMOD()
{
    if (m_DisableAudio)
        return false;
    // Published before the device callback is registered further down, so HandleDeviceChange can
    // find the manager from its first call.
    s_PublishedManager = this;
    const std::string debugLevel = GetFirstCommandLineValue("fmoddebuglevel");
    // atoi gives 0 for text that does not start with a number, so a malformed option selects level
    // 0.
    AudioKit::Debug_SetLevel(static_cast<uint32_t>(std::atoi(debugLevel.c_str())));

    AudioKit::SetMixerThreadHooks(&MixerThreadStarts, &MixerThreadEnds);
    // After CloseFMOD the system object still exists, so a reset skips this block and keeps the
    // allocator, file callbacks and output choice made here. After ReleaseHalfBuiltSystem the
    // pointer is null and the block runs again.
    if (m_FMODSystem == nullptr)
    {
        // The allocator callbacks go in before System_Create, so that memory taken while creating
        // the system already comes from them.
        AudioKit::Memory_Initialize(nullptr, 0, &AudioKitAllocate, &AudioKitReallocate, &AudioKitFree, 0xFFFFFFFFu);
        if (!CheckFMODInitStep(AudioKit::System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        m_FMODSystem->setFileSystem(&AudioKitFileOpen, &AudioKitFileClose, &AudioKitFileRead, &AudioKitFileSeek, nullptr, nullptr, -1);
        // A rate of zero or less leaves the output type alone here; SetupFMODSystem may still
        // choose the null output.
        const int32_t stepRate = GetAudioSteppedOutputRate();
        if (stepRate > 0)
        {
            // Stepped by the player's frames: the null output, mixed in whole ticks.
            AUDIO_CALL(kLifecycleModule, m_FMODSystem->setOutput(AudioKit::OUTPUTTYPE_NOSOUND));
            AUDIO_CALL(kLifecycleModule, m_FMODSystem->setOutputStepRate(stepRate));
        }
    }

    // From here on ok carries the first failure along: once it is false, the remaining steps are
    // skipped and one cleanup path handles them all.
    bool ok = SetupFMODSystem();
    ok = ok && CheckFMODInitStep(m_FMODSystem->setStreamBufferSize(64000, AudioKit::TIMEUNIT_RAWBYTES), "FMOD failed to initialize ... ");
    ok = ok && CheckFMODInitStep(m_FMODSystem->setCallback(&AudioManager::HandleDeviceChange), "FMOD failed to setup system callbacks ... ");
    // Every 3D voice takes its attenuation from the source that owns its channel.
    ok = ok && CheckFMODInitStep(m_FMODSystem->set3DRolloffCallback(&AudioSource::RolloffCallback), "FMOD failed to setup channel callbacks ... ");
    ok = ok && CheckFMODInitStep(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), "FMOD failed to setup channel groups ... ");
    if (!ok)
    {
        ReleaseHalfBuiltSystem();
        return false;
    }

    // The rate is read back from the running system rather than taken from the settings, because
    // the configured rate may be 0 or may have been refused during set-up.
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    AudioDSPGlobalState& global = GetAudioDSPGlobalState();
    global.sampleRate.store(rate);
    global.dspBufferSize.store(m_DSPBufferSize);
    unsigned int high = 0;
    unsigned int low = 0;
    m_FMODSystem->getDSPClock(&high, &low);
    // The kit reports its clock as two 32-bit halves. The cast has to come before the shift, since
    // shifting a 32-bit value by 32 is undefined. For example, high 1 and low 5 give 4294967301.
    global.dspClock.store((static_cast<uint64_t>(high) << 32) | low);

    AudioEffectDefinition definition;
    // Zeroing the definition leaves the callbacks and counts that are not filled in below as null
    // or zero, not stack garbage.
    std::memset(&definition, 0, sizeof(definition));
    definition.structSize = kAudioEffectDefinitionSize;
    definition.paramStructSize = kAudioEffectParameterDefinitionSize;
    std::strcpy(definition.name, "MasterDSP");
    definition.process = &AudioManager::MasterDSPProcess;
    // The handle is needed just long enough to make one instance. It is released and destroyed
    // straight afterwards, and m_MasterDSP is what the manager keeps.
    AudioEffectHandle* handle = AudioEffectHandle::Create(definition, false);
    m_MasterDSP = handle->CreateInstance(m_FMODSystem, &global, nullptr, nullptr);
    handle->Release();
    DestroyAudioEffectHandle(handle);
    AUDIO_CALL(kLifecycleModule, m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));

    // Builds two branches under the master group. In each, the UseVol group is a child of the
    // IgnoreVol group, so a volume set on UseVol leaves sounds placed directly in IgnoreVol
    // untouched, while anything applied to IgnoreVol also reaches UseVol.
    ok = CheckFMODInitStep(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume), "FMOD failed to setup channel groups ... ");
    ok = ok && CheckFMODInitStep(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), "FMOD failed to setup channel groups ... ");
    ok = ok && CheckFMODInitStep(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume), "FMOD failed to setup channel groups ... ");
    ok = ok && CheckFMODInitStep(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), "FMOD failed to setup channel groups ... ");
    ok = ok && CheckFMODInitStep(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), "FMOD failed to setup channel groups ... ");
    ok = ok && CheckFMODInitStep(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), "FMOD failed to setup channel groups ... ");
    ok = ok && CheckFMODInitStep(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), "FMOD failed to setup channel groups ... ");
    ok = ok && CheckFMODInitStep(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), "FMOD failed to setup channel groups ... ");
    if (!ok)
    {
        ReleaseHalfBuiltSystem();
        return false;
    }

    // Runs once the groups are attached, because it finds its target by walking down from the
    // master group's head unit through the first inputs.
    RerouteReverbDSPs();
    m_ActiveConfig.speakerMode = m_DefaultSpeakerMode;
    m_ActiveConfig.sampleRate = m_SampleRate;
    m_ActiveConfig.dspBufferSize = m_DSPBufferSize;
    m_ActiveConfig.virtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveConfig.realVoiceCount = m_RealVoiceCount;
    // CloseFMOD deletes the sound manager and nulls the pointer, so a reset gets a fresh one here.
    if (m_SoundManager == nullptr)
        m_SoundManager = ORVIX_NEW(SoundManager, kMemAudio)();
    return true;
}

// Undoes a start-up that may have stopped at any step, hence the null checks. Groups and the clock
// unit are released before the system that made them. The master group is merely forgotten, as it
// was obtained from the system and not created here. With m_FMODSystem null, ResetSoundSystem and
// CloseFMOD return at once.
void AudioManager::ReleaseHalfBuiltSystem()
{
    // Later code treats a system as running; a start-up that stopped half-way must not leave one.
    for (AudioKit::ChannelGroup** group : { &m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume, &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume })
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    m_ChannelGroup_FMODMaster = nullptr;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->release();
    m_FMODSystem = nullptr;
}

// Configures the output and then opens it. Speaker mode, buffer size, software format and channel
// count must all be set before init, so a new setting of that kind belongs above that call.
// Returns false at the first step that has no fallback left, leaving the cleanup to InitFMOD.
bool AudioManager::SetupFMODSystem()
{
    int drivers = 0;
    if (!CheckFMODInitStep(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // With no output device the null output lets the system start anyway, so the rest of the audio
    // code still has something to run against.
    if (drivers == 0 || m_DisableAudio)
    {
        if (!CheckFMODInitStep(m_FMODSystem->setOutput(AudioKit::OUTPUTTYPE_NOSOUND), "FMOD failed to initialize nosound device ... "))
            return false;
    }
    GetFirstCommandLineValue("fmodprofiler");

    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    AudioKit::SPEAKERMODE driverSpeakerMode = AudioKit::SPEAKERMODE_STEREO;
    if (!CheckFMODInitStep(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, &driverSpeakerMode), "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverSpeakerMode = driverSpeakerMode;

    m_ActiveConfig.speakerMode = m_DefaultSpeakerMode;
    m_ActiveConfig.sampleRate = m_SampleRate;
    m_ActiveConfig.dspBufferSize = m_DSPBufferSize;
    m_ActiveConfig.virtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveConfig.realVoiceCount = m_RealVoiceCount;
    // Lowers the requested mode to what the driver offers, relying on the enum running from fewer
    // speakers to more: a 5.1 request on a stereo driver becomes stereo. The SRS matrix mode is
    // exempt because it is carried over a stereo output, although its enum value is higher.
    if (m_DriverSpeakerMode < m_ActiveConfig.speakerMode && m_ActiveConfig.speakerMode != AudioKit::SPEAKERMODE_SRS5_1_MATRIX)
        m_ActiveConfig.speakerMode = m_DriverSpeakerMode;

    // Neither output reads this; it is filled for an output that keeps a platform audio session.
    // Without the player settings (a tool, a test) the category is 1 and other audio plays on.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    m_ExtraDriverData.sessionCategory = settings != nullptr ? settings->GetAudioStartupCategory() : 1;
    m_ExtraDriverData.forceSpeakerOutput = false;
    m_ExtraDriverData.forceMixWithOthers = settings != nullptr ? settings->GetAudioStartupAllowsOtherAudio() : true;

    AudioKit::RESULT result = m_FMODSystem->setSpeakerMode(static_cast<AudioKit::SPEAKERMODE>(m_ActiveConfig.speakerMode));
    if (result != AudioKit::OK)
    {
        WarningString("FMOD could not set speaker mode to the one in the audio settings. Falling back to stereo.");
        result = m_FMODSystem->setSpeakerMode(AudioKit::SPEAKERMODE_STEREO);
    }
    if (!CheckFMODInitStep(result, "FMOD failed to set speaker mode ... "))
        return false;

    // Zero means keep the kit's own buffer size. Otherwise the current buffer count is read first
    // and handed back, so that just the size changes.
    if (m_DSPBufferSize != 0)
    {
        int buffers = 0;
        if (!CheckFMODInitStep(m_FMODSystem->getDSPBufferSize(nullptr, &buffers), "FMOD failed to get DSP Buffer size ... "))
            return false;
        if (!CheckFMODInitStep(m_FMODSystem->setDSPBufferSize(static_cast<unsigned int>(m_DSPBufferSize), buffers), "FMOD failed to set DSP Buffer size ... "))
            return false;
    }

    int rate = 0;
    AudioKit::SOUND_FORMAT format = AudioKit::SOUND_FORMAT_PCMFLOAT;
    AudioKit::DSP_RESAMPLER resampler = AudioKit::DSP_RESAMPLER_LINEAR;
    if (!CheckFMODInitStep(m_FMODSystem->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr), "FMOD failed to get driver capabilities ... "))
        return false;
    // A configured rate of 0 means the rate just read: with 0 configured and 48000 read, 48000 is
    // set. If the kit rejects the parameters, the call is repeated with the rate it reported
    // itself; other errors are not retried. Format and resampler go back as they were read.
    result = m_FMODSystem->setSoftwareFormat(m_ActiveConfig.sampleRate != 0 ? m_ActiveConfig.sampleRate : rate, format, 0, 8, resampler);
    if (result == AudioKit::ERR_INVALID_PARAM)
        result = m_FMODSystem->setSoftwareFormat(rate, format, 0, 8, resampler);
    if (!CheckFMODInitStep(result, "FMOD failed to get driver capabilities ... "))
        return false;
    // This is the number of voices really mixed. The larger pool of virtual voices is given to
    // init below.
    if (!CheckFMODInitStep(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;

    // A device that cannot be opened does not end start-up: the same init is tried once more on
    // the null output, and the second result decides.
    result = m_FMODSystem->init(m_VirtualVoiceCount, 0, &m_ExtraDriverData);
    if (result != AudioKit::OK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(AudioKit::OUTPUTTYPE_NOSOUND);
        result = m_FMODSystem->init(m_VirtualVoiceCount, 0, &m_ExtraDriverData);
    }
    return CheckFMODInitStep(result, "FMOD failed to initialize ... ");
}

// Moves reverb units that hang beside the master group's head, as inputs of the same parent, to a
// point below it, so their output passes through the master group like the rest of the mix. If a
// needed unit is missing from the graph, nothing is moved.
void AudioManager::RerouteReverbDSPs()
{
    if (m_FMODSystem == nullptr)
        return;
    AUDIO_CALL(kLifecycleModule, m_FMODSystem->update());
    AudioKit::DSP* dspMaster = nullptr;
    AudioKit::DSP* dspMasterParent = nullptr;
    AudioKit::DSP* dspTarget = nullptr;
    AUDIO_CALL(kLifecycleModule, m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster));
    if (dspMaster == nullptr)
        return;
    AUDIO_CALL(kLifecycleModule, dspMaster->getOutput(0, &dspMasterParent, NULL));
    AUDIO_CALL(kLifecycleModule, dspMaster->getInput(0, &dspTarget, NULL));
    if (dspMasterParent == nullptr || dspTarget == nullptr)
        return;
    // Goes one level further down by reusing the variable: the target ends up as the first input
    // of the master head's first input.
    AUDIO_CALL(kLifecycleModule, dspTarget->getInput(0, &dspTarget, NULL));
    if (dspTarget == nullptr)
        return;
    int inputs = 0;
    AUDIO_CALL(kLifecycleModule, dspMasterParent->getNumInputs(&inputs));
    for (int n = 0; n < inputs; ++n)
    {
        AudioKit::DSP* dspToBeRerouted = nullptr;
        AUDIO_CALL(kLifecycleModule, dspMasterParent->getInput(n, &dspToBeRerouted, NULL));
        if (dspToBeRerouted == nullptr)
            continue;
        char name[32] = {};
        AUDIO_CALL(kLifecycleModule, dspToBeRerouted->getInfo(name, NULL, NULL, NULL, NULL));
        // Units are recognised by the exact name they report, so other inputs of the parent stay
        // where they are.
        if (std::strcmp(name, "SFX Reverb") != 0)
            continue;
        // The arguments keep the unit's inputs and cut its outputs. Without the cut, the reverb
        // would still feed the old parent as well as the new target and be heard twice.
        AUDIO_CALL(kLifecycleModule, dspToBeRerouted->disconnectAll(false, true));
        AUDIO_CALL(kLifecycleModule, dspTarget->addInput(dspToBeRerouted, NULL));
    }
}

// Answers a changed device list by moving to driver 0. It neither notifies scripts nor resets the
// system itself; it sets atomic flags for the manager to act on later. The change flags are raised
// even if the switch fails, and a failure also requests a reset.
AudioKit::RESULT AudioManager::HandleDeviceChange(AudioKit::System* system, AudioKit::SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != AudioKit::SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return AudioKit::OK;
    int drivers = 0;
    const AudioKit::RESULT counted = system->getNumDrivers(&drivers);
    if (counted != AudioKit::OK)
        return counted;
    // With no device left there is nothing to switch to, so no flag is raised and the current
    // driver stays selected.
    if (drivers == 0)
        return AudioKit::OK;
    const AudioKit::RESULT result = system->setDriver(0);
    AudioManager* manager = s_PublishedManager;
    if (manager != nullptr)
    {
        manager->m_ConfigurationChanged.store(true);
        manager->m_DeviceWasChanged.store(true);
    }
    if (result != AudioKit::OK)
    {
        WarningString(Format("Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset sound system.", AudioKit::DescribeResult(result)));
        if (manager != nullptr)
            manager->m_ResetRequested.store(true);
    }
    return result;
}

// Rebuilds the sound system without replacing the manager or the system object. The order matters:
// filters first, then clips, then the sources that play them, then listeners, then the saved
// bypass states. If start-up fails, it returns early with no system and without a notice to
// scripts.
void AudioManager::ResetSoundSystem()
{
    if (m_FMODSystem == nullptr)
        return;
    CloseFMOD();
    if (!InitFMOD())
        return;
    // The filters let go of their units at the close; they are back before anyone routes them.
    RecreateAllCustomFilterDSPs();
    // Clips come back from disk, which brings their sounds back; sources and listeners re-apply.
    ForEachObjectOf<AudioClip>([](AudioClip& clip) {
        // Resets the clip's bookkeeping before it loads again. A successful reload from disk ends
        // the work for that clip; ReloadSound covers clips that cannot be read back, or a run
        // without a persistent manager.
        clip.m_ModifiedNode.Unlink();
        clip.m_LoadedDynamically = false;
        if (PersistentManager* persistent = GetPersistentManagerPtr(); persistent != nullptr && persistent->ReloadFromDisk(clip))
            return;
        clip.ReloadSound();
    });
    ForEachObjectOf<AudioSource>([](AudioSource& source) { source.AwakeFromLoad(kDefaultAwakeFromLoad); });
    for (SoundListNode<AudioListener>* n = m_Listeners.First(); n != m_Listeners.End(); n = n->next)
        n->owner->ApplyFilters();
    RestoreScriptFilterBypassStates();
    ApplySettingsToSystem();
    // Raised here so that the dispatch below does not return early. m_DeviceWasChanged is left as
    // it is, so scripts are told true if a device change came before the reset and was not yet
    // reported, and false otherwise.
    m_ConfigurationChanged.store(true);
    DispatchConfigurationChanged();
}

// Copies each script filter's bypass flag from its unit into the AudioCustomFilter, which is still
// there after the unit is gone. It must run while the units are alive, which is why CloseFMOD
// calls it first.
void AudioManager::SaveScriptFilterBypassStates()
{
    ForEachScriptBehaviour([](TarmicBehaviour& behaviour) {
        AudioKit::DSP* dsp = static_cast<AudioKit::DSP*>(GetAudioFilterDSP(behaviour));
        if (dsp == nullptr)
            return;
        void* userData = nullptr;
        if (!AUDIO_CALL(kLifecycleModule, dsp->getUserData(&userData)) || userData == nullptr)
            return;
        AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
        bool bypass = false;
        if (AUDIO_CALL(kLifecycleModule, dsp->getBypass(&bypass)))
            filter->m_SavedBypassState = bypass;
    });
}

// Creates a missing filter unit if need be, then puts the saved bypass flag back. Where no filter
// object is attached to the unit, the behaviour's enabled state decides: a disabled behaviour gets
// bypass true.
void AudioManager::RestoreScriptFilterBypassStates()
{
    ForEachScriptBehaviour([](TarmicBehaviour& behaviour) {
        AudioKit::DSP* dsp = static_cast<AudioKit::DSP*>(GetOrCreateAudioFilter(behaviour));
        if (dsp == nullptr)
            return;
        void* userData = nullptr;
        const bool found = AUDIO_CALL(kLifecycleModule, dsp->getUserData(&userData)) && userData != nullptr;
        const bool bypass = found ? static_cast<AudioCustomFilter*>(userData)->m_SavedBypassState : !behaviour.GetEnabled();
        AUDIO_CALL(kLifecycleModule, dsp->setBypass(bypass));
    });
}

// The exchange reads and clears the flag in one step, so several changes between two calls give
// one notice, and a change raised during the notice is kept for the next call.
void AudioManager::DispatchConfigurationChanged()
{
    if (!m_ConfigurationChanged.exchange(false))
        return;
    const bool deviceWasChanged = m_DeviceWasChanged.exchange(false);
    // Guards against scripts that change the configuration from inside the notice. The outer call
    // sees depth 0 and the first nested one depth 1, and both notify; a third level sees 2 and
    // logs the error instead. The counter is lowered on either path, so later notices work again.
    const int32_t depth = m_ConfigChangeDepth++;
    if (depth < 2)
        NotifyScriptsOfConfigurationChange(deviceWasChanged);
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes.");
    --m_ConfigChangeDepth;
}

// Takes down what was built on the system, users before the things they use, then closes it. The
// system object itself is not released, so InitFMOD can start it again; CleanupBeforeDestroy does
// the release. Without a system it does nothing.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    SaveScriptFilterBypassStates();
    ForEachObjectOf<AudioSource>([](AudioSource& source) { source.Cleanup(); });
    ForEachObjectOf<AudioListener>([](AudioListener& listener) { listener.ReleaseBuiltinFilters(); });
    // Walks a copy of the list, so the loop stays valid even if a mixer's cleanup changes
    // m_Mixers.
    for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
        mixer->Cleanup();
    // The kit's close deletes every unit, so a filter still holding one (a listener's) lets go now.
    CleanupAllCustomFilters();
    // Every clip lets go of its sound before the sound manager goes.
    ForEachObjectOf<AudioClip>([](AudioClip& clip) { clip.m_Sound.Release(); });
    if (m_SoundManager != nullptr)
    {
        ORVIX_DELETE(m_SoundManager, kMemAudio);
        m_SoundManager = nullptr;
    }
    for (AudioKit::ChannelGroup** group : { &m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume, &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume })
    {
        if (*group != nullptr)
            AUDIO_CALL(kLifecycleModule, (*group)->release());
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        AUDIO_CALL(kLifecycleModule, m_MasterDSP->release());
    m_MasterDSP = nullptr;
    // Belongs to the system, so it is dropped without a release; InitFMOD fetches it again.
    m_ChannelGroup_FMODMaster = nullptr;
    AUDIO_CALL(kLifecycleModule, m_FMODSystem->close());
}

// Final teardown, in contrast to CloseFMOD: the system object, the script buffer cache and the
// effect definitions go too. The base class comes last, after the manager has let go of its own
// resources.
void AudioManager::CleanupBeforeDestroy()
{
    m_Sources.Clear();
    m_Listeners.Clear();
    m_ScheduledSources.Clear();
    // The mixers go with the kit; the list only forgets them.
    std::vector<AudioMixer*> mixers;
    // Emptying m_Mixers first means the mixer loop in CloseFMOD finds nothing, so the mixers are
    // not cleaned up a second time.
    mixers.swap(m_Mixers);
    for (AudioMixer* mixer : mixers)
        mixer->Cleanup();
    if (m_FMODSystem != nullptr)
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    if (m_ScriptBufferCache != nullptr)
        ORVIX_DELETE(m_ScriptBufferCache, kMemAudio);
    m_ScriptBufferCache = nullptr;
    // The effect definitions go after the system is closed and released, so its units are no
    // longer around when the definitions they came from disappear.
    for (AudioEffectHandle* handle : m_EffectDefinitions)
    {
        handle->Release();
        DestroyAudioEffectHandle(handle);
    }
    // Swapping with an empty temporary also frees the vector's storage, which clear() would keep.
    std::vector<AudioEffectHandle*>().swap(m_EffectDefinitions);
    // The check keeps a manager that is being destroyed from unpublishing another one that has
    // started since.
    if (s_PublishedManager == this)
        s_PublishedManager = nullptr;
    Super::CleanupBeforeDestroy();
}

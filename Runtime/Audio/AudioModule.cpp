// The audio module's operations: forwards to the audio manager, and the module's slot lifetime.
#include "Runtime/Audio/AudioModule.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/Sound/SoundManager.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"

#include <vector>

namespace
{
    // Handle h is slot h - 1; a freed slot is null and taken again by the next filter.
    std::vector<AudioCustomFilter*> s_FilterHandles;

    // Returns the new filter's handle, or 0 when no module is installed or no filter could be
    // made. Handles count from 1 so that 0 stays free to mean failure.
    uint32_t CreateFilterForBridge(TarmicBehaviour& behaviour)
    {
        IAudio* audio = GetIAudio();
        AudioCustomFilter* filter = audio != nullptr ? audio->CreateCustomFilter(&behaviour) : nullptr;
        if (filter == nullptr)
            return 0;
        // The behaviour was enabled (or not) before its filter existed, so the enable that would
        // have lifted the new unit's bypass has already passed: it follows the behaviour now.
        if (AudioKit::DSP* dsp = audio->GetCustomFilterDSPIfCreated(filter))
            audio->SetDSPBypass(dsp, !behaviour.GetEnabled());
        // The first empty slot is reused before the table grows: with three filters, removing
        // handle 2 empties slot 1, and the next filter gets handle 2 again. A handle is therefore
        // only meaningful until its filter is removed.
        for (size_t i = 0; i < s_FilterHandles.size(); ++i)
            if (s_FilterHandles[i] == nullptr)
            {
                s_FilterHandles[i] = filter;
                return static_cast<uint32_t>(i + 1);
            }
        // After the push the size equals the new index plus one, which is the handle.
        s_FilterHandles.push_back(filter);
        return static_cast<uint32_t>(s_FilterHandles.size());
    }

    // Only looks the unit up and never makes one, so null can mean an unknown handle, an empty
    // module slot or a filter whose unit does not exist yet.
    void* FilterDSPForBridge(uint32_t handle)
    {
        IAudio* audio = GetIAudio();
        AudioCustomFilter* filter = FindCustomFilter(handle);
        return audio != nullptr && filter != nullptr ? audio->GetCustomFilterDSPIfCreated(filter) : nullptr;
    }

    // The kit's result is dropped here; a null unit ends as an error code in
    // AudioModule::SetDSPBypass, not as a dereference.
    void SetFilterBypassForBridge(void* dsp, bool bypass)
    {
        if (IAudio* audio = GetIAudio())
            audio->SetDSPBypass(static_cast<AudioKit::DSP*>(dsp), bypass);
    }

    void RemoveFilterForBridge(uint32_t handle)
    {
        AudioCustomFilter* filter = FindCustomFilter(handle);
        if (filter == nullptr)
            return;
        // The slot is emptied before the filter dies, so lookups and table walks during its
        // destruction cannot reach it. The table is not shrunk, because that would shift the
        // handles of the filters behind it.
        s_FilterHandles[handle - 1] = nullptr;
        // Without a module the filter is freed directly, under the same label CreateCustomFilter
        // allocated it with.
        if (IAudio* audio = GetIAudio())
            audio->DestroyCustomFilter(filter);
        else
            ORVIX_DELETE(filter, kMemDefault);
    }
}

// With three slots, handles 1 to 3 read the table, while 0 and 4 give null; a freed slot gives
// null as well.
AudioCustomFilter* FindCustomFilter(uint32_t handle)
{
    return handle != 0 && handle <= s_FilterHandles.size() ? s_FilterHandles[handle - 1] : nullptr;
}

void CleanupAllCustomFilters()
{
    // Walks a copy, so the loop's iterators stay valid even if the table changes while a filter
    // cleans up.
    for (AudioCustomFilter* filter : std::vector<AudioCustomFilter*>(s_FilterHandles))
        if (filter != nullptr)
            filter->Cleanup();
}

void RecreateAllCustomFilterDSPs()
{
    // GetDSP is called for its side effect of making the unit. This walk uses the live table, so
    // nothing it calls may add a filter.
    for (AudioCustomFilter* filter : s_FilterHandles)
        if (filter != nullptr)
            filter->GetDSP();
}

void InstallScriptFilterEntries()
{
    ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    modules.createAudioFilter = &CreateFilterForBridge;
    modules.getAudioFilterDSP = &FilterDSPForBridge;
    modules.setAudioFilterBypass = &SetFilterBypassForBridge;
    modules.removeAudioFilter = &RemoveFilterForBridge;
}

// Must undo exactly what InstallScriptFilterEntries fills; an entry added there needs its null
// here.
void ClearScriptFilterEntries()
{
    ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    modules.createAudioFilter = nullptr;
    modules.getAudioFilterDSP = nullptr;
    modules.setAudioFilterBypass = nullptr;
    modules.removeAudioFilter = nullptr;
}

void AudioModule::SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause);
}

void AudioModule::SetPlayerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPlayerPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        // The manager is updated before the sounds, and without a manager the sounds are not
        // updated either.
        manager->Update();
        if (SoundManager* sounds = GetSoundManager())
            sounds->Update();
    }
}

// The module keeps no list of objects, so its five walks do nothing.
void AudioModule::QuitListedObjects() {}
void AudioModule::UpdateListedObjects() {}
void AudioModule::LevelLoadListedObjects() {}
void AudioModule::ListedObjectsCallA() {}
void AudioModule::ListedObjectsCallB() {}

AudioClip* AudioModule::CreateAudioClipFromStream(WWW* stream, bool threeD, bool streamed, int32_t audioType)
{
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemAudio, kCreateNormal));
    if (clip == nullptr)
        return nullptr;
    // Reset comes before the caller's 3D flag is stored, so the defaults cannot overwrite it.
    clip->Reset();
    clip->m_Legacy3D = threeD;
    if (!clip->InitStream(stream, streamed, false, audioType))
    {
        // A clip whose stream failed to start is destroyed at once; the caller sees null and has
        // nothing to release.
        DestroySingleObject(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsFormatSupported(const char* fileName)
{
    return AudioClip::IsFormatSupported(fileName);
}

// Unlike GetCustomFilterDSPIfCreated, this may make the unit on demand.
AudioKit::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

AudioCustomFilter* AudioModule::CreateCustomFilter(TarmicBehaviour* behaviour)
{
    return ORVIX_NEW(AudioCustomFilter, kMemDefault)(behaviour);
}

// Leaves the handle table alone, so a filter that has a handle must go through
// RemoveFilterForBridge, which clears its slot first.
void AudioModule::DestroyCustomFilter(AudioCustomFilter* filter)
{
    if (filter != nullptr)
        ORVIX_DELETE(filter, kMemDefault);
}

AudioKit::DSP* AudioModule::GetCustomFilterDSPIfCreated(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSPIfCreated() : nullptr;
}

int32_t AudioModule::SetDSPBypass(AudioKit::DSP* dsp, bool bypass)
{
    if (dsp == nullptr)
        return AudioKit::ERR_INVALID_HANDLE;
    return dsp->setBypass(bypass);
}

void AudioModule::AwakeAudioManager(AwakeFromLoadMode mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeFromLoad(mode);
}

void CreateAudioModule()
{
    // The slot is filled before the script entries, since those reach the module through
    // GetIAudio.
    SetIAudio(ORVIX_NEW(AudioModule, kMemAudio)());
    InstallScriptFilterEntries();
}

void DestroyAudioModule()
{
    // The reverse of the start: entries go first, then the slot is emptied, and only then is the
    // module freed, so GetIAudio never hands out a deleted module.
    ClearScriptFilterEntries();
    AudioModule* module = static_cast<AudioModule*>(GetIAudio());
    SetIAudio(nullptr);
    ORVIX_DELETE(module, kMemAudio);
}

bool IsAudioFileFormatSupported(const char* fileName)
{
    if (fileName == nullptr)
        return false;
    // Only the text after the last dot counts: "intro.v2.OGG" is tested as "ogg", and a name
    // without a dot is refused.
    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr)
        return false;
    std::string extension(dot + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char holds for non-ASCII bytes on some platforms.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : { "wav", "wave", "aif", "aiff", "aifc", "flac", "ogg", "oga", "opus", "mp3" })
        if (extension == known)
            return true;
    return false;
}

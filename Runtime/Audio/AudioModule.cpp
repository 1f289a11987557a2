// The audio module's operations: forwards to the audio manager, and the module's slot lifetime.
#include "Runtime/Audio/AudioModule.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Callbacks/StaticModuleRegistration.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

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
        manager->Update();
        if (SoundManager* sounds = GetSoundManager())
            sounds->Update();
    }
}

// Nothing in this system adds to the module's object list, so its five walks have nothing to do.
void AudioModule::QuitListedObjects() {}
void AudioModule::UpdateListedObjects() {}
void AudioModule::LevelLoadListedObjects() {}
void AudioModule::ListedObjectsCallA() {}
void AudioModule::ListedObjectsCallB() {}

AudioClip* AudioModule::CreateAudioClipFromStream(WWW*, bool, bool, int32_t)
{
    // No audio clip class is registered, so no clip can be made.
    return nullptr;
}

bool AudioModule::IsFormatSupported(const char* fileName)
{
    return AudioClip::IsFormatSupported(fileName);
}

AudioKit::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter*)
{
    return nullptr;
}

AudioCustomFilter* AudioModule::CreateCustomFilter(TarmicBehaviour*)
{
    return nullptr;
}

void AudioModule::DestroyCustomFilter(AudioCustomFilter*)
{
}

AudioKit::DSP* AudioModule::GetCustomFilterDSPIfCreated(AudioCustomFilter*)
{
    return nullptr;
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
    SetIAudio(ORVIX_NEW(AudioModule, kMemAudio)());
}

void DestroyAudioModule()
{
    AudioModule* module = static_cast<AudioModule*>(GetIAudio());
    SetIAudio(nullptr);
    ORVIX_DELETE(module, kMemAudio);
}

void InstallAudioModuleHooks()
{
    SetStaticModuleHooks(kAudioModule, StaticModuleHooks{ &CreateAudioModule, &DestroyAudioModule });
}

bool IsAudioFileFormatSupported(const char* fileName)
{
    if (fileName == nullptr)
        return false;
    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr)
        return false;
    std::string extension(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : { "wav", "wave", "aif", "aiff", "aifc", "flac", "ogg", "oga", "opus", "mp3" })
        if (extension == known)
            return true;
    return false;
}

// The audio module: the IAudio implementation the module slot holds, and its installation into
// the engine's module callbacks.
#pragma once

#include "Runtime/Core/Managers/IAudio.h"

class AudioModule final : public IAudio
{
public:
    void SetListenerPause(bool pause) override;
    void SetPlayerPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    void QuitListedObjects() override;
    void UpdateListedObjects() override;
    void LevelLoadListedObjects() override;
    void ListedObjectsCallA() override;
    void ListedObjectsCallB() override;
    AudioClip* CreateAudioClipFromStream(WWW* stream, bool threeD, bool streamed, int32_t audioType) override;
    bool IsFormatSupported(const char* fileName) override;
    AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateCustomFilter(TarmicBehaviour* behaviour) override;
    void DestroyCustomFilter(AudioCustomFilter* filter) override;
    AudioKit::DSP* GetCustomFilterDSPIfCreated(AudioCustomFilter* filter) override;
    int32_t SetDSPBypass(AudioKit::DSP* dsp, bool bypass) override;
    void AwakeAudioManager(AwakeFromLoadMode mode) override;
};

// The module's start-up and clean-up, called by name from the player's: allocate the module under "Audio" and fill the
// slot, free it and empty the slot.
void CreateAudioModule();
void DestroyAudioModule();

// The script bridge reaches a behaviour's filter by a handle (never 0); these keep the table.
// Filling the bridge's audio-filter entries makes behaviours with "OnAudioFilterRead" get filters
// through the module slot; clearing them turns that off.
void InstallScriptFilterEntries();
void ClearScriptFilterEntries();
AudioCustomFilter* FindCustomFilter(uint32_t handle);
// Every filter releases its unit (the kit is about to close); the filters themselves stay.
void CleanupAllCustomFilters();
// After the kit came back: every filter makes its unit again (bypassed until restored).
void RecreateAllCustomFilterDSPs();

// Whether the kit decodes files of this name's kind (by extension, ASCII case ignored).
bool IsAudioFileFormatSupported(const char* fileName);

// The audio module as other engine code reaches it through the module slot (GetIAudio). Callers
// fetch the slot each time and skip the call while it is null.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/ObjectDefines.h"

class AudioClip;
class AudioCustomFilter;
class TarmicBehaviour;
class WWW;
namespace AudioKit
{
    class DSP;
}

class IAudio
{
public:
    IAudio() = default;
    IAudio(const IAudio&) = delete;
    IAudio& operator=(const IAudio&) = delete;

    virtual void SetListenerPause(bool pause) = 0;
    virtual void SetPlayerPause(bool pause) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void QuitListedObjects() = 0;
    virtual void UpdateListedObjects() = 0;
    virtual void LevelLoadListedObjects() = 0;
    virtual void ListedObjectsCallA() = 0;
    virtual void ListedObjectsCallB() = 0;
    // A clip fed by a download; the three further values go to the clip's stream set-up.
    virtual AudioClip* CreateAudioClipFromStream(WWW* stream, bool threeD, bool streamed, int32_t audioType) = 0;
    virtual bool IsFormatSupported(const char* fileName) = 0;
    virtual AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateCustomFilter(TarmicBehaviour* behaviour) = 0;
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;
    virtual AudioKit::DSP* GetCustomFilterDSPIfCreated(AudioCustomFilter* filter) = 0;
    // The kit's result code of setting the unit's bypass.
    virtual int32_t SetDSPBypass(AudioKit::DSP* dsp, bool bypass) = 0;
    virtual void AwakeAudioManager(AwakeFromLoadMode mode) = 0;

protected:
    // The module is owned and deleted by its registration code, never through this interface.
    ~IAudio() = default;
};

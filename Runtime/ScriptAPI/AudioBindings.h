// The internal calls of OrvixEngine.AudioClip and OrvixEngine.AudioSource.
#pragma once

#include <cstdint>

#include "Scripts/Engine/Audio.h"

namespace AudioBindings
{
    float GetLength(OrvixEngine::AudioClip* self);
    float GetVolume(OrvixEngine::AudioSource* self);
    void SetVolume(OrvixEngine::AudioSource* self, float value);
    float GetPitch(OrvixEngine::AudioSource* self);
    // A non-finite pitch is refused with a warning before the source is looked at.
    void SetPitch(OrvixEngine::AudioSource* self, float value);
    OrvixEngine::AudioClip* GetClip(OrvixEngine::AudioSource* self);
    void SetClip(OrvixEngine::AudioSource* self, OrvixEngine::AudioClip* clip);
    // delay in samples at 44100 Hz; a non-zero one warns that the argument is deprecated.
    void Play(OrvixEngine::AudioSource* self, uint64_t delay);
    void Stop(OrvixEngine::AudioSource* self);
    bool IsPlaying(OrvixEngine::AudioSource* self);
    // Nothing for a null or destroyed clip (and then the source is not looked at either).
    void PlayOneShot(OrvixEngine::AudioSource* self, OrvixEngine::AudioClip* clip, float volumeScale);
    void SetLoop(OrvixEngine::AudioSource* self, bool value);
    void SetPlayOnAwake(OrvixEngine::AudioSource* self, bool value);
    void SetMute(OrvixEngine::AudioSource* self, bool value);
}

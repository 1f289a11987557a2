// The audio internal calls: script objects converted to the native clip and source, the checks
// made before forwarding, and the clip's script object for get_clip.
#include "Runtime/ScriptAPI/AudioBindings.h"

#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"

namespace
{
    // The instance ID of a live native object behind the script object, 0 without one: the
    // context of a warning given before the object is converted.
    int32_t ContextOf(OrvixEngine::Object* object)
    {
        if (object == nullptr || object->m_CachedPtr == nullptr)
            return 0;
        return static_cast<Object*>(object->m_CachedPtr)->GetInstanceID();
    }

    ::AudioSource& SourceOf(OrvixEngine::AudioSource* self)
    {
        return *ScriptingObjectToNative<::AudioSource>(self);
    }
}

namespace AudioBindings
{
    // The native object is resolved again on each call and no pointer to it is kept between calls,
    // here or in the functions below.
    float GetLength(OrvixEngine::AudioClip* self) { return ScriptingObjectToNative<::AudioClip>(self)->GetLength(); }
    float GetVolume(OrvixEngine::AudioSource* self) { return SourceOf(self).GetVolume(); }
    void SetVolume(OrvixEngine::AudioSource* self, float value) { SourceOf(self).SetVolume(value); }
    float GetPitch(OrvixEngine::AudioSource* self) { return SourceOf(self).GetPitch(); }

    void SetPitch(OrvixEngine::AudioSource* self, float value)
    {
        // The value is tested before the source is converted, so a bad pitch only logs a warning
        // even when the source is null or has lost its native object; the warning's context is
        // then 0. The pitch set earlier stays in force.
        if (std::isinf(value))
        {
            WarningStringObject("Attempt to set pitch to infinite value from script ignored!", ContextOf(self));
            return;
        }
        // Needs its own test because isinf is false for NaN, and ordinary range comparisons would
        // not catch it either.
        if (std::isnan(value))
        {
            WarningStringObject("Attempt to set pitch to NaN value from script ignored!", ContextOf(self));
            return;
        }
        SourceOf(self).SetPitch(value);
    }

    OrvixEngine::AudioClip* GetClip(OrvixEngine::AudioSource* self)
    {
        ::AudioClip* clip = SourceOf(self).GetAudioClip();
        // A source without a clip answers null before any script object is looked up or created.
        if (clip == nullptr)
            return nullptr;
        return static_cast<OrvixEngine::AudioClip*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(clip)));
    }

    // A null clip and a clip whose native object is gone are treated alike: both pass null on to
    // the source. The source itself goes through the checked conversion instead.
    void SetClip(OrvixEngine::AudioSource* self, OrvixEngine::AudioClip* clip)
    {
        ::AudioClip* native = clip != nullptr ? static_cast<::AudioClip*>(clip->m_CachedPtr) : nullptr;
        SourceOf(self).SetAudioClip(native);
    }

    void Play(OrvixEngine::AudioSource* self, uint64_t delay)
    {
        // The warning does not stop playback; the delay is still honoured below.
        if (delay != 0)
            WarningStringObject("Delayed playback via the optional argument of Play is deprecated.", ContextOf(self));
        // The delay counts samples at 44100 per second and is handed on as negative seconds: 44100
        // becomes about -1.0 and 22050 about -0.5. A delay of 0 gives -0.0, which compares equal
        // to 0.0, so code reading it should compare values and not look at the sign bit.
        const double start = static_cast<double>(delay) * (-1.0 / 44100.0);
        SourceOf(self).Play(start);
    }

    void Stop(OrvixEngine::AudioSource* self) { SourceOf(self).Stop(true); }
    bool IsPlaying(OrvixEngine::AudioSource* self) { return SourceOf(self).IsPlaying(); }

    void PlayOneShot(OrvixEngine::AudioSource* self, OrvixEngine::AudioClip* clip, float volumeScale)
    {
        // The native call takes the clip by reference, so it needs a live one. A missing clip
        // returns before the source is converted, which means a bad source goes unnoticed in that
        // case.
        if (clip == nullptr || clip->m_CachedPtr == nullptr)
            return;
        SourceOf(self).PlayOneShot(*static_cast<::AudioClip*>(clip->m_CachedPtr), volumeScale);
    }

    void SetLoop(OrvixEngine::AudioSource* self, bool value) { SourceOf(self).SetLoop(value); }
    void SetPlayOnAwake(OrvixEngine::AudioSource* self, bool value) { SourceOf(self).SetPlayOnAwake(value); }
    void SetMute(OrvixEngine::AudioSource* self, bool value) { SourceOf(self).SetMute(value); }
}

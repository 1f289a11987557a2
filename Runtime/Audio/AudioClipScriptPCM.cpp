// The kit's PCM callbacks of clips whose samples come from script: the clip behind the sound, the
// script runtime's attachment of the streaming thread and the shared sample array.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferCache.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"

namespace
{
    // The clip named by the sound's engine user data; null with the kit's code when the sound has
    // none (or a record of another kind).
    AudioClip* ClipOfSound(AudioKit::Sound* sound, AudioKit::RESULT& result)
    {
        if (sound == nullptr)
        {
            result = AudioKit::ERR_INVALID_PARAM;
            return nullptr;
        }
        void* userData = nullptr;
        result = sound->getUserData(&userData);
        if (result != AudioKit::OK)
            return nullptr;
        const SoundUserData* record = static_cast<const SoundUserData*>(userData);
        if (record == nullptr || record->tag != SoundInstanceUserDataTag() || record->owner == nullptr)
        {
            result = AudioKit::ERR_INVALID_HANDLE;
            return nullptr;
        }
        const int32_t clipID = static_cast<const SoundHandle::Instance*>(record->owner)->GetClipInstanceID();
        // The streaming thread looks the clip up under the object lock.
        return dynamic_cast<AudioClip*>(Object::IDToPointerLocked(clipID, true));
    }

    // The clip fed by script, or null after the message; the cache with the thread attached.
    AudioClip* ScriptClipOfSound(AudioKit::Sound* sound, const char* callbackName, AudioKit::RESULT& result, AudioScriptBufferCache*& cache)
    {
        AudioClip* clip = ClipOfSound(sound, result);
        if (clip == nullptr)
            return nullptr;
        if (!clip->IsFedByScript())
        {
            ErrorString(Format("Trying to call %s on non-legacy AudioClip!", callbackName));
            return nullptr;
        }
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr)
            return nullptr;
        cache = &manager->GetScriptBufferCache();
        cache->AttachCurrentThread();
        return clip;
    }
}

void AudioClip::SetScriptPCMMethods(const ScriptPCMMethods* methods)
{
    m_FedByScript.store(false, std::memory_order_release);
    m_ScriptPCM = methods != nullptr ? *methods : ScriptPCMMethods();
    if (methods != nullptr)
        m_FedByScript.store(true, std::memory_order_release);
}

AudioKit::RESULT AudioClip::ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, unsigned int length)
{
    AudioKit::RESULT result = AudioKit::OK;
    AudioScriptBufferCache* cache = nullptr;
    AudioClip* clip = ScriptClipOfSound(sound, "PCMReaderCallback", result, cache);
    if (clip == nullptr)
        return result;
    std::lock_guard<std::mutex> lock(cache->GetPCMMutex());
    const uint32_t floats = length / sizeof(float);
    ScriptingObjectPtr instance = clip->GetCachedScriptingObject();
    ScriptingArrayPtr array = instance != nullptr && clip->m_ScriptPCM.read.method != nullptr ? cache->GetPCMBuffer(floats) : nullptr;
    if (array == nullptr || data == nullptr)
        return AudioKit::OK;
    ScriptingInvocation invocation(clip->m_ScriptPCM.read);
    invocation.m_Object = instance;
    invocation.m_LogContextInstanceID = clip->GetInstanceID();
    invocation.m_Arguments.AddArray(array);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
        return AudioKit::OK;
    // The array holds length / 4 floats: a length that is not a whole number of floats leaves its
    // last bytes silent instead of reading past the array.
    const size_t available = std::min<size_t>(length, static_cast<size_t>(std::min(ScriptingArrayLength(array), floats)) * sizeof(float));
    std::memcpy(data, ScriptingArrayElementAddress4(array, 0), available);
    std::memset(static_cast<uint8_t*>(data) + available, 0, length - available);
    return AudioKit::OK;
}

AudioKit::RESULT AudioClip::ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int, unsigned int position, AudioKit::TIMEUNIT)
{
    AudioKit::RESULT result = AudioKit::OK;
    AudioScriptBufferCache* cache = nullptr;
    AudioClip* clip = ScriptClipOfSound(sound, "PCMSetPositionCallback", result, cache);
    if (clip == nullptr)
        return result;
    ScriptingObjectPtr instance = clip->GetCachedScriptingObject();
    if (instance == nullptr || clip->m_ScriptPCM.setPosition.method == nullptr)
        return AudioKit::OK;
    ScriptingInvocation invocation(clip->m_ScriptPCM.setPosition);
    invocation.m_Object = instance;
    invocation.m_LogContextInstanceID = clip->GetInstanceID();
    invocation.m_Arguments.AddInt(static_cast<int32_t>(position));
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    return AudioKit::OK;
}

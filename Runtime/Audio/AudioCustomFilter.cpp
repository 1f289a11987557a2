// Script audio filters: the unit's lifetime and the read callback that runs the script on the
// mixer thread.
#include "Runtime/Audio/AudioCustomFilter.h"

#include <cstring>
#include <mutex>

#include "Runtime/Audio/AudioErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferCache.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    const char* const kCustomFilterModule = "Runtime/Audio/AudioCustomFilter";

    // Held by a read callback from the moment it looks its filter up until it returns, and by
    // Cleanup while it takes the filter off its unit: a release therefore waits for a running
    // callback, and a callback that starts later finds no filter. Cleanup holds it only for that
    // step and makes no kit call under it, because the mixer holds the kit's lock around callbacks.
    std::mutex s_FilterLifetime;

    void PassThrough(const float* in, float* out, size_t floats)
    {
        if (in != out)
            std::memcpy(out, in, floats * sizeof(float));
    }
}

AudioCustomFilter::AudioCustomFilter(TarmicBehaviour* owner)
    : m_SavedBypassState(false)
    , m_DSP(nullptr)
    , m_Owner(owner)
    , m_InCallback(false)
    , m_PlayingSource(nullptr)
    , m_Listener(nullptr)
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio || m_DSP != nullptr || manager->GetFMODSystem() == nullptr)
        return;
    AudioKit::DSP_DESCRIPTION dspdesc;
    std::memset(&dspdesc, 0, sizeof(dspdesc));
    dspdesc.read = &AudioCustomFilter::ReadCallback;
    dspdesc.userdata = this;
    AudioKit::System* system = manager->GetFMODSystem();
    if (!LogAudioCallResult(system->createDSP(&dspdesc, &m_DSP), kCustomFilterModule, __LINE__, "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)"))
        m_DSP = nullptr;
    // A new script filter stays bypassed until the manager or the listener turns it on.
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
    // The callback finds the cache made here, on the main thread, rather than making it itself.
    manager->GetScriptBufferCache();
}

AudioKit::DSP* AudioCustomFilter::GetDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop(true);
    m_PlayingSource = nullptr;
    {
        std::lock_guard<std::mutex> lifetime(s_FilterLifetime);
        m_DSP->setUserData(nullptr);
    }
    LogAudioCallResult(m_DSP->release(), kCustomFilterModule, __LINE__, "m_DSP->release()");
    m_DSP = nullptr;
    m_Listener = nullptr;
}

AudioKit::RESULT AudioCustomFilter::ReadCallback(AudioKit::DSP_STATE* state, float* inBuffer, float* outBuffer, unsigned int length, int inChannels, int)
{
    const size_t floats = static_cast<size_t>(length) * static_cast<size_t>(inChannels > 0 ? inChannels : 0);
    std::lock_guard<std::mutex> lifetime(s_FilterLifetime);
    void* userData = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&userData) != AudioKit::OK || userData == nullptr)
    {
        PassThrough(inBuffer, outBuffer, floats);
        return AudioKit::OK;
    }
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    TarmicBehaviour* behaviour = filter->m_Owner;
    AudioManager* manager = GetAudioManagerPtr();
    // Every way out without the script's samples passes the block on as it came, so a disabled or
    // failing filter is transparent instead of leaving whatever the output buffer held.
    if (behaviour == nullptr || !behaviour->GetEnabled() || manager == nullptr)
    {
        PassThrough(inBuffer, outBuffer, floats);
        return AudioKit::OK;
    }
    filter->m_InCallback.store(true, std::memory_order_release);
    AudioScriptBufferCache& cache = manager->GetScriptBufferCache();
    cache.AttachCurrentThread();
    {
        std::lock_guard<std::mutex> lock(cache.GetFilterMutex());
        bool written = false;
        ScriptingObjectPtr instance = behaviour->GetInstance();
        const ScriptingMethodRef& method = behaviour->GetMethod(kScriptMessageAudioFilterRead);
        ScriptingArrayPtr array = instance != nullptr && method.method != nullptr ? cache.GetFilterBuffer(static_cast<uint32_t>(floats)) : nullptr;
        if (array != nullptr)
        {
            std::memcpy(ScriptingArrayElementAddress4(array, 0), inBuffer, floats * sizeof(float));
            ScriptingInvocation invocation(method);
            invocation.m_Object = instance;
            invocation.m_LogContextInstanceID = behaviour->GetInstanceID();
            invocation.m_Arguments.AddArray(array);
            invocation.m_Arguments.AddInt(inChannels);
            ScriptingObjectPtr exception = nullptr;
            invocation.Invoke(&exception);
            if (exception == nullptr)
            {
                std::memcpy(outBuffer, ScriptingArrayElementAddress4(array, 0), floats * sizeof(float));
                written = true;
            }
        }
        if (!written)
            PassThrough(inBuffer, outBuffer, floats);
    }
    filter->m_InCallback.store(false, std::memory_order_release);
    return AudioKit::OK;
}

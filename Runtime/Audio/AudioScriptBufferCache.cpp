// The script audio buffers: array lifetime, fetches by length and the mixer thread's attachment.
#include "Runtime/Audio/AudioScriptBufferCache.h"

#include <algorithm>
#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingGC.h"

namespace
{
    constexpr uint32_t kPCMBufferLength = 4096;

    // The attachment this cache made for the calling thread, so only that one is undone.
    thread_local ScriptingThreadPtr t_AttachedByCache = nullptr;

    ScriptingArrayPtr NewFloatArray(uint32_t length)
    {
        return ScriptingArrayNew(Tarmic::ClassOf<float>(), sizeof(float), static_cast<int32_t>(length));
    }

    ScriptingArrayPtr FetchBuffer(ScriptingArrayPtr pooled, uint32_t n)
    {
        const uint32_t pooledLength = ScriptingArrayLength(pooled);
        if (pooled != nullptr && n == pooledLength)
            return pooled;
        ScriptingArrayPtr fresh = NewFloatArray(n);
        if (fresh != nullptr && pooled != nullptr)
            std::memcpy(ScriptingArrayElementAddress4(fresh, 0), ScriptingArrayElementAddress4(pooled, 0), sizeof(float) * std::min(n, pooledLength));
        return fresh;
    }
}

AudioScriptBufferCache::AudioScriptBufferCache()
{
    AllocateArrays();
}

AudioScriptBufferCache::~AudioScriptBufferCache()
{
    ReleaseArrays();
}

void AudioScriptBufferCache::AllocateArrays()
{
    if (IsAudioDisabled())
        return;
    // The kit is asked before the mutexes are taken: a filter callback holds the kit's lock while
    // it waits for the filter mutex, so asking the kit under that mutex could deadlock.
    unsigned int blockLength = 0;
    int outputChannels = 0;
    int maxInputChannels = 0;
    if (AudioKit::System* system = GetAudioManager().GetFMODSystem())
    {
        system->getDSPBufferSize(&blockLength, nullptr);
        system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    }
    std::lock_guard<std::mutex> filterLock(m_FilterMutex);
    std::lock_guard<std::mutex> pcmLock(m_PCMMutex);
    m_Domain = ScriptingGetDomain();
    if (m_Domain == nullptr)
        return;
    m_PCMLength = kPCMBufferLength;
    m_PCMArray = NewFloatArray(m_PCMLength);
    m_PCMHandle = m_PCMArray != nullptr ? ScriptingGCHandleNew(m_PCMArray) : 0;
    // Sized for a block in the output's layout: the kit runs every unit at the output's channel
    // count, so that is the length every usual callback asks for. Sizing it for the widest input
    // layout instead would make each of those callbacks allocate a fresh array.
    (void)maxInputChannels;
    m_FilterLength = blockLength * static_cast<uint32_t>(std::max(outputChannels, 0));
    m_FilterArray = NewFloatArray(m_FilterLength);
    m_FilterHandle = m_FilterArray != nullptr ? ScriptingGCHandleNew(m_FilterArray) : 0;
}

void AudioScriptBufferCache::ReleaseArrays()
{
    if (IsAudioDisabled() && m_PCMHandle == 0 && m_FilterHandle == 0)
        return;
    std::lock_guard<std::mutex> filterLock(m_FilterMutex);
    std::lock_guard<std::mutex> pcmLock(m_PCMMutex);
    if (m_PCMHandle != 0)
        ScriptingGCHandleFree(m_PCMHandle);
    if (m_FilterHandle != 0)
        ScriptingGCHandleFree(m_FilterHandle);
    m_PCMHandle = m_FilterHandle = 0;
    m_PCMArray = m_FilterArray = nullptr;
    m_PCMLength = m_FilterLength = 0;
}

void AudioScriptBufferCache::Reallocate()
{
    ReleaseArrays();
    AllocateArrays();
}

ScriptingArrayPtr AudioScriptBufferCache::GetFilterBuffer(uint32_t n)
{
    return FetchBuffer(m_FilterArray, n);
}

ScriptingArrayPtr AudioScriptBufferCache::GetPCMBuffer(uint32_t n)
{
    return FetchBuffer(m_PCMArray, n);
}

void AudioScriptBufferCache::AttachCurrentThread()
{
    // The main thread is attached by the runtime's start, so it never gets here with null.
    if (ScriptingThreadCurrent() != nullptr || m_Domain == nullptr)
        return;
    m_LastAttach = ScriptingThreadAttach(m_Domain);
    t_AttachedByCache = m_LastAttach;
}

void DetachAudioMixerThreadFromScripts()
{
    if (t_AttachedByCache == nullptr)
        return;
    ScriptingThreadDetach(t_AttachedByCache);
    t_AttachedByCache = nullptr;
}

// The pooled script float arrays that script audio filters and script PCM readers fill on the
// mixer thread, with the mutexes that keep two callers off one array.
#pragma once

#include <cstdint>
#include <mutex>

#include "Runtime/Tarmic/ScriptingTypes.h"

class AudioScriptBufferCache
{
public:
    // Allocates the arrays at once (nothing while audio is disabled or no script runtime runs).
    AudioScriptBufferCache();
    ~AudioScriptBufferCache();
    AudioScriptBufferCache(const AudioScriptBufferCache&) = delete;
    AudioScriptBufferCache& operator=(const AudioScriptBufferCache&) = delete;

    void AllocateArrays();
    void ReleaseArrays();
    // After the output configuration changed: the arrays are sized anew.
    void Reallocate();

    // The pooled array when its length is n; otherwise a fresh array of n floats (not pooled) that
    // starts with the pooled array's samples. Callers hold the matching mutex while they use it.
    ScriptingArrayPtr GetFilterBuffer(uint32_t n);
    ScriptingArrayPtr GetPCMBuffer(uint32_t n);
    // Attaches a thread that is not yet known to the script runtime (the mixer's); the main thread
    // and threads attached before pass through.
    void AttachCurrentThread();

    std::mutex& GetFilterMutex() { return m_FilterMutex; }
    std::mutex& GetPCMMutex() { return m_PCMMutex; }
    uint32_t GetFilterLength() const { return m_FilterLength; }
    uint32_t GetPCMLength() const { return m_PCMLength; }

private:
    ScriptingArrayPtr m_PCMArray = nullptr;
    ScriptingGCHandle m_PCMHandle = 0;
    uint32_t m_PCMLength = 0;
    ScriptingArrayPtr m_FilterArray = nullptr;
    ScriptingGCHandle m_FilterHandle = 0;
    uint32_t m_FilterLength = 0;
    ScriptingDomainPtr m_Domain = nullptr;
    ScriptingThreadPtr m_LastAttach = nullptr;
    std::mutex m_FilterMutex;
    std::mutex m_PCMMutex;
};

// Run once at the end of a mixer thread's life: detaches it when AttachCurrentThread attached it.
void DetachAudioMixerThreadFromScripts();

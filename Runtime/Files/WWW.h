// The engine's web request base: reference counted, and listed while alive so that the player
// loop advances every request once per pass. Network backends derive from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Memory/MemLabel.h"

class WWW
{
public:
    // Decompression-thread priority of a new request: normal.
    static constexpr int32_t kDefaultThreadPriority = 2;

    // One reference, the creator's; the request joins the live list. The creator allocates it
    // with ORVIX_NEW under label; the last Release frees it under the same label.
    explicit WWW(MemLabelId label);
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    void Retain();
    // Drops one reference atomically; the last one deletes the request (and takes it off the
    // live list, also in the middle of an UpdateAllWWW pass).
    void Release();
    int32_t GetRefCount() const;

    // Advances the request once; UpdateAllWWW calls it under the live list's lock. The base has
    // nothing to advance.
    virtual void Update();
    // A request without a backend has no data and never finishes.
    virtual const uint8_t* GetData();
    virtual size_t GetSize();
    virtual float GetProgress();
    virtual float GetUploadProgress();
    // Null while there is no error.
    virtual const char* GetError();
    virtual bool IsDone();
    virtual void Cancel();
    virtual std::string GetUrl();
    virtual void SetText(const std::string& text);
    virtual int32_t GetThreadPriority();
    // Stored for the decompression thread of a streamed download.
    virtual void SetThreadPriority(int32_t priority);

    const std::string& GetText() const { return m_Text; }

protected:
    // Only Release deletes a request.
    virtual ~WWW();

private:
    friend void UpdateAllWWW();
    friend int32_t GetLiveWWWCount();
    friend struct WWWLiveList;

    volatile int32_t m_RefCount;
    MemLabelId m_MemLabel;
    std::string m_Text;
    // The web-stream reader of a streamed download; none until the stream layer exists, so only the
    // constructor sets it.
    [[maybe_unused]] void* m_WebStream;
    int32_t m_ThreadPriority;
    WWW* m_PreviousLive;
    WWW* m_NextLive;
};

// Under the live list's lock, advances every live request once; once per player-loop pass.
void UpdateAllWWW();
// What UpdateAllWWW runs after the requests: the progress of every download's archive stream.
// Installed by the archive layer, which sits above the files library.
void SetWebStreamProgressHook(void (*updateAllStreams)());
int32_t GetLiveWWWCount();

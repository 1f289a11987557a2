// The web request base and the list of live requests.
#include "Runtime/Files/WWW.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/Mutex.h"

struct WWWLiveList
{
    // Built on first use: requests may be made from static constructors of other files.
    static Mutex& GetMutex()
    {
        static Mutex s_Mutex;
        return s_Mutex;
    }

    static WWW* s_First;
    // The request an UpdateAllWWW pass visits next; a request deleted during the pass moves it on.
    static WWW* s_NextInPass;
    static bool s_InPass;

    static void Add(WWW& request)
    {
        Mutex::AutoLock lock(GetMutex());
        request.m_PreviousLive = nullptr;
        request.m_NextLive = s_First;
        if (s_First != nullptr)
            s_First->m_PreviousLive = &request;
        s_First = &request;
    }

    static void Remove(WWW& request)
    {
        Mutex::AutoLock lock(GetMutex());
        if (s_NextInPass == &request)
            s_NextInPass = request.m_NextLive;
        if (request.m_PreviousLive != nullptr)
            request.m_PreviousLive->m_NextLive = request.m_NextLive;
        else if (s_First == &request)
            s_First = request.m_NextLive;
        if (request.m_NextLive != nullptr)
            request.m_NextLive->m_PreviousLive = request.m_PreviousLive;
        request.m_PreviousLive = nullptr;
        request.m_NextLive = nullptr;
    }
};

WWW* WWWLiveList::s_First = nullptr;
WWW* WWWLiveList::s_NextInPass = nullptr;
bool WWWLiveList::s_InPass = false;

WWW::WWW(MemLabelId label)
    : m_RefCount(1)
    , m_MemLabel(label)
    , m_WebStream(nullptr)
    , m_ThreadPriority(kDefaultThreadPriority)
    , m_PreviousLive(nullptr)
    , m_NextLive(nullptr)
{
    WWWLiveList::Add(*this);
}

WWW::~WWW()
{
    WWWLiveList::Remove(*this);
}

void WWW::Retain()
{
    AtomicAdd32(&m_RefCount, 1);
}

void WWW::Release()
{
    if (AtomicAdd32(&m_RefCount, -1) != 0)
        return;
    const MemLabelId label = m_MemLabel;
    void* block = dynamic_cast<void*>(this);
    this->~WWW();
    FreeLabeled(block, label);
}

int32_t WWW::GetRefCount() const
{
    return __atomic_load_n(&m_RefCount, __ATOMIC_SEQ_CST);
}

void WWW::Update()
{
}

const uint8_t* WWW::GetData()
{
    return nullptr;
}

size_t WWW::GetSize()
{
    return 0;
}

float WWW::GetProgress()
{
    return 0.0f;
}

float WWW::GetUploadProgress()
{
    return 0.0f;
}

const char* WWW::GetError()
{
    return nullptr;
}

bool WWW::IsDone()
{
    return false;
}

void WWW::Cancel()
{
}

std::string WWW::GetUrl()
{
    return std::string();
}

void WWW::SetText(const std::string& text)
{
    m_Text = text;
}

int32_t WWW::GetThreadPriority()
{
    return m_ThreadPriority;
}

void WWW::SetThreadPriority(int32_t priority)
{
    m_ThreadPriority = priority;
}

namespace
{
    void (*s_UpdateAllWebStreams)() = nullptr;
}

void SetWebStreamProgressHook(void (*updateAllStreams)())
{
    s_UpdateAllWebStreams = updateAllStreams;
}

void UpdateAllWWW()
{
    {
        Mutex::AutoLock lock(WWWLiveList::GetMutex());
        // A pass started by a request's own Update (re-entry on this thread) would reset the cursor
        // of the outer pass; the outer pass carries on from where it is instead.
        if (WWWLiveList::s_InPass)
            return;
        WWWLiveList::s_InPass = true;
        WWW* request = WWWLiveList::s_First;
        while (request != nullptr)
        {
            WWWLiveList::s_NextInPass = request->m_NextLive;
            request->Update();
            request = WWWLiveList::s_NextInPass;
        }
        WWWLiveList::s_NextInPass = nullptr;
        WWWLiveList::s_InPass = false;
    }
    // Outside the list's lock: publishing a stream's files loads objects.
    if (s_UpdateAllWebStreams != nullptr)
        s_UpdateAllWebStreams();
}

int32_t GetLiveWWWCount()
{
    Mutex::AutoLock lock(WWWLiveList::GetMutex());
    int32_t count = 0;
    for (WWW* request = WWWLiveList::s_First; request != nullptr; request = request->m_NextLive)
        ++count;
    return count;
}

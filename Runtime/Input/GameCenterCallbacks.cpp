// The queue of social-platform results waiting for the main thread.
#include "Runtime/Input/GameCenterCallbacks.h"

#include <deque>
#include <string>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    struct GameCenterCallback
    {
        std::string methodName;
        int32_t value;
    };

    typedef std::deque<GameCenterCallback, LabelAllocator<GameCenterCallback, kMemInput>> CallbackQueue;

    // Built on first use: a platform thread may queue before this file's static constructors ran.
    Mutex& GetQueueMutex()
    {
        static Mutex s_Mutex;
        return s_Mutex;
    }

    CallbackQueue& GetQueue()
    {
        static CallbackQueue s_Queue;
        return s_Queue;
    }

    GameCenterInvoker s_Invoker = &InvokeGameCenterScript;

    void Push(const char* methodName, int32_t value)
    {
        if (methodName == nullptr)
            return;
        Mutex::AutoLock lock(GetQueueMutex());
        GetQueue().push_back(GameCenterCallback{ methodName, value });
    }
}

void QueueGameCenterCallback(const char* methodName, int32_t value)
{
    Push(methodName, value);
}

void QueueGameCenterCallbackNoArg(const char* methodName)
{
    Push(methodName, kGameCenterNoArgument);
}

void DeliverGameCenterCallback()
{
    // The lock is held while the script runs, as a platform thread that queues meanwhile simply
    // waits; the mutex is recursive, so a script that queues another result does not deadlock.
    Mutex::AutoLock lock(GetQueueMutex());
    CallbackQueue& queue = GetQueue();
    if (queue.empty())
        return;
    const GameCenterCallback entry = queue.front();
    queue.pop_front();
    if (s_Invoker != nullptr)
        s_Invoker(entry.methodName.c_str(), entry.value);
}

int32_t GetQueuedGameCenterCallbackCount()
{
    Mutex::AutoLock lock(GetQueueMutex());
    return static_cast<int32_t>(GetQueue().size());
}

void ClearGameCenterCallbacks()
{
    Mutex::AutoLock lock(GetQueueMutex());
    GetQueue().clear();
}

void SetGameCenterInvoker(GameCenterInvoker invoker)
{
    s_Invoker = invoker != nullptr ? invoker : &InvokeGameCenterScript;
}

void InvokeGameCenterScript(const char* methodName, int32_t value)
{
    TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return;
    ScriptingClassPtr klass = manager->FindScriptClass("OrvixEngine.dll", "OrvixEngine.SocialPlatforms.GameCenter", "GameCenterPlatform");
    if (klass == nullptr)
        return;
    const bool hasArgument = value != kGameCenterNoArgument;
    ScriptingMethodRef method;
    if (!ScriptingFindMethod(method, klass, methodName, hasArgument ? 1 : 0, kScriptingMethodStaticOnly))
        return;
    ScriptingInvocation invocation(method);
    if (hasArgument)
        invocation.m_Arguments.AddInt(value);
    invocation.Invoke();
}

// The queue of social-platform results waiting for the main thread.
#include "Runtime/Input/GameCenterCallbacks.h"

#include <deque>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Tarmic/ScriptThreadAttachment.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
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

namespace
{
    ScriptingClassPtr GameCenterPlatformClass()
    {
        TarmicManager* manager = GetScriptingManagerPtr();
        if (manager == nullptr)
            return nullptr;
        return manager->FindScriptClass("OrvixEngine.dll", "OrvixEngine.SocialPlatforms.GameCenter", "GameCenterPlatform");
    }

    // Runs the invocation on this thread, attached when it is not the main thread.
    void InvokeAttached(ScriptingInvocation& invocation)
    {
        if (CurrentThread::IsMainThread())
        {
            invocation.Invoke();
            return;
        }
        ScriptThreadAttachScope attach;
        if (!attach.IsAttached())
        {
            ErrorString("A game service answer was dropped: its thread could not be attached to the script runtime.");
            return;
        }
        invocation.Invoke();
    }

    void InvokeStatic(const char* methodName, const ScriptingArguments& arguments)
    {
        ScriptingClassPtr klass = GameCenterPlatformClass();
        if (klass == nullptr || methodName == nullptr)
            return;
        ScriptingMethodRef method;
        if (!ScriptingFindMethod(method, klass, methodName, arguments.Count(), kScriptingMethodStaticOnly))
            return;
        ScriptingInvocation invocation(method);
        invocation.m_Arguments = arguments;
        InvokeAttached(invocation);
    }
}

void InvokeGameCenterScript(const char* methodName, int32_t value)
{
    if (value == kGameCenterNoArgument)
        InvokeGameCenterStatic(methodName);
    else
        InvokeGameCenterStaticInt(methodName, value);
}

void InvokeGameCenterStatic(const char* methodName)
{
    InvokeStatic(methodName, ScriptingArguments());
}

void InvokeGameCenterStaticInt(const char* methodName, int32_t value)
{
    ScriptingArguments arguments;
    arguments.AddInt(value);
    InvokeStatic(methodName, arguments);
}

void InvokeGameCenterStaticArray(const char* methodName, ScriptingArrayPtr array)
{
    ScriptingArguments arguments;
    arguments.AddArray(array);
    InvokeStatic(methodName, arguments);
}

void InvokeGameCenterStaticObjectInt(const char* methodName, ScriptingObjectPtr object, int32_t value)
{
    ScriptingArguments arguments;
    arguments.AddObject(object);
    arguments.AddInt(value);
    InvokeStatic(methodName, arguments);
}

void InvokeGameCenterStaticRecordInt(const char* methodName, void* record, int32_t value)
{
    ScriptingArguments arguments;
    arguments.AddStructPointer(record);
    arguments.AddInt(value);
    InvokeStatic(methodName, arguments);
}

void InvokeGameCenterInstance(ScriptingObjectPtr target, const char* methodName, const ScriptingArguments& arguments)
{
    if (target == nullptr || methodName == nullptr)
        return;
    ScriptingMethodRef method;
    if (!ScriptingFindMethod(method, ScriptingObjectGetClass(target), methodName, arguments.Count(), kScriptingMethodInstanceOnly))
        return;
    ScriptingInvocation invocation(method);
    invocation.m_Object = target;
    invocation.m_Arguments = arguments;
    InvokeAttached(invocation);
}

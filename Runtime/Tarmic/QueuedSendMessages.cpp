// The plug-in message queue and its delivery to scene scripts.
#include "Runtime/Tarmic/QueuedSendMessages.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"

namespace
{
    // Deeper values arrive as null: a plug-in cannot make delivery recurse without bound.
    const int32_t kMaxValueNesting = 10;

    // Carries calls posted by plug-ins over to scene scripts. Posting, from any thread, copies the
    // path, the method name and a value tree into the queue under its mutex and touches no script
    // object. A delivery pass takes the calls out in posting order, finds each object by path,
    // turns the value into a script object and sends the message. The pass repeats until it finds
    // the queue empty. The overload taking a callback does the draining alone, so the handling of
    // a call can be replaced.
    ScriptingClassPtr CorlibClass(const char* name)
    {
        ScriptingImagePtr corlib = ScriptingGetCorlib();
        return corlib != nullptr ? ScriptingClassFromName(corlib, "System", name) : nullptr;
    }

    // Null serves both as the result for a missing class, a failed array or too deep a value and
    // as a valid message argument, so the message is still sent.
    ScriptingObjectPtr ConvertValue(const QueuedValue& value, int32_t depth)
    {
        // The outermost value has depth 0 and each array adds 1: a number inside ten nested arrays
        // has depth 10 and is converted, inside eleven it becomes null.
        if (depth > kMaxValueNesting)
            return nullptr;
        switch (value.type)
        {
            case QueuedValue::kInteger:
                if (ScriptingClassPtr klass = CorlibClass("Int32"))
                    return ScriptingValueBox(klass, &value.integer);
                return nullptr;
            case QueuedValue::kFloat:
                if (ScriptingClassPtr klass = CorlibClass("Single"))
                    return ScriptingValueBox(klass, &value.number);
                return nullptr;
            case QueuedValue::kString:
                return ScriptingStringNewWithLength(value.text.data(), value.text.size());
            case QueuedValue::kArray:
            {
                ScriptingClassPtr objectClass = CorlibClass("Object");
                if (objectClass == nullptr)
                    return nullptr;
                const int32_t count = static_cast<int32_t>(value.elements.size());
                // The element class is Object, so boxed numbers, strings and nested arrays can
                // share one array.
                ScriptingArrayPtr array = ScriptingArrayNew(objectClass, sizeof(ScriptingObjectPtr), count);
                if (array == nullptr)
                    return nullptr;
                // An element that cannot be converted leaves null in its own place, so the others
                // keep their indices.
                for (int32_t i = 0; i < count; ++i)
                    ScriptingArraySetObject(array, i, ConvertValue(value.elements[static_cast<size_t>(i)], depth + 1));
                return array;
            }
            default:
                return nullptr;
        }
    }

    void DeliverCall(const QueuedCall& call, void*)
    {
        // The path is looked up at delivery, not when the call was posted, so what counts is the
        // scene at this moment. A call without a target is reported and dropped, not queued again.
        Transform* transform = Transform::FindByPath(call.objectPath.c_str());
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
        {
            PrintConsole("SendMessage: object %s not found!\n", call.objectPath.c_str());
            return;
        }
        ScriptingObjectPtr argument = ConvertValue(call.value, 0);
        if (!SendMessageToScripts(*transform->GetGameObjectPtr(), call.methodName.c_str(), argument))
            PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", call.objectPath.c_str(), call.methodName.c_str());
    }
}

QueuedValue QueuedValue::Integer(int32_t value)
{
    QueuedValue result;
    result.type = kInteger;
    result.integer = value;
    return result;
}

QueuedValue QueuedValue::Float(float value)
{
    QueuedValue result;
    result.type = kFloat;
    result.number = value;
    return result;
}

QueuedValue QueuedValue::String(const char* value)
{
    QueuedValue result;
    result.type = kString;
    // A null pointer becomes an empty string, since constructing the text from null is not
    // allowed.
    result.text = value != nullptr ? value : "";
    return result;
}

QueuedValue QueuedValue::MakeArray(Array values)
{
    QueuedValue result;
    result.type = kArray;
    // The cast moves the elements, so a nested tree is not copied again.
    result.elements = static_cast<Array&&>(values);
    return result;
}

void QueuedSendMessages::Queue(const char* objectPath, const char* methodName, QueuedValue value)
{
    // Checked before the lock is taken, so the error is logged without holding up other threads.
    if (objectPath == nullptr || methodName == nullptr)
    {
        ErrorString("SendMessage: the object path and the method name must not be null");
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    // The path and the name are copied into the call; the caller may reuse or free its buffers
    // once this returns.
    m_Calls.push_back(QueuedCall{ objectPath, methodName, static_cast<QueuedValue&&>(value) });
}

size_t QueuedSendMessages::GetCount()
{
    // The count is only a snapshot: other threads may post right after the lock is released, and
    // calls a delivery has already taken out are not included.
    Mutex::AutoLock lock(m_Mutex);
    return m_Calls.size();
}

QueuedSendMessages& GetQueuedSendMessages()
{
    // Thread-safe creation: plug-ins may post from several threads before the first delivery.
    // Never destroyed: a plug-in thread may still post while the process exits.
    static QueuedSendMessages* s_Queue = ORVIX_NEW(QueuedSendMessages, kMemTarmic)();
    return *s_Queue;
}

void OrvixSendMessage(const char* objectPath, const char* methodName, const char* message)
{
    // Refused here because QueuedValue::String would quietly turn null into an empty message.
    if (message == nullptr)
    {
        ErrorString("SendMessage: the message must not be null");
        return;
    }
    GetQueuedSendMessages().Queue(objectPath, methodName, QueuedValue::String(message));
}

void DeliverQueuedSendMessages(QueuedSendMessages& queue)
{
    DeliverQueuedSendMessages(queue, &DeliverCall, nullptr);
}

void DeliverQueuedSendMessages(QueuedSendMessages& queue, void (*deliver)(const QueuedCall& call, void* userData), void* userData)
{
    // The calls are taken out under the lock and delivered without it, so a plug-in thread that
    // posts never waits on script code (nor deadlocks when it waits on the main thread meanwhile).
    // Calls queued during delivery, from any thread, are taken in the next round of this pass.
    QueuedSendMessages::Calls calls;
    // Leaves only through the empty check, so a receiver that posts a new call each time it is
    // called keeps the pass going.
    for (;;)
    {
        {
            Mutex::AutoLock lock(queue.m_Mutex);
            if (queue.m_Calls.empty())
                return;
            // The local list is empty at this point, so the queue is left empty and the lock is
            // held only for the exchange, however many calls there are.
            calls.swap(queue.m_Calls);
        }
        for (const QueuedCall& call : calls)
            deliver(call, userData);
        // Needed before the next swap, which would otherwise put the delivered calls back into the
        // queue to be delivered again.
        calls.clear();
    }
}

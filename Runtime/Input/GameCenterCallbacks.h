// Results of the social platform come in on its own threads; they are queued and handed to the
// script class on the main thread, one per loop pass.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

struct ScriptingArguments;

// The value of an entry whose method takes no argument.
constexpr int32_t kGameCenterNoArgument = -1000;

// Any thread: queues a call of the named static method with one integer.
void QueueGameCenterCallback(const char* methodName, int32_t value);
// Any thread: queues a call of the named static method without an argument.
void QueueGameCenterCallbackNoArg(const char* methodName);
// Main thread, once per loop pass: pops at most one entry and invokes it.
void DeliverGameCenterCallback();
int32_t GetQueuedGameCenterCallbackCount();
// Drops every queued entry without invoking it (clean-up).
void ClearGameCenterCallbacks();

// The call that delivers an entry: by default the static method of the script class
// "GameCenterPlatform". value is kGameCenterNoArgument for the argument-less form.
typedef void (*GameCenterInvoker)(const char* methodName, int32_t value);
void SetGameCenterInvoker(GameCenterInvoker invoker);
void InvokeGameCenterScript(const char* methodName, int32_t value);

// Direct calls of the static methods of "GameCenterPlatform", from any thread: a thread other than
// the main thread is attached to the script runtime for the call (and the call is dropped, logged,
// when it cannot be). Exceptions of the script method are logged by the invocation.
void InvokeGameCenterStatic(const char* methodName);
void InvokeGameCenterStaticInt(const char* methodName, int32_t value);
void InvokeGameCenterStaticArray(const char* methodName, ScriptingArrayPtr array);
// An object (a texture) then an integer.
void InvokeGameCenterStaticObjectInt(const char* methodName, ScriptingObjectPtr object, int32_t value);
// A record passed by its address, then an integer.
void InvokeGameCenterStaticRecordInt(const char* methodName, void* record, int32_t value);
// An instance method of a script object with one argument: a record's address or an object, by
// the form the caller collected.
void InvokeGameCenterInstance(ScriptingObjectPtr target, const char* methodName, const ScriptingArguments& arguments);

// Results of the social platform come in on its own threads; they are queued and handed to the
// script class on the main thread, one per loop pass.
#pragma once

#include <cstdint>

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

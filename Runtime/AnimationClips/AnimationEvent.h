// A named script call at a time of an animation clip, with its one possible argument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

struct AnimatorClipInfo;
struct AnimatorStateInfo;

struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // Set only while the event fires.
    Object* stateSender = nullptr;
    const AnimatorStateInfo* animatorStateInfo = nullptr;
    const AnimatorClipInfo* animatorClipInfo = nullptr;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
    static const char* GetTypeString() { return "AnimationEvent"; }
};

typedef void (*AnimationEventVisitor)(AnimationEvent& event, void* userData);

// Visits, in firing order, the events of a clip (sorted by time) that an advance from `from` to `to`
// passes. Forward, from < to: from < time <= to. Forward, from > to (wrapped past the end): every
// time > from, then every time < to. Reverse, to < from: to <= time < from, last to first. Reverse,
// to > from (wrapped past the start): every time < from, then every time > to, last to first. An
// event exactly at `to` is visited only when the advance does not wrap; from == to visits nothing.
void VisitEventsInInterval(AnimationEvent* events, size_t count, float from, float to, bool reverse, AnimationEventVisitor visit, void* userData);

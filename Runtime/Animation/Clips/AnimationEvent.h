// A named script call at a time of an animation clip, with its one possible argument.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"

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
    const void* stateSender = nullptr;
    const void* animatorStateInfo = nullptr;
    const void* animatorClipInfo = nullptr;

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

// The payload a message send hands to every handler: what kind of value it is and the value.
#pragma once

#include <cstdint>
#include <cstring>

struct ScriptingObject;
typedef ScriptingObject* ScriptingObjectPtr;

// Parameter kinds beside engine class IDs (an engine class ID means an object pointer).
enum MessageParameterKind : int32_t
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVelocityChange = 100005,
    kMessageParameterRootMotion = 100006,
    kMessageParameterCollision2D = 100007,
    kMessageParameterMixerFloatChange = 100008,
    kMessageParameterMixerSwitchChange = 100009,
};

struct MessageData
{
    MessageData()
        : type(kMessageParameterNone)
        , data(0)
        , scriptObject(nullptr)
    {
    }

    // The value is stored in the pointer-sized word; ints, bools and floats by their bits.
    template<class T>
    void SetData(T value, int32_t parameterKind)
    {
        static_assert(sizeof(T) <= sizeof(data), "a message payload is one word");
        data = 0;
        std::memcpy(&data, &value, sizeof(T));
        type = parameterKind;
    }

    template<class T>
    T GetData() const
    {
        static_assert(sizeof(T) <= sizeof(data), "a message payload is one word");
        T value;
        std::memcpy(&value, &data, sizeof(T));
        return value;
    }

    void SetScriptingObjectData(ScriptingObjectPtr object)
    {
        scriptObject = object;
        type = kMessageParameterScriptObject;
    }

    int32_t type;
    // One machine word: the int, bool or float bits, or the object pointer.
    uintptr_t data;
    ScriptingObjectPtr scriptObject;
};

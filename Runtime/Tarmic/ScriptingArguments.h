// The argument list of one script invocation: up to ten arguments, each with an inline 8-byte value,
// the pointer the invoke passes and a kind code.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

struct ScriptingArguments
{
    enum
    {
        kMaxArguments = 10,
    };

    enum Kind : int32_t
    {
        kKindBoolean = 0,
        kKindInt = 1,
        kKindFloat = 2,
        kKindString = 3,
        kKindObject = 4,
        // The address of a value the caller owns, passed by reference.
        kKindStructPointer = 5,
        kKindArray = 6,
        kKindEnum = 7,
        kKindInt64 = 8,
        // A native pointer passed as a pointer-sized value.
        kKindIntPtr = 9,
        kKindDouble = 10,
    };

    union Value
    {
        bool boolean;
        int32_t int32;
        int64_t int64;
        float single;
        double real;
        void* pointer;
    };

    Value m_Values[kMaxArguments];
    void* m_Arguments[kMaxArguments];
    int32_t m_Kinds[kMaxArguments];
    int32_t m_Count = 0;

    ScriptingArguments() = default;
    // Copies point their by-value arguments at their own inline values.
    ScriptingArguments(const ScriptingArguments& other);
    ScriptingArguments& operator=(const ScriptingArguments& other);

    void Clear() { m_Count = 0; }
    // Each Add reports an error and does nothing once ten arguments are held.
    void AddBoolean(bool value)
    {
        Value word = Zero();
        word.boolean = value;
        Push(kKindBoolean, word);
    }
    void AddInt(int32_t value)
    {
        Value word = Zero();
        word.int32 = value;
        Push(kKindInt, word);
    }
    void AddInt64(int64_t value);
    void AddFloat(float value)
    {
        Value word = Zero();
        word.single = value;
        Push(kKindFloat, word);
    }
    void AddDouble(double value);
    void AddObject(ScriptingObjectPtr object);
    // A new script string from UTF-8 text.
    void AddString(const char* utf8);
    void AddArray(ScriptingArrayPtr array);
    void AddStructPointer(void* value);
    void AddEnum(int32_t value);
    void AddIntPtr(void* value);

    void** InArgs() { return m_Arguments; }
    int32_t Count() const { return m_Count; }

private:
    static Value Zero()
    {
        Value word;
        word.int64 = 0;
        return word;
    }
    // Appends a by-value argument. The value arrives whole, its unused bytes zero, so its slot is
    // written in one store rather than cleared and then partly overwritten.
    void Push(Kind kind, Value value)
    {
        if (m_Count >= kMaxArguments) [[unlikely]]
        {
            ReportTooManyArguments();
            return;
        }
        m_Values[m_Count] = value;
        m_Arguments[m_Count] = &m_Values[m_Count];
        m_Kinds[m_Count] = kind;
        ++m_Count;
    }
    // The next slot, zeroed, or null (with the error reported) once ten are held.
    Value* Next(Kind kind)
    {
        if (m_Count >= kMaxArguments) [[unlikely]]
            return ReportTooManyArguments();
        m_Kinds[m_Count] = kind;
        Value* value = &m_Values[m_Count];
        value->int64 = 0;
        m_Arguments[m_Count] = value;
        ++m_Count;
        return value;
    }
    static Value* ReportTooManyArguments();
};

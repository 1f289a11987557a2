// Building argument lists for script invocations.
#include "Runtime/Tarmic/ScriptingArguments.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingStrings.h"

// Fills and copies the argument list of a script invocation. Each Add takes a slot from Next,
// which records the kind and points the argument at the slot's inline value; reference kinds then
// replace that pointer with the object or address itself. Copying has to keep these two forms
// apart.
ScriptingArguments::ScriptingArguments(const ScriptingArguments& other)
{
    *this = other;
}

ScriptingArguments& ScriptingArguments::operator=(const ScriptingArguments& other)
{
    if (this == &other)
        return *this;
    m_Count = other.m_Count;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        m_Values[i] = other.m_Values[i];
        m_Kinds[i] = other.m_Kinds[i];
        // A pointer to the other list's own slot is moved to the same slot here, or the copy would
        // read values from a list that may be gone. Any other pointer, such as an object
        // reference, is copied unchanged.
        m_Arguments[i] = other.m_Arguments[i] == &other.m_Values[i] ? &m_Values[i] : other.m_Arguments[i];
    }
    return *this;
}

// The null result goes back through Next, so the Add methods skip their write.
ScriptingArguments::Value* ScriptingArguments::ReportTooManyArguments()
{
    ErrorString("A script invocation takes at most 10 arguments; the extra one is dropped.");
    return nullptr;
}

void ScriptingArguments::AddInt64(int64_t value)
{
    if (Value* slot = Next(kKindInt64))
        slot->int64 = value;
}

void ScriptingArguments::AddDouble(double value)
{
    if (Value* slot = Next(kKindDouble))
        slot->real = value;
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    // References travel as the object itself, not as the address of a slot.
    if (Value* slot = Next(kKindObject))
    {
        slot->pointer = object;
        // Next has already raised the count, so the new argument sits at m_Count - 1.
        m_Arguments[m_Count - 1] = object;
    }
}

void ScriptingArguments::AddString(const char* utf8)
{
    ScriptingStringPtr string = ScriptingStringNew(utf8);
    if (Value* slot = Next(kKindString))
    {
        slot->pointer = string;
        m_Arguments[m_Count - 1] = string;
    }
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    if (Value* slot = Next(kKindArray))
    {
        slot->pointer = array;
        m_Arguments[m_Count - 1] = array;
    }
}

// Stores only the address, so the caller's value must stay alive until the invocation is over;
// copies of the list share it.
void ScriptingArguments::AddStructPointer(void* value)
{
    if (Value* slot = Next(kKindStructPointer))
    {
        slot->pointer = value;
        m_Arguments[m_Count - 1] = value;
    }
}

void ScriptingArguments::AddEnum(int32_t value)
{
    if (Value* slot = Next(kKindEnum))
        slot->int32 = value;
}

void ScriptingArguments::AddIntPtr(void* value)
{
    // Passed by value: the runtime reads the pointer-sized word the argument points at.
    if (Value* slot = Next(kKindIntPtr))
        slot->pointer = value;
}

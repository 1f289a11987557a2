// The bystander guard and the console capture of the collector's tests.
#include "tests/Runtime/Core/Unload/UnloadTestSupport.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    const uint32_t kDontUnload = 32;

    // Shared by all captures, because the hook is a plain function without user data. Captures
    // must not overlap: a second one would clear this text and remove the hook when it ends.
    std::string s_ConsoleText;

    // One message is cut at 4095 characters, as vsnprintf keeps room for the terminating zero.
    int CaptureConsole(LogType, const char* format, va_list args)
    {
        char buffer[4096];
        vsnprintf(buffer, sizeof(buffer), format, args);
        s_ConsoleText += buffer;
        return 0;
    }

    // The user data is the guard's m_Flags. Instance IDs are stored, not pointers, because an
    // object may be gone by the time the flags are restored.
    void Remember(Object* object, void* userData)
    {
        static_cast<std::vector<std::pair<int32_t, uint32_t>>*>(userData)->emplace_back(object->GetInstanceID(), object->GetHideFlags());
    }
}

UnloadBystanderGuard::UnloadBystanderGuard()
{
    InstanceIDMap::Get().ForEach(&Remember, &m_Flags);
    // The base operation only: a game object would hand its flags on to its components.
    for (const std::pair<int32_t, uint32_t>& entry : m_Flags)
        if (Object* object = Object::IDToPointer(entry.first))
            object->Object::SetHideFlags(entry.second | kDontUnload);
}

UnloadBystanderGuard::~UnloadBystanderGuard()
{
    // Objects deleted in the meantime are skipped by the lookup; the rest get back their exact
    // flags, including a "don't unload" bit they had before.
    for (const std::pair<int32_t, uint32_t>& entry : m_Flags)
        if (Object* object = Object::IDToPointer(entry.first))
            object->Object::SetHideFlags(entry.second);
}

UnloadConsoleCapture::UnloadConsoleCapture()
{
    s_ConsoleText.clear();
    SetConsolePrintHook(&CaptureConsole);
}

UnloadConsoleCapture::~UnloadConsoleCapture()
{
    SetConsolePrintHook(nullptr);
}

const std::string& UnloadConsoleCapture::Text() const
{
    return s_ConsoleText;
}

void UnloadConsoleCapture::Clear()
{
    s_ConsoleText.clear();
}

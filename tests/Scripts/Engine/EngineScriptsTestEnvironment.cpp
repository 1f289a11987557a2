// The test script class, its internal calls, and the environment: the runtime started as the
// player starts it, with the engine's class registrations.
#include "tests/Scripts/Engine/EngineScriptsTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "tests/Support/ScriptTestRuntime.h"

namespace ScriptTest
{
    namespace
    {
        // Engine side of Rink::Check: turns the script string into UTF-8 and raises with it, so a
        // rink named "North" gives the message "Rink North is missing". It never returns normally
        // to its caller.
        void InternalCheck(TarmicString* name)
        {
            std::string text;
            ScriptingStringToUTF8(text, ToScriptingObject(name));
            RaiseOrvixException("Rink %s is missing", text.c_str());
        }

        // The caller's flags are ORed onto kError, so 0 logs a plain error and no argument can
        // take the error bit away.
        void InternalLog(int32_t modeFlags)
        {
            LogMessage("from the rink", 0, "Rink.cpp", 12, kError | modeFlags, 0);
        }

        // The comma operator runs both registrations before `true` is stored. This happens during
        // static initialisation, so both names are known before a test looks one up.
        const bool s_Registered = (RegisterInternalCall("ScriptTest.Rink::INTERNAL_Check", reinterpret_cast<void*>(&InternalCheck)),
            RegisterInternalCall("ScriptTest.Rink::INTERNAL_Log", reinterpret_cast<void*>(&InternalLog)), true);

        // googletest owns the environment from here on and deletes it itself; nothing else may
        // free it.
        testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment());
    }

    void Rink::Check(TarmicString* name)
    {
        // The signature written here must match the registered function by hand, as the cast to
        // void* at registration dropped the type.
        TARMIC_INTERNAL_CALL(check, void (*)(TarmicString*), "ScriptTest.Rink::INTERNAL_Check");
        check(name);
    }

    TarmicString* Rink::TryCheck(TarmicString* name)
    {
        try
        {
            Check(name);
        }
        catch (const Tarmic::ScriptException& exception)
        {
            // Reads the class and message from the script object that arrived, not from the C++
            // wrapper around it.
            TarmicObject* caught = exception.Object();
            const std::string text = Tarmic::ClassGetFullName(caught->m_Class) + ": " + Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(caught));
            return Tarmic::StringNewUTF8(text.c_str());
        }
        // Null means that nothing was raised, which a caller can tell apart from any "Class:
        // message" text.
        return nullptr;
    }

    void Rink::LogFromScript(int32_t modeFlags)
    {
        // Found by name, like the call in Check: the string must equal the registered one to the
        // letter.
        TARMIC_INTERNAL_CALL(log, void (*)(int32_t), "ScriptTest.Rink::INTERNAL_Log");
        log(modeFlags);
    }

    TARMIC_REGISTER_CLASS("Game.dll", Rink)
}

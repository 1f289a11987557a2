// A game script class for the tests over the engine's image: it calls internal calls that raise
// and log, as game code calls the engine.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace ScriptTest
{
    struct Rink : TarmicObject
    {
        TARMIC_CLASS(Rink, TarmicObject, "ScriptTest", "Rink")
        TARMIC_METHOD(Check)
        TARMIC_METHOD(TryCheck)
        TARMIC_METHOD(LogFromScript)

        // Raises OrvixException from the internal call "ScriptTest.Rink::INTERNAL_Check".
        static void Check(TarmicString* name);
        // The same, caught in script code: "Class: message" of what reached the script.
        static TarmicString* TryCheck(TarmicString* name);
        // Logs "from the rink" through the internal call "ScriptTest.Rink::INTERNAL_Log" with the
        // file "Rink.cpp", line 12 and the extra mode flags.
        static void LogFromScript(int32_t modeFlags);
    };
}

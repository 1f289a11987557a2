// Brings the process-wide class registry up once, the way engine start-up does, and lets tests
// add small classes of their own at class IDs the engine leaves unused.
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"

// RegisterAllClasses, BuildClassTables and the manager context's class IDs, once per process.
void EnsureEngineClassesRegistered();

// Registers T in the process-wide registry (once) and rebuilds the derivation table. Test classes
// take IDs 301..319, which no engine class uses.
template<class T>
void EnsureTestClassRegistered()
{
    EnsureEngineClassesRegistered();
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    ClassRegistry& registry = ClassRegistry::Get();
    registry.RegisterClassCallback(T::kClassID, &RegisterObjectClass<T>, nullptr, nullptr, nullptr);
    registry.BuildClassTables();
}

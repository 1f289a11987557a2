// The engine classes of the script bridge, for the class registry at start-up.
#pragma once

#include <cstddef>

#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"

// TarmicManager (116) and RuntimeInitializeOnLoadManager (300), each after GlobalGameManager (6); the
// text asset (49) and the script asset (115) after NamedObject (130); the script behaviour (114)
// after Behaviour (8).
const ClassRegistrationStub* GetTarmicClassRegistrationStubs();
size_t GetTarmicClassRegistrationStubCount();
// Hands the stubs to the registry; BuildClassTables then registers them.
void RegisterTarmicClasses(ClassRegistry& registry);

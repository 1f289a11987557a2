// From script-side identities to native ones and back: object references by instance ID, the
// native class of a script class, and the search of all loaded objects of a script type.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

// The transfer flag of reads on the loading thread: the instance map is consulted under the object
// lock and a missing object is read by the persistent manager instead of loaded.
constexpr uint32_t kThreadedReadTransferFlag = 0x800000;

// The script object of the object an ID names (created on demand); null for ID 0 and for IDs
// without an object.
ScriptingObjectPtr InstanceIDToScriptObject(int32_t instanceID, uint32_t transferFlags);

// The native class that stands for a script class: the class's name, then each base's, while they
// derive from the engine's Object ("ScriptableObject" counts as "TarmicBehaviour"). A name whose
// native class disagrees with the script class about deriving from the script behaviour class is
// skipped. -1 when none, or when the class is no engine Object.
int32_t GetNativeClassIDForScriptClass(ScriptingClassPtr klass);

// The search modes of FindAllObjectsOfType.
enum FindObjectsMode : int32_t
{
    // Objects without hide flag bit 16.
    kFindObjectsVisible = 0,
    // As 0, and only scene objects in active hierarchies; script assets stay in.
    kFindObjectsActiveInScene = 1,
    kFindObjectsAll = 2,
};

// A script array of the type's class holding the script objects of the live objects of that type,
// by ascending instance ID, filtered by the mode. Null (after an error) for a type without class or
// one not derived from the engine's Object.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int32_t mode);

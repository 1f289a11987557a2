// Script objects from native code: the link words of engine objects, creation, boxing, virtual
// lookup, constructors, and the internal-call registration.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

// Hands (name, function) to the runtime's internal-call table; a second registration replaces.
void RegisterInternalCall(const char* name, void* function);

// The two words after the header of engine-family script objects.
void* GetCachedNativePtr(ScriptingObjectPtr object);
void SetCachedNativePtr(ScriptingObjectPtr object, void* nativeObject);
int32_t GetScriptingInstanceID(ScriptingObjectPtr object);
void SetScriptingInstanceID(ScriptingObjectPtr object, int32_t instanceID);

// The scripting manager's table from native class ID to script class; installed when it loads.
typedef ScriptingClassPtr (*ScriptClassForClassIDFunction)(int32_t classID);
void SetScriptClassForClassIDLookup(ScriptClassForClassIDFunction lookup);
// A new, uninitialised object of the script class of the class ID or of its nearest base class
// that has one; null when none on the chain has.
ScriptingObjectPtr FindScriptingClassForClassID(int32_t classID);

// Stands where a script object is wanted for a missing native object: always null.
ScriptingObjectPtr ScriptingNullObject(ScriptingClassPtr klass);
// Constructor not run. Null when the class cannot be instantiated or an exception occurs.
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
// The override of `method` for the object's class, also written to *outMethod.
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingMethodPtr* outMethod, ScriptingObjectPtr object, ScriptingMethodPtr method);
ScriptingObjectPtr ScriptingValueBox(ScriptingClassPtr klass, const void* value);
// The address of a boxed value: right after the header.
void* ScriptingObjectUnbox(ScriptingObjectPtr object);

// Runs the parameterless constructor. An exception goes to the runtime's unhandled-exception
// report rather than into the caller.
void ScriptingRuntimeObjectInit(ScriptingObjectPtr object);
// The same with the exception stored in *outException (cleared first), null when none.
void ScriptingRuntimeObjectInitException(ScriptingObjectPtr object, ScriptingObjectPtr* outException);
// Nothing for null; otherwise runs the constructor and logs an exception it raises.
void ScriptingRunConstructor(ScriptingObjectPtr object);

// Script objects that native code keeps or makes on demand: the script object of an engine object,
// and script objects cached behind a GC handle slot.
#pragma once

#include "Runtime/Tarmic/ScriptingTypes.h"

class Object;

// The object's script object, made from the script class of its class ID (or the nearest base's)
// and bound to it on first use. Null for a null object or when no script class fits.
ScriptingObjectPtr GetOrCreateScriptingObject(Object* object);

// The target of the handle in the slot while it is alive. Otherwise the stale handle is freed and a
// new object of the class takes its place: its handle goes into the slot and the object's native
// link word points at the slot. Null (after an error) for a class too small for the link words.
ScriptingObjectPtr GetOrCreateCachedScriptObject(ScriptingGCHandle& slot, ScriptingClassPtr klass);

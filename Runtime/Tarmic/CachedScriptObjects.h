// Script objects that native code keeps or makes on demand: the script object of an engine object,
// and script objects cached behind a GC handle slot.
#pragma once

#include "Runtime/Tarmic/ScriptingTypes.h"

class Object;

// Binds a script object to a native object under the object-creation lock, so a loading thread and
// the main thread binding the same native object agree: when the native object already has a
// script object, that one is returned and the given one stays unbound. Otherwise the script
// object gets the native pointer and instance ID, the native object holds it, and it is returned.
ScriptingObjectPtr BindScriptingObject(ScriptingObjectPtr scriptObject, Object* nativeObject);

// The object's script object, made from the script class of its class ID (or the nearest base's)
// and bound through BindScriptingObject on first use. Null for a null object, when no script class
// fits, and for a script behaviour that has none yet (behaviours make theirs when they are bound
// to their script class).
ScriptingObjectPtr GetOrCreateScriptingObject(Object* object);

// The target of the handle in the slot while it is alive. Otherwise the stale handle is freed and a
// new object of the class takes its place: its handle goes into the slot and the object's native
// link word points at the slot. Null (after an error) for a class too small for the link words.
ScriptingObjectPtr GetOrCreateCachedScriptObject(ScriptingGCHandle& slot, ScriptingClassPtr klass);

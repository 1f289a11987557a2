// What the object model needs of the script runtime; the script bridge installs it once at start-up.
#pragma once

#include <cstdint>

class Object;
struct ScriptingObject;
typedef ScriptingObject* ScriptingObjectPtr;

// Any entry may be null: then no handle is taken and no back-pointer is written.
// A table because the script bridge sits above the object model: OrvixTarmic links OrvixCore, and
// every object binds and unbinds its script object here in the core.
struct ObjectScriptingHooks
{
    // A strong handle that keeps the script object alive; 0 means none.
    uint32_t (*gcHandleNew)(ScriptingObjectPtr scriptObject);
    void (*gcHandleFree)(uint32_t handle);
    // Sets or clears the script object's pointer to its native object.
    void (*setCachedPtr)(ScriptingObjectPtr scriptObject, Object* nativeObject);
};

void SetObjectScriptingHooks(const ObjectScriptingHooks& hooks);
const ObjectScriptingHooks& GetObjectScriptingHooks();

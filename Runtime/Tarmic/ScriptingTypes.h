// The handle types engine code uses for script runtime values; all opaque except where the engine
// reads script memory directly (the link words of engine objects, string and array bodies).
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicObject.h"

struct TarmicClass;
struct TarmicDomain;
struct TarmicField;
struct TarmicImage;
struct TarmicMethod;
struct TarmicThread;
struct TarmicType;

// A script object as the engine holds it: its memory starts with the two header words.
struct ScriptingObject : TarmicObject
{
};

typedef ScriptingObject* ScriptingObjectPtr;
// A System.String object.
typedef ScriptingObject* ScriptingStringPtr;
// A one-dimensional script array.
typedef ScriptingObject* ScriptingArrayPtr;
typedef TarmicClass* ScriptingClassPtr;
typedef const TarmicMethod* ScriptingMethodPtr;
typedef const TarmicField* ScriptingFieldPtr;
typedef const TarmicType* ScriptingTypePtr;
// Images and assemblies are one record in this runtime.
typedef TarmicImage* ScriptingImagePtr;
typedef TarmicDomain* ScriptingDomainPtr;
typedef TarmicThread* ScriptingThreadPtr;
typedef uint32_t ScriptingGCHandle;

// A method found by a search, with a flag byte its user keeps beside it. Searches fill the method
// and leave the flag alone; a failed search clears both.
struct ScriptingMethodRef
{
    ScriptingMethodPtr method = nullptr;
    uint8_t flags = 0;
};

inline ScriptingObjectPtr ToScriptingObject(TarmicObject* object)
{
    return static_cast<ScriptingObjectPtr>(object);
}

// The shader runtime's process-wide state outside the shader objects: the lookup the error shader
// is loaded through, the built-in keyword and value tables, the built-in time and colour-space
// parameters, and the clean-up steps of shut-down.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ActiveColorSpace.h"

class Object;

// How the error shader and the other built-in shaders are found: start-up installs a lookup over
// the built-in resource manager, so this library needs nothing of the player's. Null until then.
// The lookup answers null without logging: the caller reports a shader it could not find.
typedef Object* (*BuiltinShaderLookup)(int32_t classID, const char* name);
void SetBuiltinShaderLookup(BuiltinShaderLookup lookup);
BuiltinShaderLookup GetBuiltinShaderLookup();


// Graphics start-up: the built-in keyword registry and the built-in parameter block, once; later
// calls change nothing until CleanupShaderRuntime.
void CreateBuiltinShaderTables();
bool AreBuiltinShaderTablesCreated();

// Writes the built-in time parameters ("_Time", "_SinTime", "_CosTime", "_PiTime",
// "orvix_DeltaTime") and the colour-space constants into the built-in parameter block. A negative
// time means the time since the current level was loaded. Without a time manager the frame values
// count as 0. Creates the block when it does not exist yet.
void SetTimeShaderProperties(float time);

// Shut-down: the error shader, the fallback queue, the keyword registry and the parameter block
// are forgotten (the shader objects themselves belong to whoever loaded them).
void CleanupShaderRuntime();
// Graphics shut-down: the device-side state of the shader runtime, the built-in parameter block
// reset to zero.
void CleanupShaderGraphics();

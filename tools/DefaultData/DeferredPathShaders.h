// The graphics settings of the default data name the built-in light-stage shaders of the deferred
// shading and light prepass paths.
#pragma once

#include <vector>

class Object;
class SerializedFileWriter;

// When the object is the graphics settings: points its deferred, reflections and prepass shaders
// at the built-in resource file's rows through stand-in shader objects added to made (the caller
// destroys them after writing).
void SetDefaultPathShaders(SerializedFileWriter& writer, Object& manager, std::vector<Object*>& made);

// Writes the built-in resource file beside "mainData": the rows of the built-in resource table
// whose classes this build has, each at its fixed local file ID and under its name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/DataWriter/SerializedFileWriter.h"

class Object;

// Every row's object as the writer made it, under the row's name, in table order.
typedef std::vector<std::pair<const char*, Object*>> BuiltinResourceObjects;
// A step that completes rows this writer only makes empty (content drawn or built by a library the
// writer cannot link): run on every written file after the rows are made and before they are
// stored; false fails the write. Registered once per process, from a static constructor if need be.
typedef bool (*BuiltinResourceCompleter)(const BuiltinResourceObjects& written);
void AddBuiltinResourceCompleter(BuiltinResourceCompleter completer);

// Writes "<dataFolder>/orvix default resources". Rows of classes that are not registered, cannot
// be produced or have no stored form (no transfers) are left out. False, logged, when the file could not be written.
bool WriteBuiltinResourcesFile(const std::string& dataFolder, const SerializedFileWriteSettings& settings = SerializedFileWriteSettings());

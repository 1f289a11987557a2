// Writes the built-in resource file beside "mainData": the rows of the built-in resource table
// whose classes this build has, each at its fixed local file ID and under its name.
#pragma once

#include <string>

#include "tools/DataWriter/SerializedFileWriter.h"

// Writes "<dataFolder>/orvix default resources". Rows of classes that are not registered, cannot
// be produced or have no stored form (no transfers) are left out. False, logged, when the file could not be written.
bool WriteBuiltinResourcesFile(const std::string& dataFolder, const SerializedFileWriteSettings& settings = SerializedFileWriteSettings());

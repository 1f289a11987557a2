// The process-wide table of type converters the converting read uses when a field's stored type
// differs from the type the code asks for.
#pragma once

#include "Runtime/Core/Transfer/ConvertingRead.h"

// Sets the entry for (stored type, wanted type), replacing an existing one.
void RegisterConverter(const char* storedType, const char* wantedType, ConversionFunction function);
// Null when there is none.
ConversionFunction FindConverter(const char* storedType, const char* wantedType);
// The numeric conversions between the basic types; the persistent manager registers them when it is
// created and clears them when it is destroyed.
void RegisterAllConverters();
void ClearConverters();

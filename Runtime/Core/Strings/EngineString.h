// EngineString: the engine's byte string, a standard string whose heap storage carries the "String"
// memory label. Serialized objects keep their texts in it.
#pragma once

#include <cstddef>
#include <string>

#include "Runtime/Core/Memory/LabelAllocator.h"

typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemString>> EngineStringBase;

class EngineString : public EngineStringBase
{
public:
    using EngineStringBase::EngineStringBase;
    EngineString() = default;
    EngineString(const EngineStringBase& other) : EngineStringBase(other) {}

    // Constructs a string in uninitialised storage with the characters and length of another.
    static void CopyConstruct(EngineString* destination, const EngineString& source);
};

// Constructs a string in uninitialised storage from `length` bytes (which may hold zeros).
void InitString(EngineString* string, const char* bytes, size_t length);

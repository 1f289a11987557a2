// The process-wide registry of shader property names: started at engine start, when the names
// interned before it get their indices, and freed at shut-down.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

struct FastPropertyName;

struct PropertyNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Keys are the registry's own copies of the texts.
typedef std::map<const char*, int32_t, PropertyNameLess, LabelAllocator<std::pair<const char* const, int32_t>, kMemShader>> PropertyNameMap;
// Entry i is the text of plain index i; it points at the map's copies.
typedef std::vector<const char*, LabelAllocator<const char*, kMemDynamicArray>> PropertyNameTable;

struct PendingPropertyName
{
    FastPropertyName* object;
    const char* name;
};

// Plain data only, so names interned from any static constructor find it ready (zero-initialised).
struct ShaderPropertyNameRegistry
{
    // Null before InitializePropertyNames and after CleanupPropertyNames.
    PropertyNameMap* nameMap;
    PropertyNameTable* nameTable;
    // Never reset, so an index once handed out is never handed out again.
    int32_t nextFreeIndex;
    // Names interned while the map was absent, in order; never emptied. It grows as needed: a fixed
    // table would lose names (or overflow) once more than its size were interned before start.
    PendingPropertyName* pending;
    int32_t pendingCount;
    int32_t pendingCapacity;
};

ShaderPropertyNameRegistry& GetShaderPropertyNameRegistry();
// Names are interned from loading threads, the render thread (uniform reflection of linked
// programs) and the main thread at once: every read or change of the registry's map, table and
// pending list holds this lock. It is not recursive, hence the Locked forms below.
std::mutex& GetShaderPropertyNameLock();

// Registered with the static-initialiser registry (order 0): start builds the built-in name lists,
// an empty map and table, and interns every pending name in order; clean-up frees them again.
void InitializePropertyNames();
void CleanupPropertyNames();
// InitializePropertyNames and FastPropertyName::Init for a caller that holds the lock.
void StartPropertyNamesLocked();
// Moves on at every start and clean-up of the registry: a caller that keeps interned names interns
// them again when it differs from the value it kept them under (plain indices are not reused).
uint32_t PropertyNamesEpoch();
void InternPropertyNameLocked(FastPropertyName& object, const char* name);

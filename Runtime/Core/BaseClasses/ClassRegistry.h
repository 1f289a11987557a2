// Registered classes: class records by ID and by name, class hooks and the derivation bit table.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Memory/MemLabel.h"

class Object;
class ClassRegistry;

typedef Object* (*ClassFactory)(MemLabelId label, ObjectCreationMode mode);
typedef void (*ClassRegistrationFunction)(ClassRegistry& registry);
typedef void (*ClassHook)();

// One per registered class; lives until the registry is destroyed.
struct ClassInfo
{
    const ClassInfo* base;
    ClassFactory factory;
    int32_t classID;
    const char* name;
    int32_t instanceSize;
    bool isAbstract;
};

// Not an upward call: each class's own registration and hooks, handed in by the class's library
// when it registers itself.
struct ClassRegistrationEntry
{
    ClassRegistrationFunction registration;
    ClassHook initHook;
    ClassHook graphicsHook;
    ClassHook cleanupHook;
};

class ClassRegistry
{
public:
    ClassRegistry();
    ~ClassRegistry();
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // A class ID that already has a record is left as it is.
    void RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t instanceSize, ClassFactory factory, bool isAbstract);
    // A second entry for one class ID is reported and replaces the first.
    void RegisterClassCallback(int32_t classID, ClassRegistrationFunction registration, ClassHook initHook, ClassHook graphicsHook, ClassHook cleanupHook);

    // Runs the entries' registration functions in class-ID order, then rebuilds the bit tables.
    void BuildClassTables();
    void CallClassPostRegistration();
    void CallClassPostGraphicsInit();
    // Runs the clean-up hooks in class-ID order and drops the entry table.
    void CleanupClassRegistrations();

    const ClassInfo* GetClassInfo(int32_t classID) const;
    const char* ClassIDToName(int32_t classID) const;
    int32_t StringToClassID(const char* name) const;
    int32_t GetSuperClassID(int32_t classID) const;
    // Answers from the tables built by BuildClassTables; IDs outside 0..320 derive from nothing.
    bool IsDerivedFrom(int32_t classID, int32_t baseClassID) const;
    bool IsRegisteredInTables(int32_t classID) const;
    // Ascending class IDs of every registered class derived from (or equal to) the base.
    void FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& out, bool onlyNonAbstract) const;

    const ClassRegistrationEntry* GetRegistrationEntry(int32_t classID) const;

    // The process-wide registry, created and destroyed through the static-initialiser registry.
    static ClassRegistry& Get();

private:
    struct Tables;
    Tables* m_Tables;
};

// The process-wide registry's entry points used by start-up.
void RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t instanceSize, ClassFactory factory, bool isAbstract);
void RegisterClassCallback(int32_t classID, ClassRegistrationFunction registration, ClassHook initHook, ClassHook graphicsHook, ClassHook cleanupHook);
void BuildClassTables();
void CallClassPostRegistration();
void CallClassPostGraphicsInit();
void CleanupClassRegistrations();
bool IsDerivedFrom(int32_t classID, int32_t baseClassID);

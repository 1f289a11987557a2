// Class records, registration entries and the derivation bit table.
#include "Runtime/Core/BaseClasses/ClassRegistry.h"

#include <cstring>
#include <map>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    struct CStringLess
    {
        bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
    };

    typedef std::map<int32_t, ClassInfo*, std::less<int32_t>, LabelAllocator<std::pair<const int32_t, ClassInfo*>, kMemBaseObject>> ClassInfoMap;
    typedef std::map<const char*, int32_t, CStringLess, LabelAllocator<std::pair<const char* const, int32_t>, kMemBaseObject>> ClassNameMap;
    typedef std::vector<ClassRegistrationEntry, LabelAllocator<ClassRegistrationEntry, kMemBaseObject>> EntryTable;
    typedef std::vector<uint32_t, LabelAllocator<uint32_t, kMemBaseObject>> BitTable;

    const int kDerivationBitCount = kClassIDCount * kClassIDCount;

    bool IsValidClassID(int32_t classID)
    {
        return classID >= 0 && classID < kClassIDCount;
    }

    bool TestBit(const BitTable& bits, int index)
    {
        size_t word = static_cast<size_t>(index) >> 5;
        return word < bits.size() && (bits[word] & (1u << (index & 31))) != 0;
    }

    void AssignBit(BitTable& bits, int index, bool value)
    {
        uint32_t mask = 1u << (index & 31);
        if (value)
            bits[index >> 5] |= mask;
        else
            bits[index >> 5] &= ~mask;
    }

    void CallHooks(const EntryTable& entries, ClassHook ClassRegistrationEntry::*hook)
    {
        for (const ClassRegistrationEntry& entry : entries)
            if (entry.*hook != nullptr)
                (entry.*hook)();
    }

    ClassRegistry* s_ClassRegistry = nullptr;

    void CreateClassRegistry(void*)
    {
        if (s_ClassRegistry == nullptr)
            s_ClassRegistry = ORVIX_NEW(ClassRegistry, kMemBaseObject)();
    }

    void DestroyClassRegistry(void*)
    {
        ORVIX_DELETE(s_ClassRegistry, kMemBaseObject);
        s_ClassRegistry = nullptr;
    }

    InitCleanupRegistration s_ClassRegistryRegistration(CreateClassRegistry, DestroyClassRegistry);
}

struct ClassRegistry::Tables
{
    ClassInfoMap infos;
    ClassNameMap names;
    EntryTable entries;
    BitTable registeredSet;
    BitTable derivation;
};

ClassRegistry::ClassRegistry()
    : m_Tables(ORVIX_NEW(Tables, kMemBaseObject)())
{
}

ClassRegistry::~ClassRegistry()
{
    for (ClassInfoMap::value_type& info : m_Tables->infos)
        ORVIX_DELETE(info.second, kMemBaseObject);
    ORVIX_DELETE(m_Tables, kMemBaseObject);
}

void ClassRegistry::RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t instanceSize, ClassFactory factory, bool isAbstract)
{
    // The packed object word and the derivation table only have room for IDs 0..320.
    if (!IsValidClassID(classID) || name == nullptr)
    {
        ErrorString(Format("ClassID: %d is out of range and cannot be registered", classID));
        return;
    }
    if (m_Tables->infos.find(classID) != m_Tables->infos.end())
        return;

    ClassInfo* info = ORVIX_NEW(ClassInfo, kMemBaseObject)();
    info->base = GetClassInfo(baseClassID);
    info->factory = factory;
    info->classID = classID;
    info->name = name;
    info->instanceSize = instanceSize;
    info->isAbstract = isAbstract;
    m_Tables->infos[classID] = info;
    m_Tables->names[name] = classID;
}

void ClassRegistry::RegisterClassCallback(int32_t classID, ClassRegistrationFunction registration, ClassHook initHook, ClassHook graphicsHook, ClassHook cleanupHook)
{
    if (!IsValidClassID(classID))
    {
        ErrorString(Format("ClassID: %d is out of range and cannot be registered", classID));
        return;
    }
    EntryTable& entries = m_Tables->entries;
    if (entries.size() < static_cast<size_t>(classID) + 1)
        entries.resize(classID + 1, ClassRegistrationEntry{ nullptr, nullptr, nullptr, nullptr });

    ClassRegistrationEntry& entry = entries[classID];
    if (entry.registration != nullptr || entry.initHook != nullptr || entry.graphicsHook != nullptr || entry.cleanupHook != nullptr)
        LogMessage(Format("ClassID: %d is already registered. ClassID's have to be unique", classID), 0, __FILE__, __LINE__, kReportBug | kFatal | kError, 0);
    entry = ClassRegistrationEntry{ registration, initHook, graphicsHook, cleanupHook };
}

void ClassRegistry::BuildClassTables()
{
    // A registration function may register its bases, never new entries, so indexing stays valid.
    for (size_t i = 0; i < m_Tables->entries.size(); ++i)
        if (m_Tables->entries[i].registration != nullptr)
            m_Tables->entries[i].registration(*this);

    m_Tables->registeredSet.assign((kClassIDCount + 31) / 32, 0);
    m_Tables->derivation.assign((kDerivationBitCount + 31) / 32, 0);

    for (int32_t i = 0; i < kClassIDCount; ++i)
    {
        const ClassInfo* derived = GetClassInfo(i);
        AssignBit(m_Tables->registeredSet, i, derived != nullptr);
        if (derived == nullptr)
            continue;
        for (const ClassInfoMap::value_type& candidate : m_Tables->infos)
        {
            bool derives = false;
            for (const ClassInfo* walk = derived; walk != nullptr; walk = walk->base)
                if (walk == candidate.second)
                {
                    derives = true;
                    break;
                }
            AssignBit(m_Tables->derivation, i * kClassIDCount + candidate.first, derives);
        }
    }
}

void ClassRegistry::CallClassPostRegistration()
{
    CallHooks(m_Tables->entries, &ClassRegistrationEntry::initHook);
}

void ClassRegistry::CallClassPostGraphicsInit()
{
    CallHooks(m_Tables->entries, &ClassRegistrationEntry::graphicsHook);
}

void ClassRegistry::CleanupClassRegistrations()
{
    CallHooks(m_Tables->entries, &ClassRegistrationEntry::cleanupHook);
    EntryTable().swap(m_Tables->entries);
}

const ClassInfo* ClassRegistry::GetClassInfo(int32_t classID) const
{
    ClassInfoMap::const_iterator found = m_Tables->infos.find(classID);
    return found != m_Tables->infos.end() ? found->second : nullptr;
}

const char* ClassRegistry::ClassIDToName(int32_t classID) const
{
    const ClassInfo* info = GetClassInfo(classID);
    return info != nullptr ? info->name : "";
}

int32_t ClassRegistry::StringToClassID(const char* name) const
{
    if (name == nullptr)
        return kUndefinedClassID;
    ClassNameMap::const_iterator found = m_Tables->names.find(name);
    return found != m_Tables->names.end() ? found->second : kUndefinedClassID;
}

int32_t ClassRegistry::GetSuperClassID(int32_t classID) const
{
    const ClassInfo* info = GetClassInfo(classID);
    return info != nullptr && info->base != nullptr ? info->base->classID : 0;
}

bool ClassRegistry::IsDerivedFrom(int32_t classID, int32_t baseClassID) const
{
    // Class IDs can come from file data or a corrupted object word; never index past the table.
    if (!IsValidClassID(classID) || !IsValidClassID(baseClassID))
        return false;
    return TestBit(m_Tables->derivation, classID * kClassIDCount + baseClassID);
}

bool ClassRegistry::IsRegisteredInTables(int32_t classID) const
{
    return IsValidClassID(classID) && TestBit(m_Tables->registeredSet, classID);
}

void ClassRegistry::FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& out, bool onlyNonAbstract) const
{
    for (const ClassInfoMap::value_type& info : m_Tables->infos)
    {
        if (!IsDerivedFrom(info.first, baseClassID))
            continue;
        if (onlyNonAbstract && info.second->isAbstract)
            continue;
        out.push_back(info.first);
    }
}

const ClassRegistrationEntry* ClassRegistry::GetRegistrationEntry(int32_t classID) const
{
    if (!IsValidClassID(classID) || static_cast<size_t>(classID) >= m_Tables->entries.size())
        return nullptr;
    return &m_Tables->entries[classID];
}

ClassRegistry& ClassRegistry::Get()
{
    // Code running before the static-initialiser registry starts still finds a registry.
    if (s_ClassRegistry == nullptr)
        CreateClassRegistry(nullptr);
    return *s_ClassRegistry;
}

void RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t instanceSize, ClassFactory factory, bool isAbstract)
{
    ClassRegistry::Get().RegisterClass(classID, baseClassID, name, instanceSize, factory, isAbstract);
}

void RegisterClassCallback(int32_t classID, ClassRegistrationFunction registration, ClassHook initHook, ClassHook graphicsHook, ClassHook cleanupHook)
{
    ClassRegistry::Get().RegisterClassCallback(classID, registration, initHook, graphicsHook, cleanupHook);
}

void BuildClassTables()
{
    ClassRegistry::Get().BuildClassTables();
}

void CallClassPostRegistration()
{
    ClassRegistry::Get().CallClassPostRegistration();
}

void CallClassPostGraphicsInit()
{
    ClassRegistry::Get().CallClassPostGraphicsInit();
}

void CleanupClassRegistrations()
{
    ClassRegistry::Get().CleanupClassRegistrations();
}

bool IsDerivedFrom(int32_t classID, int32_t baseClassID)
{
    return ClassRegistry::Get().IsDerivedFrom(classID, baseClassID);
}

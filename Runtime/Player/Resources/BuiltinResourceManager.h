// The process-wide table of the engine's own resources (internal shaders, the default font,
// primitive meshes, the default GUI skin and its images), kept in the built-in resource file under
// fixed local file IDs and fetched by class and name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

class Object;

// One row of the built-in resource file.
struct BuiltinResourceRow
{
    int64_t localFileID;
    int32_t classID;
    const char* name;
};

// Every built-in resource, in registration order.
const BuiltinResourceRow* GetBuiltinResourceRows();
size_t GetBuiltinResourceRowCount();
// The path name the built-in resources are registered under; start-up maps it to the file
// kBuiltinResourceFileName in the data folder.
extern const char* const kBuiltinResourcePathName;
extern const char* const kBuiltinResourceFileName;

class BuiltinResourceManager
{
public:
    struct Resource
    {
        // Static text: the table's names live for the whole run.
        const char* name;
        int32_t classID;
        int64_t localFileID;
        int32_t instanceID;
    };
    typedef std::vector<Resource, LabelAllocator<Resource, kMemResource>> ResourceArray;

    BuiltinResourceManager();

    // Registers every row of the table under kBuiltinResourcePathName, marks the list registered
    // and sorts it by (name, class ID).
    void RegisterBuiltinResources();
    // Maps (resource file, local file ID) to an instance ID through the persistent manager and
    // appends the entry.
    void RegisterResource(int64_t localFileID, const char* name, int32_t classID);
    // Exact match only; 0 when absent.
    int32_t FindInstanceID(int32_t classID, const char* name) const;
    // The object of that class (or a class derived from it) and name; null, with an error logged,
    // when the file lacks it. Before registration only the resources graphics start-up needs
    // are looked up; any other name gives null without a message.
    Object* GetResource(int32_t classID, const std::string& name);
    // The same lookup, without the message: for a caller that reports the failure in its own terms.
    Object* FindResource(int32_t classID, const std::string& name);
    // Destroys every entry's object that is loaded, without loading the others, and empties the list.
    void DestroyAllResources();

    bool IsRegistered() const { return m_Registered; }
    const ResourceArray& GetResources() const { return m_Resources; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }

private:
    ResourceArray m_Resources;
    std::string m_ResourcePath;
    bool m_Registered;
};

BuiltinResourceManager& GetBuiltinResourceManager();
// Graphics start-up, once: registers the built-in resources.
void InitializeBuiltinResources();

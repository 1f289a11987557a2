// The global manager of the assets the build placed in resource folders: their paths (lower-cased)
// mapped to the objects, and for each such object the objects it needs loaded with it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemManager>> ResourcePath;

struct ResourceManager_Dependency
{
    typedef std::vector<PPtr<Object>, LabelAllocator<PPtr<Object>, kMemManager>> DependencyArray;

    PPtr<Object> m_Object;
    DependencyArray m_Dependencies;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    bool operator==(const ResourceManager_Dependency& other) const = default;
};

class ResourceManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int32_t kClassID = 147;
    static constexpr const char* kClassName = "ResourceManager";
    static constexpr bool kIsAbstract = false;

    // Keys compare bytewise, a shorter key first on a common prefix.
    typedef std::multimap<ResourcePath, PPtr<Object>, std::less<ResourcePath>, LabelAllocator<std::pair<const ResourcePath, PPtr<Object>>, kMemManager>> Container;
    typedef Container::const_iterator iterator;
    typedef std::pair<iterator, iterator> range;
    typedef std::vector<ResourceManager_Dependency, LabelAllocator<ResourceManager_Dependency, kMemManager>> DependencyContainer;

    explicit ResourceManager(MemLabelId label);
    ~ResourceManager() override;

    // The collector of unused assets must not keep every resource alive through this table.
    bool IgnoresReferences() const override;
    int32_t GetClassIDVirtual() const override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

    // The entries whose key equals the path with ASCII A-Z lowered; empty when there are none.
    range GetPathRange(const std::string& path) const;
    range GetAllResources() const;
    // Loads the recorded dependencies of a container object: first every script among them (all
    // levels deep), then everything, so an asset's scripts exist before the objects that use them.
    void CollectDependencies(int32_t instanceID);

    // Building the tables (the writer and tests); reads replace them.
    void AddResource(const std::string& path, PPtr<Object> object);
    void AddDependency(PPtr<Object> object, const std::vector<PPtr<Object>>& dependencies);
    // Orders the dependency records by object, as lookups need.
    void SortDependencies();

    const Container& GetContainer() const { return m_Container; }
    const DependencyContainer& GetDependentAssets() const { return m_DependentAssets; }

private:
    const ResourceManager_Dependency* FindDependency(int32_t instanceID) const;
    void CollectPass(int32_t instanceID, bool scriptsOnly);

    DependencyContainer m_DependentAssets;
    Container m_Container;
};

// Manager-context slot 12; null before the global managers are loaded.
ResourceManager& GetResourceManager();
ResourceManager* GetResourceManagerPtr();

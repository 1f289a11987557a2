// The resource manager: path lookup, the dependency walk and the manager-context accessor.
#include "Runtime/Player/Resources/ResourceManager.h"

#include <algorithm>
#include <set>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Tarmic/TarmicScript.h"

namespace
{
    // Maps resource paths to objects and loads the recorded dependencies of an object.
    // AddDependency fills the records, SortDependencies must then order them by instance ID, and
    // FindDependency searches them for the walk. CollectDependencies runs that walk twice, first
    // loading scripts, then everything.
    typedef std::set<int32_t, std::less<int32_t>, LabelAllocator<int32_t, kMemTempAlloc>> VisitedSet;

    bool IsScriptClass(int32_t classID)
    {
        return classID == TarmicScript::kClassID || IsDerivedFrom(classID, TarmicScript::kClassID);
    }

    // The class of a dependency without loading it: the live object's, else what its file stores.
    int32_t DependencyClassID(int32_t instanceID)
    {
        if (Object* object = Object::IDToPointer(instanceID))
            return object->GetClassID();
        PersistentManager* manager = GetPersistentManagerPtr();
        return manager != nullptr ? manager->GetSerializedClassID(instanceID) : kUndefinedClassID;
    }
}

ResourceManager::ResourceManager(MemLabelId label)
    : GlobalGameManager(label)
{
}

ResourceManager::~ResourceManager()
{
}

bool ResourceManager::IgnoresReferences() const
{
    return true;
}

int32_t ResourceManager::GetClassIDVirtual() const
{
    return kClassID;
}

ResourceManager::range ResourceManager::GetPathRange(const std::string& path) const
{
    // Only ASCII capitals are folded, so "UI/Icon" is looked up as "ui/icon".
    ResourcePath key(path.begin(), path.end());
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return m_Container.equal_range(key);
}

ResourceManager::range ResourceManager::GetAllResources() const
{
    return range(m_Container.begin(), m_Container.end());
}

// The path is stored as given, so it has to be in lower case already for GetPathRange to find it.
void ResourceManager::AddResource(const std::string& path, PPtr<Object> object)
{
    m_Container.insert(std::make_pair(ResourcePath(path.begin(), path.end()), object));
}

void ResourceManager::AddDependency(PPtr<Object> object, const std::vector<PPtr<Object>>& dependencies)
{
    ResourceManager_Dependency record;
    record.m_Object = object;
    record.m_Dependencies.assign(dependencies.begin(), dependencies.end());
    m_DependentAssets.push_back(std::move(record));
}

void ResourceManager::SortDependencies()
{
    // Stable, so among records for one object the first added stays first, and that is the one
    // FindDependency returns.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
        [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b) { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

// Needs the records sorted; one added after the last SortDependencies call may be missed.
const ResourceManager_Dependency* ResourceManager::FindDependency(int32_t instanceID) const
{
    DependencyContainer::const_iterator found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
        [](const ResourceManager_Dependency& record, int32_t id) { return record.m_Object.GetInstanceID() < id; });
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

void ResourceManager::CollectDependencies(int32_t instanceID)
{
    // The second pass starts only once every script is in.
    CollectPass(instanceID, true);
    CollectPass(instanceID, false);
}

// Depth first in recorded order, each record entered once. The graph comes from a file, so the
// walk keeps its own stack: a long chain cannot exhaust the thread's.
void ResourceManager::CollectPass(int32_t instanceID, bool scriptsOnly)
{
    struct Frame
    {
        const ResourceManager_Dependency* record;
        size_t next;
    };
    VisitedSet visited;
    std::vector<Frame, LabelAllocator<Frame, kMemTempAlloc>> stack;
    // Marking a record before its dependencies are followed ends cycles: with A to B to A, the
    // second visit to A returns at once. An ID without a record is a leaf and is not marked.
    auto enter = [&](int32_t id) {
        if (visited.count(id) != 0)
            return;
        const ResourceManager_Dependency* record = FindDependency(id);
        if (record == nullptr)
            return;
        visited.insert(id);
        stack.push_back(Frame{ record, 0 });
    };

    enter(instanceID);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next >= top.record->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        // The position advances before enter is called, because enter may grow the stack and leave
        // top dangling; top must not be used after that call.
        const int32_t dependency = top.record->m_Dependencies[top.next++].GetInstanceID();
        if (dependency != 0 && (!scriptsOnly || IsScriptClass(DependencyClassID(dependency))))
            Object::IDToPointerOrLoad(dependency);
        // Entered even if the script pass did not load it, since scripts may lie behind an object
        // of another class.
        enter(dependency);
    }
}

ResourceManager& GetResourceManager()
{
    // The manager must already be in the context; a caller that cannot be sure uses
    // GetResourceManagerPtr and tests for null.
    return *GetResourceManagerPtr();
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerFromContext(kResourceManagerSlot));
}

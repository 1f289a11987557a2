// The common script classes, the class-ID table and the manager's place in the context.
#include "Runtime/Tarmic/ScriptingManager.h"

#include <algorithm>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    // Engine class names are looked for in these namespaces, in this order.
    const char* const kClassIDNamespaces[] = { "OrvixEngine", "OrvixEngine.Audio", "OrvixEngine.Experimental.Director" };

    ScriptingClassPtr LookupClassForClassID(int32_t classID)
    {
        Object* manager = GetManagerFromContext(kTarmicManagerSlot);
        return manager != nullptr ? static_cast<ScriptingManager*>(manager)->GetScriptClassForClassID(classID) : nullptr;
    }
}

ScriptingManager::ScriptingManager(MemLabelId label)
    : Super(label)
{
    SetManagerInContext(kTarmicManagerSlot, this);
}

ScriptingManager::~ScriptingManager()
{
    {
        Mutex::AutoLock lock(m_CacheLock);
        CacheMap caches;
        caches.swap(m_Caches);
        for (auto& entry : caches)
            entry.second->Release();
    }
    if (GetManagerFromContext(kTarmicManagerSlot) == this)
    {
        SetScriptClassForClassIDLookup(nullptr);
        SetManagerInContext(kTarmicManagerSlot, nullptr);
    }
}

ScriptingClassPtr ScriptingManager::GetScriptClassForClassID(int32_t classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToScriptClass.size())
        return nullptr;
    return m_ClassIDToScriptClass[static_cast<size_t>(classID)];
}

void ScriptingManager::FillCommonScriptClasses()
{
    FillCommonScriptingClasses(*this, m_CommonClasses);
    // Delegates skip a handler on a destroyed engine object after its first fault.
    Tarmic::SetBoundObjectClass(m_CommonClasses.engineObject);
}

void ScriptingManager::RebuildClassIDToScriptClass()
{
    const ClassRegistry& registry = ClassRegistry::Get();
    std::vector<int32_t> classIDs;
    registry.FindAllDerivedClasses(Object::kClassID, classIDs, false);
    const int32_t largest = classIDs.empty() ? -1 : *std::max_element(classIDs.begin(), classIDs.end());
    m_ClassIDToScriptClass.assign(static_cast<size_t>(std::max(largest + 1, 1)), nullptr);
    m_ClassMap.clear();

    ScriptingImagePtr image = GetEngineAssemblyImage();
    ScriptingClassPtr engineObject = m_CommonClasses.engineObject;
    for (int32_t classID : classIDs)
    {
        const char* name = registry.ClassIDToName(classID);
        if (image == nullptr || engineObject == nullptr || name == nullptr)
            break;
        for (const char* nameSpace : kClassIDNamespaces)
        {
            ScriptingClassPtr klass = ScriptingClassFromName(image, nameSpace, name);
            if (klass != nullptr && ScriptingClassIsSubclassOf(klass, engineObject))
            {
                m_ClassIDToScriptClass[static_cast<size_t>(classID)] = klass;
                m_ClassMap.emplace_back(klass, classID);
                break;
            }
        }
    }
    // Ascending IDs do not put bases first, so each class without its own entry walks up its
    // chain; the bound stops a malformed chain from looping.
    for (int32_t classID : classIDs)
    {
        if (m_ClassIDToScriptClass[static_cast<size_t>(classID)] != nullptr)
            continue;
        int32_t base = registry.GetSuperClassID(classID);
        for (int depth = 0; base >= 0 && base != classID && depth < 64; ++depth)
        {
            if (static_cast<size_t>(base) < m_ClassIDToScriptClass.size() && m_ClassIDToScriptClass[static_cast<size_t>(base)] != nullptr)
            {
                m_ClassIDToScriptClass[static_cast<size_t>(classID)] = m_ClassIDToScriptClass[static_cast<size_t>(base)];
                break;
            }
            const int32_t next = registry.GetSuperClassID(base);
            if (next == base)
                break;
            base = next;
        }
    }
    // One entry per class, the lowest class ID winning: the collected order is not ascending,
    // so the IDs take part in the order.
    std::sort(m_ClassMap.begin(), m_ClassMap.end(), [](const ClassMapEntry& a, const ClassMapEntry& b) {
        return a.first != b.first ? std::less<ScriptingClassPtr>()(a.first, b.first) : a.second < b.second;
    });
    m_ClassMap.erase(std::unique(m_ClassMap.begin(), m_ClassMap.end(), [](const ClassMapEntry& a, const ClassMapEntry& b) { return a.first == b.first; }),
        m_ClassMap.end());
    SetScriptClassForClassIDLookup(&LookupClassForClassID);
}

int32_t ScriptingManager::GetClassIDForScriptClass(ScriptingClassPtr klass) const
{
    auto found = std::lower_bound(m_ClassMap.begin(), m_ClassMap.end(), klass,
        [](const ClassMapEntry& entry, ScriptingClassPtr key) { return std::less<ScriptingClassPtr>()(entry.first, key); });
    return found != m_ClassMap.end() && found->first == klass ? found->second : -1;
}

ScriptingObjectPtr ScriptingManager::NewObjectOfClass(ScriptingClassPtr klass) const
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

TarmicScriptCache* ScriptingManager::FindCache(uint32_t hash) const
{
    Mutex::AutoLock lock(m_CacheLock);
    auto found = m_Caches.find(hash);
    return found != m_Caches.end() ? found->second : nullptr;
}

void ScriptingManager::RegisterCache(TarmicScriptCache* cache)
{
    if (cache == nullptr)
        return;
    Mutex::AutoLock lock(m_CacheLock);
    m_Caches.emplace(cache->GetClassKeyHash(), cache);
}

void ScriptingManager::UnregisterCache(uint32_t hash)
{
    TarmicScriptCache* last = nullptr;
    {
        Mutex::AutoLock lock(m_CacheLock);
        auto found = m_Caches.find(hash);
        if (found == m_Caches.end() || found->second->GetRefCount() > 1)
            return;
        last = found->second;
        m_Caches.erase(found);
    }
    last->Release();
}

size_t ScriptingManager::GetCacheCount() const
{
    Mutex::AutoLock lock(m_CacheLock);
    return m_Caches.size();
}

template<class Match>
TarmicScript* ScriptingManager::FindScript(Match match)
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        Object* object = Object::IDToPointerOrLoad(it->GetInstanceID());
        if (object == nullptr || !object->IsDerivedFromClassID(TarmicScript::kClassID))
        {
            it = m_Scripts.erase(it);
            continue;
        }
        TarmicScript* script = static_cast<TarmicScript*>(object);
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}

TarmicScript* ScriptingManager::FindScriptByClassName(const char* className)
{
    const std::string name = className != nullptr ? className : "";
    return FindScript([&](TarmicScript& script) { return script.GetScriptClassName() == name; });
}

TarmicScript* ScriptingManager::FindScriptByClass(ScriptingClassPtr klass)
{
    return FindScript([&](TarmicScript& script) { return script.GetScriptClass() == klass; });
}

void ScriptingManager::RegisterScript(TarmicScript& script)
{
    m_Scripts.insert(PPtr<TarmicScript>(script.GetInstanceID()));
}

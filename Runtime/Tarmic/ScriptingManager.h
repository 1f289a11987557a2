// The engine side of the script assemblies that every runtime shares: the script assets of the
// build, the common script classes looked up once by name, the maps between native class IDs and
// script classes, and the shared per-class caches.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Tarmic/CommonScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingTypes.h"
#include "Runtime/Tarmic/TarmicScript.h"

class TarmicScriptCache;

class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    typedef std::set<PPtr<TarmicScript>, std::less<PPtr<TarmicScript>>, LabelAllocator<PPtr<TarmicScript>, kMemTarmic>> ScriptSet;
    typedef std::map<uint32_t, TarmicScriptCache*, std::less<uint32_t>, LabelAllocator<std::pair<const uint32_t, TarmicScriptCache*>, kMemTarmic>> CacheMap;
    typedef std::pair<ScriptingClassPtr, int32_t> ClassMapEntry;

    // Stores the manager in context slot 5.
    explicit ScriptingManager(MemLabelId label);
    // Releases the map's reference of every cache still held.
    ~ScriptingManager() override;

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    ScriptSet& GetScripts() { return m_Scripts; }
    const ScriptSet& GetScripts() const { return m_Scripts; }

    // The script class kept for exactly this class ID; null when none or out of the table.
    ScriptingClassPtr GetScriptClassForClassID(int32_t classID) const;
    // The native class ID whose own script class this is (the lowest when several share it); -1.
    int32_t GetClassIDForScriptClass(ScriptingClassPtr klass) const;
    // A new object of the class, constructor not run; null for a null class.
    ScriptingObjectPtr NewObjectOfClass(ScriptingClassPtr klass) const;

    // Looks the common classes and helper methods up by name. A missing required entry is logged
    // once; optional ones stay null silently.
    void FillCommonScriptClasses();
    // Sizes the table to the largest registered class ID + 1 and gives each class ID the script
    // class of its name in the engine assembly (when that derives from "Object"), else its
    // nearest base's entry; builds the reverse class map; then installs the table as the bridge's
    // class-ID lookup.
    virtual void RebuildClassIDToScriptClass();

    // The cache map. A cache is built on the loading thread while the main thread adds and drops
    // references, so every access holds the map's lock; TarmicScriptCache takes it around its
    // lookup-build-reference step and its last release.
    Mutex& GetCacheLock() const { return m_CacheLock; }
    TarmicScriptCache* FindCache(uint32_t hash) const;
    // Enters the cache under its hash unless an entry exists (which then stays).
    void RegisterCache(TarmicScriptCache* cache);
    // Erases the entry and releases the map's reference when only that reference is left.
    void UnregisterCache(uint32_t hash);
    size_t GetCacheCount() const;

    // Walk the script set in instance-ID order, resolving each ID (loading it when needed); IDs
    // that no longer name a script are erased on the way. Null when none matches.
    TarmicScript* FindScriptByClassName(const char* className);
    TarmicScript* FindScriptByClass(ScriptingClassPtr klass);
    void RegisterScript(TarmicScript& script);

    // Lookups of the derived runtime manager.
    virtual ScriptingClassPtr FindScriptClass(const char* assemblyName, const char* nameSpace, const char* name) const = 0;
    virtual ScriptingImagePtr GetEngineAssemblyImage() const = 0;

protected:
    ScriptSet m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClassPtr, LabelAllocator<ScriptingClassPtr, kMemTarmic>> m_ClassIDToScriptClass;
    CacheMap m_Caches;
    // Sorted by class pointer, one entry per class.
    std::vector<ClassMapEntry, LabelAllocator<ClassMapEntry, kMemTarmic>> m_ClassMap;

private:
    template<class Match>
    TarmicScript* FindScript(Match match);

    mutable Mutex m_CacheLock;
};
